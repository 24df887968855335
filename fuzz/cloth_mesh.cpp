// Bytes as cloth meshes, parameters and attachments: a mesh of any vertices (NaN, infinite,
// coincident) and triangles (indices past the mesh, repeated, zero areas), or a regular
// grid of a size from the bytes, built as an interactive cloth with any stiffness,
// damping, thickness, density, pressure, tear factors, self-collision and accelerations,
// attached (tearable or not) to a bar, stepped, drawn into the renderer's vertex data
// with any channels and destroyed; and cloth streams of any bytes read by the kit.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/Camera.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/physics/Cloth.h"
#include "runtime/physics/ClothRenderer.h"
#include "runtime/physics/Collider.h"
#include "runtime/physics/PhysicsManager.h"
#include "runtime/player/PlayerStartup.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Hands the input out from front to back. The offset stops at the size, so once the bytes run out
// every read yields zero instead of failing, and a short input still drives the whole run.
class Reader
{
public:
    Reader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    uint8_t Byte() { return m_Offset < m_Size ? m_Data[m_Offset++] : 0; }
    uint16_t Word() { return static_cast<uint16_t>(Byte() | (Byte() << 8)); }
    // One byte becomes one float. Five codes give NaN, the infinities, an exact zero and a huge
    // value; the others map linearly in steps of 0.05: byte 0 gives -5, byte 100 gives 0, byte 255
    // gives 7.75. Exhausted input therefore reads as -5, not as 0.
    float Value()
    {
        const uint8_t b = Byte();
        switch (b)
        {
        case 0xF0: return std::numeric_limits<float>::quiet_NaN();
        case 0xF1: return std::numeric_limits<float>::infinity();
        case 0xF2: return -std::numeric_limits<float>::infinity();
        case 0xF3: return 0.0f;
        case 0xF4: return 1e30f;
        default: return (static_cast<int>(b) - 100) * 0.05f;
        }
    }
    Vector3f Vector() { return Vector3f(Value(), Value(), Value()); }
    // Does not advance the offset. The subtraction cannot wrap because the offset never passes the
    // size; with nothing left the pointer is one past the end and the size is 0.
    const uint8_t* Rest(size_t& size) const
    {
        size = m_Size - m_Offset;
        return m_Data + m_Offset;
    }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// Resets the object before handing it out, so callers set fields on top of its reset state.
template <class T>
T* Produce()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs once per process. The class registrations come before the object model starts, and the
    // physics manager put in its slot then serves every later input.
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        AddClassRegistration(&RegisterPhysicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        SetManagerInSlot(kPhysicsManagerSlot, Produce<PhysicsManager>());
        return true;
    }();
    (void)s_Started;
    Reader in(data, size);
    // Every bit is used: 1 grid, 2 normals, 4 texture coordinates, 8 scale, 16 attachment with 32
    // and 64 as its two flags, 128 self-collision.
    const uint8_t mode = in.Byte();

    // The mesh: a grid of up to 40 x 40 vertices, or raw vertices and triangles.
    std::vector<Vector3f> positions;
    std::vector<int32_t> triangles;
    if (mode & 1)
    {
        // Between 2 and 40 vertices a side, so there is at least one cell and at most 1600
        // vertices.
        const int side = 2 + in.Byte() % 39;
        for (int z = 0; z < side; ++z)
            for (int x = 0; x < side; ++x)
                positions.emplace_back(static_cast<float>(x) * 0.1f, 0.0f, static_cast<float>(z) * 0.1f);
        for (int z = 0; z + 1 < side; ++z)
            for (int x = 0; x + 1 < side; ++x)
            {
                const int a = z * side + x;
                // Two triangles per cell with the same winding, sharing the diagonal. With side 3,
                // the first cell gives 0, 3, 1 and 1, 3, 4.
                triangles.insert(triangles.end(), {a, a + side, a + 1, a + 1, a + side, a + side + 1});
            }
    }
    else
    {
        const int vertices = in.Byte() % 64;
        for (int i = 0; i < vertices; ++i)
            positions.push_back(in.Vector());
        const int count = in.Byte() % 96;
        // Indices run to 71 while there are at most 63 vertices, so some can point past any raw
        // mesh. The count need not be a multiple of three.
        for (int i = 0; i < count; ++i)
            triangles.push_back(static_cast<int32_t>(in.Byte() % 72));
    }
    // Belongs to no game object, so it is destroyed by hand at the end.
    auto* mesh = static_cast<Mesh*>(Object::Produce(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    mesh->SetVertices(positions.data(), static_cast<uint32_t>(positions.size()));
    if (mode & 2)
    {
        std::vector<Vector3f> normals(positions.size(), Vector3f(0, 1, 0));
        mesh->SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));
    }
    if (mode & 4)
    {
        std::vector<Vector2f> uvs;
        for (size_t i = 0; i < positions.size(); ++i)
            uvs.emplace_back(in.Value(), in.Value());
        mesh->SetUv(0, uvs.data(), static_cast<uint32_t>(uvs.size()));
    }
    mesh->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0);

    std::vector<GameObject*> objects;
    GameObject* bar = objects_test::NewGameObjectWithTransform("Bar");
    auto* box = Produce<BoxCollider>();
    bar->AddComponentInternal(box);
    bar->Activate();
    // Sized after activation, so the change reaches a collider that is already active.
    box->SetSize(in.Vector());
    objects.push_back(bar);

    GameObject* gameObject = objects_test::NewGameObjectWithTransform("Flag");
    gameObject->GetTransformComponent()->SetPosition(in.Vector());
    if (mode & 8)
        gameObject->GetTransformComponent()->SetLocalScale(in.Vector());
    auto* cloth = Produce<InteractiveCloth>();
    // All settings are made before the component is added and its object activated.
    cloth->SetMesh(PPtr<Mesh>(mesh));
    cloth->SetBendingStiffness(in.Value());
    cloth->SetStretchingStiffness(in.Value());
    cloth->SetDamping(in.Value());
    cloth->SetThickness(in.Value());
    cloth->SetDensity(in.Value());
    cloth->SetPressure(in.Value());
    cloth->SetTearFactor(in.Value());
    cloth->SetFriction(in.Value());
    cloth->SetAttachmentTearFactor(in.Value());
    cloth->SetAttachmentResponse(in.Value());
    cloth->SetSelfCollision((mode & 128) != 0);
    cloth->ExternalAcceleration() = in.Vector();
    cloth->RandomAcceleration() = in.Vector();
    if (mode & 16)
        cloth->AttachedColliders().push_back({PPtr<Collider>(box), (mode & 32) != 0, (mode & 64) != 0});
    gameObject->AddComponentInternal(cloth);
    auto* renderer = Produce<ClothRenderer>();
    gameObject->AddComponentInternal(renderer);
    gameObject->Activate();
    objects.push_back(gameObject);
    // The change picked at the end of a step is first simulated in the next one. Once the input is
    // used up, the choice is case 0, which disables the cloth for the remaining steps.
    for (int step = 0; step < 4; ++step)
    {
        cloth->FixedUpdate();
        GetPhysicsManager()->FixedStep(0.02f);
        renderer->UpdateClothData();
        renderer->FillVertexBuffer(in.Byte() & 0x3F);
        switch (in.Byte() % 8)
        {
        case 0: cloth->SetEnabled(false); break;
        case 1: cloth->SetEnabled(true); break;
        case 2: cloth->SetDensity(in.Value()); break;
        case 3: cloth->SetTearFactor(in.Value()); break;
        case 4: renderer->RendererBecameInvisible(); break;
        case 5: renderer->RendererBecameVisible(); break;
        case 6: cloth->SetSelfCollision(!cloth->GetSelfCollision()); break;
        case 7: cloth->SetPressure(in.Value()); break;
        default: break;
        }
    }
    // Reverse order, so the cloth goes before the bar it may be attached to, and the mesh it
    // refers to goes last.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        objects_test::DestroyHierarchy(*it);
    DestroyObjectNow(mesh);

    // The rest as a cloth stream.
    size_t rest = 0;
    const uint8_t* bytes = in.Rest(rest);
    // A null result means there is nothing to release.
    if (kit::SDK* sdk = GetPhysicsSDK())
        if (kit::ClothMesh* read = sdk->CreateClothMesh(bytes, rest))
            sdk->ReleaseClothMesh(*read);
    return 0;
}
