/*
 * Checks which 2D colliders lie under a point and in which order they are reported. Each query
 * goes through NamesAt, which lists the owners' names, while the test moves, disables and destroys
 * the colliders in between.
 */
#include "engine/physics/collider2d.h"
#include "engine/physics/register.h"
#include "engine/scene/loop.h"
#include "engine/scene/scene.h"

#include <gmock/gmock.h>

namespace {

using namespace Engine;
using testing::ElementsAre;
using testing::IsEmpty;

class PointQueryTest : public testing::Test {
protected:
  PointQueryTest() {
    RegisterPhysicsTypes();
    Scenes::Create("Board");
  }

  // Clears the loop's state, so that objects made here don't show up in later tests.
  ~PointQueryTest() override { Loop::Reset(); }

  static std::vector<std::string> NamesAt(Vec2 point) {
    std::vector<std::string> names;
    for (const Collider2D* hit : Physics2D::HitsAt(point))
      names.push_back(hit->Name());
    return names;
  }
};

TEST_F(PointQueryTest, EveryHitInTheOrderTheCollidersWereMade) {
  Ref<Object> mask = CreateObject("Mask");
  mask->AddComponent<CircleCollider2D>().SetRadius(2);
  Ref<Object> piece = CreateObject("Piece");
  piece->SetLocalPosition({1, 0, 5});
  // Centred on x 1, the box holds 1.4 but no longer 1.6, where the circle of radius 2 is hit
  // alone.
  piece->AddComponent<BoxCollider2D>();
  Ref<Object> turned = CreateObject("Turned");
  turned->SetLocalPosition({3, 0, 0});
  turned->SetLocalEulerAngles({0, 0, 90});
  turned->SetLocalScale({2, 1, 1});
  // Scaled to 2 by 0.5 and then turned upright, the box spans x 2.75 to 3.25 and y -1 to 1. So (3,
  // 0.9) hits and (3.4, 0) misses.
  turned->AddComponent<BoxCollider2D>().SetSize({1, 0.5f});

  EXPECT_THAT(NamesAt({1.4f, 0.4f}), ElementsAre("Mask", "Piece")) << "z plays no part";
  EXPECT_THAT(NamesAt({1.6f, 0}), ElementsAre("Mask"));
  EXPECT_THAT(NamesAt({-1.9f, 0}), ElementsAre("Mask"));
  EXPECT_THAT(NamesAt({3, 0.9f}), ElementsAre("Turned")) << "the box turns and stretches with its object";
  EXPECT_THAT(NamesAt({3.4f, 0}), IsEmpty());

  // A collider that goes and comes back keeps its place in the order.
  mask->SetActive(false);
  EXPECT_THAT(NamesAt({1.4f, 0.4f}), ElementsAre("Piece"));
  mask->SetActive(true);
  EXPECT_THAT(NamesAt({1.4f, 0.4f}), ElementsAre("Mask", "Piece"));

  // Moves the box to x 11 while its object stays in place.
  piece->GetComponent<BoxCollider2D>()->SetOffset({10, 0});
  EXPECT_THAT(NamesAt({1.4f, 0.4f}), ElementsAre("Mask"));
  Destroy(mask.Get());
  // Destroy takes effect with the frame, so the query comes after it.
  Loop::Frame(0.02f);
  EXPECT_THAT(NamesAt({0, 0}), IsEmpty());
}

} // namespace
