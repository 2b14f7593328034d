#pragma once

/// Registers the town tutorials' component types.
void RegisterTutorialTypes();
