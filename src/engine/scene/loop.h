#pragma once

#include "engine/core/event.h"

#include <functional>

/// One frame of the game after another. The host calls `Frame` with the real time that passed; everything else runs
/// from here, on the main thread:
///   posted jobs, input, `OnStart`, fixed steps (`OnFixedStep` every 0.02 s of scaled time), `OnFrame`, routines,
///   update systems (tweens, animators), `OnLateFrame`, layout, drawing, the GUI pass (`OnGui`), end-of-frame
///   routines, then destruction, scene loads and the preferences file.
namespace Engine::Loop {

enum class Stage { Input, Update, Layout, Render, Gui, EndOfFrame };

/// Adds work that runs at a stage of every frame, after what was added before.
HandlerId AddSystem(Stage stage, std::function<void()> system);
void RemoveSystem(Stage stage, HandlerId system);

void Frame(float seconds);

/// Calls `OnGui` of every live component. The GUI system calls this inside its pass; without one, the loop does.
void CallGui();

/// Application events, for every live component, then for `Application`'s events.
void Pause(bool paused);
void Focus(bool focused);
void Quit();
void LowMemory();

/// Ends every scene, routine, template and pending job, and starts time again: for a new run in the same process.
void Reset();

} // namespace Engine::Loop
