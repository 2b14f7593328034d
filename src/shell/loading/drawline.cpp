#include "shell/loading/drawline.h"

#include <algorithm>

void Drawline::OnStart() {
  const Engine::Vec3 from = origin->Position();
  const Engine::Vec3 to = destination->Position();
  lineRenderer = GetComponent<Engine::LineRenderer>();
  lineRenderer->SetPosition(0, OnLine(from));
  lineRenderer->SetPosition(1, OnLine(from));
  lineRenderer->SetWidth(0.45f, 0.45f);
  dist = glm::distance(from, to);
}

void Drawline::OnFrame() {
  if (!lineRenderer || !origin || !destination) return;
  // The length grows by a fixed share of the whole each frame. A line shorter than one unit grows until it is whole
  // too, rather than stopping when the count reaches its length.
  if (counter >= dist && counter >= 1) return;
  counter += 0.1f / lineDrawSpeed;
  const Engine::Vec3 from = origin->Position();
  const Engine::Vec3 towards = destination->Position() - from;
  const float length = glm::length(towards);
  const Engine::Vec3 direction = length > 0 ? towards / length : Engine::Vec3(0);
  lineRenderer->SetPosition(1, OnLine(from + dist * std::min(counter, 1.0f) * direction));
}

Engine::Vec3 Drawline::OnLine(Engine::Vec3 world) const {
  return lineRenderer->UseWorldSpace() ? world : lineRenderer->GetObject().InverseTransformPoint(world);
}
