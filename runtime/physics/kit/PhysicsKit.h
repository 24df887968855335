#pragma once
// The physics kit: scenes of actors with shapes, 32 collision groups, materials, ray and
// overlap queries and numbered parameters, over Bullet's discrete dynamics world. Only
// this folder includes Bullet; the engine sees the kit through these classes alone.
// Descriptors are plain values: filled from the kit's defaults, checked, never kept.
// Main thread, except Shape::Raycast and Shape::GetWorldBounds, which read only once the
// scene has been read since it last changed.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/math/Vector.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class btCollisionObject;
class btCollisionWorld;

namespace kit
{
class Actor;
class CCDSkeleton;
class Joint;
class Scene;
class Shape;

// Where the kit's memory comes from; installed before anything is made. The kit asks
// through four allocation entries: the two debug ones carry where the block is asked for
// (file and line, or a class name and a memory type), the plain ones nothing or the type.
// Blocks are aligned to 16 bytes at least.
enum MemoryType
{
    kMemoryPersistent = 0,
    kMemoryTemporary = 1,
};

class Allocator
{
public:
    virtual ~Allocator() = default;
    virtual void* MallocDebug(size_t size, const char* fileName, int line) = 0;
    virtual void* MallocDebug(size_t size, const char* fileName, int line, const char* className,
                              MemoryType type) = 0;
    virtual void* Malloc(size_t size) = 0;
    virtual void* Malloc(size_t size, MemoryType type) = 0;
    // The block grown or shrunk to size (its contents kept up to the smaller size); a null
    // block is a new one.
    virtual void* Realloc(void* block, size_t size) = 0;
    // Null does nothing.
    virtual void Free(void* block) = 0;
    // The kit asks the allocator to check its heap; an allocator with nothing to check
    // does nothing.
    virtual void CheckMemory() = 0;
};

// Where the kit's reports go.
class OutputStream
{
public:
    virtual ~OutputStream() = default;
    virtual void ReportError(int code, const char* message, const char* file, int line) = 0;
    // Answers 0 to go on.
    virtual int ReportAssertViolation(const char* message, const char* file, int line) = 0;
    virtual void Print(const char* message) = 0;
};

// Error codes the kit reports with.
enum ErrorCode
{
    kErrorInvalidParameter = 1,
    kErrorInvalidOperation = 2,
    kErrorDebugWarning = 206,
};

// Numbered parameters (those the engine sets).
enum Parameter
{
    kParamSkinWidth = 1,
    kParamDefaultSleepLinVelSquared = 2,
    kParamDefaultSleepAngVelSquared = 3,
    kParamBounceThreshold = 4,
    kParamMaxAngularVelocity = 7,
    kParamContinuousCollision = 8,
    kParamCcdEpsilon = 73,
    kParamTrigTriggerLimit = 98,
    kParamCount = 128,
};

constexpr int kGroupCount = 32;
constexpr uint32_t kKitVersion = 0x02080300;

struct Pose
{
    Quaternionf rotation = Quaternionf::identity();
    Vector3f position{0.0f, 0.0f, 0.0f};
};

enum ShapeType
{
    kShapeSphere = 1,
    kShapeBox = 2,
    kShapeCapsule = 3,
    kShapeConvexMesh = 4,
    kShapeTriangleMesh = 5,
    kShapeHeightField = 7,
    // A wheel: a suspension ray down its actor's y axis, a spring and tire friction; it
    // meets nothing itself (no contacts, no queries).
    kShapeWheel = 13,
};

// A tire force curve over the slip velocity: rising to the extremum, then falling to the
// asymptote, scaled by the stiffness factor. Its values are per unit of load: the force a
// tire gives is the curve's value times the load on its wheel (the suspension's force),
// so that a wheel pressed twice as hard grips twice as hard.
struct TireFunctionDesc
{
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    // Slips and values above 0, the asymptote's slip past the extremum's, the factor not
    // negative, all finite.
    bool IsValid() const;
    // The curve's value for a slip velocity (of either sign: the magnitude), per unit load.
    float Evaluate(float slip) const;
    // The tire force for a slip velocity under a load (none for a load not above 0).
    float Force(float slip, float load) const { return load > 0.0f ? Evaluate(slip) * load : 0.0f; }
};

// Wheel flags: the tire curves read slip velocities.
enum WheelShapeFlags : uint32_t
{
    kWheelLateralSlipVelocity = 0x2,
    kWheelLongitudinalSlipVelocity = 0x4,
};

// What a wheel met in the last step.
struct WheelContact
{
    bool touching = false;
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Shape* other = nullptr;
    float suspensionForce = 0.0f;
    float compression = 0.0f;
};

// A heightfield's description: rows along x, columns along z, one 32-bit sample per
// (row, column) at samples + (row * columns + column) * sampleStride bytes. A sample holds
// the signed 16-bit height in its low half, then the first triangle's material (7 bits),
// the tessellation flag and the second triangle's material (7 bits). Format 1 is the only
// one; the description is read when the heightfield is made or reloaded, never kept.
//
// The sample at (row, column) describes the cell between it and (row + 1, column + 1).
// With the tessellation flag the cell is split along the diagonal from (row, column) to
// (row + 1, column + 1): its first triangle holds (row, column), (row + 1, column) and
// (row + 1, column + 1), its second (row, column), (row + 1, column + 1) and
// (row, column + 1). Without it the diagonal runs from (row + 1, column) to
// (row, column + 1): first (row, column), (row + 1, column), (row, column + 1), second
// (row + 1, column), (row + 1, column + 1), (row, column + 1). Triangle t of the cell is
// numbered 2 * (row * (columns - 1) + column) + t.
struct HeightFieldDesc
{
    uint32_t rows = 0;
    uint32_t columns = 0;
    uint32_t format = 1;
    uint32_t sampleStride = 0;
    const void* samples = nullptr;
    float verticalExtent = 0.0f;
    float thickness = 0.0f;
    float convexEdgeThreshold = 0.0f;
    uint32_t flags = 0;

    // At least two rows and columns, at most kMaxHeightFieldSamples samples, format 1,
    // samples present with a stride of at least 4 bytes, finite extents.
    bool IsValid() const;
};

constexpr uint64_t kMaxHeightFieldSamples = 1u << 25;

// The kit's heightfield: the heights of the samples, which heightfield shapes are built on.
// Reloading it rebuilds the shapes on it, which stay valid; it cannot be released while
// shapes use it.
class HeightField
{
public:
    uint32_t GetRows() const { return m_Rows; }
    uint32_t GetColumns() const { return m_Columns; }
    // The sample word at (row, column), 0 outside.
    uint32_t GetSample(uint32_t row, uint32_t column) const;
    int16_t GetHeight(uint32_t row, uint32_t column) const { return static_cast<int16_t>(GetSample(row, column)); }
    // The seven material bits of a cell's triangle (0 or 1), and its split.
    uint16_t GetTriangleMaterialBits(uint32_t row, uint32_t column, int triangle) const
    {
        return static_cast<uint16_t>((GetSample(row, column) >> (triangle ? 24 : 16)) & 0x7Fu);
    }
    bool GetTessellationFlag(uint32_t row, uint32_t column) const { return (GetSample(row, column) >> 23) & 1u; }
    // False (and a kit error) for a refused description; the heightfield is then unchanged.
    bool LoadFromDesc(const HeightFieldDesc& desc);
    int GetShapeCount() const { return static_cast<int>(m_Shapes.size()); }

private:
    friend class SDK;
    friend class Shape;
    HeightField() = default;

    uint32_t m_Rows = 0;
    uint32_t m_Columns = 0;
    std::vector<uint32_t> m_Samples;
    int16_t m_MinHeight = 0;
    int16_t m_MaxHeight = 0;
    std::vector<Shape*> m_Shapes;
};

// A cooked mesh: a triangle mesh (vertices and triangles) or a convex hull (its points).
// Shapes refer to it; its owner keeps it while they live.
struct MeshData
{
    bool convex = false;
    std::vector<Vector3f> vertices;
    std::vector<uint32_t> indices;
};

// The largest mesh the kit cooks or reads.
constexpr uint32_t kMaxMeshVertices = 1u << 20;
constexpr uint32_t kMaxMeshIndices = 3u << 20;
// A mesh cooked into the kit's stream: "VKMS", version 1, the kind (0 triangles, 1
// convex), the vertex and index counts, the vertices' floats, the indices. False for
// input the kit refuses (counts, indices past the vertices, values that are not finite).
bool CookMesh(bool convex, const Vector3f* vertices, uint32_t vertexCount, const uint32_t* indices,
              uint32_t indexCount, std::vector<uint8_t>& stream);
// The mesh of a stream, or null (and a kit error) for a stream that is not one: counts
// are checked against the bytes before anything is made.
std::unique_ptr<MeshData> CreateMeshFromStream(const uint8_t* data, size_t size);

enum ShapeFlags : uint32_t
{
    kTriggerOnEnter = 1,
    kTriggerOnLeave = 2,
    kTriggerOnStay = 4,
    kTriggerEnable = 7,
    kDisableRaycasting = 64,
    kDynamicDynamicCcd = 0x2000,
    kDefaultShapeFlags = 0x120008,
};

enum CapsuleFlags : uint32_t
{
    kCapsuleSwept = 1,
};

// Which shapes a query sees.
enum ShapesKind
{
    kStaticShapes = 1,
    kDynamicShapes = 2,
    kAllShapes = 3,
};

struct ShapeDesc
{
    ShapeType type = kShapeBox;
    Pose localPose;
    uint32_t flags = kDefaultShapeFlags;
    uint16_t group = 0;
    uint16_t materialIndex = 0;
    float density = 1.0f;
    float mass = -1.0f;
    float skinWidth = -1.0f;
    void* userData = nullptr;
    // The collision skeleton swept for the shape on a continuous body (none: the body's
    // own sphere is).
    CCDSkeleton* ccdSkeleton = nullptr;
    // Box: half extents. Sphere: radius. Capsule: radius and the cylinder's height along
    // its local Y axis.
    Vector3f dimensions{1.0f, 1.0f, 1.0f};
    float radius = 1.0f;
    float height = 1.0f;
    uint32_t capsuleFlags = 0;
    // Mesh shapes: the cooked mesh and the scale it is seen with.
    const MeshData* mesh = nullptr;
    Vector3f meshScale{1.0f, 1.0f, 1.0f};
    // Heightfield shapes: the heightfield, with its corner (row 0, column 0, height 0) at
    // the shape's origin; a sample's height times heightScale is its y, rows step
    // rowScale along x and columns columnScale along z. The material bits above the low
    // seven, the hole material and the mesh flags (1 smooth sphere collisions) are
    // checked and kept. A triangle's material is materialIndexHighBits | the seven bits
    // of its sample; a triangle whose material is the hole material is not there (no
    // contacts, no ray hits). The triangles are the heightfield's own (see HeightFieldDesc).
    // On a body's actor a heightfield moves with the body and meets convex shapes; it
    // adds no mass.
    HeightField* heightField = nullptr;
    float heightScale = 1.0f;
    float rowScale = 1.0f;
    float columnScale = 1.0f;
    uint16_t materialIndexHighBits = 0;
    uint16_t holeMaterial = 0;
    uint32_t meshFlags = 0;
    // Wheels (radius above): the suspension's travel below the shape's pose and its spring
    // (the target a fraction of the travel), the tire curves, the wheel's inverse mass,
    // flags, and the torques and steering (radians about the actor's y axis).
    float suspensionTravel = 1.0f;
    struct SpringDescValues
    {
        float spring = 0.0f;
        float damper = 0.0f;
        float targetValue = 0.0f;
    } suspension;
    TireFunctionDesc longitudalTireForceFunction;
    TireFunctionDesc lateralTireForceFunction;
    float inverseWheelMass = 1.0f;
    uint32_t wheelFlags = 0;
    float motorTorque = 0.0f;
    float brakeTorque = 0.0f;
    float steerAngle = 0.0f;

    // Finite pose, unit rotation, no negative dimension (a zero box is allowed).
    bool IsValid() const;
};

// The materials' combine modes.
enum CombineMode
{
    kCombineAverage = 0,
    kCombineMin = 1,
    kCombineMultiply = 2,
    kCombineMax = 3,
};

enum MaterialFlags : uint32_t
{
    kMaterialAnisotropic = 1,
    kMaterialDisableFriction = 16,
};

struct MaterialDesc
{
    float dynamicFriction = 0.0f;
    float staticFriction = 0.0f;
    float restitution = 0.0f;
    float dynamicFrictionV = 0.0f;
    float staticFrictionV = 0.0f;
    Vector3f dirOfAnisotropy{1.0f, 0.0f, 0.0f};
    uint32_t flags = 0;
    int frictionCombineMode = kCombineAverage;
    int restitutionCombineMode = kCombineAverage;

    // Finite non-negative frictions, restitution in [0, 1], known combine modes, and a
    // unit anisotropy direction when the anisotropic flag is set.
    bool IsValid() const;
};

class Material
{
public:
    uint16_t GetIndex() const { return m_Index; }
    void LoadFromDesc(const MaterialDesc& desc) { m_Desc = desc; }
    void SaveToDesc(MaterialDesc& desc) const { desc = m_Desc; }
    const MaterialDesc& GetDesc() const { return m_Desc; }

private:
    friend class Scene;
    uint16_t m_Index = 0;
    MaterialDesc m_Desc;
};

// A ray's hit on a shape.
struct RaycastHit
{
    Shape* shape = nullptr;
    Vector3f worldImpact{0.0f, 0.0f, 0.0f};
    Vector3f worldNormal{0.0f, 0.0f, 0.0f};
    uint32_t faceID = 0;
    float distance = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
};

class Shape
{
public:
    ~Shape();
    // A shape and its Bullet parts come in one allocation.
    static void* operator new(size_t size);
    static void operator delete(void* block);
    Actor& GetActor() const { return *m_Actor; }
    ShapeType GetType() const { return m_Desc.type; }
    void* userData = nullptr;

    const Pose& GetLocalPose() const { return m_Desc.localPose; }
    void SetLocalPose(const Pose& pose);
    // The scene's read hook runs first (as for the ray, overlap and bounds reads below).
    Pose GetGlobalPose() const;
    // Moves the shape's actor so that the shape has the pose (a static actor's one shape).
    void SetGlobalPose(const Pose& pose);
    uint16_t GetGroup() const { return m_Desc.group; }
    void SetGroup(uint16_t group);
    uint32_t GetFlags() const { return m_Desc.flags; }
    void SetFlags(uint32_t flags);
    bool GetFlag(uint32_t flag) const { return (m_Desc.flags & flag) != 0; }
    void SetFlag(uint32_t flag, bool on) { SetFlags(on ? (m_Desc.flags | flag) : (m_Desc.flags & ~flag)); }
    uint16_t GetMaterial() const { return m_Desc.materialIndex; }
    void SetMaterial(uint16_t index) { m_Desc.materialIndex = index; }
    // The material of a heightfield's triangle (numbered as HeightFieldDesc says); the
    // shape's material for any other shape or a triangle past the field.
    uint16_t GetTriangleMaterial(uint32_t triangle) const;

    // Box half extents, sphere and capsule radius, capsule height; refused when negative
    // or not finite (kit error).
    Vector3f GetDimensions() const { return m_Desc.dimensions; }
    void SetDimensions(const Vector3f& halfExtents);
    float GetRadius() const { return m_Desc.radius; }
    void SetRadius(float radius);
    float GetHeight() const { return m_Desc.height; }
    void SetHeight(float height);
    const ShapeDesc& GetDesc() const { return m_Desc; }
    CCDSkeleton* GetCCDSkeleton() const { return m_Desc.ccdSkeleton; }
    // The skeleton swept for the shape from now on (null for none); the old one is left
    // to its owner.
    void SetCCDSkeleton(CCDSkeleton* skeleton);

    // Wheels; each refused (kit error) for a value the descriptor would refuse.
    void SetSuspensionTravel(float travel);
    void SetSuspension(float spring, float damper, float targetValue);
    void SetLongitudalTireForceFunction(const TireFunctionDesc& function);
    void SetLateralTireForceFunction(const TireFunctionDesc& function);
    void SetInverseWheelMass(float inverseMass);
    const WheelContact& GetWheelContact() const;

    // The ray (unit direction) against this shape alone, up to maxDistance.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, float maxDistance, RaycastHit& hit) const;
    // Whether the sphere touches or overlaps the shape.
    bool OverlapsSphere(const Vector3f& center, float radius) const;
    AABB GetWorldBounds() const;

private:
    friend class HeightField;
    friend class Actor;
    friend class Scene;
    struct Impl;
    Shape(Actor& actor, const ShapeDesc& desc);
    void Rebuild();
    void UpdateWorldTransform();
    // The pose from the actor's and the local pose, without the read hook (the kit's own use).
    Pose GlobalPose() const;
    // The scene's read hook, before a read of this shape.
    void BeforeRead() const;
    bool RaycastHeightField(const Vector3f& origin, const Vector3f& direction, float maxDistance,
                            RaycastHit& hit) const;

    // Destroys the parts, which live in the shape's own allocation.
    struct ImplDestroyer
    {
        void operator()(Impl* impl) const;
    };

    Actor* m_Actor;
    ShapeDesc m_Desc;
    std::unique_ptr<Impl, ImplDestroyer> m_Impl;
};

// Body flags.
enum BodyFlags : uint32_t
{
    kBodyDisableGravity = 0x1,
    kBodyFrozenPosX = 0x2,
    kBodyFrozenPosY = 0x4,
    kBodyFrozenPosZ = 0x8,
    kBodyFrozenRotX = 0x10,
    kBodyFrozenRotY = 0x20,
    kBodyFrozenRotZ = 0x40,
    kBodyFrozen = 0x7e,
    kBodyKinematic = 0x80,
};

// How a force is applied: as a force, an impulse, a change of velocity or an acceleration.
enum ForceMode
{
    kForce = 0,
    kImpulse = 1,
    kVelocityChange = 2,
    kAcceleration = 5,
};

struct BodyDesc
{
    float mass = 1.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    uint32_t flags = 0;
    Vector3f linearVelocity{0.0f, 0.0f, 0.0f};
    Vector3f angularVelocity{0.0f, 0.0f, 0.0f};
    bool sleeping = false;
};

// The allocator of an actor's list of shapes: a list of one (every static collider's
// actor) sits in a slot of the actor's own; longer ones come from the heap.
template <class T>
class FirstSlotAllocator
{
public:
    using value_type = T;
    struct Slot
    {
        alignas(T) unsigned char bytes[sizeof(T)];
        bool used = false;
    };
    explicit FirstSlotAllocator(Slot& slot) : m_Slot(&slot) {}
    template <class U>
    FirstSlotAllocator(const FirstSlotAllocator<U>& other) : m_Slot(other.m_Slot)
    {
        static_assert(sizeof(U) == sizeof(T) && alignof(U) == alignof(T), "one slot for one kind of element");
    }
    T* allocate(size_t count)
    {
        if (count == 1 && !m_Slot->used)
        {
            m_Slot->used = true;
            return reinterpret_cast<T*>(m_Slot->bytes);
        }
        return std::allocator<T>().allocate(count);
    }
    void deallocate(T* block, size_t count)
    {
        if (reinterpret_cast<unsigned char*>(block) == m_Slot->bytes)
            m_Slot->used = false;
        else
            std::allocator<T>().deallocate(block, count);
    }
    bool operator==(const FirstSlotAllocator& other) const { return m_Slot == other.m_Slot; }
    bool operator!=(const FirstSlotAllocator& other) const { return m_Slot != other.m_Slot; }

private:
    template <class U>
    friend class FirstSlotAllocator;
    Slot* m_Slot;
};

struct ActorDesc
{
    Pose globalPose;
    std::vector<ShapeDesc> shapes;
    const BodyDesc* body = nullptr;
    float density = 0.0f;
    uint32_t flags = 0;
    uint16_t group = 0;
    void* userData = nullptr;

    bool IsValid() const;
};

class Actor
{
public:
    ~Actor();
    Scene& GetScene() const { return *m_Scene; }
    void* userData = nullptr;
    bool IsDynamic() const { return m_Dynamic; }

    // The body of a dynamic actor (nothing for a static one).
    float GetMass() const;
    void SetMass(float mass);
    // Mass, with the centre of mass and inertia from the solid shapes (the origin and unit
    // inertia without any).
    void UpdateMassFromShapes(float mass);
    // The centre of mass in the actor's frame; setting it keeps the actor's pose.
    Vector3f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector3f& position);
    // Continuous collision detection: a step's motion is swept, so that a fast body stops
    // at a thin obstacle instead of passing it: 0 off, 1 against static shapes, 2 also
    // against other bodies.
    void SetContinuousCollision(int mode);
    int GetContinuousCollision() const;
    float GetLinearDamping() const;
    void SetLinearDamping(float damping);
    float GetAngularDamping() const;
    void SetAngularDamping(float damping);
    Vector3f GetLinearVelocity() const;
    void SetLinearVelocity(const Vector3f& velocity);
    Vector3f GetAngularVelocity() const;
    void SetAngularVelocity(const Vector3f& velocity);
    uint32_t GetBodyFlags() const { return m_BodyFlags; }
    void RaiseBodyFlag(uint32_t flags) { SetBodyFlags(m_BodyFlags | flags); }
    void ClearBodyFlag(uint32_t flags) { SetBodyFlags(m_BodyFlags & ~flags); }
    void SetBodyFlags(uint32_t flags);
    void AddForce(const Vector3f& force, int mode);
    void AddTorque(const Vector3f& torque, int mode);
    bool IsSleeping() const;
    void WakeUp();
    // A kinematic body's target for the next step.
    void MoveGlobalPose(const Pose& pose);
    // The body's state into a descriptor (velocities, flags, mass, damping, sleep).
    void SaveBodyToDesc(BodyDesc& desc) const;

    // After the scene's read hook.
    Pose GetGlobalPose() const;
    void SetGlobalPose(const Pose& pose);
    void SetGlobalPosition(const Vector3f& position);
    void SetGlobalOrientation(const Quaternionf& rotation);
    // The contact report class of the actor's shapes.
    uint16_t GetGroup() const { return m_Group; }
    void SetGroup(uint16_t group) { m_Group = group; }

    int GetShapeCount() const { return static_cast<int>(m_Shapes.size()); }
    Shape* GetShape(int index) const { return m_Shapes[index].get(); }
    // Null (and a kit error) for an invalid descriptor.
    Shape* CreateShape(const ShapeDesc& desc);
    void ReleaseShape(Shape& shape);

    struct Body;

private:
    friend class Cloth;
    friend class Joint;
    friend class Scene;
    friend class Shape;
    Actor(Scene& scene, const ActorDesc& desc);
    // The body's compound made again from the solid shapes.
    void RebuildCompound();
    // The shapes' query objects moved to the body's pose after a step.
    void SyncShapesFromBody();
    void UpdateContinuousCollision();

    Scene* m_Scene;
    // Where the scene keeps the actor: its release takes it out without a search.
    size_t m_SceneIndex = 0;
    Pose m_Pose;
    bool m_Dynamic = false;
    uint16_t m_Group = 0;
    uint32_t m_BodyFlags = 0;
    using ShapeAllocator = FirstSlotAllocator<std::unique_ptr<Shape>>;
    ShapeAllocator::Slot m_FirstShapeSlot;
    std::vector<std::unique_ptr<Shape>, ShapeAllocator> m_Shapes{ShapeAllocator(m_FirstShapeSlot)};
    std::unique_ptr<Body> m_Body;
};


// Joints: revolute (rotation about one axis with limits, motor and spring), distance (a
// range of distances with a spring) and six-degree-of-freedom (each axis locked, limited
// or free). Each end is an actor's body or, for a null actor, the world; anchors, axes
// and normals are in the actor's frame (world space for the world).
enum JointType
{
    kJointRevolute = 1,
    kJointDistance = 6,
    kJointD6 = 9,
};

enum JointFlags : uint32_t
{
    kJointCollisionEnabled = 1,
};

enum JointState
{
    kJointUnbound = 0, // an actor of it was released
    kJointActive = 1,
    kJointBroken = 2,
};

enum RevoluteFlags : uint32_t
{
    kRevoluteLimitEnabled = 1,
    kRevoluteMotorEnabled = 2,
    kRevoluteSpringEnabled = 4,
};

enum DistanceFlags : uint32_t
{
    kDistanceMaxEnabled = 1,
    kDistanceMinEnabled = 2,
    kDistanceSpringEnabled = 4,
};

enum D6Motion
{
    kD6Locked = 0,
    kD6Limited = 1,
    kD6Free = 2,
};

struct JointLimitDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float hardness = 1.0f;
};

struct SpringDesc
{
    float spring = 0.0f;
    float damper = 0.0f;
    float targetValue = 0.0f;
};

struct MotorDesc
{
    float velTarget = 3.4028235e38f;
    float maxForce = 0.0f;
    bool freeSpin = false;
};

// A six-degree-of-freedom limit that may give: the limit, its restitution and, with a
// spring above 0, a soft end.
struct JointLimitSoftDesc
{
    float value = 0.0f;
    float restitution = 0.0f;
    float spring = 0.0f;
    float damping = 0.0f;
};

// Drive types (bits): towards the drive position or orientation, at the drive velocity.
enum D6DriveType
{
    kD6DrivePosition = 1,
    kD6DriveVelocity = 2,
};

// A drive: with the position bit a spring (spring, damping) towards the drive position
// or orientation, with the velocity bit towards the drive velocity; its force (torque) is
// held within the force limit.
struct JointDriveDesc
{
    int driveType = 0;
    float spring = 0.0f;
    float damping = 0.0f;
    float forceLimit = 3.4028235e38f;
};

enum D6Flags : uint32_t
{
    // The three angular drives as one slerp drive.
    kD6SlerpDrive = 1,
};

enum D6Axis
{
    kD6X = 0,
    kD6Y = 1,
    kD6Z = 2,
    kD6Swing1 = 3,
    kD6Swing2 = 4,
    kD6Twist = 5,
};

struct JointDesc
{
    JointType type = kJointD6;
    Actor* actors[2] = {nullptr, nullptr};
    Vector3f localAnchor[2] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};
    Vector3f localAxis[2] = {{1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
    Vector3f localNormal[2] = {{0.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    float maxForce = 3.4028235e38f;
    float maxTorque = 3.4028235e38f;
    uint32_t jointFlags = 0;
    void* userData = nullptr;
    // Revolute.
    JointLimitDesc limitLow;
    JointLimitDesc limitHigh;
    MotorDesc motor;
    SpringDesc spring;
    uint32_t revoluteFlags = 0;
    // Distance.
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    SpringDesc distanceSpring;
    uint32_t distanceFlags = 0;
    // Six degrees of freedom: linear x, y, z, swing 1, swing 2, twist.
    int motions[6] = {kD6Free, kD6Free, kD6Free, kD6Free, kD6Free, kD6Free};
    JointLimitSoftDesc linearLimit;
    JointLimitSoftDesc swing1Limit;
    JointLimitSoftDesc swing2Limit;
    JointLimitSoftDesc twistLimitLow;
    JointLimitSoftDesc twistLimitHigh;
    JointDriveDesc xDrive, yDrive, zDrive;
    JointDriveDesc swingDrive, twistDrive, slerpDrive;
    Vector3f drivePosition{0.0f, 0.0f, 0.0f};
    Quaternionf driveOrientation = Quaternionf::identity();
    Vector3f driveLinearVelocity{0.0f, 0.0f, 0.0f};
    Vector3f driveAngularVelocity{0.0f, 0.0f, 0.0f};
    // Projection after each step: 0 none, 1 position and rotation, 2 position only. An end
    // more than the distance out of the joint's linear range (or turned more than the angle,
    // radians, past its angular range) is put back within the range: the second actor's
    // body, or the first's when the second is the world or does not move.
    int projectionMode = 0;
    float projectionDistance = 0.1f;
    float projectionAngle = 0.0872f;
    float gearRatio = 1.0f;
    uint32_t d6Flags = 0;

    // Break limits above 0, finite anchors, axes and normals of non-zero length, values
    // finite, two different actors of which one at least is a body. A six-axis joint's
    // limited twist lies within [-pi, pi] with its lower end not above the upper, its
    // limited swings within [0, pi]; springs, dampings and force limits are not negative.
    bool IsValid() const;
};

// The kit's joint between two actors (or an actor and the world). The constraint is
// tested after each step against its break force and torque: a joint past either breaks
// (state 2), is reported and released by the scene.
class Joint
{
public:
    ~Joint();
    JointType GetType() const { return m_Desc.type; }
    int GetState() const { return m_State; }
    Scene& GetScene() const { return *m_Scene; }
    void* userData = nullptr;
    // The current settings; loading validates the whole descriptor (false and a kit error
    // when refused, the joint unchanged) and rebuilds the constraint.
    void SaveToDesc(JointDesc& desc) const { desc = m_Desc; }
    bool LoadFromDesc(const JointDesc& desc);
    // A six-axis joint's drive orientation (the target of its angular drives).
    void SetDriveOrientation(const Quaternionf& orientation);
    // The force and torque the constraint applied in the last step.
    float GetLastForce() const { return m_LastForce; }
    float GetLastTorque() const { return m_LastTorque; }

    struct Impl;

private:
    friend class Scene;
    friend class Actor;
    Joint(Scene& scene, const JointDesc& desc);
    void Build();
    void Unbind();

    Scene* m_Scene;
    JointDesc m_Desc;
    int m_State = kJointUnbound;
    float m_LastForce = 0.0f;
    float m_LastTorque = 0.0f;
    std::unique_ptr<Impl> m_Impl;
};


// Character controllers: an upright capsule moved by displacements with collide-and-slide
// (sweeps of the capsule, a few slides along what it meets), climbing steps up to the
// step offset and refusing slopes steeper than the limit. Each has a kinematic actor with
// the capsule as its one shape, so that rays and bodies meet it.
enum ControllerFlags : uint32_t
{
    kControllerSides = 1,
    kControllerAbove = 2,
    kControllerBelow = 4,
};

struct ControllerShapeHit
{
    Shape* shape = nullptr;
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    Vector3f direction{0.0f, 0.0f, 0.0f};
    float length = 0.0f;
};

class Controller;

class ControllerHitReport
{
public:
    virtual ~ControllerHitReport() = default;
    virtual void OnShapeHit(Controller& controller, const ControllerShapeHit& hit) = 0;
};

struct ControllerDesc
{
    Vector3f position{0.0f, 0.0f, 0.0f};
    // The capsule's radius and the height of its cylinder.
    float radius = 0.5f;
    float height = 1.0f;
    // The cosine of the steepest walkable slope.
    float slopeLimit = 0.707f;
    float skinWidth = 0.1f;
    float stepOffset = 0.5f;
    uint16_t group = 0;
    ControllerHitReport* report = nullptr;
    void* userData = nullptr;

    // Finite values, a positive radius, no negative height, skin width or step offset.
    bool IsValid() const;
};

// A controller's position in double precision.
struct ExtendedVector3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    Vector3f ToFloat() const { return Vector3f(float(x), float(y), float(z)); }
};

class Controller
{
public:
    ~Controller();
    void* userData = nullptr;
    // Moves by the displacement against the shapes of the groups' mask; a move shorter
    // than minDistance is not made. Answers the sides touched. The sweeps of a move test
    // the cached surroundings (gathered again when the move leaves them or the scene's
    // objects came or went).
    uint32_t Move(const Vector3f& displacement, uint32_t groups, float minDistance);
    // The raw position: where the capsule is. The filtered one: the mean of the last
    // raw positions the filter holds (of the moves and teleports), the raw one with the
    // filter's size 1 (its default).
    Vector3f GetPosition() const { return m_Raw.ToFloat(); }
    const ExtendedVector3& GetRawPosition() const { return m_Raw; }
    const ExtendedVector3& GetFilteredPosition() const { return m_Filtered; }
    // 1 to 16 positions; a new size starts the filter at the raw position.
    void SetFilterSize(int size);
    int GetFilterSize() const { return m_FilterSize; }
    // Teleports: the raw and filtered positions both become the position.
    void SetPosition(const Vector3f& position);
    // The cached surroundings forgotten: the next sweep gathers them again (the scene
    // changed in a way the cache cannot see, such as a body moving into them).
    void ReportSceneChanged();
    bool HasCachedSurroundings() const { return m_CacheValid; }
    // How often the surroundings were gathered.
    int GetCacheBuildCount() const { return m_CacheBuilds; }
    void SetRadius(float radius);
    void SetHeight(float height);
    float GetRadius() const { return m_Desc.radius; }
    float GetHeight() const { return m_Desc.height; }
    const ControllerDesc& GetDesc() const { return m_Desc; }
    void SetCollision(bool on) { m_Collision = on; }
    Actor* GetActor() const { return m_Actor; }

    Scene& GetScene() const { return *m_Scene; }

private:
    friend class Scene;
    friend class ControllerManager;
    Controller(Scene& scene, const ControllerDesc& desc);
    // The first hit of the capsule moved from `from` by `motion`: the fraction of the
    // motion free (0..1) and the hit; false when nothing is in the way.
    bool Sweep(const Vector3f& from, const Vector3f& motion, uint32_t groups, float& fraction,
               ControllerShapeHit& hit) const;
    // Whether the surface just under a contact (a little way on from it, away from the
    // capsule at the position) is one the controller may stand on.
    bool WalkableBelow(const Vector3f& contact, const Vector3f& position, uint32_t groups) const;
    // Slides from the position along the motion (at most a few times); the sides flagged.
    Vector3f Slide(Vector3f position, Vector3f motion, uint32_t groups, uint32_t& flags, bool report);

    // The surroundings for a sweep from a bounds: gathered when not valid or not holding it.
    void EnsureSurroundings(const Vector3f& low, const Vector3f& high) const;
    // The raw position set, and the filter's window moved on.
    void SetRaw(const Vector3f& position);

    Scene* m_Scene;
    ControllerDesc m_Desc;
    // Float copy of the raw position for the kit's own arithmetic.
    Vector3f m_Position;
    ExtendedVector3 m_Raw;
    ExtendedVector3 m_Filtered;
    static constexpr int kMaxFilterSize = 16;
    ExtendedVector3 m_History[kMaxFilterSize];
    int m_FilterSize = 1;
    int m_HistoryCount = 0;
    int m_HistoryNext = 0;
    Actor* m_Actor = nullptr;
    bool m_Collision = true;
    // The collision objects within the cached bounds, and what the scene held when they
    // were gathered.
    mutable std::vector<const btCollisionObject*> m_Cache;
    mutable bool m_CacheValid = false;
    mutable float m_CacheLow[3] = {0.0f, 0.0f, 0.0f};
    mutable float m_CacheHigh[3] = {0.0f, 0.0f, 0.0f};
    mutable uint64_t m_CacheRemovals = 0;
    mutable int m_CacheObjects = 0;
    mutable int m_CacheBuilds = 0;
};

// The controllers of every scene: made and released through it; releasing the manager
// releases the controllers left. Its bookkeeping comes from its own allocator.
class ControllerManager
{
public:
    ~ControllerManager();
    Controller* CreateController(Scene& scene, const ControllerDesc& desc);
    void ReleaseController(Controller& controller);
    int GetControllerCount() const { return static_cast<int>(m_Count); }
    Allocator& GetAllocator() const { return *m_Allocator; }

private:
    friend ControllerManager* CreateControllerManager(Allocator* allocator);
    explicit ControllerManager(Allocator& allocator) : m_Allocator(&allocator) {}
    // The list made longer through the allocator's reallocation; false when it refuses.
    bool Grow();

    Allocator* m_Allocator;
    Controller** m_Controllers = nullptr;
    size_t m_Count = 0;
    size_t m_Capacity = 0;
};

// Null without an allocator.
ControllerManager* CreateControllerManager(Allocator* allocator);
void ReleaseControllerManager(ControllerManager* manager);

// Cloths: a welded triangle mesh simulated as a soft body of the scene (its nodes the
// mesh's vertices, links along the triangles' edges, bending links across them), which
// meets the scene's solid shapes, can be attached to shapes, and writes its positions,
// normals and indices into the caller's buffers after every step.
enum ClothMeshFlags : uint32_t
{
    kClothMesh16BitIndices = 0x2,
    kClothMeshTearable = 0x100,
};

// What a cloth mesh is cooked from.
struct ClothMeshDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    const Vector3f* points = nullptr;
    const uint16_t* triangles = nullptr;
    uint32_t flags = kClothMesh16BitIndices;
};

// The largest cloth the kit cooks: 16-bit indices.
constexpr uint32_t kMaxClothVertices = 65536;
constexpr uint32_t kMaxClothTriangles = 1u << 20;
// The largest cloth that collides with itself (larger ones keep the flag without effect).
constexpr uint32_t kMaxSelfCollidingClothVertices = 4096;
// A cloth mesh cooked into the kit's stream: "VKCL", version 1, the flags, the vertex and
// triangle counts, the points' floats, the 16-bit indices. False for a description the
// kit refuses (counts, indices past the vertices, points that are not finite).
bool CookClothMesh(const ClothMeshDesc& desc, std::vector<uint8_t>& stream);

// A cooked cloth mesh; cloths are made from it and keep it while they live.
class ClothMesh
{
public:
    uint32_t GetVertexCount() const { return static_cast<uint32_t>(m_Points.size()); }
    uint32_t GetTriangleCount() const { return static_cast<uint32_t>(m_Indices.size() / 3); }
    bool IsTearable() const { return (m_Flags & kClothMeshTearable) != 0; }
    int GetReferenceCount() const { return m_References; }

private:
    friend class SDK;
    friend class Scene;
    friend class Cloth;
    ClothMesh() = default;
    std::vector<Vector3f> m_Points;
    std::vector<uint16_t> m_Indices;
    uint32_t m_Flags = 0;
    int m_References = 0;
};

// Where a cloth writes its state after each step: positions (and normals when given) of
// up to maxVertices vertices, up to maxIndices indices, and with a parent buffer the
// vertex each added vertex was split from (a cooked vertex is its own); the counts written
// go to the three words. Indices and parents are written again after a tear.
struct MeshDataDesc
{
    Vector3f* positions = nullptr;
    Vector3f* normals = nullptr;
    uint32_t maxVertices = 0;
    uint32_t* numVertices = nullptr;
    uint16_t* indices = nullptr;
    uint32_t maxIndices = 0;
    uint32_t* numIndices = nullptr;
    uint16_t* parentIndices = nullptr;
    uint32_t maxParentIndices = 0;
    uint32_t* numParentIndices = nullptr;
};

enum ClothFlags : uint32_t
{
    kClothPressure = 0x1,
    kClothStatic = 0x2,
    kClothDisableCollision = 0x4,
    kClothSelfCollision = 0x8,
    kClothGravity = 0x20,
    kClothBending = 0x40,
    kClothDamping = 0x100,
    kClothCollisionTwoWay = 0x200,
    kClothTearable = 0x1000,
};

enum ClothAttachmentFlags : uint32_t
{
    kClothAttachmentTwoWay = 0x1,
    kClothAttachmentTearable = 0x2,
};

struct ClothDesc
{
    ClothMesh* clothMesh = nullptr;
    MeshDataDesc meshData;
    Pose globalPose;
    uint16_t collisionGroup = 0;
    float thickness = 0.01f;
    float selfCollisionThickness = 0.01f;
    float density = 1.0f;
    float bendingStiffness = 1.0f;
    float stretchingStiffness = 1.0f;
    float dampingCoefficient = 0.5f;
    float friction = 0.5f;
    float pressure = 1.0f;
    float tearFactor = 1.5f;
    float collisionResponseCoefficient = 0.2f;
    float attachmentResponseCoefficient = 0.2f;
    float attachmentTearFactor = 1.5f;
    uint32_t flags = kClothGravity;
    void* userData = nullptr;

    // A cloth mesh, buffers for at least its vertices and indices, finite values with the
    // thickness and density above 0, stiffnesses in (0, 1] (bending in [0, 1]), damping,
    // friction and the response coefficients in [0, 1], tear factors above 1.
    bool IsValid() const;
};

// A vertex held near its constraint position: within maxDistance of it (a bias of 0), the
// sphere deformed about the constraint normal by maxDistanceBias in [-1, 1] (towards a
// disc across the normal below 0, reaching maxDistance x (1 + bias) along it; towards a
// line along it above 0, reaching maxDistance x (1 - bias) across it), and outside a
// sphere of collisionSphereRadius whose centre lies collisionSphereDistance behind the
// position along its constraint normal.
struct ClothConstrainCoefficients
{
    float maxDistance = 0.0f;
    float maxDistanceBias = 0.0f;
    float collisionSphereRadius = 0.0f;
    float collisionSphereDistance = 0.0f;
};
static_assert(sizeof(ClothConstrainCoefficients) == 16);

class Cloth
{
public:
    ~Cloth();
    void* userData = nullptr;
    Scene& GetScene() const { return *m_Scene; }
    ClothMesh* GetClothMesh() const { return m_Desc.clothMesh; }
    const ClothDesc& GetDesc() const { return m_Desc; }

    uint32_t GetFlags() const { return m_Desc.flags; }
    void SetFlags(uint32_t flags);
    void SetBendingStiffness(float value);
    void SetStretchingStiffness(float value);
    void SetDampingCoefficient(float value);
    void SetThickness(float value);
    void SetSelfCollisionThickness(float value);
    void SetFriction(float value);
    void SetPressure(float value);
    void SetTearFactor(float value);
    void SetCollisionResponseCoefficient(float value);
    void SetAttachmentTearFactor(float value);
    void SetAttachmentResponseCoefficient(float value);
    float GetDensity() const { return m_Desc.density; }
    // Acceleration added to every vertex in each step.
    void SetExternalAcceleration(const Vector3f& acceleration);
    Vector3f GetExternalAcceleration() const { return m_ExternalAcceleration; }
    // The vertices touching the shape hold to it (a body's vertices move with it; with
    // two-way interaction the cloth pulls the body back by the attachment response). A
    // tearable attachment lets go of a vertex once a link of it stretches past the
    // attachment tear factor.
    void AttachToShape(const Shape& shape, uint32_t attachmentFlags);
    int GetAttachedVertexCount() const;
    bool IsSleeping() const { return m_Sleeping; }
    void PutToSleep();
    void WakeUp(float wakeCounter);
    // The vertex count of the simulation.
    uint32_t GetNumberOfParticles() const;
    // The depth of the tree the particles are found through (a balanced one grows as the
    // logarithm of their number).
    int GetParticleTreeDepth() const;
    // Per-vertex constraints (count entries from the first vertex; fewer leave the rest
    // free): the coefficients, the positions and normals they hold to. A constraint holds
    // once its position is given.
    void SetConstrainCoefficients(const ClothConstrainCoefficients* coefficients, uint32_t count);
    void SetConstrainPositions(const Vector3f* positions, uint32_t count);
    void SetConstrainNormals(const Vector3f* normals, uint32_t count);
    const std::vector<ClothConstrainCoefficients>& GetConstrainCoefficients() const;
    // Moves the vertices there at rest (a teleport).
    void SetPositions(const Vector3f* positions, uint32_t count);

    struct Impl;

private:
    friend class Scene;
    Cloth(Scene& scene, const ClothDesc& desc);
    void ApplyMaterial();
    void WriteMeshData();
    void BeforeStep(float dt);
    void ApplyConstraints();
    // Splits the links stretched past the tear factor (a new vertex parts the faces on
    // the far side) and lets go of the tearable attachments stretched past theirs.
    void Tear();
    void CollideWithItself();
    void UpdateInWorld();

    Scene* m_Scene;
    ClothDesc m_Desc;
    Vector3f m_ExternalAcceleration{0.0f, 0.0f, 0.0f};
    bool m_Sleeping = false;
    std::unique_ptr<Impl> m_Impl;
};

// One point of a contact pair: the shapes' colliders, the point and the normal (from
// the pair's second actor towards its first).
struct ContactPoint
{
    Shape* shapeA = nullptr;
    Shape* shapeB = nullptr;
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
};

// Contact pair events.
enum ContactEvents : uint32_t
{
    kContactStartTouch = 2,
    kContactEndTouch = 4,
    kContactTouch = 8,
};

// Trigger statuses.
enum TriggerStatus
{
    kTriggerEnter = 1,
    kTriggerLeave = 2,
    kTriggerStay = 4,
};

struct ContactPair
{
    Actor* actors[2] = {nullptr, nullptr};
    // Each actor's first shape.
    Shape* shapes[2] = {nullptr, nullptr};
    // The first actor's velocity less the second's.
    Vector3f relativeVelocity{0.0f, 0.0f, 0.0f};
    std::vector<ContactPoint> points;
};

// What a step reports: trigger and contact events. Called during Simulate only.
class SimulationReport
{
public:
    virtual ~SimulationReport() = default;
    virtual void OnTrigger(Shape& trigger, Shape& other, int status) = 0;
    virtual void OnContact(const ContactPair& pair, uint32_t events) = 0;
    // A joint broke in the step with this force (or torque) past its limit; the scene
    // releases it after the report.
    virtual void OnJointBreak(Joint&, float) {}
};

// Receives each ray hit of an all-hits query; false stops the query.
class RaycastReport
{
public:
    virtual ~RaycastReport() = default;
    virtual bool OnHit(const RaycastHit& hit) = 0;
};

// Receives candidate shapes of an overlap query in batches; false stops the query.
class ShapeReport
{
public:
    virtual ~ShapeReport() = default;
    virtual bool OnEvent(Shape* const* shapes, int count) = 0;
};

struct SceneDesc
{
    Vector3f gravity{0.0f, 0.0f, 0.0f};
    float maxTimestep = 1.0f / 60.0f;
    int maxIterations = 8;
    int timeStepMethod = 0;
};

class SDK;

// The kit's start settings, seven 32-bit values in this order. The kit keeps them as its
// settings: the hardware pages, convex meshes and mesh cache are limits of the kit's
// hardware path, which this kit does not have; the cooker thread mask and flags are kept.
struct PhysicsSDKDesc
{
    uint32_t hwPageSize = 65536;
    uint32_t hwPageMax = 256;
    uint32_t hwConvexMax = 2048;
    uint32_t cookerThreadMask = 0;
    uint32_t flags = 0x80000000u;
    uint32_t gpuHeapSize = 128;
    uint32_t meshCacheSize = 0xFFFFFFFFu;

    // The page size a power of two (or 0), the limits within the page size's reach.
    bool IsValid() const;
};
static_assert(sizeof(PhysicsSDKDesc) == 28);

// A collision skeleton: a small closed triangle set inside a shape, in the shape's frame,
// that the kit sweeps along a continuous body's motion in place of the body's own sphere
// (see Actor::SetContinuousCollision). Points are three floats at pointStrideBytes,
// triangles three 32-bit indices at triangleStrideBytes.
struct CCDSkeletonDesc
{
    uint32_t numVertices = 0;
    uint32_t numTriangles = 0;
    uint32_t pointStrideBytes = 12;
    uint32_t triangleStrideBytes = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;

    // Counts within the kit's limits, strides at least a point or a triangle, finite
    // points and indices below the vertex count.
    bool IsValid() const;
};

constexpr uint32_t kMaxSkeletonVertices = 256;
constexpr uint32_t kMaxSkeletonTriangles = 512;

class CCDSkeleton
{
public:
    const std::vector<Vector3f>& GetVertices() const { return m_Vertices; }
    const std::vector<uint32_t>& GetIndices() const { return m_Indices; }
    int GetReferenceCount() const { return m_References; }

private:
    friend class SDK;
    friend class Shape;
    CCDSkeleton() = default;
    std::vector<Vector3f> m_Vertices;
    std::vector<uint32_t> m_Indices;
    int m_References = 0;
};

// The kit's global object: the allocator and output stream of its start. It outlives the
// SDK (blocks the SDK leaves are freed and its last reports made through it) and is
// released last, through Release; the kit's reports are dropped from then on.
class Foundation
{
public:
    Allocator& GetAllocator() const { return *m_Allocator; }
    OutputStream* GetOutputStream() const { return m_Stream; }
    // Refused (a kit error) while the SDK made with it runs.
    void Release();

private:
    friend SDK* CreatePhysicsSDK(uint32_t, Allocator*, OutputStream*, const PhysicsSDKDesc&);
    Foundation(Allocator& allocator, OutputStream* stream) : m_Allocator(&allocator), m_Stream(stream) {}
    ~Foundation() = default;
    Allocator* m_Allocator;
    OutputStream* m_Stream;
};

// The foundation of the running kit (or of the last one, until it is released), or null.
Foundation* GetFoundation();

// Runs before anything reads the scene's shapes (queries, steps, contact tests, a shape's
// pose, bounds, ray and overlap tests, Bullet's world handed out), so that whoever keeps
// poses back from the kit brings them up to date first. It may set poses and release
// shapes the read does not hold.
using SceneReadHook = void (*)(Scene& scene);

class Scene
{
public:
    ~Scene();
    SDK& GetSDK() const { return *m_SDK; }
    void SetReadHook(SceneReadHook hook) { m_ReadHook = hook; }
    // Every reading entry point starts here: the read hook, then the waiting shapes into
    // Bullet's world. Called on the main thread before reads from other threads, it leaves
    // those reads nothing to change.
    void BeforeRead() const;

    // Null (and a kit error) for an invalid descriptor.
    Actor* CreateActor(const ActorDesc& desc);
    // The same with one shape after the descriptor's own, checked with them (a static
    // collider's actor made without a list of shapes for its one).
    Actor* CreateActor(const ActorDesc& desc, const ShapeDesc& shape);
    void ReleaseActor(Actor& actor);
    int GetActorCount() const;
    int GetStaticShapeCount() const;
    // The static shapes made since the world last changed or was read, not yet in Bullet's
    // world (see EnterWaitingShapes).
    int GetWaitingShapeCount() const;
    int GetJointCount() const;
    // Null (and a kit error) for a refused descriptor.
    Joint* CreateJoint(const JointDesc& desc);
    void ReleaseJoint(Joint& joint);
    // Null (and a kit error) for a refused descriptor.
    Controller* CreateController(const ControllerDesc& desc);
    void ReleaseController(Controller& controller);
    int GetControllerCount() const;
    // Null (and a kit error) for a refused descriptor.
    Cloth* CreateCloth(const ClothDesc& desc);
    void ReleaseCloth(Cloth& cloth);
    int GetClothCount() const;
    Cloth* GetCloth(int index) const;

    // Null for a refused descriptor. Index 0 is the default material and always exists.
    Material* CreateMaterial(const MaterialDesc& desc);
    void ReleaseMaterial(Material& material);
    Material* GetMaterialFromIndex(uint16_t index) const;
    int GetMaterialCount() const;

    void SetGravity(const Vector3f& gravity);
    Vector3f GetGravity() const;
    void SetTiming(float maxTimestep, int maxIterations, int method);

    void SetGroupCollisionFlag(int group1, int group2, bool collide);
    bool GetGroupCollisionFlag(int group1, int group2) const;
    void SetActorGroupPairFlags(int group1, int group2, uint32_t flags);
    uint32_t GetActorGroupPairFlags(int group1, int group2) const;

    // Queries; groups is a mask of the shapes' groups, distances are clipped to the
    // scene's extent. Directions are unit.
    bool RaycastClosest(const Vector3f& origin, const Vector3f& direction, ShapesKind kind, RaycastHit& hit,
                        uint32_t groups, float maxDistance) const;
    bool RaycastAny(const Vector3f& origin, const Vector3f& direction, ShapesKind kind, uint32_t groups,
                    float maxDistance) const;
    int RaycastAll(const Vector3f& origin, const Vector3f& direction, RaycastReport& report, ShapesKind kind,
                   uint32_t groups, float maxDistance) const;
    // Shapes whose bounds the sphere touches (the report tests exactly).
    int OverlapSphereShapes(const Vector3f& center, float radius, ShapesKind kind, ShapeReport& report,
                            uint32_t activeGroups) const;
    // At most capacity shapes whose bounds overlap the box; the count written.
    int OverlapAABBShapes(const AABB& bounds, ShapesKind kind, Shape** shapes, int capacity,
                          uint32_t activeGroups) const;

    // Runs collision detection and answers whether the two shapes' pair is in contact
    // (their groups allowing it).
    bool ShapesTouch(const Shape& a, const Shape& b);

    // Advances the bodies by dt, then reports the step's trigger and contact events
    // (enter, stay and leave from the pairs touching before and after).
    void Simulate(float dt);
    void SetSimulationReport(SimulationReport* report);

    // Bullet's world under the scene (a benchmark's baseline queries it directly).
    btCollisionWorld* GetBulletWorld() const;

    struct Impl;
    Impl& GetImpl() const { return *m_Impl; }

private:
    // Distance joints pull their ends back into range before the step; joints past
    // their limits break after it.
    void ApplyDistanceJoints(float dt);
    void ApplyJointDrives(float dt);
    void ProjectJoints();
    void BreakJoints();
    // Each wheel's suspension and tire forces on its body, before the step.
    void ApplyWheels(float dt);
    // Each cloth's accelerations before the step, its buffers written after it.
    void StepCloths(float dt, bool before);

    friend class Cloth;
    friend class Controller;
    friend class Joint;
    friend class SDK;
    friend class Actor;
    friend class Shape;
    Scene(SDK& sdk, const SceneDesc& desc);
    Actor* MakeActor(const ActorDesc& desc, const ShapeDesc* extra);
    // A static shape goes into Bullet's world when the scene is next read (one released
    // before never does), or before the world changes otherwise, so that its objects come
    // in the order they were made.
    void EnterWaitingShapes() const;

    SDK* m_SDK;
    std::unique_ptr<Impl> m_Impl;
    SceneReadHook m_ReadHook = nullptr;
};

class SDK
{
public:
    ~SDK();
    void SetParameter(int parameter, float value);
    float GetParameter(int parameter) const;
    // Null for a refused descriptor.
    Scene* CreateScene(const SceneDesc& desc);
    void ReleaseScene(Scene& scene);
    int GetSceneCount() const { return static_cast<int>(m_Scenes.size()); }
    // The cloth mesh of a cooked stream, or null (and a kit error) for one that is not;
    // counts are checked against the bytes before anything is made.
    ClothMesh* CreateClothMesh(const uint8_t* data, size_t size);
    // False (and a kit error) while cloths use it.
    bool ReleaseClothMesh(ClothMesh& mesh);
    int GetClothMeshCount() const { return static_cast<int>(m_ClothMeshes.size()); }
    // Null (and a kit error) for a refused description.
    HeightField* CreateHeightField(const HeightFieldDesc& desc);
    // False (and a kit error) while shapes use the heightfield.
    bool ReleaseHeightField(HeightField& heightField);
    int GetHeightFieldCount() const { return static_cast<int>(m_HeightFields.size()); }
    // Null (and a kit error) for a refused descriptor; the points are copied.
    CCDSkeleton* CreateCCDSkeleton(const CCDSkeletonDesc& desc);
    // False (and a kit error) while shapes use it.
    bool ReleaseCCDSkeleton(CCDSkeleton& skeleton);
    int GetCCDSkeletonCount() const { return static_cast<int>(m_Skeletons.size()); }
    OutputStream* GetOutputStream() const { return m_Stream; }
    // Reports through the output stream.
    void ReportError(int code, const char* message, const char* file, int line) const;
    // The settings the kit was started with.
    const PhysicsSDKDesc& GetDesc() const { return m_Desc; }
    Foundation* GetFoundationSDK() const { return m_Foundation; }

private:
    friend SDK* CreatePhysicsSDK(uint32_t, Allocator*, OutputStream*, const PhysicsSDKDesc&);
    SDK(OutputStream* stream, const PhysicsSDKDesc& desc, Foundation* foundation);

    OutputStream* m_Stream;
    PhysicsSDKDesc m_Desc;
    Foundation* m_Foundation;
    std::vector<std::unique_ptr<CCDSkeleton>> m_Skeletons;
    float m_Parameters[kParamCount];
    std::vector<std::unique_ptr<Scene>> m_Scenes;
    std::vector<std::unique_ptr<HeightField>> m_HeightFields;
    std::vector<std::unique_ptr<ClothMesh>> m_ClothMeshes;
};

// Starts the kit: null when the version is not the kit's, an allocator or stream is
// missing, the descriptor is refused, or the start fails. The allocator serves all of the
// kit's memory from then on. The foundation is made with the first start (and again after
// its release).
SDK* CreatePhysicsSDK(uint32_t version, Allocator* allocator, OutputStream* stream,
                      const PhysicsSDKDesc& desc = PhysicsSDKDesc());
// Releases the SDK and what it holds; the foundation stays.
void ReleasePhysicsSDK(SDK* sdk);

// The cooking library: started with an allocator (null: the kit's default, the C heap)
// and the stream its errors go to. False when there is no stream to report to; started
// again it takes the new ones. Cooking reports to the kit's stream until it is started.
bool InitCooking(Allocator* allocator, OutputStream* stream);
void CloseCooking();
bool IsCookingStarted();
// How many meshes the kit was asked to cook (triangle and convex) since the program began.
uint64_t GetCookingCallCount();
// Reports to the current kit's output stream (the engine's kit objects use it); dropped
// without a kit.
void ReportKitError(int code, const char* message, const char* file, int line);
int ReportKitAssertion(const char* message, const char* file, int line);

// Combined friction or restitution of two materials by their modes (the larger mode wins).
float CombineMaterialValues(float a, float b, int modeA, int modeB);
}
