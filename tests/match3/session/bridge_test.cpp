/*
 * Takes the game from the town into a level scene and back through the managers, frame by frame,
 * and checks what the player, the inventory, the scenes and the cameras hold afterwards. The
 * fixture sets up singletons and static events that would outlast a test, so its destructor takes
 * them down again. A test usually enters with Enter, reports a result with Win, and finishes
 * through CompleteMatch3RewardScreen or TransitToSupergame. It then lets Seconds pass before it
 * looks, because loads, unloads and the star's flight take frames. Many checks turn on the gap
 * between a stored amount, which changes at once, and its visible quantity, which may follow
 * later.
 */
#include "app/options.h"
#include "app/registration.h"
#include "characters/avatars/avatar_manager.h"
#include "engine/assets/addressed.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"
#include "engine/core/errors.h"
#include "engine/render/camera.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/ui/graphic.h"
#include "match3/session/currency_manager.h"
#include "match3/session/match3_manager.h"
#include "match3/session/match3_popup.h"
#include "match3/session/puzzle_match_manager.h"
#include "meta/player/player.h"
#include "meta/time/time_service_manager.h"
#include "shell/app_interface.h"
#include "shell/camera/camera_manager.h"
#include "shell/hud/hud_buttons.h"
#include "shell/menus/app_menu_manager.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using LevelState = Match3Manager::LevelState;
using testing::HasSubstr;

/// A level scene with what the bridge looks for in one: its camera, its popup canvas with the win popup's star, and
/// the companion's picture.
constexpr std::string_view LevelScene = R"({"objects": [
  {"name": "Main Camera", "components": [{"type": "Camera", "clear": "Color"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "mode": "Overlay", "sortingOrder": 5},
                                    {"type": "AnchoredRect", "anchorMin": [0, 0], "anchorMax": [1, 1]}],
   "children": [{"name": "WinStar", "components": [{"type": "AnchoredRect", "position": [0, 200]}]},
                {"name": "Match3BGAvatar", "components": [{"type": "AnchoredRect"}, {"type": "Image"}]}]}
]})";

/// The shipped town with its bars, menus and flying icons, the level engine's managers, a player with 5 lives at most
/// and 500 cash, and a level scene of our own in place of the game's.
class BridgeTest : public testing::Test {
protected:
  BridgeTest() {
    App::RegisterAllTypes();
    Engine::Application::Configure({.productName = "Larkhaven", .version = "1.0.0", .dataPath = data.Path()});
    content.Write("Scenes/GameScene.json", LevelScene);
    // The test's folder is listed after the built content so that its GameScene.json stands in for
    // the game's. The file has to be written before the mount, and the mount has to come before
    // the scenes and templates are loaded below.
    Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
    Engine::Addressed::LoadCatalog();
    PlayerConfig config;
    // The sums in the tests start from these three numbers: a win with 250 cash, for example, must
    // end at 3 stars and 750 cash.
    config.initialLives = 5;
    config.initialCash = 500;
    config.initialStar = 2;
    Player::instance = std::make_unique<Player>(config);
    AppInterface& app = AppInterface::CreateInstance();
    Match3Manager::CreateInstance();
    Engine::Scenes::SetActive(Engine::Scenes::Load("Main"));
    app.TimeServiceManager =
        &Engine::CreateObject("TimeServiceManager", &app.GetObject())->AddComponent<TimeServiceManager>();
    (void)app.TimeServiceManager->CalculateServerOffset();
    Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/Match3Managers"), &app.GetObject());
    app.avatarManager = &Engine::CreateObject("AvatarManager", &app.GetObject())->AddComponent<AvatarManager>();
    app.AppMenuManager =
        Engine::Instantiate(Engine::Templates::Load("Prefabs/Managers/AppMenuManager"), &app.GetObject())
            ->GetComponent<AppMenuManager>();
    app.AppMenuManager->Initialize(*Engine::FindObject("GlobalMenuRoot"), *Engine::FindObject("GameMenuRoot"));
    app.AppMenuManager->ShowGlobalMenuAndroidBack();
    Managers::CameraManager::instance = std::make_unique<Managers::CameraManager>();
    Managers::CameraManager::instance->MainSceneGameCamera =
        Engine::FindObject("MainSceneCamera")->GetComponent<Engine::Camera>();
    Engine::FindObject("GameUICanvas_MainScene")->Find("Canvas_UI_game")->SetActive(true);
    // The three handlers capture this fixture, and the events are static, so the destructor must
    // clear them before the counters go away.
    Match3Manager::OnMatch3Start.Add([this] { ++starts; });
    Match3Manager::OnMatch3End.Add([this] { ++ends; });
    Match3Popup::OnMatch3PopupDismissed.Add([this] { ++dismissed; });
    Engine::Loop::Frame(0.02f);
  }

  // The events are cleared first, because their handlers point into this object; Clear drops every
  // listener, not just the three added here. The loop is reset while the managers still exist, and
  // the player, made before the managers, goes after them.
  ~BridgeTest() override {
    Match3Manager::OnMatch3Start.Clear();
    Match3Manager::OnMatch3End.Clear();
    Match3Popup::OnMatch3PopupDismissed.Clear();
    Engine::Loop::Reset();
    Managers::CameraManager::instance.reset();
    Match3Manager::DestroyInstance();
    AppInterface::DestroyInstance();
    Player::instance.reset();
  }

  // Time passes in whole frames of 0.02 s: 0.1 s is about five frames, and zero or less runs none.
  // A change that needs a frame cannot show before this is called.
  static void Seconds(float seconds) {
    for (float passed = 0; passed < seconds; passed += 0.02f)
      Engine::Loop::Frame(0.02f);
  }

  static Match3Manager& bridge() { return Match3Manager::Instance(); }
  // Player::instance is dereferenced without a check, so this and inventory() hold only between
  // the fixture's constructor and destructor.
  static Player& player() { return *Player::instance; }
  static Inventory& inventory() { return Player::instance->inventory; }
  static bool LevelLoaded() { return Engine::Scenes::Find(Match3Manager::Match3SceneName) != nullptr; }

  // A failed ASSERT leaves only this function, not the test that called it, so after a failed
  // entry the test's later checks fail as well.
  void Enter() {
    ASSERT_TRUE(bridge().TransitToMatch3());
    Seconds(0.1f);
    ASSERT_TRUE(LevelLoaded());
  }

  /// What the win popup does: one star and the level's cash, both held back until the star has flown.
  static void Win(int cash) {
    // The false means gained rather than consumed, and the closing true holds the amount back from
    // the visible quantity. The round is recorded after both changes, with true for a win.
    Match3Manager::ChangeCurrencyPlayerInventory("num_stars", false, 1, true);
    Match3Manager::ChangeCurrencyPlayerInventory("num_coins", false, cash, true);
    Match3Manager::RecordWinOnRoundComplete(true);
  }

  // Goes through the whole menu stack and keeps the alerts, so other open menus do not disturb the
  // count. The pointers are borrowed from the menu manager, and callers ask again instead of
  // storing them.
  static std::vector<AlertMenu*> Alerts() {
    std::vector<AlertMenu*> alerts;
    for (auto* menu : AppInterface::Instance().AppMenuManager->GameMenuManager()->MenuStack()) {
      if (auto* alert = dynamic_cast<AlertMenu*>(menu)) alerts.push_back(alert);
    }
    return alerts;
  }

  Testing::TemporaryFolder data;
  Testing::TemporaryFolder content;
  Testing::LogCapture log;
  // These count stays away from the town, not levels: going on to the next level from the win
  // popup raises neither starts nor ends.
  int starts = 0;
  int ends = 0;
  int dismissed = 0;
};

TEST_F(BridgeTest, EntersTheNextLevelOnceAndLeavesItWithoutAStarWhenItWasNotWon) {
  Enter();
  EXPECT_FALSE(bridge().TransitToMatch3()) << "a second press while it runs";
  Seconds(0.1f);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(player().lastPlayedMatch3Level, 1);
  EXPECT_EQ(player().lastPlayedMatch3LevelState, LevelState::InProgress);
  EXPECT_FALSE(Engine::FindObject("MainSceneCamera")->GetComponent<Engine::Camera>()->IsEnabled());
  // The scene text gives this camera no depth; 1 is what the entry must leave it with while the
  // town's camera is off.
  EXPECT_EQ(Engine::FindObject("Main Camera")->GetComponent<Engine::Camera>()->Depth(), 1);
  ASSERT_TRUE(bridge().avatarBG);
  EXPECT_NE(bridge().avatarBG->sprite, nullptr) << "the companion's picture";

  // Leaving from the settings: no star flies, and the same level comes next.
  ASSERT_TRUE(bridge().TransitToSupergame());
  // The first call has already begun the exit, so the second must be refused, and ends may rise
  // only by one.
  EXPECT_FALSE(bridge().TransitToSupergame());
  Seconds(0.1f);
  EXPECT_FALSE(LevelLoaded());
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(Engine::FindObject("MainSceneCamera")->GetComponent<Engine::Camera>()->IsEnabled());
  // No round was recorded, so the state is still InProgress, and that makes level 1 come again
  // instead of level 2.
  EXPECT_EQ(player().lastPlayedMatch3LevelState, LevelState::InProgress);
  EXPECT_EQ(bridge().GetNextLevelToPlay(), 1);
  // Both locks must be free again after the round trip, or the second Enter would be refused.
  EXPECT_FALSE(bridge().CannotLoadMatch3());
  EXPECT_FALSE(bridge().CannotUnloadMatch3());
  Enter();
  EXPECT_EQ(starts, 2);
}

TEST_F(BridgeTest, EachEntryHandsTheLevelEngineTheLevelTheBalancesAndTheTownsCallbacks) {
  using Tessellary::Game::Common::CurrencyManager;
  using Tessellary::Game::Common::PuzzleMatchManager;
  // With no win recorded for level 3, the next level to play is 3 itself, not 4.
  player().lastPlayedMatch3Level = 3;
  // Set before entering, because the balances are handed over on entry. Four differs from the 5 of
  // the configuration, so a count taken from there would fail.
  inventory().SetLives(4);
  Enter();
  PuzzleMatchManager& engine = *PuzzleMatchManager::instance;
  CurrencyManager& store = CurrencyManager::instance();
  EXPECT_TRUE(engine.supergameModeEnabled);
  EXPECT_TRUE(engine.testMenuDisabled) << "no configuration counts as production";
  EXPECT_EQ(engine.lastSelectedLevel, 3);
  EXPECT_EQ(store.GetCurrency(CurrencyManager::CurrencyType::Coins), 500);
  EXPECT_EQ(store.GetCurrency(CurrencyManager::CurrencyType::Lives), 4);

  // The level engine's own changes reach the inventory; its end of round reaches the player.
  store.ChangeCurrency(CurrencyManager::CurrencyType::Coins, true, 90, false);
  // 500 less the 90 spent in the level's own store, carried over by the callback that the entry
  // installed.
  EXPECT_EQ(inventory().Cash(), 410);
  engine.RecordWinOnCompleteRoundCallback(false);
  EXPECT_EQ(player().lastPlayedMatch3LevelState, LevelState::Lose);
  // No star is given and the last argument asks to leave, so a tenth of a second is enough for the
  // level to unload.
  engine.CompleteRewardScreenCallback(nullptr, nullptr, true);
  Seconds(0.1f);
  EXPECT_FALSE(LevelLoaded());
  EXPECT_EQ(bridge().GetNextLevelToPlay(), 3) << "a lost level comes again";
}

TEST_F(BridgeTest, NeedsALifeAndTheNextLevelsFile) {
  inventory().SetLives(0);
  EXPECT_FALSE(bridge().TransitToMatch3());
  // One life is given back so that the missing level file is the only reason left for the second
  // refusal.
  inventory().SetLives(1);
  player().lastPlayedMatch3Level = 999;
  EXPECT_FALSE(bridge().TransitToMatch3());
  Seconds(0.1f);
  EXPECT_FALSE(LevelLoaded());
  EXPECT_EQ(starts, 0);
  EXPECT_FALSE(bridge().CannotLoadMatch3()) << "a refused entry leaves no lock";
  EXPECT_EQ(player().lastPlayedMatch3LevelState, LevelState::NotStarted);
}

TEST_F(BridgeTest, AWinsStarFliesToTheBarAndEverythingItHeldBackShowsOnceItArrives) {
  Enter();
  Win(250);
  // The stored count is 2 + 1 = 3 at once, while the bar may still show only 2.
  EXPECT_EQ(inventory().Stars(), 3);
  EXPECT_EQ(inventory().VisibleQuantity("star"), 2);
  EXPECT_EQ(inventory().VisibleQuantity("cash"), 500);

  Engine::Object* star = Engine::FindObject("Canvas/WinStar");
  // The first call decides. Had the second, which asks for the next level, been taken as well, the
  // level would still be loaded and the last played level would be 2.
  bridge().CompleteMatch3RewardScreen(star, nullptr, true);
  bridge().CompleteMatch3RewardScreen(star, nullptr, false);
  bridge().CompleteMatch3RewardScreen(star, nullptr, true);
  // Half a second falls within the flight; the further second takes it past the landing, the claim
  // and the unload.
  Seconds(0.5f);
  EXPECT_TRUE(LevelLoaded()) << "while the star flies";
  EXPECT_EQ(inventory().VisibleQuantity("star"), 2);
  Seconds(1.0f);
  EXPECT_FALSE(LevelLoaded());
  EXPECT_EQ(inventory().VisibleQuantity("star"), 3);
  EXPECT_EQ(inventory().VisibleQuantity("cash"), 750) << "all of the level's cash, not a fixed part of it";
  EXPECT_EQ(player().lastPlayedMatch3LevelState, LevelState::WinRewardsClaimed);
  EXPECT_EQ(bridge().GetNextLevelToPlay(), 2);
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(player().lastPlayedMatch3Level, 1) << "the extra calls went nowhere";
}

TEST_F(BridgeTest, NextSwapsTheLevelForTheFollowingOneWithoutLeavingTheTownsOff) {
  Enter();
  Win(120);
  // Without a star there is nothing to fly. The first call asks for the next level, the second
  // must not skip another one, and the third must not turn the swap into an exit.
  bridge().CompleteMatch3RewardScreen(nullptr, nullptr, false);
  bridge().CompleteMatch3RewardScreen(nullptr, nullptr, false);
  bridge().CompleteMatch3RewardScreen(nullptr, nullptr, true);
  Seconds(2.5f);
  EXPECT_TRUE(LevelLoaded());
  EXPECT_EQ(player().lastPlayedMatch3Level, 2) << "one level on, not two";
  EXPECT_EQ(player().lastPlayedMatch3LevelState, LevelState::InProgress);
  // 500 + 120: the held-back cash becomes visible although the town was never entered in between.
  EXPECT_EQ(inventory().VisibleQuantity("cash"), 620);
  EXPECT_EQ(inventory().VisibleQuantity("star"), 3);
  // From the town's side this is still the same absence, so it hears of neither a new start nor an
  // end.
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(ends, 0);
  EXPECT_FALSE(Engine::FindObject("MainSceneCamera")->GetComponent<Engine::Camera>()->IsEnabled());
  // The picture of the first level went with its scene, so the bridge must have found the one in
  // the new scene.
  ASSERT_TRUE(bridge().avatarBG) << "the new level's picture";

  // The new level's popup can leave again.
  Win(50);
  // This call is taken only if the swap has released whatever made the bridge ignore the extra
  // calls above.
  bridge().CompleteMatch3RewardScreen(nullptr, nullptr, true);
  Seconds(1.5f);
  EXPECT_FALSE(LevelLoaded());
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(bridge().GetNextLevelToPlay(), 3);
  EXPECT_EQ(inventory().VisibleQuantity("cash"), 670);
}

TEST_F(BridgeTest, WithTheTownEndedByALevelLoadedAloneNextStillPlaysOnAndLeavingStartsTheGameAgain) {
  Enter();
  // A Single load replaces all loaded scenes, so the town goes, and with it the bar a star would
  // fly to.
  Engine::Scenes::Load(Match3Manager::Match3SceneName, Engine::LoadMode::Single);
  ASSERT_EQ(Engine::Scenes::Find("Main"), nullptr);
  Win(120);
  bridge().CompleteMatch3RewardScreen(Engine::FindObject("Canvas/WinStar"), nullptr, false);
  Seconds(2.5f);
  EXPECT_TRUE(LevelLoaded());
  EXPECT_EQ(player().lastPlayedMatch3Level, 2) << "no bar for the star, so the win is claimed at once";
  EXPECT_EQ(inventory().VisibleQuantity("cash"), 620);
  // Checked here so that the true further down can only come from leaving the second level.
  EXPECT_FALSE(Engine::Application::TakeRelaunchRequest());

  Win(50);
  bridge().CompleteMatch3RewardScreen(Engine::FindObject("Canvas/WinStar"), nullptr, true);
  // No frame runs between the call and these checks: the claim must be complete before the
  // relaunch ends the game. Two wins make 2 + 1 + 1 = 4 stars and 500 + 120 + 50 = 670 cash.
  EXPECT_TRUE(Engine::Application::TakeRelaunchRequest()) << "back to the town the way a relaunch gets there";
  EXPECT_EQ(player().lastPlayedMatch3LevelState, LevelState::WinRewardsClaimed) << "saved as the relaunch quits";
  EXPECT_EQ(bridge().GetNextLevelToPlay(), 3);
  EXPECT_EQ(inventory().VisibleQuantity("star"), 4);
  EXPECT_EQ(inventory().VisibleQuantity("cash"), 670);
  EXPECT_EQ(ends, 0) << "there is no town to tell";
}

TEST_F(BridgeTest, NextAfterTheLastLevelSaysSoAndItsButtonLeavesWithoutASecondStar) {
  // Counts upwards until a file is missing, so the test goes along with however many levels are
  // shipped. The count stops at the first gap in the numbering.
  int last = 1;
  while (Match3Manager::DoesLevelJSONExist(last + 1))
    ++last;
  player().lastPlayedMatch3Level = last;
  Enter();
  Win(100);
  bridge().CompleteMatch3RewardScreen(nullptr, nullptr, false);
  Seconds(1.5f);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0]->MessageText->text, "You have played all levels! Please check back later for more!");
  // The win is claimed before the alert is confirmed: 2 + 1 = 3 stars are visible while the level
  // is still loaded.
  EXPECT_EQ(player().lastPlayedMatch3LevelState, LevelState::WinRewardsClaimed);
  EXPECT_TRUE(LevelLoaded());
  EXPECT_EQ(inventory().VisibleQuantity("star"), 3);

  // The button leaves by way of the same bridge, but the win has been claimed already, so the
  // visible stars must stay at 3.
  Alerts()[0]->ConfirmPressed();
  Seconds(1.5f);
  EXPECT_FALSE(LevelLoaded());
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(inventory().VisibleQuantity("star"), 3);
}

TEST_F(BridgeTest, EachLevelCurrencyChangeIsOneInventoryChangeAndGainedLivesFitTheRoomLeft) {
  struct Case {
    const char* currency;
    bool consumed;
    int amount;
    const char* inventoryCurrency;
    int expected;
  };
  inventory().SetLives(3);
  // The cases share one inventory and build on each other: cash goes 500, 460, 475, lives go 3, 2,
  // 3, and stars go 2, 3, 1. Changing the order changes the expected values.
  for (const Case& each : {Case{"num_coins", true, 40, "cash", 460}, Case{"num_coins", false, 15, "cash", 475},
                           Case{"num_lives", true, 1, "lives", 2}, Case{"num_lives", false, 1, "lives", 3},
                           Case{"num_stars", false, 1, "star", 3}, Case{"num_stars", true, 2, "star", 1}}) {
    Match3Manager::ChangeCurrencyPlayerInventory(each.currency, each.consumed, each.amount, false);
    EXPECT_EQ(inventory().GetCurrency(each.inventoryCurrency), each.expected) << each.currency;
  }

  // A paid refill in the level fills the level engine's count; the town's timer may have filled some meanwhile.
  inventory().SetLives(4);
  // Four lives and three more would make 7, but only one fits under the limit of 5. The next gain
  // finds no room and changes nothing, without an error.
  Match3Manager::ChangeCurrencyPlayerInventory("num_lives", false, 3, false);
  EXPECT_EQ(inventory().Lives(), 5);
  Match3Manager::ChangeCurrencyPlayerInventory("num_lives", false, 1, false);
  EXPECT_EQ(inventory().Lives(), 5);

  // An unknown currency must throw before anything is changed. An exception of another type is not
  // caught here and fails the test by itself.
  try {
    Match3Manager::ChangeCurrencyPlayerInventory("num_gems", false, 1, false);
    ADD_FAILURE() << "an unknown currency";
  } catch (const Engine::ArgumentError& error) {
    EXPECT_STREQ(error.what(), "Invalid currencyID in ChangeCurrencyPlayerInventory ('num_gems')");
  }
}

TEST_F(BridgeTest, TheLevelPopupEntersTheLevelAfterItsHideOrSaysItWasDismissed) {
  AppMenuManager& menus = *AppInterface::Instance().AppMenuManager;
  // Without a life, play closes the popup and nothing loads.
  inventory().SetLives(0);
  menus.ShowMatch3Popup()->PlayButtonClicked();
  Seconds(0.8f);
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(LevelLoaded());

  // Lives are back, so the dismissal that follows comes from closing the popup, not from a refused
  // entry.
  inventory().SetLives(5);
  menus.ShowMatch3Popup()->CloseMatch3Popup();
  Seconds(0.8f);
  EXPECT_EQ(dismissed, 2);

  Match3Popup* popup = menus.ShowMatch3Popup();
  // The popup gets time to appear before it is pressed, so the waits below measure its hide.
  Seconds(0.5f);
  popup->PlayButtonClicked();
  Seconds(0.1f);
  EXPECT_FALSE(LevelLoaded()) << "not before the popup has gone";
  Seconds(0.8f);
  EXPECT_TRUE(LevelLoaded());
  // Entering the level is not a dismissal, so the count stays where the two earlier popups left
  // it.
  EXPECT_EQ(dismissed, 2);
  EXPECT_EQ(starts, 1);
}

} // namespace
