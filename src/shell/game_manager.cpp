/*
 * Sets up the player and the match-3 manager on creation, then offers the town's canvas switch and
 * a list of unique bark names.
 */
#include "shell/game_manager.h"

#include "engine/core/log.h"
#include "engine/scene/object.h"
#include "match3/session/match3_manager.h"
#include "meta/player/player.h"
#include "shell/hud/bottom_hud.h"
#include "shell/hud/top_hud.h"

#include <algorithm>

void GameManager::OnCreate() {
  // A player that already exists is kept, and playerConfig may then be missing. Without either,
  // the throw comes before Match3Manager is created.
  if (!Player::instance) {
    if (!playerConfig) throw Engine::InvalidOperation("The GameManager has no player configuration.");
    Player::instance = std::make_unique<Player>(*playerConfig);
  }
  Match3Manager::CreateInstance();
}

void GameManager::ToggleMainUI(bool show) {
  Engine::Object* canvas = Engine::FindObject("GameUICanvas_MainScene");
  Engine::Object* game = canvas ? canvas->Find("Canvas_UI_game") : nullptr;
  if (!game) return;
  // The canvas is activated before its bars are told to show; if it cannot be found, nothing
  // happens.
  game->SetActive(show);
  // Bars told to show under a hidden canvas would count as visible, and tutorials that wait for them would start
  // behind a story.
  if (!show) return;
  if (Engine::Object* top = game->Find("HUD_top")) {
    if (TopHud* hud = top->GetComponent<TopHud>()) hud->ShowHudOnStart();
  }
  if (Engine::Object* bottom = game->Find("HUD_bottom")) {
    if (BottomHud* hud = bottom->GetComponent<BottomHud>()) hud->ShowHudOnStartup();
  }
}

void GameManager::AddCharacterBarkCheck(const std::string& bark) {
  // A duplicate is logged and left out, so each name added here stands once, in order of
  // registration.
  if (std::ranges::find(characterBarks, bark) != characterBarks.end()) {
    Engine::Log::Error("Character bark with the name {0} already exists!", bark);
    return;
  }
  characterBarks.push_back(bark);
}
