#pragma once

/// Registers the characters' component types and makes their tint shaders findable.
void RegisterCharacterTypes();
