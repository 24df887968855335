// The sound service on the engine's audio manager over the audio kit: the pools of
// battle sounds, interface sounds played once at a time, the one music source, the
// settings screen's volume events, the saved volumes and fade-outs on the virtual
// clock.
#include "api/Audio.h"
#include "api/TypedComponentLookup.h"
#include "api/services/PlayerPrefs.h"
#include "game/content/MorvaSoundService.h"
#include "game/screens/menus/SettingsPopupHandler.h"
#include "game/ui/Extensions.h"
#include "objrt/box.h"
#include "runtime/assets/ResourceManager.h"
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "tests/content/ContentTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

namespace
{
using game::MorvaSoundService;
using game::SoundOpt;
using objrt::Ref;
using System::String;


// Plays synthesised clips through the sound service with a real audio manager in the engine's
// slot, and judges the result by the sources on the service's game object, its pools and
// dictionaries, and the log. A test makes its clips with Clip, calls the service, then moves the
// virtual clock with Step or Run. The service names its entries after the clip, so a clip's name
// is also the key the tests look up. The clip ids gathered along the way let TearDown take
// everything apart in order: game objects, clips, manager, then the base fixture.
class SoundServiceTest : public assets_game_test::AssetsFixture
{
protected:
    // The base fixture has to be up first. The manager sits in its slot before PostLoad runs and
    // before a test plays anything.
    void SetUp() override
    {
        assets_game_test::AssetsFixture::SetUp();
        m_Manager = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->Reset();
        SetManagerInSlot(kAudioManagerSlot, m_Manager);
        m_Manager->PostLoad(0);
    }
    void TearDown() override
    {
        // The sources go before the manager they play through, the clips after them.
        std::vector<Object*> gameObjects;
        Object::FindObjectsOfClass(GameObject::kClassID, &gameObjects, 0);
        // Ids are kept instead of pointers because destroying one game object takes its children
        // with it. A child's pointer would then dangle, while looking up its id gives null and the
        // loop passes on.
        std::vector<InstanceID> ids;
        for (Object* gameObject : gameObjects)
            ids.push_back(gameObject->GetInstanceID());
        for (InstanceID id : ids)
            if (Object* gameObject = Object::FindByInstanceID(id))
                DestroyObjectImmediate(gameObject);
        for (InstanceID id : m_Clips)
            if (Object* clip = Object::FindByInstanceID(id))
                DestroyObjectNow(clip);
        m_Clips.clear();
        DestroyObjectNow(m_Manager);
        SetManagerInSlot(kAudioManagerSlot, nullptr);
        assets_game_test::AssetsFixture::TearDown();
    }
    Ref<VantaEngine::AudioClip> Clip(const char* name, double seconds)
    {
        auto* clip = static_cast<::AudioClip*>(
            Object::Produce(::AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        clip->Reset();
        clip->SetName(name);
        // Recorded before the audio is loaded, so TearDown finds the clip even when the load
        // fails.
        m_Clips.push_back(clip->GetInstanceID());
        clip->m_Type = kAudioTypeWAV;
        clip->m_3D = false;
        const std::vector<uint8_t> bytes = audio_test::SineWav(seconds, 8000);
        clip->SetAudioData(bytes.data(), bytes.size());
        // A fatal ASSERT cannot be used in a function that returns a value, so a failed load is
        // only reported here and the test goes on.
        EXPECT_TRUE(clip->Reload());
        return Ref<VantaEngine::AudioClip>(static_cast<VantaEngine::AudioClip*>(GetScriptingWrapper(clip)));
    }
    Ref<MorvaSoundService> Sounds() { return UlviBase::Service::Get<MorvaSoundService>(); }
    // Counts every source on the service's object, playing or not, the music source included.
    // Tests therefore compare with a count taken beforehand, not with a fixed number.
    int SourceCount() { return Sounds()->get_gameObject()->GetComponents<VantaEngine::AudioSource>()->Length(); }
    // Frames of 1/60 s until the virtual clock has run `seconds`.
    void Run(double seconds)
    {
        // The added 0.5 rounds to the nearest frame: 0.5 s gives 30.5, cut to 30 frames. Without
        // it, a product slightly under a whole number would lose a frame.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i)
            Step();
    }
    // The settings events carry their value as an array holding one boxed float.
    static Ref<objrt::Array<Ref<System::Object>>> Args(float value)
    {
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(value);
        return args;
    }
    AudioManager* m_Manager = nullptr;
    std::vector<InstanceID> m_Clips;
};

TEST_F(SoundServiceTest, FourPlaysOfOneBattleClipReuseTheOldestOfThreeSources)
{
    Ref<VantaEngine::AudioClip> hit = Clip("hit", 2.0);
    const int before = SourceCount();
    Ref<VantaEngine::AudioSource> first = nullptr;
    // The queue runs [1], [1,2], [1,2,3], and the fourth play moves the head to the back: [2,3,1].
    // After the first play the head is the only source, which is why it is fetched then. The clip
    // lasts 2 s and the loop only four frames, so no source is free because it ended.
    for (int i = 0; i < 4; ++i)
    {
        Sounds()->playBattleSound(hit, SoundOpt::None, 0.5f, 1.0f, 128);
        if (i == 0)
            first = Sounds()->m_battleAudioQueue->get_Item(S("hit"))->Peek();
        Step();
    }
    EXPECT_EQ(SourceCount() - before, 3);
    Ref<MorvaSoundService::Sources> pool = Sounds()->m_battleAudioQueue->get_Item(S("hit"));
    ASSERT_EQ(pool->get_Count(), 3);
    EXPECT_FALSE(objrt::ReferenceEquals(pool->Peek(), first)) << "the oldest went to the back";
    EXPECT_TRUE(first->get_isPlaying()) << "restarted for the fourth play";
    EXPECT_FLOAT_EQ(first->get_volume(), 0.5f);

    // Clearing before a scene change destroys the pooled sources.
    Sounds()->clear();
    Step();
    EXPECT_EQ(SourceCount(), before);
    EXPECT_EQ(Sounds()->m_battleAudioQueue->get_Count(), 0);
}

// A battle sound by name comes from the battle's loaded sounds only: a name that only the
// interface's shipped sounds hold plays nothing.
class BattleSoundByNameTest : public SoundServiceTest
{
};

TEST_F(BattleSoundByNameTest, ANameNoBattleLoadedIsWarnedAndPlaysNothing)
{
    // The interface's shipped sound of that name, a built-in resource.
    ResourceManager* resources = static_cast<ResourceManager*>(GetManagerInSlot(kResourceManagerSlot));
    // A manager already in the slot is borrowed and must survive the test; one made here is
    // removed again.
    const bool ownResources = !resources;
    if (ownResources)
    {
        resources = static_cast<ResourceManager*>(
            Object::Produce(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerInSlot(kResourceManagerSlot, resources);
    }
    Clip("ui_click01", 0.2);
    // Clip has just appended its id, so the last entry of m_Clips is this sound. The container key
    // has the folder in front, while the service is asked for the bare name.
    resources->m_Container.emplace("sounds/ui_click01", PPtr<Object>(Object::FindByInstanceID(m_Clips.back())));
    // Cleanup sits in a destructor so that it also runs when an ASSERT below returns early. It
    // runs before TearDown destroys the clip, so a borrowed manager keeps no entry for it.
    struct Restore
    {
        ResourceManager* resources;
        bool own;
        ~Restore()
        {
            resources->m_Container.erase("sounds/ui_click01");
            if (own)
            {
                SetManagerInSlot(kResourceManagerSlot, nullptr);
                DestroyObjectNow(resources);
            }
        }
    } restore{resources, ownResources};
    // These two checks give the test its meaning: the name can be found for the interface but not
    // for battle. A name unknown to both would also play nothing.
    ASSERT_TRUE(Sounds()->getUIClip(S("ui_click01"))) << "the interface's sound is shipped";
    ASSERT_FALSE(Sounds()->getBattleClip(S("ui_click01")));
    const int before = SourceCount();
    // Capture begins after the lookups above, so only what playBattleSound logs is compared.
    vanta::test::LogCapture log;
    Sounds()->playBattleSound(S("ui_click01"), SoundOpt::None, true, 1.0f, 1.0f, 128);
    EXPECT_EQ(SourceCount(), before);
    EXPECT_EQ(Sounds()->m_battleAudioQueue->get_Count(), 0);
    std::vector<std::string> warned;
    // Only the first line of each warning is kept; a text without a line break is kept whole,
    // since substr then runs to the end.
    for (const auto& m : log.Messages())
        if (m.mode & kLogScriptingWarning)
            warned.push_back(m.text.substr(0, m.text.find('\n')));
    // Comparing the whole list fixes both the number and the order of warnings: the failed lookup
    // by name, then the null clip it leads to. The text must match letter for letter.
    EXPECT_EQ(warned, (std::vector<std::string>{
                          "[Warning]MorvaSundService->playBattleSound: can't find sound ui_click01 from asset",
                          "[WARNING]MorvaSoundService->playBattleSound: input clip is null"}));
}

TEST_F(SoundServiceTest, AnInterfaceSoundPlayedNonConcurrentlyIsRefusedWhileRegistered)
{
    Ref<VantaEngine::AudioClip> click = Clip("click", 0.2);
    const int before = SourceCount();
    Sounds()->playUISound(click, SoundOpt::None, 1.0f, 1.0f, 128, false);
    // No frame passes between the two calls, so the first sound is still registered and this one
    // adds no source.
    Sounds()->playUISound(click, SoundOpt::None, 1.0f, 1.0f, 128, false);
    EXPECT_EQ(SourceCount() - before, 1);
    EXPECT_TRUE(Sounds()->isUISoundPlaying(S("click")));
    // A concurrent copy plays beside it, unregistered.
    Sounds()->playUISound(click, SoundOpt::None, 1.0f, 1.0f, 128, true);
    EXPECT_EQ(SourceCount() - before, 2);

    // Once it has ended its watcher forgets it and destroys the source.
    Run(0.5);
    // 30 frames have run and the 0.2 s clip needs 12, so the registered source and the concurrent
    // copy are both gone and the name can be played again.
    EXPECT_FALSE(Sounds()->isUISoundPlaying(S("click")));
    EXPECT_EQ(SourceCount(), before);
    Sounds()->playUISound(click, SoundOpt::None, 1.0f, 1.0f, 128, false);
    EXPECT_EQ(SourceCount() - before, 1);
}

TEST_F(SoundServiceTest, MusicOfTheSameClipKeepsPlayingWithTheNewVolume)
{
    Ref<VantaEngine::AudioClip> theme = Clip("theme", 3.0);
    Ref<VantaEngine::AudioClip> boss = Clip("boss", 3.0);
    Sounds()->playBGM(theme, 0.5f, 1.0f, 0);
    // Held so that later checks can tell a reused source from a replacement.
    Ref<VantaEngine::AudioSource> music = Sounds()->m_BGMSource;
    ASSERT_TRUE(music);
    Run(1.0);
    EXPECT_TRUE(music->get_isPlaying());
    Sounds()->playBGM(theme, 0.25f, 1.0f, 0);
    EXPECT_TRUE(music->get_isPlaying());
    EXPECT_EQ(objrt::ToUtf8(music->get_clip()->get_name()), "theme");
    EXPECT_FLOAT_EQ(music->get_volume(), 0.25f);

    // Another clip switches at once, on the same source.
    Sounds()->playBGM(boss, 1.0f, 1.0f, 0);
    EXPECT_TRUE(objrt::ReferenceEquals(Sounds()->m_BGMSource, music));
    EXPECT_EQ(objrt::ToUtf8(music->get_clip()->get_name()), "boss");
    EXPECT_TRUE(music->get_isPlaying());
    // A missing clip leaves the music as it is.
    Sounds()->playBGM(Ref<VantaEngine::AudioClip>(nullptr), 1.0f, 1.0f, 0);
    EXPECT_EQ(objrt::ToUtf8(music->get_clip()->get_name()), "boss");
}

TEST_F(SoundServiceTest, TheSettingsEventsSetEffectAndMusicVolumes)
{
    Ref<VantaEngine::AudioClip> theme = Clip("theme", 3.0);
    Ref<VantaEngine::AudioClip> hit = Clip("hit", 3.0);
    Sounds()->playBGM(theme, 0.5f, 1.0f, 0);
    Sounds()->playBattleSound(hit, SoundOpt::None, 0.5f, 1.0f, 128);
    Ref<VantaEngine::AudioSource> effect = Sounds()->m_battleAudioQueue->get_Item(S("hit"))->Peek();

    // The effect was started with 0.5; a kept factor would give 0.15 instead of 0.3. The music
    // stays at 0.5, so each event reaches its own kind only.
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SettingsPopupHandler::S().OnSFXVolumeChanged, Args(0.3f));
    EXPECT_FLOAT_EQ(effect->get_volume(), 0.3f) << "the per-call factor is dropped";
    EXPECT_FLOAT_EQ(Sounds()->m_BGMSource->get_volume(), 0.5f);
    VantaExtensions::DelegateExtensions::InvokeEvent(game::SettingsPopupHandler::S().OnMusicVolumeChanged, Args(0.6f));
    EXPECT_FLOAT_EQ(Sounds()->m_BGMSource->get_volume(), 0.6f);
    EXPECT_FLOAT_EQ(Sounds()->get_GetBgSoundVolume(), 0.6f);
    EXPECT_FLOAT_EQ(effect->get_volume(), 0.3f);

    // Disabled, the service no longer follows the settings.
    Sounds()->set_enabled(false);
    // An event without listeners is null, so this holds as long as the service is its only
    // subscriber.
    EXPECT_FALSE(game::SettingsPopupHandler::S().OnSFXVolumeChanged);
    Sounds()->set_enabled(true);
    EXPECT_TRUE(game::SettingsPopupHandler::S().OnSFXVolumeChanged);
}

TEST_F(SoundServiceTest, SavedVolumesAreReadAndMissingOnesAreFull)
{
    // Both volumes are first moved off 1.0, so reading 1.0 afterwards shows that loading set it.
    Sounds()->set_effectSoundVolume(0.1f);
    Sounds()->set_bgmSoundVolume(0.1f);
    Sounds()->LoadSoundSettings();
    EXPECT_FLOAT_EQ(Sounds()->get_GetSoundEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(Sounds()->get_GetBgSoundVolume(), 1.0f);
    // Only the effects key is saved, so the music volume must still fall back to full.
    VantaEngine::PlayerPrefs::SetFloat(S("volume_fx"), 0.4f);
    Sounds()->LoadSoundSettings();
    EXPECT_FLOAT_EQ(Sounds()->get_GetSoundEffectsVolume(), 0.4f);
    EXPECT_FLOAT_EQ(Sounds()->get_GetBgSoundVolume(), 1.0f);
}

TEST_F(SoundServiceTest, AFadeOutFollowsTheCosineOverTheClipsLength)
{
    Ref<VantaEngine::AudioClip> chime = Clip("chime", 1.0);
    const int before = SourceCount();
    Sounds()->playUISound(chime, SoundOpt::FadeOut, 0.5f, 1.0f, 128, true);
    // Although played as concurrent, this sound is found under its clip's name, which lets the
    // test follow its source and its end.
    Ref<VantaEngine::AudioSource> source = Sounds()->m_uiAudioDictionary->get_Item(S("chime"));
    EXPECT_GT(source->get_volume(), 0.99f) << "the curve starts from full volume, not the configured one";
    // Frames of 1/60 s: cos(pi/4) after half the clip's second.
    int frames = 0;
    // The volume is cos(pi/2 * t / length), so half of the 1 s clip gives cos(pi/4) = 0.7071, and
    // the limit lies just above that. The frame cap ends the loop if the volume never falls.
    while (source->get_volume() > 0.7072f && frames < 120)
    {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 29, 1);
    EXPECT_NEAR(source->get_volume(), 0.7071f, 0.02f);
    // The frame count carries on from the first loop, so the 60 expected below covers the whole
    // clip from its start.
    while (Sounds()->isUISoundPlaying(S("chime")) && frames < 240)
    {
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 60, 2);
    EXPECT_FLOAT_EQ(source->get_volume(), 0.0f);
    // Unlike a plain interface sound, whose source goes when it ends, this one stays on the object
    // at volume 0.
    EXPECT_EQ(SourceCount() - before, 1) << "a faded source is kept";
}
}
