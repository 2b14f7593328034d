/*
 * Makes the component classes of the match-3 part known to the engine by one call for each class.
 * The function keeps no state of its own; it runs straight down the list and ends by handing over
 * to the tutorial's own registration. The headers above are needed because each call names a
 * concrete class. A new component of this part needs its header and its line here.
 */
#include "match3/register.h"

#include "match3/board/game_board.h"
#include "match3/board/match_suggestion_border.h"
#include "match3/board/vfx_timing_manager.h"
#include "match3/combos/airplane_combo.h"
#include "match3/combos/color_bomb_combo.h"
#include "match3/combos/combo.h"
#include "match3/level/booster_bar.h"
#include "match3/level/game_scene.h"
#include "match3/level/game_ui.h"
#include "match3/level/level_widgets.h"
#include "match3/level/popups.h"
#include "match3/pieces/game_board_border.h"
#include "match3/pieces/tile.h"
#include "match3/pieces/tile_pool.h"
#include "match3/session/character.h"
#include "match3/session/character_button.h"
#include "match3/session/character_select_popup.h"
#include "match3/session/character_select_scene.h"
#include "match3/session/character_spawner.h"
#include "match3/session/coins_system.h"
#include "match3/session/level_preview.h"
#include "match3/session/lives_system.h"
#include "match3/session/match3_manager.h"
#include "match3/session/match3_popup.h"
#include "match3/session/puzzle_character_manager.h"
#include "match3/session/puzzle_match_manager.h"
#include "match3/tutorial/register.h"
#include "match3/ui/background_tile.h"
#include "match3/ui/doober.h"
#include "match3/ui/fx_pool.h"
#include "match3/ui/object_pool.h"
#include "match3/ui/sound_manager.h"
#include "match3/ui/transition.h"

// The function stands in the global namespace, as its header declares it. The using directive
// inside it lets the list write Core:: and Game:: without the outer namespace.
void RegisterMatch3Types() {
  using namespace Tessellary;
  Engine::Types::Register<Match3Manager>();
  Engine::Types::Register<Match3Popup>();
  // The class that the fields of TilePool refer to.
  Engine::Types::Register<Core::ObjectPool>();
  Engine::Types::Register<Core::PooledObject>();
  Engine::Types::Register<Core::AutoKillPooled>();
  Engine::Types::Register<Core::SoundManager>();
  Engine::Types::Register<Core::SoundFx>();
  Engine::Types::Register<Core::BackgroundMusic>();
  Engine::Types::Register<Core::PlaySound>();
  Engine::Types::Register<Core::BackgroundTile>();
  Engine::Types::Register<Core::Transition>();
  Engine::Types::Register<Game::Common::FxPool>();
  Engine::Types::Register<Game::Common::DooberPool>();
  Engine::Types::Register<Game::Common::Doober>();
  Engine::Types::Register<Game::Common::DooberManager>();
  Engine::Types::Register<Game::Common::GameBoard>();
  // Character::SetRewardPopupDelay writes its delay into the instance of this class.
  Engine::Types::Register<Game::Common::VFXTimingManager>();
  // Its Describe binds 26 pool fields by name, while its lookup lists are built in OnCreate.
  Engine::Types::Register<Game::Common::TilePool>();
  Engine::Types::Register<Game::Common::GameBoardBorder>();
  Engine::Types::Register<Game::Common::MatchSuggestionBorder>();
  Engine::Types::Register<Game::Common::MovableEffectSettings>();
  Engine::Types::Register<Game::Common::Candy>();
  Engine::Types::Register<Game::Common::UniversalRocket>();
  Engine::Types::Register<Game::Common::UniversalBomb>();
  Engine::Types::Register<Game::Common::ColorBomb>();
  Engine::Types::Register<Game::Common::Airplane>();
  Engine::Types::Register<Game::Common::Collectable>();
  Engine::Types::Register<Game::Common::Cookie>();
  Engine::Types::Register<Game::Common::EmptyBlock>();
  Engine::Types::Register<Game::Common::SpecialBlock>();
  Engine::Types::Register<Game::Common::Marshmallow>();
  Engine::Types::Register<Game::Common::Chocolate>();
  Engine::Types::Register<Game::Common::Unbreakable>();
  Engine::Types::Register<Game::Common::CherryApple>();
  // The combos follow, one class for each pairing. Four special pieces (colour bomb, bomb, rocket,
  // airplane) make four pairs of a kind and six mixed ones, and the colour bomb with a plain candy
  // makes eleven. A fifth special piece would add up to five pairings: one with itself and one
  // with each of the four.
  Engine::Types::Register<Game::Common::ComboPool>();
  Engine::Types::Register<Game::Common::TwoColorBombCombo>();
  Engine::Types::Register<Game::Common::TwoUniversalBombCombo>();
  Engine::Types::Register<Game::Common::TwoUniversalRocketCombo>();
  Engine::Types::Register<Game::Common::UniversalBombWithUniversalRocketCombo>();
  Engine::Types::Register<Game::Common::ColorBombWithCandyCombo>();
  Engine::Types::Register<Game::Common::ColorBombWithUniversalBombCombo>();
  Engine::Types::Register<Game::Common::ColorBombWithUniversalRocketCombo>();
  Engine::Types::Register<Game::Common::ColorBombWithAirplaneCombo>();
  Engine::Types::Register<Game::Common::AirplaneWithUniversalBombCombo>();
  Engine::Types::Register<Game::Common::AirplaneWithUniversalRocketCombo>();
  Engine::Types::Register<Game::Common::TwoAirplaneCombo>();

  // The selection popup stores the chosen level in this manager's instance just before it loads
  // the level scene.
  Engine::Types::Register<Game::Common::PuzzleMatchManager>();
  Engine::Types::Register<Game::Common::CoinsSystem>();
  Engine::Types::Register<Game::Common::LivesSystem>();
  Engine::Types::Register<Game::Common::LevelPreview>();
  // The nested Bark, Mood and Event have no line of their own: they are plain values described
  // through Engine::Fields and reached through the fields of Character.
  Engine::Types::Register<Game::PuzzleCharacter::Character>();
  // Companions enter themselves in this manager's list while enabled, and their timed waits run on
  // it.
  Engine::Types::Register<Game::PuzzleCharacter::PuzzleCharacterManager>();
  Engine::Types::Register<Game::PuzzleCharacter::CharacterSpawner>();
  // CharacterSelectPopup looks for this component on each copy of its button template and drops a
  // copy that lacks it.
  Engine::Types::Register<Game::PuzzleCharacter::CharacterButton>();
  Engine::Types::Register<Game::PuzzleCharacter::CharacterSelectScene>();
  // Written without a namespace because this class is defined in the global one, unlike the
  // character classes around it.
  Engine::Types::Register<CharacterSelectPopup>();
  Engine::Types::Register<Core::BaseScene>();
  Engine::Types::Register<Core::Popup>();
  Engine::Types::Register<Core::AnimatedButton>();
  Engine::Types::Register<Core::SpriteSwapper>();
  Engine::Types::Register<Core::SceneTransition>();
  Engine::Types::Register<Game::Scenes::GameScene>();
  Engine::Types::Register<Game::Common::GameUi>();
  // Fills one goal's display; the selection popup looks for it on the copies of its goal template.
  Engine::Types::Register<Game::Common::GoalUiElement>();
  Engine::Types::Register<Game::UI::BoosterBar>();
  Engine::Types::Register<Game::UI::BuyBoosterButton>();
  Engine::Types::Register<Game::Popups::LevelGoalsPopup>();
  Engine::Types::Register<Game::Popups::NoMovesOrTimePopup>();
  Engine::Types::Register<Game::Popups::RewardPopup>();
  Engine::Types::Register<Game::Popups::EndGamePopup>();
  Engine::Types::Register<Game::Popups::LosePopup>();
  Engine::Types::Register<Game::Popups::InGameSettingsPopup>();
  Engine::Types::Register<Game::Popups::ExitGamePopup>();
  Engine::Types::Register<Game::Popups::RegenLevelPopup>();
  Engine::Types::Register<Game::Popups::SpecialCandiesAwardPopup>();
  Engine::Types::Register<Game::Popups::BuyBoostersPopup>();
  Engine::Types::Register<Game::Popups::BuyLivesPopup>();
  // The tutorial keeps its own list behind this call, so its components are added there and not
  // here.
  RegisterLevelTutorialTypes();
}
