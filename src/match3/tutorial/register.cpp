/*
 * Hands the level tutorial's component types to the engine's type registry in one call, with
 * Condition and TutorialStep ahead of the types that extend them.
 */
#include "match3/tutorial/register.h"

#include "match3/tutorial/conditions.h"
#include "match3/tutorial/tutorial.h"
#include "match3/tutorial/tutorial_finger.h"
#include "match3/tutorial/tutorial_manager.h"
#include "match3/tutorial/tutorial_mask.h"
#include "match3/tutorial/tutorial_targets.h"
#include "match3/tutorial/ui_speech.h"

void RegisterLevelTutorialTypes() {
  using namespace Tessellary::Game::Tutorial;
  using Engine::Types::Register;
  Register<TutorialManager>();
  // Tessellary::Game is not opened here, so the bare name means the class and not the namespace
  // around it.
  Register<Tutorial>();
  Register<TutorialStep>();
  Register<SpeechStep>();
  Register<ArrowStep>();
  Register<Condition>();
  Register<CameraMovedCondition>();
  Register<CompletedTutorialCondition>();
  Register<VisibleCondition>();
  Register<TutorialTarget>();
  Register<TutorialTargetReference>();
  Register<TaggedTutorialTargetReference>();
  Register<DirectTutorialTargetReference>();
  Register<CharacterProfile>();
  Register<UITutorialElement>();
  Register<UISpeech>();
  Register<UITutorialArrow>();
  Register<UITutorialFinger>();
  Register<UIBackAndForth>();
  Register<MaskHole>();
  Register<MaskPanel>();
  // The leading `::` looks the name up in the global scope, past the using-directive above.
  Register<::TutorialMask>();
}
