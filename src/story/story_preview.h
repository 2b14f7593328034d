#pragma once

#include "engine/scene/type.h"

#include <string>

/// Plays one story script on its own, so that it can be looked at and played through: the scene "StoryPreview".
/// It stands in for the start-up, which otherwise makes the story player, and gives both characters a look.
class StoryPreview : public Engine::Component {
public:
  static void Describe(Engine::Type<StoryPreview>& type) {
    type.Field("script", &StoryPreview::script)
        .Field("youLook", &StoryPreview::youLook)
        .Field("elliotLook", &StoryPreview::elliotLook)
        .Field("barkText", &StoryPreview::barkText);
  }

  std::string script = "Opening";
  int youLook = 1;
  int elliotLook = 1;
  /// When set, ELLIOT says this as a remark over the scene instead of the script.
  std::string barkText;

private:
  void OnStart() override;
  Engine::Routine Run();
};
