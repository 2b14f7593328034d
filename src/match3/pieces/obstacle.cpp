/*
 * Takes hits off a cell's overlay and keeps its picture in step with the layers left. Explode runs
 * the steps of a hit in a fixed order and calls the hooks TriggerDestroyAnimation, PlaySound and
 * UpdateImage, which subclasses fill in as needed. They share obstacleCount, which picks the
 * sprite and the chain link to break, and decides when the type becomes None. Constructors set
 * obstacleType before they draw, because sprite names are built from it.
 */
#include "match3/pieces/obstacle.h"

#include "engine/animation/animator.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "match3/ui/sound_manager.h"

namespace Tessellary::Game::Common {

std::string Obstacle::NameWithCount() const {
  return Engine::EnumName(obstacleType) + std::to_string(obstacleCount);
}

void Obstacle::Explode(Engine::Object* effect, Engine::Vec3 position) {
  // Must run before the count drops, since Chain picks its link by the old count: a hit at 2
  // breaks ChainLink2, a hit at 1 breaks ChainLink1.
  TriggerDestroyAnimation();
  --obstacleCount;
  if (effect) effect->SetPosition(position);
  PlaySound();
  // At 0 the picture is left alone, so no sprite name ending in 0 is ever looked up from here.
  if (obstacleCount != 0) {
    UpdateImage();
  } else {
    obstacleType = ObstacleType::None;
  }
}

void Obstacle::ShowCountImage() {
  const auto sprite = Engine::Sprite::Load("Game/" + NameWithCount());
  if (!sprite) {
    Engine::Log::Info("Unable to find sprite at Resources/Game/" + NameWithCount());
    return;
  }
  if (!instanceOfTemplate) return;
  if (auto* renderer = instanceOfTemplate->GetComponent<Engine::SpriteRenderer>()) renderer->SetSprite(sprite);
}

void Obstacle::CheckCount(int low, int high, const char* message) const {
  if (obstacleCount < low || obstacleCount > high) Engine::Log::Info(message + std::to_string(obstacleCount));
}

Honey::Honey(int count, Engine::Ref<Engine::Object> object, int x, int y) : Obstacle(count, std::move(object), x, y) {
  obstacleType = ObstacleType::Honey;
}

void Honey::PlaySound() {
  Core::SoundManager::Play("Honey", 1);
}

Ice::Ice(int count, Engine::Ref<Engine::Object> object, int x, int y) : Obstacle(count, std::move(object), x, y) {
  obstacleType = ObstacleType::Ice;
}

void Ice::PlaySound() {
  Core::SoundManager::Play("Ice", 1);
}

Syrup::Syrup(int count, Engine::Ref<Engine::Object> object, int x, int y) : Obstacle(count, std::move(object), x, y) {
  obstacleType = ObstacleType::Syrup;
  CheckCount(1, 2,
             "Obstacle count for Syrups must be 1 or 2 initially. Go and change your json level file to fix this. "
             "Count is ");
  Syrup::UpdateImage();
}

void Syrup::PlaySound() {
  Core::SoundManager::Play("Ice", 0.65f);
}

Chain::Chain(int count, Engine::Ref<Engine::Object> object, int x, int y) : Obstacle(count, std::move(object), x, y) {
  obstacleType = ObstacleType::Chain;
  CheckCount(1, 2,
             "Obstacle count for Chains must be 1 or 2 initially. Go and change your json level file to fix this. "
             "Count is ");
  // A pooled chain may have shown one link before: show the second link exactly when there is one.
  if (instanceOfTemplate) {
    if (Engine::Object* second = instanceOfTemplate->Find("ChainLink2")) second->SetActive(obstacleCount != 1);
  }
}

void Chain::TriggerDestroyAnimation() {
  // CheckCount only logs a count above 2, so it can get here. It matches no link and plays
  // nothing, but Explode still takes the hit off.
  const char* link = obstacleCount == 1 ? "ChainLink1" : obstacleCount == 2 ? "ChainLink2" : nullptr;
  if (!link || !instanceOfTemplate) return;
  if (Engine::Object* child = instanceOfTemplate->Find(link)) {
    if (auto* animator = child->GetComponent<Engine::Animator>(); animator && child->IsActiveInHierarchy())
      animator->SetTrigger("Brake");
  }
}

Jelly::Jelly(int count, Engine::Ref<Engine::Object> object, int x, int y) : Obstacle(count, std::move(object), x, y) {
  obstacleType = ObstacleType::Jelly;
  CheckCount(1, 3,
             "Obstacle count for Jellies must be between 1 and 3 initially. Go and change your json level file to "
             "fix this. Count is ");
  // Draws the starting count, so it has to follow the type: Jelly with 2 layers loads
  // "Game/Jelly2". Virtual calls in a constructor do not reach a more derived class, and the
  // qualified name makes that plain.
  Jelly::UpdateImage();
}

} // namespace Tessellary::Game::Common
