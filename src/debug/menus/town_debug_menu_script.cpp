/*
 * Builds the town's developer menu once, at start, as a tree of pages whose leaves are labelled
 * callbacks. OnStart checks the configuration first and then makes the inner lists before the home
 * page that links to them. The callbacks run later, on a press, so those that need the player, a
 * manager or this component look it up again and do nothing when it is gone. The start and end of
 * a level switch the canvas alone and leave the pages as they were built.
 */
#include "debug/menus/town_debug_menu_script.h"

#include "debug/overlays/diagnostic_displays.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "match3/session/match3_manager.h"
#include "meta/player/player.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/time/time_service_manager.h"
#include "platform/narrative/runtime.h"
#include "services/crash/crash_util.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "shell/save/save_state_manager.h"

using Quillbrook::Debug::DebugMenuData;

namespace {

// The items are moved behind a shared pointer to const, so copies of the pointer share one
// unchanging vector.
std::shared_ptr<const std::vector<DebugMenuData>> List(std::vector<DebugMenuData> items) {
  return std::make_shared<const std::vector<DebugMenuData>>(std::move(items));
}

DebugMenuData Action(std::string text, std::function<void()> action) {
  return DebugMenuData(std::move(text), std::move(action), std::nullopt);
}

// The minutes are captured by value because the callback outlives this call. The time service is
// looked up on each press, and without one the press does nothing.
DebugMenuData AddTime(std::string text, int minutes) {
  return Action(std::move(text), [minutes] {
    if (TimeServiceManager* time = AppInterface::Instance().TimeServiceManager.Get()) time->AddDebugCheatTime(minutes);
  });
}

} // namespace

// A negative number brings its own minus sign, so just the plus has to be added; 0 gives "0".
std::string DebugMenuScriptTemplate::AmountText(int amount) {
  return amount > 0 ? Engine::Format("+{0}", amount) : Engine::Format("{0}", amount);
}

void DebugMenuScriptTemplate::ChangeCurrency(const std::string& currencyID, int amount) {
  if (!Player::instance) return;
  Inventory& inventory = Player::instance->inventory;
  // A loss is all or nothing: for -500 the player must afford 500, otherwise the balance stays
  // untouched rather than dropping to zero.
  if (amount < 0 && !inventory.CanAfford(currencyID, -amount)) return;
  inventory.AddCurrency(currencyID, amount);
}

void DebugMenuScriptTemplate::SkipStory() {
  namespace Narrative = Platform::Narrative;
  if (!Narrative::Runtime::IsInitialized()) {
    Engine::Log::Warning("DEBUG: the story engine has not started, so there is nothing to skip");
    return;
  }
  Narrative::ScriptPlayer& player = Narrative::Runtime::Player();
  // The mode is in place before skipping is switched on.
  player.SetSkipMode(Narrative::SkipMode::Everything);
  player.SetSkipEnabled(true);
}

void DebugMenuScriptTemplate::ShowTaskChooser() {
  PlayerTaskManager* tasks = AppInterface::Instance().PlayerTaskManager.Get();
  if (!debugMenu || !tasks) return;
  // The confirm callback runs after this method has returned, so it holds a Ref that it can test
  // instead of a bare this.
  const Engine::Ref<DebugMenuScriptTemplate> self(this);
  debugMenu->ShowDebugMenuDropdown({tasks->GetAllTaskIDsInEverySet(), [self](const std::string& taskID) {
                                      Engine::Log::Info("DEBUG: Jumping to task " + taskID);
                                      // The manager is fetched again because the one found when
                                      // the chooser opened may be gone by the time a task is
                                      // confirmed.
                                      if (PlayerTaskManager* live = AppInterface::Instance().PlayerTaskManager.Get())
                                        live->JumpToTask(taskID);
                                      if (self && self->debugMenu) self->debugMenu->CloseAll();
                                    }});
}

std::shared_ptr<const DebugMenuScriptTemplate::Items>
DebugMenuScriptTemplate::CurrencyPage(const std::string& currencyID) const {
  // The steps become -500, -100, 100 and 500 for cash and stay -5, -1, 1 and 5 for any other
  // currency.
  const int scale = currencyID == "cash" ? 100 : 1;
  Items items;
  for (const int step : {-5, -1, 1, 5}) {
    const int amount = step * scale;
    // The id is copied into the callback, as the reference parameter need not live until the
    // press.
    items.push_back(Action(AmountText(amount), [currencyID, amount] { ChangeCurrency(currencyID, amount); }));
  }
  return List(std::move(items));
}

void DebugMenuScriptTemplate::OnStart() {
  const std::shared_ptr<const GameConfig>& config = AppInterface::Instance().Config;
  // A missing configuration counts as production. This return comes before any subscription or
  // page, so a disabled menu leaves nothing behind.
  if (!config || config->IsProduction() || !config->AreTestMenusEnabled()) {
    GetObject().SetActive(false);
    return;
  }
  if (!debugMenu) {
    Engine::Log::Error("The town's debug menu has no menu to fill.");
    return;
  }
  // The menu is the town's: a level, which brings a menu of its own, covers it until it ends.
  if (auto* canvas = GetObject().GetComponent<Engine::Canvas>()) {
    // Just the canvas is switched, so the object's own active state, which "Hide Debug Menu"
    // changes, is left alone.
    Match3Manager::OnMatch3Start.Add(this, [canvas] { canvas->SetEnabled(false); });
    Match3Manager::OnMatch3End.Add(this, [canvas] { canvas->SetEnabled(true); });
  }

  Quillbrook::Debug::DebugMenu& menu = *debugMenu;
  const Engine::Ref<DebugMenuScriptTemplate> self(this);

  const auto currency = List({DebugMenuData::NewPageData("CASH", CurrencyPage("cash"), menu),
                              DebugMenuData::NewPageData("STARS", CurrencyPage("star"), menu),
                              DebugMenuData::NewPageData("LIVES", CurrencyPage("lives"), menu)});
  // The label and the minutes are separate arguments, so a change to one needs the same change to
  // the other.
  const auto time = List({AddTime("+1 Min", 1), AddTime("+5 Min", 5), AddTime("+10 Min", 10), AddTime("+30 Min", 30),
                          AddTime("+1 Hour", 60)});
  const auto reset = List({Action("Reset Gamestate", [] {
    if (SaveStateManager* save = SaveStateManager::instance.Get()) save->ClearGameState();
  })});
  const auto tasks = List({Action("Jump to Task", [self] {
    if (self) self->ShowTaskChooser();
  })});
  const auto misc =
      List({Action("Toggle Memory Usage",
                   [] {
                     if (DiagnosticManager* diagnostics = AppInterface::Instance().DiagnosticManager.Get())
                       diagnostics->ToggleMemoryDisplay();
                   }),
            Action("Hide Debug Menu",
                   [self] {
                     // This is the same switch that OnStart uses, and no method of this class
                     // turns the object on again.
                     if (self) self->GetObject().SetActive(false);
                   }),
            Action("Test Crash", [] { Quillbrook::Reporting::CrashUtilAndroid::InvokeCPlusPlusException(); })});

  // SkipStory is static, so it is passed as a plain function pointer and needs no Ref to this
  // component.
  menu.InitializeHomePage(
      {"DEBUG",
       List({DebugMenuData::NewPageData("CURRENCY", currency, menu), DebugMenuData::NewPageData("TIME", time, menu),
             DebugMenuData::NewPageData("RESET", reset, menu), DebugMenuData::NewPageData("TASKS", tasks, menu),
             DebugMenuData::NewPageData("MISC", misc, menu), Action("SKIP", &DebugMenuScriptTemplate::SkipStory)})});
}
