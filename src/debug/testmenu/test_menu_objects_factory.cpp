#include "debug/testmenu/test_menu_objects_factory.h"

#include "debug/overlays/memory_figures.h"
#include "engine/core/application.h"
#include "engine/core/format.h"
#include "engine/core/log.h"
#include "engine/scene/loader.h"
#include "framework/localization/localization_manager.h"
#include "sdk/runtime/config/orvel_configs.h"
#include "shell/app_interface.h"
#include "shell/build_texts.h"
#include "shell/menus/app_menu_manager.h"

namespace {

AppMenuManager* Menus() {
  return AppInterface::DoesInstanceExist() ? AppInterface::Instance().AppMenuManager.Get() : nullptr;
}

} // namespace

std::vector<TestMenuObject> TestMenuObjectsFactory::DetailedInfoTestMenuObjects() {
  const std::string hash = Quillbrook::Util::GitUtil::GitHash();
  std::vector<TestMenuObject> rows;
  rows.emplace_back("Orvel App: " + Orvel::OrvelConfigs::AppId().value_or(""), nullptr);
  rows.emplace_back("Orvel Version: " + Orvel::OrvelConfigs::ServerVersion().value_or(""), nullptr);
  rows.emplace_back("Device Model: " + Engine::Application::DeviceModel(), nullptr);
  rows.emplace_back("GitHash: " + hash.substr(0, std::min<size_t>(8, hash.size())), nullptr);
  rows.emplace_back(Engine::Application::Identifier(), nullptr);
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::AlertTestMenuObjects() {
  std::vector<TestMenuObject> rows;
  rows.emplace_back("Alert Pop up", [] {
    if (AppMenuManager* menus = Menus()) {
      menus->ShowAlertMessage("the title", "this is a message to the user",
                              [] { Engine::Log::Info("Confirm Pressed"); });
    }
  });
  rows.emplace_back("Question Pop up", [] {
    if (AppMenuManager* menus = Menus()) {
      menus->ShowAlertConfirmDecline(
          "the title", "this is a message to the user", [] { Engine::Log::Info("Confirm Pressed"); },
          [] { Engine::Log::Info("Decline Pressed"); });
    }
  });
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::MemoryObjects() {
  std::vector<TestMenuObject> rows;
  rows.emplace_back("Unload Unused Resources", [] { Engine::Templates::ReleaseUnused(); });
  rows.emplace_back("ClearMenuUnusedResourceCache", [] {
    if (AppMenuManager* menus = Menus()) menus->ClearMenuUnusedResourceCache();
  });
  // The allocator gives back what it holds free before the figure is read, as a collection would.
  rows.emplace_back(
      [] {
        MemoryFigures::ReleaseFree();
        return Engine::Format("Memory In Use After Collection: {0}", MemoryFigures::Now().allocatedBytes);
      },
      nullptr);
  rows.emplace_back([] { return Engine::Format("TotalAllocatedMemory: {0}", MemoryFigures::Now().residentBytes); },
                    nullptr);
  rows.emplace_back([] { return Engine::Format("ManagedHeapSize: {0}", MemoryFigures::Now().heapBytes); }, nullptr);
  return rows;
}

std::vector<TestMenuObject> TestMenuObjectsFactory::LocalizationTestMenuObjects() {
  using Quillbrook::Localization::ILocalizationManager;
  const std::shared_ptr<ILocalizationManager> manager =
      AppInterface::DoesInstanceExist() ? AppInterface::Instance().LocalizationManager : nullptr;
  std::vector<TestMenuObject> rows;
  rows.emplace_back(
      [manager] {
        const auto locale = manager ? manager->ActiveLocale() : nullptr;
        return Engine::Format("Current Locale: {0}", locale ? locale->ToString() : std::string());
      },
      nullptr);
  rows.emplace_back([] { return Quillbrook::Localization::StringExtensions::GetLocalizedString("Hello World!"); },
                    nullptr);
  if (!manager) return rows;
  for (const auto& locale : manager->GetSupportedLocales())
    rows.emplace_back(locale->LocaleName(), [manager, locale] { manager->SetActiveLocale(locale); });
  return rows;
}

void TestMenuObjectsFactory::ScheduleNotification() {
  constexpr int seconds = 10;
  GrivvelEggCompletionTimes.push_back(Engine::Clock::Now() + std::chrono::seconds(seconds));
  if (AppMenuManager* menus = Menus()) {
    menus->ShowAlertMessage(
        "",
        Engine::Format("A \"game event\" has begun that will take {0}s to complete. Background the app to see it.",
                       seconds) +
            " Note that notifications may be removed by the rate limitation rules in NotificationsManager. All "
            "pending notifications will be cleared on foregrounding.",
        nullptr);
  }
}
