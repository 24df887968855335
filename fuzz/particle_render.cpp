// Particle systems and their renderers from damaged or hostile stored records, drawn:
// a system record (the modules the input switches on enabled), a renderer record and
// a mesh record are written, the input's bytes replace part of them, the results are
// read into a system, a renderer and its mesh on one active game object (a second
// system below it without a renderer), the system is simulated for a few frames with
// no workers, and the renderer draws alone and in a batch in every render and sort
// mode (and the modes beyond them) on the recording device.
//
// Input: byte 0 frame count and delta, bytes 1-2 the optional modules to switch on,
// byte 3 the pass's channels, bytes 4-5 the offset of the replaced bytes in the three
// records laid end to end, then the bytes written over them there.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/particles/ParticleSystemRenderer.h"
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
constexpr size_t kSettingsBytes = 6;

template <class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, 0));
}

void EnableModules(ParticleSystem& system, uint32_t mask)
{
    ParticleSystemModule* modules[] = {
        &system.GetSizeModule(),          &system.GetRotationModule(),      &system.GetColorModule(),
        &system.GetUVModule(),            &system.GetVelocityModule(),      &system.GetForceModule(),
        &system.GetExternalForcesModule(), &system.GetClampVelocityModule(), &system.GetSizeBySpeedModule(),
        &system.GetRotationBySpeedModule(), &system.GetColorBySpeedModule(), &system.GetCollisionModule(),
        &system.GetSubModule(),
    };
    for (size_t i = 0; i < sizeof(modules) / sizeof(modules[0]); ++i)
        modules[i]->enabled = (mask >> i) & 1;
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

// Position always, the other channels as the bits say.
VertexChannelMap Channels(uint8_t bits)
{
    return gfx_test::ChannelsFromMask(bits | 1u);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static gfx_test::RecordingGfxDevice* s_Device = nullptr;
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        AddClassRegistration(&RegisterParticleClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        SetParticleJobScheduler(nullptr); // no scheduler: every job runs inline
        s_Device = new gfx_test::RecordingGfxDevice();
        s_Device->GetDynamicVBO();
        SetCurrentGfxDevice(s_Device);
        return true;
    }();
    (void)s_Started;
    if (size < kSettingsBytes)
        return 0;
    auto& vbo = static_cast<gfx_test::RecordingDynamicVBO&>(s_Device->GetDynamicVBO());
    vbo.keepDrawn = false;
    const int frames = 1 + (data[0] & 7);
    const float delta = (1.0f + (data[0] >> 4)) / 60.0f;
    const uint32_t mask = static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8;
    const size_t offset = static_cast<size_t>(data[4]) | static_cast<size_t>(data[5]) << 8;

    // The three records, laid end to end for the patch.
    ParticleSystem* sourceSystem = Produce<ParticleSystem>();
    EnableModules(*sourceSystem, mask);
    sourceSystem->GetEmissionModule().rate.scalar = 200.0f;
    sourceSystem->GetUVModule().tilesX = 3;
    sourceSystem->GetUVModule().tilesY = 2;
    std::vector<uint8_t> records[3];
    records[0] = serialize_test::WriteToBytes(*sourceSystem);
    DestroyObjectNow(sourceSystem);
    auto* sourceRenderer = Produce<ParticleSystemRenderer>();
    sourceRenderer->Reset();
    sourceRenderer->SetMaterialCount(1);
    records[1] = serialize_test::WriteToBytes(*sourceRenderer);
    DestroyObjectNow(sourceRenderer);
    Mesh* sourceMesh = mesh_test::MakeQuad("fuzz");
    records[2] = serialize_test::WriteToBytes(*sourceMesh);
    DestroyObjectNow(sourceMesh);
    size_t at = offset;
    const uint8_t* patch = data + kSettingsBytes;
    const size_t patchSize = size - kSettingsBytes;
    for (std::vector<uint8_t>& record : records)
    {
        if (at < record.size())
        {
            const size_t end = std::min(record.size(), at + patchSize);
            std::memcpy(record.data() + at, patch, end - at);
            if (mask & 0x8000)
                record.resize(end);
            break;
        }
        at -= record.size();
    }

    Mesh* mesh = mesh_test::NewMesh();
    Read(*mesh, records[2]);
    mesh->PostLoad(0);
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("fuzz");
    gameObject->GetTransformComponent()->SetPosition(Vector3f(1, 2, 8));
    ParticleSystem* system = Produce<ParticleSystem>();
    Read(*system, records[0]);
    auto* renderer = Produce<ParticleSystemRenderer>();
    Read(*renderer, records[1]);
    for (int slot = 0; slot < ParticleSystemRenderer::kMaxMeshes; ++slot)
        renderer->SetMesh(slot, slot == (data[3] >> 6) ? PPtr<Mesh>(mesh) : PPtr<Mesh>());
    gameObject->AddComponentInternal(system);
    gameObject->AddComponentInternal(renderer);
    // A child system without a renderer, drawn with its parent.
    GameObject* child = objects_test::NewGameObjectWithTransform("child");
    child->GetTransformComponent()->SetParent(gameObject->GetTransformComponent());
    ParticleSystem* childSystem = Produce<ParticleSystem>();
    childSystem->GetSettings().moveWithTransform = (mask & 0x4000) != 0;
    childSystem->GetInitialModule().maxNumParticles = 50;
    child->AddComponentInternal(childSystem);

    GameObject* cameraObject = objects_test::NewGameObjectWithTransform("camera");
    auto* camera = Produce<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    camera->SetOrthographic((mask & 0x2000) != 0);
    gameObject->Activate();
    cameraObject->Activate();
    renderer->PostLoad(0);
    system->Play();
    childSystem->Play();
    for (int frame = 0; frame < frames; ++frame)
    {
        ParticleSystem::BeginUpdateAll(delta);
        ParticleSystem::EndUpdateAll(delta);
    }

    GetCameraRegistry().SetCurrentCamera(camera);
    const VertexChannelMap channels = Channels(data[3]);
    BatchInstance instances[2] = {};
    instances[0].renderer = renderer;
    instances[1].renderer = renderer;
    for (int mode = 0; mode <= 5; ++mode)
        for (int sort = 0; sort <= 4; ++sort)
        {
            renderer->SetRenderMode(mode);
            renderer->SetSortMode(sort);
            s_Device->SetViewMatrix(camera->GetWorldToCameraMatrix().GetPtr());
            renderer->Render(0, channels);
            if (mode != kParticleRenderMesh)
                ParticleSystemRenderer::DrawParticleSystemBatch(instances, 2, channels);
        }
    renderer->UpdateTransformInfo();
    GetCameraRegistry().SetCurrentCamera(nullptr);
    system->Stop();
    system->Clear();
    objects_test::DestroyHierarchy(cameraObject);
    objects_test::DestroyHierarchy(gameObject);
    DestroyObjectNow(mesh);
    return 0;
}
