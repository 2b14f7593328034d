#include "app/registration.h"

#include "framework/register.h"
#include "platform/skeletal/register.h"

namespace App {

void RegisterAllTypes() {
  Skeletal::RegisterSkeletalTypes();
  Quillbrook::RegisterFrameworkTypes();
}

} // namespace App
