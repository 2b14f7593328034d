#include "app/registration.h"

#include "framework/register.h"
#include "shell/startup/register.h"

namespace App {

void RegisterAllTypes() {
  Quillbrook::RegisterFrameworkTypes();
  RegisterShellTypes();
}

} // namespace App
