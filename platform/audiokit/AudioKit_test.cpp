/*
 * Drives the audio system through its FMOD interface and judges it mostly by the WAV file that the
 * capture driver writes. Most tests go the same way: the fixture creates a system on the virtual
 * clock, the test makes sounds, channels and effects, moves the clock on by refreshes, then closes
 * the system and measures the captured frames. Because time moves on request, a frame number in
 * the capture can be worked out in advance and compared exactly. Tests that need several runs call
 * TearDown and SetUp themselves, and the clock mode, capture file, sample memory limit and memory
 * callbacks are set outside any one system, so tests that change them put them back.
 */
#include "platform/audiokit/AudioKit.h"
#include "platform/audiokit/tests/Signals.h"

#include <plat/clock.h>
#include <plat/media.h>
#include <plat/notify.h>

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <limits>
#include <functional>
#include <thread>

using namespace audiokit::test;

namespace
{
// Frames of 44100 Hz output in one refresh of the virtual clock: 44100 / 735 = 60 refreshes a
// second. Frame positions in the tests are built from it, so 30 refreshes are 22050 frames, or
// half a second.
constexpr size_t kFramesPerRefresh = 735;

// One system writing its mix to a capture file, on the virtual clock.
class KitFixture : public ::testing::Test
{
protected:
    // Also called in the middle of tests, after TearDown, to start over with a fresh system whose
    // DSP clock begins at zero. The clock mode and the capture file are set before the system is
    // created, because a system created without a capture file reports no driver.
    void SetUp() override
    {
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        // Drops failures that an earlier test injected but did not use up, which would otherwise
        // hit a call of this test.
        audiokit::ClearFailures();
        audiokit::SetCaptureFile(m_Dir / "mix.wav");
        ASSERT_EQ(FMOD::System_Create(&m_System), FMOD_OK);
        // The 100 given here is the number of voices that the priority test exceeds by one.
        ASSERT_EQ(m_System->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        ASSERT_EQ(m_System->getMasterChannelGroup(&m_Master), FMOD_OK);
    }
    // Works both after Finish, which leaves m_System null, and in a test that still has its system
    // open. The release comes before the capture file is unset, so the system closes with the
    // settings it was created with.
    void TearDown() override
    {
        if (m_System)
            m_System->release();
        audiokit::SetCaptureFile("");
        audiokit::SetCallLog(false);
        // Taking the log empties it, so recorded calls do not leak into the next test.
        audiokit::TakeCallLog();
    }
    // Mixes on by refreshes of the virtual clock.
    void Advance(uint64_t refreshes) { plat::Clock::AdvanceRefreshes(refreshes); }
    // Closes the system and reads what the capture driver wrote.
    Capture Finish()
    {
        // The release has to come before the file is read, since the sizes in the WAV header are
        // completed when the system closes. Sounds, channels and effects of the system must not be
        // used after this.
        EXPECT_EQ(m_System->release(), FMOD_OK);
        // Keeps TearDown from releasing the same system a second time.
        m_System = nullptr;
        Capture capture;
        EXPECT_TRUE(ReadCapture(m_Dir / "mix.wav", capture));
        return capture;
    }
    // Joins the two 32-bit halves of the DSP clock. The high half is widened before the shift, as
    // shifting a 32-bit value by 32 is undefined.
    uint64_t Clock()
    {
        unsigned hi = 0, lo = 0;
        EXPECT_EQ(m_System->getDSPClock(&hi, &lo), FMOD_OK);
        return uint64_t(hi) << 32 | lo;
    }
    // Opens an encoded file held in memory. The pointer alone says nothing about the size, so the
    // byte count travels in info.length. The type is a hint for the decoder; UNKNOWN leaves the
    // format to be found from the data.
    FMOD::Sound* FromMemory(const std::string& bytes, FMOD_MODE mode = FMOD_2D | FMOD_LOOP_NORMAL,
                            FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof info;
        info.length = unsigned(bytes.size());
        info.suggestedsoundtype = type;
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(m_System->createSound(bytes.data(), mode | FMOD_OPENMEMORY, &info, &sound), FMOD_OK);
        return sound;
    }
    // A mono float sound from raw samples.
    FMOD::Sound* Raw(const std::vector<float>& samples, FMOD_MODE mode = FMOD_2D | FMOD_LOOP_NORMAL)
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof info;
        // The length is in bytes, not samples: 4410 floats are 17640 bytes and last 0.1 s.
        info.length = unsigned(samples.size() * sizeof(float));
        // Raw data has no header, so the channel count, rate and sample format must be given here.
        info.numchannels = 1;
        info.defaultfrequency = 44100;
        info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
        FMOD::Sound* sound = nullptr;
        EXPECT_EQ(m_System->createSound(reinterpret_cast<const char*>(samples.data()),
                                        mode | FMOD_OPENMEMORY | FMOD_OPENRAW, &info, &sound),
                  FMOD_OK);
        return sound;
    }
    // Starting paused lets a test set position, delay or volume before the first frame is mixed,
    // so the change holds from the channel's first sound.
    FMOD::Channel* Play(FMOD::Sound* sound, bool paused = false)
    {
        FMOD::Channel* channel = nullptr;
        EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, sound, paused, &channel), FMOD_OK);
        return channel;
    }

    // Holds the one mix.wav that every run of a fixture test writes, so a test with several runs
    // must read each capture before it starts the next.
    vanta::test::TempDir m_Dir;
    FMOD::System* m_System = nullptr;
    // Fetched anew by SetUp, since it belongs to the current system; a pointer from before a
    // restart must not be used.
    FMOD::ChannelGroup* m_Master = nullptr;
};

using AudioKit = KitFixture;

TEST_F(AudioKit, TonesDecodeToTheirFrequencyFromEachFormat)
{
    // One second of 440 Hz at amplitude 0.5. The arguments of Sine are frequency, amplitude,
    // length in seconds and, where given, the sample rate.
    std::vector<float> tone = Sine(440.0, 0.5, 1.0);
    struct Case
    {
        const char* name;
        std::string bytes;
        FMOD_MODE extra;
    } cases[] = {
        {"wav", EncodeWav16(tone, 44100), 0},
        {"ogg", EncodeOgg(tone, 44100), 0},
        {"mp3", EncodeMp3(tone, 44100), FMOD_MPEGSEARCH},
        {"wav stream", EncodeWav16(tone, 44100), FMOD_CREATESTREAM},
        {"ogg stream", EncodeOgg(tone, 44100), FMOD_CREATESTREAM},
        {"mp3 at 22050 Hz", EncodeMp3(Sine(440.0, 0.5, 1.0, 22050), 22050), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The type hint follows from the case's name: one containing "mp3" is announced as MPEG.
        // Renaming a case can therefore change what it tests.
        FMOD::Sound* sound = FromMemory(c.bytes, FMOD_2D | FMOD_LOOP_NORMAL | c.extra,
                                        std::strstr(c.name, "mp3") ? FMOD_SOUND_TYPE_MPEG : FMOD_SOUND_TYPE_UNKNOWN);
        ASSERT_NE(sound, nullptr);
        FMOD_SOUND_TYPE type;
        int channels = 0;
        ASSERT_EQ(sound->getFormat(&type, nullptr, &channels, nullptr), FMOD_OK);
        EXPECT_EQ(channels, 1);
        Play(sound);
        Advance(30);
        Capture capture = Finish();
        // The capture holds exactly the frames the clock moved on, 30 * 735 = 22050, however the
        // sound was decoded.
        ASSERT_EQ(capture.Frames(), 30 * kFramesPerRefresh);
        // The first 4000 frames, about 91 ms, are left out, so a lossy format's lead-in does not
        // count. The tolerance is one percent.
        EXPECT_NEAR(MeasureFrequency(capture, 4000, capture.Frames()), 440.0, 4.4);
        // A mono sound at the centre has a gain of about 0.707 a side, so amplitude 0.5 comes out
        // near 0.354; the bound leaves room for lossy coding.
        EXPECT_GT(Peak(capture, 4000, capture.Frames()), 0.25);
    }
}

TEST_F(AudioKit, TrackerModulesLoadAndPlay)
{
    FMOD::Sound* sound = FromMemory(EncodeMod(), FMOD_2D | FMOD_LOOP_OFF);
    ASSERT_NE(sound, nullptr);
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    ASSERT_EQ(sound->getFormat(&type, nullptr, nullptr, nullptr), FMOD_OK);
    EXPECT_EQ(type, FMOD_SOUND_TYPE_MOD);
    unsigned ms = 0;
    ASSERT_EQ(sound->getLength(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_GT(ms, 500u);
    Play(sound);
    // Ten refreshes are a sixth of a second, well inside the length of more than 500 ms checked
    // above, so the module has not run out.
    Advance(10);
    Capture capture = Finish();
    EXPECT_GT(Peak(capture, 0, capture.Frames()), 0.01);
}

// Sample data the kit allocates through the memory callbacks, in bytes, since the last
// TrackSampleMemory.
std::atomic<uint64_t> g_SampleBytes{0};

// Installs counting memory callbacks, or the default allocator again. Call it while no system
// exists, as the tests do between TearDown and SetUp or after Finish; otherwise a block from one
// allocator could be handed to the other to free. The count starts from zero either way.
void TrackSampleMemory(bool on)
{
    g_SampleBytes = 0;
    if (!on)
    {
        FMOD::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0);
        return;
    }
    FMOD::Memory_Initialize(
        nullptr, 0,
        [](unsigned size, FMOD_MEMORY_TYPE type) {
            // The type is a set of bits, so it is tested with a mask. Frees are not subtracted:
            // the count is of bytes ever requested, not bytes held.
            if (type & FMOD_MEMORY_SAMPLEDATA)
                g_SampleBytes += size;
            return std::malloc(size);
        },
        nullptr, [](void* p, FMOD_MEMORY_TYPE) { std::free(p); }, FMOD_MEMORY_ALL);
}

TEST_F(AudioKit, SoundsTooLongForTheirDataDecodeAsTheyPlayToTheirEnd)
{
    // A module of two kilobytes that plays for hours, and 400 seconds of stereo silence
    // in 40 kilobytes of Ogg: decoded whole, each would take more than 100 MB.
    std::string silence = EncodeOgg(std::vector<float>(size_t(10 * 44100 * 2), 0.0f), 44100, 2, 0.0f);
    // A second channel starts late in the sound, past the 380 s that 2^25 floats hold: in
    // the Ogg half a second before its end (it then ends), in the module at 1000 s (it
    // seeks by rows, so its end is not placed to the half second).
    struct Case
    {
        const char* name;
        std::string bytes;
        // Times in milliseconds. The Ogg chains 40 copies of a 10 s file, so its length must be
        // exactly 400000; the module's is checked to lie between five and six hours.
        unsigned minimumMs, maximumMs, lateMs;
        bool ends, audible;
    } cases[] = {
        {"module", EncodeLongMod(), 5 * 3600 * 1000, 6 * 3600 * 1000, 1000 * 1000, false, true},
        {"silent ogg", ChainOgg(silence, 40), 400000, 400000, 399500, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        // Placed between the release of the old system and the creation of the new one, so all the
        // new system's blocks go through the counting callbacks.
        TrackSampleMemory(true);
        SetUp();
        FMOD::Sound* sound = FromMemory(c.bytes, FMOD_2D | FMOD_LOOP_OFF);
        ASSERT_NE(sound, nullptr);
        // Loading may take less than 1 MiB of sample memory. Decoded whole to floats, the Ogg
        // alone would take 400 * 44100 * 2 * 4 = 141120000 bytes.
        EXPECT_LT(g_SampleBytes.load(), 1u << 20);
        unsigned ms = 0;
        ASSERT_EQ(sound->getLength(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
        EXPECT_GE(ms, c.minimumMs);
        EXPECT_LE(ms, c.maximumMs);
        // Two channels of the sound at once.
        FMOD::Channel* start = Play(sound);
        // Started paused, so that the seek happens before anything is mixed and the channel is not
        // heard from the sound's beginning.
        FMOD::Channel* late = Play(sound, true);
        ASSERT_EQ(late->setPosition(c.lateMs, FMOD_TIMEUNIT_MS), FMOD_OK);
        late->setPaused(false);
        // A quarter of a second. The late channel of the Ogg has half a second left and is still
        // playing afterwards.
        Advance(15);
        bool playing = false;
        // Both channels must be alive: a sound that decodes as it plays can still feed two
        // channels, while one opened as a stream feeds one.
        EXPECT_EQ(start->isPlaying(&playing), FMOD_OK);
        EXPECT_EQ(late->isPlaying(&playing), FMOD_OK);
        // From here on the late channel is the only one, so what the capture holds after 15
        // refreshes is its sound alone.
        start->stop();
        // Half a second more makes 0.75 s in total, past the 0.5 s that the late Ogg channel had
        // left.
        Advance(30);
        if (c.ends)
            EXPECT_EQ(late->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE) << "played past its end";
        else
            EXPECT_EQ(late->isPlaying(&playing), FMOD_OK);
        Capture capture = Finish();
        if (c.audible)
            EXPECT_GT(Peak(capture, 15 * kFramesPerRefresh, capture.Frames()), 0.01);
        else
            EXPECT_EQ(Peak(capture, 0, capture.Frames()), 0.0);
        TrackSampleMemory(false);
    }
}

TEST_F(AudioKit, SamplesBeyondTheSystemsSampleMemoryDecodeAsTheyPlay)
{
    // The limit is 1048576 bytes. It is set before the new system is created, and the old value is
    // kept to be put back at the end.
    const uint64_t old = audiokit::SetSampleMemory(1u << 20);
    TearDown();
    TrackSampleMemory(true);
    SetUp();
    // Four seconds of a mono tone: 705600 bytes decoded, so one fits and a second does not.
    const std::string tone = EncodeWav16(Sine(440.0, 0.5, 4.0), 44100);
    FMOD::Sound* first = FromMemory(tone, FMOD_2D | FMOD_LOOP_OFF);
    // The source has 16-bit samples, but decoded ones are floats: 4 * 44100 * 4 = 705600 bytes.
    EXPECT_EQ(g_SampleBytes.load(), 705600u);
    FMOD::Sound* second = FromMemory(tone, FMOD_2D | FMOD_LOOP_OFF);
    // The count has not moved, so the second sound got no sample memory: together they would need
    // 1411200 bytes, more than the limit.
    EXPECT_EQ(g_SampleBytes.load(), 705600u);
    unsigned ms = 0;
    ASSERT_EQ(second->getLength(&ms, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(ms, 4000u);
    // Released samples give their memory back.
    ASSERT_EQ(first->release(), FMOD_OK);
    FMOD::Sound* third = FromMemory(tone, FMOD_2D | FMOD_LOOP_OFF);
    // The count grows by one more sound because releasing the first made room for the third. It
    // reads two sounds' worth although one of them has been freed, as frees are not subtracted.
    EXPECT_EQ(g_SampleBytes.load(), 2 * 705600u);
    (void)third;
    // The second sound is the one without decoded samples, so this tests seeking and ending while
    // it is decoded on the go.
    FMOD::Channel* channel = Play(second, true);
    // 500 ms of the four seconds remain, which is 22050 frames or 30 refreshes; the 40 refreshes
    // below run past the end.
    ASSERT_EQ(channel->setPosition(3500, FMOD_TIMEUNIT_MS), FMOD_OK);
    channel->setPaused(false);
    Advance(40);
    Capture capture = Finish();
    // The frame at which the sound must stop, 22050. The checks on either side keep ten frames
    // away from it.
    const size_t end = size_t(0.5 * 44100);
    EXPECT_NEAR(MeasureFrequency(capture, 0, end - 10), 440.0, 4.4);
    EXPECT_GT(Peak(capture, end - 1000, end - 10), 0.3);
    EXPECT_EQ(Peak(capture, end + 10, capture.Frames()), 0.0);
    TrackSampleMemory(false);
    // The limit outlives the system, so the old value must return or later tests would run with 1
    // MiB.
    audiokit::SetSampleMemory(old);
}

TEST_F(AudioKit, FloatSamplesThatAreNotFiniteAreSilence)
{
    // 1000 frames each of 0.5, +Inf, -Inf, NaN and 0.25.
    const float values[] = {0.5f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(), 0.25f};
    std::vector<float> samples;
    // Frames 0 to 999 hold 0.5, frames 1000 to 3999 the three values that are not finite, and
    // frames 4000 to 4999 hold 0.25. The checks below use these positions.
    for (float v : values)
        samples.insert(samples.end(), 1000, v);
    std::string wav = "RIFF";
    // Appends the low bytes of a number, lowest first, as WAV requires: put(3, 2) adds 03 00.
    auto put = [&wav](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            wav += char(v >> (8 * i));
    };
    // The RIFF size counts what follows it: 36 bytes of header and 5000 * 4 of data, so 20036.
    put(uint32_t(36 + samples.size() * 4), 4);
    wav += "WAVEfmt ";
    put(16, 4);
    put(3, 2); // float samples
    put(1, 2);
    put(44100, 4);
    // Bytes per second: one channel of four-byte samples at 44100 Hz. The block size of 4 and the
    // 32 bits per sample that follow must agree with it.
    put(44100 * 4, 4);
    put(4, 2);
    put(32, 2);
    wav += "data";
    put(uint32_t(samples.size() * 4), 4);
    wav.append(reinterpret_cast<const char*>(samples.data()), samples.size() * 4);
    // Three ways in: decoded when created, decoded as a stream, and raw floats without a header.
    // FMOD_OPENRAW only selects the branch here, as Raw adds the flag itself.
    for (FMOD_MODE mode : {FMOD_DEFAULT, FMOD_CREATESTREAM, FMOD_OPENRAW})
    {
        SCOPED_TRACE(mode);
        TearDown();
        SetUp();
        FMOD::Sound* sound = mode == FMOD_OPENRAW ? Raw(samples, FMOD_2D | FMOD_LOOP_OFF)
                                                  : FromMemory(wav, FMOD_2D | FMOD_LOOP_OFF | mode);
        ASSERT_NE(sound, nullptr);
        Play(sound);
        // 8 * 735 = 5880 frames, enough to play all 5000.
        Advance(8);
        Capture capture = Finish();
        const double centre = std::cos(3.14159265358979 / 4.0); // a mono sound's gain at the centre
        // 0.5 * 0.7071 is about 0.354. With the 0.25 check further down it shows that good samples
        // around the bad ones keep their value and place.
        EXPECT_NEAR(capture.Left(500), 0.5 * centre, 0.001);
        EXPECT_EQ(Peak(capture, 1001, 3999), 0.0);
        EXPECT_EQ(Peak(capture, 1001, 3999, true), 0.0);
        EXPECT_NEAR(capture.Right(4500), 0.25 * centre, 0.001);
    }
}

TEST_F(AudioKit, CaptureFileIsA16BitStereoWavWhoseSizesAreCompletedAtClose)
{
    // Nothing is played, so silence must be written too. 120 refreshes give 88200 frames of 4
    // bytes: a data size of 352800 and a RIFF size of 352836.
    Advance(120);
    Capture capture = Finish();
    EXPECT_EQ(capture.formatTag, 1);
    EXPECT_EQ(capture.channels, 2);
    EXPECT_EQ(capture.rate, 44100);
    EXPECT_EQ(capture.bits, 16);
    EXPECT_EQ(capture.Frames(), 120 * kFramesPerRefresh);
    EXPECT_EQ(capture.dataSize, capture.Frames() * 4);
    EXPECT_EQ(capture.riffSize, 36 + capture.dataSize);
}

TEST_F(AudioKit, RunsOnTheVirtualClockRepeatExactly)
{
    std::string ogg = EncodeOgg(Sine(523.0, 0.4, 0.3), 44100);
    // Starts from a fresh system and returns the samples of ten refreshes. It combines parts that
    // carry state between blocks, namely a stream, resampling, an echo and a delayed start, so
    // leftover state or a dependence on thread timing would show as a difference.
    auto run = [&] {
        TearDown();
        SetUp();
        FMOD::DSP* echo = nullptr;
        m_System->createDSPByType(FMOD_DSP_TYPE_ECHO, &echo);
        echo->setParameter(FMOD_DSP_ECHO_DELAY, 40.0f);
        m_Master->addDSP(echo, nullptr);
        FMOD::Channel* stream = Play(FromMemory(ogg, FMOD_2D | FMOD_CREATESTREAM | FMOD_LOOP_NORMAL));
        // 30000 / 44100 advances about 0.68 source samples per frame, so the resampler works
        // between samples.
        stream->setFrequency(30000.0f);
        Advance(3);
        FMOD::Channel* late = Play(Raw(Sine(300.0, 0.3, 0.05), FMOD_2D | FMOD_LOOP_OFF), true);
        // Three refreshes have passed, so the start is 3 * 735 + 777 = 2982, inside a refresh and
        // not on its edge. The value fits the low word, so the high word is given as 0.
        uint64_t start = Clock() + 777;
        late->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, unsigned(start));
        late->setPaused(false);
        stream->setPan(0.3f);
        Advance(7);
        return Finish().samples;
    };
    std::vector<int16_t> first = run();
    EXPECT_EQ(first.size(), 10 * kFramesPerRefresh * 2);
    // Compared sample by sample with no tolerance.
    EXPECT_EQ(run(), first);
}

TEST(AudioKitRealClock, MixKeepsPaceWithTheRealClock)
{
    // Stands outside the fixture, which would select the virtual clock. Here time moves by itself
    // and the test can only wait.
    plat::Clock::SetMode(plat::Clock::Mode::Real);
    audiokit::SetCaptureFile("");
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    unsigned hi = 0, lo = 0;
    // Ends as soon as 2205 frames, 50 ms of sound, are counted. The bound of 12000 sleeps of 5 ms
    // gives a slow machine at least a minute before the test fails, and stops it from hanging when
    // the clock stands still.
    for (int i = 0; i < 12000 && lo < 2205; ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system->getDSPClock(&hi, &lo);
    }
    EXPECT_GE(lo, 2205u) << "50 ms of output";
    EXPECT_EQ(system->release(), FMOD_OK);
    // The mode belongs to the process, not the system, so it is put back.
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
}

TEST_F(AudioKit, DspClockFollowsTheVirtualClockExactly)
{
    EXPECT_EQ(Clock(), 0u);
    Advance(1);
    EXPECT_EQ(Clock(), kFramesPerRefresh);
    // 1 + 59 refreshes make 60 * 735 = 44100 frames, one second with no rounding left over.
    Advance(59);
    EXPECT_EQ(Clock(), 44100u);
}

TEST_F(AudioKit, VolumeMuteAndPauseScaleTheOutput)
{
    // A constant level makes the gain readable from any single frame. Both channels loop this 0.1
    // s, so neither ends during the test.
    std::vector<float> dc(4410, 0.5f);
    FMOD::Sound* sound = Raw(dc);
    FMOD::Channel* full = Play(sound);
    // The two channels are panned hard to opposite sides, so each can be measured alone in one
    // capture. At the edge a mono sound has full gain, so the left shows 0.5 and the right 0.5 *
    // 0.5 = 0.25.
    full->setPan(-1.0f); // left only
    FMOD::Channel* half = Play(sound);
    half->setPan(1.0f); // right only
    half->setVolume(0.5f);
    Advance(2);
    size_t firstEnd = 2 * kFramesPerRefresh;
    // From frame 1470 one side is paused and the other muted; both must then be exactly zero.
    full->setPaused(true);
    half->setMute(true);
    Advance(2);
    Capture capture = Finish();
    EXPECT_NEAR(capture.Left(100), 0.5, 0.001);
    EXPECT_NEAR(capture.Right(100), 0.25, 0.001);
    EXPECT_EQ(Peak(capture, firstEnd + 10, capture.Frames()), 0.0);
    EXPECT_EQ(Peak(capture, firstEnd + 10, capture.Frames(), true), 0.0);
}

TEST_F(AudioKit, ChannelStartedPausedIsSilentUntilUnpaused)
{
    FMOD::Channel* channel = Play(Raw(std::vector<float>(4410, 0.5f)), true);
    // These three refreshes must still be written as silence, which puts the first sound at frame
    // 3 * 735 = 2205.
    Advance(3);
    bool paused = false;
    ASSERT_EQ(channel->getPaused(&paused), FMOD_OK);
    EXPECT_TRUE(paused);
    channel->setPaused(false);
    Advance(1);
    Capture capture = Finish();
    EXPECT_EQ(Peak(capture, 0, 3 * kFramesPerRefresh), 0.0);
    EXPECT_GT(Peak(capture, 3 * kFramesPerRefresh, capture.Frames()), 0.3);
}

TEST_F(AudioKit, DelayedStartLandsOnItsSample)
{
    // Moves the clock off zero, so a start taken as relative to the channel and not to the DSP
    // clock would land on the wrong frame.
    Advance(2);
    FMOD::Channel* channel = Play(Raw(std::vector<float>(44100, 0.5f)), true);
    // 1470 + 1234 = 2704, and the end is 3204. Capture and DSP clock both begin at zero, so a
    // clock value is also a frame number in the capture.
    uint64_t start = Clock() + 1234;
    ASSERT_EQ(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start)), FMOD_OK);
    uint64_t end = start + 500;
    ASSERT_EQ(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, unsigned(end >> 32), unsigned(end)), FMOD_OK);
    // The high word is preset to 1 while the true one is 0, so the comparison fails unless
    // getDelay writes it.
    unsigned hi = 1, lo = 0;
    ASSERT_EQ(channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo), FMOD_OK);
    EXPECT_EQ(uint64_t(hi) << 32 | lo, start);
    // Unpaused after both delays are set, so that no frame is mixed before the start time is
    // known.
    channel->setPaused(false);
    Advance(6);
    Capture capture = Finish();
    // The start is inclusive and the end exclusive: frame 2703 is silent, 2704 and 3203 sound, and
    // 3204 is silent again.
    EXPECT_EQ(capture.Left(size_t(start) - 1), 0.0f);
    EXPECT_GT(capture.Left(size_t(start)), 0.3f);
    EXPECT_GT(capture.Left(size_t(end) - 1), 0.3f);
    EXPECT_EQ(capture.Left(size_t(end)), 0.0f);
}

TEST_F(AudioKit, FinishedOrReleasedObjectsAnswerInvalidHandle)
{
    // 100 frames without a loop end within the 735 of one refresh.
    FMOD::Sound* shortSound = Raw(std::vector<float>(100, 0.5f), FMOD_2D | FMOD_LOOP_OFF);
    FMOD::Channel* channel = Play(shortSound);
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);
    Advance(1);
    // A pointer to a finished channel must still answer a call, with an error. The output is
    // written as well: playing was true and has to become false.
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_FALSE(playing);
    EXPECT_EQ(channel->setVolume(1.0f), FMOD_ERR_INVALID_HANDLE);

    FMOD::Sound* looped = Raw(std::vector<float>(100, 0.5f));
    FMOD::Channel* again = Play(looped);
    Advance(1);
    EXPECT_EQ(again->isPlaying(&playing), FMOD_OK) << "a looping channel goes on";
    // Releasing a sound also ends the channels that play it, even a looping one.
    EXPECT_EQ(looped->release(), FMOD_OK);
    EXPECT_EQ(again->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    // The dead handle is reported although the output pointer is null.
    EXPECT_EQ(looped->getMode(nullptr), FMOD_ERR_INVALID_HANDLE);

    FMOD::DSP* dsp = nullptr;
    ASSERT_EQ(m_System->createDSPByType(FMOD_DSP_TYPE_ECHO, &dsp), FMOD_OK);
    EXPECT_EQ(dsp->release(), FMOD_OK);
    EXPECT_EQ(dsp->setBypass(true), FMOD_ERR_INVALID_HANDLE);
    // The space at the end is part of the expected text.
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_INVALID_HANDLE), "An invalid object handle was used. ");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_RESULT(200)), "Unknown error.");
}

TEST_F(AudioKit, MonoPanKeepsConstantPower)
{
    const float pans[] = {-1.0f, -0.5f, 0.0f, 0.25f, 1.0f};
    FMOD::Sound* sound = Raw(std::vector<float>(4410, 0.5f));
    FMOD::Channel* channel = Play(sound);
    // One refresh per pan value, so value i is in force from frame i * 735 and is measured 100
    // frames into its refresh.
    for (float pan : pans)
    {
        channel->setPan(pan);
        Advance(1);
    }
    Capture capture = Finish();
    for (size_t i = 0; i < std::size(pans); ++i)
    {
        SCOPED_TRACE(pans[i]);
        size_t at = i * kFramesPerRefresh + 100;
        double l = capture.Left(at), r = capture.Right(at);
        // Left is 0.5 * cos(a) and right is 0.5 * sin(a), so the squares add up to 0.25 at any
        // pan.
        EXPECT_NEAR(l * l + r * r, 0.25, 0.002);
        // The angle runs from 0 at pan -1 to a quarter turn at pan 1. Pan 0.25 gives 1.25 * 45 =
        // 56.25 degrees.
        EXPECT_NEAR(std::atan2(r, l), (pans[i] + 1.0) * M_PI / 4.0, 0.01);
    }
}

TEST_F(AudioKit, GroupVolumesMultiply)
{
    FMOD::ChannelGroup *outer = nullptr, *inner = nullptr;
    ASSERT_EQ(m_System->createChannelGroup("outer", &outer), FMOD_OK);
    ASSERT_EQ(m_System->createChannelGroup("inner", &inner), FMOD_OK);
    ASSERT_EQ(outer->addGroup(inner), FMOD_OK);
    // Outer already contains inner, so the reverse would close a cycle in the tree of groups and
    // must be refused.
    EXPECT_EQ(inner->addGroup(outer), FMOD_ERR_INVALID_PARAM) << "no loops";
    outer->setVolume(0.5f);
    inner->setVolume(0.4f);
    FMOD::Channel* channel = Play(Raw(std::vector<float>(4410, 0.5f)));
    channel->setPan(-1.0f);
    channel->setVolume(0.5f);
    ASSERT_EQ(channel->setChannelGroup(inner), FMOD_OK);
    Advance(1);
    EXPECT_EQ(inner->release(), FMOD_OK); // its channel goes to the master group
    Advance(1);
    Capture capture = Finish();
    // Sample, channel, outer and inner: 0.5 * 0.5 * 0.5 * 0.4 = 0.05. The pan is hard left, so it
    // takes nothing away.
    EXPECT_NEAR(capture.Left(100), 0.5 * 0.5 * 0.5 * 0.4, 0.001);
    // The channel keeps its own volume but loses both group volumes: 0.5 * 0.5 = 0.25. Had it
    // moved up to outer, the level would be 0.125.
    EXPECT_NEAR(capture.Left(kFramesPerRefresh + 100), 0.25, 0.001);
}

TEST_F(AudioKit, BypassedOrInactiveDspPassesSoundUnchanged)
{
    std::vector<float> tone = Sine(3000.0, 0.5, 0.2);
    // Runs the same tone on a fresh system. The caller's function gets the low-pass with its
    // cutoff already at 100 Hz and decides whether and how it is attached.
    auto run = [&](const std::function<void(FMOD::DSP*)>& configure) {
        TearDown();
        SetUp();
        FMOD::DSP* dsp = nullptr;
        EXPECT_EQ(m_System->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &dsp), FMOD_OK);
        dsp->setParameter(FMOD_DSP_LOWPASS_CUTOFF, 100.0f);
        configure(dsp);
        Play(Raw(tone));
        Advance(6);
        return Finish().samples;
    };
    // The reference: the effect exists here too but is not attached to a group.
    std::vector<int16_t> plain = run([](FMOD::DSP*) {});
    std::vector<int16_t> bypassed = run([&](FMOD::DSP* dsp) {
        m_Master->addDSP(dsp, nullptr);
        dsp->setBypass(true);
    });
    std::vector<int16_t> inactive = run([&](FMOD::DSP* dsp) {
        m_Master->addDSP(dsp, nullptr);
        dsp->setActive(false);
    });
    std::vector<int16_t> removed = run([&](FMOD::DSP* dsp) {
        m_Master->addDSP(dsp, nullptr);
        dsp->remove();
    });
    std::vector<int16_t> filtered = run([&](FMOD::DSP* dsp) { m_Master->addDSP(dsp, nullptr); });
    EXPECT_EQ(bypassed, plain);
    EXPECT_EQ(inactive, plain);
    EXPECT_EQ(removed, plain);
    // Shows that the filter does alter this tone when it works; without this the equalities above
    // would prove nothing.
    EXPECT_NE(filtered, plain);
}

TEST_F(AudioKit, LowPassCutsTenKilohertzAndKeepsTheLows)
{
    // Plays a tone on a fresh system, with or without the 1000 Hz low-pass, and returns its level.
    // The first 2000 frames are skipped so the filter has settled.
    auto level = [&](double frequency, bool filter) {
        TearDown();
        SetUp();
        if (filter)
        {
            FMOD::DSP* dsp = nullptr;
            EXPECT_EQ(m_System->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &dsp), FMOD_OK);
            EXPECT_EQ(dsp->setParameter(FMOD_DSP_LOWPASS_CUTOFF, 1000.0f), FMOD_OK);
            m_Master->addDSP(dsp, nullptr);
        }
        Play(Raw(Sine(frequency, 0.5, 0.5)));
        Advance(12);
        Capture capture = Finish();
        return Rms(capture, 2000, capture.Frames());
    };
    // Compared with the unfiltered run, so pan and amplitude cancel out. The tone is ten times the
    // cutoff, where a single-pole filter would still pass about a tenth, so the bound of 0.02 asks
    // for a steeper one.
    EXPECT_LT(level(10000.0, true), 0.02 * level(10000.0, false));
    EXPECT_GT(level(100.0, true), 0.9 * level(100.0, false));

    TearDown();
    SetUp();
    FMOD::DSP* highPass = nullptr;
    ASSERT_EQ(m_System->createDSPByType(FMOD_DSP_TYPE_HIGHPASS, &highPass), FMOD_OK);
    highPass->setParameter(FMOD_DSP_HIGHPASS_CUTOFF, 5000.0f);
    m_Master->addDSP(highPass, nullptr);
    Play(Raw(Sine(100.0, 0.5, 0.5)));
    Advance(12);
    Capture capture = Finish();
    // Unfiltered, the level would be 0.5 * 0.707 / 1.414 = 0.25, so the high-pass must take away
    // at least 96 percent.
    EXPECT_LT(Rms(capture, 2000, capture.Frames()), 0.01);
}

TEST_F(AudioKit, OfMoreChannelsThanVoicesTheLeastImportantIsSilent)
{
    // 100 silent channels and one loud one: the loud one is heard only while it is
    // not the least important of the 101.
    FMOD::Sound* silence = Raw(std::vector<float>(4410, 0.0f));
    std::vector<FMOD::Channel*> quiet;
    for (int i = 0; i < 100; ++i)
    {
        quiet.push_back(Play(silence));
        // A lower number is more important. The loud channel goes from 200, behind all of these,
        // to 5, ahead of them.
        quiet.back()->setPriority(10);
    }
    FMOD::Channel* loud = Play(Raw(std::vector<float>(4410, 0.5f)));
    loud->setPriority(200);
    Advance(1);
    loud->setPriority(5);
    Advance(1);
    int playing = 0;
    ASSERT_EQ(m_System->getChannelsPlaying(&playing), FMOD_OK);
    // The channel without a voice still counts as playing. It is silent but not stopped, which is
    // why it can be heard once its priority changes.
    EXPECT_EQ(playing, 101);
    Capture capture = Finish();
    EXPECT_EQ(Peak(capture, 0, kFramesPerRefresh), 0.0);
    EXPECT_GT(Peak(capture, kFramesPerRefresh, capture.Frames()), 0.3);
}

TEST_F(AudioKit, FrequencyResamplesAndLoopsWrap)
{
    FMOD::Sound* sound = Raw(Sine(441.0, 0.5, 0.1)); // 44.1 whole periods: loops seamlessly
    FMOD::Channel* channel = Play(sound);
    ASSERT_EQ(channel->setFrequency(88200.0f), FMOD_OK);
    // Half a second at twice the rate reads 44100 samples of a 4410-sample sound, so the loop
    // wraps about ten times and the measured pitch covers the joins.
    Advance(30);
    Capture capture = Finish();
    // 441 * 88200 / 44100 = 882 Hz, within one percent.
    EXPECT_NEAR(MeasureFrequency(capture, 1000, capture.Frames()), 882.0, 8.8);
}

TEST_F(AudioKit, ThreeDPlacesByListenerRolloffCallbackAndSpread)
{
    // Static because the callback is a plain function pointer and its lambda cannot capture.
    static float s_Attenuation = 0.5f;
    static float s_LastDistance = 0.0f;
    m_System->set3DRolloffCallback([](FMOD_CHANNEL*, float distance) {
        s_LastDistance = distance;
        return s_Attenuation;
    });
    FMOD_VECTOR origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    m_System->set3DListenerAttributes(0, &origin, &origin, &forward, &up);
    FMOD::Sound* sound = Raw(std::vector<float>(4410, 0.5f), FMOD_3D | FMOD_3D_CUSTOMROLLOFF | FMOD_LOOP_NORMAL);
    FMOD::Channel* channel = Play(sound);
    // With the listener at the origin looking along +z and +y up, +x is to the right, at distance
    // 4.
    FMOD_VECTOR right{4, 0, 0};
    channel->set3DAttributes(&right, nullptr);
    // The 3D changes are followed by an update before the clock moves, so that the next refresh is
    // mixed with them.
    m_System->update();
    Advance(1);
    EXPECT_FLOAT_EQ(s_LastDistance, 4.0f);
    channel->set3DPanLevel(0.0f); // heard as 2D: centred, still attenuated
    m_System->update();
    Advance(1);
    channel->set3DPanLevel(1.0f);
    channel->set3DSpread(180.0f); // spread wide: centred again
    m_System->update();
    Advance(1);
    Capture capture = Finish();
    // Fully to the right: 0.5 from the sample times 0.5 from the callback gives 0.25 on one side
    // and nothing on the other.
    EXPECT_NEAR(capture.Left(100), 0.0, 0.001);
    EXPECT_NEAR(capture.Right(100), 0.25, 0.001);
    // Centred, each side gets 0.25 * 0.707, about 0.177. That the attenuation stays in both later
    // phases shows that pan level and spread alter placement, not distance.
    EXPECT_NEAR(capture.Left(kFramesPerRefresh + 100), 0.25 * std::sqrt(0.5), 0.001);
    EXPECT_NEAR(capture.Right(2 * kFramesPerRefresh + 100), 0.25 * std::sqrt(0.5), 0.001);
}

TEST_F(AudioKit, DopplerRaisesTheToneOfAnApproachingSource)
{
    FMOD_VECTOR origin{0, 0, 0}, forward{0, 0, 1}, up{0, 1, 0};
    m_System->set3DListenerAttributes(0, &origin, &origin, &forward, &up);
    m_System->set3DSettings(1.0f, 1.0f, 1.0f);
    FMOD::Channel* channel = Play(Raw(Sine(441.0, 0.5, 0.1), FMOD_3D | FMOD_LOOP_NORMAL));
    // The source is 10 units ahead and moves at 34 units a second toward the listener. Its
    // position is set once; the velocity is what shifts the pitch.
    FMOD_VECTOR ahead{0, 0, 10}, toward{0, 0, -34};
    channel->set3DAttributes(&ahead, &toward);
    m_System->update();
    Advance(30);
    Capture capture = Finish();
    // With sound at 340 units a second the factor is 340 / (340 - 34) = 1.11, which gives 490 Hz.
    EXPECT_NEAR(MeasureFrequency(capture, 1000, capture.Frames()), 441.0 * 340.0 / 306.0, 5.0);
}

TEST_F(AudioKit, StreamFeedsOneChannelAtATime)
{
    // The encoded bytes are a temporary that is gone after this statement, so the stream has to
    // play on without the caller's buffer.
    FMOD::Sound* stream = FromMemory(EncodeWav16(Sine(440.0, 0.5, 0.5), 44100), FMOD_2D | FMOD_CREATESTREAM);
    FMOD::Channel* first = Play(stream);
    Advance(1);
    FMOD::Channel* second = Play(stream);
    bool playing = false;
    // A stream has one read position, so the second play takes it over and the first channel's
    // handle dies.
    EXPECT_EQ(first->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(second->isPlaying(&playing), FMOD_OK);
    unsigned length = 0;
    ASSERT_EQ(stream->getLength(&length, FMOD_TIMEUNIT_MS), FMOD_OK);
    EXPECT_EQ(length, 500u);
    Advance(40); // past the end without looping
    EXPECT_EQ(second->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
}

TEST_F(AudioKit, CustomDspSeesTheMixAndItsUserData)
{
    static int s_Calls = 0;
    static void* s_UserData = nullptr;
    FMOD_DSP_DESCRIPTION description{};
    description.userdata = &s_Calls;
    description.read = [](FMOD_DSP_STATE* state, float* in, float* out, unsigned length, int inchannels, int) {
        // The callback gets its own effect back through the state's instance field, which is how
        // it reaches the user data given at creation.
        auto* dsp = reinterpret_cast<FMOD::DSP*>(state->instance);
        dsp->getUserData(&s_UserData);
        ++s_Calls;
        // The length is in frames and the samples are interleaved, so the loop runs over length *
        // inchannels values.
        for (unsigned i = 0; i < length * unsigned(inchannels); ++i)
            out[i] = in[i] * 0.5f;
        return FMOD_OK;
    };
    FMOD::DSP* dsp = nullptr;
    ASSERT_EQ(m_System->createDSP(&description, &dsp), FMOD_OK);
    m_Master->addDSP(dsp, nullptr);
    FMOD::Channel* channel = Play(Raw(std::vector<float>(4410, 0.5f)));
    channel->setPan(-1.0f);
    Advance(1);
    dsp->setBypass(true);
    Advance(1);
    Capture capture = Finish();
    EXPECT_GT(s_Calls, 0);
    EXPECT_EQ(s_UserData, &s_Calls);
    EXPECT_NEAR(capture.Left(100), 0.25, 0.001);
    // A bypassed effect is skipped, so the level goes from 0.25 back to the sample's own 0.5.
    EXPECT_NEAR(capture.Left(kFramesPerRefresh + 100), 0.5, 0.001);
}

// On the virtual clock the thread that moves the clock waits until the mix has caught up.
// Who mixes: a silent system (no channel, effect, reverb zone or capture file) only has its
// DSP clock moved on; a system without a custom effect is mixed by the clock's mover,
// the same blocks; a custom effect's read callback still runs on the mixer thread, and
// the move waits for it. The captures of the last two are the same bytes.
TEST_F(AudioKit, TheClocksMoverMixesWhatNeedsNoMixerThread)
{
    static std::atomic<int> s_Reads{0};
    static std::atomic<bool> s_ReadOnMover{false};
    static std::thread::id s_Mover;
    // The test thread is the one that moves the clock, so its id tells a callback whether it runs
    // on the mover or on the mixer thread.
    s_Mover = std::this_thread::get_id();
    // A stream read through file callbacks, which record the thread they run on.
    struct Feed
    {
        std::string bytes;
        size_t position;
    };
    static Feed s_Feed;
    FMOD_CREATESOUNDEXINFO user{};
    user.cbsize = sizeof user;
    user.useropen = [](const char* name, int, unsigned* size, void** handle, void** userdata) {
        // The file name is not text here but the address of the Feed. The kit hands the pointer
        // through unread, so it can carry any object.
        auto* feed = reinterpret_cast<Feed*>(const_cast<char*>(name));
        *size = unsigned(feed->bytes.size());
        *handle = feed;
        *userdata = nullptr;
        return FMOD_OK;
    };
    user.userclose = [](void*, void*) { return FMOD_OK; };
    user.userread = [](void* handle, void* buffer, unsigned size, unsigned* read, void*) {
        if (std::this_thread::get_id() == s_Mover)
            s_ReadOnMover = true;
        ++s_Reads;
        auto* feed = static_cast<Feed*>(handle);
        size_t n = std::min<size_t>(size, feed->bytes.size() - feed->position);
        std::memcpy(buffer, feed->bytes.data() + feed->position, n);
        feed->position += n;
        *read = unsigned(n);
        // A short read still delivers its n bytes and reports the end of the file along with them.
        return n < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
    };
    user.userseek = [](void* handle, unsigned position, void*) {
        auto* feed = static_cast<Feed*>(handle);
        // A seek to exactly the size is allowed and makes the next read return zero bytes.
        if (position > feed->bytes.size())
            return FMOD_ERR_FILE_COULDNOTSEEK;
        feed->position = position;
        return FMOD_OK;
    };
    struct Case
    {
        const char* name;
        bool capture, channel, customEffect, fileStream;
    } cases[] = {
        {"silent system", false, false, false, false},
        {"a channel, no capture file", false, true, false, false},
        {"a capture file, no channel", true, false, false, false},
        {"a channel and a capture file", true, true, false, false},
        {"a pass-through custom effect", true, true, true, false},
        {"a stream read through file callbacks", true, false, false, true},
    };
    // Filled by the case with a channel and a capture file and compared in the custom effect's
    // case, so the order of the table matters.
    std::vector<int16_t> plainMix;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // SetUp selects a capture file, so a case without one must release that system and create
        // another after the file is unset.
        if (!c.capture)
        {
            m_System->release();
            audiokit::SetCaptureFile("");
            ASSERT_EQ(FMOD::System_Create(&m_System), FMOD_OK);
            ASSERT_EQ(m_System->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
            ASSERT_EQ(m_System->getMasterChannelGroup(&m_Master), FMOD_OK);
        }
        if (c.customEffect)
        {
            FMOD_DSP_DESCRIPTION description{};
            description.read = [](FMOD_DSP_STATE*, float* in, float* out, unsigned length, int inchannels, int) {
                if (std::this_thread::get_id() == s_Mover)
                    s_ReadOnMover = true;
                ++s_Reads;
                // Copies its input unchanged, so any difference from the plain mix would come from
                // who mixed it.
                std::memcpy(out, in, sizeof(float) * length * unsigned(inchannels));
                return FMOD_OK;
            };
            FMOD::DSP* dsp = nullptr;
            ASSERT_EQ(m_System->createDSP(&description, &dsp), FMOD_OK);
            ASSERT_EQ(m_Master->addDSP(dsp, nullptr), FMOD_OK);
        }
        FMOD::Channel* channel = c.channel ? Play(Raw(Sine(440.0, 0.5, 1.0))) : nullptr;
        if (c.fileStream)
        {
            s_Feed = {EncodeWav16(Sine(440.0, 0.5, 1.0), 44100), 0};
            FMOD::Sound* stream = nullptr;
            ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(&s_Feed), FMOD_2D | FMOD_CREATESTREAM,
                                            &user, &stream),
                      FMOD_OK);
            channel = Play(stream);
        }
        const bool ownerCode = c.customEffect || c.fileStream;
        // Reset after the sounds are created, so reads made while the stream is opened on this
        // thread do not count.
        s_Reads = 0;
        s_ReadOnMover = false;
        // Taken as a baseline, and the checks below use differences.
        const audiokit::MixerCounts before = audiokit::GetMixerCounts();
        const uint64_t clock = Clock();
        // Three separate moves, so that each must catch up on its own and the counters can be
        // expected to rise by at least three.
        for (int frame = 0; frame < 3; ++frame)
            Advance(1);
        const audiokit::MixerCounts after = audiokit::GetMixerCounts();
        EXPECT_EQ(Clock(), clock + 3 * kFramesPerRefresh);
        const bool silent = !c.capture && !c.channel;
        if (silent)
        {
            // A silent system mixes no block at all; each of the three moves is one silent
            // catch-up.
            EXPECT_EQ(after.blocksByClock, before.blocksByClock);
            EXPECT_EQ(after.silentCatchUps, before.silentCatchUps + 3);
        }
        else if (!ownerCode)
        {
            EXPECT_GE(after.blocksByClock, before.blocksByClock + 3);
        }
        if (ownerCode)
        {
            EXPECT_GE(after.mixerCatchUps, before.mixerCatchUps + 3);
            EXPECT_GT(s_Reads.load(), 0) << "the move waited for the mixer";
            EXPECT_FALSE(s_ReadOnMover.load()) << "the callbacks ran on the mixer thread";
        }
        else
            EXPECT_EQ(after.blocksByMixer, before.blocksByMixer) << "the mixer thread stayed asleep";
        if (channel)
        {
            unsigned position = 0;
            ASSERT_EQ(channel->getPosition(&position, FMOD_TIMEUNIT_PCM), FMOD_OK);
            // Asked right after the move, without waiting. The tone's rate equals the output's, so
            // the source position must be the 2205 frames just mixed.
            EXPECT_EQ(position, 3 * kFramesPerRefresh) << "the frames' audio was mixed";
        }
        if (c.capture)
        {
            Advance(2);
            std::vector<int16_t> samples = Finish().samples;
            // Two refreshes follow the three above: 5 * 735 frames of two samples, or 7350 values.
            EXPECT_EQ(samples.size(), 5 * kFramesPerRefresh * 2);
            if (c.channel && !c.customEffect)
                plainMix = samples;
            if (c.customEffect)
            {
                EXPECT_EQ(samples, plainMix) << "the mixer thread's blocks are the mover's";
            }
        }
    }
}

TEST_F(AudioKit, EffectParametersClampToTheirRanges)
{
    struct Case
    {
        FMOD_DSP_TYPE type;
        int index;
        // The value given and the one read back: an echo delay of 7 is below the lower end and
        // becomes 10, 6000 is above the upper end and becomes 5000.
        float set, expect;
    } cases[] = {
        {FMOD_DSP_TYPE_ECHO, FMOD_DSP_ECHO_DELAY, 7.0f, 10.0f},
        {FMOD_DSP_TYPE_ECHO, FMOD_DSP_ECHO_DELAY, 6000.0f, 5000.0f},
        {FMOD_DSP_TYPE_CHORUS, FMOD_DSP_CHORUS_DELAY, 0.0f, 0.1f},
        {FMOD_DSP_TYPE_CHORUS, FMOD_DSP_CHORUS_RATE, 25.0f, 20.0f},
        {FMOD_DSP_TYPE_DISTORTION, FMOD_DSP_DISTORTION_LEVEL, 2.0f, 1.0f},
        {FMOD_DSP_TYPE_SFXREVERB, FMOD_DSP_SFXREVERB_ROOM, -20000.0f, -10000.0f},
        {FMOD_DSP_TYPE_LOWPASS, FMOD_DSP_LOWPASS_CUTOFF, 5.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        FMOD::DSP* dsp = nullptr;
        ASSERT_EQ(m_System->createDSPByType(c.type, &dsp), FMOD_OK);
        // A value out of range is accepted and clamped, while an index out of range is refused, as
        // the call with 40 shows.
        ASSERT_EQ(dsp->setParameter(c.index, c.set), FMOD_OK);
        float value = 0;
        ASSERT_EQ(dsp->getParameter(c.index, &value, nullptr, 0), FMOD_OK);
        EXPECT_FLOAT_EQ(value, c.expect) << c.type << " " << c.index;
        EXPECT_EQ(dsp->setParameter(40, 1.0f), FMOD_ERR_INVALID_PARAM);
    }
    FMOD::DSP* dsp = nullptr;
    EXPECT_EQ(m_System->createDSPByType(FMOD_DSP_TYPE(99), &dsp), FMOD_ERR_INVALID_PARAM);
}

TEST_F(AudioKit, EffectsChangeTheSoundAndStayFinite)
{
    const FMOD_DSP_TYPE types[] = {FMOD_DSP_TYPE_ECHO, FMOD_DSP_TYPE_CHORUS, FMOD_DSP_TYPE_DISTORTION,
                                   FMOD_DSP_TYPE_SFXREVERB};
    for (FMOD_DSP_TYPE type : types)
    {
        SCOPED_TRACE(type);
        TearDown();
        SetUp();
        FMOD::DSP* dsp = nullptr;
        ASSERT_EQ(m_System->createDSPByType(type, &dsp), FMOD_OK);
        if (type == FMOD_DSP_TYPE_SFXREVERB)
            dsp->setParameter(FMOD_DSP_SFXREVERB_ROOM, 0.0f);
        // 50 ms are 2205 frames, so the echo comes well after the burst, which ends at frame 882.
        if (type == FMOD_DSP_TYPE_ECHO)
            dsp->setParameter(FMOD_DSP_ECHO_DELAY, 50.0f);
        m_Master->addDSP(dsp, nullptr);
        // A short burst, then silence: every effect leaves something after it.
        Play(Raw(Sine(440.0, 0.5, 0.02), FMOD_2D | FMOD_LOOP_OFF));
        Advance(12);
        Capture capture = Finish();
        // Distortion works on the present sample and leaves no tail, so its level is checked
        // instead: the dry burst would peak near 0.354 a side and must exceed 0.5.
        if (type != FMOD_DSP_TYPE_DISTORTION)
            EXPECT_GT(Peak(capture, 1000, capture.Frames()), 0.001) << "a tail after the burst";
        else
            EXPECT_GT(Peak(capture, 0, 800), 0.5) << "distortion drives the level up";
    }
}

TEST_F(AudioKit, ReverbZoneAddsATailAroundTheListener)
{
    // Plays a burst of 882 frames with a reverb zone at the listener or 100 units away and returns
    // the peak from frame 3000 on, where the dry sound is long over.
    auto tail = [&](bool inside) {
        TearDown();
        SetUp();
        FMOD::Reverb* reverb = nullptr;
        EXPECT_EQ(m_System->createReverb(&reverb), FMOD_OK);
        FMOD_REVERB_PROPERTIES hall{0, 8, 1.0f, -1000, -500, 0, 3.9f, 0.7f, 1.0f, -1230, 0.02f, -2, 0.029f,
                                    0.25f, 0.0f, 5000.0f, 250.0f, 100.0f, 100.0f, 0x3f};
        reverb->setProperties(&hall);
        FMOD_VECTOR at{inside ? 0.0f : 100.0f, 0, 0};
        // The zone acts fully within 5 units and fades out by 10, so at 100 units the listener is
        // far outside.
        reverb->set3DAttributes(&at, 5.0f, 10.0f);
        Play(Raw(Sine(440.0, 0.5, 0.02), FMOD_2D | FMOD_LOOP_OFF));
        Advance(12);
        Capture capture = Finish();
        return Peak(capture, 3000, capture.Frames());
    };
    EXPECT_GT(tail(true), 0.001);
    // Exactly zero: out of range the zone adds nothing, not merely little.
    EXPECT_EQ(tail(false), 0.0);
}

TEST_F(AudioKit, BadDataAnswersFormatOrEndOfFile)
{
    std::string wav = EncodeWav16(Sine(440.0, 0.5, 0.01), 44100);
    std::string badFormat = wav;
    // The format tag follows 12 bytes of RIFF header and 8 bytes of chunk header, so its low byte
    // is at 20.
    badFormat[20] = 7; // neither integer nor float samples
    // 36 bytes hold the RIFF header and the whole format chunk, and stop just before the data
    // chunk.
    std::string noData = wav.substr(0, 36);
    struct Case
    {
        const char* name;
        std::string bytes;
        // The hint binds the decoder: the file in "wav as ogg" is a good WAV, yet it must fail
        // when announced as Ogg.
        FMOD_SOUND_TYPE type;
    } cases[] = {
        {"text", "this is not audio at all", FMOD_SOUND_TYPE_UNKNOWN},
        {"riff only", "RIFF", FMOD_SOUND_TYPE_UNKNOWN},
        {"header cut", wav.substr(0, 30), FMOD_SOUND_TYPE_WAV},
        {"no data chunk", noData, FMOD_SOUND_TYPE_WAV},
        {"sample format", badFormat, FMOD_SOUND_TYPE_UNKNOWN},
        {"ogg garbage", "OggS" + std::string(200, '\x01'), FMOD_SOUND_TYPE_UNKNOWN},
        {"wav as ogg", wav, FMOD_SOUND_TYPE_OGGVORBIS},
        {"zeros as mpeg", std::string(4000, '\0'), FMOD_SOUND_TYPE_MPEG},
        {"zeros as module", std::string(4000, '\0'), FMOD_SOUND_TYPE_XM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof info;
        info.length = unsigned(c.bytes.size());
        info.suggestedsoundtype = c.type;
        for (FMOD_MODE mode : {FMOD_DEFAULT, FMOD_CREATESTREAM, FMOD_CREATECOMPRESSEDSAMPLE})
        {
            FMOD::Sound* sound = nullptr;
            FMOD_RESULT result = m_System->createSound(c.bytes.data(), mode | FMOD_OPENMEMORY, &info, &sound);
            // Either error is accepted, since cut data may be noticed as a wrong format or as an
            // early end. The sound pointer must stay null in both cases.
            EXPECT_TRUE(result == FMOD_ERR_FORMAT || result == FMOD_ERR_FILE_EOF) << result;
            EXPECT_EQ(sound, nullptr);
        }
    }
    FMOD_CREATESOUNDEXINFO wrongSize{};
    // The data is good here; the structure size alone makes the call fail.
    wrongSize.cbsize = 136;
    wrongSize.length = unsigned(wav.size());
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(m_System->createSound(wav.data(), FMOD_OPENMEMORY, &wrongSize, &sound), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(m_System->createSound((m_Dir / "missing.wav").c_str(), FMOD_DEFAULT, nullptr, &sound),
              FMOD_ERR_FILE_NOTFOUND);
}

TEST_F(AudioKit, SoundsOpenFromFilesUtf16NamesAndFileCallbacks)
{
    std::string wav = EncodeWav16(Sine(440.0, 0.5, 0.25), 44100);
    ASSERT_TRUE(vanta::test::WriteFile(m_Dir / "tone é.wav", "padding!" + wav));
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof info;
    // Skips the 8 bytes of "padding!" in front of the WAV. Offset and length together let a sound
    // lie inside a larger file.
    info.fileoffset = 8;
    info.length = unsigned(wav.size());
    std::string path = m_Dir / "tone é.wav";
    std::u16string wide;
    for (size_t i = 0; i < path.size(); ++i)
    {
        unsigned char ch = static_cast<unsigned char>(path[i]);
        // A9 follows C3, and C0 | (A9 & 3F) is E9, the UTF-16 code of the letter. The inner ++i
        // consumes that second byte. Other bytes are copied as they are, which is right for ASCII
        // only.
        if (ch == 0xc3) // the é, as two bytes of UTF-8
            wide += char16_t(0xc0 | (static_cast<unsigned char>(path[++i]) & 0x3f));
        else
            wide += char16_t(ch);
    }
    // createSound gets a bare pointer here, so the terminator must be within the data.
    wide += u'\0';
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(wide.data()), FMOD_UNICODE, &info, &sound),
              FMOD_OK);
    unsigned ms = 0;
    sound->getLength(&ms, FMOD_TIMEUNIT_MS);
    EXPECT_EQ(ms, 250u);

    // File callbacks: the open callback's answer comes back; a full feed decodes.
    struct Feed
    {
        std::string bytes;
        bool arrived;
        size_t position;
    };
    static Feed s_Feed;
    // With arrived false, the open callback answers "not ready", and createSound must pass on that
    // very code and not one of its own.
    s_Feed = {wav, false, 0};
    FMOD_CREATESOUNDEXINFO user{};
    user.cbsize = sizeof user;
    user.useropen = [](const char* name, int, unsigned* size, void** handle, void** userdata) {
        auto* feed = reinterpret_cast<Feed*>(const_cast<char*>(name));
        if (!feed->arrived)
            return FMOD_ERR_NOTREADY;
        *size = unsigned(feed->bytes.size());
        *handle = feed;
        *userdata = nullptr;
        return FMOD_OK;
    };
    user.userclose = [](void*, void*) { return FMOD_OK; };
    user.userread = [](void* handle, void* buffer, unsigned size, unsigned* read, void*) {
        auto* feed = static_cast<Feed*>(handle);
        size_t n = std::min<size_t>(size, feed->bytes.size() - feed->position);
        std::memcpy(buffer, feed->bytes.data() + feed->position, n);
        feed->position += n;
        *read = unsigned(n);
        return n < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
    };
    user.userseek = [](void* handle, unsigned position, void*) {
        auto* feed = static_cast<Feed*>(handle);
        if (position > feed->bytes.size())
            return FMOD_ERR_FILE_COULDNOTSEEK;
        feed->position = position;
        return FMOD_OK;
    };
    EXPECT_EQ(m_System->createSound(reinterpret_cast<const char*>(&s_Feed), FMOD_DEFAULT, &user, &sound),
              FMOD_ERR_NOTREADY);
    s_Feed.arrived = true;
    // The same structure and feed work on the second try, so a failed open leaves nothing behind
    // that blocks another.
    ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(&s_Feed), FMOD_DEFAULT, &user, &sound), FMOD_OK);
    sound->getLength(&ms, FMOD_TIMEUNIT_MS);
    EXPECT_EQ(ms, 250u);
}

TEST_F(AudioKit, RouteChangeBecomesADeviceListChangeAtTheNextUpdate)
{
    static std::vector<FMOD_SYSTEM_CALLBACKTYPE> s_Calls;
    // The list is static and would keep entries if the test ran again in the same process.
    s_Calls.clear();
    ASSERT_EQ(m_System->setCallback([](FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*) {
        s_Calls.push_back(type);
        // The callback calls back into the system while update is still running, so update has to
        // allow that.
        return reinterpret_cast<FMOD::System*>(system)->setDriver(0);
    }),
              FMOD_OK);
    plat::Notification notification;
    notification.name = plat::kAudioRouteChangeNotification;
    // Posting only records the change; the callback runs inside the next update, on the thread
    // that calls it.
    plat::NotificationCenter::Default().Post(notification);
    EXPECT_TRUE(s_Calls.empty()) << "not before the update";
    m_System->update();
    ASSERT_EQ(s_Calls.size(), 1u);
    EXPECT_EQ(s_Calls[0], FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED);
    m_System->update();
    // One notification gives one call: the second update has nothing left to report.
    EXPECT_EQ(s_Calls.size(), 1u);
}

TEST_F(AudioKit, CallLogAndInjectedFailures)
{
    // Switched on after SetUp, so the log begins with this test's own createSound and not with the
    // creation of the system.
    audiokit::SetCallLog(true);
    FMOD::Channel* channel = Play(Raw(std::vector<float>(100, 0.5f)), true);
    channel->setVolume(0.5f);
    // Failures are injected by method name, and the next call of that method uses the failure up.
    audiokit::InjectFailure("Channel::setPan", FMOD_ERR_FORMAT);
    EXPECT_EQ(channel->setPan(0.5f), FMOD_ERR_FORMAT);
    EXPECT_EQ(channel->setPan(0.5f), FMOD_OK) << "once only";
    std::vector<std::string> log = audiokit::TakeCallLog();
    ASSERT_GE(log.size(), 4u);
    // rfind with position 0 tests whether the entry starts with the text; what follows the name is
    // left open.
    EXPECT_EQ(log[0].rfind("System::createSound", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind("System::playSound", 0), 0u) << log[1];
    // The argument stands at the end of the entry, after a space.
    EXPECT_EQ(log[2].substr(log[2].size() - 4), " 0.5") << log[2];
    EXPECT_EQ(log[2].rfind("Channel::setVolume #", 0), 0u) << log[2];
    EXPECT_TRUE(audiokit::TakeCallLog().empty());
}

TEST(AudioKitSetUp, NoCaptureFileMeansNoDriverAndTheNoSoundOutput)
{
    plat::Clock::SetMode(plat::Clock::Mode::Virtual);
    audiokit::SetCaptureFile("");
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    // Preset to -1, so the 0 below must have been written by the call.
    int drivers = -1;
    ASSERT_EQ(system->getNumDrivers(&drivers), FMOD_OK);
    EXPECT_EQ(drivers, 0);
    // Output, speaker mode and buffer size are set before init, as FMOD expects.
    ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    EXPECT_EQ(system->setSpeakerMode(FMOD_SPEAKERMODE_SRS5_1_MATRIX), FMOD_OK);
    EXPECT_EQ(system->setDSPBufferSize(512, 4), FMOD_OK);
    ASSERT_EQ(system->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(system->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
    plat::Clock::AdvanceRefreshes(2);
    unsigned hi = 0, lo = 0;
    system->getDSPClock(&hi, &lo);
    // 1470 frames is no multiple of the 512-frame buffer set above: the clock follows the
    // refreshes and is not rounded to whole buffers.
    EXPECT_EQ(lo, 2 * kFramesPerRefresh) << "no sound, but the clock runs";
    // Closed and started again, as a restart does.
    ASSERT_EQ(system->close(), FMOD_OK);
    // Unlike a second init on an open system, one after close must succeed on the same object.
    ASSERT_EQ(system->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(system->release(), FMOD_OK);
}

TEST(AudioKitSetUp, MemoryCallbacksReceiveSampleData)
{
    static size_t s_SampleBytes = 0;
    // Blocks allocated and not yet freed, of every memory type and not sample data alone.
    static int s_Live = 0;
    ASSERT_EQ(FMOD::Memory_Initialize(
                  nullptr, 0,
                  [](unsigned size, FMOD_MEMORY_TYPE type) {
                      if (type & FMOD_MEMORY_SAMPLEDATA)
                          s_SampleBytes += size;
                      ++s_Live;
                      return std::malloc(size);
                  },
                  nullptr,
                  [](void* p, FMOD_MEMORY_TYPE) {
                      --s_Live;
                      std::free(p);
                  },
                  FMOD_MEMORY_ALL),
              FMOD_OK);
    audiokit::SetCaptureFile("");
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD::System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->init(100, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    std::vector<float> samples(1000, 0.25f);
    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = sizeof info;
    info.length = unsigned(samples.size() * 4);
    info.numchannels = 1;
    info.defaultfrequency = 22050;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(system->createSound(reinterpret_cast<const char*>(samples.data()), FMOD_OPENMEMORY | FMOD_OPENRAW,
                                  &info, &sound),
              FMOD_OK);
    // 1000 floats of 4 bytes, whatever their rate: a 22050 Hz sound is not converted to the output
    // rate when loaded.
    EXPECT_EQ(s_SampleBytes, 4000u);
    EXPECT_EQ(system->release(), FMOD_OK);
    // The sound was not released by hand, so a count of zero shows that releasing the system frees
    // its sounds and every other block.
    EXPECT_EQ(s_Live, 0);
    // Done after the release, when no block from these callbacks is left for the default allocator
    // to free.
    FMOD::Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, 0);
}
} // namespace
