// Bytes as 2D physics input: the settings' solver values and iteration counts, then
// objects with a pose, a scale, an optional rigid body and one collider each (box,
// circle, edge or polygon) whose sizes, points and outlines come raw from the bytes
// (NaN, infinities, huge values, self-crossing and repeated paths, and outlines grown
// from a few bytes into tens of thousands of self-crossing points); the world is built
// with joints of raw parameters between the bodies, and stepped with contacts reported, queried by rays and points from the bytes, then
// everything is destroyed. Counts are bounded before anything is made.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/physics2d/Collider2D.h"
#include "runtime/physics2d/Joint2D.h"
#include "runtime/physics2d/Physics2DSettings.h"
#include "runtime/physics2d/Physics2DWorld.h"
#include "runtime/physics2d/Rigidbody2D.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/player/PlayerStartup.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr int kMaxObjects = 24;
constexpr int kMaxPaths = 4096;
constexpr int kMaxPoints = 4096; // over all outlines and edges of one input
constexpr int kMaxSteps = 8;
// A grown outline may pass the collider's point limit (which refuses it).
constexpr int kMaxGrownPoints = 70000;

class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Empty() const { return m_Offset >= m_Size; }
    uint8_t Byte()
    {
        return m_Offset < m_Size ? m_Data[m_Offset++] : 0;
    }
    float Float()
    {
        uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
        float value;
        std::memcpy(&value, bytes, sizeof value);
        return value;
    }
    // A small float (a quarter-unit grid), or a raw one when the byte's top bit is set.
    float Coordinate()
    {
        const uint8_t b = Byte();
        if (b & 0x80)
            return Float();
        return (static_cast<int>(b) - 64) * 0.25f;
    }
    Vector2f Point() { return Vector2f(Coordinate(), Coordinate()); }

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
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Physics2DSettings* s_Settings = nullptr;
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterPhysics2DClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        s_Settings = Produce<Physics2DSettings>();
        SetManagerInSlot(kPhysics2DSettingsSlot, s_Settings);
        return true;
    }();
    (void)s_Started;
    Reader in(data, size);

    // Settings, clamped as loaded data is.
    s_Settings->Reset();
    const uint8_t settingsMask = in.Byte();
    if (settingsMask & 1)
        s_Settings->m_MinPenetrationForPenalty = in.Float();
    if (settingsMask & 2)
        s_Settings->m_VelocityThreshold = in.Float();
    if (settingsMask & 4)
        s_Settings->m_VelocityIterations = static_cast<int8_t>(in.Byte());
    if (settingsMask & 8)
        s_Settings->m_PositionIterations = static_cast<int8_t>(in.Byte());
    if (settingsMask & 16)
        s_Settings->SetGravity(in.Point());
    s_Settings->CheckConsistency();
    s_Settings->PostLoad(0);

    std::vector<GameObject*> objects;
    int points = 0;
    const int objectCount = in.Byte() % (kMaxObjects + 1);
    Rigidbody2D* lastBody = nullptr;
    for (int i = 0; i < objectCount && !in.Empty(); ++i)
    {
        const uint8_t kind = in.Byte();
        GameObject* parent = (kind & 0x40) && !objects.empty() ? objects.back() : nullptr;
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("Shape", parent);
        Transform* transform = gameObject->GetTransformComponent();
        const Vector2f position = in.Point();
        transform->SetPosition(Vector3f(position.x, position.y, 0.0f));
        if (kind & 0x10)
        {
            const Vector2f scale = in.Point();
            transform->SetLocalScale(Vector3f(scale.x, scale.y, 1.0f));
        }
        Collider2D* collider = nullptr;
        switch (kind & 3)
        {
        case 0:
        {
            auto* box = Produce<BoxCollider2D>();
            box->m_Size = in.Point();
            box->m_Center = in.Point();
            if (kind & 0x20)
                box->CheckConsistency();
            collider = box;
            break;
        }
        case 1:
        {
            auto* circle = Produce<CircleCollider2D>();
            circle->m_Radius = in.Coordinate();
            circle->m_Center = in.Point();
            circle->CheckConsistency();
            collider = circle;
            break;
        }
        case 2:
        {
            auto* edge = Produce<EdgeCollider2D>();
            const int count = in.Byte();
            std::vector<Vector2f> edgePoints;
            for (int k = 0; k < count && points < kMaxPoints; ++k, ++points)
                edgePoints.push_back(in.Point());
            edge->SetPoints(edgePoints.data(), static_cast<int>(edgePoints.size()));
            collider = edge;
            break;
        }
        default:
            if (kind & 0x20)
            {
                // A grown outline: up to kMaxGrownPoints points out along one wave and
                // back along another, crossing it, each point nudged by the next byte
                // (cycling through the rest of the input), so that valid self-crossing
                // outlines of every size up to past the collider's point limit occur.
                auto* polygon = Produce<PolygonCollider2D>();
                const int count = ((in.Byte() | in.Byte() << 8) * 2) % (kMaxGrownPoints + 1);
                const int perHalfWave = 2 + in.Byte() % 64;
                const float step = 0.01f + in.Byte() * 0.01f;
                const float amplitude = 0.1f + in.Byte() * 0.05f;
                std::vector<uint8_t> nudges;
                while (!in.Empty() && nudges.size() < 256)
                    nudges.push_back(in.Byte());
                if (nudges.empty())
                    nudges.push_back(0);
                std::vector<Vector2f> path;
                const int half = count / 2;
                for (int k = 0; k < 2 * half; ++k)
                {
                    const int at = k < half ? k : 2 * half - 1 - k;
                    const float wave = amplitude * std::sin(3.14159265f * at / perHalfWave);
                    const float nudge = (static_cast<int>(nudges[k % nudges.size()]) - 128) * amplitude / 512.0f;
                    path.emplace_back(step * at, (k < half ? wave : -wave) + nudge);
                }
                polygon->GetPolygon().SetPoints(path.data(), static_cast<int>(path.size()));
                collider = polygon;
                break;
            }
            {
            auto* polygon = Produce<PolygonCollider2D>();
            const int pathCount = (in.Byte() | in.Byte() << 8) % (kMaxPaths + 1);
            Polygon2D& poly = polygon->GetPolygon();
            poly.SetPathCount(pathCount);
            for (int p = 0; p < pathCount && !in.Empty(); ++p)
            {
                const int count = in.Byte() % 32;
                std::vector<Vector2f> path;
                for (int k = 0; k < count && points < kMaxPoints; ++k, ++points)
                    path.push_back(in.Point());
                // A path drawn again on top of itself, when asked.
                if (in.Byte() & 1)
                    path.insert(path.end(), path.begin(), path.end());
                poly.SetPath(p, path.data(), static_cast<int>(path.size()));
            }
            collider = polygon;
            }
            break;
        }
        collider->SetIsTrigger((kind & 0x08) != 0);
        gameObject->AddComponentInternal(collider);
        Rigidbody2D* body = nullptr;
        if (kind & 4)
        {
            body = Produce<Rigidbody2D>();
            gameObject->AddComponentInternal(body);
        }
        // A joint as loaded: raw anchors and parameters, consistency-checked, connected to
        // the last body made (maybe its own) or to the ground.
        if ((kind & 0x80) && body)
        {
            AnchoredJoint2D* joint = nullptr;
            switch (in.Byte() % 5)
            {
            case 0:
            {
                auto* distance = Produce<DistanceJoint2D>();
                distance->m_Distance = in.Coordinate();
                distance->m_MaxDistanceOnly = in.Byte() & 1;
                joint = distance;
                break;
            }
            case 1:
            {
                auto* spring = Produce<SpringJoint2D>();
                spring->m_Distance = in.Coordinate();
                spring->m_Frequency = in.Coordinate();
                spring->m_DampingRatio = in.Coordinate();
                joint = spring;
                break;
            }
            case 2:
            {
                auto* hinge = Produce<HingeJoint2D>();
                hinge->m_UseMotor = in.Byte() & 1;
                hinge->m_UseLimits = in.Byte() & 1;
                hinge->m_Motor.m_MotorSpeed = in.Float();
                hinge->m_Motor.m_MaximumMotorForce = in.Float();
                hinge->m_AngleLimits.m_LowerAngle = in.Float();
                hinge->m_AngleLimits.m_UpperAngle = in.Float();
                joint = hinge;
                break;
            }
            case 3:
            {
                auto* slider = Produce<SliderJoint2D>();
                slider->m_Angle = in.Float();
                slider->m_UseMotor = in.Byte() & 1;
                slider->m_UseLimits = in.Byte() & 1;
                slider->m_Motor.m_MotorSpeed = in.Float();
                slider->m_TranslationLimits.m_LowerTranslation = in.Float();
                slider->m_TranslationLimits.m_UpperTranslation = in.Float();
                joint = slider;
                break;
            }
            default:
            {
                auto* wheel = Produce<WheelJoint2D>();
                wheel->m_Suspension.m_Angle = in.Float();
                wheel->m_Suspension.m_Frequency = in.Float();
                wheel->m_Suspension.m_DampingRatio = in.Float();
                wheel->m_UseMotor = in.Byte() & 1;
                wheel->m_Motor.m_MotorSpeed = in.Float();
                joint = wheel;
                break;
            }
            }
            joint->m_Anchor = in.Point();
            joint->m_ConnectedAnchor = in.Point();
            joint->m_CollideConnected = in.Byte() & 1;
            const uint8_t link = in.Byte();
            joint->SetConnectedBody((link & 1) ? lastBody : ((link & 2) ? body : nullptr));
            joint->CheckConsistency();
            gameObject->AddComponentInternal(joint);
        }
        if (body)
            lastBody = body;
        gameObject->Activate();
        objects.push_back(gameObject);
    }

    const int steps = in.Byte() % (kMaxSteps + 1);
    for (int s = 0; s < steps; ++s)
    {
        GetPlayerLoopHooks().Call(kHookFixedPhysics2D);
        // Script-like changes between steps: a moved transform and a new box size.
        if (!objects.empty() && !in.Empty())
        {
            GameObject* target = objects[in.Byte() % objects.size()];
            const Vector2f position = in.Point();
            target->GetTransformComponent()->SetPosition(Vector3f(position.x, position.y, 0.0f));
            // A layer change refilters; a disabled collider leaves its contacts silently.
            const uint8_t change = in.Byte();
            if (change & 1)
                target->SetLayer(change >> 3);
            if (change & 2)
                if (auto* collider = static_cast<Collider2D*>(target->FindComponentDerivedFrom(Collider2D::kClassID)))
                    collider->SetEnabled(!collider->GetEnabled());
        }
    }
    // Queries from raw origins, directions, distances and depth ranges.
    if (Physics2DManager* manager = GetPhysics2DManager())
        for (int q = 0; q < 4 && !in.Empty(); ++q)
        {
            std::vector<RaycastHit2D> hits;
            std::vector<Collider2D*> inside;
            const Vector2f origin = in.Point(), direction = in.Point();
            const float distance = in.Coordinate();
            const float minDepth = in.Coordinate(), maxDepth = in.Coordinate();
            manager->RaycastAll(origin, direction, distance, -1, minDepth, maxDepth, hits);
            manager->Linecast(origin, direction, -1, minDepth, maxDepth, hits);
            manager->GetRayIntersectionAll(Vector3f(origin.x, origin.y, minDepth),
                                           Vector3f(direction.x, direction.y, maxDepth), distance, -1, hits);
            manager->OverlapPoint(origin, -1, minDepth, maxDepth, inside);
        }
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if (!(*it)->GetTransformComponent()->GetParent())
            objects_test::DestroyHierarchy(*it);
    return 0;
}
