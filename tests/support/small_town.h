#pragma once

#include "support/temporary_folder.h"

namespace Testing {

/// Writes the scene "Town" into a content folder: the main scene's camera, the location's camera and a fade with its
/// animator, which is what a story or a task needs of the town around it.
inline void WriteSmallTown(const TemporaryFolder& content) {
  content.Write("Animations/Fade.json", R"({"booleans": {"On": false}, "states": {
    "Off": {"transitions": [{"to": "FadeImageIn", "when": ["On"]}]},
    "FadeImageIn": {"clip": "Animations/FadeIn", "transitions": [{"to": "Off", "when": ["!On"]}]}}})");
  content.Write("Animations/FadeIn.json", R"({"length": 0.3, "curves": []})");
  content.Write("Scenes/Town.json", R"({"objects": [
    {"name": "MainSceneCamera", "components": [{"type": "Camera"}]},
    {"name": "Camera_ISO_Size5", "components": [{"type": "Camera"}]},
    {"name": "Fade", "components": [{"type": "FadeManager"}],
     "children": [{"name": "Image", "components": [{"type": "Animator", "controller": "Animations/Fade"}]}]}]})");
}

} // namespace Testing
