/*
 * Drives the sign-in and account menus and the response to a session that could not be set up. One
 * login menu serves four jobs: an initializer picks the mode, and validation, the service call and
 * the result texts follow from it. Service calls run in routines that await the answer. The menu
 * manager and account service are fetched through small helpers that may return null, so callers
 * test them first. The failure handler ties its alert to the login menu through OnCancel, so
 * backing out of the login brings the alert back.
 */
#include "services/accounts/account_menus.h"

#include "engine/core/log.h"
#include "services/accounts/user_id_util.h"
#include "shell/app_interface.h"
#include "shell/game_config.h"
#include "shell/menus/app_menu_manager.h"

using Quillbrook::Core::UserID::UserIDService;
using Quillbrook::Core::UserID::ValidSessionError;

namespace {

// Null when the interface does not exist. Callers fetch it again inside callbacks instead of
// keeping the pointer, since it may have gone by the time a button is pressed.
AppMenuManager* Menus() {
  return AppInterface::DoesInstanceExist() ? AppInterface::Instance().AppMenuManager.Get() : nullptr;
}

UserIDService* Accounts() {
  return AppInterface::DoesInstanceExist() ? AppInterface::Instance().UserIDService.get() : nullptr;
}

void SetText(const Engine::Ref<Engine::Label>& label, const std::string& text) {
  if (label) label->text = text;
}

// A part that is not assigned is passed over, so a menu layout may leave out controls it does not
// need.
template <class T>
void Show(const Engine::Ref<T>& part, bool shown) {
  if (part) part->GetObject().SetActive(shown);
}

// Null when there is no menu manager, so a result must be tested before use.
AlertMenu* Alert(bool global, const std::string& title, const std::string& message) {
  AppMenuManager* menus = Menus();
  if (!menus) return nullptr;
  return global ? menus->ShowGlobalAlertMessage(title, message, {}) : menus->ShowAlertMessage(title, message, {});
}

} // namespace

// Resets the optional parts to hidden, so it has to run before a mode shows what it needs;
// otherwise a reused menu could keep the error or message of its last use.
void UserLoginMenu::Initialize(bool enablePassword1, bool enablePassword2) {
  Show(MessageLabel, false);
  Show(ForgotPasswordButton, false);
  Show(ErrorMessagingLabel, false);
  Show(LoadingLabel, false);
  Show(Password1InputField, enablePassword1);
  Show(Password2InputField, enablePassword2);
}

void UserLoginMenu::Mode(MenuType type, const std::string& title, const std::string& submit) {
  _menuType = type;
  SetText(TitleLabel, title);
  SetText(SubmitButtonText, submit);
}

void UserLoginMenu::InitializeLogin(bool useGlobalMenu) {
  Initialize(true);
  Mode(MenuType::Login, "Login", "Login");
  // Must follow Initialize, which hides this button.
  Show(ForgotPasswordButton, true);
  // Remembered for two later steps: opening the reset menu from here and choosing the kind of
  // alert after a successful submit.
  _useGlobalMenu = useGlobalMenu;
}

void UserLoginMenu::InitializeCreateAccount() {
  Initialize(true, true);
  Mode(MenuType::Create, "Create Account", "Create");
}

void UserLoginMenu::InitializeResetPassword(bool useGlobalMenu) {
  Initialize();
  Mode(MenuType::ResetPassword, "Forgot Password", "Submit");
  _useGlobalMenu = useGlobalMenu;
}

void UserLoginMenu::InitializeChangePassword(const std::string& email) {
  Initialize(true, true);
  Mode(MenuType::ChangePassword, "Change Password", "Change");
  SetText(Password1PlaceholderText, "Current Password");
  SetText(Password2PlaceholderText, "New Password");
  if (EmailInputField) {
    EmailInputField->SetText(email);
    // The address belongs to the linked account, so it is shown but cannot be edited.
    // ToggleEnableInput leaves it out in this mode to keep it locked.
    EmailInputField->interactable = false;
  }
}

// Call it after the menu has been initialized, because Initialize hides the label again.
void UserLoginMenu::SetMessage(const std::string& message) {
  SetText(MessageLabel, message);
  Show(MessageLabel, true);
}

void UserLoginMenu::SetHideCloseButton(bool hide) {
  Show(CloseButton, !hide);
}

// Closing by this way counts as cancelling. A successful submit calls the base class's version
// instead, so that OnCancel is not raised.
void UserLoginMenu::CloseMenu() {
  DefaultMenu::CloseMenu();
  OnCancel();
}

void UserLoginMenu::ForgotPasswordButtonPressed() {
  if (AppMenuManager* menus = Menus()) menus->ShowResetPasswordMenu(_useGlobalMenu);
}

void UserLoginMenu::ToggleEnableInput(bool enable) {
  // Without the test for the mode, unlocking the form after a failed password change would also
  // unlock the fixed address.
  if (EmailInputField && _menuType != MenuType::ChangePassword) EmailInputField->interactable = enable;
  if (Password1InputField) Password1InputField->interactable = enable;
  if (Password2InputField) Password2InputField->interactable = enable;
  for (const auto& button : {CloseButton, ForgotPasswordButton, SubmitButton}) {
    if (button) button->interactable = enable;
  }
}

void UserLoginMenu::ShowError(const std::string& message) {
  SetText(ErrorMessagingLabel, message);
  Show(ErrorMessagingLabel, true);
}

// Checks the fields the current mode uses and shows the first problem found. The error of an
// earlier attempt is hidden first, so a corrected form shows none.
bool UserLoginMenu::ValidateFields() {
  Show(ErrorMessagingLabel, false);
  const auto textOf = [](const Engine::Ref<Engine::TextInput>& field) { return field ? field->Text() : std::string(); };
  if (!Quillbrook::Core::UserID::UserIDUtil::IsValidEmail(textOf(EmailInputField))) {
    ShowError("Invalid Email");
    return false;
  }
  const auto longEnough = [&](const std::string& password) {
    // Seven units are too few and eight are enough, as counted by Utf16Length, not by bytes.
    if (!password.empty() && Quillbrook::Core::UserID::UserIDUtil::Utf16Length(password) >= 8) return true;
    ShowError("Password must be at least 8 characters.");
    return false;
  };
  const std::string first = textOf(Password1InputField), second = textOf(Password2InputField);
  switch (_menuType) {
  case MenuType::Login: return longEnough(first);
  case MenuType::Create:
    // Length is tested before equality: two equal but short passwords get the message about
    // length.
    if (!longEnough(first)) return false;
    if (second != first) {
      ShowError("Passwords do not match.");
      return false;
    }
    return true;
  case MenuType::ResetPassword: return true;
  // Both the current and the new password must pass; the second is not looked at when the first
  // fails, so one error is shown at a time.
  case MenuType::ChangePassword: return longEnough(first) && longEnough(second);
  }
  // The cases above all return, so this is reached just for a value outside the enumeration.
  throw Engine::InvalidOperation(Engine::Format("Unknown enum value {0}", static_cast<int>(_menuType)));
}

void UserLoginMenu::SubmitButtonPressed() {
  StartRoutine(Submitting());
}

// Validates, locks the form, awaits the one service call of the mode, then either reopens the form
// with an error or closes the menu and reports success. Leaving before the form is locked needs no
// clean-up.
Engine::Routine UserLoginMenu::Submitting() {
  if (!ValidateFields()) co_return;
  UserIDService* accounts = Accounts();
  if (!accounts) co_return;
  // Locks the submit button as well, so a second press cannot start another call while this one is
  // pending.
  ToggleEnableInput(false);
  Show(LoadingLabel, true);
  // The texts are copied before the wait, so the call and the later steps do not depend on the
  // fields.
  const std::string email = EmailInputField ? EmailInputField->Text() : std::string();
  const std::string first = Password1InputField ? Password1InputField->Text() : std::string();
  const std::string second = Password2InputField ? Password2InputField->Text() : std::string();
  struct Outcome {
    const char* title;
    const char* message;
    const char* failure;
  };
  Engine::Task<bool> call;
  Outcome outcome{};
  // Every mode sets both the call and its texts. An unknown mode does not get this far, as
  // ValidateFields has thrown by then.
  switch (_menuType) {
  case MenuType::Login:
    call = accounts->EmailLoginAsync(email, first);
    outcome = {"Login", "Login success.", "Unable to login to account.  Please try again."};
    break;
  case MenuType::Create:
    call = accounts->LinkEmailAsync(email, first);
    outcome = {"Create Account", "Please check your email to finish account creation.",
               "Unable to link account.  Please try again."};
    break;
  case MenuType::ResetPassword:
    call = accounts->ResetPasswordAsync(email);
    outcome = {"Password Reset", "Please check your email for password resetting instructions.",
               "Unable to reset password.  Please try again."};
    break;
  case MenuType::ChangePassword:
    call = accounts->ChangePasswordAsync(email, first, second);
    outcome = {"Password Change", "Your password was successfully changed.",
               "Unable to change password.  Please try again."};
    break;
  }
  const bool succeeded = co_await call;
  Show(LoadingLabel, false);
  if (!succeeded) {
    ShowError(outcome.failure);
    // The menu stays open with its contents, so the player can correct them and submit again.
    ToggleEnableInput(true);
    co_return;
  }
  // Read before the menu closes, so the choice of alert does not depend on the menu's state
  // afterwards.
  const bool global = _useGlobalMenu;
  DefaultMenu::CloseMenu();
  Alert(global, outcome.title, outcome.message);
  // Raised last, when this menu is closed and the alert has been requested.
  OnSuccess();
}

void UserAccountMenu::MenuDidBecomeTopMenu() {
  DefaultMenu::MenuDidBecomeTopMenu();
  // A check still under way owns the label's "Loading..." text; setting up the view now would wipe
  // it, and a second check would start beside the first.
  if (_checkLoginTypeTask.IsRunning()) return;
  SetUpView();
  const UserIDService* accounts = Accounts();
  // The server is asked just when the answer could change the view: the session is valid, linking
  // is offered and no account is known to be linked.
  if (accounts && accounts->IsValidSession() && accounts->EmailLinkingEnabled() && !accounts->IsAccountLinked()) {
    _checkLoginTypeTask = StartRoutine(CheckingLoginType());
  }
}

// Hides everything first and then shows what the state allows, so it can be run again at any time.
// With linking disabled, the user id and, for a valid session, the support code button remain. A
// linked account gets the password change, an unlinked valid session the link button.
void UserAccountMenu::SetUpView() {
  SetText(LinkedAccountLabel, "");
  Show(LinkEmailButton, false);
  Show(ChangePasswordButton, false);
  Show(ForgotPasswordButton, false);
  Show(LoadGameButton, false);
  const UserIDService* accounts = Accounts();
  const bool valid = accounts && accounts->IsValidSession();
  SetText(UserIDLabel, valid ? accounts->UserID().value_or("") : "No User Id");
  Show(SupportCodeButton, valid);
  if (!accounts || !accounts->EmailLinkingEnabled()) return;
  if (accounts->IsAccountLinked()) {
    SetText(LinkedAccountLabel, accounts->LinkedAccountLoginId().value_or(""));
    Show(ChangePasswordButton, true);
  } else if (valid) {
    Show(LinkEmailButton, true);
  }
  // Shown even without a valid session, so a player can still reach an existing account.
  Show(ForgotPasswordButton, true);
  Show(LoadGameButton, true);
}

Engine::Routine UserAccountMenu::CheckingLoginType() {
  SetText(LinkedAccountLabel, "Loading...");
  UserIDService* accounts = Accounts();
  // Without a service nothing is awaited and the result is false, which ends in the error text
  // below.
  const bool current = accounts && co_await accounts->CheckLoginTypeAsync();
  if (current) {
    // Rebuilds the whole view, which also replaces "Loading..." with the linked login or an empty
    // text.
    SetUpView();
  } else {
    SetText(LinkedAccountLabel, "Error connecting to server.");
  }
}

void UserAccountMenu::CreateAccountPressed() {
  if (AppMenuManager* menus = Menus()) menus->ShowCreateAccountMenu();
}

void UserAccountMenu::ChangePasswordPressed() {
  const UserIDService* accounts = Accounts();
  if (AppMenuManager* menus = Menus(); menus && accounts) {
    menus->ShowChangePasswordMenu(accounts->LinkedAccountLoginId().value_or(""));
  }
}

void UserAccountMenu::ForgotPasswordPressed() {
  if (AppMenuManager* menus = Menus()) menus->ShowResetPasswordMenu(false);
}

// A linked player goes straight to the login. An unlinked one must first confirm a warning,
// because the current progress could not be recovered by logging in again.
void UserAccountMenu::LoadGamePressed() {
  AppMenuManager* menus = Menus();
  const UserIDService* accounts = Accounts();
  if (!menus || !accounts) return;
  if (accounts->IsAccountLinked()) {
    menus->ShowLoginMenu(false);
    return;
  }
  AlertMenu* alert = menus->ShowAlertConfirmDecline(
      "Warning",
      "Current game is not linked to email account, all progress will be lost if you log into another account.",
      [] {
        if (AppMenuManager* later = Menus()) later->ShowLoginMenu(false);
      },
      {});
  if (alert) {
    alert->SetConfirmText("Login");
    alert->SetDeclineText("Cancel");
  }
}

void UserAccountMenu::GetSupportCodePressed() {
  StartRoutine(FetchingSupportCode());
}

Engine::Routine UserAccountMenu::FetchingSupportCode() {
  UserIDService* accounts = Accounts();
  if (!accounts) co_return;
  const std::optional<std::string> code = co_await accounts->GetSupportCodeAsync();
  Alert(false, "Support Code",
        code ? "Support Code: " + *code
             : "Unable to fetch support code, check your internet connection and try again.");
}

// A connection error is retried after kRetryInSeconds without troubling the player; any other
// error brings up the alert.
void UserIDServiceHandler::FailedToSetupValidSession(UserIDService& service, ValidSessionError error) {
  if (error == ValidSessionError::ConnectingToServerError) {
    service.RetryInitialization(kRetryInSeconds);
    return;
  }
  ShowFailureAlert(service);
}

void UserIDServiceHandler::ShowFailureAlert(UserIDService& service) {
  AppMenuManager* menus = Menus();
  if (!menus) return;
  const bool email = service.EmailLinkingEnabled();
  std::string message = email ? "Please check your connection and retry or re-login if you have created an account."
                              : "Please check your connection and retry.";
  // Without a support address the sentence is left out, and with it the user id. The id is added
  // when there is one, and the full stop comes after both.
  if (const std::string support = SupportEmail(); !support.empty()) {
    message += " If you continue to have issues contact " + support;
    if (const auto id = service.UserID(false)) message += " with your user id " + *id;
    message += ".";
  }
  // The alert may outlive the service. The callbacks hold a plain reference to it, so they must
  // test this tracked one before they touch it.
  const Engine::Ref<Engine::Tracked> alive(&service);
  const auto retry = [alive, &service] {
    if (alive) service.RetryInitialization(0);
  };
  AlertMenu* alert = nullptr;
  if (email) {
    alert =
        menus->ShowGlobalAlertConfirmDecline("Unable to setup user account.", message, retry, [this, alive, &service] {
          if (!alive) return;
          AppMenuManager* later = Menus();
          UserLoginMenu* login = later ? later->ShowLoginMenu(true) : nullptr;
          if (login)
            login->OnCancel.Add([this, alive, &service] {
              if (alive) ShowFailureAlert(service);
            });
        });
    if (alert) alert->SetDeclineText("Email Login");
  } else {
    alert = menus->ShowGlobalAlertMessage("Unable to setup user account.", message, retry);
  }
  if (alert) {
    // With the close button hidden and the Android back button ignored, the player has to pick one
    // of the offered actions.
    alert->SetHideCloseButton(true);
    alert->SetConfirmText("Retry");
    alert->closeMenuOnAndroidBackButton = false;
  }
}

// Unlike the login opened from the failure alert, this one has no cancel handler; its close button
// is hidden instead.
void UserIDServiceHandler::RequireEmailLogin(UserIDService&) {
  AppMenuManager* menus = Menus();
  UserLoginMenu* login = menus ? menus->ShowLoginMenu(true) : nullptr;
  if (!login) return;
  login->SetMessage("Please check your connection and login to your account.");
  login->SetHideCloseButton(true);
}

// An empty text stands for a missing interface or configuration, and ShowFailureAlert then omits
// the contact sentence.
std::string UserIDServiceHandler::SupportEmail() const {
  if (!AppInterface::DoesInstanceExist() || !AppInterface::Instance().Config) return {};
  return AppInterface::Instance().Config->SupportEmail;
}
