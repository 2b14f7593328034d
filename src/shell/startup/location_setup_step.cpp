#include "shell/startup/location_setup_step.h"

#include "engine/core/errors.h"
#include "meta/town/location_manager.h"
#include "shell/app_interface.h"

void LocationSetupStep::StartupExecution(Quillbrook::Util::ExecutionStepQueue&, const Quillbrook::Util::Metadata&) {
  LocationManager* locations = GetObject().GetComponentInChildren<LocationManager>(true);
  if (!locations) throw Engine::InvalidOperation("The location step has no LocationManager below it.");
  AppInterface::Instance().LocationManager = locations;
  // The scene arrives later; a failed load is logged by the task that nobody awaits.
  locations->TransitToLocation(locations->defaultLocationID);
  _isAsyncExecutionCompleted = true;
}
