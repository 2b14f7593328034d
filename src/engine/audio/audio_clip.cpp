/*
 * Loads sound clips by content key through a shared cache. `Load` finds the .wav file, and
 * `ReadLength` decodes it once just to measure it; the clip keeps the path and the length, not the
 * samples.
 */
#include "engine/audio/audio_clip.h"

#include "engine/assets/asset_cache.h"
#include "engine/assets/resources.h"
#include "engine/audio/mixer.h"
#include "engine/core/errors.h"
#include "engine/core/format.h"

#include <SDL.h>

namespace Engine {

namespace {

AssetCache<AudioClip>& AudioClips() {
  static auto& cache = *new AssetCache<AudioClip>;
  return cache;
}

/// Reads the length from the samples themselves, which needs no device.
float ReadLength(const std::filesystem::path& file) {
  SDL_AudioSpec spec{};
  Uint8* samples = nullptr;
  Uint32 bytes = 0;
  if (!SDL_LoadWAV(file.c_str(), &spec, &samples, &bytes)) {
    throw FormatError(Format("{0} is not a sound: {1}", file.string(), std::string(SDL_GetError())));
  }
  SDL_FreeWAV(samples);
  // At 44100 Hz, 2 channels and 16 bits this is 44100 * 2 * 2 = 176400, so 352800 bytes last 2
  // seconds. The samples are freed already, so the throw below leaks nothing.
  const double bytesPerSecond = double(spec.freq) * spec.channels * (SDL_AUDIO_BITSIZE(spec.format) / 8);
  if (bytesPerSecond <= 0) throw FormatError(Format("{0} has no sample rate.", file.string()));
  return static_cast<float>(bytes / bytesPerSecond);
}

} // namespace

AudioClip::AudioClip(std::string key, std::filesystem::path file, float length)
    : key(std::move(key)), file(std::move(file)), length(length) {
  // Reads the member, as the parameter of the same name has been moved from. "Sounds/Click" gives
  // "Click"; a key without a slash is its own name.
  const size_t slash = this->key.rfind('/');
  name = slash == std::string::npos ? this->key : this->key.substr(slash + 1);
}

AudioClip::~AudioClip() {
  Mixer::Forget(*this);
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view key) {
  return AudioClips().Get(key, [&]() -> std::shared_ptr<const AudioClip> {
    const auto file = Resources::Find(key, {".wav"});
    if (!file) return nullptr;
    return std::make_shared<const AudioClip>(std::string(key), *file, ReadLength(*file));
  });
}

} // namespace Engine
