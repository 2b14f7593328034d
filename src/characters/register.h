#pragma once

/// Registers the characters' and avatars' component types and makes their tint shaders findable.
void RegisterCharacterTypes();
