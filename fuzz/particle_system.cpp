// Particle systems from damaged or hostile stored records: a record with all sixteen
// modules (those the input switches on enabled) is written, the input's bytes replace
// part of it (and may cut it short), the result is read into a new system, which
// plays in an active game object and is simulated for some frames with no workers,
// with its value and integral ranges and its shape's bounds taken on the way. With bit
// 13 the system lives in a small world: a child system and the system itself named as
// its sub-emitters (the child naming the parent back), its own transform as a collision
// plane, a raycaster of one floor, two wind zones, and a restarted Simulate at the end.
//
// Input: byte 0 frame count and delta, bytes 1-2 the optional modules to switch on
// (bit 13 the world above, bit 15 cuts the record after the replaced bytes), byte 3 the
// shape (its high bits the collision type and quality in the world), bytes 4-5 the
// offset of the replaced bytes, then the bytes written over the record there.
#include "fuzz/support/Silence.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/particles/ParticleRaycastTestSupport.h"
#include "runtime/particles/ParticleSystem.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/Camera.h"
#include "runtime/render/WindZone.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr size_t kSettingsBytes = 6;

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

ParticleSystem* NewSystem()
{
    return static_cast<ParticleSystem*>(Object::Produce(ParticleSystem::kClassID, 0, kMemBaseObject, 0));
}

bool Read(ParticleSystem& system, const std::vector<uint8_t>& bytes)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer(0);
    transfer.GetCache().InitRead(reader, 0, buffer.Size());
    system.TransferRead(transfer);
    transfer.GetCache().EndRead();
    return !transfer.GetCache().HasError();
}

void TakeRanges(MinMaxCurve& curve)
{
    volatile float sink = curve.GetRange().second + curve.GetIntegralRange().second +
                          curve.GetDoubleIntegralRange().first + curve.Evaluate(0.5f, 0.25f);
    (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static particles_test::TestRaycaster* s_World = nullptr;
    static const bool s_Started = [] {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        AddClassRegistration(&RegisterParticleClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        vanta::fuzz::SilenceConsole();
        SetParticleJobScheduler(nullptr); // no scheduler: every job runs inline
        s_World = new particles_test::TestRaycaster();
        s_World->AddPlane(Vector3f(0, 1, 0), 1.0f, 0);
        return true;
    }();
    (void)s_Started;
    if (size < kSettingsBytes)
        return 0;
    const int frames = 1 + (data[0] & 15);
    const float delta = (data[0] >> 4) == 15 ? 0.5f : (1.0f + (data[0] >> 4)) / 60.0f;
    const uint32_t mask = static_cast<uint32_t>(data[1]) | static_cast<uint32_t>(data[2]) << 8;
    const size_t offset = static_cast<size_t>(data[4]) | static_cast<size_t>(data[5]) << 8;

    // The record: a system with every module, those of the mask switched on.
    ParticleSystem* source = NewSystem();
    EnableModules(*source, mask);
    source->GetShapeModule().type = data[3] % 10;
    source->GetEmissionModule().rate.scalar = 50.0f;
    source->GetEmissionModule().burstCount = 2;
    source->GetInitialModule().startSpeed.minMaxState = kMinMaxCurve;
    std::vector<uint8_t> record = serialize_test::WriteToBytes(*source);
    DestroyObjectNow(source);
    const uint8_t* patch = data + kSettingsBytes;
    const size_t patchSize = size - kSettingsBytes;
    if (offset < record.size())
    {
        const size_t end = std::min(record.size(), offset + patchSize);
        std::memcpy(record.data() + offset, patch, end - offset);
        if (mask & 0x8000)
            record.resize(end);
    }

    GameObject* gameObject = objects_test::NewGameObjectWithTransform("fuzz");
    gameObject->GetTransformComponent()->SetPosition(Vector3f(1, 2, 3));
    ParticleSystem* system = NewSystem();
    Read(*system, record);
    gameObject->AddComponentInternal(system);
    const bool world = (mask & 0x2000) != 0;
    GameObject* child = nullptr;
    GameObject* wind = nullptr;
    if (world)
    {
        child = objects_test::NewGameObjectWithTransform("child", gameObject);
        ParticleSystem* childSystem = NewSystem();
        childSystem->GetEmissionModule().burstCount = 1;
        childSystem->GetInitialModule().maxNumParticles = 200;
        childSystem->GetSubModule().enabled = true;
        childSystem->GetSubModule().death[0] = PPtr<ParticleSystem>(system);
        child->AddComponentInternal(childSystem);
        SubModule& sub = system->GetSubModule();
        sub.birth[data[3] & 1] = PPtr<ParticleSystem>(childSystem);
        sub.collision[0] = PPtr<ParticleSystem>(system);
        sub.death[0] = PPtr<ParticleSystem>(childSystem);
        sub.death[1] = PPtr<ParticleSystem>(system);
        CollisionModule& collision = system->GetCollisionModule();
        collision.planes[data[3] % 6] = PPtr<Transform>(gameObject->GetTransformComponent());
        collision.type = (data[3] >> 4) & 1;
        collision.quality = (data[3] >> 5) & 3;
        wind = objects_test::NewGameObjectWithTransform("wind");
        for (int mode = 0; mode < 2; ++mode)
        {
            auto* zone = static_cast<WindZone*>(Object::Produce(WindZone::kClassID, 0, kMemBaseObject, 0));
            zone->m_Mode = mode;
            zone->m_Radius = 4.0f;
            wind->AddComponentInternal(zone);
        }
        wind->Activate();
        SetIRaycast(s_World);
    }
    gameObject->Activate();
    system->Play();
    for (int frame = 0; frame < frames; ++frame)
    {
        if (frame == 3 && (mask & 0x4000))
            system->Pause();
        if (frame == 4)
            system->Play();
        ParticleSystem::BeginUpdateAll(delta);
        ParticleSystem::EndUpdateAll(delta);
        gameObject->GetTransformComponent()->SetPosition(Vector3f(1.0f + frame, 2, 3));
    }
    TakeRanges(system->GetInitialModule().startLifetime);
    TakeRanges(system->GetInitialModule().startSize);
    TakeRanges(system->GetVelocityModule().x);
    TakeRanges(system->GetForceModule().y);
    Vector3f lo, hi;
    system->GetShapeModule().CalculateBounds(lo, hi, Vector3f(1, 2, 1), 0.5f, 3.0f);
    if (world)
    {
        system->Simulate(0.25f * static_cast<float>(frames), true);
        volatile float sink = system->MaxSubEmitterLifetime(1.0f);
        (void)sink;
        SetIRaycast(nullptr);
        objects_test::DestroyHierarchy(wind);
    }
    system->Stop();
    system->Clear();
    objects_test::DestroyHierarchy(gameObject);
    return 0;
}
