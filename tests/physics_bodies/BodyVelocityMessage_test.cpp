// The fixed step's write-back tells components that follow a body's velocity (a
// navigation obstacle on the body's game object) of it, after each pose it writes.
#include "runtime/navigation/NavMeshAsset.h"
#include "runtime/navigation/NavMeshObstacle.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/player/PlayerStartup.h"

#include <gtest/gtest.h>

using physics_test::PhysicsFixture;

namespace
{
// The navigation classes join the engine's classes before it first starts in this
// program, whichever suite starts it.
[[maybe_unused]] const bool kNavigationClassesAdded = (AddClassRegistration(&RegisterNavigationClasses), true);

using BodyVelocityMessageTest = PhysicsFixture;

TEST_F(BodyVelocityMessageTest, AnObstacleOnAFallingBodyHearsItsVelocity)
{
    GameObject* falling = NewObject("falling", Vector3f(0, 10, 0));
    Rigidbody* body = Add<Rigidbody>(*falling);
    Add<SphereCollider>(*falling);
    NavMeshObstacle* obstacle = Add<NavMeshObstacle>(*falling);
    falling->Activate();
    ASSERT_NE(falling->GetMessageInterest() & kInterestDidVelocityChange, 0u);
    EXPECT_EQ(obstacle->GetVelocity(), Vector3f(0, 0, 0));
    for (int i = 0; i < 10; ++i)
        manager->FixedStep(0.02f);
    EXPECT_LT(obstacle->GetVelocity().y, -1.0f) << "falling";
    EXPECT_EQ(obstacle->GetVelocity(), body->GetVelocity());

    // A body without such a component sends nothing (and falls all the same).
    GameObject* plain = NewObject("plain", Vector3f(5, 10, 0));
    Rigidbody* other = Add<Rigidbody>(*plain);
    Add<SphereCollider>(*plain);
    plain->Activate();
    EXPECT_EQ(plain->GetMessageInterest() & kInterestDidVelocityChange, 0u);
    manager->FixedStep(0.02f);
    EXPECT_LT(other->GetVelocity().y, 0.0f);
}
} // namespace
