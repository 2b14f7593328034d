#include "app/registration.h"

#include "framework/register.h"

namespace App {

void RegisterAllTypes() {
  Quillbrook::RegisterFrameworkTypes();
}

} // namespace App
