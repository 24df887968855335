// Audio sources and reverb zones read from damaged or hostile bytes and then used:
// the first byte picks the record (odd: a reverb zone, even: a source) and, for a
// source, whether it gets the tone clip; the rest is read as the stored record. A
// source is played (and given a one-shot) on a game object that moves away from a
// listener over a few frames, then asked for its rolloff at a range of distances,
// which must stay within 0..1; a zone is activated, moved and updated. Nothing may
// crash or read out of bounds.
//
// Input: one selector byte, then the stored record (seeds: default and custom-curve
// sources, a user-valued zone).
#include "fuzz/support/Silence.h"
#include "plat/clock.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioModule.h"
#include "runtime/audio/AudioReverbZone.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace
{
template <class T>
T* Make()
{
    auto* object = static_cast<T*>(Object::Produce(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    object->Reset();
    return object;
}

// A short 16-bit mono tone, as the clip's stored bytes.
std::vector<uint8_t> ToneWav()
{
    const uint32_t frames = 2205;
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                                16,  0,   0,   0,   1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0,
                                2,   0,   16,  0,   'd', 'a', 't', 'a'};
    const uint32_t dataBytes = frames * 2;
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(dataBytes >> (8 * i)));
    for (uint32_t i = 0; i < frames; ++i)
    {
        const auto s = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
        out.push_back(static_cast<uint8_t>(s));
        out.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
    }
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return out;
}

struct World
{
    AudioManager* manager;
    AudioClip* clip;
    GameObject* ears;
};

World& TheWorld()
{
    static World s_World = [] {
        World world{};
        world.manager = Make<AudioManager>();
        SetManagerInSlot(kAudioManagerSlot, world.manager);
        world.manager->PostLoad(0);
        world.clip = Make<AudioClip>();
        world.clip->m_Type = 20;
        world.clip->m_3D = true;
        const std::vector<uint8_t> wav = ToneWav();
        world.clip->SetAudioData(wav.data(), wav.size());
        world.clip->Reload();
        world.ears = objects_test::NewGameObjectWithTransform("ears");
        world.ears->AddComponentInternal(Make<AudioListener>());
        world.ears->Activate();
        return world;
    }();
    return s_World;
}

void Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        plat::Clock::AdvanceRefreshes(1);
        TheWorld().manager->Update();
        TheWorld().manager->FixedUpdate();
    }
}

void CheckGain(float gain)
{
    if (!(gain >= 0.0f && gain <= 1.0f))
        std::abort();
}

void RunSource(const std::vector<uint8_t>& bytes, bool withClip)
{
    World& world = TheWorld();
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("speaker");
    auto* source = Make<AudioSource>();
    serialize_test::ReadFromBytes(*source, bytes);
    source->m_audioClip = withClip ? world.clip : nullptr;
    source->CheckConsistency();
    gameObject->AddComponentInternal(source);
    gameObject->Activate();
    source->Play(0.0);
    source->PlayOneShot(*world.clip, 0.5f);
    Transform* transform = gameObject->GetTransformComponent();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float step : {0.0f, 3.0f, 40.0f, 1000.0f})
    {
        transform->SetPosition(Vector3f(step, 0.0f, 0.0f));
        Frames(1);
    }
    for (float distance : {0.0f, 0.5f, 1.0f, 2.0f, 10.0f, 499.0f, 1e6f, -1.0f, nan, inf})
    {
        CheckGain(source->EvaluateRolloff(distance));
        if (FMOD::Channel* channel = source->GetChannel())
            CheckGain(AudioSource::RolloffCallback(reinterpret_cast<FMOD_CHANNEL*>(channel), distance));
    }
    source->SetPitch(source->GetPitch() * 2.0f);
    world.manager->SetPause(true);
    world.manager->SetPause(false);
    source->Stop(true);
    objects_test::DestroyHierarchy(gameObject);
}

void RunZone(const std::vector<uint8_t>& bytes)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("room");
    auto* zone = Make<AudioReverbZone>();
    serialize_test::ReadFromBytes(*zone, bytes);
    zone->CheckConsistency();
    gameObject->AddComponentInternal(zone);
    gameObject->Activate();
    zone->PostLoad(0);
    gameObject->GetTransformComponent()->SetPosition(Vector3f(0.0f, 5.0f, 0.0f));
    Frames(2);
    zone->SetEnabled(false);
    zone->SetEnabled(true);
    Frames(1);
    objects_test::DestroyHierarchy(gameObject);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Started = [] {
        AddClassRegistration(&RegisterAudioClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        vanta::fuzz::SilenceConsole(); // damaged records are reported
        TheWorld();
        return true;
    }();
    (void)s_Started;
    if (size == 0)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    if (data[0] & 1)
        RunZone(bytes);
    else
        RunSource(bytes, (data[0] & 2) != 0);
    return 0;
}
