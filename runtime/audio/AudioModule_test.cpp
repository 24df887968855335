/*
 * Drives AudioModule through its public calls and checks the effects from outside: reference
 * counts on in-memory downloads, the number of live clips, the sound kit's call log and counters
 * in small texture stubs. The texture list, the optional-module list and the installed interface
 * are process-wide, so the tests that fill them also empty them again.
 */
#include "runtime/audio/AudioTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
using namespace audio_test;
using vanta::test::LogCapture;

class AudioModuleTest : public AudioFixture
{
};

TEST_F(AudioModuleTest, AnOggDownloadGivesNoClipAndLeavesNoneBehind)
{
    MakeManager();
    AudioModule module;
    std::vector<Object*> before;
    // Clips alive beforehand are counted too, so the comparison at the end shows only what the
    // failed call left behind.
    Object::FindObjectsOfClass(AudioClip::kClassID, &before, 0);
    // The last argument is how many bytes have arrived at the start; SIZE_MAX means the whole body
    // is there, so missing data cannot be the cause of the refusal.
    auto* download = new MemoryDownload("http://127.0.0.1/music.ogg", SineWav(0.1), SIZE_MAX);
    LogCapture log;
    EXPECT_EQ(module.CreateClipFromDownload(download, true, false, false, 0), nullptr);
    EXPECT_NE(log.ConsoleText().find("Streaming of 'ogg' on this platform is not supported"), std::string::npos);
    std::vector<Object*> after;
    Object::FindObjectsOfClass(AudioClip::kClassID, &after, 0);
    EXPECT_EQ(after.size(), before.size());
    // Only the test's own reference remains: the destroyed clip has given back whatever it took.
    EXPECT_EQ(download->GetRefCount(), 1);
    EXPECT_EQ(download->GetAudioClip(), nullptr);
    download->Release();
}

TEST_F(AudioModuleTest, AWavDownloadBecomesACompressedClipOnceFinished)
{
    MakeManager();
    AudioModule module;
    std::vector<uint8_t> bytes = SineWav(0.5);
    const size_t total = bytes.size();
    // Only 100 bytes are present at first, so the clip is created while the download is still
    // incomplete.
    auto* download = new MemoryDownload("http://127.0.0.1/tone.wav", std::move(bytes), 100);
    AudioClip* clip = module.CreateClipFromDownload(download, false, false, true, 0);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(download->GetAudioClip(), clip);
    // One reference is the test's, the other is held on behalf of the clip until it is destroyed.
    EXPECT_EQ(download->GetRefCount(), 2);
    EXPECT_FALSE(clip->m_3D);
    EXPECT_FALSE(clip->EnsureLoaded()); // still arriving
    download->Arrive(total);
    EXPECT_TRUE(clip->EnsureLoaded());
    EXPECT_NEAR(clip->GetLength(), 0.5f, 0.001f);
    DestroyObjectNow(clip);
    EXPECT_EQ(download->GetRefCount(), 1);
    EXPECT_EQ(download->GetAudioClip(), nullptr);
    download->Release();
}

TEST_F(AudioModuleTest, TheInterfaceDrivesTheManagerAndTheScriptFilters)
{
    MakeManager();
    AudioModule module;
    module.SetPause(true);
    EXPECT_TRUE(manager->IsPaused());
    module.SetPause(false);
    EXPECT_FALSE(manager->IsPaused());
    audiokit::SetCallLog(true);
    module.Update();
    // Taking the log also empties it, so the next check sees only what FixedUpdate caused.
    EXPECT_EQ(CallsOf(audiokit::TakeCallLog(), "System::update").size(), 1u);
    module.FixedUpdate();
    EXPECT_TRUE(CallsOf(audiokit::TakeCallLog(), "System::update").empty());

    EXPECT_TRUE(module.IsSupportedAudioExtension("wav"));
    EXPECT_FALSE(module.IsSupportedAudioExtension("ogg"));
    EXPECT_FALSE(module.IsSupportedAudioExtension("txt"));

    GameObject* gameObject = MakeGameObject("script", true);
    Behaviour* owner = AddComponent<AudioEchoFilter>(*gameObject);
    AudioCustomFilter* filter = module.CreateScriptFilter(owner);
    ASSERT_NE(filter, nullptr);
    // Peek comes before Get to show that a new filter already has its DSP; Get must then return
    // that same one.
    FMOD::DSP* dsp = module.PeekScriptFilterDSP(filter);
    ASSERT_NE(dsp, nullptr);
    EXPECT_EQ(module.GetScriptFilterDSP(filter), dsp);
    module.SetDSPBypass(dsp, false);
    // Starts as true, so the false expected below can only come from getBypass.
    bool bypass = true;
    dsp->getBypass(&bypass);
    EXPECT_FALSE(bypass);
    delete filter;
}

TEST_F(AudioModuleTest, VideoTextureWalksVisitTheList)
{
    struct Texture : VideoTextureListEntry
    {
        bool playing = true;
        int frames = 0, pauses = 0, stops = 0;
        bool IsPlaying() const override { return playing; }
        void UpdateFrame() override { ++frames; }
        void Pause() override { ++pauses; }
        void Stop() override { ++stops; }
    } playing, stopped;
    stopped.playing = false;
    // A leftover mark from an earlier frame, which the update walk must clear although this
    // texture is not playing.
    stopped.updatedThisFrame = true;
    // The list now points at local objects, so it is cleared before they go out of scope.
    VideoTextureList() = {&playing, &stopped};
    AudioModule module;
    module.UpdateAllVideoTextures();
    module.PauseAllVideoTextures();
    module.StopAllVideoTextures();
    VideoTextureList().clear();
    EXPECT_EQ(playing.frames, 1);
    EXPECT_EQ(stopped.frames, 0);
    EXPECT_FALSE(stopped.updatedThisFrame);
    EXPECT_EQ(playing.pauses + stopped.pauses, 2);
    EXPECT_EQ(playing.stops + stopped.stops, 2);
}

class AudioLevelChangeTest : public AudioModuleTest
{
};

TEST_F(AudioLevelChangeTest, ALevelChangeReachesEveryVideoTexture)
{
    struct Texture : VideoTextureListEntry
    {
        bool playing = false;
        int levelChanges = 0;
        bool IsPlaying() const override { return playing; }
        void UpdateFrame() override {}
        void Pause() override {}
        void Stop() override {}
        void NotifyLevelChange() override { ++levelChanges; }
    } playing, stopped;
    playing.playing = true;
    VideoTextureList() = {&playing, &stopped};
    AudioModule module;
    // Called through the base interface, as the engine does, so the test covers the virtual
    // override. Unlike the frame update, this walk does not ask whether a texture is playing.
    static_cast<IAudio&>(module).NotifyLevelChange();
    VideoTextureList().clear();
    EXPECT_EQ(playing.levelChanges, 1);
    EXPECT_EQ(stopped.levelChanges, 1);
}

TEST_F(AudioModuleTest, InstallingEntersTheModuleAndItsInterface)
{
    // Entries left by earlier code would upset the count of one and the index 0 read below.
    ResetOptionalModules();
    // Only names the install function for this module's slot; BuildOptionalModuleList is what
    // leads to its being called.
    SetOptionalModuleRegistration(kAudioModule, &InstallAudioModule);
    BuildOptionalModuleList();
    ASSERT_EQ(GetOptionalModuleCount(), 1);
    EXPECT_EQ(GetOptionalModuleEntry(0).registerClasses, &RegisterAudioClasses);
    EXPECT_NE(GetIAudio(), nullptr);
    ResetOptionalModules();
    // Takes the interface out again so later tests do not find this module installed.
    SetIAudio(nullptr);
}
} // namespace
