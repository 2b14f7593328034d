#pragma once

#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "framework/ui/default_menu.h"

#include <functional>

/// A message with one confirm button, or with confirm and decline.
class AlertMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<AlertMenu>& type) {
    type.Extends<DefaultMenu>()
        .Field("TitleText", &AlertMenu::TitleText)
        .Field("MessageText", &AlertMenu::MessageText)
        .Field("CloseButton", &AlertMenu::CloseButton)
        .Field("CenteredConfirmButton", &AlertMenu::CenteredConfirmButton)
        .Field("CenteredConfirmText", &AlertMenu::CenteredConfirmText)
        .Field("ConfirmButton", &AlertMenu::ConfirmButton)
        .Field("ConfirmText", &AlertMenu::ConfirmText)
        .Field("DeclineButton", &AlertMenu::DeclineButton)
        .Field("DeclineText", &AlertMenu::DeclineText)
        .Operation("ConfirmPressed", &AlertMenu::ConfirmPressed)
        .Operation("DeclinePressed", &AlertMenu::DeclinePressed)
        .Operation("ClosePressed", &AlertMenu::ClosePressed);
  }

  using Action = std::function<void()>;

  void InitializeMessageAlert(const std::string& title, const std::string& message, Action confirm);
  void InitializeConfirmDeclineAlert(const std::string& title, const std::string& message, Action confirm,
                                     Action decline);
  void SetHideCloseButton(bool hide);
  void SetConfirmText(const std::string& text);
  void SetDeclineText(const std::string& text);
  void ConfirmPressed();
  void DeclinePressed();
  void ClosePressed();

  Engine::Ref<Engine::Label> TitleText;
  Engine::Ref<Engine::Label> MessageText;
  Engine::Ref<Engine::Button> CloseButton;
  Engine::Ref<Engine::Button> CenteredConfirmButton;
  Engine::Ref<Engine::Label> CenteredConfirmText;
  Engine::Ref<Engine::Button> ConfirmButton;
  Engine::Ref<Engine::Label> ConfirmText;
  Engine::Ref<Engine::Button> DeclineButton;
  Engine::Ref<Engine::Label> DeclineText;

private:
  void Run(const Action& action);

  Action _confirmAction;
  Action _declineAction;
  Action _closeAction;
};

/// The bottom of the game's stack: the way to the settings and, in development, to the test menu. While a level is
/// shown, which has buttons of its own, its buttons stay out of sight and the back key goes to the level. They also
/// step aside with the town's top bar while a task plays and while a reward screen is up.
class MainMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<MainMenu>& type) {
    type.Extends<DefaultMenu>()
        .Field("TestMenu", &MainMenu::TestMenu)
        .Operation("SettingsButtonPressed", &MainMenu::SettingsButtonPressed)
        .Operation("TestMenuPressed", &MainMenu::TestMenuPressed);
  }

  void MenuDidBecomeTopMenu() override;
  bool HandleAndroidBackNavigation() override;
  void SettingsButtonPressed();
  void TestMenuPressed();

  Engine::Ref<Engine::Object> TestMenu;

protected:
  void OnCreate() override;

private:
  void LevelShown();
  void LevelHidden();
  void HudHidden();
  void HudShown();
  void UpdateTownButtons();

  bool _levelShown = false;
  bool _hudHidden = false;
};

/// The build and the account, and the way to the licences.
class SettingsMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<SettingsMenu>& type) {
    type.Extends<DefaultMenu>()
        .Field("GitHashText", &SettingsMenu::GitHashText)
        .Field("UserIDText", &SettingsMenu::UserIDText)
        .Field("AccountButton", &SettingsMenu::AccountButton)
        .Operation("ShowLicenseMenu", &SettingsMenu::ShowLicenseMenu)
        .Operation("AccountMenuPressed", &SettingsMenu::AccountMenuPressed);
  }

  void MenuDidBecomeTopMenu() override;
  void ShowLicenseMenu();
  void AccountMenuPressed();

  Engine::Ref<Engine::Label> GitHashText;
  Engine::Ref<Engine::Label> UserIDText;
  Engine::Ref<Engine::Object> AccountButton;
};

/// The licences of what the game is built with.
class LicenseMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<LicenseMenu>& type) {
    type.Extends<DefaultMenu>().Field("LicenseText", &LicenseMenu::LicenseText);
  }

  void MenuDidBecomeTopMenu() override;

  Engine::Ref<Engine::Label> LicenseText;
};

/// The terms of service, which the player accepts once.
class TermsOfServiceMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<TermsOfServiceMenu>& type) {
    type.Extends<DefaultMenu>()
        .Field("TermsOfServiceURL", &TermsOfServiceMenu::TermsOfServiceURL)
        .Operation("LinkPressed", &TermsOfServiceMenu::LinkPressed)
        .Operation("AcceptPressed", &TermsOfServiceMenu::AcceptPressed);
  }

  static constexpr const char* TermsOfServiceKey = "AcceptedTermsOfService";

  void LinkPressed();
  void AcceptPressed();
  static void AcceptTermsOfService();
  static bool HasAcceptedTermsOfService();

  /// Raised once the terms are accepted, with no sender.
  static inline Engine::Event<> TermsOfServiceAccepted;

  std::string TermsOfServiceURL;
};

/// A menu with a close and a terms button.
class SettingMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<SettingMenu>& type) {
    type.Extends<DefaultMenu>()
        .Operation("CloseButtonClicked", &SettingMenu::CloseButtonClicked)
        .Operation("ToSButtonClicked", &SettingMenu::ToSButtonClicked);
  }

  void CloseButtonClicked() { CloseMenu(); }
  void ToSButtonClicked();
};

/// The bottom of the global stack: it takes every back press that the menus above it let through.
class GlobalMenuAndroidBack : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<GlobalMenuAndroidBack>& type) { type.Extends<DefaultMenu>(); }

  bool HandleAndroidBackNavigation() override { return true; }
};

/// A button that opens the terms of service, or closes what it opened.
class SettingsButton : public Engine::Component {
public:
  static void Describe(Engine::Type<SettingsButton>& type) {
    type.Operation("showSettingMenu", &SettingsButton::showSettingMenu);
  }

  void showSettingMenu();

  Engine::Ref<Quillbrook::UI::DefaultMenu> settingsMenu;
};
