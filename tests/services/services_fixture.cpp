/*
 * Gives the tests of the services a freshly reset SDK, a data folder of their own and, on request,
 * a backend on this machine. The SDK's settings are process-wide, so they are reset before and
 * after each test. While a test waits, RunUntil() carries out the work queued for the main thread;
 * other helpers read the events and mails the backend stored and follow links over HTTP.
 */
#include "services_fixture.h"

#include "engine/async/main_thread.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/preferences.h"
#include "engine/core/text.h"
#include "sdk/runtime/config/client_config.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "sdk/runtime/errors/clock_skew.h"
#include "sdk/runtime/errors/retry_policy.h"
#include "sdk/runtime/http/transport.h"

#include <thread>

namespace Testing {

namespace {

// Ends at once, so that retries follow each other without any real waiting.
Engine::Task<> NoPause() {
  co_return;
}

void ResetSdk() {
  Orvel::OrvelConfigs::Reset();
  Orvel::Runtime::CorrectClockSkew::Reset();
  Orvel::Runtime::CapacityManager::Reset();
  Orvel::Runtime::InternalConfiguration::Reset();
  Orvel::Runtime::SetRetryPause(nullptr);
}

} // namespace

ServicesTest::ServicesTest() {
  ResetSdk();
  // Set after ResetSdk(), which clears the pause along with the rest.
  Orvel::Runtime::SetRetryPause([](std::chrono::milliseconds, std::stop_token) { return NoPause(); });
  Orvel::OrvelConfigs::SetAppId("larkhaven");
  UseDataFolder(folder.Path() / "device-1");
}

ServicesTest::~ServicesTest() {
  Engine::Preferences::Close();
  ResetSdk();
}

void ServicesTest::UseDataFolder(const std::filesystem::path& path) {
  // Closed before the path changes, so that the preferences of one device do not carry over to the
  // next.
  Engine::Preferences::Close();
  dataFolder = path;
  std::filesystem::create_directories(path);
  Engine::Application::Configure(
      {.productName = "Larkhaven", .identifier = "com.example.larkhaven", .version = "1.2.3", .dataPath = path});
}

Backend::Server& ServicesTest::StartBackend() {
  // A second call replaces the server but keeps the folder, so stored data remains.
  backend.emplace(Backend::Server::Options{.dataDir = folder.Path() / "backend"});
  Orvel::OrvelConfigs::SetServiceURL(backend->Url());
  Orvel::OrvelConfigs::SetCertificateAuthorityFile(backend->CertificateAuthority().string());
  return *backend;
}

void ServicesTest::UseNoBackend() {
  Orvel::OrvelConfigs::SetServiceURL("https://127.0.0.1:9");
}

void ServicesTest::RunUntil(const std::function<bool()>& condition) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    // After thirty seconds the test fails here instead of hanging.
    ASSERT_LT(std::chrono::steady_clock::now(), limit) << "the condition did not come true in time";
    Engine::MainThread::RunPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

std::vector<Engine::Json> ServicesTest::ReceivedEvents() const {
  std::vector<Engine::Json> events;
  // If the file does not exist yet, this gives an empty text and so an empty list.
  const auto text = Engine::Files::Read(folder.Path() / "backend" / "events.jsonl").value_or("");
  for (const std::string& line : Engine::Text::Split(text, '\n')) {
    if (!line.empty()) events.push_back(Engine::ParseJson(line));
  }
  return events;
}

std::string ServicesTest::TakeMailedLink(const std::string& kind) {
  std::string link;
  for (const auto& entry : std::filesystem::directory_iterator(backend->MailFolder())) {
    if (entry.path().filename().string().find("-" + kind + "-") == std::string::npos) continue;
    // Remembers each mail by its path, so a link is handed out once. An empty result means no new
    // mail of this kind.
    if (!seenMails.insert(entry.path()).second) continue;
    const auto text = *Engine::Files::Read(entry.path());
    const auto at = text.find(backend->Url() + "/mail/");
    // The link runs from the backend's address to the end of its line.
    if (at != std::string::npos) link = text.substr(at, text.find('\n', at) - at);
  }
  return link;
}

int ServicesTest::Open(const std::string& url) {
  Orvel::Runtime::HttpClient client({});
  // Blocks until the answer is there.
  return client.SendAsync({.Method = "GET", .Url = url}, {}).Get()->StatusCode();
}

// The form must already be URL-encoded, as it is sent unchanged.
int ServicesTest::Submit(const std::string& url, const std::string& form) {
  Orvel::Runtime::HttpClient client({});
  return client
      .SendAsync({.Url = url, .Headers = {{"Content-Type", "application/x-www-form-urlencoded"}}, .Body = form}, {})
      .Get()
      ->StatusCode();
}

} // namespace Testing
