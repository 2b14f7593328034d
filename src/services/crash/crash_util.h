#pragma once

#include <string>

namespace Quillbrook::Reporting {

/// Test triggers of the debug menu, each provoking one kind of failure so that the report path can be checked.
class CrashUtil {
public:
  static void InvokeLogError();
  static void InvokeEngineOutOfMemory();
  static void InvokeNullReferenceException();
  static void InvokeBoundsException();
  static void InvokeThrowException();
  static void InvokeCrashReportNotify();
  static void InvokeCrashReportBreadcrumbCrumbA();
  static void InvokeCrashReportBreadcrumbB();
  static void InvokeCrashReportBreadcrumbCWithParams();

  static void LeaveCrashReportBreadcrumb(const std::string& desc, bool additionalData);
};

/// The triggers that end the process in the platform's own ways: a native fault, a native exception, an error on a
/// thread of the platform's runtime, and a main thread that stops answering.
class CrashUtilAndroid {
public:
  static void InvokeCPlusPlusNullDereference();
  static void InvokeCPlusPlusException();
  static void InvokeJavaOutOfBounds();
  static void InvokeJavaANR();
};

} // namespace Quillbrook::Reporting
