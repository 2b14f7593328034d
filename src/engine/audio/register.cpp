/*
 * Puts `AudioSource` into the type registry when `RegisterAudioTypes` is called.
 */
#include "engine/audio/register.h"

#include "engine/audio/audio_source.h"

namespace Engine {

void RegisterAudioTypes() {
  Types::Register<AudioSource>();
}

} // namespace Engine
