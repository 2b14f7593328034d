#pragma once

/// Registers the debug and test tools' component types.
void RegisterDebugTypes();
