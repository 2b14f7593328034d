#pragma once

/// Registers the story's component types and puts its commands into the story engine.
void RegisterStoryTypes();
