#include "app/registration.h"

namespace App {

void RegisterAllTypes() {}

} // namespace App
