/*
 * Checks that the localization manager, the package below it and the label component agree on the
 * language in use. The fixture writes one settings file and a string table for each of two
 * locales, mounts them as resources and sets the environment's language to French. Initialize only
 * starts the work; it finishes when the pending main-thread tasks run, and until then a lookup
 * returns its key. A later locale change goes from the manager to the package's selection and to
 * the enabled labels.
 */
#include "engine/assets/resources.h"
#include "engine/async/main_thread.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"
#include "engine/ui/label.h"
#include "framework/localization/engine_localization_manager.h"
#include "framework/localization/localize.h"
#include "framework/register.h"
#include "platform/localization/localization_package.h"
#include "support/log_capture.h"
#include "support/temporary_folder.h"

#include <gmock/gmock.h>

#include <cstdlib>

namespace {

using namespace Quillbrook::Localization;
using Platform::Localization::LocalizationSettings;
using testing::ElementsAre;
using testing::HasSubstr;

class LocalizationTest : public testing::Test {
protected:
  LocalizationTest() {
    content.Write("Localization/Settings.json", R"({"table": "Strings", "fallback": "en",
      "locales": [{"name": "English", "code": "en"}, {"name": "Français", "code": "fr"}]})");
    content.Write("Localization/Strings_en.json", R"({"play": "Play", "quit": "Quit"})");
    // French has no "quit", so looking that up in French reaches the fallback table.
    content.Write("Localization/Strings_fr.json", R"({"play": "Jouer"})");
    ::Engine::Resources::Mount({content.Path()});
    setenv("LANG", "fr_FR.UTF-8", 1);
    // By POSIX rules LC_ALL and LC_MESSAGES take precedence over LANG, so a value from the machine
    // running the test could hide the one just set.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
  }

  // The settings are one shared instance and must be reset, or the next test would start from this
  // one's state.
  ~LocalizationTest() override { LocalizationSettings::Instance().Reset(); }

  Testing::TemporaryFolder content;
  Testing::LogCapture log;
};

TEST_F(LocalizationTest, FollowsThePackagesSelectionBothWaysAndFallsBack) {
  // Constructing a manager also makes it the shared reference. Engine names carry a leading :: in
  // these tests because the using directive brings in a nested Engine namespace as well.
  Quillbrook::Localization::Engine::EngineLocalizationManager manager(LocalizationSettings::Instance());
  EXPECT_EQ(LocalizationManager::InternalReference(), &manager);
  EXPECT_THROW(manager.ActiveLocale(), ::Engine::InvalidOperation);
  std::vector<std::string> changes;
  std::vector<std::string> translatedDuringChange;
  manager.OnLocaleChanged.Add([&](const std::shared_ptr<ILocale>& locale) {
    changes.push_back(locale->Code());
    translatedDuringChange.push_back(StringExtensions::GetLocalizedString("play"));
  });

  manager.Initialize();
  EXPECT_EQ(manager.GetLocalizedString("play"), "play");
  ::Engine::MainThread::RunPending();
  ASSERT_TRUE(manager.Initialized());
  EXPECT_EQ(manager.ActiveLocale()->Code(), "fr") << "the system's language";
  EXPECT_THAT(translatedDuringChange, ElementsAre("play")) << "not yet initialized while the change is raised";
  // The space before the key and the line break after it are trimmed. A tab is not, so "play\t"
  // below is looked up as it stands and has no translation.
  EXPECT_EQ(manager.GetLocalizedString(" play\r\n"), "Jouer");
  EXPECT_EQ(manager.GetLocalizedString("quit"), "Quit") << "from the fallback locale";
  EXPECT_THAT(manager.GetLocalizedString("play\t"), HasSubstr("No translation found"));

  const auto english = manager.GetSupportedLocales().front();
  manager.SetActiveLocale(english);
  manager.SetActiveLocale(english);
  EXPECT_THAT(changes, ElementsAre("fr", "en"));
  EXPECT_EQ(LocalizationSettings::Instance().SelectedLocale()->code, "en");
  EXPECT_THROW(manager.Initialize(), ::Engine::InvalidOperation);
  EXPECT_THAT(log.Take(::Engine::Log::Level::Info),
              testing::Contains("Setting ActiveLocale to English from Français."));
  log.Take(::Engine::Log::Level::Warning);
}

TEST_F(LocalizationTest, SettingsOfTheWrongShapeAreAClearErrorNamingTheFile) {
  // Each text is valid JSON of a wrong shape, so parsing succeeds and the check of the shape has
  // to fail. Initialize can be called again after such a failure.
  for (const std::string settings : {R"([])", R"({"locales": {"code": "en"}})", R"({"locales": ["en"]})",
                                     R"({"table": 5, "locales": []})", R"({"locales": [{"code": 5}]})"}) {
    content.Write("Localization/Settings.json", settings);
    try {
      LocalizationSettings::Instance().Initialize([] {});
      ADD_FAILURE() << "accepted " << settings;
    } catch (const ::Engine::FormatError& error) {
      EXPECT_THAT(error.what(), HasSubstr("Localization/Settings.json")) << settings;
    }
  }
}

TEST_F(LocalizationTest, WithoutAManagerTextStaysAsItIs) {
  EXPECT_EQ(LocalizationManager::InternalReference(), nullptr);
  EXPECT_EQ(StringExtensions::GetLocalizedString("play"), "play");
}

TEST_F(LocalizationTest, ALocalizedLabelFollowsTheLocaleWhileItIsEnabled) {
  using Components::Localize_Text;
  Quillbrook::RegisterFrameworkTypes();
  ::Engine::Scenes::Create("Main");
  Quillbrook::Localization::Engine::EngineLocalizationManager manager(LocalizationSettings::Instance());
  manager.Initialize();
  ::Engine::MainThread::RunPending();
  const auto locales = manager.GetSupportedLocales();

  ::Engine::Object& object = *::Engine::CreateObject("Title");
  ::Engine::Label& label = object.AddComponent<::Engine::Label>();
  label.text = "play";
  // Takes its key from the label when it is added, so the label's text has to be set before.
  Localize_Text& localized = object.AddComponent<Localize_Text>();
  EXPECT_EQ(label.text, "Jouer") << "its own label's text is the key";
  manager.SetActiveLocale(locales.front());
  EXPECT_EQ(label.text, "Play");

  object.SetActive(false);
  manager.SetActiveLocale(locales.back());
  EXPECT_EQ(label.text, "Play") << "a disabled label does not follow";
  // Enabling the label translates it again, which picks up the change it missed.
  object.SetActive(true);
  EXPECT_EQ(label.text, "Jouer");
  localized.SetLocalizationKey("quit");
  EXPECT_EQ(label.text, "Quit") << "from the fallback locale";
  ::Engine::Loop::Reset();
}

TEST_F(LocalizationTest, ALocalizedLabelIsEmptyWithoutAManager) {
  Quillbrook::RegisterFrameworkTypes();
  ::Engine::Scenes::Create("Main");
  ::Engine::Object& object = *::Engine::CreateObject("Title");
  ::Engine::Label& label = object.AddComponent<::Engine::Label>();
  label.text = "play";
  object.AddComponent<Components::Localize_Text>();
  // The component clears its label here, whereas GetLocalizedString without a manager returns the
  // key unchanged.
  EXPECT_EQ(label.text, "");
  ::Engine::Loop::Reset();
}

} // namespace
