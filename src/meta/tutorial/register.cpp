/*
 * Gives the engine's type registry the component types of the town tutorials: the manager, the
 * tutorials with their steps and conditions, the targets and the overlay widgets.
 */
#include "meta/tutorial/register.h"

#include "meta/tutorial/conditions.h"
#include "meta/tutorial/tutorial.h"
#include "meta/tutorial/tutorial_manager.h"
#include "meta/tutorial/tutorial_steps.h"
#include "meta/tutorial/tutorial_target.h"
#include "meta/tutorial/ui_speech.h"

void RegisterTutorialTypes() {
  using Engine::Types::Register;
  Register<QB_TutorialManager>();
  Register<Tutorial>();
  Register<TutorialStep>();
  Register<ArrowStep>();
  Register<DragHandStep>();
  Register<SpeechStep>();
  Register<ShowMenuStep>();
  Register<CharacterResponseStep>();
  // The base goes in ahead of the conditions whose Describe extends it, as UITutorialElement does
  // ahead of UITutorialArrow. Each condition class has its own line.
  Register<Condition>();
  Register<CameraMovedCondition>();
  Register<CharacterResponseCondition>();
  Register<CompletedTutorialCondition>();
  Register<DesignSpotChosenCondition>();
  Register<MenuVisibleCondition>();
  Register<MinigameActiveCondition>();
  Register<OwnItemCondition>();
  Register<PuzzleLevelCompleteCondition>();
  Register<StoryScriptCompleteCondition>();
  Register<VisibleCondition>();
  Register<TutorialTarget>();
  Register<TutorialTargetReference>();
  Register<DirectTutorialTargetReference>();
  Register<TaggedTutorialTargetReference>();
  Register<UITutorialElement>();
  Register<UITutorialArrow>();
  Register<UITutorialDragHand>();
  Register<UISpeech>();
  Register<CharacterProfile>();
}
