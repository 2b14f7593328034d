/*
 * Builds a complete narrative runtime in memory for each test and takes it down again afterwards.
 * The constructor writes two prefabs to a temporary folder, mounts it and initializes the runtime
 * from them; tests then add scripts, drive frames and taps by hand, and read back the text on the
 * stage. Time passes only through the frames that a test asks for, so waits and delays do not
 * depend on the speed of the machine. The engine state used here is global, which is why the
 * destructor has to reset it before the next test.
 */
#pragma once

#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/render/register.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/register.h"
#include "platform/narrative/command.h"
#include "platform/narrative/register.h"
#include "platform/narrative/runtime.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace Testing {

/// The story engine over a small stage of its own, with scripts written by the test.
class NarrativeTest : public testing::Test {
protected:
  // The order matters: the component types are registered before the prefabs that name them are
  // loaded, the files are written before the folder is mounted, and a scene exists before the
  // runtime is initialized. Input processing is switched on last, once the root is active.
  NarrativeTest() {
    Engine::RegisterRenderTypes();
    Engine::RegisterUiTypes();
    Platform::Narrative::RegisterNarrativeTypes();
    // Values such as "#printer/Text" lead to an object by its id and then by child name, so an id
    // or a name changed in the children has to be changed in the Stage component too.
    content.Write("Prefabs/Story/NarrativeRuntime.json", R"({"name": "NarrativeRuntime",
      "components": [{"type": "Canvas"}, {"type": "AnchoredRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]},
        {"type": "Platform.Narrative.Stage", "camera": "#camera", "eventSystem": "#input", "background": "#background",
         "characters": "#characters", "printer": "#printer", "speakerPlate": "#plate", "speakerLabel": "#plate/Label",
         "textLabel": "#printer/Text", "portrait": "#printer/Portrait", "continueMark": "#printer/Continue"}],
      "children": [
        {"name": "Camera", "id": "camera", "components": [{"type": "Camera", "renderType": "Overlay", "cullingMask": 0}]},
        {"name": "Input", "id": "input", "components": [{"type": "EventSystem"}]},
        {"name": "Background", "id": "background", "components": [{"type": "AnchoredRect"}, {"type": "Image"}]},
        {"name": "Characters", "id": "characters", "components": [{"type": "AnchoredRect"}]},
        {"name": "TapArea", "components": [
          {"type": "AnchoredRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}, {"type": "Image"}]},
        {"name": "Printer", "id": "printer", "components": [{"type": "AnchoredRect"}], "children": [
          {"name": "Text", "components": [{"type": "AnchoredRect"}, {"type": "Label", "rich": false}]},
          {"name": "Portrait", "components": [{"type": "AnchoredRect"}, {"type": "Image"}]},
          {"name": "Continue", "components": [{"type": "AnchoredRect"}]},
          {"name": "Plate", "id": "plate", "components": [{"type": "AnchoredRect"}],
           "children": [{"name": "Label", "components": [{"type": "AnchoredRect"}, {"type": "Label"}]}]}]}]})");
    // Tests count on these numbers: auto-play waits at least 2 s, skipping takes 0.1 s a step, and
    // text appears at 50 characters per second.
    content.Write("Prefabs/Story/NarrativeServices.json", R"({"name": "NarrativeServices", "components": [
      {"type": "Platform.Narrative.ScriptPlayer"},
      {"type": "Platform.Narrative.ScriptPlayerConfiguration", "minAutoPlayDelay": 2, "skipDelay": 0.1},
      {"type": "Platform.Narrative.TextPrinterConfiguration", "charactersPerSecond": 50}]})");
    Engine::Resources::Mount({content.Path()});
    Engine::Scenes::Create("Game");
    Start(Platform::Narrative::Runtime::Initialize());
    Platform::Narrative::Runtime::Root().SetActive(true);
    Platform::Narrative::Runtime::SetInputProcessing(true);
  }

  // This body runs before the members are destroyed, so the runtime shuts down while its content
  // folder and the log capture still exist.
  ~NarrativeTest() override {
    Platform::Narrative::Runtime::Shutdown();
    Platform::Narrative::Commands::Reset();
    Engine::Input::Cancel();
    Engine::Loop::Reset();
  }

  // Mounts the folder again after writing, since the mount made in the constructor came before
  // this file. A second call with the same name writes to the same path.
  void Script(const std::string& name, std::string_view text) const {
    content.Write("Story/Scripts/" + name + ".txt", text);
    Engine::Resources::Mount({content.Path()});
  }

  /// Runs a task that finishes without frames, and gives its failure.
  static void Start(Engine::Task<> task) {
    // A failed assertion leaves only this helper, and the calling test goes on. Get then passes on
    // an exception that the finished task holds.
    ASSERT_TRUE(task.IsDone());
    task.Get();
  }

  static void Seconds(float seconds) {
    // Runs whole frames of 0.02 s until the time is reached, so a remainder is rounded up: 0.05 s
    // takes three frames, and zero takes none.
    for (float passed = 0; passed < seconds; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }

  // Press and release fall into separate frames, so the input code sees both states; one more
  // frame lets the story act on the tap. The point has to lie on the TapArea, which fills the
  // canvas.
  static void Tap() {
    Engine::Input::PointerDown({270, 480});
    Engine::Loop::Frame(0.02f);
    Engine::Input::PointerUp({270, 480});
    Engine::Loop::Frame(0.02f);
    Engine::Loop::Frame(0.02f);
  }

  // Gives the line as a player would read it: "Elliot: Hello" with the name plate up, the text
  // alone for narration, and an empty string while the printer is hidden, even if its label still
  // holds old text.
  static std::string Shown() {
    Platform::Narrative::Stage& stage = Platform::Narrative::Runtime::GetStage();
    if (!stage.printer->IsActiveSelf()) return "";
    const std::string& speaker = stage.speakerLabel->text;
    return (stage.speakerPlate->IsActiveSelf() ? speaker + ": " : std::string()) + stage.textLabel->text;
  }

  TemporaryFolder content;
  LogCapture log;
};

} // namespace Testing
