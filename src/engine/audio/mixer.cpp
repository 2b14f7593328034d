#include "engine/audio/mixer.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/format.h"
#include "engine/core/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine {

namespace {

constexpr int channelCount = 64;

/// A clip at least this long (a tune) is streamed from its file as it plays rather than held whole, decoded. One
/// streamed clip plays at a time; another long one that starts meanwhile is held whole.
constexpr float streamedFrom = 10.0f;

struct Device {
  bool open = false;
  std::unordered_map<const AudioClip*, Mix_Chunk*> chunks;
  /// Clips whose last load failed, told of once.
  std::unordered_set<const AudioClip*> failed;
  /// The token of the sound last started on each channel; the last channel is the stream's.
  std::vector<uint64_t> owners;
  uint64_t lastToken = 0;
  /// The clip being streamed, if any, and its opened file.
  const AudioClip* streamed = nullptr;
  Mix_Music* stream = nullptr;
};

Device& TheDevice() {
  static auto& device = *new Device;
  return device;
}

int Level(float volume) {
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

int StreamNumber() {
  return static_cast<int>(TheDevice().owners.size()) - 1;
}

void EndStream() {
  Device& device = TheDevice();
  if (!device.stream) return;
  Mix_HaltMusic();
  Mix_FreeMusic(device.stream);
  device.stream = nullptr;
  device.streamed = nullptr;
  device.owners[StreamNumber()] = 0;
}

/// Streams the clip on the stream's channel number; -1 if it is busy or the file cannot be opened.
int Stream(const AudioClip& clip, bool loop, int level) {
  Device& device = TheDevice();
  if (device.stream && Mix_PlayingMusic()) return -1;
  EndStream();
  Mix_Music* music = Mix_LoadMUS(clip.File().c_str());
  if (!music) {
    Log::Warning(Format("The sound {0} cannot be played: {1}", clip.Key(), std::string(Mix_GetError())));
    return -1;
  }
  Mix_VolumeMusic(level);
  if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) {
    Mix_FreeMusic(music);
    return -1;
  }
  device.stream = music;
  device.streamed = &clip;
  return StreamNumber();
}

/// The clip held whole, decoded for the device. One that cannot be is told of once, and tried again the next time it
/// is played, so that a passing failure does not leave it silent for good.
Mix_Chunk* ChunkOf(const AudioClip& clip) {
  Device& device = TheDevice();
  if (const auto found = device.chunks.find(&clip); found != device.chunks.end()) return found->second;
  Mix_Chunk* chunk = Mix_LoadWAV(clip.File().c_str());
  if (!chunk) {
    if (device.failed.insert(&clip).second)
      Log::Warning(Format("The sound {0} cannot be played: {1}", clip.Key(), std::string(Mix_GetError())));
    return nullptr;
  }
  device.failed.erase(&clip);
  device.chunks.emplace(&clip, chunk);
  return chunk;
}

bool Owns(Mixer::Channel channel) {
  const Device& device = TheDevice();
  return device.open && channel && channel.number < static_cast<int>(device.owners.size()) &&
         device.owners[channel.number] == channel.token;
}

} // namespace

bool Audio::Open() {
  Device& device = TheDevice();
  if (device.open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Info(Format("No sound device ({0}): the game plays silently.", std::string(SDL_GetError())));
    return false;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Info(Format("No sound device ({0}): the game plays silently.", std::string(Mix_GetError())));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device.owners.assign(Mix_AllocateChannels(channelCount) + 1, 0);
  device.open = true;
  return true;
}

void Audio::Close() {
  Device& device = TheDevice();
  if (!device.open) return;
  Mix_HaltChannel(-1);
  EndStream();
  for (const auto& [clip, chunk] : device.chunks)
    Mix_FreeChunk(chunk);
  device.chunks.clear();
  device.failed.clear();
  device.owners.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device.open = false;
}

void Audio::Pause(bool paused) {
  if (!TheDevice().open) return;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

bool Audio::HasDevice() {
  return TheDevice().open;
}

Mixer::Channel Mixer::Play(const AudioClip& clip, bool loop, float volume) {
  Device& device = TheDevice();
  if (!device.open) return {};
  int number = clip.Length() >= streamedFrom ? Stream(clip, loop, Level(volume)) : -1;
  if (number < 0) {
    Mix_Chunk* chunk = ChunkOf(clip);
    if (!chunk) return {};
    number = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (number < 0 || number >= StreamNumber()) return {}; // Every channel is busy.
    Mix_Volume(number, Level(volume));
  }
  const Channel channel{.number = number, .token = ++device.lastToken};
  device.owners[number] = channel.token;
  return channel;
}

void Mixer::SetVolume(Channel channel, float volume) {
  if (!Owns(channel)) return;
  if (channel.number == StreamNumber()) {
    Mix_VolumeMusic(Level(volume));
  } else {
    Mix_Volume(channel.number, Level(volume));
  }
}

void Mixer::Stop(Channel channel) {
  if (!Owns(channel)) return;
  if (channel.number == StreamNumber()) {
    EndStream();
    return;
  }
  Mix_HaltChannel(channel.number);
  TheDevice().owners[channel.number] = 0;
}

void Mixer::Forget(const AudioClip& clip) {
  Device& device = TheDevice();
  if (device.streamed == &clip) EndStream();
  device.failed.erase(&clip);
  const auto found = device.chunks.find(&clip);
  if (found == device.chunks.end()) return;
  // A channel still playing the chunk must let go of it first.
  for (int number = 0; number < StreamNumber(); ++number) {
    if (Mix_GetChunk(number) == found->second) Mix_HaltChannel(number);
  }
  Mix_FreeChunk(found->second);
  device.chunks.erase(found);
}

} // namespace Engine
