/*
 * Keeps one settings record for the whole process, which the getters hand out by reference, and
 * asks the system anew for each fact about the machine. Requests to quit or relaunch are atomic
 * flags that the host polls. A quit request stays set until the next `Configure`, while taking a
 * relaunch request clears it.
 */
#include "engine/core/application.h"

#include "engine/core/format.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <atomic>
#include <thread>

namespace Engine::Application {

namespace {

// Allocated once and never freed, so that references to its fields stay good even while other
// statics are destroyed at exit.
Settings& Current() {
  static auto& settings = *new Settings;
  return settings;
}

constinit std::atomic<bool> quitRequested = false;
constinit std::atomic<bool> relaunchRequested = false;

utsname Machine() {
  utsname machine{};
  uname(&machine);
  return machine;
}

} // namespace

void Configure(Settings settings) {
  // Overwrites the record in place without a lock, so no other thread may be reading the settings
  // meanwhile.
  Current() = std::move(settings);
  quitRequested = false;
}

const std::string& ProductName() {
  return Current().productName;
}

const std::string& Identifier() {
  return Current().identifier;
}

const std::string& Version() {
  return Current().version;
}

const std::filesystem::path& DataPath() {
  return Current().dataPath;
}

bool IsDevelopment() {
  return Current().development;
}

std::string DeviceName() {
  return Machine().nodename;
}

std::string DeviceModel() {
  return Format("PC ({0})", std::string(Machine().machine));
}

std::string OperatingSystem() {
  const utsname machine = Machine();
  return Format("{0} {1}", std::string(machine.sysname), std::string(machine.release));
}

bool OpenUrl(const std::string& url) {
  if (!url.starts_with("https://") && !url.starts_with("http://")) return false;
  char program[] = "xdg-open";
  std::string address = url;
  char* arguments[] = {program, address.data(), nullptr};
  pid_t child = 0;
  if (posix_spawnp(&child, program, nullptr, nullptr, arguments, environ) != 0) return false;
  // The opener may wait for the browser, so it is reaped aside, leaving no zombie and not holding up the frame.
  std::thread([child] {
    int status = 0;
    waitpid(child, &status, 0);
  }).detach();
  return true;
}

void Quit() {
  quitRequested = true;
}

bool IsQuitRequested() {
  return quitRequested;
}

void Relaunch() {
  relaunchRequested = true;
}

bool TakeRelaunchRequest() {
  // Reads and clears in one step, so that a request raised at the same moment is not lost.
  return relaunchRequested.exchange(false);
}

} // namespace Engine::Application
