#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/ui/label.h"
#include "meta/tutorial/tutorial_overlay.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class SpeechStep;

/// A character who speaks in tutorials, with a portrait for each expression. It is known by its object's name.
class CharacterProfile : public Engine::Component {
public:
  enum class Expression { Neutral = 0, Happy = 1, Blush = 2, Think = 3, Explain = 4 };

  struct ExpressionPortraitPair {
    static void Describe(Engine::Fields<ExpressionPortraitPair>& fields) {
      fields.Field("expression", &ExpressionPortraitPair::expression)
          .Field("portrait", &ExpressionPortraitPair::portrait);
    }

    Expression expression = Expression::Neutral;
    std::shared_ptr<const Engine::Sprite> portrait;
  };

  static void Describe(Engine::Type<CharacterProfile>& type) {
    type.Field("expressionPortraitPairs", &CharacterProfile::expressionPortraitPairs);
  }

  const std::string& characterName() const { return Name(); }
  /// Made anew from the pairs on each call; a later pair replaces an earlier one of the same expression.
  std::map<Expression, std::shared_ptr<const Engine::Sprite>> portraitSpritesByExpression() const;

  std::vector<ExpressionPortraitPair> expressionPortraitPairs;
};

/// The speech bubble: a portrait and a text that types itself out. A tap first shows the whole text, then continues
/// a step that waits for taps.
class UISpeech : public UITutorialElement {
public:
  static void Describe(Engine::Type<UISpeech>& type) {
    type.Extends<UITutorialElement>()
        .Field("portrait", &UISpeech::portrait)
        .Field("speechText", &UISpeech::speechText)
        .Field("tapCollector", &UISpeech::tapCollector)
        .Field("speechBox", &UISpeech::speechBox)
        .Field("audioSource", &UISpeech::audioSource)
        .Field("screenCenterPosition", &UISpeech::screenCenterPosition)
        .Operation("OnTap", &UISpeech::OnTap);
  }

  static inline Engine::Ref<UISpeech> instance;
  static constexpr float charactersPerSecond = 150;

  /// Shows the step's text in the bubble, in the middle of the screen or where the bubble was made; taps on the
  /// whole screen reach `OnTap` only when `tappable`.
  void Show(SpeechStep& step, bool tappable);
  void ShowStep(TutorialStep& step) override;
  void Hide() override;
  void OnTap();
  void StopAudio();

  Engine::Ref<Engine::Image> portrait;
  Engine::Ref<Engine::Label> speechText;
  Engine::Ref<Engine::Object> tapCollector;
  Engine::Ref<Engine::Object> speechBox;
  Engine::Ref<Engine::AudioSource> audioSource;
  std::string completeText;
  float charactersShown = 0;
  Engine::Vec3 startingPosition{0};
  Engine::Ref<Engine::Object> screenCenterPosition;

protected:
  void OnCreate() override;
  void OnFrame() override;

private:
  void SetText(const std::string& text);
};
