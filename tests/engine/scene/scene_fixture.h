/*
 * Provides the base for the engine tests: a probe component that writes its callbacks to one
 * shared journal, and a fixture that mounts a temporary content folder and resets the engine
 * afterwards. Tests write JSON into the folder, mount again, and step the loop by a fixed time.
 * The journal is global, so the fixture clears it on both sides of a test.
 */
#pragma once

#include "engine/assets/resources.h"
#include "engine/scene/component.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/scene/type.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace Testing {

/// What the probes did, in order.
inline std::vector<std::string> journal;

/// A component that notes its callbacks as "label:Callback".
class Probe : public Engine::Component {
public:
  static void Describe(Engine::Type<Probe>& type) {
    type.Field("label", &Probe::label)
        .Field("other", &Probe::other)
        .Field("friends", &Probe::friends)
        .Field("speed", &Probe::speed)
        .Operation("Poke", &Probe::Poke)
        .Operation("Say", &Probe::Say);
  }

  void Poke() { journal.push_back(label + ":Poke"); }
  void Say(std::string words) { journal.push_back(label + ":" + words); }

  std::string label = "probe";
  Engine::Ref<Probe> other;
  std::vector<Engine::Ref<Engine::Object>> friends;
  float speed = 1;
  // What the other probe's label was when OnCreate ran, which tells a test whether references and
  // fields were already filled in by then. It is a result, so Describe leaves it out.
  std::string otherLabelAtCreate;

protected:
  void OnCreate() override {
    otherLabelAtCreate = other ? other->label : "";
    journal.push_back(label + ":Create");
  }
  void OnEnable() override { journal.push_back(label + ":Enable"); }
  void OnStart() override { journal.push_back(label + ":Start"); }
  void OnFrame() override { journal.push_back(label + ":Frame"); }
  void OnDisable() override { journal.push_back(label + ":Disable"); }
  void OnDestroy() override { journal.push_back(label + ":Destroy"); }
};

/// A fresh content folder and engine for each test.
class SceneTest : public testing::Test {
protected:
  SceneTest() {
    Engine::Types::Register<Probe>();
    journal.clear();
    Engine::Resources::Mount({content.Path()});
  }

  ~SceneTest() override {
    // Reset comes before the clear so that anything callbacks write during it is dropped too. The
    // folder and the log capture are members and so outlive this body.
    Engine::Loop::Reset();
    journal.clear();
  }

  // The key has no extension: "Prefabs/Dock" is written as Prefabs/Dock.json.
  void Write(const std::string& key, std::string_view json) { content.Write(key + ".json", json); }

  /// Mounts again, so that files written after the fixture was made are found.
  void Remount() { Engine::Resources::Mount({content.Path()}); }

  // By default 60 frames make a second, so Frames(120) lets two seconds pass.
  static void Frames(int count, float seconds = 1.0f / 60) {
    for (int frame = 0; frame < count; ++frame)
      Engine::Loop::Frame(seconds);
  }

  TemporaryFolder content;
  LogCapture log;
};

} // namespace Testing
