/*
 * Checks what single debug pages list and do, by building their rows straight from the factory
 * without opening a menu. Each test first puts the state a page reads into place, such as backend
 * settings, a localization manager or a manual clock. It then reads the row names, and some tests
 * press rows and read again. Much of that state is static or sits in AppInterface, so a test sets
 * what it relies on before the rows are used.
 */
#include "debug/testmenu/test_menu_objects_factory.h"
#include "engine/core/clock.h"
#include "engine/scene/scene_fixture.h"
#include "framework/localization/localization_manager.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "shell/app_interface.h"
#include "shell/startup/register.h"

#include <gmock/gmock.h>

namespace {

using testing::ElementsAre;
using testing::MatchesRegex;
using testing::StartsWith;

// Works the labels out afresh on each call, so the result is a snapshot and does not follow later
// presses.
std::vector<std::string> Names(const std::vector<TestMenuObject>& rows) {
  std::vector<std::string> names;
  for (const TestMenuObject& row : rows)
    names.push_back(row.Name());
  return names;
}

class Locale : public Quillbrook::Localization::ILocale {
public:
  Locale(std::string name, std::string code) : name(std::move(name)), code(std::move(code)) {}
  const std::string& LocaleName() const override { return name; }
  const std::string& Code() const override { return code; }

private:
  std::string name, code;
};

/// Two locales, "Hello World!" in each, and a count of the switches.
class Localization : public Quillbrook::Localization::ILocalizationManager {
public:
  bool Initialized() const override { return true; }
  std::shared_ptr<Quillbrook::Localization::ILocale> ActiveLocale() const override { return active; }
  // Compares pointers, not codes: setting the locale that is already active changes nothing and is
  // not counted, while another object with the same code would count as a switch.
  void SetActiveLocale(std::shared_ptr<Quillbrook::Localization::ILocale> locale) override {
    if (locale == active) return;
    active = std::move(locale);
    ++switches;
  }
  // The copied list still points to the same locale objects, which is what lets SetActiveLocale
  // recognise a repeated choice.
  std::vector<std::shared_ptr<Quillbrook::Localization::ILocale>> GetSupportedLocales() const override {
    return locales;
  }
  // One pair is translated: "Hello World!" under "fr". Any other key, or any key under "en", comes
  // back unchanged.
  std::string GetLocalizedString(const std::string& key) override {
    return active->Code() == "fr" && key == "Hello World!" ? "Bonjour le monde !" : key;
  }

  // Must stay declared before active, which is initialised from locales[0]. Members are
  // initialised in the order they are declared.
  std::vector<std::shared_ptr<Quillbrook::Localization::ILocale>> locales{
      std::make_shared<Locale>("English (en)", "en"), std::make_shared<Locale>("French (fr)", "fr")};
  std::shared_ptr<Quillbrook::Localization::ILocale> active = locales[0];
  int switches = 0;
};

class TestMenuPagesTest : public Testing::SceneTest {
protected:
  // No menus are set up, so the tests here use rows that work without a menu stack.
  TestMenuPagesTest() {
    RegisterShellTypes();
    Engine::Scenes::Create("Pages");
    AppInterface::CreateInstance();
  }
};

TEST_F(TestMenuPagesTest, TheDetailedPageShowsTheBackendIdentityAndTheDevice) {
  Orvel::OrvelConfigs::SetAppId("larkhaven");
  Orvel::OrvelConfigs::SetServerVersion("7");
  const auto rows = TestMenuObjectsFactory::DetailedInfoTestMenuObjects();
  const auto names = Names(rows);
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0], "Orvel App: larkhaven");
  EXPECT_EQ(names[1], "Orvel Version: 7");
  // What follows the prefix depends on the machine, and for the hash on the build, so the prefix
  // alone is compared.
  EXPECT_THAT(names[2], StartsWith("Device Model: "));
  EXPECT_THAT(names[3], StartsWith("GitHash: "));
  // These rows only inform, so none may offer a button.
  for (const TestMenuObject& row : rows)
    EXPECT_FALSE(row.IsExecutableTest());
  log.TakeErrors(); // a build without its hash says so
}

TEST_F(TestMenuPagesTest, TheLocalizationPageSwitchesLocalesAndItsLabelsFollow) {
  // Kept in a local variable as well as in AppInterface, so the test can read the count of
  // switches afterwards.
  auto localization = std::make_shared<Localization>();
  AppInterface::Instance().LocalizationManager = localization;
  // Clears the static instance, so that it cannot stand in for the manager set above.
  Quillbrook::Localization::LocalizationManager::SetInternalInstance(nullptr);
  const auto rows = TestMenuObjectsFactory::LocalizationTestMenuObjects();
  // The current locale and a sample text come first, then one row for each supported locale in
  // list order. That makes row 3 the French one.
  EXPECT_THAT(Names(rows), ElementsAre("Current Locale: English (en)", "Hello World!", "English (en)", "French (fr)"));
  rows[3].ExecuteTest();
  EXPECT_EQ(rows[0].Name(), "Current Locale: French (fr)");
  // Choosing French a second time passes the same pointer, so the count stays at 1.
  rows[3].ExecuteTest();
  EXPECT_EQ(localization->switches, 1);
}

TEST_F(TestMenuPagesTest, TheMemoryPageReadsItsFiguresAnewEachTime) {
  const auto rows = TestMenuObjectsFactory::MemoryObjects();
  // The figures differ from run to run, so the patterns ask for digits and nothing after them.
  EXPECT_THAT(Names(rows),
              ElementsAre("Unload Unused Resources", "ClearMenuUnusedResourceCache",
                          MatchesRegex("Memory In Use After Collection: [0-9]+"),
                          MatchesRegex("TotalAllocatedMemory: [0-9]+"), MatchesRegex("ManagedHeapSize: [0-9]+")));
  // No result is compared for these two presses: it is enough that they run without throwing.
  rows[0].ExecuteTest();
  rows[1].ExecuteTest();
}

TEST_F(TestMenuPagesTest, EachScheduledNotificationIsDueTenSecondsAfterItsPress) {
  // With a manual clock, time moves only through Advance, which makes the due times exact.
  Engine::Clock::UseManual(Engine::Clock::TimePoint{} + std::chrono::hours(100));
  // The list is static, so entries left by earlier presses would break the comparison below.
  TestMenuObjectsFactory::GrivvelEggCompletionTimes.clear();
  const auto start = Engine::Clock::Now();
  for (int press = 0; press < 3; ++press) {
    // The presses fall at 0, 1 and 2 seconds after start, so the due times are 10, 11 and 12. Each
    // press adds an entry and leaves the earlier ones in place.
    TestMenuObjectsFactory::ScheduleNotification();
    Engine::Clock::Advance(std::chrono::seconds(1));
  }
  EXPECT_THAT(TestMenuObjectsFactory::GrivvelEggCompletionTimes,
              ElementsAre(start + std::chrono::seconds(10), start + std::chrono::seconds(11),
                          start + std::chrono::seconds(12)));
}

} // namespace
