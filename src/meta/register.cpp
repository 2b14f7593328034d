#include "meta/register.h"

#include "meta/player/currency.h"
#include "meta/time/time_service_manager.h"
#include "meta/tutorial/register.h"
#include "meta/town/design_spot.h"
#include "meta/town/design_spot_menu.h"
#include "meta/town/location_manager.h"

void RegisterMetaTypes() {
  Engine::Types::Register<Currency>();
  Engine::Types::Register<TimeServiceManager>();
  RegisterTutorialTypes();
  Engine::Types::Register<Item>();
  Engine::Types::Register<DesignSpot>();
  Engine::Types::Register<DesignOptionItem>();
  Engine::Types::Register<DesignSpotTab>();
  Engine::Types::Register<DesignSpotMenuButton>();
  Engine::Types::Register<DesignSpotMenu>();
  Engine::Types::Register<Location>();
  Engine::Types::Register<LocationManager>();
}
