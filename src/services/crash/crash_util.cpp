/*
 * Provokes failures on purpose so that logging and crash reporting can be tried out. Some methods
 * fail within this process's own C++ code, while those of CrashUtilAndroid hand over to platform
 * triggers. Notify and the breadcrumbs need the client that CrashReportLauncher starts, and the
 * breadcrumb methods share one helper that checks for it.
 */
#include "services/crash/crash_util.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "engine/scene/object.h"
#include "platform/crash/crash_client.h"
#include "platform/crash/crash_triggers.h"
#include "services/crash/crash_report_launcher.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Quillbrook::Reporting {

namespace {

/// The pixels of the textures that the out-of-memory trigger makes; never emptied.
std::vector<std::vector<uint32_t>>* textures = nullptr;

} // namespace

void CrashUtil::InvokeLogError() {
  Engine::Log::Error("CrashUtil Call to the error log for testing.");
}

void CrashUtil::InvokeEngineOutOfMemory() {
  // Allocated once and kept through a plain pointer, so the memory stays held after the call and a
  // second call adds to it.
  if (!textures) textures = new std::vector<std::vector<uint32_t>>;
  // One entry is 2000 x 2000 pixels of 4 bytes, or 16,000,000 bytes, so 1001 of them ask for about
  // 16 GB. The non-zero fill writes to the memory instead of merely reserving it.
  for (int i = 0; i < 1001; ++i)
    textures->emplace_back(size_t(2000) * 2000, 0xff000000u);
}

void CrashUtil::InvokeNullReferenceException() {
  const Engine::Ref<Engine::Object> nothing;
  (void)nothing->Name();
}

void CrashUtil::InvokeBoundsException() {
  const std::array<int, 3> values = {1, 2, 3};
  // The valid indices are 0 to 2, so the checked access with 3 throws std::out_of_range. Being
  // volatile, the index is read at run time.
  volatile size_t index = 3;
  (void)values.at(index);
}

void CrashUtil::InvokeThrowException() {
  throw Engine::Error("This is a test exception.");
}

void CrashUtil::InvokeCrashReportNotify() {
  // The error is wrapped and handed over without being thrown to the caller, so the game runs on.
  // With no client this does nothing and logs nothing.
  if (const auto& client = CrashReportLauncher::s_CrashReportClient) {
    client->Notify(std::make_exception_ptr(Engine::InvalidOperation("Test error")));
  }
}

void CrashUtil::InvokeCrashReportBreadcrumbCrumbA() {
  LeaveCrashReportBreadcrumb("A", false);
}

void CrashUtil::InvokeCrashReportBreadcrumbB() {
  LeaveCrashReportBreadcrumb("B", false);
}

void CrashUtil::InvokeCrashReportBreadcrumbCWithParams() {
  LeaveCrashReportBreadcrumb("C", true);
}

void CrashUtil::LeaveCrashReportBreadcrumb(const std::string& desc, bool additionalData) {
  const auto& client = CrashReportLauncher::s_CrashReportClient;
  if (!client) {
    Engine::Log::Error("Crash reporting is not initialized: call InitializeCrashReport before leaving breadcrumbs.");
    return;
  }
  // "C" arrives here with true and gets test data and the Navigation type; "A" and "B" send only
  // their text.
  if (additionalData) {
    client->LeaveBreadcrumb("Test Breadcrumb " + desc, {{"test_data", "blah"}},
                            Platform::Crash::BreadcrumbType::Navigation);
  } else {
    client->LeaveBreadcrumb("Test Breadcrumb " + desc);
  }
}

void CrashUtilAndroid::InvokeCPlusPlusNullDereference() {
  Platform::Crash::Triggers::CppNullDeRef();
}

void CrashUtilAndroid::InvokeCPlusPlusException() {
  Platform::Crash::Triggers::CppException();
}

void CrashUtilAndroid::InvokeJavaOutOfBounds() {
  Platform::Crash::Triggers::CrashIndexOutOfBounds();
}

void CrashUtilAndroid::InvokeJavaANR() {
  // Logged before the trigger, since a blocked thread could not log it afterwards.
  Engine::Log::Warning("Calling: JavaCrashANR - this could take 30+ seconds to trigger...");
  Platform::Crash::Triggers::InfiniteLoop();
}

} // namespace Quillbrook::Reporting
