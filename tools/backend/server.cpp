/*
 * Serves the routes over HTTPS on loopback from a listener thread. The constructor prepares the
 * folder, certificate, database and tables, binds the port, registers the routes and only then
 * starts listening. A request goes through `State::Serve`, which tries misbehaviour and planted
 * answers first, then checks the token and body, calls the route's handler and turns exceptions
 * into error answers. Request threads share `planted` under a mutex and `stopped` as an atomic.
 * `Stop` ends the loop; `Wait` or the destructor joins the thread.
 */
#include "backend.h"
#include "certificate.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/text.h"
#include "routes.h"

#include <httplib.h>
#include <openssl/sha.h>

#include <ctime>
#include <map>
#include <thread>

namespace Backend {

namespace {

/// Bodies beyond this are refused with 413.
constexpr size_t maximumBody = 1u << 20;

/// Now, in UTC, after a `strftime` pattern.
std::string UtcNow(const char* pattern) {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  // `gmtime_r` fills a local struct; `gmtime` would share one buffer among the request threads.
  gmtime_r(&now, &parts);
  char text[64];
  std::strftime(text, sizeof text, pattern, &parts);
  return text;
}

} // namespace

std::optional<std::string> Text(const Call& call, const char* member, bool required) {
  const auto found = call.body.find(member);
  if (found != call.body.end() && found->is_string()) return found->get<std::string>();
  // A null counts as absent, but a value of another type is refused even where the member is
  // optional. With `required` set the result therefore holds a text, and callers dereference it
  // unchecked.
  if (found != call.body.end() && !found->is_null()) {
    throw ServiceError(400, "InvalidInputException", std::string("\"") + member + "\" is to be a text.");
  }
  if (required) throw ServiceError(400, "InvalidInputException", std::string("\"") + member + "\" is missing.");
  return std::nullopt;
}

// Gives two digits for each byte, so 8 bytes make 16 characters. The cast keeps bytes from 0x80 up
// from being formatted as negative numbers.
std::string RandomHex(size_t bytes) {
  std::string text;
  for (const char c : Engine::Random::SecureBytes(bytes)) {
    text += fmt::format("{:02x}", static_cast<unsigned char>(c));
  }
  return text;
}

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  std::string hex;
  for (const unsigned char byte : digest)
    hex += fmt::format("{:02x}", byte);
  return hex;
}

std::string UtcText() {
  return UtcNow("%Y-%m-%dT%H:%M:%SZ");
}

// Runs no script and leaves the database alone: it answers a random 32-bit seed, as decimal text,
// for each input. A call without inputs still gets one.
Engine::Json SeedingActionRunner::Run(const ActionCall& call, Database&) {
  Engine::Json results = Engine::Json::array();
  for (size_t i = 0; i < std::max<size_t>(1, call.inputs.size()); ++i) {
    uint32_t seed = 0;
    const auto bytes = Engine::Random::SecureBytes(sizeof seed);
    std::memcpy(&seed, bytes.data(), sizeof seed);
    results.push_back({{"seed", std::to_string(seed)}});
  }
  return results;
}

// The order of the members matters. `context` refers to the database and to the runner held by
// `options`, so both are declared before it and outlive it; `http`, whose handlers use the
// context, is destroyed earlier still.
struct Server::State {
  Options options;
  CertificateFiles certificate;
  std::unique_ptr<Database> database;
  std::unique_ptr<Context> context;
  std::unique_ptr<httplib::SSLServer> http;
  std::string url;
  std::thread listener;
  std::atomic<bool> stopped = false;
  std::mutex mutex;
  /// What the next calls of a path answer in place of the route, for tests.
  struct Planted {
    int status;
    std::optional<std::string> body; ///< none: a service error
    int count;
  };
  std::map<std::string, Planted> planted; ///< by path

  // Uses up one planted answer, copying it before the entry may be erased. With a count of 2, two
  // calls get it and the third reaches the route.
  std::optional<Planted> TakePlanted(const std::string& path) {
    const std::lock_guard lock(mutex);
    const auto found = planted.find(path);
    if (found == planted.end()) return std::nullopt;
    const Planted answer = found->second;
    if (--found->second.count <= 0) planted.erase(found);
    return answer;
  }

  void Respond(const httplib::Request&, httplib::Response& response, int status, const Engine::Json& json) {
    response.status = status;
    // The server compresses the answer itself, in Brotli for a client that accepts it.
    response.set_content(Engine::WriteJson(json), "application/json");
  }

  void Serve(const Route& route, const httplib::Request& request, httplib::Response& response) {
    const auto requestId = RandomHex(8);
    response.set_header("x-orvel-RequestId", requestId);
    response.set_header("Date", UtcNow("%a, %d %b %Y %H:%M:%S GMT"));
    // Comes before everything else, so a call answered here uses up no planted answer and never
    // reaches the handler.
    if (Misbehave(response)) return;
    try {
      if (const auto answer = TakePlanted(request.path)) {
        // Thrown rather than written here, so that a planted failure gets the same header and JSON
        // shape as a real service error.
        if (!answer->body)
          throw ServiceError(answer->status, "InternalFailureException", "This failure was asked for.");
        response.status = answer->status;
        response.set_content(*answer->body, "application/json");
        return;
      }
      Call call;
      // A name that comes more than once keeps a single value.
      for (const auto& [name, value] : request.params)
        call.query[name] = value;
      // Match 0 is the whole path; match 1 is the first group of the route's pattern.
      if (request.matches.size() > 1) call.match = request.matches[1];
      if (route.actsForUser) {
        const auto token = request.get_header_value("X-Token");
        // The sessions table is searched by the token's hash, so the token is hashed first. An
        // empty token skips the query.
        const auto uid = token.empty() ? std::nullopt
                                       : context->database.Single("SELECT uid FROM sessions WHERE token_hash = ?",
                                                                  {Sha256Hex(token)});
        // The header is optional and never names the caller by itself: the uid comes from the
        // session, and a header that disagrees with it is refused.
        const auto claimed = request.get_header_value("X-Uid");
        if (!uid || (!claimed.empty() && claimed != *uid)) {
          throw ServiceError(401, "UnauthorizedException", "The session token is missing or not valid.");
        }
        call.uid = uid;
      }
      // For GET and page routes the body stays a JSON null, in which `find` finds nothing. A
      // posted form reaches its handler through `call.query`.
      if (route.method == "POST" && route.pageType.empty()) {
        try {
          call.body = request.body.empty() ? Engine::Json::object() : Engine::ParseJson(request.body);
        } catch (const Engine::FormatError& error) {
          throw ServiceError(400, "BadRequestException", std::string("The body is not JSON: ") + error.what());
        }
        if (!call.body.is_object()) throw ServiceError(400, "BadRequestException", "The body is not a JSON object.");
      }
      const auto answer = route.handle(*context, call);
      if (!route.pageType.empty()) {
        // A page handler has to answer a JSON string; `get` throws on any other type.
        response.status = 200;
        response.set_content(answer.get<std::string>(), route.pageType);
      } else {
        Respond(request, response, 200, answer);
      }
    } catch (const ServiceError& error) {
      // The suffix tells whose fault it was: 404 gives ":Sender", 503 gives ":Receiver".
      response.set_header("x-orvel-ErrorType", error.code + (error.status < 500 ? ":Sender" : ":Receiver"));
      if (!route.pageType.empty()) {
        response.status = error.status;
        response.set_content(error.what(), "text/plain; charset=utf-8");
      } else {
        Respond(request, response, error.status, {{"__type", error.code}, {"message", error.what()}});
      }
    } catch (const nlohmann::json::exception&) {
      // Handlers read members with `value` and `get`, which throw on a wrong type, so this counts
      // as the client's error. A "namePrefix" of 3 in the filter of a snapshot listing ends here.
      response.set_header("x-orvel-ErrorType", "BadRequestException:Sender");
      Respond(request, response, 400,
              {{"__type", "BadRequestException"}, {"message", "The body holds a value of the wrong kind."}});
    } catch (...) {
      // The details go to the log only; the client gets a fixed text.
      Engine::Log::Exception(std::current_exception());
      Respond(request, response, 500,
              {{"__type", "InternalFailureException"}, {"message", "The backend failed; see its log."}});
    }
    // The route has done its work by now and only the answer suffers: 41 bytes become 20. A
    // planted body has returned earlier and stays whole, while a planted failure is cut.
    if (options.misbehaviour == Misbehaviour::Cut) response.body.resize(response.body.size() / 2);
  }

  /// Answers as the misbehaviour asks, and says whether that is the whole answer.
  bool Misbehave(httplib::Response& response) {
    switch (options.misbehaviour) {
    case Misbehaviour::None:
    case Misbehaviour::Cut: return false;
    case Misbehaviour::Slow: {
      const auto until = std::chrono::steady_clock::now() + options.slowAnswer;
      // Sleeps in short steps and watches `stopped`, so that a stop need not wait out the whole
      // delay. The route then answers as usual.
      while (!stopped && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return false;
    }
    case Misbehaviour::Failing:
      response.set_header("x-orvel-ErrorType", "ServiceUnavailableException:Receiver");
      response.status = 503;
      response.set_content(R"({"__type": "ServiceUnavailableException", "message": "This failure was asked for."})",
                           "application/json");
      return true;
    case Misbehaviour::Html:
      response.status = 200;
      response.set_content("<!DOCTYPE html><html><body><h1>Welcome to the harbour's network</h1></body></html>",
                           "text/html");
      return true;
    case Misbehaviour::WrongJson:
      response.status = 200;
      response.set_content(R"([{"unexpected": true}, 3, "three"])", "application/json");
      return true;
    case Misbehaviour::Empty:
      response.status = 200;
      response.set_content("", "application/json");
      return true;
    }
    return false;
  }
};

// `None` has no name here: `main` handles an empty option itself, and an unknown name gives no
// value.
std::optional<Server::Misbehaviour> Server::MisbehaviourNamed(std::string_view name) {
  static const std::map<std::string_view, Misbehaviour> names{
      {"slow", Misbehaviour::Slow},   {"failing", Misbehaviour::Failing},
      {"html", Misbehaviour::Html},   {"wrong-json", Misbehaviour::WrongJson},
      {"empty", Misbehaviour::Empty}, {"cut", Misbehaviour::Cut}};
  const auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

Server::Server(Options options) : state(std::make_unique<State>()) {
  state->options = std::move(options);
  const auto& folder = state->options.dataDir;
  // Has to come first, because the database file is created inside this folder.
  std::filesystem::create_directories(folder);
  state->certificate = EnsureCertificate(folder);
  state->database = std::make_unique<Database>(folder / "backend.db");
  CreateTables(*state->database);
  state->http =
      std::make_unique<httplib::SSLServer>(state->certificate.certificate.c_str(), state->certificate.key.c_str());
  if (!state->http->is_valid()) throw Engine::IoError("The backend's TLS set-up failed.");
  state->http->set_payload_max_length(maximumBody);
  // In seconds: an idle connection soon gives its worker thread back.
  state->http->set_keep_alive_timeout(1);
  // Answers go out as soon as they are written, not after the peer's delayed acknowledgement of the headers.
  state->http->set_tcp_nodelay(true);
  int port = state->options.port;
  if (port == 0) {
    // Returns the port that the system chose, or a negative number on failure, which the check
    // below catches. The URL thus holds the real port.
    port = state->http->bind_to_any_port("127.0.0.1");
  } else if (!state->http->bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) throw Engine::IoError("The backend cannot listen on 127.0.0.1.");
  state->url = "https://127.0.0.1:" + std::to_string(port);
  state->context =
      std::make_unique<Context>(Context{*state->database, state->url, folder / "mails", folder / "events.jsonl",
                                        *state->options.actions, state->options.resetLinkLifetime});
  auto routes = AccountRoutes();
  for (auto& route : ServiceRoutes())
    routes.push_back(std::move(route));
  for (auto& route : CrashRoutes())
    routes.push_back(std::move(route));
  for (auto& route : StorageRoutes())
    routes.push_back(std::move(route));
  for (auto& route : ChatRoutes())
    routes.push_back(std::move(route));
  for (const auto& route : routes) {
    // The route is captured by value because `routes` ends with the constructor. The captured
    // `this` means that the server must stay at its address.
    const auto handler = [this, route](const httplib::Request& request, httplib::Response& response) {
      state->Serve(route, request, response);
    };
    if (route.method == "GET") {
      state->http->Get(route.path, handler);
    } else {
      state->http->Post(route.path, handler);
    }
  }
  // Started last, so that no request can meet a half-filled route table or a missing context.
  state->listener = std::thread([this] { state->http->listen_after_bind(); });
}

Server::~Server() {
  Stop();
  // Needed even when `Stop` was called before: destroying a thread that is still joinable ends the
  // program.
  if (state->listener.joinable()) state->listener.join();
}

const std::string& Server::Url() const {
  return state->url;
}

const std::filesystem::path& Server::CertificateAuthority() const {
  return state->certificate.authority;
}

std::filesystem::path Server::MailFolder() const {
  return state->context->mails;
}

void Server::FailNext(const std::string& path, int status, int count) {
  const std::lock_guard lock(state->mutex);
  // Replaces whatever was planted for the path. The key is compared with the path of the request,
  // not with a route's pattern. Having no body is what makes `Serve` throw a service error.
  state->planted[path] = {status, std::nullopt, count};
}

void Server::AnswerNext(const std::string& path, int status, std::string body, int count) {
  const std::lock_guard lock(state->mutex);
  state->planted[path] = {status, std::move(body), count};
}

void Server::Wait() {
  // Returns once the listening loop has ended. The check lets the destructor follow without
  // joining twice.
  if (state->listener.joinable()) state->listener.join();
}

void Server::Stop() {
  // Only the first call goes on; the flag also ends the delay of slow answers. The wait below is
  // bounded to about five seconds, in case the loop never starts.
  if (state->stopped.exchange(true)) return;
  // A stop that comes before the listening loop has begun would be lost.
  for (int wait = 0; wait < 5000 && !state->http->is_running(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state->http->stop();
}

} // namespace Backend
