#pragma once

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/text_input.h"
#include "framework/ui/default_menu.h"
#include "services/accounts/user_id_service.h"

/// One menu for the four e-mail operations: log in, create an account by linking an address, forget a password,
/// change it. It checks what the player typed before it asks the account service.
class UserLoginMenu : public Quillbrook::UI::DefaultMenu {
public:
  enum class MenuType { Login = 0, Create = 1, ResetPassword = 2, ChangePassword = 3 };

  static void Describe(Engine::Type<UserLoginMenu>& type) {
    type.Extends<DefaultMenu>()
        .Field("TitleLabel", &UserLoginMenu::TitleLabel)
        .Field("MessageLabel", &UserLoginMenu::MessageLabel)
        .Field("LoadingLabel", &UserLoginMenu::LoadingLabel)
        .Field("ErrorMessagingLabel", &UserLoginMenu::ErrorMessagingLabel)
        .Field("Password1PlaceholderText", &UserLoginMenu::Password1PlaceholderText)
        .Field("Password2PlaceholderText", &UserLoginMenu::Password2PlaceholderText)
        .Field("SubmitButtonText", &UserLoginMenu::SubmitButtonText)
        .Field("CloseButton", &UserLoginMenu::CloseButton)
        .Field("ForgotPasswordButton", &UserLoginMenu::ForgotPasswordButton)
        .Field("SubmitButton", &UserLoginMenu::SubmitButton)
        .Field("EmailInputField", &UserLoginMenu::EmailInputField)
        .Field("Password1InputField", &UserLoginMenu::Password1InputField)
        .Field("Password2InputField", &UserLoginMenu::Password2InputField)
        .Operation("ForgotPasswordButtonPressed", &UserLoginMenu::ForgotPasswordButtonPressed)
        .Operation("SubmitButtonPressed", &UserLoginMenu::SubmitButtonPressed);
  }

  void Initialize(bool enablePassword1 = false, bool enablePassword2 = false);
  void InitializeLogin(bool useGlobalMenu);
  void InitializeCreateAccount();
  void InitializeResetPassword(bool useGlobalMenu);
  void InitializeChangePassword(const std::string& email);
  void SetMessage(const std::string& message);
  void SetHideCloseButton(bool hide);
  void CloseMenu() override;
  void ForgotPasswordButtonPressed();
  void ToggleEnableInput(bool enable);
  bool ValidateFields();
  void SubmitButtonPressed();

  using OnSuccessCallback = Engine::Event<>;
  using OnCancelCallback = Engine::Event<>;
  OnSuccessCallback OnSuccess;
  OnCancelCallback OnCancel;

  Engine::Ref<Engine::Label> TitleLabel;
  Engine::Ref<Engine::Label> MessageLabel;
  Engine::Ref<Engine::Label> LoadingLabel;
  Engine::Ref<Engine::Label> ErrorMessagingLabel;
  Engine::Ref<Engine::Label> Password1PlaceholderText;
  Engine::Ref<Engine::Label> Password2PlaceholderText;
  Engine::Ref<Engine::Label> SubmitButtonText;
  Engine::Ref<Engine::Button> CloseButton;
  Engine::Ref<Engine::Button> ForgotPasswordButton;
  Engine::Ref<Engine::Button> SubmitButton;
  Engine::Ref<Engine::TextInput> EmailInputField;
  Engine::Ref<Engine::TextInput> Password1InputField;
  Engine::Ref<Engine::TextInput> Password2InputField;

private:
  void Mode(MenuType type, const std::string& title, const std::string& submit);
  void ShowError(const std::string& message);
  Engine::Routine Submitting();

  MenuType _menuType = MenuType::Login;
  bool _useGlobalMenu = false;
};

/// The account: its id and linked address, and the way to the other account operations.
class UserAccountMenu : public Quillbrook::UI::DefaultMenu {
public:
  static void Describe(Engine::Type<UserAccountMenu>& type) {
    type.Extends<DefaultMenu>()
        .Field("UserIDLabel", &UserAccountMenu::UserIDLabel)
        .Field("LinkedAccountLabel", &UserAccountMenu::LinkedAccountLabel)
        .Field("LinkEmailButton", &UserAccountMenu::LinkEmailButton)
        .Field("ChangePasswordButton", &UserAccountMenu::ChangePasswordButton)
        .Field("ForgotPasswordButton", &UserAccountMenu::ForgotPasswordButton)
        .Field("LoadGameButton", &UserAccountMenu::LoadGameButton)
        .Field("SupportCodeButton", &UserAccountMenu::SupportCodeButton)
        .Operation("CreateAccountPressed", &UserAccountMenu::CreateAccountPressed)
        .Operation("ChangePasswordPressed", &UserAccountMenu::ChangePasswordPressed)
        .Operation("ForgotPasswordPressed", &UserAccountMenu::ForgotPasswordPressed)
        .Operation("LoadGamePressed", &UserAccountMenu::LoadGamePressed)
        .Operation("GetSupportCodePressed", &UserAccountMenu::GetSupportCodePressed);
  }

  void MenuDidBecomeTopMenu() override;
  void CreateAccountPressed();
  void ChangePasswordPressed();
  void ForgotPasswordPressed();
  void LoadGamePressed();
  void GetSupportCodePressed();

  Engine::Ref<Engine::Label> UserIDLabel;
  Engine::Ref<Engine::Label> LinkedAccountLabel;
  Engine::Ref<Engine::Button> LinkEmailButton;
  Engine::Ref<Engine::Button> ChangePasswordButton;
  Engine::Ref<Engine::Button> ForgotPasswordButton;
  Engine::Ref<Engine::Button> LoadGameButton;
  Engine::Ref<Engine::Button> SupportCodeButton;

private:
  void SetUpView();
  Engine::Routine CheckingLoginType();
  Engine::Routine FetchingSupportCode();

  Engine::RoutineHandle _checkLoginTypeTask;
};

/// The game's handler of the account service: it retries quietly when the server cannot be reached, asks the player
/// otherwise, and opens the e-mail login when a stored e-mail account must log in again.
class UserIDServiceHandler : public Quillbrook::Core::UserID::IUserIDServiceEmailHandler {
public:
  static constexpr int kRetryInSeconds = 10;

  void FailedToSetupValidSession(Quillbrook::Core::UserID::UserIDService& service,
                                 Quillbrook::Core::UserID::ValidSessionError error) override;
  void RequireEmailLogin(Quillbrook::Core::UserID::UserIDService& service) override;
  std::string SupportEmail() const override;

private:
  void ShowFailureAlert(Quillbrook::Core::UserID::UserIDService& service);
};
