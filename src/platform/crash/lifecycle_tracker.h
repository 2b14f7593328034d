#pragma once

#include "engine/scene/component.h"
#include "engine/scene/type.h"

namespace Platform::Crash {

/// Follows the application's life for the crash-report client: frames for hang detection, pauses and resumes for
/// the foreground. The client puts it on an object of its own, kept across scene loads; others may add components
/// to that object to hear the same news.
class LifecycleTracker : public Engine::Component {
public:
  static void Describe(Engine::Type<LifecycleTracker>&) {}

private:
  void OnFrame() override;
  void OnPause(bool paused) override;
};

} // namespace Platform::Crash
