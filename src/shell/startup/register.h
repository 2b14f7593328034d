#pragma once

/// Registers the game shell's component types, the start-up steps among them.
void RegisterShellTypes();
