/*
 * Gives the menus their behaviour: filling in labels, showing or hiding buttons and answering
 * presses. Presses that lead to another menu go through the AppMenuManager, which is fetched
 * afresh each time and may be absent. Alerts are filled in by one of two Initialize calls, which
 * also set what their buttons do. The main menu instead follows events of the level, task and
 * reward code to decide whether its children show.
 */
#include "shell/menus/app_menus.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/preferences.h"
#include "framework/steps/life_cycle_manager.h"
#include "match3/level/base_scene.h"
#include "match3/session/match3_manager.h"
#include "meta/tasks/player_task_manager.h"
#include "meta/ui/reward_screen.h"
#include "services/accounts/user_id_service.h"
#include "services/attribution/attribution_managers.h"
#include "shell/app_interface.h"
#include "shell/build_texts.h"
#include "shell/game_config.h"
#include "shell/menus/app_menu_manager.h"

namespace {

// Labels and buttons left unset are skipped, here and in SetShown, so a template may leave some
// out.
void SetText(const Engine::Ref<Engine::Label>& label, const std::string& text) {
  if (label) label->text = text;
}

void SetShown(const Engine::Ref<Engine::Button>& button, bool shown) {
  if (button) button->GetObject().SetActive(shown);
}

AppMenuManager* Menus() {
  return AppInterface::DoesInstanceExist() ? AppInterface::Instance().AppMenuManager.Get() : nullptr;
}

} // namespace

void AlertMenu::InitializeMessageAlert(const std::string& title, const std::string& message, Action confirm) {
  SetText(TitleText, title);
  SetText(MessageText, message);
  SetShown(CenteredConfirmButton, true);
  SetShown(ConfirmButton, false);
  SetShown(DeclineButton, false);
  // Copied here and moved on the next line; the other order would copy from an action already
  // moved away. Closing a message alert thus does the same as confirming it.
  _confirmAction = confirm;
  _closeAction = std::move(confirm);
}

void AlertMenu::InitializeConfirmDeclineAlert(const std::string& title, const std::string& message, Action confirm,
                                              Action decline) {
  SetText(TitleText, title);
  SetText(MessageText, message);
  SetShown(CenteredConfirmButton, false);
  SetShown(ConfirmButton, true);
  SetShown(DeclineButton, true);
  _confirmAction = std::move(confirm);
  // Closing counts as declining, so the one action is kept twice.
  _declineAction = decline;
  _closeAction = std::move(decline);
}

void AlertMenu::SetHideCloseButton(bool hide) {
  SetShown(CloseButton, !hide);
}

// Sets both labels, so the text is right whichever confirm button the alert shows.
void AlertMenu::SetConfirmText(const std::string& text) {
  SetText(CenteredConfirmText, text);
  SetText(ConfirmText, text);
}

void AlertMenu::SetDeclineText(const std::string& text) {
  SetText(DeclineText, text);
}

// An empty action is skipped, and the alert closes just the same.
void AlertMenu::Run(const Action& action) {
  // The action may open another menu, or close this one; a copy outlives the call.
  if (const Action copy = action) copy();
  CloseMenu();
}

void AlertMenu::ConfirmPressed() {
  Run(_confirmAction);
}

void AlertMenu::DeclinePressed() {
  Run(_declineAction);
}

void AlertMenu::ClosePressed() {
  Run(_closeAction);
}

void MainMenu::MenuDidBecomeTopMenu() {
  DefaultMenu::MenuDidBecomeTopMenu();
  const auto& config = AppInterface::Instance().Config;
  // No configuration counts as test menus being switched off.
  if ((!config || !config->AreTestMenusEnabled()) && TestMenu) Engine::Destroy(TestMenu.Get());
}

void MainMenu::OnCreate() {
  Match3Manager::OnMatch3Start.Add(this, &MainMenu::LevelShown);
  Match3Manager::OnMatch3End.Add(this, &MainMenu::LevelHidden);
  // The same moments as the top bar's, so that the gear never stands alone over a story, a remark or a reward.
  PlayerTaskManager::OnTaskStart.Add(this, &MainMenu::HudHidden);
  PlayerTaskManager::OnTaskEnd.Add(this, &MainMenu::HudShown);
  RewardScreen::OnRewardScreenShown.Add(this, &MainMenu::HudHidden);
  RewardScreen::OnRewardClaimed.Add(this, &MainMenu::HudShown);
}

void MainMenu::LevelShown() {
  _levelShown = true;
  UpdateTownButtons();
}

void MainMenu::LevelHidden() {
  _levelShown = false;
  UpdateTownButtons();
}

void MainMenu::HudHidden() {
  _hudHidden = true;
  UpdateTownButtons();
}

void MainMenu::HudShown() {
  _hudHidden = false;
  UpdateTownButtons();
}

void MainMenu::UpdateTownButtons() {
  // The two flags are separate, so that the end of one reason does not undo the other: if a level
  // ends while a task has the HUD hidden, `_levelShown` is false but `_hudHidden` is still true,
  // and the buttons stay hidden.
  const bool shown = !_levelShown && !_hudHidden;
  // Only the children are switched; the menu's own object is left as it is.
  for (const auto& child : GetObject().Children())
    child->SetActive(shown);
}

// The order matters: startup, resume and backgrounding work swallows the key, then a level on show
// takes it, and only then does the town ask about quitting. Every path returns true.
bool MainMenu::HandleAndroidBackNavigation() {
  using Quillbrook::Util::LifeCycleManager;
  if (LifeCycleManager::DoesInstanceExist()) {
    const LifeCycleManager& life = LifeCycleManager::Instance();
    if (life.IsExecutingStartupQueue() || life.IsExecutingResumeQueue() || life.IsExecutingBackgroundingQueue()) {
      return true;
    }
  }
  if (_levelShown) {
    // A level has its own way out: the key asks the level, never the town whether to quit the app.
    if (auto* level = Engine::FindComponent<Tessellary::Core::BaseScene>()) level->HandleAndroidBackButton();
    return true;
  }
  if (AppMenuManager* menus = Menus()) {
    menus->ShowAlertConfirmDecline("Quitting", "Are you sure your want to quit the app?",
                                   [] { Engine::Application::Quit(); }, {});
  }
  return true;
}

void MainMenu::SettingsButtonPressed() {
  if (AppMenuManager* menus = Menus()) menus->ShowSettingsMenu();
}

void MainMenu::TestMenuPressed() {
  if (AppMenuManager* menus = Menus()) menus->ShowTestMenu(std::nullopt);
}

void SettingsMenu::MenuDidBecomeTopMenu() {
  DefaultMenu::MenuDidBecomeTopMenu();
  const std::string hash = Quillbrook::Util::GitUtil::GitHash();
  // Shows up to six characters; taking the smaller length keeps a shorter hash whole, so "abc"
  // stays "abc".
  SetText(GitHashText, hash.substr(0, std::min<size_t>(6, hash.size())));
  const auto& accounts = AppInterface::Instance().UserIDService;
  SetText(UserIDText, "User ID: " + (accounts ? accounts->UserID(true).value_or("") : std::string()));
  if ((!accounts || !accounts->EmailLinkingEnabled()) && AccountButton) {
    Engine::Destroy(AccountButton.Get());
    // Cleared so that the next time this menu is on top the check finds no button and destroys
    // nothing twice.
    AccountButton = nullptr;
  }
}

void SettingsMenu::ShowLicenseMenu() {
  if (AppMenuManager* menus = Menus()) menus->ShowLicenseMenu();
}

void SettingsMenu::AccountMenuPressed() {
  if (AppMenuManager* menus = Menus()) menus->ShowUserAccountMenu();
}

void LicenseMenu::MenuDidBecomeTopMenu() {
  DefaultMenu::MenuDidBecomeTopMenu();
  SetText(LicenseText, Quillbrook::Util::LicensesUtil::BundleLicenses());
}

void TermsOfServiceMenu::LinkPressed() {
  if (!Engine::Application::OpenUrl(TermsOfServiceURL)) {
    Engine::Log::Warning("The terms of service could not be opened at {0}.", TermsOfServiceURL);
    // Otherwise the tap would seem to do nothing at all.
    if (AppMenuManager* menus = Menus())
      menus->ShowGlobalAlertMessage(
          "Terms of service",
          Engine::Format("They could not be opened on this device. You can read them at {0}", TermsOfServiceURL), {});
  }
}

void TermsOfServiceMenu::AcceptPressed() {
  AcceptTermsOfService();
  CloseMenu();
}

// The acceptance is written and saved before TermsOfServiceAccepted runs, so whatever that reaches
// already gets true from HasAcceptedTermsOfService. Authorization is asked for first, but a
// missing manager does not stop the acceptance being stored.
void TermsOfServiceMenu::AcceptTermsOfService() {
  if (const AppInterface* app = AppInterface::TryInstance(); app && app->ATTManager)
    app->ATTManager->RequestAuthorization();
  Engine::Preferences::SetInt(TermsOfServiceKey, 1);
  Engine::Preferences::Save();
  TermsOfServiceAccepted();
}

// A key that was never written reads as 0, so a new player has not accepted yet.
bool TermsOfServiceMenu::HasAcceptedTermsOfService() {
  return Engine::Preferences::GetInt(TermsOfServiceKey, 0) == 1;
}

void SettingMenu::ToSButtonClicked() {
  if (AppMenuManager* menus = Menus()) menus->ShowTermsOfServiceMenu();
}

void SettingsButton::showSettingMenu() {
  if (settingsMenu) {
    settingsMenu->CloseMenu();
    settingsMenu = nullptr;
  } else if (AppMenuManager* menus = Menus()) {
    settingsMenu = menus->ShowTermsOfServiceMenu();
  }
}
