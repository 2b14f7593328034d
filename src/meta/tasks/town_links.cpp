/*
 * Each offer calls its stored callback if one is set, and otherwise logs an error and returns
 * normally.
 */
#include "meta/tasks/town_links.h"

#include "engine/core/log.h"

void TownLinks::ShowMatch3Popup() {
  if (!showMatch3Popup) return Engine::Log::Error("There is no popup to offer the next level.");
  showMatch3Popup();
}

void TownLinks::ShowRefillLivesMenu() {
  if (!showRefillLivesMenu) return Engine::Log::Error("There is no menu to refill lives.");
  showRefillLivesMenu();
}
