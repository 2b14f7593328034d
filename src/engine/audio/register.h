#pragma once

namespace Engine {

/// Registers the component types of the audio folder.
void RegisterAudioTypes();

} // namespace Engine
