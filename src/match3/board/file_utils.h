#pragma once

#include "engine/core/json.h"
#include "engine/scene/type.h"

#include <optional>
#include <string>
#include <string_view>

namespace Tessellary::Core {

/// Reads the level engine's records from JSON: every member names a field of the record, enumerations are written by
/// name, and entries of families carry their class in "$type". A record that declares `ignoresUnknownMembers` passes
/// over members it does not know; any other unknown member is an error.
class JsonSerializer {
public:
  /// The record, or nothing for a JSON null. Throws `FormatError` naming `source` and the place.
  template <class T>
  std::optional<T> Deserialize(const Engine::Json& json, const std::string& source) const {
    if (json.is_null()) return std::nullopt;
    constexpr bool lenient = requires { T::ignoresUnknownMembers; };
    Engine::LoadContext context(source, lenient ? Engine::LoadContext::Strictness::Lenient
                                                : Engine::LoadContext::Strictness::Content);
    T record;
    Engine::Codec<T>::Read(json, record, context);
    return record;
  }
};

/// Text resources of the level engine, by key ("Levels/7", "game_configuration").
namespace FileUtils {

/// True when a text resource exists at the key. Logs nothing.
bool FileExists(const std::string& path);

/// A resource's text as JSON, comments allowed. Throws `FormatError` naming `path`.
Engine::Json ParseJson(std::string_view text, const std::string& path);

/// The text of the resource at the key, parsed; logs "File at path: <path> was not found." and throws `IoError`
/// when there is none, and throws `FormatError` naming it for text that is not JSON.
Engine::Json LoadJson(const std::string& path);

/// The record read from the resource at the key with `serializer`; nothing when the file holds null.
template <class T>
std::optional<T> LoadJsonFile(const JsonSerializer& serializer, const std::string& path) {
  return serializer.Deserialize<T>(LoadJson(path), path);
}

} // namespace FileUtils

} // namespace Tessellary::Core
