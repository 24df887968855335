#pragma once
// The character controller: an upright capsule collider that scripts move by
// displacements with collide-and-slide instead of simulating it. It climbs steps up to its
// step offset, refuses slopes steeper than its limit, keeps the sides touched by its last
// move (below: grounded) and the velocity of that move, and writes its position back
// into the transform.
#include "runtime/objects/ScriptingHandles.h"
#include "runtime/physics/Collider.h"

struct AnimatorMoveArgs;
class CharacterController;

// One hit of a move, as "OnControllerColliderHit" receives it: the collider met, the
// world point and normal, the move's direction and length.
struct ControllerHitRecord
{
    Collider* collider = nullptr;
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Vector3f moveDirection{0.0f, 0.0f, 0.0f};
    float moveLength = 0.0f;
};

// Makes the script object "OnControllerColliderHit" carries (a ControllerColliderHit), or
// null; installed by the scripting bridge. Without it no hit is delivered.
using ControllerHitObjectMaker = ScriptingObjectPtr (*)(CharacterController& controller, const ControllerHitRecord& hit);
void SetControllerHitObjectMaker(ControllerHitObjectMaker maker);

class CharacterController : public Collider
{
public:
    using Super = Collider;
    static constexpr int kClassID = 143;
    static constexpr uint32_t kMetaVector = 0x200000;

    CharacterController(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void Reset() override;
    // Radius and height from the visible geometry's local bounds (0.5 and 2 without).
    void ResetWithContext() override;
    void PostLoad(int mode) override;
    // A controller is never a trigger: the error, and it stays solid.
    void SetIsTrigger(bool trigger) override;
    AABB GetBounds() override;
    void Cleanup() override;
    void TransformChanged(uint32_t mask) override;

    // Moves by the displacement; answers the collision flags (1 sides, 2 above, 4 below),
    // 0 without a kit controller. Each hit goes to the game object as
    // "OnControllerColliderHit" after the kit move, in the kit's order; a receiver that
    // disables the controller ends the move there.
    uint32_t Move(const Vector3f& displacement);
    // Root motion: gravity accumulated into the fall speed, blended by the gravity weight
    // with the animation's vertical motion, moved, then the rotation taken. False (and
    // the record untouched) while the collider is disabled.
    bool AnimatorMove(AnimatorMoveArgs& move);
    bool IsGrounded() const { return (m_CollisionFlags & 4u) != 0; }
    uint32_t GetCollisionFlags() const { return m_CollisionFlags; }
    const Vector3f& GetVelocity() const { return m_Velocity; }
    float GetRadius() const { return m_Radius; }
    float GetHeight() const { return m_Height; }
    void SetRadius(float radius);
    void SetHeight(float height);
    float GetSlopeLimit() const { return m_SlopeLimit; }
    void SetSlopeLimit(float degrees) { m_SlopeLimit = degrees; }
    float GetStepOffset() const { return m_StepOffset; }
    void SetStepOffset(float offset) { m_StepOffset = offset; }
    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center) { m_Center = center; }
    float GetFallSpeed() const { return m_FallSpeed; }
    void SetFallSpeed(float speed) { m_FallSpeed = speed; }
    // The kit's radius and cylinder height at the transform's scale.
    void GetScaledDimensions(float& radius, float& height) const;
    kit::Controller* GetKitController() const { return m_KitController; }

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Component::Transfer(transfer);
        transfer.SetVersion(2);
        transfer.Transfer(m_Height, "m_Height", 0x800);
        transfer.Transfer(m_Radius, "m_Radius", 0x800);
        transfer.Transfer(m_SlopeLimit, "m_SlopeLimit", 0x800);
        transfer.Transfer(m_StepOffset, "m_StepOffset", 0x800);
        transfer.Transfer(m_SkinWidth, "m_SkinWidth", 0x800);
        transfer.Transfer(m_MinMoveDistance, "m_MinMoveDistance");
        transfer.Transfer(m_Center, "m_Center", kMetaVector);
    }

    static void RegisterClass();
    static void InitializeClass();
    static void CleanupClass();

protected:
    void Create(Rigidbody* ignoredBody) override;
    void ScaleChanged() override;

private:
    Vector3f GetWorldCenter() const;

    kit::Controller* m_KitController = nullptr;
    float m_MinMoveDistance = 0.0f;
    float m_SkinWidth = 0.08f;
    float m_SlopeLimit = 45.0f;
    float m_StepOffset = 0.3f;
    float m_Height = 2.0f;
    float m_Radius = 0.3f;
    Vector3f m_Center{0.0f, 0.0f, 0.0f};
    bool m_DetectCollisions = true;
    float m_FallSpeed = 0.0f;
    Vector3f m_Velocity{0.0f, 0.0f, 0.0f};
    uint32_t m_CollisionFlags = 0;
    // Set while Move puts a controller's Transform in place: the transform handling of every
    // controller is off then, so that neither it nor one on a child reacts to the move.
    static bool s_MovingTransform;
};
