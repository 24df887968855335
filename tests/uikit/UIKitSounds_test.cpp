// The UI kit's sound item on real audio: its clips start as one-shots on the
// scene-wide audio manager's source in the order of the item's press events.
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/objects/ManagerSlots.h"
#include "tests/uikit/UIKitTestSupport.h"

namespace
{
using namespace uikit_test;
using game::sk2dUIAudioManager;
using game::sk2dUISoundItem;

// The fixture adds an audio manager and real clips to the base scene. It keeps instance ids rather
// than pointers for the speaker and clips, so teardown can skip an object that is already gone.
class UIKitSoundsTest : public UIKitInputTest
{
protected:
    void SetUp() override
    {
        UIKitInputTest::SetUp();
        // A manager is made only when none is registered, and m_Audio stays null otherwise, so
        // TearDown destroys only what this fixture created.
        if (!GetAudioManager())
        {
            m_Audio = static_cast<AudioManager*>(
                Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            m_Audio->Reset();
            SetManagerInSlot(kAudioManagerSlot, m_Audio);
            m_Audio->PostLoad(0);
        }
    }
    void TearDown() override
    {
        // The speaker is not created through NewObject, so the base teardown's m_Roots does not
        // hold it and it has to be destroyed here. The id is still 0 when a test never called
        // Played.
        if (Object* speaker = Object::FindByInstanceID(m_Speaker))
            DestroyObjectImmediate(speaker);
        for (InstanceID id : m_Clips)
            if (Object* clip = Object::FindByInstanceID(id))
                DestroyObjectNow(clip);
        // The base teardown destroys the scene's objects while the audio manager is still
        // registered; the manager goes last, and its slot is cleared so that no dangling pointer
        // stays behind.
        UIKitInputTest::TearDown();
        if (m_Audio)
        {
            DestroyObjectNow(m_Audio);
            SetManagerInSlot(kAudioManagerSlot, nullptr);
        }
    }
    Ref<VE::AudioClip> Clip()
    {
        auto* clip = static_cast<::AudioClip*>(
            Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        // Recorded before loading, so the clip is destroyed in TearDown even if Reload fails.
        m_Clips.push_back(clip->GetInstanceID());
        clip->m_Type = kAudioTypeWAV;
        clip->m_3D = false;
        const std::vector<uint8_t> bytes = audio_test::SineWav(2.0);
        clip->SetAudioData(bytes.data(), bytes.size());
        EXPECT_TRUE(clip->Reload());
        return Ref<VE::AudioClip>(static_cast<VE::AudioClip*>(GetScriptingWrapper(clip)));
    }
    // The clips started so far on the audio manager's source, by their order in `clips`.
    std::vector<int> Played(const objrt::RootedVector<Ref<VE::AudioClip>>& clips)
    {
        // Each one-shot's native clip is compared with the native object behind each wrapper, and
        // the matching index is added in the source's own order. Shots of other clips are skipped.
        // The list is cumulative across calls: a press gives {0}, and the lift after it gives {0,
        // 1, 2, 3}.
        std::vector<int> out;
        Ref<sk2dUIAudioManager> manager = sk2dUIAudioManager::get_Instance();
        m_Speaker = Native(manager)->GetInstanceID();
        auto* source = static_cast<::AudioSource*>(ScriptingObjectToEngineObject(
            reinterpret_cast<ScriptingObject*>(manager->audioSrc.Raw()), ::AudioSource::kClassID));
        for (const auto* shot : source->GetOneShots())
            for (size_t i = 0; i < clips.size(); ++i)
                if (shot->clip == ScriptingObjectToEngineObject(reinterpret_cast<ScriptingObject*>(clips[i].Raw()),
                                                                ::AudioClip::kClassID))
                    out.push_back(static_cast<int>(i));
        return out;
    }
    Ref<sk2dUISoundItem> NewSoundItem(const objrt::RootedVector<Ref<VE::AudioClip>>& clips)
    {
        Ref<sk2dUIItem> item = NewItem("S", 0, 0);
        Ref<sk2dUISoundItem> s = Add<sk2dUISoundItem>(Native(item));
        // Disabled while it is wired, so that enabling it finds uiItem and all four clips already
        // in place.
        s->set_enabled(false);
        s->uiItem = item;
        // These positions give the numbers in the tests' expectations their meaning: 0 down, 1 up,
        // 2 click, 3 release.
        s->downButtonSound = clips[0];
        s->upButtonSound = clips[1];
        s->clickButtonSound = clips[2];
        s->releaseButtonSound = clips[3];
        s->set_enabled(true);
        Frame();
        return s;
    }

    AudioManager* m_Audio = nullptr;
    InstanceID m_Speaker = 0;
    std::vector<InstanceID> m_Clips;
};

TEST_F(UIKitSoundsTest, AClickOnlySoundPlaysOnceOnATapAndNotAfterASlideOff)
{
    const objrt::RootedVector<Ref<VE::AudioClip>> clips = {nullptr, nullptr, Clip(), nullptr};
    NewSoundItem(clips);
    Touch().Down(0, At(0, 0));
    // A frame runs between press and lift so that they arrive as separate events in separate
    // frames.
    Frame();
    Touch().Up(0, At(0, 0));
    Frame();
    EXPECT_EQ(Played(clips), (std::vector<int>{2}));
    // Pressed, slid off and lifted elsewhere: no click, no sound.
    Touch().Down(0, At(0, 0));
    Frame();
    // The item's box reaches 50 units either side of the origin, so x = 300 is well off it, yet At
    // gives 310 points, still inside the 320 point view.
    Touch().Move(0, At(300, 0));
    Frame();
    Touch().Up(0, At(300, 0));
    Frame();
    // The first tap's shot is still listed, so a wrongly played second click would show as {2, 2}.
    EXPECT_EQ(Played(clips), (std::vector<int>{2}));
}

TEST_F(UIKitSoundsTest, FourClipsPlayDownOnThePressThenUpClickReleaseOnTheLift)
{
    const objrt::RootedVector<Ref<VE::AudioClip>> clips = {Clip(), Clip(), Clip(), Clip()};
    NewSoundItem(clips);
    Touch().Down(0, At(0, 0));
    Frame();
    EXPECT_EQ(Played(clips), (std::vector<int>{0}));
    Touch().Up(0, At(0, 0));
    Frame();
    EXPECT_EQ(Played(clips), (std::vector<int>{0, 1, 2, 3}));
}
} // namespace
