#pragma once

#include "characters/avatars/avatar_manager.h"
#include "engine/animation/animator.h"
#include "engine/core/math.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"

#include <string>
#include <string_view>
#include <vector>

class AvatarCreatorUI;

/// The creator's three pictures: the look before, the current one and the one after, which slide sideways when the
/// player pages. Its animator rests in "Standby"; the booleans "Left" and "Right" play a slide, whose clip calls
/// `SlideFinished` and `ResetBools`.
class AvatarCarousel : public Engine::Component {
public:
  static void Describe(Engine::Type<AvatarCarousel>& type) {
    type.Field("left", &AvatarCarousel::left)
        .Field("mid", &AvatarCarousel::mid)
        .Field("right", &AvatarCarousel::right)
        .Field("anim", &AvatarCarousel::anim)
        .Operation("MoveCarousel", &AvatarCarousel::MoveCarousel)
        .Operation("SlideFinished", &AvatarCarousel::SlideFinished)
        .Operation("ResetBools", &AvatarCarousel::ResetBools);
  }

  void Initialize(AvatarCreatorUI& ui);
  /// "Left" or "Right"; ignored while a slide plays.
  void MoveCarousel(std::string direction);
  void UpdateSprites(std::shared_ptr<const Engine::Sprite> l, std::shared_ptr<const Engine::Sprite> m,
                     std::shared_ptr<const Engine::Sprite> r, float imageSize);
  void SlideFinished();
  void ResetBools();

  Engine::Ref<Engine::Image> left;
  Engine::Ref<Engine::Image> mid;
  Engine::Ref<Engine::Image> right;
  Engine::Ref<AvatarCreatorUI> avUI;
  Engine::Ref<Engine::Animator> anim;
  std::string lastDir;
};

/// The avatar creator screen of the main scene. After the loading screen on a first launch it shows one page per
/// customisable character; the player pages through the looks, confirms each page or skips the rest, and the
/// choices go to the avatar manager.
class AvatarCreatorUI : public Engine::Component {
public:
  static void Describe(Engine::Type<AvatarCreatorUI>& type) {
    type.Field("AvatarUI", &AvatarCreatorUI::AvatarUI)
        .Field("avatarCarousel", &AvatarCreatorUI::avatarCarousel)
        .Field("counterText", &AvatarCreatorUI::counterText)
        .Field("bodyText", &AvatarCreatorUI::bodyText)
        .Field("carouselDotRef", &AvatarCreatorUI::carouselDotRef)
        .Field("carouselDotSelectedColor", &AvatarCreatorUI::carouselDotSelectedColor)
        .Field("carouselDotNormalColor", &AvatarCreatorUI::carouselDotNormalColor)
        .Operation("ConfirmPressed", &AvatarCreatorUI::ConfirmPressed)
        .Operation("SkipPressed", &AvatarCreatorUI::SkipPressed);
  }

  void WaitForStartUp();
  void ChangeChoice(int direction);
  void NextStep();
  void ConfirmPressed() { NextStep(); }
  void SkipPressed();
  /// False when the page's character has a look already.
  bool SaveChoice();
  void SetSprites();
  void UpdateCounterText();
  void UpdateBodyText();
  void SetDots();
  void RecordAvatarCreatorFunnelStep(std::string_view eventName);
  void Finished();

  /// The number of looks on the current page.
  int ChoiceCount() const { return currentStep ? currentStep->ChoiceCount() : 0; }

  Engine::Ref<Engine::Object> AvatarUI;
  Engine::Ref<AvatarCarousel> avatarCarousel;
  Engine::Ref<Engine::Label> counterText;
  Engine::Ref<Engine::Label> bodyText;
  Engine::Ref<Engine::Object> carouselDotRef;
  Engine::Color carouselDotSelectedColor{1, 1, 1, 1};
  Engine::Color carouselDotNormalColor{1, 1, 1, 0.5f};
  std::vector<Engine::Ref<Engine::Object>> carouselDots;
  Engine::Ref<AvatarCreatorStep> currentStep;
  int currentStepInt = 0;
  int currentChoice = 1;

protected:
  void OnCreate() override;

private:
  AvatarManager* Manager() const;
  /// Takes the page at the index as the current one, with its first look.
  void ShowStep(int index);
  void Finish();

  bool _finishing = false;
};
