// Bytes as 3D physics input: a physics settings stream read as a loaded file would be
// (gravity, kit-held settings, the iteration count, the layer matrix), then objects with
// a pose, a scale, a layer, an optional rigid body and one primitive collider each whose
// sizes, centres and flags come raw from the bytes (NaN, infinities, huge values, zero),
// changed after they are made (layers, scales, enabling, triggers, parents), pushed by
// forces and stepped; then rays,
// every-hit rays, sphere overlaps and segment batches from the bytes; then everything is
// destroyed. Counts are bounded before anything is made.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// The count limits are applied as byte % (limit + 1), so each limit can itself be reached: a byte
// of 30 gives 30 % 25 = 5 objects, a byte of 24 gives 24.
constexpr int kMaxObjects = 24;
constexpr int kMaxChanges = 32;
constexpr int kMaxQueries = 16;
constexpr int kMaxSegments = 64;
constexpr size_t kMaxSettingsBytes = 512;
constexpr int kMaxSteps = 8;

// A cursor over bytes it does not own. Past the end Byte() returns 0 without moving on, so each
// draw has a defined value, and loops test Empty() to avoid building things out of those zeros.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Empty() const { return m_Offset >= m_Size; }
    uint8_t Byte() { return m_Offset < m_Size ? m_Data[m_Offset++] : 0; }
    uint32_t Word()
    {
        // Little-endian whatever the host; when input runs out the high bytes stay zero, so a
        // final 01 02 reads as 0x0201.
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= static_cast<uint32_t>(Byte()) << (8 * i);
        return value;
    }
    float Float()
    {
        // The braces fix the order of the four reads, and the copy keeps the bit pattern, which is
        // how NaN and infinity get through.
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    // A small float (a quarter-unit grid), or a raw one when the byte's top bit is set.
    float Coordinate()
    {
        // Bytes 0 to 127 map to -16 to 15.75, so 64 is 0 and 72 is 2. With the top bit set the low
        // seven bits are ignored and four more bytes are used.
        const uint8_t b = Byte();
        if (b & 0x80)
            return Float();
        return (static_cast<int>(b) - 64) * 0.25f;
    }
    Vector3f Point() { return Vector3f(Coordinate(), Coordinate(), Coordinate()); }
    std::vector<uint8_t> Bytes(size_t count)
    {
        std::vector<uint8_t> out;
        // Unlike the other reads this one does not pad: the result is shorter than count when the
        // input ends first.
        for (size_t i = 0; i < count && !Empty(); ++i)
            out.push_back(Byte());
        return out;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

template <class T>
T* Produce()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

Collider* AddCollider(GameObject& gameObject, Reader& in, uint8_t kind)
{
    // The low two bits pick the shape, and the caller reads higher bits of the same byte. 0x29 is
    // a sphere (1) with the trigger flag (0x08) and a rigid body (0x20).
    switch (kind & 3)
    {
    case 0:
    {
        auto* box = Produce<BoxCollider>();
        box->SetSize(in.Point());
        box->SetCenter(in.Point());
        gameObject.AddComponentInternal(box);
        return box;
    }
    case 1:
    {
        auto* sphere = Produce<SphereCollider>();
        sphere->SetRadius(in.Coordinate());
        sphere->SetCenter(in.Point());
        gameObject.AddComponentInternal(sphere);
        return sphere;
    }
    case 2:
    {
        auto* capsule = Produce<CapsuleCollider>();
        capsule->SetRadius(in.Coordinate());
        capsule->SetHeight(in.Coordinate());
        // The signed cast lets negative directions through: 0xFF becomes -1.
        capsule->SetDirection(static_cast<int8_t>(in.Byte()));
        capsule->SetCenter(in.Point());
        gameObject.AddComponentInternal(capsule);
        return capsule;
    }
    default:
    {
        auto* ray = Produce<RaycastCollider>();
        ray->SetLength(in.Coordinate());
        ray->SetCenter(in.Point());
        gameObject.AddComponentInternal(ray);
        return ray;
    }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static PhysicsManager* s_Manager = nullptr;
    // Runs once per process: the physics classes are registered before the object model starts,
    // and the manager is made after it. The manager then outlives each input, so each run begins
    // by resetting it.
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterPhysicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        s_Manager = Produce<PhysicsManager>();
        SetManagerInSlot(kPhysicsManagerSlot, s_Manager);
        return true;
    }();
    (void)s_Started;
    Reader in(data, size);

    // The settings as a stream of the length the first byte gives.
    s_Manager->Reset();
    // Lengths are multiples of 4 up to 508. A byte of 200 gives 800 % 512 = 288; a byte of 128
    // wraps to 0 and skips the read.
    const size_t settingsBytes = (static_cast<size_t>(in.Byte()) * 4) % kMaxSettingsBytes;
    if (settingsBytes)
        serialize_test::ReadFromBytes(*s_Manager, in.Bytes(settingsBytes));
    s_Manager->PostLoad(0);
    // Set after the stream and PostLoad, so this bit has the last word over a loaded value.
    s_Manager->SetRaycastsHitTriggers(in.Byte() & 1);

    // Filled in step, so one index names an object and its own collider; the changes below depend
    // on that.
    std::vector<GameObject*> objects;
    std::vector<Collider*> colliders;
    const int objectCount = in.Byte() % (kMaxObjects + 1);
    for (int i = 0; i < objectCount && !in.Empty(); ++i)
    {
        const uint8_t kind = in.Byte();
        // The parent is the object made just before, so a run of bytes with 0x40 set builds a
        // chain rather than siblings.
        GameObject* parent = (kind & 0x40) && !objects.empty() ? objects.back() : nullptr;
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Shape", parent);
        gameObject->SetLayer(in.Byte() & 31);
        Transform* transform = gameObject->GetTransformComponent();
        transform->SetPosition(in.Point());
        if (kind & 0x10)
            transform->SetLocalScale(in.Point());
        if (kind & 0x20)
            gameObject->AddComponentInternal(Produce<Rigidbody>());
        Collider* collider = AddCollider(*gameObject, in, kind);
        collider->SetIsTrigger(kind & 0x08);
        // Comes last, once the pose, body, collider and trigger flag are in place.
        gameObject->Activate();
        objects.push_back(gameObject);
        colliders.push_back(collider);
    }

    const int changes = in.Byte() % (kMaxChanges + 1);
    // The check for no objects also guards the modulo by objects.size() below.
    for (int i = 0; i < changes && !in.Empty() && !objects.empty(); ++i)
    {
        const uint8_t what = in.Byte();
        const size_t at = in.Byte() % objects.size();
        GameObject* gameObject = objects[at];
        Transform* transform = gameObject->GetTransformComponent();
        switch (what % 8)
        {
        case 0:
            gameObject->SetLayer(in.Byte() & 31);
            break;
        case 1:
            transform->SetLocalScale(in.Point());
            break;
        case 2:
            transform->SetPosition(in.Point());
            break;
        case 3:
            colliders[at]->SetEnabled(in.Byte() & 1);
            break;
        case 4:
            colliders[at]->SetIsTrigger(in.Byte() & 1);
            break;
        case 5:
            gameObject->SetActive(in.Byte() & 1);
            break;
        case 6:
            // The index can name the object itself or one of its descendants; nothing here filters
            // that out.
            transform->SetParent(objects[in.Byte() % objects.size()]->GetTransformComponent(), in.Byte() & 1);
            break;
        default:
            // One row of 32 layer bits is overwritten directly and the matching bits in other rows
            // are left alone, so the matrix can become asymmetric before it is applied.
            s_Manager->m_LayerCollisionMatrix[in.Byte() & 31] = in.Word();
            s_Manager->ApplyLayerCollisionMatrix();
            break;
        }
    }

    // Fixed steps (bodies fall, collide and send their messages), or a paused one; forces
    // of raw values first.
    for (GameObject* gameObject : objects)
        if (auto* body = static_cast<Rigidbody*>(gameObject->FindComponentDerivedFrom(Rigidbody::kClassID)))
            if (in.Byte() & 1)
                body->AddForce(in.Point(), in.Byte() % 6);
    // Needs no Empty() test, since exhausted input reads as 0 steps.
    const int steps = in.Byte() % (kMaxSteps + 1);
    for (int i = 0; i < steps; ++i)
        s_Manager->FixedStep(0.02f);
    if (in.Byte() & 1)
        s_Manager->PausedStep();

    const int queries = in.Byte() % (kMaxQueries + 1);
    for (int i = 0; i < queries && !in.Empty(); ++i)
    {
        const uint8_t what = in.Byte();
        const Vector3f origin = in.Point();
        Vector3f direction = in.Point();
        const float length = Magnitude(direction);
        // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). A zero or NaN length fails the
        // comparison and takes the forward axis, while an infinite component passes and divides to
        // NaN.
        direction = length > 1e-5f ? direction / length : Vector3f(0.0f, 0.0f, 1.0f);
        // Not clamped, so it can be negative or NaN; the sphere overlap uses it as its radius.
        const float distance = in.Coordinate();
        // The one byte drives several choices: 0x83 is 131, so 131 % 5 = 1 picks the every-hit
        // ray, and the top bit selects all layers without using four more bytes.
        const uint32_t mask = (what & 0x80) ? ~0u : in.Word();
        RaycastHitRecord hit{};
        switch (what % 5)
        {
        case 0:
            RaycastClosest(Ray{origin, direction}, distance, hit, mask);
            break;
        case 1:
            RaycastAll(Ray{origin, direction}, distance, mask);
            break;
        case 2:
            RaycastTest(Ray{origin, direction}, distance, mask);
            break;
        case 3:
            s_Manager->OverlapSphere(origin, distance, mask);
            break;
        default:
        {
            std::vector<BatchRay> rays;
            const int count = in.Byte() % (kMaxSegments + 1);
            for (int k = 0; k < count && !in.Empty(); ++k)
                rays.push_back(BatchRay{k, in.Point(), in.Point()});
            // One result slot per ray, sized from the rays really read, which may be fewer than
            // count or none.
            std::vector<BatchRayHit> hits(rays.size());
            if (IRaycast* raycast = GetIRaycast())
                raycast->BatchIntersect(rays.data(), static_cast<int>(rays.size()), hits.data(), mask, what & 0x40);
            break;
        }
        }
        // Follows each kind of query, reusing its ray and the hit record it may have filled.
        if (!colliders.empty())
            RaycastOneCollider(*colliders[what % colliders.size()], Ray{origin, direction}, distance, hit);
    }

    // Every object is under one of the roots; a root takes its hierarchy with it.
    std::vector<int> ids;
    // Ids are kept instead of pointers because destroying a root also destroys its children, whose
    // pointers in objects would then dangle.
    for (GameObject* gameObject : objects)
        ids.push_back(gameObject->GetInstanceID());
    // A child whose root is already gone is no longer found and is skipped. One met before its
    // root has a parent, so it is left for the root to take later.
    for (int id : ids)
        if (auto* gameObject = dynamic_cast<GameObject*>(Object::FindByInstanceID(id)))
            if (!gameObject->GetTransformComponent()->GetParent())
                objects_test::DestroyHierarchy(gameObject);
    return 0;
}
