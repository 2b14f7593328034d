#include "runs.h"

#include "app/host.h"
#include "app/options.h"
#include "app/screen_queries.h"
#include "backend/backend.h"
#include "commands.h"
#include "engine/core/clock.h"
#include "engine/core/files.h"
#include "engine/core/format.h"
#include "engine/core/json.h"
#include "engine/core/random.h"
#include "engine/core/scope_exit.h"
#include "engine/core/screen.h"
#include "engine/render/gl_context.h"
#include "engine/render/renderer.h"
#include "engine/render/rendering.h"
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "match3/board/game_board.h"
#include "sdk/clients/quaywright/quaywright_client.h"
#include "sdk/clients/userid/userid_client.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "store/facade/data_manager.h"
#include "store/facade/qw_configs.h"

#include <GLES3/gl3.h>
#include <curl/curl.h>
#include <sys/resource.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <iostream>
#include <thread>

// Each run sets the game up as playtest does, drives it with playtest's commands and times what its figures ask.

namespace Bench {

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

/// The commands of a first launch up to the town: the terms, the avatar creator and the opening story.
constexpr const char* firstLaunch[] = {"until \"Accept\" 30",
                                       "tap \"Accept\"",
                                       "until \"Make it yours\" 20",
                                       "wait 1",
                                       "tap Next",
                                       "wait 0.5",
                                       "until \"2/3\" 2",
                                       "tap \"This one!\"",
                                       "until \"And how does your old friend Elliot look?\" 2",
                                       "tap \"Skip\"",
                                       "until \"The ferry bumps softly against the quay.\" 10"};

/// How the game is set up for a run.
struct Setup {
  App::HostOptions host;
  bool drawn = false;
  /// Undrawn, whether the drawables build the vertices that drawing would read, as for timing batching.
  bool batching = false;
  bool realTime = false;
};

/// The real game as playtest runs it: drawn offscreen in software or not at all, on its own clock or on real time.
class Game {
public:
  explicit Game(Setup setup) : host(TakeClock(setup)) {
    Engine::Screen::SetSize(setup.host.width, setup.host.height);
    if (setup.drawn) {
      drawing = Engine::GlContext::Offscreen(setup.host.width, setup.host.height);
      Engine::Rendering::Use(Engine::CreateGlRenderer());
    } else {
      Engine::Rendering::Use(
          Engine::CreateNullRenderer(setup.batching ? Engine::NullGeometry::Built : Engine::NullGeometry::Counted));
    }
    host.Start();
    session.emplace(host, setup.realTime);
  }

  Game(const Game&) = delete;

  ~Game() {
    session.reset();
    if (!host.HasQuit()) host.Quit();
  }

  void Run(const std::string& line) { session->Run(line); }

  /// One frame of game time.
  void Frame() { session->Run("wait 0.01"); }

  /// Runs frames until the condition holds, for at most this much game time; false if it never did.
  template <class Condition>
  bool FramesUntil(Condition condition, float seconds) {
    for (float waited = 0; !condition(); waited += 1.0f / 60) {
      if (waited > seconds || host.HasQuit()) return false;
      Frame();
    }
    return true;
  }

  App::Host& Host() { return host; }

private:
  /// The game's own clock is taken before the host starts, as playtest does.
  static App::HostOptions TakeClock(const Setup& setup) {
    if (!setup.realTime) Engine::Clock::UseManual(Engine::Clock::Now());
    return setup.host;
  }

  std::unique_ptr<Engine::GlContext> drawing;
  /// Drawing stops once the host has gone, before its context goes.
  struct StopDrawing {
    ~StopDrawing() { Engine::Rendering::Use(nullptr); }
  } stopDrawing;
  App::Host host;
  std::optional<Playtest::Session> session;
};

bool Shows(const std::string& wanted) {
  const auto& texts = App::ScreenQueries::Current().visibleTexts;
  if (!texts) return false;
  return std::ranges::any_of(texts(), [&](const std::string& text) { return text.find(wanted) != std::string::npos; });
}

/// Whether a board is laid out with its pieces.
bool BoardShows() {
  const auto* board = Engine::FindComponent<Tessellary::Game::Common::GameBoard>();
  return board && board->GetObject().IsActiveInHierarchy() && !board->tilePositions.empty();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::ranges::sort(values);
  const auto index = static_cast<size_t>(std::ceil(fraction * static_cast<double>(values.size()))) - 1;
  return values[std::min(index, values.size() - 1)];
}

double StatusMb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) return std::strtod(line.c_str() + field.size() + 1, nullptr) / 1024;
  }
  return 0;
}

/// Process time, user and system, of all threads.
std::chrono::duration<double> ProcessorTime() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
  return std::chrono::duration<double>(seconds(usage.ru_utime) + seconds(usage.ru_stime));
}

/// The level preview on the shipped level given, laid over its first level: the preview plays level 1.
Setup LevelSetup(const RunOptions& options, bool drawn) {
  const auto content = options.work / "content";
  std::filesystem::create_directories(content / "Levels");
  const auto shipped = App::BuiltContentFolder() / "Levels" / (std::to_string(options.level) + ".json");
  std::filesystem::copy_file(shipped, content / "Levels/1.json", std::filesystem::copy_options::overwrite_existing);
  Setup setup;
  setup.host.dataDir = options.work / "data";
  setup.host.contentDir = content;
  setup.host.scene = "LevelPreview";
  setup.drawn = drawn;
  setup.batching = options.batching;
  return setup;
}

/// Up to the board with its goals shown and gone.
void EnterPreviewLevel(Game& game) {
  game.Run("until \"Your goals\" 10");
  game.Run("wait 3");
}

/// The processor time that this thread has had.
Milliseconds ThreadTime() {
  timespec time{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &time);
  return Milliseconds(double(time.tv_sec) * 1e3 + double(time.tv_nsec) / 1e6);
}

/// Times each frame from the start of one to the start of the next, while it lives: the real time, and the main
/// thread's processor time, which leaves out the time that a busy machine gives to others but also the waits. It
/// counts the drawing that each frame asked of the renderer too, which the machine's load does not change.
class FrameTimer {
public:
  FrameTimer() {
    system = Engine::Loop::AddSystem(Engine::Loop::Stage::Input, [this] {
      const auto now = std::chrono::steady_clock::now();
      const Milliseconds processor = ThreadTime();
      if (last) {
        frames.push_back(Milliseconds(now - *last).count());
        processorFrames.push_back((processor - lastProcessor).count());
        if (const Engine::Renderer* renderer = Engine::Rendering::Current()) {
          items.push_back(renderer->Stats().items);
          drawCalls.push_back(renderer->Stats().drawCalls);
        }
      }
      last = now;
      lastProcessor = processor;
    });
  }
  FrameTimer(const FrameTimer&) = delete;
  ~FrameTimer() { Engine::Loop::RemoveSystem(Engine::Loop::Stage::Input, system); }

  std::vector<double> frames;
  std::vector<double> processorFrames;
  /// What the renderer was given to draw in each frame: items, and the calls that they make.
  std::vector<double> items;
  std::vector<double> drawCalls;

private:
  Engine::HandlerId system{};
  std::optional<std::chrono::steady_clock::time_point> last;
  Milliseconds lastProcessor{};
};

/// Plays the level to its end with the bot; what went wrong if it did not end.
std::optional<std::string> Autoplay(Game& game) {
  try {
    game.Run("autoplay");
    return std::nullopt;
  } catch (const Playtest::Failure& failure) {
    return std::string(failure.what());
  }
}

/// A first launch up to the town.
void FirstLaunch(Game& game) {
  for (const char* line : firstLaunch)
    game.Run(line);
  // Each tap shows a line whole or goes on to the next one, until the story's end.
  for (int line = 0; line < 24; ++line) {
    game.Run("tap 270 800");
    game.Run("wait 0.4");
  }
  game.Run("until \"Level\" 20");
  game.Run("wait 1");
}

/// The frames of a level played to its end by the bot: the worst but one in a hundred, and game time over real.
std::vector<Figure> TimeLevel(Game& game, const std::string& what) {
  FrameTimer timer;
  const auto started = std::chrono::steady_clock::now();
  const Milliseconds processorStarted = ThreadTime();
  const auto unfinished = Autoplay(game);
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const double processor = std::chrono::duration<double>(ThreadTime() - processorStarted).count();
  if (unfinished) {
    const std::string why = what + " did not end: " + *unfinished;
    return {{"frame_cpu_p99_ms", std::nullopt, why}, {"headless_speedup", std::nullopt, why}};
  }
  const double gameTime = static_cast<double>(timer.frames.size()) / 60;
  std::cerr << Engine::Format("bench: {0}: {1} frames, median {2:.3f} ms, p99 {3:.3f} ms, worst {4:.3f} ms; the main "
                              "thread's processor time median {5:.3f} ms, p99 {6:.3f} ms, worst {7:.3f} ms; a frame "
                              "draws a median {8:.0f} items in {9:.0f} calls; game time over the main thread's "
                              "processor time {10:.1f}",
                              what, timer.frames.size(), Median(timer.frames), Percentile(timer.frames, 0.99),
                              Percentile(timer.frames, 1.0), Median(timer.processorFrames),
                              Percentile(timer.processorFrames, 0.99), Percentile(timer.processorFrames, 1.0),
                              Median(timer.items), Median(timer.drawCalls),
                              static_cast<double>(timer.frames.size()) / 60 / std::max(processor, 1e-9))
            << std::endl;
  return {{"frame_cpu_p99_ms", Percentile(timer.frames, 0.99), {}}, {"headless_speedup", gameTime / real, {}}};
}

} // namespace

double ResidentMb() {
  return StatusMb("VmRSS");
}

double PeakResidentMb() {
  return StatusMb("VmHWM");
}

/// A returning player's start, against the local backend.
Setup PlayerSetup(const RunOptions& options) {
  Setup setup;
  setup.host.dataDir = options.player;
  setup.host.backend = options.backend;
  setup.host.caFile = options.caFile;
  return setup;
}

std::vector<Figure> PreparePlayer(const RunOptions& options) {
  Setup setup = PlayerSetup(options);
  setup.drawn = true;
  Engine::Random::Seed(1);
  Game game(setup);
  const auto resident = [](const char* where) {
    std::cerr << Engine::Format("bench: resident {0:.0f} MiB, at most {1:.0f} MiB, {2}", ResidentMb(), PeakResidentMb(),
                                where)
              << std::endl;
  };
  resident("once started");
  FirstLaunch(game);
  resident("in the town");

  std::vector<Figure> figures{{"player", 1, {}}};
  const auto pressed = std::chrono::steady_clock::now();
  game.Run("tap \"Level\"");
  if (!game.FramesUntil(BoardShows, 30)) {
    figures.push_back({"level_load_ms", std::nullopt, "the play button did not lead to a board"});
    return figures;
  }
  figures.push_back({"level_load_ms", Milliseconds(std::chrono::steady_clock::now() - pressed).count(), {}});
  game.Run("until \"Your goals\" 10");
  game.Run("wait 3");
  resident("in the level");
  if (const auto unfinished = Autoplay(game))
    std::cerr << "bench: the drawn level did not end: " << *unfinished << std::endl;
  // The town and a level, drawn, in one process that started fresh.
  figures.push_back({"peak_rss_mb", PeakResidentMb(), {}});
  // Back in the town, the player is a returning one; one who did not get there still is.
  try {
    game.Run("until \"Level complete!\" 5");
    game.Run("wait 2");
    game.Run("tap \"Back to town\"");
    game.Run("until \"Level\" 15");
    game.Run("wait 2");
  } catch (const Playtest::Failure& failure) {
    std::cerr << "bench: the first level did not lead back to the town: " << failure.what() << std::endl;
  }
  game.Run("quit");
  return figures;
}

std::vector<Figure> DrawnStart(const RunOptions& options) {
  Setup setup = PlayerSetup(options);
  setup.drawn = true;
  const auto begun = std::chrono::steady_clock::now().time_since_epoch();
  Game game(setup);
  const auto built = std::chrono::steady_clock::now().time_since_epoch();
  // The game's own clock lets its waits pass as fast as frames come; the time taken is real.
  std::optional<FrameTimer> timer(std::in_place);
  game.Run("until \"Level\" 30");
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  std::cerr << Engine::Format("bench: start: {0:.0f} ms to the run, {1:.0f} ms to start the host, then {2} frames, "
                              "median {3:.3f} ms, worst {4:.3f} ms",
                              Milliseconds(begun - options.started).count(), Milliseconds(built - begun).count(),
                              timer->frames.size(), Median(timer->frames), Percentile(timer->frames, 1.0))
            << std::endl;
  timer.reset();
  game.Run("wait 1");
  game.Run("quit");
  return {{"start_to_town_ms", Milliseconds(now - options.started).count(), {}}};
}

std::vector<Figure> HeadlessLevel(const RunOptions& options) {
  Engine::Random::Seed(1);
  Game game(LevelSetup(options, false));
  EnterPreviewLevel(game);
  return TimeLevel(game, Engine::Format("level {0}{1}", options.level, options.batching ? ", every vertex built" : ""));
}

std::vector<Figure> HeadlessGame(const RunOptions& options) {
  // The whole game, with its saves, from a first launch into the first level.
  Setup setup;
  setup.host.dataDir = options.work / "data";
  setup.host.backend = options.backend;
  setup.host.caFile = options.caFile;
  setup.batching = options.batching;
  Engine::Random::Seed(1);
  Game game(setup);
  FirstLaunch(game);
  std::cerr << Engine::Format("bench: resident {0:.0f} MiB in the town, undrawn", ResidentMb()) << std::endl;
  game.Run("tap \"Level\"");
  game.Run("until \"Your goals\" 10");
  game.Run("wait 3");
  return TimeLevel(game,
                   std::string("the first level in the whole game") + (options.batching ? ", every vertex built" : ""));
}

std::vector<Figure> DrawnLevel(const RunOptions& options) {
  Engine::Random::Seed(1);
  const Setup setup = LevelSetup(options, true);
  Game game(setup);
  EnterPreviewLevel(game);
  constexpr int frames = 120;
  std::vector<double> level;
  for (int frame = 0; frame < frames; ++frame) {
    const auto started = std::chrono::steady_clock::now();
    game.Frame();
    glFinish();
    level.push_back(Milliseconds(std::chrono::steady_clock::now() - started).count());
  }
  const double bare = BareQuadsFrameMs(setup.host.width, setup.host.height, frames);
  std::cerr << Engine::Format("bench: a drawn level frame {0:.3f} ms, the bare quads {1:.3f} ms (medians)",
                              Median(level), bare)
            << std::endl;
  return {{"frame_vs_bare_gl", Median(level) / bare, {}}};
}

std::vector<Figure> ManyLevels(const RunOptions& options) {
  Engine::Random::Seed(1);
  const Setup setup = LevelSetup(options, false);
  // Coins enough for every refill of lives that sixty levels may need.
  std::filesystem::create_directories(setup.host.contentDir / "Scenes");
  Engine::Files::Replace(
      setup.host.contentDir / "Scenes/LevelPreview.json",
      R"({"objects": [{"name": "LevelPreview", "components": [)"
      R"({"type": "Tessellary.Game.Common.LevelPreview", "managers": "Prefabs/Managers/Match3Managers",)"
      R"( "level": 1, "coins": 1000000, "lives": 5}]}]})");
  Game game(setup);
  double atTenth = 0;
  for (int played = 1; played <= 60; ++played) {
    try {
      EnterPreviewLevel(game);
      game.Run("autoplay");
      if (Shows("Level complete!")) {
        game.Run("tap \"Back to town\"");
      } else {
        // Lost: leave the offer of more moves, and play again.
        game.Run("until \"Out of moves!\" 5");
        game.Run("tap Exit");
        game.Run("until \"Play again\" 5");
        game.Run("tap \"Play again\"");
        // With the last life lost, the replay offers lives instead: a refill, and the replay again.
        if (game.FramesUntil([] { return Shows("Fill up all your lives"); }, 2)) {
          game.Run("wait 1.5");
          game.Run("tap \"900\"");
          game.Run("wait 1");
          game.Run("tap Close");
          game.Run("wait 1");
          game.Run("tap \"Play again\"");
        }
      }
    } catch (const Playtest::Failure& failure) {
      const std::string why = Engine::Format("level {0} played could not be ended: {1}", played, failure.what());
      return {{"rss_growth_mb", std::nullopt, why}};
    }
    if (played == 10) atTenth = ResidentMb();
  }
  const double atSixtieth = ResidentMb();
  std::cerr << Engine::Format("bench: resident {0:.1f} MiB after the 10th level, {1:.1f} MiB after the 60th", atTenth,
                              atSixtieth)
            << std::endl;
  return {{"rss_growth_mb", atSixtieth - atTenth, {}}};
}

std::vector<Figure> Paused(const RunOptions& options) {
  Setup setup = PlayerSetup(options);
  setup.realTime = true;
  Game game(setup);
  game.Run("until \"Level\" 30");
  game.Run("wait 2");
  game.Run("pause");
  // While minimised the window's loop only looks at its events, every 50 ms.
  const auto cpuBefore = ProcessorTime();
  const auto started = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const double cpu = (ProcessorTime() - cpuBefore).count();
  const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  game.Run("resume");
  game.Run("quit");
  return {{"paused_cpu_percent", 100 * cpu / real, {}}};
}

std::vector<Figure> StoreActions(const RunOptions& options) {
  namespace Store = Quillbrook::Core::Quaywright;
  // The host mounts the content, where the store's scripts are, and registers the game's types.
  App::HostOptions hostOptions;
  hostOptions.dataDir = options.work / "data";
  App::Host host(hostOptions);
  Store::QWConfigs::Initialize();
  Store::QWConfigs::AppId = "larkhaven";
  Store::QWConfigs::Version = "";
  Store::QWConfigs::DBFilePath = (options.work / "GameState.db").string();
  Store::QWConfigs::SetTemporaryUserId("bench");
  auto store = std::make_shared<Store::DataManager>(false);
  std::vector<double> times;
  for (int action = 0; action < 320; ++action) {
    const auto started = std::chrono::steady_clock::now();
    const auto result = store->DoAction("AddItemsAction", Engine::Json{{"items", {{"gem", 1}}}});
    const double spent = Milliseconds(std::chrono::steady_clock::now() - started).count();
    if (!result) return {{"store_action_ms", std::nullopt, "an offline action gave no result"}};
    if (action >= 20) times.push_back(spent);
  }
  store->Dispose();
  std::cerr << Engine::Format("bench: offline action median {0:.3f} ms, p90 {1:.3f} ms", Median(times),
                              Percentile(times, 0.9))
            << std::endl;
  return {{"store_action_ms", Median(times), {}}};
}

std::vector<Figure> SdkCalls(const RunOptions& options) {
  namespace Q = Orvel::Quaywright::Model;
  namespace U = Orvel::UserID::Model;
  Backend::Server server({.dataDir = options.work / "backend"});
  Orvel::OrvelConfigs::SetAppId("larkhaven");
  Orvel::OrvelConfigs::SetServiceURL(server.Url());
  Orvel::OrvelConfigs::SetCertificateAuthorityFile(server.CertificateAuthority().string());
  U::LoginRequest login;
  login.Payload.emplace().CreateIfNeeded = true;
  login.Payload->Credentials.push_back(
      U::LoginInfo{std::nullopt, Engine::Random::Uuid(), Orvel::UserID::LoginTypeId::HashRandom});
  const auto account = *std::make_shared<Orvel::UserID::OrvelUserIDClient>(Orvel::UserID::OrvelUserIDConfig())
                            ->LoginAsync(login)
                            .Get()
                            ->Account;
  Orvel::OrvelConfigs::SetAuthToken(account.Token);
  Orvel::OrvelConfigs::SetUserId(account.Uid);

  constexpr int warmUp = 10, calls = 200;
  const std::string timestamp = "2026-12-28T23:47:21.000Z";
  const auto client = std::make_shared<Orvel::Quaywright::OrvelQuaywrightClient>();
  std::vector<double> sdk;
  for (int call = 0; call < warmUp + calls; ++call) {
    Q::DoActionsRequest request;
    request.Payload.emplace();
    request.Payload->Action = "AddItemsAction";
    request.Payload->CreationTimestamp = timestamp;
    request.Payload->DeduplicationId = "sdk" + std::to_string(call);
    request.Payload->Inputs = {R"({"items":{"gem":2}})"};
    request.Payload->Version = "1";
    const auto started = std::chrono::steady_clock::now();
    const auto answer = client->DoActionsAsync(std::move(request)).Get();
    const double spent = Milliseconds(std::chrono::steady_clock::now() - started).count();
    if (!answer || !answer->Results || answer->Results->size() != 1)
      return {{"sdk_call_vs_curl", std::nullopt, "doActions gave no result"}};
    if (call >= warmUp) sdk.push_back(spent);
  }

  // The same call through bare libcurl, on one handle, so that its connection is kept.
  curl_global_init(CURL_GLOBAL_DEFAULT);
  CURL* curl = curl_easy_init();
  const Engine::ScopeExit cleanUp([curl] { curl_easy_cleanup(curl); });
  const std::string url = server.Url() + "/quaywright/doActions";
  const std::string authority = server.CertificateAuthority().string();
  curl_slist* headers = nullptr;
  for (const std::string& header : {std::string("Content-Type: application/json"), std::string("X-App: larkhaven"),
                                    "X-Token: " + *account.Token, "X-Uid: " + *account.Uid})
    headers = curl_slist_append(headers, header.c_str());
  const Engine::ScopeExit freeHeaders([headers] { curl_slist_free_all(headers); });
  std::string answer;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_CAINFO, authority.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // The client accepts Brotli, and the server compresses for it: the bare call asks the same, so that both pay for it.
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "br");
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(
      curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* into) {
        static_cast<std::string*>(into)->append(data, size * count);
        return size * count;
      });
  std::vector<double> bare;
  for (int call = 0; call < warmUp + calls; ++call) {
    const std::string body = Engine::WriteJson({{"action", "AddItemsAction"},
                                                {"creationTimestamp", timestamp},
                                                {"deduplicationId", "curl" + std::to_string(call)},
                                                {"inputs", {R"({"items":{"gem":2}})"}},
                                                {"version", "1"}});
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    answer.clear();
    const auto started = std::chrono::steady_clock::now();
    const CURLcode code = curl_easy_perform(curl);
    const double spent = Milliseconds(std::chrono::steady_clock::now() - started).count();
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK || status != 200)
      return {{"sdk_call_vs_curl", std::nullopt,
               Engine::Format("the bare call failed: {0}, status {1}: {2}", curl_easy_strerror(code), status, answer)}};
    if (call >= warmUp) bare.push_back(spent);
  }
  std::cerr << Engine::Format("bench: doActions through the client {0:.3f} ms, bare {1:.3f} ms (medians)", Median(sdk),
                              Median(bare))
            << std::endl;
  server.Stop();
  return {{"sdk_call_vs_curl", Median(sdk) / Median(bare), {}}};
}

} // namespace Bench
