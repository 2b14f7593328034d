/*
 * Tests the holder that finds town characters by name and loads the figures for the player's
 * chosen looks. The fixture builds the controls, the holder and two empty avatar objects by hand,
 * while the figure templates come from the built content folder. Loads finish during later frames,
 * so a test sets the choices, starts the loading, runs frames and only then looks at the children.
 */
#include "app/options.h"
#include "app/registration.h"
#include "characters/town/character_holder.h"
#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "meta/player/player.h"
#include "support/log_capture.h"

#include <gmock/gmock.h>

namespace {

/// A holder with two controls of the same name and one of the other, and the game's figure templates.
class CharacterHolderTest : public testing::Test {
protected:
  // Types, content and catalogue are set up before the scene, and the player exists before the
  // holder does.
  CharacterHolderTest() {
    App::RegisterAllTypes();
    Engine::Resources::Mount({App::BuiltContentFolder()});
    Engine::Addressed::LoadCatalog();
    Engine::Scenes::Create("Harbour");
    Player::instance = std::make_unique<Player>(PlayerConfig{});
    const Engine::Ref<Engine::Object> root = Engine::CreateObject("Characters");
    // The root stays inactive while it is put together, so both avatar fields are already filled
    // when it is switched on at the end.
    root->SetActive(false);
    // The two controls that share a name have the other one between them, so the last match
    // differs from the first.
    for (const auto& [name, who] : {std::pair{"Elliot", CharacterControl::CharacterName::Billionaire},
                                    std::pair{"You", CharacterControl::CharacterName::Player},
                                    std::pair{"ElliotAgain", CharacterControl::CharacterName::Billionaire}}) {
      Engine::CreateObject(name, root.Get())->AddComponent<CharacterControl>().characterName = who;
    }
    holder = &root->AddComponent<CharacterHolder>();
    holder->playerAvatar = Engine::CreateObject("YouFigure");
    holder->billionaireAvatar = Engine::CreateObject("ElliotFigure");
    root->SetActive(true);
  }

  ~CharacterHolderTest() override {
    Player::instance.reset();
    Engine::Addressed::Reset();
    Engine::Loop::Reset();
  }

  // Sums a parent up in one string, so a failed comparison shows what was there: the number of
  // children unless it is exactly one, otherwise the child's name and whether its sprite is
  // present.
  static std::string Figure(const Engine::Object& parent) {
    if (parent.ChildCount() != 1) return Engine::Format("{0} figures", parent.ChildCount());
    const auto* renderer = parent.Child(0).GetComponent<Engine::SpriteRenderer>();
    return parent.Child(0).Name() + (renderer && renderer->GetSprite() ? " drawn" : " not drawn");
  }

  static void Frames(int count) {
    for (int frame = 0; frame < count; ++frame)
      Engine::Loop::Frame(1.0f / 60);
  }

  Testing::LogCapture log;
  CharacterHolder* holder = nullptr;
};

TEST_F(CharacterHolderTest, TheLastControlOfANameAnswers) {
  EXPECT_EQ(CharacterHolder::Instance.Get(), holder);
  ASSERT_EQ(holder->characterControls.size(), 3u);
  EXPECT_EQ(holder->GetCharacter(CharacterControl::CharacterName::Billionaire)->Name(), "ElliotAgain");
  EXPECT_EQ(holder->GetCharacter(CharacterControl::CharacterName::Player)->Name(), "You");
  // Index 1 is "You", the second control created. The lookup goes by the list as it is now, so a
  // removed control is no longer found, and null is the answer for a name without one.
  holder->characterControls.erase(holder->characterControls.begin() + 1);
  EXPECT_EQ(holder->GetCharacter(CharacterControl::CharacterName::Player), nullptr);
}

TEST_F(CharacterHolderTest, EachFigureComesFromTheTemplateOfItsChosenLook) {
  // The choice becomes part of the template's name: "YOU" with 3 gives "YOU_3".
  Player::instance->AvatarChoices() = std::map<std::string, int>{{"YOU", 3}, {"ELLIOT", 1}};
  holder->LoadCharacters();
  EXPECT_EQ(holder->playerAvatar->ChildCount(), 0) << "a figure comes when its load completes";
  Frames(3);
  EXPECT_EQ(Figure(*holder->playerAvatar), "YOU_3 drawn");
  EXPECT_EQ(Figure(*holder->billionaireAvatar), "ELLIOT_1 drawn");
  EXPECT_EQ(holder->characterControls.size(), 3u) << "the figures are not controls";
}

TEST_F(CharacterHolderTest, AFigureWithoutALookOrTemplateIsLeftOutWithAnError) {
  // Two different failures at once: "YOU" has no entry at all, and "ELLIOT" has a look, 9, for
  // which there is no template.
  Player::instance->AvatarChoices() = std::map<std::string, int>{{"ELLIOT", 9}};
  holder->LoadCharacters();
  Frames(3);
  EXPECT_EQ(holder->playerAvatar->ChildCount(), 0);
  EXPECT_EQ(holder->billionaireAvatar->ChildCount(), 0);
  // Exactly two errors, in this order. Neither failure keeps the other figure from being tried.
  EXPECT_THAT(log.TakeErrors(), testing::ElementsAre(testing::HasSubstr("YOU has no chosen look"),
                                                     testing::HasSubstr("A town figure could not be loaded")));
}

} // namespace
