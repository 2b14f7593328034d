#include "meta/register.h"

#include "meta/player/currency.h"
#include "meta/time/time_service_manager.h"
#include "meta/tutorial/register.h"

void RegisterMetaTypes() {
  Engine::Types::Register<Currency>();
  Engine::Types::Register<TimeServiceManager>();
  RegisterTutorialTypes();
}
