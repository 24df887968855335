// Character controllers telling their game object of what they met, root motion, and the
// controller manager, in the real kit. The script side's hit object is stood in for by a
// maker that records what it was given; a native handler receives the messages.
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/player/AnimatorMoveArgs.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/player/TimeManager.h"

#include <string>
#include <vector>

using physics_test::PhysicsFixture;

namespace
{
struct Delivered
{
    std::string made;     // the collider's game object, as the maker saw it
    std::string received; // as the message's receiver saw it
};
std::vector<Delivered>& Hits()
{
    static std::vector<Delivered> s_Hits;
    return s_Hits;
}
bool& DisableOnFirstHit()
{
    static bool s_Disable = false;
    return s_Disable;
}

ScriptingObjectPtr RecordingMaker(CharacterController&, const ControllerHitRecord& hit)
{
    Hits().push_back({hit.collider->GetGameObject().GetName(), std::string()});
    return reinterpret_cast<ScriptingObjectPtr>(&Hits().back());
}

void ReceiveHit(Object* receiver, int, MessageData& data)
{
    // The maker's record comes back as the message's script object.
    auto* record = reinterpret_cast<Delivered*>(data.extra);
    record->received = record->made;
    if (DisableOnFirstHit())
        if (auto* controller = static_cast<CharacterController*>(
                static_cast<Component*>(receiver)->GetGameObject().FindComponentDerivedFrom(CharacterController::kClassID)))
            controller->SetEnabled(false);
}

class ControllerHitTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        Hits().clear();
        Hits().reserve(64);
        DisableOnFirstHit() = false;
        SetControllerHitObjectMaker(&RecordingMaker);
        Listen(true);
        time = player_test::CreateManagerFromCode<TimeManager>(kTimeManagerSlot);
    }
    void TearDown() override
    {
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        DestroyObjectNow(time);
        SetControllerHitObjectMaker(nullptr);
        PhysicsFixture::TearDown();
        objects_test::RebuildMessageRegistry([] {});
    }
    static void Listen(bool on)
    {
        if (on)
            objects_test::RebuildMessageRegistry([] {
                RegisterMessageHandler(kClassTransform, kOnControllerColliderHit, &ReceiveHit,
                                       kMessageParameterScriptObject);
            });
        else
            objects_test::RebuildMessageRegistry([] {});
    }
    CharacterController* Walker(const Vector3f& position)
    {
        GameObject* gameObject = NewObject("Walker", position);
        auto* controller = Add<CharacterController>(*gameObject);
        controller->SetRadius(0.5f);
        controller->SetHeight(2.0f);
        gameObject->Activate();
        return controller;
    }
    static Vector3f Position(CharacterController& controller)
    {
        return controller.GetGameObject().GetTransformComponent()->GetPosition();
    }

    TimeManager* time = nullptr;
};

TEST_F(ControllerHitTest, EachHitOfAMoveIsDeliveredInOrderAfterTheKitMove)
{
    Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    Box("Wall", Vector3f(1.2f, 1, 0), Vector3f(1, 2, 10));
    CharacterController* walker = Walker(Vector3f(0, 1.05f, 0));
    // Into the wall and down onto the ground in one move.
    const uint32_t flags = walker->Move(Vector3f(0.5f, -0.2f, 0));
    EXPECT_EQ(flags & 5u, 5u);
    ASSERT_EQ(Hits().size(), 2u);
    EXPECT_EQ(Hits()[0].made, "Wall");
    EXPECT_EQ(Hits()[1].made, "Ground");
    for (const Delivered& hit : Hits())
        EXPECT_EQ(hit.received, hit.made);
    EXPECT_EQ(walker->GetCollisionFlags(), flags);

    // Nobody listening: nothing is made.
    Listen(false);
    Hits().clear();
    walker->Move(Vector3f(0.5f, -0.2f, 0));
    EXPECT_TRUE(Hits().empty());
}

// A wall moved several times between the walker's moves stops it where it was last put.
TEST_F(ControllerHitTest, AWallMovedBetweenMovesStopsTheWalkerWhereItWasLastPut)
{
    Transform* wall = Box("Wall", Vector3f(1.7f, 1, 0), Vector3f(1, 4, 10))->GetGameObject().GetTransformComponent();
    CharacterController* walker = Walker(Vector3f(0, 1, 0));
    // The wall's near face, less the walker's radius: where a move towards it ends.
    const float stops[] = {1.7f - 1.0f, 4.7f - 1.0f};
    walker->Move(Vector3f(3, 0, 0));
    EXPECT_NEAR(Position(*walker).x, stops[0], 0.1f);
    wall->SetPosition(Vector3f(1.2f, 1, 0));
    wall->SetPosition(Vector3f(20, 1, 0));
    wall->SetPosition(Vector3f(4.7f, 1, 0));
    walker->Move(Vector3f(6, 0, 0));
    EXPECT_NEAR(Position(*walker).x, stops[1], 0.1f);
    ASSERT_EQ(Hits().size(), 2u);
    EXPECT_EQ(Hits()[1].made, "Wall");
    // Gone: the whole move is made.
    const float before = Position(*walker).x;
    wall->SetPosition(Vector3f(-20, 1, 0));
    wall->SetPosition(Vector3f(40, 1, 0));
    walker->Move(Vector3f(3, 0, 0));
    EXPECT_NEAR(Position(*walker).x, before + 3.0f, 1e-4f);
    EXPECT_EQ(Hits().size(), 2u);
}

TEST_F(ControllerHitTest, DisablingTheControllerInsideAHitEndsTheMove)
{
    Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    Box("Wall", Vector3f(1.2f, 1, 0), Vector3f(1, 2, 10));
    CharacterController* walker = Walker(Vector3f(0, 1.05f, 0));
    walker->Move(Vector3f(0, -0.1f, 0));
    const Vector3f before = Position(*walker);
    const Vector3f velocity = walker->GetVelocity();
    const uint32_t storedFlags = walker->GetCollisionFlags();
    Hits().clear();
    DisableOnFirstHit() = true;
    // The kit's flags still come back; the rest of the move is not done.
    const uint32_t flags = walker->Move(Vector3f(0.5f, -0.2f, 0));
    EXPECT_EQ(flags & 5u, 5u);
    EXPECT_EQ(Hits().size(), 1u);
    EXPECT_FALSE(walker->GetEnabled());
    EXPECT_EQ(Position(*walker), before);
    EXPECT_EQ(walker->GetVelocity(), velocity);
    EXPECT_EQ(walker->GetCollisionFlags(), storedFlags);
}

TEST_F(ControllerHitTest, TheVelocityUsesTheTimeStepAndTheSlopeLimitIsClamped)
{
    CharacterController* walker = Walker(Vector3f(0, 5, 0));
    walker->Move(Vector3f(0.25f, 0, 0));
    const float inverse = time->GetInvDeltaTime();
    ASSERT_GT(inverse, 1.0f);
    EXPECT_NEAR(walker->GetVelocity().x, 0.25f * inverse, 1e-3f * inverse);
    // Slope limits past 90 degrees have a negative cosine: the kit gets 0.
    walker->SetSlopeLimit(100.0f);
    walker->Recreate();
    ASSERT_NE(walker->GetKitController(), nullptr);
    EXPECT_EQ(walker->GetKitController()->GetDesc().slopeLimit, 0.0f);
    walker->SetSlopeLimit(60.0f);
    walker->Recreate();
    EXPECT_NEAR(walker->GetKitController()->GetDesc().slopeLimit, 0.5f, 1e-6f);
}

TEST_F(ControllerHitTest, RootMotionFallsWithGravityAndLandsWithTheFallSpeedReset)
{
    Box("Ground", Vector3f(0, -0.5f, 0), Vector3f(40, 1, 40));
    CharacterController* walker = Walker(Vector3f(0, 3, 0));
    const float step = time->GetDeltaTime();
    ASSERT_GT(step, 0.0f);
    const Quaternionf turned(0.0f, 0.38268343f, 0.0f, 0.92387953f);
    auto send = [&](float gravityWeight) {
        AnimatorMoveArgs move{Vector3f(0.01f, 0.5f, 0), turned, gravityWeight, false};
        MessageData data = MessageData::Pointer(kMessageParameterAnimatorMove, &move);
        walker->GetGameObject().BroadcastToComponents(kOnAnimatorMoveBuiltin, data);
        return move.handled;
    };
    // Full gravity weight: the animation's vertical motion is replaced by the fall.
    EXPECT_TRUE(send(1.0f));
    EXPECT_NEAR(walker->GetFallSpeed(), -9.81f * step, 1e-4f);
    EXPECT_NEAR(Position(*walker).y, 3.0f - 9.81f * step * step, 1e-4f);
    EXPECT_EQ(walker->GetGameObject().GetTransformComponent()->GetRotation(), turned);
    for (int i = 0; i < 200 && !walker->IsGrounded(); ++i)
        send(1.0f);
    EXPECT_TRUE(walker->IsGrounded());
    EXPECT_EQ(walker->GetFallSpeed(), 0.0f);
    EXPECT_NEAR(Position(*walker).y, 1.0f, 0.1f);
    // Weight 0 takes the animation's own vertical motion (up 0.5).
    const float y = Position(*walker).y;
    send(0.0f);
    EXPECT_NEAR(Position(*walker).y, y + 0.5f, 0.05f);
    // Disabled: not handled, nothing moves.
    walker->SetEnabled(false);
    const Vector3f still = Position(*walker);
    EXPECT_FALSE(send(1.0f));
    EXPECT_EQ(Position(*walker), still);
}

TEST_F(ControllerHitTest, ControllersLiveInTheManagerUntilReleased)
{
    kit::ControllerManager* controllers = GetControllerManager();
    ASSERT_NE(controllers, nullptr);
    const int before = controllers->GetControllerCount();
    CharacterController* a = Walker(Vector3f(0, 5, 0));
    Walker(Vector3f(5, 5, 0));
    EXPECT_EQ(controllers->GetControllerCount(), before + 2);
    a->SetEnabled(false);
    EXPECT_EQ(controllers->GetControllerCount(), before + 1);
    // A teleport moves the kit controller and zeroes the fall speed; the own moves do not
    // react to themselves.
    CharacterController* walker = Walker(Vector3f(10, 5, 0));
    walker->SetFallSpeed(-3.0f);
    walker->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(10, 8, 0));
    EXPECT_EQ(walker->GetFallSpeed(), 0.0f);
    EXPECT_NEAR(walker->GetKitController()->GetPosition().y, 8.0f, 1e-5f);
    walker->SetFallSpeed(-3.0f);
    walker->Move(Vector3f(0.1f, 0, 0));
    EXPECT_EQ(walker->GetFallSpeed(), -3.0f);
}
} // namespace
