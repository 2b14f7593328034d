/*
 * Resolves target references, direct or by tag, to sets of targets, and turns a tap on a target
 * into one Continue on the overlay element that listens to it.
 */
#include "meta/tutorial/tutorial_target.h"

#include "meta/tutorial/tutorial_overlay.h"

#include <algorithm>

std::set<Engine::Ref<TutorialTarget>> TutorialTarget::WithTag(const std::string& tag) {
  std::set<Engine::Ref<TutorialTarget>> found;
  for (const Engine::Ref<TutorialTarget>& target : all) {
    if (target && target->IsEnabled() && std::ranges::find(target->tags, tag) != target->tags.end()) {
      found.insert(target);
    }
  }
  return found;
}

void TutorialTarget::OnPointerDown(const Engine::PointerEvent&) {
  UITutorialElement* element = listeningTutorialElement.Get();
  if (!element) return;
  // Cleared before Continue, so that a listener set during that call is not wiped.
  listeningTutorialElement = nullptr;
  element->Continue();
}

std::set<Engine::Ref<TutorialTarget>> DirectTutorialTargetReference::GetTutorialTargets() {
  if (!tutorialTarget) return {};
  return {tutorialTarget};
}

std::set<Engine::Ref<TutorialTarget>> TaggedTutorialTargetReference::GetTutorialTargets() {
  std::set<Engine::Ref<TutorialTarget>> found;
  // A target that carries two of the tags appears once, as the set drops duplicates.
  for (const std::string& tag : tutorialTargetTags)
    found.merge(TutorialTarget::WithTag(tag));
  return found;
}
