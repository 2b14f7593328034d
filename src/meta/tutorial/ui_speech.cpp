/*
 * Fills the speech bubble and paces it. Show places the box, has ShowStep set the portrait and the
 * text with the count at zero, and then switches the tap collector. OnFrame advances
 * charactersShown, which OnTap compares with the text's length to tell a tap that completes the
 * text from one that continues the step.
 */
#include "meta/tutorial/ui_speech.h"

#include "characters/avatars/avatar_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/render/sprite.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "meta/tutorial/tutorial_steps.h"

std::map<CharacterProfile::Expression, std::shared_ptr<const Engine::Sprite>>
CharacterProfile::portraitSpritesByExpression() const {
  std::map<Expression, std::shared_ptr<const Engine::Sprite>> sprites;
  for (const ExpressionPortraitPair& pair : expressionPortraitPairs)
    sprites[pair.expression] = pair.portrait;
  return sprites;
}

void UISpeech::OnCreate() {
  instance = this;
  // The bubble's place comes from its layout, which the canvas may not have run yet.
  if (Engine::Canvas* canvas = Engine::Canvas::Of(GetObject())) canvas->Layout();
  // Kept before any Show can move the box to the centre; Show puts the box back here for steps
  // that are not centred.
  if (speechBox) startingPosition = speechBox->Position();
  Hide();
}

void UISpeech::Show(SpeechStep& step, bool tappable) {
  if (speechBox) {
    speechBox->SetPosition(step.showInCenter && screenCenterPosition ? screenCenterPosition->Position()
                                                                     : startingPosition);
  }
  ShowStep(step);
  if (tapCollector) tapCollector->SetActive(tappable);
}

void UISpeech::ShowStep(TutorialStep& step) {
  UITutorialElement::ShowStep(step);
  const auto* speech = dynamic_cast<const SpeechStep*>(&step);
  if (!speech) return;
  if (const CharacterProfile* profile = speech->characterProfile.Get(); profile && portrait) {
    const auto sprites = profile->portraitSpritesByExpression();
    if (!sprites.empty()) {
      // Falls back from the expression asked for to Neutral and then to the first pair: with
      // portraits for Happy and Think only, in that order, Blush gets Happy.
      auto chosen = sprites.find(speech->expression);
      if (chosen == sprites.end()) chosen = sprites.find(CharacterProfile::Expression::Neutral);
      // Otherwise the expression of the first pair.
      if (chosen == sprites.end()) chosen = sprites.find(profile->expressionPortraitPairs.front().expression);
      portrait->sprite = PortraitInChosenLook(profile->Name(), chosen->second);
    }
  }
  completeText = speech->speechText;
  SetText("");
  charactersShown = 0;
}

void UISpeech::OnFrame() {
  if (completeText.empty()) SetText("");
  const float length = static_cast<float>(completeText.size());
  if (static_cast<int>(charactersShown) < static_cast<int>(completeText.size())) {
    // At 150 a second, a text of 30 characters takes 0.2 s.
    charactersShown += Engine::Time::DeltaTime() * charactersPerSecond;
    // The cap stays one below the length, so a text of length 1 gives 0 here and appears on a
    // later frame, through the other branch.
    const int shown = std::min(static_cast<int>(charactersShown), static_cast<int>(length) - 1);
    // The count paces the taps and the voice; the bubble shows the whole text once the first letters are due.
    SetText(shown == 0 ? std::string() : completeText);
  } else {
    SetText(completeText);
    StopAudio();
  }
}

void UISpeech::OnTap() {
  if (static_cast<int>(charactersShown) < static_cast<int>(completeText.size())) {
    // A full count sends OnFrame into its finished branch and lets the next tap reach Continue.
    charactersShown = static_cast<float>(completeText.size());
    StopAudio();
    return;
  }
  if (const TutorialStep* step = tutorialStep.Get(); step && !step->interruptable) Continue();
}

void UISpeech::Hide() {
  UITutorialElement::Hide();
  StopAudio();
}

void UISpeech::StopAudio() {
  Engine::AudioSource* voice = audioSource.Get();
  if (!voice || !voice->IsPlaying()) return;
  voice->Stop();
  audioSource = nullptr;
}

void UISpeech::SetText(const std::string& text) {
  // OnFrame calls this on every frame, so the label is written only when the text differs.
  if (speechText && speechText->text != text) speechText->text = text;
}
