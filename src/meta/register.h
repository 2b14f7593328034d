#pragma once

/// Registers the town's component types.
void RegisterMetaTypes();
