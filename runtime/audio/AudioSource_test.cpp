/*
 * Plays sources through an audio manager on a test clock and checks what reaches the kit. Each
 * test first calls MakeManager, then builds clips and sources with the fixture's helpers, moves
 * time with AdvanceRefreshes (60 refreshes to a second) and runs the manager's Update or
 * FixedUpdate. Results are read in three ways: from the source and manager, from the kit channel's
 * getters, and from the kit's call log, where lines are matched by handle. Tests that check the
 * log switch it on just before the step under test and take it right after, so that earlier calls
 * do not blur the result.
 */
#include "runtime/audio/AudioSource.h"
#include "runtime/audio/AudioTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/EngineModules.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
using namespace audio_test;
using vanta::test::LogCapture;

// How the kit's call log names a handle.
std::string HandleName(const void* handle)
{
    // Dropping the low three bits turns a handle of value 0x1000 into "#512". The log has to form
    // its names in the same way, or the searches by handle find nothing.
    return "#" + std::to_string(reinterpret_cast<uintptr_t>(handle) >> 3);
}

// The operation names of the log lines called on the handle, in order.
std::vector<std::string> OperationsOn(const std::vector<std::string>& log, const void* handle)
{
    // Relies on log lines of the form "operation #handle arguments". A line where the handle
    // appears only as a later argument, such as the child in an addGroup call, is not counted.
    std::vector<std::string> found;
    const std::string name = HandleName(handle);
    for (const std::string& line : log)
    {
        const size_t space = line.find(' ');
        // The name must be followed by the end of the line or a space. Otherwise a search for
        // "#12" would also take the calls made on "#123".
        if (space != std::string::npos && line.compare(space + 1, name.size(), name) == 0 &&
            (line.size() == space + 1 + name.size() || line[space + 1 + name.size()] == ' '))
            found.push_back(line.substr(0, space));
    }
    return found;
}

// The kit hands out the 64-bit start clock as two 32-bit halves, counted in samples.
uint64_t StartDelay(FMOD::Channel* channel)
{
    unsigned int high = 0, low = 0;
    EXPECT_EQ(channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &high, &low), FMOD_OK);
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. A high
    // half of 1 and a low half of 5 give 4294967301.
    return (static_cast<uint64_t>(high) << 32) | low;
}

float VolumeOf(FMOD::Channel* channel)
{
    // Starts at -1, which no test expects, so a failed read cannot pass for a real volume further
    // on.
    float volume = -1.0f;
    EXPECT_EQ(channel->getVolume(&volume), FMOD_OK);
    return volume;
}

bool PausedOf(FMOD::Channel* channel)
{
    bool paused = false;
    EXPECT_EQ(channel->getPaused(&paused), FMOD_OK);
    return paused;
}

// Counts in PCM samples, so one second of the 44100 Hz sound is 44100.
unsigned int PositionOf(FMOD::Channel* channel)
{
    unsigned int position = 0;
    EXPECT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
    return position;
}

class AudioSourceTest : public AudioFixture
{
protected:
    // A clip of a 440 Hz tone held in memory as a decoded sample.
    AudioClip* MakeClip(double seconds = 2.0, bool threeD = false)
    {
        // The type, stream and 3D settings are in place before Reload is called. A failed load is
        // reported here, but the clip is still returned and the test goes on.
        AudioClip* clip = MakeObject<AudioClip>();
        clip->m_Type = kAudioTypeWAV;
        clip->m_Stream = 0;
        clip->m_3D = threeD;
        const std::vector<uint8_t> bytes = SineWav(seconds);
        clip->SetAudioData(bytes.data(), bytes.size());
        EXPECT_TRUE(clip->Reload());
        return clip;
    }

    // A source on an active game object, not playing on awake.
    AudioSource* MakeSource(AudioClip* clip, const char* name = "speaker", GameObject* parent = nullptr)
    {
        // The object is activated last. Activation starts a source whose m_PlayOnAwake is set, so
        // the flag has to be cleared and the clip assigned before that.
        GameObject* gameObject = MakeGameObject(name, false, parent);
        auto* source = AddComponent<AudioSource>(*gameObject);
        source->m_PlayOnAwake = false;
        source->SetClip(clip);
        gameObject->Activate();
        return source;
    }
};

TEST_F(AudioSourceTest, PlayResumesAPausedSourceWhereItStoodAndRestartsARunningOne)
{
    MakeManager();
    AudioSource* source = MakeSource(MakeClip());
    source->Play();
    manager->Update();
    FMOD::Channel* first = source->GetChannel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(manager->IsInPlayingList(*source));

    plat::Clock::AdvanceRefreshes(30); // half a second
    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    const unsigned int pausedAt = PositionOf(first);
    // Half a second is about 22050 samples; the lower bound leaves some slack for how far the kit
    // has really advanced.
    EXPECT_GT(pausedAt, 20000u);
    // Time goes on while the channel is paused, so an unchanged position shows that the channel
    // itself stands still.
    plat::Clock::AdvanceRefreshes(30);
    EXPECT_EQ(PositionOf(first), pausedAt);

    source->Play();
    // Resuming must keep the same kit channel. A new one would lose the position the pause had
    // kept.
    EXPECT_EQ(source->GetChannel(), first);
    EXPECT_FALSE(PausedOf(first));
    EXPECT_EQ(PositionOf(first), pausedAt);
    EXPECT_TRUE(source->IsPlaying());

    plat::Clock::AdvanceRefreshes(6);
    source->Play(); // running: a new channel from the start
    FMOD::Channel* second = source->GetChannel();
    ASSERT_NE(second, nullptr);
    // The first channel had played well past 20000 samples, so a position below 1000 can only come
    // from a fresh start.
    EXPECT_LT(PositionOf(second), 1000u);
    bool playing = true;
    // The restart also has to end the old channel. Its handle going invalid shows that two copies
    // of the clip are not sounding at once.
    EXPECT_EQ(first->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(AudioSourceTest, ScheduledStartsLandOnTheClockAndKeepTheirTimeAcrossAPause)
{
    MakeManager();
    AudioClip* clip = MakeClip();
    AudioSource* relative = MakeSource(clip, "relative");
    AudioSource* absolute = MakeSource(clip, "absolute");
    // Lets time pass before the calls, so that a start counted from the current clock can be told
    // from one counted from zero.
    plat::Clock::AdvanceRefreshes(6);
    relative->Play(-1.0);
    absolute->Play(2.0);
    // Playing as soon as asked, before the start is reached.
    EXPECT_TRUE(relative->IsPlaying());
    // Play only queues a delayed start with the manager. The next Update takes it off the queue
    // and sets the channel's delay, while HasScheduledStart stays true.
    EXPECT_EQ(manager->GetScheduledSourceCount(), 2);
    // Read before Update with no time passing in between, so the relative start can be compared
    // exactly: now plus one second, or 44100 samples. The absolute start of 2.0 lands on 88200
    // whatever the clock reads.
    const uint64_t now = manager->GetDSPClock();
    manager->Update();
    EXPECT_EQ(manager->GetScheduledSourceCount(), 0);
    EXPECT_TRUE(relative->HasScheduledStart());
    EXPECT_TRUE(relative->IsPlaying());
    EXPECT_EQ(StartDelay(relative->GetChannel()), now + 44100);
    EXPECT_EQ(StartDelay(absolute->GetChannel()), 2u * 44100u);

    plat::Clock::AdvanceRefreshes(6);
    manager->SetPause(true);
    EXPECT_EQ(manager->GetPausedSourceCount(), 2);
    EXPECT_TRUE(PausedOf(relative->GetChannel()));
    plat::Clock::AdvanceRefreshes(12);
    manager->SetPause(false);
    // Both pending starts must move by exactly this count. Twelve refreshes are 0.2 s, or roughly
    // 8820 samples, so the absolute start would go from 88200 to about 97020. Without the shift,
    // the time spent paused would eat into the delay.
    const uint64_t paused = manager->GetPausedSamples();
    EXPECT_GT(paused, 0u);
    EXPECT_EQ(manager->GetPlayingSourceCount(), 2);
    EXPECT_FALSE(PausedOf(relative->GetChannel()));
    // The relative start keeps the delay it had left; the absolute one counts
    // unpaused audio time.
    EXPECT_EQ(StartDelay(relative->GetChannel()), now + 44100 + paused);
    EXPECT_EQ(StartDelay(absolute->GetChannel()), 2u * 44100u + paused);
}

TEST_F(AudioSourceTest, TheAudioPauseHoldsSourcesUnlessTheyIgnoreIt)
{
    MakeManager();
    AudioClip* clip = MakeClip();
    AudioSource* held = MakeSource(clip, "held");
    AudioSource* through = MakeSource(clip, "through");
    through->ignoreListenerPause = true;
    // The pause comes before both Play calls, so this covers sources started during a pause rather
    // than sources interrupted by one.
    manager->SetPause(true);
    held->Play();
    through->Play();
    manager->Update();
    // A held source still gets its channel, but paused and in the manager's paused list, so
    // lifting the pause has something to resume.
    EXPECT_TRUE(manager->IsInPausedList(*held));
    EXPECT_TRUE(PausedOf(held->GetChannel()));
    EXPECT_TRUE(manager->IsInPlayingList(*through));
    EXPECT_FALSE(PausedOf(through->GetChannel()));

    // One-shots follow the same rule.
    through->PlayOneShot(*clip, 1.0f);
    held->PlayOneShot(*clip, 1.0f);
    EXPECT_FALSE(PausedOf(through->GetOneShots()[0]->channel));
    EXPECT_TRUE(PausedOf(held->GetOneShots()[0]->channel));
    manager->SetPause(false);
    // Lifting the pause has to release the one-shots as well as the main channel, with no further
    // Play call.
    EXPECT_FALSE(PausedOf(held->GetOneShots()[0]->channel));
    EXPECT_FALSE(PausedOf(held->GetChannel()));
}

TEST_F(AudioSourceTest, OneShotsPlayAtTheirScaleNeverLoopAndStopOnlyWithTheirFlag)
{
    MakeManager();
    AudioClip* clip = MakeClip();
    AudioSource* source = MakeSource(clip);
    source->SetVolume(0.8f);
    source->Play();
    source->PlayOneShot(*clip, 0.5f);
    source->PlayOneShot(*clip, 0.25f);
    ASSERT_EQ(source->GetOneShots().size(), 2u);
    FMOD::Channel* a = source->GetOneShots()[0]->channel;
    FMOD::Channel* b = source->GetOneShots()[1]->channel;
    // A one-shot's volume is the source's volume times its own scale: 0.8 * 0.5 = 0.4 and 0.8 *
    // 0.25 = 0.2.
    EXPECT_FLOAT_EQ(VolumeOf(a), 0.4f);
    EXPECT_FLOAT_EQ(VolumeOf(b), 0.2f);
    // The two kinds of channel carry different user data, a one-shot's being its record's address
    // with bit 0 set. The lookup must tell them apart and arrive at the same source.
    EXPECT_EQ(GetSourceFromChannel(a), source);
    EXPECT_EQ(GetSourceFromChannel(source->GetChannel()), source);
    source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(VolumeOf(source->GetChannel()), 0.5f);
    // The scale is kept per one-shot, so a later volume change is multiplied again: 0.5 * 0.5 =
    // 0.25 and 0.5 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(VolumeOf(a), 0.25f);
    EXPECT_FLOAT_EQ(VolumeOf(b), 0.125f);

    audiokit::SetCallLog(true);
    source->SetLoop(true);
    std::vector<std::string> log = audiokit::TakeCallLog();
    // In FMOD's mode flags 2 is FMOD_LOOP_NORMAL and 1 is FMOD_LOOP_OFF. Setting the loop on the
    // source therefore loops the main channel, while its one-shots are told again not to loop.
    EXPECT_EQ(CallsOf(log, "Channel::setMode " + HandleName(source->GetChannel()) + " 2").size(), 1u);
    EXPECT_EQ(CallsOf(log, "Channel::setMode " + HandleName(a) + " 1").size(), 1u);
    EXPECT_EQ(CallsOf(log, "Channel::setMode " + HandleName(b) + " 1").size(), 1u);

    source->Stop(false);
    EXPECT_EQ(source->GetChannel(), nullptr);
    EXPECT_EQ(source->GetOneShots().size(), 2u);
    // The main channel is gone, but the source must stay in the playing list while one-shots run.
    // It leaves the list only when Stop(true) ends those too.
    EXPECT_TRUE(manager->IsInPlayingList(*source));
    source->Stop(true);
    EXPECT_TRUE(source->GetOneShots().empty());
    EXPECT_FALSE(manager->IsInPlayingList(*source));
    EXPECT_FALSE(manager->IsInPausedList(*source));
    bool playing = true;
    EXPECT_EQ(a->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(AudioSourceTest, SettingsReachTheChannelInTheirOrder)
{
    MakeManager();
    AudioSource* source = MakeSource(MakeClip());
    source->Play();
    FMOD::Channel* channel = source->GetChannel();
    audiokit::SetCallLog(true);
    source->ApplyAllToChannels();
    std::vector<std::string> log = audiokit::TakeCallLog();
    // The groups first (the dry group under the wet one, the wet one under "FX_UseVol").
    std::vector<std::string> groups = CallsOf(log, "ChannelGroup::addGroup");
    ASSERT_EQ(groups.size(), 2u);
    // The first handle in an addGroup line is the parent and the second the child.
    EXPECT_EQ(groups[0], "ChannelGroup::addGroup " + HandleName(source->GetWetGroup()) + " " +
                             HandleName(source->GetDryGroup()));
    EXPECT_EQ(groups[1], "ChannelGroup::addGroup " + HandleName(manager->GetFXUseVolGroup()) + " " +
                             HandleName(source->GetWetGroup()));
    // The whole sequence is compared, so a call added, dropped or moved fails the test. Getters
    // count too, and so do the repeated set3DMinMaxDistance and setMode.
    std::vector<std::string> expected = {"Channel::setReverbProperties", "Channel::set3DDopplerLevel",
                                         "Channel::getCurrentSound",     "Channel::setFrequency",
                                         "Channel::setPriority",         "Channel::set3DMinMaxDistance",
                                         "Channel::set3DMinMaxDistance", "Channel::setPan",
                                         "Channel::setVolume",           "Channel::setMode",
                                         "Channel::setMute",             "Channel::setMode"};
    EXPECT_EQ(OperationsOn(log, channel), expected);
}

TEST_F(AudioSourceTest, ValuesAreClampedAndNonFinitePitchIsRefused)
{
    MakeManager();
    AudioSource* source = MakeSource(MakeClip());
    source->SetMinDistance(5.0f);
    source->SetMaxDistance(2.0f);
    // The setter raises a maximum below the minimum to exactly the minimum. The load path further
    // down adds a small step instead.
    EXPECT_EQ(source->GetMaxDistance(), 5.0f);
    source->SetPriority(300);
    EXPECT_EQ(source->GetPriority(), 255);
    source->SetVolume(2.0f);
    EXPECT_EQ(source->GetVolume(), 1.0f);

    // A value other than the default 1, so a refused pitch that reset the field would be noticed
    // as well as one that was stored.
    source->SetPitch(1.5f);
    struct Case
    {
        float pitch;
        const char* message;
    } cases[] = {
        {std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
        {-std::numeric_limits<float>::infinity(), "Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"},
        {std::numeric_limits<float>::quiet_NaN(), "Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps the message of an earlier case from satisfying a later
        // one.
        LogCapture log;
        source->SetPitch(c.pitch);
        EXPECT_EQ(source->GetPitch(), 1.5f);
        EXPECT_NE(log.ConsoleText().find(c.message), std::string::npos) << log.ConsoleText();
    }

    // A stored record whose maximum is below its minimum loads as just above it.
    auto* stored = MakeObject<AudioSource>();
    // Written straight to the fields, because the setters would clamp these values before they
    // could be stored.
    stored->MinDistance = 3.0f;
    stored->MaxDistance = 1.0f;
    stored->m_Volume = 7.0f;
    stored->Priority = -4;
    std::vector<uint8_t> bytes = assets_test::WriteObjectBytes(*stored);
    auto* copy = MakeObject<AudioSource>();
    assets_test::ReadObjectBytes(*copy, bytes);
    // The limits are checked after this call, since a loaded record does not pass through the
    // setters: a volume of 7 becomes 1 and a priority of -4 becomes 0.
    copy->CheckConsistency();
    EXPECT_EQ(copy->MinDistance, 3.0f);
    // Near 3 neighbouring floats lie about 0.00000024 apart, so the added step survives rounding
    // and the maximum ends up truly above the minimum.
    EXPECT_EQ(copy->MaxDistance, 3.0f + 0.000001f);
    EXPECT_EQ(copy->m_Volume, 1.0f);
    EXPECT_EQ(copy->Priority, 0);
}

TEST_F(AudioSourceTest, BypassingEffectsHangsTheDryGroupUnderTheTopAndSilencesTheFilters)
{
    MakeManager();
    GameObject* gameObject = MakeGameObject("speaker");
    auto* source = AddComponent<AudioSource>(*gameObject);
    source->m_PlayOnAwake = false;
    source->SetClip(MakeClip());
    AudioLowPassFilter* lowPass = AddComponent<AudioLowPassFilter>(*gameObject);
    gameObject->Activate();
    source->BypassEffects = true;
    source->BypassListenerEffects = true;
    audiokit::SetCallLog(true);
    source->Play();
    std::vector<std::string> log = audiokit::TakeCallLog();
    std::vector<std::string> groups = CallsOf(log, "ChannelGroup::addGroup");
    ASSERT_FALSE(groups.empty());
    // With both bypass flags set, the dry group hangs directly under the top group without effects
    // instead of under the source's wet group.
    EXPECT_EQ(groups[0], "ChannelGroup::addGroup " + HandleName(manager->GetNoFXUseVolGroup()) + " " +
                             HandleName(source->GetDryGroup()));
    ASSERT_NE(lowPass->PeekDSP(), nullptr);
    // Starts as true, so a getActive call that wrote nothing could not pass for a silenced filter.
    bool active = true;
    lowPass->PeekDSP()->getActive(&active);
    EXPECT_FALSE(active);
    // The filter sits on the wet group, which the sound no longer passes.
    EXPECT_FALSE(CallsOf(log, "ChannelGroup::addDSP " + HandleName(source->GetWetGroup())).empty());
}

TEST_F(AudioSourceTest, DeactivatingWithMode1PlaysOnWhileOtherModesStopAndReleaseTheGroups)
{
    MakeManager();
    AudioSource* source = MakeSource(MakeClip());
    source->Play();
    // Mode 1 must leave the channel and the groups alone. The same source is then deactivated with
    // mode 0, which has to stop the sound and let go of both groups.
    source->Deactivate(1);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NE(source->GetDryGroup(), nullptr);

    source->Deactivate(0);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(source->GetDryGroup(), nullptr);
    EXPECT_EQ(source->GetWetGroup(), nullptr);
    EXPECT_FALSE(manager->IsInPlayingList(*source));
}

TEST_F(AudioSourceTest, DisabledSourcesAndSourcesWithoutSoundSayWhy)
{
    MakeManager();
    AudioClip* clip = MakeClip();
    AudioSource* source = MakeSource(clip, "quiet");
    source->SetEnabled(false);
    {
        LogCapture log;
        source->Play();
        source->PlayOneShot(*clip, 1.0f);
        const std::string text = log.ConsoleText();
        // Play and PlayOneShot must each log the message, so a second match is looked for one
        // character past the first. The ASSERT in between matters: npos + 1 wraps to 0 and would
        // restart the search from the beginning.
        size_t first = text.find("Can not play a disabled audio source");
        ASSERT_NE(first, std::string::npos);
        EXPECT_NE(text.find("Can not play a disabled audio source", first + 1), std::string::npos);
        EXPECT_EQ(source->GetChannel(), nullptr);
    }

    // Without a clip, a built-in filter cannot be played.
    GameObject* gameObject = MakeGameObject("Filtered Speaker");
    auto* filtered = AddComponent<AudioSource>(*gameObject);
    filtered->m_PlayOnAwake = false;
    // With no clip the source falls back to its object's filters, and only a script filter can
    // serve as the sound. An echo filter alone leads to the message, which names the game object.
    AddComponent<AudioEchoFilter>(*gameObject);
    gameObject->Activate();
    {
        LogCapture log;
        filtered->Play();
        EXPECT_NE(log.ConsoleText().find("Only custom filters can be played. Please add a custom filter or an "
                                         "audioclip to the audiosource (Filtered Speaker)."),
                  std::string::npos)
            << log.ConsoleText();
        EXPECT_EQ(filtered->GetChannel(), nullptr);
    }
    // Without clip and filter nothing plays and nothing is said.
    AudioSource* bare = MakeSource(nullptr, "bare");
    {
        LogCapture log;
        bare->Play();
        EXPECT_EQ(log.ConsoleText(), "");
        EXPECT_EQ(bare->GetChannel(), nullptr);
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWithTheGameObjectAndDisabledAudioPlaysNothing)
{
    MakeManager();
    AudioClip* clip = MakeClip();
    GameObject* gameObject = MakeGameObject("awake");
    auto* source = AddComponent<AudioSource>(*gameObject);
    source->SetClip(clip);
    // Play is not called here: m_PlayOnAwake keeps its default of true, so activation alone must
    // start the sound. The clip has to be set before this.
    gameObject->Activate();
    EXPECT_TRUE(source->IsPlaying());
    gameObject->Deactivate(0);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, WithAudioDisabledNothingPlays)
{
    MakeManager([](AudioManager& m) { m.m_DisableAudio = true; });
    // MakeClip expects Reload to succeed, so loading a clip has to work even while audio is
    // disabled.
    AudioClip* clip = MakeClip();
    AudioSource* source = MakeSource(clip);
    LogCapture log;
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    EXPECT_EQ(source->GetChannel(), nullptr);
    EXPECT_TRUE(source->GetOneShots().empty());
    // Unlike a disabled source, which logs a message for each attempt, disabled audio is silent.
    EXPECT_EQ(log.ConsoleText(), "");
}

TEST_F(AudioSourceTest, ACloseAndRestartOfTheSoundSystemLeavesSourcesPlayableAgain)
{
    MakeManager();
    AudioSource* source = MakeSource(MakeClip());
    source->Play();
    manager->speakerMode = 3;
    {
        LogCapture log; // the clip made in memory cannot be read again from a file
        manager->PostLoad(0); // a new speaker mode restarts the system
    }
    // The restart closes the system that owned the channel, so the source has to forget its
    // pointer and leave the playing list rather than keep a dead handle.
    EXPECT_EQ(source->GetChannel(), nullptr);
    EXPECT_FALSE(manager->IsInPlayingList(*source));
    source->SetClip(MakeClip());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NE(source->GetDryGroup(), nullptr);
}

// ---------------------------------------------------------------------------
// Distance rolloff and the 3D update

TEST_F(AudioSourceTest, RolloffFollowsTheModeAndStaysWithinZeroAndOne)
{
    MakeManager();
    AudioSource* source = MakeSource(nullptr);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Mode 0 rows fit min / (min + scale * (distance - min)): 2 / (2 + 1 * (4 - 2)) = 0.5, and
    // with a scale of 2, 1 / (1 + 2 * (2 - 1)) = 1/3. At or inside the minimum the gain is 1, but
    // a minimum of 0 gives 0 at distance 3.
    struct Case
    {
        int mode;
        float minDistance, maxDistance, scale, distance, expected;
    } cases[] = {
        {0, 2.0f, 500.0f, 1.0f, 0.0f, 1.0f},       {0, 2.0f, 500.0f, 1.0f, 2.0f, 1.0f},
        {0, 2.0f, 500.0f, 1.0f, 4.0f, 0.5f},       {0, 1.0f, 500.0f, 2.0f, 2.0f, 1.0f / 3.0f},
        {0, 0.0f, 500.0f, 1.0f, 3.0f, 0.0f},       {1, 3.0f, 3.0f, 1.0f, 10.0f, 1.0f},
        {1, 1.0f, 11.0f, 1.0f, 6.0f, 0.5f},        {1, 1.0f, 10.0f, 1.0f, 20.0f, 0.0f},
        {1, 1.0f, 10.0f, 1.0f, 0.0f, 1.0f},        {2, 1.0f, 0.0f, 1.0f, 5.0f, 1.0f},
        {2, 0.0f, 10.0f, 1.0f, 5.0f, 0.5f},        {5, 1.0f, 10.0f, 1.0f, 100.0f, 1.0f},
        {-1, 1.0f, 10.0f, 1.0f, 100.0f, 1.0f},
    };
    // Mode 1 rows fall in a straight line: (11 - 6) / (11 - 1) = 0.5, held at 1 inside the
    // minimum, at 0 beyond the maximum, and at 1 when both distances are equal. Mode 2 rows read
    // the curve at distance / maximum, here 5 / 10, and give 1 for a maximum of 0. Modes outside 0
    // to 2 give 1 at any distance.
    for (const Case& c : cases)
    {
        source->rolloffMode = c.mode;
        source->MinDistance = c.minDistance;
        source->MaxDistance = c.maxDistance;
        manager->rolloffScale = c.scale;
        EXPECT_NEAR(source->EvaluateRolloff(c.distance), c.expected, 1e-6f)
            << "mode " << c.mode << " distance " << c.distance;
    }

    // Whatever the distance or the curve holds, no NaN reaches the kit.
    AnimationCurve::KeyframeType keys[] = {{0.0f, nan}, {1.0f, inf}};
    for (int mode : {0, 1, 2})
        for (float distance : {nan, inf, -inf, -5.0f})
            for (float maxDistance : {10.0f, inf, nan})
            {
                source->rolloffMode = mode;
                source->MinDistance = 1.0f;
                source->MaxDistance = maxDistance;
                // Only mode 2 gets the curve holding NaN and infinity; the other modes are tried
                // with bad distances and maxima alone.
                if (mode == 2)
                    source->rolloffCustomCurve.Assign(keys, keys + 2);
                const float gain = source->EvaluateRolloff(distance);
                // A comparison with NaN is false, so this range check rejects a NaN gain as well
                // as one outside 0 to 1.
                EXPECT_TRUE(gain >= 0.0f && gain <= 1.0f) << mode << " " << distance << " " << gain;
            }
}

TEST_F(AudioSourceTest, TheKitAsksTheOwningSourceAndAChannelWithoutOneIsSilent)
{
    MakeManager();
    AudioClip* clip = MakeClip(1.0, true);
    AudioSource* source = MakeSource(clip);
    source->MinDistance = 2.0f;
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    auto kitChannel = [](FMOD::Channel* c) { return reinterpret_cast<FMOD_CHANNEL*>(c); };
    // Main channel and one-shot resolve to the same source and so share its rolloff: 2 / (2 + (4 -
    // 2)) = 0.5.
    EXPECT_FLOAT_EQ(AudioSource::RolloffCallback(kitChannel(source->GetChannel()), 4.0f), 0.5f);
    EXPECT_FLOAT_EQ(AudioSource::RolloffCallback(kitChannel(source->GetOneShots()[0]->channel), 4.0f), 0.5f);
    // Started through the manager directly, so no source is tied to it. The callback must return 0
    // instead of following a missing owner, and the test stops the channel itself.
    FMOD::Channel* stray = manager->PlaySound(clip->GetSound(), true);
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(AudioSource::RolloffCallback(kitChannel(stray), 4.0f), 0.0f);
    stray->stop();
}

TEST_F(AudioSourceTest, TheUpdatePlacesChannelsAndReadsTheCurvesAtTheListenersDistance)
{
    MakeManager();
    TimeManager* time = MakeTimeManager();
    plat::Clock::AdvanceRefreshes(1);
    time->Update();
    // Taken from the time manager rather than assumed, because the expected velocity is the
    // distance moved times this factor.
    const float inverseDelta = time->GetInvDeltaTime();
    AudioSource* source = MakeSource(MakeClip(2.0, true));
    AnimationCurve::KeyframeType pan(0.0f, 0.3f);
    source->panLevelCustomCurve.Assign(&pan, &pan + 1);
    AnimationCurve::KeyframeType spread[] = {{0.0f, 0.0f}, {1.0f, 0.5f}};
    source->spreadCustomCurve.Assign(spread, spread + 2);
    // Makes the curve position easy to follow: the listener placed 5 units away reads the curves
    // at 5 / 10 = 0.5.
    source->MaxDistance = 10.0f;
    source->Play();
    FMOD::Channel* channel = source->GetChannel();
    const std::string name = HandleName(channel);

    // Without a listener only the position and velocity change.
    audiokit::SetCallLog(true);
    source->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    manager->Update();
    std::vector<std::string> log = audiokit::TakeCallLog();
    std::vector<std::string> placed = CallsOf(log, "Channel::set3DAttributes " + name);
    ASSERT_EQ(placed.size(), 1u);
    char expected[96];
    // The source moved one unit along x since its last position, so its x velocity is 1 *
    // inverseDelta. The %g has to match how the log prints numbers.
    std::snprintf(expected, sizeof expected, "(1,0,0) (%g,0,0)", double(inverseDelta));
    EXPECT_EQ(ArgumentsOf(placed[0]), expected);
    EXPECT_TRUE(CallsOf(log, "Channel::set3DPanLevel").empty());
    EXPECT_TRUE(CallsOf(log, "Channel::set3DSpread").empty());

    GameObject* ears = MakeGameObject("ears");
    AddComponent<AudioListener>(*ears);
    ears->GetTransformComponent()->SetPosition(Vector3f(1.0f, 5.0f, 0.0f));
    ears->Activate();
    // Throws away whatever creating the listener logged, so the counts below belong to the next
    // Update alone.
    audiokit::TakeCallLog();
    manager->Update();
    log = audiokit::TakeCallLog();
    // One key: its value at every distance; the spread at half the way out: 0.25 of 360.
    EXPECT_EQ(CallsOf(log, "Channel::set3DPanLevel " + name + " 0.3").size(), 1u);
    EXPECT_EQ(CallsOf(log, "Channel::set3DSpread " + name + " 90").size(), 1u);
    // The source has not moved since the previous Update, so its velocity drops back to zero.
    EXPECT_EQ(ArgumentsOf(CallsOf(log, "Channel::set3DAttributes " + name).at(0)), "(1,0,0) (0,0,0)");
}

TEST_F(AudioSourceTest, FinishedOneShotsAreReapedAndAVanishedMainChannelForgotten)
{
    MakeManager();
    AudioClip* shortClip = MakeClip(0.05);
    AudioSource* source = MakeSource(shortClip);
    source->Play();
    source->PlayOneShot(*shortClip, 1.0f);
    source->PlayOneShot(*MakeClip(5.0), 1.0f);
    manager->Update();
    ASSERT_EQ(source->GetOneShots().size(), 2u);
    // Past the end of the 0.05 s clip but well inside the 5 s one, so the main channel and one
    // one-shot have finished. The next Update has to notice this and clean up.
    plat::Clock::AdvanceRefreshes(12); // 0.2 s
    manager->Update();
    ASSERT_EQ(source->GetOneShots().size(), 1u);
    // The clip's length identifies which one-shot is left: removing the wrong record would still
    // leave a count of one.
    EXPECT_EQ(source->GetOneShots()[0]->clip->GetLength(), 5.0f);
    EXPECT_EQ(source->GetChannel(), nullptr);
    EXPECT_TRUE(manager->IsInPlayingList(*source));
}

TEST_F(AudioSourceTest, UnderARigidbodyTheSourceMovesInTheFixedStepWithVelocityFromPositions)
{
    MakeManager();
    TimeManager* time = MakeTimeManager();
    GameObject* body = MakeGameObject("body");
    // Puts the rigid body on the parent, not on the source's own object, so the source has to look
    // up the hierarchy to pick its update step.
    body->AddComponentInternal(static_cast<Component*>(Object::Produce(54, 0, kMemBaseObject, 0)));
    body->Activate();
    AudioSource* source = MakeSource(MakeClip(2.0, true), "wheel", body);
    source->Play();
    plat::Clock::AdvanceRefreshes(3);
    time->Update();
    ASSERT_TRUE(time->StepFixedTime());
    const std::string name = HandleName(source->GetChannel());
    audiokit::SetCallLog(true);
    manager->Update();
    // The per-frame Update must leave this source alone. Placing it in both steps would measure
    // its movement against the wrong interval.
    EXPECT_TRUE(CallsOf(audiokit::TakeCallLog(), "Channel::set3DAttributes " + name).empty());
    source->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0.0f, 0.0f, 2.0f));
    manager->FixedUpdate();
    EXPECT_EQ(source->GetUpdatePhase(), 1);
    std::vector<std::string> placed = CallsOf(audiokit::TakeCallLog(), "Channel::set3DAttributes " + name);
    ASSERT_EQ(placed.size(), 1u);
    // The parent's body does not supply the velocity; it comes from the positions. Two units in a
    // fixed step of 0.02 s make 100 along z.
    EXPECT_EQ(ArgumentsOf(placed[0]), "(0,0,2) (0,0,100)");
    // Uses up the fixed steps still owed, so the time manager is not left in the middle of
    // stepping.
    while (time->StepFixedTime())
    {
    }
}
} // namespace

namespace
{
class ScriptFilterSourceTest : public AudioSourceTest
{
};

// A script filter that goes away while its source plays takes the source's one-shots with it.
TEST_F(ScriptFilterSourceTest, DestroyingTheScriptFilterStopsItsSourceAndTheOneShots)
{
    MakeManager();
    AudioClip* clip = MakeClip();
    AudioSource* source = MakeSource(clip);
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    ASSERT_NE(source->GetChannel(), nullptr);
    ASSERT_EQ(source->GetOneShots().size(), 1u);
    auto filter = std::make_unique<AudioCustomFilter>(source);
    // Links the filter to the source by hand, as the source's own clip supplies the sound here.
    // The filter's destructor, run by reset below, follows this link to stop the main channel and
    // the one-shots.
    filter->playingSource = source;
    filter.reset();
    EXPECT_EQ(source->GetChannel(), nullptr);
    EXPECT_TRUE(source->GetOneShots().empty());
}
} // namespace

namespace
{
// A physics module that reports one velocity for every body.
class FixedVelocityPhysics : public IPhysics
{
public:
    Vector3f GetRigidbodyVelocity(Object* body) override
    {
        // Remembers which body was asked about, so the test can check that the source passed its
        // own rigid body.
        asked = body;
        // Three different components, so swapped axes would show, and none equal to what the
        // positions would give.
        return Vector3f(3.0f, 4.0f, 5.0f);
    }
    Vector3f QueryGravity() override { return Vector3f(0.0f, -9.81f, 0.0f); }
    Object* asked = nullptr;
};

class SourceBodyVelocityTest : public AudioSourceTest
{
};

// A source whose own game object carries a rigid body moves the kit channel at the body's
// velocity; a body further up leaves the velocity to the positions.
TEST_F(SourceBodyVelocityTest, TheSourcesOwnRigidBodyGivesTheChannelItsVelocity)
{
    MakeManager();
    TimeManager* time = MakeTimeManager();
    FixedVelocityPhysics physics;
    IPhysics* previous = GetIPhysics();
    SetIPhysics(&physics);
    AudioSource* source = MakeSource(MakeClip(2.0, true), "wheel");
    auto* body = static_cast<Component*>(Object::Produce(54, 0, kMemBaseObject, 0));
    source->GetGameObject().AddComponentInternal(body);
    source->Play();
    plat::Clock::AdvanceRefreshes(3);
    time->Update();
    ASSERT_TRUE(time->StepFixedTime());
    const std::string name = HandleName(source->GetChannel());
    audiokit::SetCallLog(true);
    // The source moves as well. Were the velocity taken from positions it would be (0,0,100), so
    // (3,4,5) can only come from the physics module.
    source->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0.0f, 0.0f, 2.0f));
    manager->FixedUpdate();
    std::vector<std::string> placed = CallsOf(audiokit::TakeCallLog(), "Channel::set3DAttributes " + name);
    // Put back ahead of the ASSERT below, which leaves the test on failure. The global pointer
    // would otherwise outlive the local physics object.
    SetIPhysics(previous);
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(ArgumentsOf(placed[0]), "(0,0,2) (3,4,5)");
    EXPECT_EQ(physics.asked, body);
    while (time->StepFixedTime())
    {
    }
}
} // namespace
