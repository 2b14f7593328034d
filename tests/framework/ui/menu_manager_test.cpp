/*
 * Drives a MenuManager with menus that append each callback to one shared list, so the tests can
 * compare exactly which menus were told what, and in which order. The fixture builds a scene with
 * a manager in it; a test then adds or removes menus directly, or presses Escape and runs a frame.
 * Errors that the manager logs are taken from the capture and compared as well.
 */
#include "engine/assets/resources.h"
#include "engine/input/input.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "framework/register.h"
#include "framework/ui/default_menu.h"
#include "framework/ui/menu_manager.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

namespace {

using namespace Quillbrook::UI;
using Engine::Ref;
using testing::ElementsAre;
using testing::IsEmpty;

// Shared by every NotingMenu, so entries from different menus keep their true order. Tests clear
// it after their set-up to compare only the step that follows.
std::vector<std::string> calls;

/// A menu that notes what the stack tells it, and can be told how to answer.
class NotingMenu : public Engine::Component, public IMenu {
public:
  static void Describe(Engine::Type<NotingMenu>& type) {
    type.Field("hides", &NotingMenu::hides).Field("blocks", &NotingMenu::blocks);
  }

  Engine::Object& sceneObject() override { return GetObject(); }
  Quillbrook::UI::MenuManager* MenuManager() const override { return manager; }
  void SetMenuManager(Quillbrook::UI::MenuManager* value) override { manager = value; }
  bool DoesHideMenusBelowMenu() override { return hides; }
  bool DoesBlockInteractionBelowMenu() override { return blocks; }
  void MenuDidBecomeTopMenu() override {
    Note("top");
    // The callback is emptied before it runs, so it fires once even if it throws or the menu
    // becomes top again later.
    if (onTop) std::exchange(onTop, nullptr)();
  }
  void MenuAddedToMenuManager(Quillbrook::UI::MenuManager&) override { Note("added"); }
  void MenuRemovedFromMenuManager(Quillbrook::UI::MenuManager&) override { Note("removed"); }
  void SetMenuToBeVisible(bool visible) override { Note(visible ? "shown" : "hidden"); }
  void SetMenuInteractability(bool interactable) override { Note(interactable ? "enabled" : "disabled"); }
  bool HandleAndroidBackNavigation() override {
    Note("back");
    // Asks for the removal while the manager is still inside its call to this menu. It needs a
    // menu that is already in the stack, since manager is null until SetMenuManager is called.
    if (closesOnBack) manager->RemoveMenu(this, true);
    return takesBack;
  }

  bool hides = false;
  bool blocks = true;
  bool takesBack = false;
  bool closesOnBack = false;
  std::function<void()> onTop;

private:
  // An entry is the object's name, a space and the event, such as "B top".
  void Note(const std::string& what) { calls.push_back(Name() + " " + what); }

  Quillbrook::UI::MenuManager* manager = nullptr;
};

class MenuStackTest : public testing::Test {
protected:
  // The types are registered and the content mounted before anything is created, and the scene
  // exists before the manager's object. Clearing the list drops what an earlier test left in it.
  MenuStackTest() {
    Quillbrook::RegisterFrameworkTypes();
    Engine::Types::Register<NotingMenu>();
    content.Write("Prefabs/Menus/Alert.json", R"({"name": "Alert", "components": [{"type": "NotingMenu"}]})");
    Engine::Resources::Mount({content.Path()});
    Engine::Scenes::Create("Main");
    stack = &Engine::CreateObject("GlobalMenuRoot")->AddComponent<MenuManager>();
    calls.clear();
  }

  // Runs before the members are destroyed, so the content folder and the log capture still exist
  // during the reset.
  ~MenuStackTest() override { Engine::Loop::Reset(); }

  // Makes the menu without adding it to the stack; the test passes it to AddMenu itself. It blocks
  // interaction below it unless the test changes that.
  NotingMenu& Menu(const std::string& name, bool hides = false) {
    auto& menu = Engine::CreateObject(name)->AddComponent<NotingMenu>();
    menu.hides = hides;
    return menu;
  }

  Testing::TemporaryFolder content;
  Testing::LogCapture log;
  // Not owned. A test that resets the loop must point it at a new manager before using it again.
  MenuManager* stack;
};

TEST_F(MenuStackTest, AMenuThatHidesThoseBelowItHidesThem) {
  NotingMenu& a = *stack->AddMenu(&Menu("A"));
  NotingMenu& b = *stack->AddMenu(&Menu("B", true));
  NotingMenu& c = *stack->AddMenu(&Menu("C"));
  EXPECT_TRUE(stack->IsMenuVisible(&c));
  EXPECT_TRUE(stack->IsMenuVisible(&b));
  // B hides A even though C, the top menu, hides nothing: a hiding menu counts wherever it stands
  // in the stack.
  EXPECT_FALSE(stack->IsMenuVisible(&a));
  EXPECT_TRUE(stack->IsTopMenu(&c));
  EXPECT_EQ(c.GetObject().Parent(), &stack->GetObject());

  calls.clear();
  stack->RemoveMenu(&c, false);
  // C blocked interaction below it, so its removal enables B again.
  EXPECT_THAT(calls, ElementsAre("C removed", "B enabled", "B top")) << "B stayed visible, so it is not told so";
  calls.clear();
  stack->RemoveMenu(&a, false);
  EXPECT_THAT(calls, ElementsAre("A removed")) << "not the top: no new top";
}

TEST_F(MenuStackTest, TheBackKeyGoesDownPastMenusThatDoNotBlockAndCloseThemAfterThePass) {
  NotingMenu& below = *stack->AddMenu(&Menu("Below"));
  below.takesBack = true;
  below.closesOnBack = true;
  NotingMenu& above = Menu("Above");
  above.blocks = false;
  stack->AddMenu(&above);
  // Above neither blocks nor takes the key, so the press is offered to it first and then to Below.
  calls.clear();

  Engine::Input::KeyDown(Engine::Input::Key::Escape);
  Engine::Loop::Frame(0.016f);
  Engine::Input::KeyUp(Engine::Input::Key::Escape);
  EXPECT_THAT(calls, ElementsAre("Above back", "Below back", "Below removed"));
  EXPECT_FALSE(stack->IsMenuInStack(&below));

  // Below has closed itself, so this empties the stack and the next press finds no menu to take
  // it.
  stack->RemoveMenu(&above, true);
  Engine::Input::KeyDown(Engine::Input::Key::Escape);
  Engine::Loop::Frame(0.016f);
  Engine::Input::KeyUp(Engine::Input::Key::Escape);
  EXPECT_THAT(log.TakeErrors(), ElementsAre("No menus were able to handle the android back button action."));
}

TEST_F(MenuStackTest, AMenuThatTheBackKeyDoesNotCloseKeepsItUnlessTouchesPassBelow) {
  // Both menus are removed at the end of each pass, so the second starts with an empty stack.
  for (const bool touchesPassBelow : {false, true}) {
    NotingMenu& below = *stack->AddMenu(&Menu("Below"));
    below.takesBack = true;
    auto& kept = Engine::CreateObject("Kept")->AddComponent<DefaultMenu>();
    kept.closeMenuOnAndroidBackButton = false;
    kept.allowTouchesBelowMenu = touchesPassBelow;
    kept.shouldHideMenusBelowMenu = false;
    stack->AddMenu(&kept);
    calls.clear();

    Engine::Input::KeyDown(Engine::Input::Key::Escape);
    Engine::Loop::Frame(0.016f);
    Engine::Input::KeyUp(Engine::Input::Key::Escape);
    EXPECT_TRUE(stack->IsTopMenu(&kept));
    EXPECT_THAT(log.TakeErrors(), IsEmpty()) << "touches pass below: " << touchesPassBelow;
    // When touches pass, Below gets the key and takes it. Otherwise the press ends at the kept
    // menu, and even then no error is logged.
    if (touchesPassBelow)
      EXPECT_THAT(calls, ElementsAre("Below back"));
    else
      EXPECT_THAT(calls, IsEmpty());
    stack->RemoveMenu(&kept, true);
    stack->RemoveMenu(&below, true);
  }
}

TEST_F(MenuStackTest, EditsFromInsideACallbackWaitTheirTurn) {
  NotingMenu& first = Menu("First");
  NotingMenu& second = Menu("Second");
  first.onTop = [&] {
    // This call returns before Second is told anything, which is why "asked" comes straight after
    // "First top". The waiting add is carried out before the outer AddMenu returns.
    stack->AddMenu(&second);
    calls.push_back("asked");
  };
  stack->AddMenu(&first);
  EXPECT_THAT(calls, ElementsAre("First shown", "First enabled", "First added", "First top", "asked", "Second shown",
                                 "Second enabled", "First disabled", "Second added", "Second top"));
}

TEST_F(MenuStackTest, AMenuThatThrowsFromItsCallbackLeavesTheStackWorking) {
  NotingMenu& broken = Menu("Broken");
  broken.onTop = [] { throw std::runtime_error("the menu broke"); };
  EXPECT_THROW(stack->AddMenu(&broken), std::runtime_error);
  NotingMenu& next = Menu("Next");
  stack->AddMenu(&next);
  EXPECT_TRUE(stack->IsTopMenu(&next)) << "an add after the failure is made, not queued for ever";
  // Broken becomes top again here, but its callback was already used up, so nothing throws this
  // time.
  stack->RemoveMenu(&next, false);
  EXPECT_THAT(stack->MenuStack(), ElementsAre(&broken));
  log.TakeErrors();
}

TEST_F(MenuStackTest, TemplatesAreLoadedOnceAndReleasedWhenNoInstanceLives) {
  NotingMenu* one = stack->CreateAndAddMenuFromResource<NotingMenu>("Prefabs/Menus/Alert");
  NotingMenu* two = stack->CreateAndAddMenuFromResource<NotingMenu>("Prefabs/Menus/Alert");
  ASSERT_TRUE(one && two);
  auto& cache = ResourceCache::DefaultInstance();
  EXPECT_TRUE(cache.IsResourceLoaded("Prefabs/Menus/Alert"));
  stack->RemoveMenu(one, true);
  // One menu leaves through the manager and the other is destroyed directly, so no instance is
  // left when the cache is cleared.
  Engine::Destroy(&two->GetObject());
  Engine::Loop::Frame(0.016f);
  stack->ClearUnusedResourceCache(false);
  EXPECT_THAT(log.Take(Engine::Log::Level::Warning), ElementsAre(testing::HasSubstr("Null references where found")));
  EXPECT_FALSE(cache.IsResourceLoaded("Prefabs/Menus/Alert"));
  log.TakeErrors();

  EXPECT_THROW(stack->CreateAndAddMenuFromResource<NotingMenu>("Prefabs/Menus/Nowhere"), BadResourcePathException);
}

TEST_F(MenuStackTest, AResetForgetsTheSharedTemplatesWithTheRunSoTheNextRunLoadsThemAgain) {
  NotingMenu* before = stack->CreateAndAddMenuFromResource<NotingMenu>("Prefabs/Menus/Alert");
  ASSERT_NE(before, nullptr);
  Engine::Loop::Reset();
  EXPECT_FALSE(ResourceCache::DefaultInstance().IsResourceLoaded("Prefabs/Menus/Alert"));

  // Only the scene and the manager are made again; the registered types and the mounted content
  // are still usable after the reset.
  Engine::Scenes::Create("Main");
  stack = &Engine::CreateObject("GlobalMenuRoot")->AddComponent<MenuManager>();
  NotingMenu* after = stack->CreateAndAddMenuFromResource<NotingMenu>("Prefabs/Menus/Alert");
  ASSERT_NE(after, nullptr) << "the next run's menu is made from its own load of the template";
  EXPECT_TRUE(stack->IsTopMenu(after));
  EXPECT_THAT(log.TakeErrors(), IsEmpty());
}

TEST_F(MenuStackTest, MisuseIsReportedAndChangesNothing) {
  NotingMenu& menu = *stack->AddMenu(&Menu("Once"));
  EXPECT_EQ(stack->AddMenu(&menu), nullptr);
  stack->RemoveMenu(static_cast<IMenu*>(nullptr), false);
  NotingMenu& stranger = Menu("Stranger");
  // Removing a menu that was never added logs two errors, so the three misuses give four messages.
  stack->RemoveMenu(&stranger, false);
  EXPECT_THAT(
      log.TakeErrors(),
      ElementsAre("Once (NotingMenu) has already been added to the stack.",
                  "null menu sent to RemoveMenuFromStack in MenuManager",
                  "Destroyed or already removed Stranger (NotingMenu) sent to RemoveMenuFromStack in MenuManager",
                  "Trying to remove Stranger (NotingMenu) which isn't in the stack"));
  EXPECT_THAT(stack->MenuStack(), ElementsAre(&menu));
}

} // namespace
