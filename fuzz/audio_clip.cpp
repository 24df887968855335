// Audio records read from damaged or hostile bytes and then used: the first byte picks
// the record (a clip, the audio manager or one of the six built-in filters), the rest
// is read as its stored form. A clip is loaded into the kit and played for a few
// frames; a manager is put in force (started, or restarted when its speaker mode
// changed) and updated; a filter is activated on a listener's game object, so that its
// DSP processes the mix, and updated. Nothing may crash or read out of bounds.
//
// Input: one selector byte, then the stored record (seeds: a WAV clip, a manager,
// and filter records).
#include "fuzz/support/Silence.h"
#include "plat/clock.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioFilters.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioModule.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/serialize/SerializeTestSupport.h"

#include <cstdint>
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

AudioManager* Manager()
{
    static AudioManager* s_Manager = [] {
        AudioManager* manager = Make<AudioManager>();
        SetManagerInSlot(kAudioManagerSlot, manager);
        manager->PostLoad(0);
        return manager;
    }();
    return s_Manager;
}

void Frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        plat::Clock::AdvanceRefreshes(1);
        Manager()->Update();
    }
}

void PlayClip(const std::vector<uint8_t>& bytes)
{
    AudioClip* clip = Make<AudioClip>();
    serialize_test::ReadFromBytes(*clip, bytes);
    clip->PostLoad(0);
    if (clip->EnsureLoaded())
    {
        clip->GetLength();
        for (int i = 0; i < 2; ++i)
            if (FMOD::Channel* channel = clip->CreateChannel())
                channel->setPaused(false);
        Frames(3);
        clip->Set3D(!clip->m_3D);
        Frames(1);
    }
    DestroyObjectNow(clip);
}

void ApplyManager(const std::vector<uint8_t>& bytes)
{
    AudioManager* manager = Manager();
    serialize_test::ReadFromBytes(*manager, bytes);
    manager->PostLoad(0);
    Frames(2);
    manager->SetPause(true);
    manager->SetPause(false);
}

template <class Filter>
void RunFilter(const std::vector<uint8_t>& bytes)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform("listener");
    auto* listener = Make<AudioListener>();
    gameObject->AddComponentInternal(listener);
    Filter* filter = Make<Filter>();
    serialize_test::ReadFromBytes(*filter, bytes);
    filter->CheckConsistency();
    gameObject->AddComponentInternal(filter);
    gameObject->Activate();
    filter->Update();
    Frames(2);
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
        Manager();
        return true;
    }();
    (void)s_Started;
    if (size == 0)
        return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 8)
    {
    case 0:
        PlayClip(bytes);
        break;
    case 1:
        ApplyManager(bytes);
        break;
    case 2:
        RunFilter<AudioChorusFilter>(bytes);
        break;
    case 3:
        RunFilter<AudioDistortionFilter>(bytes);
        break;
    case 4:
        RunFilter<AudioEchoFilter>(bytes);
        break;
    case 5:
        RunFilter<AudioHighPassFilter>(bytes);
        break;
    case 6:
        RunFilter<AudioLowPassFilter>(bytes);
        break;
    default:
        RunFilter<AudioReverbFilter>(bytes);
        break;
    }
    return 0;
}
