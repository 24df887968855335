// Simulated rigid bodies in fixed steps of the real kit: falling and sleeping, the force
// modes, kinematic teleports and targets, constraints, deactivation, trigger-only bodies,
// deep hierarchies; and the trigger and collision messages sent after each step (who
// receives them, enter then stay, the paused step, immediate destruction refused).
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/physics/ConstantForce.h"
#include "runtime/physics/PhysicsTestSupport.h"
#include "runtime/player/AnimatorMoveArgs.h"
#include "runtime/player/ObjectDestruction.h"

#include <cmath>
#include <string>
#include <vector>

using physics_test::PhysicsFixture;

namespace
{
constexpr float kStep = 0.02f;

struct Received
{
    std::string message;
    std::string receiver;
    std::string other;
    int side = -1;
};
std::vector<Received>& Log()
{
    static std::vector<Received> s_Log;
    return s_Log;
}

template <const ComponentMessage* Message>
void RecordTrigger(Object* receiver, int, MessageData& data)
{
    const auto* other = static_cast<const Collider*>(data.GetPointer<Object>());
    Log().push_back({Message->name, static_cast<Component*>(receiver)->GetGameObject().GetName(),
                     other ? other->GetGameObject().GetName() : "", -1});
}

template <const ComponentMessage* Message>
void RecordCollision(Object* receiver, int, MessageData& data)
{
    const auto* record = data.GetPointer<ContactRecord>();
    const int side = record->receiverSide;
    const Collider* other = record->colliders[1 - side];
    Log().push_back({Message->name, static_cast<Component*>(receiver)->GetGameObject().GetName(),
                     other ? other->GetGameObject().GetName() : "", side});
}

// Set by a test: the component a trigger handler tries to destroy at once.
Component* g_DestroyTarget = nullptr;
void DestroyOnEnter(Object* receiver, int id, MessageData& data)
{
    RecordTrigger<&kOnTriggerEnter>(receiver, id, data);
    if (g_DestroyTarget)
        DestroyObjectImmediate(g_DestroyTarget);
}

class RigidbodyTest : public PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        Log().clear();
        g_DestroyTarget = nullptr;
        objects_test::RebuildMessageRegistry([] {
            RegisterMessageHandler(kClassTransform, kOnTriggerEnter, &DestroyOnEnter, Collider::kClassID);
            RegisterMessageHandler(kClassTransform, kOnTriggerStay, &RecordTrigger<&kOnTriggerStay>,
                                   Collider::kClassID);
            RegisterMessageHandler(kClassTransform, kOnTriggerExit, &RecordTrigger<&kOnTriggerExit>,
                                   Collider::kClassID);
            RegisterMessageHandler(kClassTransform, kOnCollisionEnter, &RecordCollision<&kOnCollisionEnter>,
                                   kMessageParameterCollision);
            RegisterMessageHandler(kClassTransform, kOnCollisionStay, &RecordCollision<&kOnCollisionStay>,
                                   kMessageParameterCollision);
            RegisterMessageHandler(kClassTransform, kOnCollisionExit, &RecordCollision<&kOnCollisionExit>,
                                   kMessageParameterCollision);
        });
    }
    void TearDown() override
    {
        g_DestroyTarget = nullptr;
        PhysicsFixture::TearDown();
        objects_test::RebuildMessageRegistry([] {});
    }

    // A body with a collider of the class at the position.
    template <class T>
    Rigidbody* Body(const char* name, const Vector3f& position, T** collider = nullptr)
    {
        GameObject* gameObject = NewObject(name, position);
        Rigidbody* body = Add<Rigidbody>(*gameObject);
        T* made = Add<T>(*gameObject);
        gameObject->Activate();
        if (collider)
            *collider = made;
        return body;
    }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            manager->FixedStep(kStep);
    }
    int Count(const std::string& message, const std::string& receiver, const std::string& other = "")
    {
        int n = 0;
        for (const Received& r : Log())
            n += r.message == message && r.receiver == receiver && (other.empty() || r.other == other) ? 1 : 0;
        return n;
    }
};

TEST_F(RigidbodyTest, ABallFallsOntoTheGroundAndSleeps)
{
    Box("Ground", Vector3f(0, -0.25f, 0), Vector3f(10, 0.5f, 10));
    Rigidbody* ball = Body<SphereCollider>("Ball", Vector3f(0, 5, 0));
    Steps(10);
    EXPECT_LT(ball->GetPosition().y, 5.0f);
    EXPECT_EQ(ball->GetGameObject().GetTransformComponent()->GetPosition(), ball->GetPosition());
    Steps(290);
    EXPECT_NEAR(ball->GetPosition().y, 0.5f, 0.05f);
    EXPECT_NEAR(ball->GetGameObject().GetTransformComponent()->GetPosition().y, 0.5f, 0.05f);
    EXPECT_TRUE(ball->IsSleeping());
}

TEST_F(RigidbodyTest, TheFourForceModes)
{
    struct Case
    {
        int mode;
        float velocity;
    };
    // Mass 2, one step of 0.02 s, 10 along x.
    const Case cases[] = {{kit::kForce, 0.1f}, {kit::kImpulse, 5.0f}, {kit::kVelocityChange, 10.0f},
                          {kit::kAcceleration, 0.2f}};
    for (const Case& c : cases)
    {
        Rigidbody* body = Body<BoxCollider>("body", Vector3f(0, 0, 0));
        body->SetUseGravity(false);
        body->SetMass(2.0f);
        body->AddForce(Vector3f(10, 0, 0), c.mode);
        Steps(1);
        EXPECT_NEAR(body->GetVelocity().x, c.velocity, 1e-4f) << c.mode;
        DestroyObjectImmediate(&body->GetGameObject());
    }
    // A kinematic body takes no force.
    Rigidbody* kinematic = Body<BoxCollider>("kinematic", Vector3f(0, 0, 0));
    kinematic->SetIsKinematic(true);
    kinematic->AddForce(Vector3f(10, 0, 0), kit::kVelocityChange);
    Steps(1);
    EXPECT_EQ(kinematic->GetVelocity(), Vector3f(0, 0, 0));
}

TEST_F(RigidbodyTest, AKinematicBodyTakesItsTransformAndIsNotOverwritten)
{
    Rigidbody* body = Body<BoxCollider>("kinematic", Vector3f(0, 0, 0));
    body->SetIsKinematic(true);
    Transform* transform = body->GetGameObject().GetTransformComponent();
    transform->SetPosition(Vector3f(3, 0, 0));
    EXPECT_EQ(body->GetPosition(), Vector3f(3, 0, 0));
    EXPECT_TRUE(body->GetKinematicTarget());
    Steps(3);
    EXPECT_EQ(transform->GetPosition(), Vector3f(3, 0, 0));
    EXPECT_EQ(body->GetPosition(), Vector3f(3, 0, 0));
    // A move sets the target; a dynamic body is teleported by its transform.
    body->MovePosition(Vector3f(4, 0, 0));
    EXPECT_FALSE(body->GetKinematicTarget());
    Steps(1);
    EXPECT_EQ(body->GetPosition(), Vector3f(4, 0, 0));
    EXPECT_EQ(transform->GetPosition(), Vector3f(4, 0, 0));
    Rigidbody* dynamic = Body<BoxCollider>("dynamic", Vector3f(0, 10, 0));
    dynamic->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 20, 0));
    EXPECT_EQ(dynamic->GetPosition(), Vector3f(0, 20, 0));
}

// The centre of mass follows the solid shapes until it is set; the body turns about it.
TEST_F(RigidbodyTest, TheCentreOfMassComesFromTheShapesUntilItIsSet)
{
    BoxCollider* own = nullptr;
    Rigidbody* body = Body<BoxCollider>("body", Vector3f(0, 0, 0), &own);
    own->SetSize(Vector3f(1, 1, 1));
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(0, 0, 0));
    // A second cube of the same size two units along x: the centre is half way.
    BoxCollider* child = Collide<BoxCollider>("child", Vector3f(2, 0, 0), 0, &body->GetGameObject());
    child->SetSize(Vector3f(1, 1, 1));
    EXPECT_NEAR(body->GetCenterOfMass().x, 1.0f, 1e-5f);
    // A trigger adds nothing.
    Collide<SphereCollider>("trigger", Vector3f(-5, 0, 0), 0, &body->GetGameObject())->SetIsTrigger(true);
    EXPECT_NEAR(body->GetCenterOfMass().x, 1.0f, 1e-5f);

    // Spinning about z without gravity keeps the centre of mass where it is in the world,
    // and the body's origin circles it.
    body->SetUseGravity(false);
    body->SetAngularVelocity(Vector3f(0, 0, 1.5707964f));
    Steps(50);
    const Vector3f origin = body->GetPosition();
    const Vector3f centre = origin + RotateVectorByQuat(body->GetRotation(), body->GetCenterOfMass());
    EXPECT_NEAR(centre.x, 1.0f, 0.01f);
    EXPECT_NEAR(centre.y, 0.0f, 0.01f);
    EXPECT_GT(Magnitude(origin), 0.5f);

    // Once set it stays: resizing a collider no longer moves it, the mass alone changes.
    body->SetAngularVelocity(Vector3f(0, 0, 0));
    body->SetCenterOfMass(Vector3f(0.25f, 0, 0));
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(0.25f, 0, 0));
    child->SetSize(Vector3f(3, 3, 3));
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(0.25f, 0, 0));
    body->SetMass(7.0f);
    EXPECT_EQ(body->GetMass(), 7.0f);
    EXPECT_EQ(body->GetCenterOfMass(), Vector3f(0.25f, 0, 0));
}

// A 200 m/s ball against a 5 cm wall: discrete steps (4 m each) pass it, continuous
// collision stops the ball on the near side.
TEST_F(RigidbodyTest, ContinuousCollisionStopsAFastBallAtAThinWall)
{
    struct Case
    {
        int mode;
        bool passes;
    };
    const Case cases[] = {{0, true}, {1, false}, {2, false}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(cases[i].mode);
        const float z = 20.0f * i;
        Box("Wall", Vector3f(10, 0, z), Vector3f(0.05f, 10, 10));
        SphereCollider* sphere = nullptr;
        Rigidbody* ball = Body<SphereCollider>("Ball", Vector3f(0, 0, z), &sphere);
        sphere->SetRadius(0.5f);
        ball->SetUseGravity(false);
        ball->SetCollisionDetectionMode(cases[i].mode);
        EXPECT_EQ(ball->GetCollisionDetectionMode(), cases[i].mode);
        ball->SetVelocity(Vector3f(200, 0, 0));
        Steps(10);
        if (cases[i].passes)
            EXPECT_GT(ball->GetPosition().x, 10.0f);
        else
            EXPECT_LT(ball->GetPosition().x, 10.0f);
    }
}

TEST_F(RigidbodyTest, ConstraintsKeepOnlyTheFrozenAxesAndFreezeThem)
{
    Rigidbody* body = Body<BoxCollider>("body", Vector3f(0, 0, 0));
    body->SetConstraints(0xFF);
    EXPECT_EQ(body->GetConstraints(), 0x7E);
    body->SetFreezeRotation(false);
    EXPECT_EQ(body->GetConstraints(), 0x0E);
    body->SetConstraints(kit::kBodyFrozenPosY);
    Steps(10);
    EXPECT_EQ(body->GetPosition().y, 0.0f);
}

TEST_F(RigidbodyTest, DeactivationKeepsTheVelocity)
{
    Rigidbody* body = Body<BoxCollider>("body", Vector3f(0, 0, 0));
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(1, 2, 3));
    body->GetGameObject().SetActive(0);
    ASSERT_NE(body->GetActor(), nullptr);
    EXPECT_FALSE(body->IsInPhysicsScene());
    EXPECT_EQ(body->GetVelocity(), Vector3f(1, 2, 3));
    body->GetGameObject().SetActive(1);
    ASSERT_TRUE(body->IsInPhysicsScene());
    EXPECT_EQ(body->GetVelocity(), Vector3f(1, 2, 3));
}

TEST_F(RigidbodyTest, TheModuleInterfaceReadsAndWritesABodysState)
{
    IPhysics* physics = GetIPhysics();
    ASSERT_NE(physics, nullptr);
    Rigidbody* body = Body<BoxCollider>("body", Vector3f(0, 0, 0));
    body->SetUseGravity(false);
    const Quaternionf turned(0, 0.70710677f, 0, 0.70710677f);
    physics->SetRigidbodyState(body, {Vector3f(1, 2, 3), turned, Vector3f(0, 0, 5), Vector3f(0, 1, 0)});
    RigidbodyState state;
    physics->GetRigidbodyState(body, state);
    EXPECT_EQ(state.position, Vector3f(1, 2, 3));
    EXPECT_NEAR(std::fabs(Dot(state.rotation, turned)), 1.0f, 1e-5f);
    EXPECT_EQ(state.velocity, Vector3f(0, 0, 5));
    EXPECT_EQ(state.angularVelocity, Vector3f(0, 1, 0));
    EXPECT_EQ(physics->GetRigidbodyVelocity(body), Vector3f(0, 0, 5));
    // The set state is simulated from: one step moves the body along its velocity and
    // the transform follows.
    Steps(1);
    physics->GetRigidbodyState(body, state);
    EXPECT_NEAR(state.position.z, 3.0f + 5.0f * kStep, 1e-4f);
    EXPECT_NEAR(body->GetGameObject().GetTransformComponent()->GetPosition().z, state.position.z, 1e-5f);
    // A body of an inactive game object keeps a set state in its waiting actor.
    body->GetGameObject().SetActive(0);
    physics->SetRigidbodyState(body, {Vector3f(9, 9, 9), turned, Vector3f(1, 1, 1), Vector3f(1, 1, 1)});
    physics->GetRigidbodyState(body, state);
    EXPECT_EQ(state.position, Vector3f(9, 9, 9));
    EXPECT_EQ(state.velocity, Vector3f(1, 1, 1));
    // Another component, or none, is refused and left alone.
    Component* transform = body->GetGameObject().GetTransformComponent();
    EXPECT_FALSE(physics->SetRigidbodyState(transform, state));
    EXPECT_FALSE(physics->GetRigidbodyState(transform, state));
    EXPECT_FALSE(physics->GetRigidbodyState(nullptr, state));
    EXPECT_EQ(physics->GetRigidbodyVelocity(transform), Vector3f(0, 0, 0));
}

TEST_F(RigidbodyTest, TheBodyTakesTheAnimatorsRootMotion)
{
    const Quaternionf turned(0, 0.70710677f, 0, 0.70710677f);
    auto send = [](Rigidbody& body, AnimatorMoveArgs& move) {
        MessageData data = MessageData::Pointer(kMessageParameterAnimatorMove, &move);
        body.BroadcastToGameObject(kOnAnimatorMoveBuiltin, data);
    };
    // A kinematic body is moved by the delta and turned to the rotation, once.
    Rigidbody* kinematic = Body<BoxCollider>("kinematic", Vector3f(1, 0, 0));
    kinematic->SetIsKinematic(true);
    AnimatorMoveArgs move{Vector3f(0, 0, 2), turned, 0.0f, false};
    send(*kinematic, move);
    EXPECT_TRUE(move.handled);
    EXPECT_EQ(kinematic->GetPosition(), Vector3f(1, 0, 2));
    EXPECT_NEAR(std::fabs(Dot(kinematic->GetRotation(), turned)), 1.0f, 1e-5f);
    send(*kinematic, move);
    EXPECT_EQ(kinematic->GetPosition(), Vector3f(1, 0, 2));

    // A dynamic body moved with gravity weight 0 is carried by the animation: gravity is
    // cancelled and it does not fall; with weight 1 it keeps its own vertical velocity.
    struct Case
    {
        float gravityWeight;
        bool falls;
    };
    for (const Case c : {Case{0.0f, false}, Case{1.0f, true}})
    {
        Rigidbody* body = Body<SphereCollider>("dynamic", Vector3f(0, 10, 0));
        for (int i = 0; i < 5; ++i)
        {
            AnimatorMoveArgs frame{Vector3f(0, 0, 0), Quaternionf::identity(), c.gravityWeight, false};
            send(*body, frame);
            EXPECT_TRUE(frame.handled);
            Steps(1);
        }
        EXPECT_EQ(body->GetPosition().y < 9.99f, c.falls) << c.gravityWeight;
        DestroyObjectImmediate(&body->GetGameObject());
    }
}

TEST_F(RigidbodyTest, ABodyOfTriggersOnlyKeepsItsMassAndFalls)
{
    BoxCollider* trigger = nullptr;
    Rigidbody* body = Body<BoxCollider>("body", Vector3f(0, 5, 0), &trigger);
    trigger->SetIsTrigger(true);
    body->SetMass(3.0f);
    EXPECT_EQ(body->GetMass(), 3.0f);
    Steps(5);
    EXPECT_LT(body->GetPosition().y, 5.0f);
}

TEST_F(RigidbodyTest, ABodyDeeperThan62LevelsLogsOnceAndIsWrittenLast)
{
    LogCapture log;
    GameObject* parent = nullptr;
    for (int depth = 0; depth < 70; ++depth)
    {
        GameObject* gameObject = NewObject("level", Vector3f(0, 0, 0));
        if (parent)
            gameObject->GetTransformComponent()->SetParent(parent->GetTransformComponent(), true);
        gameObject->Activate();
        parent = gameObject;
    }
    Rigidbody* shallow = Body<BoxCollider>("shallow", Vector3f(5, 0, 0));
    Rigidbody* deep = Add<Rigidbody>(*parent);
    EXPECT_EQ(log.CountMessages("Too deep hierarchy to perform rigidbody ordering. Nested rigidbodies might look strange"),
              1);
    const std::vector<Rigidbody*>& order = GetRigidbodiesInWriteOrder();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order.back(), deep);
    EXPECT_EQ(deep->GetDepth(), 63);
    (void)shallow;
}

// ---------------------------------------------------------------------------
// Messages

// The body's game object asks for collision messages through its message-interest mask
// (a component added after the body exists, so the live actor changes its report class):
// nothing without interest, enter and exit for 0x2, enter, exit and stay for 0x1; both
// sides are told, enter before the first stay.
TEST_F(RigidbodyTest, AContactIsReportedAsTheMessageInterestAsks)
{
    struct Case
    {
        uint32_t interest;
        bool enter;
        bool stay;
    };
    const Case cases[] = {{0u, false, false}, {kInterestCollisionEnterExit, true, false},
                          {kInterestCollisionStay, true, true}};
    for (int i = 0; i < 3; ++i)
    {
        const std::string ball = "Ball" + std::to_string(i), ground = "Ground" + std::to_string(i);
        Box(ground.c_str(), Vector3f(20.0f * i, -0.25f, 0), Vector3f(10, 0.5f, 10));
        Rigidbody* body = Body<SphereCollider>(ball.c_str(), Vector3f(20.0f * i, 0.6f, 0));
        GameObject& owner = body->GetGameObject();
        owner.AddComponentInternal(objects_test::RecordingComponent::Create(kClassComponent, ball, cases[i].interest));
        owner.UpdateMessageInterest();
    }
    Steps(30);
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const std::string ball = "Ball" + std::to_string(i), ground = "Ground" + std::to_string(i);
        EXPECT_EQ(Count("OnCollisionEnter", ball, ground), cases[i].enter ? 1 : 0);
        EXPECT_EQ(Count("OnCollisionEnter", ground, ball), cases[i].enter ? 1 : 0);
        EXPECT_EQ(Count("OnCollisionStay", ball, ground) > 0, cases[i].stay);
        EXPECT_EQ(Count("OnCollisionStay", ground, ball) > 0, cases[i].stay);
    }
    // Enter comes before the first stay.
    size_t enter = Log().size(), stay = Log().size();
    for (size_t i = 0; i < Log().size(); ++i)
    {
        if (Log()[i].message == "OnCollisionEnter" && Log()[i].receiver == "Ball2" && enter == Log().size())
            enter = i;
        if (Log()[i].message == "OnCollisionStay" && Log()[i].receiver == "Ball2" && stay == Log().size())
            stay = i;
    }
    EXPECT_LT(enter, stay);
}

TEST_F(RigidbodyTest, TriggersTellTheTriggerTheBodyAndAChildTrigger)
{
    Collide<BoxCollider>("Gate", Vector3f(0, 0, 0))->SetIsTrigger(true);
    // A body with a solid box and a child trigger, moving through the gate.
    SphereCollider* ball = nullptr;
    Rigidbody* body = Body<SphereCollider>("Ball", Vector3f(0, 3, 0), &ball);
    BoxCollider* child = Collide<BoxCollider>("Child", Vector3f(0, 3, 0), 0, &body->GetGameObject());
    child->SetIsTrigger(true);
    ASSERT_EQ(child->GetRigidbody(), body);
    body->SetUseGravity(false);
    body->SetVelocity(Vector3f(0, -10, 0));
    Steps(40);
    // The body's own solid collider: the gate and the body's object; the body's object
    // hears of the gate a second time for its child trigger.
    EXPECT_EQ(Count("OnTriggerEnter", "Gate", "Ball"), 1);
    EXPECT_EQ(Count("OnTriggerEnter", "Ball", "Gate"), 2);
    // The child trigger: its own object and the body's.
    EXPECT_EQ(Count("OnTriggerEnter", "Child", "Gate"), 1);
    EXPECT_EQ(Count("OnTriggerEnter", "Gate", "Child"), 1);
    EXPECT_GE(Count("OnTriggerExit", "Ball", "Gate"), 1);
}

// Static colliders moved several times between steps (one, or a layout's worth at once)
// are met where they were last put: triggers moved onto a resting body tell of it once at
// the next step and of leaving once, one moved on and off again before the step tells
// nothing, and a ground moved under a falling ball holds it.
TEST_F(RigidbodyTest, StaticCollidersMovedBetweenStepsAreMetWhereTheyWereLastPut)
{
    for (int count : {1, 40})
    {
        SCOPED_TRACE(count);
        Log().clear();
        const float x = 1000.0f * static_cast<float>(count);
        const std::string ball = "Ball" + std::to_string(count);
        Body<SphereCollider>(ball.c_str(), Vector3f(x, 0, 0))->SetUseGravity(false);
        std::vector<Transform*> gates;
        for (int i = 0; i < count; ++i)
        {
            BoxCollider* gate = Collide<BoxCollider>(("Gate" + std::to_string(i)).c_str(),
                                                     Vector3f(x + 50.0f + 3.0f * static_cast<float>(i), 0, 0));
            gate->SetIsTrigger(true);
            gates.push_back(gate->GetGameObject().GetTransformComponent());
        }
        BoxCollider* passing = Collide<BoxCollider>("Passing", Vector3f(x - 50.0f, 0, 0));
        passing->SetIsTrigger(true);
        Rigidbody* faller = Body<SphereCollider>("Faller", Vector3f(x + 500.0f, 0.6f, 0));
        Transform* ground = Box("Ground", Vector3f(x + 500.0f, -100, 0), Vector3f(10, 1, 10))
                                ->GetGameObject()
                                .GetTransformComponent();
        Steps(1);
        ASSERT_TRUE(Log().empty());

        for (Transform* gate : gates)
        {
            gate->SetPosition(Vector3f(x, 20, 0));
            gate->SetPosition(Vector3f(x, 0.2f, 0));
        }
        Transform* pass = passing->GetGameObject().GetTransformComponent();
        pass->SetPosition(Vector3f(x, 0, 0));
        pass->SetPosition(Vector3f(x - 50.0f, 0, 0));
        ground->SetPosition(Vector3f(x + 500.0f, -50, 0));
        ground->SetPosition(Vector3f(x + 500.0f, -0.5f, 0));
        EXPECT_TRUE(Log().empty());
        Steps(1);
        EXPECT_EQ(Count("OnTriggerEnter", ball), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(Count("OnTriggerEnter", "Gate" + std::to_string(i), ball), 1) << i;
        EXPECT_EQ(Count("OnTriggerEnter", "Passing"), 0);
        Steps(1);
        EXPECT_EQ(Count("OnTriggerStay", ball), count);

        for (int i = 0; i < count; ++i)
            gates[i]->SetPosition(Vector3f(x + 50.0f + 3.0f * static_cast<float>(i), 0, 0));
        Steps(2);
        EXPECT_EQ(Count("OnTriggerExit", ball), count);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(Count("OnTriggerExit", "Gate" + std::to_string(i), ball), 1) << i;
        Steps(40);
        EXPECT_NEAR(faller->GetPosition().y, 0.5f, 0.05f);
        EXPECT_EQ(Count("OnTriggerEnter", ball), count);
    }
}

TEST_F(RigidbodyTest, APausedStepStillSendsMessagesAndMovesNothing)
{
    Collide<BoxCollider>("Gate", Vector3f(0, 0, 0))->SetIsTrigger(true);
    Rigidbody* body = Body<SphereCollider>("Ball", Vector3f(0, 0, 0));
    body->SetUseGravity(false);
    manager->PausedStep();
    manager->PausedStep();
    EXPECT_EQ(Count("OnTriggerEnter", "Ball", "Gate"), 1);
    EXPECT_EQ(Count("OnTriggerStay", "Ball", "Gate"), 1);
    EXPECT_EQ(body->GetPosition(), Vector3f(0, 0, 0));
}

TEST_F(RigidbodyTest, ImmediateDestructionInsideATriggerMessageIsRefused)
{
    LogCapture log;
    BoxCollider* gate = Collide<BoxCollider>("Gate", Vector3f(0, 0, 0));
    gate->SetIsTrigger(true);
    GameObject* bystander = NewObject("bystander", Vector3f(20, 0, 0));
    BoxCollider* victim = Add<BoxCollider>(*bystander);
    bystander->Activate();
    g_DestroyTarget = victim;
    const int victimID = victim->GetInstanceID();
    Body<SphereCollider>("Ball", Vector3f(0, 0, 0));
    Steps(1);
    EXPECT_GE(Count("OnTriggerEnter", "Ball", "Gate"), 1);
    EXPECT_EQ(Object::FindByInstanceID(victimID), victim);
    EXPECT_GE(log.CountMessages("Destroying components immediately is not permitted during physics trigger/contact, "
                                "animation event callbacks or OnValidate. You must use Destroy instead."),
              1);
}

// ---------------------------------------------------------------------------
// Constant force

TEST_F(RigidbodyTest, AConstantForcePushesItsBodyEveryFixedStep)
{
    Rigidbody* body = Body<BoxCollider>("pushed", Vector3f(0, 0, 0));
    body->SetUseGravity(false);
    auto* force = Add<ConstantForce>(body->GetGameObject());
    force->SetForce(Vector3f(2, 0, 0));
    EXPECT_TRUE(force->GetFixedUpdateNode().IsInList());
    for (int i = 0; i < 10; ++i)
    {
        force->FixedUpdate();
        Steps(1);
    }
    // 2 N on 1 kg for 0.2 s.
    EXPECT_NEAR(body->GetVelocity().x, 0.4f, 1e-4f);

    // A kinematic body takes nothing.
    Rigidbody* kinematic = Body<BoxCollider>("kinematic", Vector3f(5, 0, 0));
    kinematic->SetIsKinematic(true);
    auto* still = Add<ConstantForce>(kinematic->GetGameObject());
    still->SetForce(Vector3f(2, 0, 0));
    still->FixedUpdate();
    Steps(1);
    EXPECT_EQ(kinematic->GetVelocity(), Vector3f(0, 0, 0));
    EXPECT_EQ(kinematic->GetPosition(), Vector3f(5, 0, 0));
}

TEST_F(RigidbodyTest, AConstantForceWithoutABodyLogsEachFixedStep)
{
    LogCapture log;
    GameObject* gameObject = NewObject("alone", Vector3f(0, 0, 0));
    auto* force = Add<ConstantForce>(*gameObject);
    gameObject->Activate();
    for (int i = 0; i < 3; ++i)
        force->FixedUpdate();
    EXPECT_EQ(log.CountMessages("ConstantForce requires a Rigidbody component, but non is present."), 3);
}

// ---------------------------------------------------------------------------
// Interpolation

TEST_F(RigidbodyTest, TheInterpolationFractionIsClampedToOneStep)
{
    struct Case
    {
        double frame, fixed;
        float t;
    };
    const Case cases[] = {{1.00, 1.00, 0.0f}, {1.01, 1.00, 0.5f}, {1.05, 1.00, 1.0f}, {0.99, 1.00, 0.0f}};
    for (const Case& c : cases)
        EXPECT_NEAR(InterpolationFraction(c.frame, c.fixed, 0.02f), c.t, 1e-4f) << c.frame;
}

TEST_F(RigidbodyTest, InterpolatedAndExtrapolatedPosesBetweenSteps)
{
    Rigidbody::InterpolationState state;
    state.previousPosition = Vector3f(0, 0, 0);
    state.previousRotation = Quaternionf::identity();
    Vector3f position;
    Quaternionf rotation;
    ASSERT_TRUE(InterpolatedPose(1, state, Vector3f(2, 0, 0), Quaternionf::identity(), Vector3f(0, 0, 0),
                                 Vector3f(0, 0, 0), 0.25f, 0.005f, position, rotation));
    EXPECT_EQ(position, Vector3f(0.5f, 0, 0));
    // Extrapolation: on along the velocity; no angular velocity keeps the rotation, and
    // no elapsed time gives the kit pose.
    const Quaternionf turned(0, 0.70710677f, 0, 0.70710677f);
    ASSERT_TRUE(InterpolatedPose(2, state, Vector3f(2, 0, 0), turned, Vector3f(10, 0, 0), Vector3f(0, 0, 0), 0.5f,
                                 0.01f, position, rotation));
    EXPECT_NEAR(position.x, 2.1f, 1e-5f);
    EXPECT_EQ(rotation, turned);
    ASSERT_TRUE(InterpolatedPose(2, state, Vector3f(2, 0, 0), turned, Vector3f(10, 0, 0), Vector3f(0, 3, 0), 0.0f,
                                 0.0f, position, rotation));
    EXPECT_EQ(position, Vector3f(2, 0, 0));
    EXPECT_NEAR(rotation.y, turned.y, 1e-6f);
    EXPECT_FALSE(InterpolatedPose(0, state, Vector3f(2, 0, 0), turned, Vector3f(0, 0, 0), Vector3f(0, 0, 0), 0.5f,
                                  0.01f, position, rotation));
}

TEST_F(RigidbodyTest, AnInterpolatedBodyIsRestoredBeforeTheStepAndSkippedAfterATeleport)
{
    Rigidbody* body = Body<BoxCollider>("smooth", Vector3f(0, 0, 0));
    body->SetUseGravity(false);
    body->SetInterpolation(1);
    ASSERT_EQ(GetInterpolatedRigidbodies().size(), 1u);
    body->SetVelocity(Vector3f(10, 0, 0));
    Steps(1);
    Transform* transform = body->GetGameObject().GetTransformComponent();
    transform->SetPositionAndRotationWithoutNotification(Vector3f(-5, 0, 0), Quaternionf::identity());
    manager->RestoreBodyPoses();
    EXPECT_EQ(transform->GetPosition(), body->GetPosition());
    // Set directly after the step: not interpolated until the next one.
    body->SetPosition(Vector3f(7, 0, 0));
    transform->SetPositionAndRotationWithoutNotification(Vector3f(-5, 0, 0), Quaternionf::identity());
    manager->InterpolateBodies();
    EXPECT_EQ(transform->GetPosition(), Vector3f(-5, 0, 0));
    body->SetInterpolation(0);
    EXPECT_TRUE(GetInterpolatedRigidbodies().empty());
}
}
