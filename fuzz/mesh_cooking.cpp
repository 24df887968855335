// Bytes as meshes and as cooked mesh streams: vertex and index counts, indices past the
// end, strips, NaN and huge values, cooked into the kit's stream and read back, or read
// as a stream straight from the bytes; a mesh becomes a triangle or convex collider that
// rays, overlaps and fixed steps meet. Counts are bounded before anything is made.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/MeshCooking.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/physics/PhysicsQueries.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/shaders/ProgramTextAsset.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kMaxVertices = 256;
constexpr uint32_t kMaxIndices = 768;

class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    bool Empty() const { return m_Offset >= m_Size; }
    uint8_t Byte() { return m_Offset < m_Size ? m_Data[m_Offset++] : 0; }
    // A small float (an eighth-unit grid), or a raw one when the byte's top bit is set.
    float Coordinate()
    {
        const uint8_t b = Byte();
        if (b & 0x80)
        {
            uint8_t bytes[4] = {Byte(), Byte(), Byte(), Byte()};
            float value;
            std::memcpy(&value, bytes, sizeof value);
            return value;
        }
        return (static_cast<int>(b) - 64) * 0.125f;
    }
    Vector3f Point() { return Vector3f(Coordinate(), Coordinate(), Coordinate()); }
    const uint8_t* Rest(size_t& size)
    {
        size = m_Offset < m_Size ? m_Size - m_Offset : 0;
        const uint8_t* rest = m_Data + m_Offset;
        m_Offset = m_Size;
        return rest;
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
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        AddClassRegistration(&RegisterPhysicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        auto* manager = Produce<PhysicsManager>();
        SetManagerInSlot(kPhysicsManagerSlot, manager);
        return true;
    }();
    (void)s_Started;
    Reader in(data, size);
    const uint8_t mode = in.Byte();

    if (mode & 1)
    {
        // The rest as a cooked stream, cooked again when it reads.
        size_t rest = 0;
        const uint8_t* bytes = in.Rest(rest);
        // Through a memory stream of its own (typed reads run past the end too).
        MemoryStream stream;
        stream.StoreBytes(bytes, static_cast<uint32_t>(rest));
        std::unique_ptr<kit::MeshData> mesh = CreateMeshFromStream(stream);
        for (int i = 0; i < 4; ++i)
            (void)(stream.ReadU32() + stream.ReadF64() + stream.ReadU8());
        if (mesh)
        {
            std::vector<uint8_t> again;
            kit::CookMesh(mesh->convex, mesh->vertices.data(), static_cast<uint32_t>(mesh->vertices.size()),
                          mesh->indices.data(), static_cast<uint32_t>(mesh->indices.size()), again);
        }
        return 0;
    }

    // A mesh from the bytes, through a mesh collider.
    const uint32_t vertexCount = in.Byte() % (kMaxVertices + 1);
    std::vector<Vector3f> vertices;
    for (uint32_t i = 0; i < vertexCount && !in.Empty(); ++i)
        vertices.push_back(in.Point());
    const uint32_t indexCount = (static_cast<uint32_t>(in.Byte()) * 3) % (kMaxIndices + 1);
    std::vector<int32_t> indices;
    for (uint32_t i = 0; i < indexCount && !in.Empty(); ++i)
        indices.push_back(static_cast<int8_t>(in.Byte()));
    Mesh* mesh = Produce<Mesh>();
    if (!mesh)
        return 0;
    if (!vertices.empty())
        mesh->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
    if (!indices.empty())
        mesh->SetTriangles(indices.data(), static_cast<uint32_t>(indices.size()), 0,
                           (mode & 2) ? kMeshTriangleStrip : kMeshTriangles);

    GameObject* gameObject = objects_test::NewGameObjectWithTransform("Mesh");
    gameObject->GetTransformComponent()->SetPosition(in.Point());
    if (mode & 4)
        gameObject->GetTransformComponent()->SetLocalScale(in.Point());
    if (mode & 8)
        gameObject->AddComponentInternal(Produce<Rigidbody>());
    auto* collider = Produce<MeshCollider>();
    gameObject->AddComponentInternal(collider);
    collider->SetConvex(mode & 16);
    collider->SetSharedMesh(PPtr<Mesh>(mesh));
    gameObject->Activate();
    // A second collider of the same mesh, unscaled: it shares the mesh's cooked form.
    GameObject* twin = nullptr;
    if (mode & 32)
    {
        twin = objects_test::NewGameObjectWithTransform("Twin");
        auto* second = Produce<MeshCollider>();
        twin->AddComponentInternal(second);
        second->SetConvex(mode & 16);
        second->SetSharedMesh(PPtr<Mesh>(mesh));
        twin->Activate();
    }

    RaycastHitRecord hit{};
    for (int i = 0; i < 4; ++i)
    {
        Vector3f direction = in.Point();
        const float length = Magnitude(direction);
        direction = length > 1e-5f ? direction / length : Vector3f(0.0f, -1.0f, 0.0f);
        RaycastClosest(Ray{in.Point(), direction}, in.Coordinate(), hit, ~0u);
    }
    GetPhysicsManager()->OverlapSphere(in.Point(), in.Coordinate(), ~0u);
    for (int i = 0; i < 3; ++i)
        GetPhysicsManager()->FixedStep(0.02f);
    // The mesh goes first or last: its colliders let go of its cooked forms either way.
    if (mode & 64)
    {
        DestroyObjectNow(mesh);
        GetPhysicsManager()->FixedStep(0.02f);
    }
    objects_test::DestroyHierarchy(gameObject);
    if (twin)
        objects_test::DestroyHierarchy(twin);
    if (!(mode & 64))
        DestroyObjectNow(mesh);
    return 0;
}
