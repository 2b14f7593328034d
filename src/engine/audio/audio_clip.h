#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// A sound of the content, from "<key>.wav". Its name is the last part of its key, and its length is known whether
/// or not there is a sound device.
class AudioClip {
public:
  /// The clip of a content key, or null if there is none. Throws `FormatError` for a file that is not a sound.
  static std::shared_ptr<const AudioClip> Load(std::string_view key);

  AudioClip(std::string key, std::filesystem::path file, float length);
  AudioClip(const AudioClip&) = delete;
  ~AudioClip();

  const std::string& Key() const { return key; }
  const std::string& Name() const { return name; }
  /// Seconds, once through.
  float Length() const { return length; }
  const std::filesystem::path& File() const { return file; }

private:
  std::string key;
  std::string name;
  std::filesystem::path file;
  float length;
};

} // namespace Engine
