#pragma once

#include "engine/core/event.h"

#include <filesystem>
#include <string>

/// Facts about the running program and the machine under it.
namespace Engine::Application {

struct Settings {
  std::string productName;
  std::string identifier;
  std::string version;
  std::filesystem::path dataPath;
  bool development = false;
};

/// Called by the host before anything else runs.
void Configure(Settings settings);

const std::string& ProductName();
const std::string& Identifier();
const std::string& Version();

/// The folder for files that outlast a run.
const std::filesystem::path& DataPath();

/// Whether the host was asked for the development configuration.
bool IsDevelopment();

std::string DeviceName();
std::string DeviceModel();
std::string OperatingSystem();

/// Opens an http or https address in the user's browser, with no shell between, without waiting for the browser;
/// false if no opener could be started.
bool OpenUrl(const std::string& url);

/// Asks the host to close once this frame is over.
void Quit();
bool IsQuitRequested();

/// Asks the host to start the game again once this frame is over, as a new launch would: the quit hooks run, every
/// scene ends with all that was kept across loads, and the first scene loads anew.
void Relaunch();
/// Whether a relaunch was asked for since the host last took the request.
bool TakeRelaunchRequest();

/// Raised on the main thread, after the components have heard the same news.
inline Event<> LowMemory;
inline Event<> Quitting;

} // namespace Engine::Application
