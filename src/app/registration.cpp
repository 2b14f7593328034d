#include "app/registration.h"

#include "framework/register.h"
#include "meta/register.h"
#include "shell/startup/register.h"

namespace App {

void RegisterAllTypes() {
  Quillbrook::RegisterFrameworkTypes();
  RegisterShellTypes();
  RegisterMetaTypes();
}

} // namespace App
