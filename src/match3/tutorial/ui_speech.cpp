/*
 * Shows tutorial steps in widgets, above all a speech bubble whose text types itself out. Show
 * places the bubble and ShowStep loads the portrait and text; OnFrame then reveals the text by
 * advancing charactersShown, which OnTap can push to the end. Continue closes the widget and ends
 * its step, but only when the step is ready.
 */
#include "match3/tutorial/ui_speech.h"

#include "characters/avatars/avatar_manager.h"
#include "engine/scene/time.h"
#include "engine/ui/anchored_rect.h"

#include <algorithm>

namespace Tessellary::Game::Tutorial {

std::map<Expression, std::shared_ptr<const Engine::Sprite>> CharacterProfile::portraitSpritesByExpression() const {
  std::map<Expression, std::shared_ptr<const Engine::Sprite>> sprites;
  for (const ExpressionPortraitPair& pair : expressionPortraitPairs)
    sprites[pair.expression] = pair.portrait;
  return sprites;
}

void UITutorialElement::ShowStep(TutorialStep& step) {
  tutorialStep = &step;
  if (root) root->SetActive(true);
}

void UITutorialElement::Hide() {
  if (root) root->SetActive(false);
}

void UITutorialElement::Continue() {
  TutorialStep* step = tutorialStep.Get();
  if (!step || !step->IsReadyToEnd()) return;
  // Hidden before the step ends: if End leads to another step in this same widget, hiding
  // afterwards would close that one.
  Hide();
  step->End();
}

void UISpeech::OnCreate() {
  instance = this;
  // The resting layout is recorded here because Show overwrites it for centred steps and needs it
  // to put the bubble back.
  if (const auto* box = speechBox ? speechBox->GetComponent<Engine::AnchoredRect>() : nullptr) {
    _startingAnchorMin = box->anchorMin;
    _startingAnchorMax = box->anchorMax;
    _startingPosition = box->position;
  }
  Hide();
}

void UISpeech::Show(SpeechStep& step, bool tappable) {
  auto* box = speechBox ? speechBox->GetComponent<Engine::AnchoredRect>() : nullptr;
  const auto* centre = screenCenterPosition ? screenCenterPosition->GetComponent<Engine::AnchoredRect>() : nullptr;
  if (box) {
    const bool inCentre = step.showInCenter && centre;
    box->anchorMin = inCentre ? centre->anchorMin : _startingAnchorMin;
    box->anchorMax = inCentre ? centre->anchorMax : _startingAnchorMax;
    box->position = inCentre ? centre->position : _startingPosition;
  }
  ShowStep(step);
  if (tapCollector) tapCollector->SetActive(tappable);
}

// A step that is not a SpeechStep only opens the widget; portrait and text stay as they were.
void UISpeech::ShowStep(TutorialStep& step) {
  UITutorialElement::ShowStep(step);
  const auto* speech = dynamic_cast<const SpeechStep*>(&step);
  if (!speech) return;
  if (const CharacterProfile* profile = speech->characterProfile.Get(); profile && portrait) {
    const auto sprites = profile->portraitSpritesByExpression();
    if (!sprites.empty()) {
      auto chosen = sprites.find(speech->expression);
      // Falls back from the step's expression to Neutral, then to the profile's first pair. That
      // last lookup always succeeds, as a filled map means there is at least one pair.
      if (chosen == sprites.end()) chosen = sprites.find(Expression::Neutral);
      if (chosen == sprites.end()) chosen = sprites.find(profile->expressionPortraitPairs.front().expression);
      portrait->sprite = PortraitInChosenLook(profile->Name(), chosen->second);
    }
  }
  completeText = speech->speechText;
  SetText("");
  charactersShown = 0;
}

void UISpeech::OnFrame() {
  // Length and progress are counted in bytes, not letters. At 150 per second a frame of 0.02 s
  // adds 3.
  const int length = static_cast<int>(completeText.size());
  if (length == 0) {
    SetText("");
    return;
  }
  if (static_cast<int>(charactersShown) < length) {
    charactersShown += Engine::Time::DeltaTime() * charactersPerSecond;
    // The letters typed so far, and the rest kept in place but clear, so that the lines do not move as they fill.
    size_t shown = static_cast<size_t>(std::min(static_cast<int>(charactersShown), length));
    // Moves past UTF-8 continuation bytes so that a letter is not split by the tag: in a two-byte
    // letter at the start, shown = 1 becomes 2.
    while (shown < completeText.size() && (static_cast<unsigned char>(completeText[shown]) & 0xC0) == 0x80)
      ++shown;
    SetText(shown == 0 ? std::string()
                       : completeText.substr(0, shown) + "<color=#00000000>" + completeText.substr(shown) + "</color>");
    return;
  }
  // Reached the frame after typing is done, or after a tap has skipped it; drops the colour tags
  // and ends the voice.
  SetText(completeText);
  StopAudio();
}

void UISpeech::OnTap() {
  const int length = static_cast<int>(completeText.size());
  if (static_cast<int>(charactersShown) < length) {
    // OnFrame writes the full text on its next run. An empty text never enters this branch, so its
    // first tap can already continue.
    charactersShown = static_cast<float>(length);
    StopAudio();
    return;
  }
  // A step that waits for a move, a booster or a cell ends by that, not by a tap on its words.
  if (const TutorialStep* step = tutorialStep.Get(); step && step->type == TutorialStep::TutorialStepType::Speech)
    Continue();
}

void UISpeech::Hide() {
  UITutorialElement::Hide();
  StopAudio();
}

void UISpeech::StopAudio() {
  if (Engine::AudioSource* voice = audioSource.Get(); voice && voice->IsPlaying()) voice->Stop();
}

void UISpeech::SetText(const std::string& text) {
  // OnFrame calls this every frame, so an unchanged text is not assigned again.
  if (speechText && speechText->text != text) speechText->text = text;
}

} // namespace Tessellary::Game::Tutorial
