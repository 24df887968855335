/*
 * Starts the object model once per suite and gives each test a fresh message registry, an empty
 * delivery log, its own recording device and restarted mesh ids. Objects are tracked by instance
 * id, so a test may destroy one itself and TearDown simply no longer finds it. TearDown destroys
 * the rest while the test's device is still current, and only then puts the earlier device back.
 */
#pragma once
// The mesh tests' set-up: the object model with the render classes, the recording
// device current, and transforms standing in for the components that receive the mesh
// messages (each delivery is recorded).
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshTestSupport.h"
#include "runtime/render/RenderServices.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mesh_test
{
struct Delivery
{
    InstanceID receiver;
    std::string message;
    // Kept as an address to compare and never followed, since the delete message is recorded while
    // its mesh is being destroyed.
    const void* mesh;
    bool operator==(const Delivery&) const = default;
};

inline std::vector<Delivery>& Deliveries()
{
    static std::vector<Delivery> deliveries;
    return deliveries;
}

// The message is a template argument, so each instantiation is a separate handler that knows the
// name of the message it records.
template <const ComponentMessage* Message>
void RecordDelivery(Object* receiver, int, MessageData& data)
{
    Deliveries().push_back({receiver->GetInstanceID(), Message->name, reinterpret_cast<const void*>(data.data)});
}

class MeshFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
    }
    void SetUp() override
    {
        objects_test::RebuildMessageRegistry([] {
            RegisterMessageHandler(kClassTransform, kOnDidModifyMesh, &RecordDelivery<&kOnDidModifyMesh>, 0);
            RegisterMessageHandler(kClassTransform, kOnDidModifyMeshBounds,
                                   &RecordDelivery<&kOnDidModifyMeshBounds>, 0);
            RegisterMessageHandler(kClassTransform, kOnDidModifyMeshDelete,
                                   &RecordDelivery<&kOnDidModifyMeshDelete>, Mesh::kClassID);
        });
        Deliveries().clear();
        m_Previous = CurrentGfxDevicePtr();
        SetCurrentGfxDevice(&device);
        Mesh::ResetInternalMeshIds();
    }
    void TearDown() override
    {
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectNow(object);
        m_Objects.clear();
        m_Nodes.clear();
        SetCurrentGfxDevice(m_Previous);
        objects_test::RebuildMessageRegistry([] {});
        Mesh::ResetInternalMeshIds();
    }

    Mesh* Keep(Mesh* mesh)
    {
        m_Objects.push_back(mesh->GetInstanceID());
        return mesh;
    }
    Mesh* Quad(const char* name = "Quad") { return Keep(MakeQuad(name)); }
    // A mesh read from its stored form (not yet awakened).
    Mesh* Read(const std::vector<uint8_t>& bytes)
    {
        Mesh* mesh = Keep(NewMesh());
        serialize_test::ReadFromBytes(*mesh, bytes);
        return mesh;
    }

    // A transform registered as a message receiver of the mesh.
    Transform* AddReceiver(Mesh& mesh)
    {
        auto* transform = static_cast<Transform*>(Object::Produce(kClassTransform, 0, kMemBaseObject, 0));
        // TearDown walks the list backwards, so receivers go to the front to outlive the meshes:
        // keeping A, adding receiver T and keeping B gives T, A, B, destroyed as B, A, T. A mesh's
        // delete message thus still finds its transform alive.
        m_Objects.insert(m_Objects.begin(), transform->GetInstanceID());
        // The mesh links to the node itself, so each node has its own allocation and keeps its
        // address when the vector grows.
        m_Nodes.push_back(std::make_unique<Mesh::ReceiverNode>(transform));
        mesh.AddMessageReceiver(*m_Nodes.back());
        return transform;
    }

    // The cast holds only for a buffer made while the recording device was current; without a
    // buffer the result is null.
    gfx_test::RecordingVBO* SharedVBO(Mesh& mesh) { return static_cast<gfx_test::RecordingVBO*>(mesh.GetExistingVBO()); }

    gfx_test::RecordingGfxDevice device;
    GfxDevice* m_Previous = nullptr;
    std::vector<InstanceID> m_Objects;
    std::vector<std::unique_ptr<Mesh::ReceiverNode>> m_Nodes;
};
} // namespace mesh_test
