#pragma once

#include <cstdint>

namespace Engine {

class AudioClip;

/// The sound device, through which audio sources play. Without a device, or before it is opened, every source stays
/// silent but keeps its time, so that the game runs the same. Main thread only.
namespace Audio {

/// Opens the device; false, with a line in the log, if there is none.
bool Open();
void Close();
bool HasDevice();
/// Holds every channel where it is while the game is away (minimised), and lets them go on when it returns.
void Pause(bool paused);

} // namespace Audio

/// The channels of the device, for audio sources. A channel is named by its number and the token that playing on it
/// gave, so that a source never stops a channel that has gone on to another sound.
namespace Mixer {

struct Channel {
  int number = -1;
  uint64_t token = 0;

  explicit operator bool() const { return number >= 0; }
};

/// Starts the clip at the volume (0 to 1); an empty channel when there is no device or no free channel.
Channel Play(const AudioClip& clip, bool loop, float volume);
void SetVolume(Channel channel, float volume);
void Stop(Channel channel);

/// Drops what the device holds of a clip that is going away.
void Forget(const AudioClip& clip);

} // namespace Mixer

} // namespace Engine
