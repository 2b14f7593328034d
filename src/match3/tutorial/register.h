#pragma once

/// Registers the component types of the level tutorial, by their full names: the town's tutorial has classes of the
/// same short names.
void RegisterLevelTutorialTypes();
