#pragma once

/// Registers the components of the characters' folders.
void RegisterCharacterTypes();
