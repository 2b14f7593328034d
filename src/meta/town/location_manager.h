#pragma once

#include "engine/async/task.h"
#include "engine/scene/type.h"
#include "meta/town/location.h"

#include <string>
#include <vector>

/// Knows the current location of the town, replaces it by another location's scene, hides it while a level or a
/// story is on screen and shows it again afterwards, and finds its design spots.
class LocationManager : public Engine::Component {
public:
  static void Describe(Engine::Type<LocationManager>& type) {
    type.Field("defaultLocationID", &LocationManager::defaultLocationID);
  }

  /// Unloads the current location and loads the scene of this id beside the others. Done when the calls return: the
  /// new location becomes current when it starts. A transit to the current id does nothing.
  Engine::Task<> TransitToLocation(std::string locationID);
  void Show();
  void Hide();
  void DesignSpotSelected(DesignSpot& designSpot, Item& item);
  DesignSpot* GetDesignSpotFromCurrentLocation(const std::string& designSpotID) const;
  std::vector<DesignSpot*> UnlockedDesignSpotsInCurrentLocation() const;
  void LocationFinishedLoading(Location& loadedLocation) { currentLocation = &loadedLocation; }

  std::string defaultLocationID;
  Engine::Ref<Location> currentLocation;

protected:
  void OnStart() override;
};
