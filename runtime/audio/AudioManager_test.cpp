/*
 * These tests run an AudioManager against the kit and judge it by the kit's recorded calls, its
 * getters and the captured log text. Tests that need a manager get one from the fixture's
 * MakeManager; passing false leaves StartSoundSystem to the test, so that settings, injected
 * failures or the call log are in place before the start. Loops over cases destroy the manager and
 * clear the pointer before the next round. The second fixture also swaps the process-wide command
 * line and puts it back afterwards.
 */
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/core/files/CommandLine.h"
#include "runtime/objects/Transform.h"
#include "tests/support/LogCapture.h"

#include "plat/media.h"
#include "plat/notify.h"

namespace
{
using namespace audio_test;
using vanta::test::LogCapture;

class AudioManagerTest : public AudioFixture
{
};

// Posting alone is not enough for the tests here: they call the manager's Update() next and only
// then look for the setDriver call or the logged failure.
void PostRouteChange()
{
    plat::Notification notification;
    notification.name = plat::kAudioRouteChangeNotification;
    plat::NotificationCenter::Default().Post(notification);
}

FMOD_OUTPUTTYPE OutputOf(AudioManager& manager)
{
    // The result of getOutput is ignored, so the value starts as UNKNOWN; a failed call then
    // cannot pass for the no-sound output the callers expect.
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_UNKNOWN;
    manager.GetSystem()->getOutput(&output);
    return output;
}

TEST_F(AudioManagerTest, StartsWithTheFourGroupsUnderTheMaster)
{
    MakeManager();
    ASSERT_NE(manager->GetSystem(), nullptr);
    ASSERT_NE(manager->GetMasterGroup(), nullptr);
    struct Row
    {
        FMOD::ChannelGroup* group;
        const char* name;
    } rows[] = {{manager->GetFXIgnoreVolGroup(), "FX_IgnoreVol"},
                {manager->GetFXUseVolGroup(), "FX_UseVol"},
                {manager->GetNoFXIgnoreVolGroup(), "NoFX_IgnoreVol"},
                {manager->GetNoFXUseVolGroup(), "NoFX_UseVol"}};
    for (const Row& row : rows)
    {
        // Stops the test before a null group is dereferenced below, and names the row that failed.
        ASSERT_NE(row.group, nullptr) << row.name;
        char name[64] = {};
        EXPECT_EQ(row.group->getName(name, sizeof(name)), FMOD_OK);
        EXPECT_STREQ(name, row.name);
    }
}

TEST_F(AudioManagerTest, DisabledAudioAndMissingDriversUseTheNoSoundOutput)
{
    // With a capture file the kit has one driver; disabled audio still takes no-sound.
    audiokit::SetCaptureFile(::testing::TempDir() + "/audio-manager-disabled.wav");
    // The flag has to be set before the sound system starts, hence the set-up function together
    // with the deferred start.
    MakeManager([](AudioManager& m) { m.m_DisableAudio = true; }, false);
    EXPECT_TRUE(manager->StartSoundSystem());
    EXPECT_EQ(OutputOf(*manager), FMOD_OUTPUTTYPE_NOSOUND);
    // The channel groups must exist even when nothing can be heard.
    EXPECT_NE(manager->GetFXUseVolGroup(), nullptr);
    // The first manager goes before the capture file is changed, so the second one starts with no
    // driver from the outset.
    DestroyObjectNow(manager);
    manager = nullptr;

    // Without one there is no driver at all.
    audiokit::SetCaptureFile("");
    MakeManager(false);
    EXPECT_TRUE(manager->StartSoundSystem());
    EXPECT_EQ(OutputOf(*manager), FMOD_OUTPUTTYPE_NOSOUND);
}

// The mode sent to the kit and the mode the manager reports can differ: a request for 6 sends the
// driver's 2, yet GetActiveSpeakerMode() still answers 6. Mode 7 is passed through as it is.
TEST_F(AudioManagerTest, SpeakerModeFollowsTheDriverExceptForMode7)
{
    struct Case
    {
        int requested;
        std::string expectedCall;
    } cases[] = {{6, "2"}, {7, "7"}, {2, "2"}};
    for (const Case& c : cases)
    {
        MakeManager([&](AudioManager& m) { m.speakerMode = c.requested; }, false);
        // Logging begins right before the start, so the single setSpeakerMode call counted below
        // belongs to it.
        audiokit::SetCallLog(true);
        EXPECT_TRUE(manager->StartSoundSystem());
        std::vector<std::string> calls = CallsOf(audiokit::TakeCallLog(), "System::setSpeakerMode");
        ASSERT_EQ(calls.size(), 1u) << c.requested;
        EXPECT_EQ(ArgumentsOf(calls[0]), c.expectedCall);
        EXPECT_EQ(manager->GetActiveSpeakerMode(), c.requested);
        DestroyObjectNow(manager);
        manager = nullptr;
    }
}

TEST_F(AudioManagerTest, ASpeakerModeRefusedFallsBackToStereoAndSaysSo)
{
    audiokit::InjectFailure("System::setSpeakerMode", FMOD_ERR_INVALID_PARAM);
    LogCapture log;
    MakeManager(false);
    audiokit::SetCallLog(true);
    EXPECT_TRUE(manager->StartSoundSystem());
    // Two calls are the refused request and the fallback after it. The start still returns true,
    // so a refused speaker mode costs a log message and not the sound system.
    EXPECT_EQ(CallsOf(audiokit::TakeCallLog(), "System::setSpeakerMode").size(), 2u);
    EXPECT_NE(log.ConsoleText().find("FMOD could not set speaker mode to the one specified in the project settings. "
                                     "Falling back to stereo."),
              std::string::npos);
}

TEST_F(AudioManagerTest, FailuresAreDescribedWithTheirPrefix)
{
    // 200 and -1 lie beyond the two ends of the description table and must give the fallback text,
    // while 0 is a regular entry.
    EXPECT_STREQ(FMODResultDescription(200), "Unknown error.");
    EXPECT_STREQ(FMODResultDescription(-1), "Unknown error.");
    EXPECT_STREQ(FMODResultDescription(0), "No errors.");

    struct Case
    {
        const char* operation;
        FMOD_RESULT code;
        const char* prefix;
    } cases[] = {
        {"System::getNumDrivers", FMOD_ERR_INVALID_HANDLE, "FMOD failed to get number of drivers ... "},
        {"System::init", FMOD_ERR_OUTPUT_INIT, "FMOD failed to initialize ... "},
        {"System::createChannelGroup", FMOD_ERR_MEMORY, "FMOD failed to setup channel groups ... "},
        {"System::setCallback", FMOD_ERR_INVALID_PARAM, "FMOD failed to setup system callbacks ... "},
    };
    // Each round makes one step of the start fail, and the start must then return false, keep the
    // code and its description on the manager, and log the step's own prefix followed by that
    // description.
    for (const Case& c : cases)
    {
        MakeManager(false);
        audiokit::InjectFailure(c.operation, c.code);
        LogCapture log;
        EXPECT_FALSE(manager->StartSoundSystem()) << c.operation;
        EXPECT_EQ(manager->GetLastErrorCode(), c.code);
        EXPECT_EQ(manager->GetLastErrorString(), FMODResultDescription(c.code));
        const std::string expected = std::string(c.prefix) + FMODResultDescription(c.code);
        EXPECT_NE(log.ConsoleText().find(expected), std::string::npos) << log.ConsoleText();
        // Cleared before the next round, so that the failure met there is the one injected for it
        // and not one from an earlier step of the start.
        audiokit::ClearFailures();
        DestroyObjectNow(manager);
        manager = nullptr;
    }
}

TEST_F(AudioManagerTest, ARouteChangeSelectsTheFirstDriverAndReportsItsFailure)
{
    audiokit::SetCaptureFile(::testing::TempDir() + "/audio-manager-route.wav");
    MakeManager();
    audiokit::SetCallLog(true);
    PostRouteChange();
    manager->Update();
    std::vector<std::string> calls = CallsOf(audiokit::TakeCallLog(), "System::setDriver");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(ArgumentsOf(calls[0]), "0");

    // Injected only after the first route change has succeeded, so the same manager shows both
    // outcomes. The kit's description ends up between the parentheses of the message.
    audiokit::InjectFailure("System::setDriver", FMOD_ERR_OUTPUT_INIT);
    LogCapture log;
    PostRouteChange();
    manager->Update();
    const std::string expected = std::string("Default audio device was changed, but the audio system failed to "
                                             "initialize it (") +
                                 FMODResultDescription(FMOD_ERR_OUTPUT_INIT) + ").";
    EXPECT_NE(log.ConsoleText().find(expected), std::string::npos) << log.ConsoleText();
}

TEST_F(AudioManagerTest, PausingTwiceActsOnceAndPausedTimeIsCounted)
{
    MakeManager();
    // These six refreshes come before the pause and must not be counted.
    plat::Clock::AdvanceRefreshes(6);
    manager->SetPause(true);
    const uint64_t pausedAt = manager->GetDSPClock();
    plat::Clock::AdvanceRefreshes(6);
    manager->SetPause(true); // no second pause: the pause still dates from pausedAt
    plat::Clock::AdvanceRefreshes(6);
    manager->SetPause(false);
    EXPECT_FALSE(manager->IsPaused());
    // The pause spans two advances of 6 refreshes, 12 in all. Had the second SetPause(true)
    // restarted the count, only the last 6 would show up here.
    EXPECT_EQ(manager->GetPausedSamples(), manager->GetDSPClock() - pausedAt);
    // Without this check, a clock that never moved would satisfy the comparison above as 0 == 0.
    EXPECT_GT(manager->GetPausedSamples(), 0u);
}

TEST_F(AudioManagerTest, VolumeAndSettingsReachTheKitOnPostLoad)
{
    MakeManager([](AudioManager& m) { m.m_Volume = 0.25f; });
    float volume = 0.0f;
    manager->GetFXUseVolGroup()->getVolume(&volume);
    // 0.25 has an exact binary float form, so plain equality is enough.
    EXPECT_EQ(volume, 0.25f);
    manager->GetNoFXUseVolGroup()->getVolume(&volume);
    EXPECT_EQ(volume, 0.25f);
    // The group that ignores the volume stays at full level whatever m_Volume says.
    manager->GetFXIgnoreVolGroup()->getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);
    EXPECT_EQ(manager->GetActiveVolume(), 0.25f);
}

TEST_F(AudioManagerTest, ChangingTheSpeakerModeRestartsTheSystemAndRemakesItsDSPs)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("ears");
    AddComponent<AudioListener>(*gameObject);
    AudioEchoFilter* echo = AddComponent<AudioEchoFilter>(*gameObject);
    gameObject->Activate();
    FMOD::DSP* before = echo->PeekDSP();
    ASSERT_NE(before, nullptr);
    AudioCustomFilter scriptFilter(echo);
    // Asking for the DSP here makes sure the filter has one before the restart, so the later check
    // is about a DSP made anew.
    ASSERT_NE(scriptFilter.GetDSP(), nullptr);

    // The manager started with the default mode 2, so 1 is a real change, and PostLoad must answer
    // it with exactly one close and one init.
    manager->speakerMode = 1;
    audiokit::SetCallLog(true);
    manager->PostLoad(0);
    std::vector<std::string> log = audiokit::TakeCallLog();
    EXPECT_EQ(CallsOf(log, "System::close").size(), 1u);
    EXPECT_EQ(CallsOf(log, "System::init").size(), 1u);
    EXPECT_EQ(CallsOf(log, "ChannelGroup::addDSP").size(), 1u); // the listener's echo again
    EXPECT_EQ(manager->GetActiveSpeakerMode(), 1);
    EXPECT_NE(manager->GetFXIgnoreVolGroup(), nullptr);
    ASSERT_NE(echo->PeekDSP(), nullptr);
    bool active = false;
    // The value of active does not matter; the FMOD_OK shows that the kit accepts the DSP after
    // the restart.
    EXPECT_EQ(echo->PeekDSP()->getActive(&active), FMOD_OK);
    // Fetched again from the filter, because the pointer obtained earlier belongs to the system
    // before the restart.
    FMOD::DSP* remade = scriptFilter.GetDSP();
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(remade->getActive(&active), FMOD_OK);
}

// GetListener() returns the tail of the listener list. Activating a and then b gives [a, b] and
// answers b; disabling b leaves [a]; deactivating the first object empties the list and the answer
// is null.
TEST_F(AudioManagerTest, TheNewestActiveListenerIsInForce)
{
    MakeManager();
    GameObject* first = MakeGameObject("first");
    GameObject* second = MakeGameObject("second");
    AudioListener* a = AddComponent<AudioListener>(*first);
    AudioListener* b = AddComponent<AudioListener>(*second);
    first->Activate();
    EXPECT_EQ(manager->GetListener(), a);
    second->Activate();
    EXPECT_EQ(manager->GetListener(), b);
    b->SetEnabled(false);
    EXPECT_EQ(manager->GetListener(), a);
    first->Deactivate(0);
    EXPECT_EQ(manager->GetListener(), nullptr);
}

// GetAutomaticUpdateMode is static, so no manager is made. The child never gets a body of its own:
// its answer changes from 2 to 1 only because the parent receives one.
TEST_F(AudioManagerTest, ARigidbodyOnAnAncestorMeansTheFixedStep)
{
    GameObject* parent = MakeGameObject("parent");
    GameObject* child = MakeGameObject("child", false, parent);
    EXPECT_EQ(AudioManager::GetAutomaticUpdateMode(*child), 2);
    Object* body = Object::Produce(54, 0, kMemBaseObject, kCreateObjectDefault);
    ASSERT_NE(body, nullptr);
    parent->AddComponentInternal(static_cast<Component*>(body));
    EXPECT_EQ(AudioManager::GetAutomaticUpdateMode(*child), 1);
    EXPECT_EQ(AudioManager::GetAutomaticUpdateMode(*parent), 1);
}

TEST_F(AudioManagerTest, TheScriptPoolAnswersALargerRequestWithACopy)
{
    // Installed before the pool is first used, because without a script runtime the pool answers 0
    // instead of an array.
    FakeScriptFilters::Install();
    MakeManager();
    ScriptBufferPool& pool = manager->GetScriptBufferPool();
    unsigned int length = 0;
    int buffers = 0;
    manager->GetSystem()->getDSPBufferSize(&length, &buffers);
    int outputChannels = 0, inputChannels = 0;
    manager->GetSystem()->getSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr);
    // The length counts floats over all channels: 1024 samples with 2 output and 1 input channels,
    // for example, would make 2048.
    EXPECT_EQ(pool.GetLength(), static_cast<int>(length) * std::max(outputChannels, inputChannels));

    const AudioScriptHooks& hooks = GetAudioScriptHooks();
    const uintptr_t shared = pool.GetFilterBuffer(pool.GetLength());
    EXPECT_EQ(pool.GetFilterBuffer(pool.GetLength()), shared);
    float* data = hooks.floatArrayData(shared);
    // A different value in each slot makes a shifted or shortened copy visible.
    for (int i = 0; i < pool.GetLength(); ++i)
        data[i] = static_cast<float>(i);

    // Ten floats more than the shared array holds forces a separate array. Only the first
    // GetLength() values are compared, since the shared array has nothing to supply for the last
    // ten.
    const uintptr_t larger = pool.GetFilterBuffer(pool.GetLength() + 10);
    ASSERT_NE(larger, shared);
    EXPECT_EQ(FakeScriptFilters::Get().arrays[larger].size(), static_cast<size_t>(pool.GetLength() + 10));
    const float* copy = hooks.floatArrayData(larger);
    for (int i = 0; i < pool.GetLength(); ++i)
        ASSERT_EQ(copy[i], static_cast<float>(i));
    // The separate array belongs to the caller and must be given back; the shared one stays with
    // the pool and is not released here.
    pool.ReleaseFilterBuffer(larger);
    EXPECT_EQ(FakeScriptFilters::Get().arrays.count(larger), 0u);
}
} // namespace

namespace
{
// "-fmoddebuglevel N" on the command line (as the player hands the engine its own
// arguments) sets the kit's debug level when the sound system starts; without it, 0.
class AudioDebugLevelTest : public audio_test::AudioFixture
{
protected:
    // The command line outlives the test, so the saved one is restored before the base fixture
    // tears down.
    void TearDown() override
    {
        SetupCommandLine(m_SavedCount, m_SavedArguments);
        AudioFixture::TearDown();
    }
    // These initializers run when the fixture is constructed, before the test body replaces the
    // command line. Only the count and the array pointer are kept, not copies of the strings.
    int m_SavedCount = GetArgumentCount();
    const char* const* m_SavedArguments = GetArgumentArray();
};

TEST_F(AudioDebugLevelTest, TheCommandLinesLevelReachesTheKitAtStart)
{
    // The rows cover an option at the end of the line, one in capitals with another option after
    // its value, and none at all, which must give 0.
    const struct
    {
        std::vector<const char*> arguments;
        FMOD_DEBUGLEVEL level;
    } cases[] = {
        {{"vanta-player", "-batchmode", "-fmoddebuglevel", "3"}, 3},
        {{"vanta-player", "-FMODDEBUGLEVEL", "7", "-fmodprofiler"}, 7},
        {{"vanta-player", "-batchmode"}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        std::vector<const char*> arguments = c.arguments;
        // The array ends with a null pointer as argv does, and the count passed below leaves it
        // out.
        arguments.push_back(nullptr);
        SetupCommandLine(static_cast<int>(c.arguments.size()), arguments.data());
        // A level that no row expects, so the 0 of the last row must come from the start and not
        // from a leftover value.
        FMOD::Debug_SetLevel(99);
        MakeManager(false);
        EXPECT_TRUE(manager->StartSoundSystem());
        FMOD_DEBUGLEVEL level = 99;
        EXPECT_EQ(FMOD::Debug_GetLevel(&level), FMOD_OK);
        EXPECT_EQ(level, c.level);
        DestroyObjectNow(manager);
        manager = nullptr;
    }
}
} // namespace
