#pragma once

#include "engine/render/sprite.h"
#include "engine/scene/calls.h"
#include "engine/scene/routine.h"
#include "engine/scene/type.h"
#include "match3/board/level_types.h"
#include "match3/session/event_names.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Image;
} // namespace Engine

namespace Tessellary::Game::PuzzleCharacter {

/// A companion beside the board: a picture with moods, speech bubbles, and one ability that turns a few plain candies
/// into special pieces, each announced by a trail that flies from the companion to its cell. What it does when is in
/// its template: each of its `events` binds calls of its own operations to a moment of the level.
class Character : public Engine::Component {
public:
  /// A speech bubble's category: one of its quotes is said at random.
  struct Bark {
    static void Describe(Engine::Fields<Bark>& fields) {
      fields.Field("barkCategoryName", &Bark::barkCategoryName)
          .Field("quotes", &Bark::quotes)
          .Field("duration", &Bark::duration)
          .Field("barkBox", &Bark::barkBox);
    }

    std::string barkCategoryName;
    std::vector<std::string> quotes;
    /// Milliseconds the bubble stays; 0 or less, it stays until something hides it.
    int duration = 0;
    /// The bubble of this bark, in place of the companion's.
    Engine::Ref<Engine::Object> barkBox;
  };

  /// Pictures of one mood: one of them at random, or all in turn, a second each, when it loops.
  struct Mood {
    static void Describe(Engine::Fields<Mood>& fields) {
      fields.Field("moodCategoryName", &Mood::moodCategoryName)
          .Field("sprites", &Mood::sprites)
          .Field("loop", &Mood::loop);
    }

    std::string moodCategoryName;
    std::vector<std::shared_ptr<const Engine::Sprite>> sprites;
    bool loop = false;
  };

  /// The reaction to one moment of the level: calls, in order.
  struct Event {
    static void Describe(Engine::Fields<Event>& fields) {
      fields.Field("eventName", &Event::eventName).Field("actions", &Event::actions);
    }

    EventNames eventName = EventNames::Win;
    std::vector<Engine::OperationCall> actions;
  };

  static void Describe(Engine::Type<Character>& type) {
    type.Field("identifier", &Character::identifier)
        .Field("barkBox", &Character::barkBox)
        .Field("initialBooster", &Character::initialBooster)
        .Field("numOfInitialBoosters", &Character::numOfInitialBoosters)
        .Field("waitForTutorial", &Character::waitForTutorial)
        .Field("spawningBoosterStartingPoint", &Character::spawningBoosterStartingPoint)
        .Field("VFXduration", &Character::VFXduration)
        .Field("barks", &Character::barks)
        .Field("moods", &Character::moods)
        .Field("events", &Character::events)
        .Operation("playBark", &Character::playBark)
        .Operation("playMood", &Character::playMood)
        .Operation("saveCurrentSpriteAsIdle", &Character::saveCurrentSpriteAsIdle)
        .Operation("resetImage", &Character::resetImage)
        .Operation("swapImage", &Character::SwapImageByKey)
        .Operation("replaceRandomTiles", &Character::replaceRandomTiles)
        .Operation("SetTutorialDelay", &Character::SetTutorialDelay)
        .Operation("SetVictoryPopupDelay", &Character::SetVictoryPopupDelay)
        .Operation("SetRewardPopupDelay", &Character::SetRewardPopupDelay)
        .Operation("SetBarkBox", &Character::SetBarkBoxByPath);
  }

  /// Says a random quote of the bark, in its bubble; an unknown bark, or one without quotes, says nothing.
  void playBark(const std::string& barkCategoryName);
  /// Shows the mood's pictures; an unknown mood is logged and changes nothing.
  void playMood(const std::string& moodName);
  const Mood* findMood(const std::string& moodName) const;
  /// The picture shown now becomes the one shown at rest.
  void saveCurrentSpriteAsIdle();
  /// Shows the picture at rest after `waitTime` milliseconds.
  void resetImage(int waitTime);
  /// Shows the picture, when the companion has an image.
  void swapImage(std::shared_ptr<const Engine::Sprite> sprite);
  /// Uses the ability on the level's board, from where `spawningBoosterStartingPoint` is now.
  void replaceRandomTiles();
  /// The level tutorial begins `seconds` + 2.4 seconds after the level is set up.
  void SetTutorialDelay(float seconds);
  /// The wait before the end-of-level bonus.
  void SetVictoryPopupDelay(float seconds);
  /// The wait before the win and out-of-moves popups.
  void SetRewardPopupDelay(float seconds);
  void SetBarkBox(Engine::Ref<Engine::Object> box);

  /// Where the trails start, in the world (the companion itself without a starting point): a point of an overlay
  /// canvas is a point of the screen, seen through the main camera on the board's plane.
  Engine::Vec3 TrailStart() const;

  std::string identifier;
  Engine::Ref<Engine::Object> barkBox;
  Common::SpecialCandyType initialBooster = Common::SpecialCandyType::HorizontalUniversalRocket;
  int numOfInitialBoosters = 0;
  bool waitForTutorial = false;
  Engine::Ref<Engine::Object> spawningBoosterStartingPoint;
  float VFXduration = 0.2f;
  Engine::Ref<Engine::Image> Renderer;
  std::shared_ptr<const Engine::Sprite> idleSprite;
  std::vector<Bark> barks;
  std::vector<Mood> moods;
  std::vector<Event> events;

protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

private:
  /// Content names a picture by its key.
  void SwapImageByKey(const std::string& key);
  /// Content names a bubble by its path under the companion.
  void SetBarkBoxByPath(const std::string& path);
  /// Runs a wait of the companion where a mere disabling does not end it: on the companion manager, which lives for
  /// the whole run. Each wait checks, when it is over, that its companion still exists.
  void RunWait(Engine::Routine routine);

  static Engine::Routine HideBubbleAfter(Engine::Ref<Character> self, Engine::Ref<Engine::Object> bubble,
                                         float seconds);
  static Engine::Routine ShowInTurn(Engine::Ref<Character> self,
                                    std::vector<std::shared_ptr<const Engine::Sprite>> sprites);
  static Engine::Routine ShowIdleAfter(Engine::Ref<Character> self, float seconds);
};

} // namespace Tessellary::Game::PuzzleCharacter
