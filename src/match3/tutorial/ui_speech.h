#pragma once

#include "engine/audio/audio_source.h"
#include "engine/render/sprite.h"
#include "engine/scene/type.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "match3/tutorial/tutorial.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tessellary::Game::Tutorial {

/// A character who speaks in the level tutorial, with a portrait for each expression. It is known by its object's
/// name.
class CharacterProfile : public Engine::Component {
public:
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

/// A widget of the level tutorial that shows one step at a time.
class UITutorialElement : public Engine::Component {
public:
  static void Describe(Engine::Type<UITutorialElement>& type) {
    type.Field("root", &UITutorialElement::root).Operation("Continue", &UITutorialElement::Continue);
  }

  virtual void ShowStep(TutorialStep& step);
  virtual void Hide();
  /// Ends the shown step when its conditions hold; otherwise nothing.
  void Continue();

  Engine::Ref<Engine::Object> root;
  Engine::Ref<TutorialStep> tutorialStep;
};

/// The speech bubble: a portrait and a text that types itself out. A tap on the bubble shows the whole text at once,
/// and goes on from a step that only speaks.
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

  /// Shows the step's text in the bubble, in the middle of the screen or where the bubble was made; the bubble takes
  /// taps only when `tappable`.
  void Show(SpeechStep& step, bool tappable);
  void ShowStep(TutorialStep& step) override;
  void Hide() override;
  void OnTap();

  Engine::Ref<Engine::Image> portrait;
  Engine::Ref<Engine::Label> speechText;
  Engine::Ref<Engine::Object> tapCollector;
  Engine::Ref<Engine::Object> speechBox;
  Engine::Ref<Engine::AudioSource> audioSource;
  std::string completeText;
  float charactersShown = 0;
  Engine::Ref<Engine::Object> screenCenterPosition;

protected:
  void OnCreate() override;
  void OnFrame() override;

private:
  void StopAudio();
  void SetText(const std::string& text);

  /// Where the template puts the bubble in its parent's layout: its anchors and offset.
  Engine::Vec2 _startingAnchorMin{0}, _startingAnchorMax{0}, _startingPosition{0};
};

} // namespace Tessellary::Game::Tutorial
