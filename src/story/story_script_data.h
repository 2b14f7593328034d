#pragma once

#include "engine/core/math.h"
#include "engine/scene/type.h"

#include <string>

/// How a character's remark (a bark) shows its speaker: whether to show an avatar, whose, in which appearance,
/// where and how large. Set on the task action and the tutorial step that play barks.
struct StoryScriptData {
  enum class StoryScriptAvatars { ELLIOT = 0, YOU = 1 };

  static void Describe(Engine::Fields<StoryScriptData>& fields) {
    fields.Field("displayAvatar", &StoryScriptData::displayAvatar)
        .Field("characterAvatar", &StoryScriptData::characterAvatar)
        .Field("characterAppearance", &StoryScriptData::characterAppearance)
        .Field("characterPos", &StoryScriptData::characterPos)
        .Field("characterScale", &StoryScriptData::characterScale);
  }

  bool displayAvatar = false;
  StoryScriptAvatars characterAvatar = StoryScriptAvatars::ELLIOT;
  std::string characterAppearance;
  Engine::Vec3 characterPos{0};
  float characterScale = 1;
};
