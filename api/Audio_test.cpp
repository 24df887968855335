// VantaEngine.AudioSource, AudioClip, AudioListener and WebCamDevice over the bridge:
// playing from script at once or a second late, the values the engine clamps or
// refuses, clips set and cleared, one-shots, the listener volume and the clip's
// sample delegates.
#include "api/Audio.h"

#include "objrt/exceptions.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerTestSupport.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
using objrt::Ref;
using vanta::test::LogCapture;
namespace VE = VantaEngine;

// The cast is unchecked: T must be the script class that matches the native object. Object here is
// the engine's own class, not the script-side one.
template <class T>
Ref<T> WrapperOf(Object* object)
{
    return Ref<T>(static_cast<T*>(GetScriptingWrapper(object)));
}

// Brings up a player, the script manager and the audio manager for each test, and makes clips and
// sources that TearDown destroys again.
class ScriptAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The player comes up before the managers and is reset after them, so both live entirely
        // within it.
        m_Player = std::make_unique<player_test::PlayerFixture>();
        m_Scripts = static_cast<RiziManager*>(
            Object::Produce(RiziManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Scripts->SetAssemblyNames({"VantaEngine.dll"});
        m_Scripts->PostLoad(0);
        m_Manager = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        // The listener test reads this value back through the script call.
        m_Manager->m_Volume = 0.75f;
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->PostLoad(0);
    }
    void TearDown() override
    {
        // Goes from the newest object to the oldest. Objects are looked up by ID because a test
        // may have destroyed some itself; those are no longer found and are skipped, where a
        // stored pointer would dangle.
        for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
            if (Object* object = Object::FindByInstanceID(*it))
                DestroyObjectImmediate(object);
        DestroyObjectNow(m_Manager);
        // Empties the slot so that it does not keep pointing at the destroyed manager.
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        if (RiziManager* scripts = GetRiziManagerPtr())
            DestroyObjectNow(scripts);
        m_Player.reset();
    }

    ::AudioClip* MakeClip(double seconds = 2.0)
    {
        auto* clip = static_cast<::AudioClip*>(
            Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        m_Objects.push_back(clip->GetInstanceID());
        clip->m_Type = kAudioTypeWAV;
        clip->m_3D = false;
        const std::vector<uint8_t> bytes = audio_test::SineWav(seconds);
        clip->SetAudioData(bytes.data(), bytes.size());
        // EXPECT and not ASSERT: ASSERT returns without a value, which does not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(clip->Reload());
        return clip;
    }

    ::AudioSource* MakeSource()
    {
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("speaker");
        // Just the game object is recorded, since the source is its component and goes with it.
        m_Objects.push_back(gameObject->GetInstanceID());
        auto* source = static_cast<::AudioSource*>(
            Object::Produce(::AudioSource::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        source->Reset();
        // Switched off before the object is activated, so that no playback begins until a test
        // asks for it.
        source->m_PlayOnAwake = false;
        gameObject->AddComponentInternal(source);
        gameObject->Activate();
        return source;
    }

    AudioManager* m_Manager = nullptr;

private:
    std::unique_ptr<player_test::PlayerFixture> m_Player;
    RiziManager* m_Scripts = nullptr;
    std::vector<InstanceID> m_Objects;
};

// Joins the two 32-bit halves of the channel's start clock: high 1 and low 5 give 4294967301. The
// cast must come before the shift, because shifting a 32-bit value by 32 is undefined.
uint64_t StartDelay(FMOD::Channel* channel)
{
    unsigned int high = 0, low = 0;
    channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low);
    return (static_cast<uint64_t>(high) << 32) | low;
}

TEST_F(ScriptAudioTest, PlayStartsAtOnceQuietlyAndADelayInSamplesWarnsAndStartsLater)
{
    ::AudioSource* source = MakeSource();
    source->SetClip(MakeClip());
    Ref<VE::AudioSource> script = WrapperOf<VE::AudioSource>(source);
    ASSERT_TRUE(script);
    {
        // The capture lives for this one call, so the empty-text check is not disturbed by
        // messages from the setup or from later steps.
        LogCapture log;
        script->Play();
        EXPECT_EQ(log.ConsoleText(), "");
    }
    EXPECT_TRUE(script->get_isPlaying());
    m_Manager->Update();
    EXPECT_FALSE(source->HasScheduledStart());

    // Moves the virtual clock on by six refreshes, a tenth of a second, before the delayed start
    // is requested.
    plat::Clock::AdvanceRefreshes(6);
    {
        LogCapture log;
        script->Play(44100);
        EXPECT_NE(log.ConsoleText().find(
                      "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!"),
                  std::string::npos);
    }
    // Read after Play and before Update, because the expected start counts from the clock at this
    // point: now + 44100 samples.
    const uint64_t now = m_Manager->GetDSPClock();
    m_Manager->Update();
    ASSERT_TRUE(source->HasScheduledStart());
    EXPECT_EQ(StartDelay(source->GetChannel()), now + 44100);

    script->Pause();
    EXPECT_FALSE(script->get_isPlaying());
    // Pausing just ends the playing state; stopping also takes the channel away, even from a
    // paused source.
    script->Stop();
    EXPECT_EQ(source->GetChannel(), nullptr);
}

TEST_F(ScriptAudioTest, TheEngineClampsOrRefusesWhatScriptsSet)
{
    ::AudioSource* source = MakeSource();
    Ref<VE::AudioSource> script = WrapperOf<VE::AudioSource>(source);
    // A valid pitch goes in first, so each refused value below has something to leave untouched.
    // 1.25 is exact in binary, which allows the plain equality check.
    script->set_pitch(1.25f);
    struct Case
    {
        float pitch;
        const char* message;
    } cases[] = {
        {std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {-std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value from script ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value from script ignored!"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        script->set_pitch(c.pitch);
        EXPECT_EQ(script->get_pitch(), 1.25f);
        EXPECT_NE(log.ConsoleText().find(c.message), std::string::npos) << log.ConsoleText();
    }
    // 300 lies above the top priority value and is cut to 255 instead of being refused as the
    // pitches are.
    script->set_priority(300);
    EXPECT_EQ(source->GetPriority(), 255);
    script->set_volume(2.0f);
    EXPECT_EQ(script->get_volume(), 1.0f);
    script->set_loop(true);
    EXPECT_TRUE(source->GetLoop());
    script->set_playOnAwake(true);
    EXPECT_TRUE(source->GetPlayOnAwake());
    EXPECT_FLOAT_EQ(VE::AudioListener::get_volume(), 0.75f);
}

TEST_F(ScriptAudioTest, ClipsAreSetClearedAndPlayedOnce)
{
    ::AudioSource* source = MakeSource();
    Ref<VE::AudioSource> script = WrapperOf<VE::AudioSource>(source);
    // A source without a clip answers with an empty reference, not with a wrapper around nothing.
    EXPECT_FALSE(script->get_clip());

    ::AudioClip* clip = MakeClip(1.0);
    Ref<VE::AudioClip> scriptClip = WrapperOf<VE::AudioClip>(clip);
    EXPECT_FLOAT_EQ(scriptClip->get_length(), 1.0f);
    script->set_clip(scriptClip);
    // Compares the raw pointers: the getter must return the very wrapper that was set, not a
    // second one for the same clip.
    EXPECT_EQ(script->get_clip().Raw(), scriptClip.Raw());
    script->Play();
    EXPECT_TRUE(script->get_isPlaying());
    // Clears the clip while it plays, which must stop the source as well as empty the property.
    script->set_clip(Ref<VE::AudioClip>());
    EXPECT_FALSE(script->get_isPlaying());
    EXPECT_FALSE(script->get_clip());

    // The one-shot below uses the default scale 1.0, so its channel is expected at the source's
    // own volume, 0.5.
    script->set_volume(0.5f);
    script->PlayOneShot(Ref<VE::AudioClip>());
    EXPECT_TRUE(source->GetOneShots().empty());
    script->PlayOneShot(scriptClip);
    ASSERT_EQ(source->GetOneShots().size(), 1u);
    float volume = 0.0f;
    source->GetOneShots()[0]->channel->getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.5f);
}

TEST_F(ScriptAudioTest, AGoneSourceOrClipRaisesNullReference)
{
    ::AudioSource* source = MakeSource();
    Ref<VE::AudioSource> script = WrapperOf<VE::AudioSource>(source);
    ::AudioClip* clip = MakeClip(0.5);
    Ref<VE::AudioClip> scriptClip = WrapperOf<VE::AudioClip>(clip);
    // The wrapper was taken beforehand and outlives the native clip; that state is what the rest
    // of the test examines.
    DestroyObjectImmediate(clip);
    script->PlayOneShot(scriptClip); // a destroyed clip is ignored
    EXPECT_TRUE(source->GetOneShots().empty());
    // Unlike a one-shot with a dead clip, a call made on the dead clip itself raises an exception.
    EXPECT_THROW(scriptClip->get_length(), objrt::ManagedException);
    DestroyObjectImmediate(source);
    EXPECT_THROW(script->Play(), objrt::ManagedException);
    EXPECT_THROW(script->get_volume(), objrt::ManagedException);
}

TEST_F(ScriptAudioTest, ClipDelegatesAreCalledOnlyWhenSet)
{
    Ref<VE::AudioClip> clip = WrapperOf<VE::AudioClip>(MakeClip(0.1));
    auto data = objrt::Array<float>::New(4);
    // Filled with 0.5, a value the delegate below does not write, so an untouched array can be
    // told from a filled one.
    for (int32_t i = 0; i < 4; ++i)
        (*data)[i] = 0.5f;
    clip->InvokePCMReaderCallback_Internal(data);
    clip->InvokePCMSetPositionCallback_Internal(7);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ((*data)[i], 0.5f);

    // Starts at a value other than the 7 that is sent, so the final check proves that the delegate
    // ran.
    int32_t position = -1;
    // Writes each index into the caller's own array, so element 3 becomes 3.0 without anything
    // being returned.
    clip->m_PCMReaderCallback = objrt::NewDelegate<VE::AudioClip::PCMReaderCallback>(
        [](Ref<objrt::Array<float>> samples) {
            for (int32_t i = 0; i < samples->Length(); ++i)
                (*samples)[i] = static_cast<float>(i);
        });
    // Captures a local by reference, so this delegate must not be called after the test body ends,
    // although the native clip lasts until TearDown.
    clip->m_PCMSetPositionCallback =
        objrt::NewDelegate<VE::AudioClip::PCMSetPositionCallback>([&position](int32_t at) { position = at; });
    clip->InvokePCMReaderCallback_Internal(data);
    clip->InvokePCMSetPositionCallback_Internal(7);
    EXPECT_EQ((*data)[3], 3.0f);
    EXPECT_EQ(position, 7);
}

TEST(ScriptWebCamDevice, BitZeroOfTheFlagsMeansFrontFacing)
{
    // 3 is binary 11 and 2 is binary 10. Both have bit 1 set, so the two devices differ in bit 0
    // alone.
    VE::WebCamDevice front{System::String::NewUtf8("Front Camera"), 3};
    VE::WebCamDevice back{System::String::NewUtf8("Back Camera"), 2};
    EXPECT_TRUE(front.get_isFrontFacing());
    EXPECT_FALSE(back.get_isFrontFacing());
    EXPECT_EQ(objrt::ToUtf8(front.get_name()), "Front Camera");
}

TEST(ScriptWebCamDeviceCrossing, TheNameCrossesAsUtf8AndComesBackAsANewString)
{
    // The two escapes are the UTF-8 bytes of one accented letter. The second ends before the r,
    // which is not a hexadecimal digit.
    VE::WebCamDevice device{System::String::NewUtf8("Cam\xC3\xA9ra avant"), 3};
    VE::WebCamDevice back;
    {
        // The record dies with this block, before the returned name is examined, so a name that
        // still pointed into its buffer would be caught.
        VE::NativeWebCamDeviceRecord record;
        const VE::NativeWebCamDevice native = record.Convert(device);
        ASSERT_NE(native.m_Name, nullptr);
        EXPECT_STREQ(native.m_Name, "Cam\xC3\xA9ra avant");
        EXPECT_EQ(native.m_Flags, 3);
        back = VE::WebCamDeviceFromNative(native);
    }
    EXPECT_NE(back.m_Name.Raw(), device.m_Name.Raw());
    EXPECT_EQ(objrt::ToUtf8(back.get_name()), "Cam\xC3\xA9ra avant");
    EXPECT_TRUE(back.get_isFrontFacing());

    VE::NativeWebCamDeviceRecord record;
    const VE::NativeWebCamDevice unnamed = record.Convert(VE::WebCamDevice{nullptr, 2});
    // The null must survive both directions and not turn into an empty string.
    EXPECT_EQ(unnamed.m_Name, nullptr);
    EXPECT_EQ(VE::WebCamDeviceFromNative(unnamed).m_Name.Raw(), nullptr);
}
} // namespace
