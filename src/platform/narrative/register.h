#pragma once

namespace Platform::Narrative {

/// Registers the story engine's component types: the stage and the player with its settings.
void RegisterNarrativeTypes();

} // namespace Platform::Narrative
