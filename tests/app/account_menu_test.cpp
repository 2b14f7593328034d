/*
 * Puts the shipped login card into an empty scene and drives its login, create, reset and change
 * forms by filling the fields directly. The tests check the validation messages, which fields each
 * form shows, and that the back key leaves the card open. One card is switched from form to form
 * within a test, so they also show that nothing is left over from the form before.
 */
#include "app/options.h"
#include "app/registration.h"
#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/scene/loader.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "framework/ui/menu_manager.h"
#include "services/accounts/account_menus.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

/// The shipped login card, set up for each of its four forms, checks what was typed before it asks the server.
class LoginMenuTest : public testing::Test {
protected:
  LoginMenuTest() {
    App::RegisterAllTypes();
    content.Write("Scenes/Empty.json", R"({"objects": []})");
    // Two folders are mounted: the built content holds the login card, the temporary one the empty
    // scene it is put into.
    Engine::Resources::Mount({App::BuiltContentFolder(), content.Path()});
    Engine::Scenes::Load("Empty");
    menu = Engine::Instantiate(Engine::Templates::Load("Prefabs/Menus/UserLoginMenu"))->GetComponent<UserLoginMenu>();
  }
  // The engine is reset in the destructor's body, before the members are destroyed, so the
  // temporary folder and the log capture still exist while it runs.
  ~LoginMenuTest() override { Engine::Loop::Reset(); }

  std::string Error() const {
    const Engine::Label& label = *menu->ErrorMessagingLabel;
    // Text in a hidden label counts as no error, since the player cannot see it.
    return label.GetObject().IsActiveInHierarchy() ? label.text : "";
  }

  Testing::TemporaryFolder content;
  Testing::LogCapture log;
  UserLoginMenu* menu = nullptr;
};

TEST_F(LoginMenuTest, EachFormAsksForWhatItNeeds) {
  struct Case {
    const char* form;
    const char* email;
    const char* first;
    const char* second;
    const char* error;
  };
  // The rows run in order on the same menu, so a row without an error also shows that the last
  // message has gone: the fourth follows the third's short password. In the change form the first
  // password is the old one and the second the new, so "longenough" with "short" fails on length,
  // not as a mismatch.
  const Case cases[] = {
      {"login", "ann@example.com", "longenough", "", ""},
      {"login", "ann@", "longenough", "", "Invalid Email"},
      {"login", "ann@example.com", "short", "", "Password must be at least 8 characters."},
      {"create", "ann@example.com", "longenough", "longenough", ""},
      {"create", "ann@example.com", "longenough", "different", "Passwords do not match."},
      {"create", "ann@example.com", "", "", "Password must be at least 8 characters."},
      {"reset", "ann@example.com", "", "", ""},
      {"reset", "", "", "", "Invalid Email"},
      {"change", "ann@example.com", "longenough", "short", "Password must be at least 8 characters."},
      {"change", "ann@example.com", "oldpassword", "newpassword", ""},
  };
  for (const Case& c : cases) {
    const std::string form = c.form;
    if (form == "login") menu->InitializeLogin(false);
    if (form == "create") menu->InitializeCreateAccount();
    if (form == "reset") menu->InitializeResetPassword(false);
    // The else belongs to this test alone: the change form is given its address, and the other
    // three have it typed into the field.
    if (form == "change")
      menu->InitializeChangePassword(c.email);
    else
      menu->EmailInputField->SetText(c.email);
    menu->Password1InputField->SetText(c.first);
    menu->Password2InputField->SetText(c.second);
    EXPECT_EQ(menu->ValidateFields(), std::string(c.error).empty()) << form << " " << c.email << " " << c.first;
    EXPECT_EQ(Error(), c.error) << form << " " << c.email << " " << c.first;
  }
}

TEST_F(LoginMenuTest, FormsShowOnlyTheirFields) {
  EXPECT_FALSE(menu->closeMenuOnAndroidBackButton) << "the back key leaves no login half done";
  // Reset comes first because it hides the password and the "forgot" button; the login form after
  // it must bring both back.
  menu->InitializeResetPassword(false);
  EXPECT_FALSE(menu->Password1InputField->GetObject().IsActiveSelf());
  EXPECT_FALSE(menu->ForgotPasswordButton->GetObject().IsActiveSelf());
  menu->InitializeLogin(false);
  EXPECT_TRUE(menu->Password1InputField->GetObject().IsActiveSelf());
  EXPECT_FALSE(menu->Password2InputField->GetObject().IsActiveSelf());
  EXPECT_TRUE(menu->ForgotPasswordButton->GetObject().IsActiveSelf());
  EXPECT_EQ(menu->TitleLabel->text, "Login");
  menu->InitializeChangePassword("ann@example.com");
  EXPECT_EQ(menu->EmailInputField->Text(), "ann@example.com");
  EXPECT_FALSE(menu->EmailInputField->interactable) << "the address is the account's own";
  EXPECT_EQ(menu->Password2PlaceholderText->text, "New Password");
}

TEST_F(LoginMenuTest, TheBackKeyIsKeptWithoutClosingTheMenuOrReportingAnError) {
  auto& stack = Engine::CreateObject("GameMenuRoot")->AddComponent<Quillbrook::UI::MenuManager>();
  stack.AddMenu(menu);
  menu->InitializeLogin(false);
  int cancelled = 0;
  menu->OnCancel.Add([&] { ++cancelled; });
  // Each press gets a frame with the key down and one with it up, so the second counts as a new
  // press and shows that the first left the menu as it was.
  for (int press = 0; press < 2; ++press) {
    Engine::Input::KeyDown(Engine::Input::Key::Escape);
    Engine::Loop::Frame(0.016f);
    Engine::Input::KeyUp(Engine::Input::Key::Escape);
    Engine::Loop::Frame(0.016f);
  }
  EXPECT_TRUE(stack.IsTopMenu(menu));
  EXPECT_EQ(cancelled, 0);
  EXPECT_THAT(log.TakeErrors(), testing::IsEmpty());
}

} // namespace
