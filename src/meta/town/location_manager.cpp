/*
 * Hides the current location when a match-3 level starts and shows it when the level ends, and
 * swaps location scenes on a transit. The transit does not set currentLocation; the new location
 * does so itself when it starts, so lookups made before then do not see its spots. With no current
 * location, showing and hiding do nothing and lookups come back empty.
 */
#include "meta/town/location_manager.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"
#include "engine/scene/scene.h"
#include "match3/session/match3_manager.h"
#include "meta/player/player.h"

void LocationManager::OnStart() {
  Match3Manager::OnMatch3Start.Add(this, &LocationManager::Hide);
  Match3Manager::OnMatch3End.Add(this, &LocationManager::Show);
}

Engine::Task<> LocationManager::TransitToLocation(std::string locationID) {
  if (!Player::instance) throw Engine::InvalidOperation("A location needs the player, who does not exist yet.");
  Player& player = *Player::instance;
  // The player's id changes at once while currentLocation lags behind, so comparing ids keeps a
  // repeated request from loading the scene twice.
  if (locationID == player.currentLocationID) co_return;
  Engine::Log::Info("Transiting to {0}", locationID);
  if (Location* current = currentLocation.Get()) {
    if (const Engine::Scene* scene = current->GetObject().GetScene()) Engine::Scenes::UnloadAsync(scene->Name());
  }
  Engine::Scenes::Load(locationID, Engine::LoadMode::Additive);
  player.currentLocationID = locationID;
}

void LocationManager::Show() {
  if (Location* location = currentLocation.Get()) location->ShowCamera(true);
}

void LocationManager::Hide() {
  if (Location* location = currentLocation.Get()) location->ShowCamera(false);
}

void LocationManager::DesignSpotSelected(DesignSpot& designSpot, Item& item) {
  designSpot.SelectItem(item);
}

DesignSpot* LocationManager::GetDesignSpotFromCurrentLocation(const std::string& designSpotID) const {
  const Location* location = currentLocation.Get();
  // An empty id finds nothing, even if a spot's own id was left empty.
  if (!location || designSpotID.empty()) return nullptr;
  for (const Engine::Ref<DesignSpot>& spot : location->designSpots) {
    if (spot && spot->spotID == designSpotID) return spot.Get();
  }
  return nullptr;
}

// The pointers are not owned and last only as long as the location's spots.
std::vector<DesignSpot*> LocationManager::UnlockedDesignSpotsInCurrentLocation() const {
  std::vector<DesignSpot*> unlocked;
  if (const Location* location = currentLocation.Get()) {
    for (const Engine::Ref<DesignSpot>& spot : location->designSpots) {
      if (spot && spot->IsUnlocked()) unlocked.push_back(spot.Get());
    }
  }
  return unlocked;
}
