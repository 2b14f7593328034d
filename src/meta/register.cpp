#include "meta/register.h"

#include "meta/time/time_service_manager.h"

void RegisterMetaTypes() {
  Engine::Types::Register<TimeServiceManager>();
}
