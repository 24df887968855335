// Bytes as joints, character controllers, wheels and moves: fixed, hinge, spring,
// character and configurable joints with any break limits, anchors, axes, limits, motors,
// springs, drives and targets (NaN, infinite, negative, zero, swapped), to the world or a
// second body; controllers with any dimensions, slope limits and step offsets moved by any
// displacement (directly and as root motion); wheels with any radius, suspension, mass and
// friction curves under a body; all stepped.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/CharacterController.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/ConfigurableJoint.h"
#include "runtime/physics/Joint.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/physics/WheelCollider.h"
#include "runtime/player/AnimatorMoveArgs.h"
#include "runtime/player/PlayerStartup.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Turns the input into numbers on demand. Nothing signals the end: once the bytes run out, Byte()
// gives 0 and keeps doing so, so callers never check for length and a short input still builds a
// complete scene.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_Offset < m_Size ? m_Data[m_Offset++] : 0; }
    // A small value on a quarter grid, or one of the awkward ones, or raw bits.
    float Value()
    {
        // One byte normally makes one value, from -25 to 38.75 in steps of 0.25: 100 gives 0, 104
        // gives 1, 255 gives 38.75. An exhausted input reads as byte 0, so it yields -25 and not
        // zero.
        const uint8_t b = Byte();
        switch (b)
        {
        case 0xF0: return std::numeric_limits<float>::quiet_NaN();
        case 0xF1: return std::numeric_limits<float>::infinity();
        case 0xF2: return -std::numeric_limits<float>::infinity();
        case 0xF3: return 0.0f;
        case 0xF4: return 1e30f;
        // Takes four further bytes as the bits of the float, so this value costs five bytes. The
        // braces fix the reading order left to right, and the memcpy reinterprets the bits without
        // breaking aliasing rules.
        case 0xF5:
        {
            uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
            float value;
            std::memcpy(&value, bytes, sizeof value);
            return value;
        }
        default: return (static_cast<int>(b) - 100) * 0.25f;
        }
    }
    Vector3f Vector() { return Vector3f(Value(), Value(), Value()); }
    // Braced initialisers are evaluated left to right, so here and in the two below the fields
    // take their values in declaration order. The four values are independent, and one may be NaN
    // while the others are ordinary.
    SoftJointLimit Limit() { return SoftJointLimit{Value(), Value(), Value(), Value()}; }
    // The leading integer runs from -1 to 3: byte 0 gives -1, byte 7 gives 1.
    JointDrive Drive() { return JointDrive{static_cast<int32_t>(Byte() % 5) - 1, Value(), Value(), Value()}; }
    WheelFrictionCurve Curve() { return WheelFrictionCurve{Value(), Value(), Value(), Value(), Value()}; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// Reset() runs before the caller sees the object, so callers apply input values only afterwards,
// on top of the reset state.
template <class T>
T* Produce()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

// The body comes back inactive and in no list. The caller attaches whatever else it needs,
// activates it, and adds it to the objects to be destroyed.
GameObject* BodyAt(const Vector3f& position)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("Body");
    gameObject->GetTransformComponent()->SetPosition(position);
    gameObject->AddComponentInternal(Produce<BoxCollider>());
    gameObject->AddComponentInternal(Produce<Rigidbody>());
    return gameObject;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once per process. The physics classes are registered before the object model starts,
    // and the manager is produced after that; it stays in its slot for all later inputs.
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterPhysicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        SetManagerInSlot(kPhysicsManagerSlot, Produce<PhysicsManager>());
        return true;
    }();
    (void)s_Started;
    // No minimum size is needed: an empty input reads zeros, makes no joints, controllers or
    // wheels, and just steps the ground.
    Reader in(data, size);
    std::vector<GameObject*> objects;
    GameObject* ground = objects_test::NewGameObjectWithTransform("Ground");
    auto* box = Produce<BoxCollider>();
    ground->AddComponentInternal(box);
    ground->Activate();
    // Resized after activation, so the change goes through an already active collider. The ground
    // has no rigid body.
    box->SetSize(Vector3f(50, 1, 50));
    objects.push_back(ground);

    const int joints = in.Byte() % 4;
    for (int i = 0; i < joints; ++i)
    {
        // One byte picks both the type (modulo 5) and the options (its bits), so they are linked.
        // For example 56 is 32 + 16 + 8: 56 % 5 is 1, a hinge with limits, spring and motor on,
        // and no second body as bit 64 is clear.
        const uint8_t kind = in.Byte();
        GameObject* owner = BodyAt(in.Vector());
        objects.push_back(owner);
        Joint* joint = nullptr;
        const int type = kind % 5;
        if (type == 0)
            joint = Produce<FixedJoint>();
        else if (type == 3)
        {
            auto* character = Produce<CharacterJoint>();
            character->SetSwingAxis(in.Vector());
            character->SetLowTwistLimit(in.Limit());
            character->SetHighTwistLimit(in.Limit());
            character->SetSwing1Limit(in.Limit());
            character->SetSwing2Limit(in.Limit());
            // Bit 8 decides whether the limits are checked first, so both checked and unchecked
            // values reach the attached joint.
            if (kind & 8)
                character->CheckConsistency();
            joint = character;
        }
        else if (type == 4)
        {
            auto* configurable = Produce<ConfigurableJoint>();
            // The first motion runs from -1 to 2, the other five from 0 to 3.
            for (int m = 0; m < 6; ++m)
                configurable->SetMotion(m, static_cast<int>(in.Byte() % 4) - (m == 0 ? 1 : 0));
            configurable->LinearLimit() = in.Limit();
            configurable->LowAngularXLimit() = in.Limit();
            configurable->HighAngularXLimit() = in.Limit();
            configurable->AngularYLimit() = in.Limit();
            configurable->AngularZLimit() = in.Limit();
            configurable->XDrive() = in.Drive();
            configurable->AngularXDrive() = in.Drive();
            configurable->SlerpDrive() = in.Drive();
            configurable->TargetPosition() = in.Vector();
            configurable->TargetRotation() = Quaternionf(in.Value(), in.Value(), in.Value(), in.Value());
            configurable->TargetVelocity() = in.Vector();
            configurable->ProjectionMode() = static_cast<int>(in.Byte() % 4);
            configurable->ProjectionAngle() = in.Value();
            configurable->RotationDriveMode() = in.Byte() & 1;
            configurable->SetConfiguredInWorldSpace(kind & 8);
            configurable->SetSwapBodies(kind & 16);
            configurable->SetSecondaryAxis(in.Vector());
            joint = configurable;
        }
        else if (type == 1)
        {
            auto* hinge = Produce<HingeJoint>();
            JointLimits limits;
            limits.min = in.Value();
            limits.max = in.Value();
            limits.minBounce = in.Value();
            hinge->SetLimits(limits);
            JointSpring spring{in.Value(), in.Value(), in.Value()};
            hinge->SetSpring(spring);
            JointMotor motor{in.Value(), in.Value(), in.Byte() & 1};
            hinge->SetMotor(motor);
            hinge->SetUseLimits(kind & 8);
            hinge->SetUseSpring(kind & 16);
            hinge->SetUseMotor(kind & 32);
            joint = hinge;
        }
        else
        {
            auto* spring = Produce<SpringJoint>();
            // Minimum and maximum are read separately, so the minimum may exceed the maximum.
            spring->SetMinDistance(in.Value());
            spring->SetMaxDistance(in.Value());
            spring->SetSpring(in.Value());
            spring->SetDamper(in.Value());
            joint = spring;
        }
        joint->SetBreakForce(in.Value());
        joint->SetBreakTorque(in.Value());
        owner->AddComponentInternal(joint);
        // The second body is activated and connected while the owner is still inactive, so the
        // connection is already set when the owner's activation below brings the joint up. Without
        // bit 64 no body is connected.
        if (kind & 64)
        {
            GameObject* other = BodyAt(in.Vector());
            other->Activate();
            objects.push_back(other);
            joint->SetConnectedBody(PPtr<Rigidbody>(static_cast<Rigidbody*>(
                other->FindComponentDerivedFrom(Rigidbody::kClassID))));
        }
        owner->Activate();
        // From here on the setters act on a joint whose owner is active, unlike the limits,
        // springs and break values set above.
        joint->SetAnchor(in.Vector());
        joint->SetAxis(in.Vector());
        joint->SetAutoConfigureConnectedAnchor(kind & 128);
        joint->SetEnableCollision(kind & 4);
    }

    // Plain pointers for the stepping loop; destruction goes through the objects list.
    std::vector<CharacterController*> controllers;
    const int count = in.Byte() % 3;
    for (int i = 0; i < count; ++i)
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Walker");
        gameObject->GetTransformComponent()->SetPosition(in.Vector());
        auto* controller = Produce<CharacterController>();
        controller->SetRadius(in.Value());
        controller->SetHeight(in.Value());
        controller->SetSlopeLimit(in.Value());
        controller->SetStepOffset(in.Value());
        gameObject->AddComponentInternal(controller);
        gameObject->Activate();
        objects.push_back(gameObject);
        controllers.push_back(controller);
    }
    const int wheels = in.Byte() % 5;
    if (wheels)
    {
        GameObject* cart = BodyAt(in.Vector());
        objects.push_back(cart);
        // Wheels are children of the cart and are not listed in objects, since destroying the
        // cart's hierarchy takes them along. The cart is activated last, with its wheels already
        // in place.
        for (int i = 0; i < wheels; ++i)
        {
            GameObject* child = objects_test::NewGameObjectWithTransform("Wheel");
            child->GetTransformComponent()->SetParent(cart->GetTransformComponent(), false);
            child->GetTransformComponent()->SetLocalPosition(in.Vector());
            child->GetTransformComponent()->SetLocalScale(in.Vector());
            auto* wheel = Produce<WheelCollider>();
            wheel->SetRadius(in.Value());
            wheel->SetSuspensionDistance(in.Value());
            wheel->SetSuspensionSpring(JointSpring{in.Value(), in.Value(), in.Value()});
            wheel->SetMass(in.Value());
            wheel->SetForwardFriction(in.Curve());
            wheel->SetSidewaysFriction(in.Curve());
            child->AddComponentInternal(wheel);
            child->Activate();
        }
        cart->Activate();
        // Rescales the active cart up to once per wheel, changing the scale its wheels inherit. An
        // exhausted input reads 0 here and leaves the scale alone.
        for (int i = 0; i < wheels; ++i)
            if (in.Byte() & 1)
                cart->GetTransformComponent()->SetLocalScale(in.Vector());
    }
    // Six steps of 0.02 make 0.12 seconds. Each controller moves before each step; with the input
    // used up, the choice byte is 0 and every move is a plain one by -25 on each axis.
    for (int step = 0; step < 6; ++step)
    {
        for (CharacterController* controller : controllers)
        {
            const uint8_t how = in.Byte();
            if (how & 1)
            {
                // The quaternion is four raw values, not normalised, so it need not be a rotation.
                AnimatorMoveArgs move{in.Vector(), Quaternionf(in.Value(), in.Value(), in.Value(), in.Value()),
                                      in.Value(), false};
                controller->AnimatorMove(move);
            }
            else
                controller->Move(in.Vector());
        }
        GetPhysicsManager()->FixedStep(0.02f);
    }
    // Newest first, so the ground goes last. The physics manager outlives the input, so the scene
    // must be gone before the next one.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (Object::FindByInstanceID((*it)->GetInstanceID()))
            objects_test::DestroyHierarchy(*it);
    return 0;
}
