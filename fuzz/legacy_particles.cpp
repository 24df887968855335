// The legacy particle components from damaged or hostile stored records, updated and
// drawn: records of an ellipsoid emitter, a mesh emitter, a pipeline, an animator, a
// particle renderer, a world collider and a mesh are written, the input's bytes replace
// part of them (and may cut one short), the results are read into components on two
// active game objects (the mesh emitter emitting from the mesh read), the emitters are
// updated for some frames against a physics world of one floor and one box, and the
// renderer draws in every render mode (and one beyond them) on the recording device.
//
// Input: byte 0 frame count and delta, byte 1 switches (bit 0 a perspective camera,
// bit 1 local-space emitters, bit 7 cuts the patched record), byte 2 the pass's
// channels, bytes 3-4 the offset of the replaced bytes in the seven records laid end to
// end, then the bytes written over them there.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleRaycastTestSupport.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/legacy/LegacyParticles.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/MeshTestSupport.h"
#include "runtime/serialize/SerializeTestSupport.h"
#include "runtime/shaders/ProgramTextAsset.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t kSettingsBytes = 5;
template <class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
}

template <class T>
bool Read(T& object, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer(0);
    transfer.GetCache().InitRead(reader, 0, buffer.Size());
    object.TransferRead(transfer);
    transfer.GetCache().EndRead();
    return !transfer.GetCache().HasError();
}

template <class T>
std::vector<uint8_t> RecordOf(void (*setUp)(T&))
{
    T* object = Produce<T>();
    object->Reset();
    setUp(*object);
    std::vector<uint8_t> bytes = serialize_test::WriteToBytes(*object);
    DestroyObjectNow(object);
    return bytes;
}

// Position always, the other channels as the bits say.
VertexChannelMap Channels(uint8_t bits)
{
    return gfx_test::ChannelsFromMask(bits | 1u);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static gfx_test::RecordingGfxDevice* s_Device = nullptr;
    static particles_test::TestRaycaster* s_World = nullptr;
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        AddClassRegistration(&RegisterParticleClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        s_Device = new gfx_test::RecordingGfxDevice();
        s_Device->GetDynamicVBO();
        SetCurrentGfxDevice(s_Device);
        s_World = new particles_test::TestRaycaster();
        s_World->AddPlane(Vector3f(0, 1, 0), 1.0f, 0);
        s_World->AddBox(Vector3f(-1, 0, -1), Vector3f(1, 3, 1), 0);
        SetIRaycast(s_World);
        return true;
    }();
    (void)s_Started;
    if (size < kSettingsBytes)
        return 0;
    auto& vbo = static_cast<gfx_test::RecordingDynamicVBO&>(s_Device->GetDynamicVBO());
    vbo.keepDrawn = false;
    const int frames = 1 + (data[0] & 7);
    const float delta = (1.0f + (data[0] >> 4)) / 30.0f;
    const bool local = (data[1] & 2) != 0;
    const size_t offset = static_cast<size_t>(data[3]) | static_cast<size_t>(data[4]) << 8;

    std::vector<uint8_t> records[7];
    records[0] = RecordOf<EllipsoidParticleEmitter>([](EllipsoidParticleEmitter& e) {
        e.m_RndVelocity = Vector3f(1, 2, 1);
        e.m_TangentVelocity = Vector3f(1, 0, 1);
        e.m_RndRotation = true;
        e.m_WorldVelocity = Vector3f(0, -3, 0);
    });
    records[1] = RecordOf<MeshParticleEmitter>([](MeshParticleEmitter& e) {
        e.m_InterpolateTriangles = true;
        e.m_MaxNormalVelocity = 2.0f;
    });
    records[2] = RecordOf<Pipeline>([](Pipeline&) {});
    records[3] = RecordOf<ParticleAnimator>([](ParticleAnimator& a) {
        a.m_RndForce = Vector3f(1, 1, 1);
        a.m_Force = Vector3f(0, -2, 0);
        a.m_LocalRotationAxis = Vector3f(0, 1, 0);
        a.m_SizeGrow = 0.5f;
        a.SetAutodestruct(true);
    });
    records[4] = RecordOf<ParticleRenderer>([](ParticleRenderer& r) {
        r.SetMaterialCount(1);
        r.m_UVAnimation.xTile = 4;
        r.m_UVAnimation.yTile = 2;
    });
    records[5] = RecordOf<WorldParticleCollider>([](WorldParticleCollider& c) { c.m_SendCollisionMessage = true; });
    {
        Mesh* mesh = mesh_test::MakeQuad("fuzz");
        records[6] = serialize_test::WriteToBytes(*mesh);
        DestroyObjectNow(mesh);
    }
    size_t at = offset;
    const uint8_t* patch = data + kSettingsBytes;
    const size_t patchSize = size - kSettingsBytes;
    for (std::vector<uint8_t>& record : records)
    {
        if (at < record.size())
        {
            const size_t end = std::min(record.size(), at + patchSize);
            std::memcpy(record.data() + at, patch, end - at);
            if (data[1] & 0x80)
                record.resize(end);
            break;
        }
        at -= record.size();
    }

    Mesh* mesh = mesh_test::NewMesh();
    Read(*mesh, records[6]);
    mesh->PostLoad(0);
    GameObject* first = objects_test::NewGameObjectWithTransform("ellipsoid");
    first->GetTransformComponent()->SetPosition(Vector3f(1, 2, 8));
    auto* ellipsoid = Produce<EllipsoidParticleEmitter>();
    Read(*ellipsoid, records[0]);
    auto* pipeline = Produce<Pipeline>();
    Read(*pipeline, records[2]);
    auto* animator = Produce<ParticleAnimator>();
    Read(*animator, records[3]);
    auto* renderer = Produce<ParticleRenderer>();
    Read(*renderer, records[4]);
    renderer->CheckConsistency();
    auto* collider = Produce<WorldParticleCollider>();
    Read(*collider, records[5]);
    for (Component* c : std::initializer_list<Component*>{ellipsoid, pipeline, animator, renderer, collider})
        first->AddComponentInternal(c);
    ellipsoid->m_UseWorldSpace = ellipsoid->m_UseWorldSpace && !local;

    GameObject* second = objects_test::NewGameObjectWithTransform("mesh");
    second->GetTransformComponent()->SetPosition(Vector3f(-1, 4, 6));
    auto* meshEmitter = Produce<MeshParticleEmitter>();
    Read(*meshEmitter, records[1]);
    meshEmitter->SetMesh(PPtr<Mesh>(mesh));
    meshEmitter->m_UseWorldSpace = meshEmitter->m_UseWorldSpace && !local;
    auto* secondAnimator = Produce<ParticleAnimator>();
    Read(*secondAnimator, records[3]);
    second->AddComponentInternal(meshEmitter);
    second->AddComponentInternal(secondAnimator);

    GameObject* cameraObject = objects_test::NewGameObjectWithTransform("camera");
    auto* camera = Produce<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    camera->SetOrthographic((data[1] & 1) == 0);
    first->Activate();
    second->Activate();
    cameraObject->Activate();
    renderer->PostLoad(0);
    for (int frame = 0; frame < frames; ++frame)
    {
        ParticleEmitter::UpdateAll(delta);
        first->GetTransformComponent()->SetPosition(Vector3f(1.0f + frame, 2, 8));
    }

    GetCameraRegistry().SetCurrentCamera(camera);
    const VertexChannelMap channels = Channels(data[2]);
    for (int mode = 0; mode <= 6; ++mode)
    {
        renderer->m_StretchParticles = mode;
        s_Device->SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
        renderer->Render(0, channels);
    }
    renderer->UpdateTransformInfo();
    renderer->UpdateRenderer();
    GetCameraRegistry().SetCurrentCamera(nullptr);
    ellipsoid->ClearParticles();
    objects_test::DestroyHierarchy(cameraObject);
    objects_test::DestroyHierarchy(second);
    objects_test::DestroyHierarchy(first);
    DestroyObjectNow(mesh);
    return 0;
}
