/*
 * Turns a text resource into JSON by finding and loading the text and then parsing it, so that
 * either failure reaches the caller as an exception that carries the path.
 */
#include "match3/board/file_utils.h"

#include "engine/assets/resources.h"
#include "engine/core/errors.h"
#include "engine/core/log.h"

namespace Tessellary::Core {

bool FileUtils::FileExists(const std::string& path) {
  return Engine::Resources::Find(path, {".json", ".txt"}).has_value();
}

Engine::Json FileUtils::LoadJson(const std::string& path) {
  // A failed probe and a failed load both leave `text` empty and share one error path.
  const std::optional<std::string> text = FileExists(path) ? Engine::Resources::LoadText(path) : std::nullopt;
  if (!text) {
    const std::string message = "File at path: " + path + " was not found.";
    Engine::Log::Info(message);
    throw Engine::IoError(message);
  }
  return ParseJson(*text, path);
}

Engine::Json FileUtils::ParseJson(std::string_view text, const std::string& path) {
  try {
    return Engine::ParseJson(text, Engine::JsonComments::Allowed);
  } catch (const Engine::FormatError& error) {
    // The parser is given only the text, so the path is put in front here.
    throw Engine::FormatError(path + ": " + error.what(), std::current_exception());
  }
}

} // namespace Tessellary::Core
