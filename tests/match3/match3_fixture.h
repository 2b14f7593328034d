#pragma once

#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/preferences.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <string>

namespace Testing {

/// A content folder of the test's own, a fresh engine with every type registered, a scene to build in, and the
/// preferences in a folder of their own.
class Match3Test : public testing::Test {
protected:
  Match3Test() {
    App::RegisterAllTypes();
    Engine::Application::Configure({.dataPath = data.Path()});
    Engine::Preferences::DeleteAll();
    Mount();
    Engine::Scenes::Create("Level");
  }

  ~Match3Test() override {
    Engine::Loop::Reset();
    Engine::Preferences::Close();
  }

  /// Mounts the content folder again, after files were written to it.
  void Mount() { Engine::Resources::Mount({content.Path()}); }

  /// A sound of `seconds`, silent, at "<key>.wav".
  void WriteClip(const std::string& key, float seconds) const;

  static void Run(float seconds, float step = 0.02f) {
    for (float passed = 0; passed < seconds - 1e-4f; passed += step)
      Engine::Loop::Frame(step);
  }

  TemporaryFolder content;
  TemporaryFolder data;
  LogCapture log;
};

inline void Match3Test::WriteClip(const std::string& key, float seconds) const {
  const int rate = 22050;
  const auto samples = static_cast<uint32_t>(seconds * rate);
  std::string wav;
  const auto put = [&wav](uint32_t value, int bytes) {
    for (int index = 0; index < bytes; ++index)
      wav.push_back(static_cast<char>((value >> (8 * index)) & 0xff));
  };
  wav += "RIFF";
  put(36 + samples * 2, 4);
  wav += "WAVEfmt ";
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(rate, 4);
  put(rate * 2, 4);
  put(2, 2);
  put(16, 2);
  wav += "data";
  put(samples * 2, 4);
  wav.append(samples * 2, '\0');
  content.Write(key + ".wav", wav);
}

} // namespace Testing
