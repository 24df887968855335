// The movie player over the platform's movie stand-ins on the virtual clock: a PNG
// sequence played into textures (frames told apart by their sizes), a remote movie
// without frames, seeking, the audio route change and a second movie in one player.
#include "Classes/Vanta/VideoPlayer.h"

#include "Classes/PlayerEntry.h"
#include "Classes/VantaAppController.h"
#include "plat/clock.h"
#include "plat/gamekit.h"
#include "plat/media.h"
#include "plat/notify.h"
#include "plat/profile.h"
#include "plat/queue.h"
#include "tests/support/HeadlessGLES.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
class RecordingDelegate : public VideoPlayerDelegate
{
public:
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    int ready = 0;
    int finished = 0;
};

// Runs each test on the virtual clock with an OpenGL ES 2 context, so time moves only when a test
// moves it. The UI flag and rendering API are global, so they are saved first and put back in
// TearDown.
class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Gles.Start());
        m_SavedFlag = ShellModernUIFlag;
        m_SavedApi = VantaSelectedRenderingAPI();
        ShellModernUIFlag = false;
        SetSelectedRenderingAPIForTests(apiOpenGLES2);
        ComputeSystemVersionFlags("8.1");
        plat::Clock::SetMode(plat::Clock::Mode::Virtual);
        // Callbacks left in the shared queue by an earlier test would otherwise run during this
        // one.
        plat::MainQueue::Get().Clear();
        ResetVideoPlayerRouteChangeForTests();
    }
    void TearDown() override
    {
        plat::MainQueue::Get().Clear();
        ResetVideoPlayerRouteChangeForTests();
        ShellModernUIFlag = m_SavedFlag;
        SetSelectedRenderingAPIForTests(m_SavedApi);
    }
    // A PNG sequence at 10 frames a second; frame i is (8 + i) pixels square.
    std::string Movie(const std::string& name, int frames)
    {
        const std::string folder = m_Dir / name;
        // An existing folder is accepted, so a test may ask for the same movie twice, as the first
        // one does with "clip".
        std::filesystem::create_directories(folder);
        std::string list;
        for (int i = 0; i < frames; ++i)
        {
            // The size identifies the frame: a width of 11 read back from the player means frame
            // 3.
            plat::GameImage picture = plat::MakeGamePicture(name + std::to_string(i), 8 + i);
            const std::string file = std::to_string(i) + ".png";
            EXPECT_TRUE(vanta::test::WriteFile(folder + "/" + file, std::string(picture.png.begin(), picture.png.end())));
            list += (i ? ", \"" : "\"") + file + "\"";
        }
        EXPECT_TRUE(vanta::test::WriteFile(folder + "/source.json", "{\"fps\": 10, \"frames\": [" + list + "]}"));
        return "file://" + folder;
    }
    // Passes of the host: the main queue drained, the ends posted, the clock moved.
    static void Passes(int count)
    {
        // The first drain runs the loading callbacks, the second whatever the posted ends have
        // queued. Each pass also moves the clock by one refresh.
        for (int i = 0; i < count; ++i)
        {
            plat::MainQueue::Get().Drain();
            plat::MediaPlayer::PostEndsOfAll();
            plat::MainQueue::Get().Drain();
            plat::Clock::AdvanceRefreshes(1);
        }
    }
    static void Seconds(double seconds)
    {
        // Adding 0.5 rounds to the nearest refresh, so a product just under a whole number does
        // not lose one. The queue is not drained here, so a movie's end is heard only at the next
        // Passes.
        plat::Clock::AdvanceRefreshes(static_cast<uint64_t>(seconds * plat::Clock::kRefreshesPerSecond + 0.5));
    }

    vanta::test::HeadlessGLES m_Gles;
    vanta::test::TempDir m_Dir;
    bool m_SavedFlag = false;
    int m_SavedApi = 0;
};

TEST_F(VideoPlayerTest, APngSequenceFollowsTheClockIntoTexturesAndEnds)
{
    VideoPlayer video;
    RecordingDelegate delegate;
    video.setDelegate(&delegate);
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture(Movie("clip", 5)));
    // Nothing is loaded, so play refuses before it touches the missing player.
    EXPECT_FALSE(video.playToTexture());
    ASSERT_TRUE(video.loadVideo(Movie("clip", 5)));
    // loadVideo only starts the work; the callbacks that make the player ready run in Passes.
    EXPECT_FALSE(video.readyToPlay());
    Passes(2);
    ASSERT_TRUE(video.readyToPlay());
    EXPECT_EQ(delegate.ready, 1);
    EXPECT_FLOAT_EQ(video.durationSeconds(), 0.5f);
    // Before any frame is sampled the size comes from the asset, here that of frame 0.
    EXPECT_EQ(video.videoWidth(), 8.0f);
    ASSERT_TRUE(video.playToTexture());
    EXPECT_TRUE(video.isPlaying());

    // At time 0 nothing has moved yet.
    EXPECT_EQ(video.curFrameTexture(), 0u);
    // Just past 0: the first frame is read and the reader stops at the one after it.
    Seconds(0.05);
    EXPECT_NE(video.curFrameTexture(), 0u);
    // The clock is at 30 units; the samples at 0 and 60 are read, and 60 is the first beyond it.
    // That is frame 1, 8 + 1 pixels wide.
    EXPECT_EQ(video.videoWidth(), 9.0f);
    // The same time again reads nothing.
    const float width = video.videoWidth();
    video.curFrameTexture();
    EXPECT_EQ(video.videoWidth(), width);
    // At 0.25 s the frames of 0.1 and 0.2 are passed over; the reader stops at 0.3.
    Seconds(0.2);
    EXPECT_NE(video.curFrameTexture(), 0u);
    // Frame 3 at 0.3 s: 8 + 3 pixels.
    EXPECT_EQ(video.videoWidth(), 11.0f);
    // Past the last frame the reader runs dry: no texture.
    Seconds(0.3);
    // The clock is now at 0.55 s and the last frame at 0.4 s, so the reader returns no sample and
    // the textures are released.
    EXPECT_EQ(video.curFrameTexture(), 0u);
    Passes(1);
    EXPECT_EQ(delegate.finished, 1);
    // Further passes must not report the same end again.
    Passes(3);
    EXPECT_EQ(delegate.finished, 1);
    video.unloadPlayer();
    EXPECT_FALSE(video.readyToPlay());
    EXPECT_EQ(video.curFrameTexture(), 0u);
}

TEST_F(VideoPlayerTest, ARemoteMovieHasNoFramesButPlays)
{
    vanta::test::LogCapture log;
    VideoPlayer video;
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://127.0.0.1:9/movie.mp4"));
    ASSERT_TRUE(video.loadVideo("http://127.0.0.1:9/movie.mp4"));
    Passes(2);
    ASSERT_TRUE(video.readyToPlay());
    // The remote item has no known length, which reads as 0 rather than as an error.
    EXPECT_EQ(video.durationSeconds(), 0.0f);
    // Playing succeeds although no reader can be made; the only sign is the printed line checked
    // next.
    EXPECT_TRUE(video.playToTexture());
    EXPECT_EQ(log.ConsoleText(), "[prepareReader]Error: non-file url. no video to texture.\n");
    EXPECT_TRUE(video.isPlaying());
    Seconds(1.0);
    EXPECT_EQ(video.curFrameTexture(), 0u);
    // The volume goes to the item, so it needs no reader.
    EXPECT_TRUE(video.setAudioVolume(0.5f));
}

TEST_F(VideoPlayerTest, SeekingGoesToWholeSecondsAndARouteChangeResumesAPausedPlayer)
{
    VideoPlayer video;
    EXPECT_FALSE(video.setAudioVolume(0.5f));
    // 40 frames at 10 a second last 4 s, so the seek to 2 s stays inside the movie.
    ASSERT_TRUE(video.loadVideo(Movie("long", 40)));
    Passes(2);
    ASSERT_TRUE(video.playToTexture());
    video.seekTo(2.6f);
    EXPECT_DOUBLE_EQ(video.player()->CurrentTime(), 2.0);
    video.pause();
    EXPECT_FALSE(video.isPlaying());
    // Without a route change a paused player stays paused.
    Seconds(0.1);
    // The call matters, not its result: curFrameTexture is the place where a paused player may be
    // set going.
    video.curFrameTexture();
    EXPECT_FALSE(video.isPlaying());
    // Any player's route change sets every paused player going at its next frame.
    VideoPlayer other;
    ASSERT_TRUE(other.loadVideo(Movie("other", 2)));
    // The other player's route observer is registered only once its asset has loaded, so the
    // passes must come before the post.
    Passes(2);
    plat::Notification change;
    change.name = plat::kAudioRouteChangeNotification;
    plat::NotificationCenter::Default().Post(change);
    EXPECT_TRUE(VideoPlayerRouteChanged());
    video.curFrameTexture();
    EXPECT_TRUE(video.isPlaying());
    EXPECT_EQ(video.player()->Rate(), 1.0f);
}

TEST_F(VideoPlayerTest, ASecondMovieKeepsThePlayerAndSwitchesItsItem)
{
    VideoPlayer video;
    RecordingDelegate delegate;
    video.setDelegate(&delegate);
    ASSERT_TRUE(video.loadVideo(Movie("first", 3)));
    Passes(2);
    plat::MediaPlayer* player = video.player();
    ASSERT_NE(player, nullptr);
    // Kept for comparing addresses only and never dereferenced, since the first item may be gone
    // after the second load.
    const plat::PlayerItem* firstItem = player->CurrentItem().get();
    ASSERT_TRUE(video.loadVideo(Movie("second", 6)));
    Passes(2);
    EXPECT_EQ(video.player(), player);
    EXPECT_NE(player->CurrentItem().get(), firstItem);
    EXPECT_FLOAT_EQ(video.durationSeconds(), 0.6f);
    // At least 2, not exactly: the ready flags stay set from the first movie, so the second one's
    // item change and its status can each report ready.
    EXPECT_GE(delegate.ready, 2);
    // A folder whose source cannot be read is reported and leaves the item in place.
    vanta::test::LogCapture log;
    // Still true, because the folder is read only later; the failure shows up as console output
    // after the passes.
    ASSERT_TRUE(video.loadVideo("file://" + (m_Dir / "missing")));
    Passes(2);
    EXPECT_NE(log.ConsoleText().find("[prepareAsset]Error: cannot read"), std::string::npos) << log.ConsoleText();
    // prepareAsset gave up before replacing the item, so the second movie's 6 frames still give
    // 0.6 s.
    EXPECT_FLOAT_EQ(video.durationSeconds(), 0.6f);
}

TEST_F(VideoPlayerTest, ThePlayerKeepsItsPicturesOnTheDeviceAndMixesEachAudioTrack)
{
    const std::string folder = m_Dir.Path() + "/withsound";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(vanta::test::WriteFile(
        folder + "/source.json", R"({"fps": 10, "synthetic": {"frames": 5, "width": 8, "height": 8}, "audioTracks": 2})"));
    // The device profile is global and TearDown does not restore it, so the test keeps a copy and
    // puts it back at the end.
    const plat::DeviceProfile saved = plat::CurrentProfile();
    // Expected switches per system version. From 6.0 on, external playback is turned off and the
    // session activated once; 5.1 turns off AirPlay video instead; 4.3 has neither switch, so both
    // stay true.
    const struct
    {
        const char* version;
        bool externalPlayback, airPlayVideo;
        int sessionActivations;
    } cases[] = {{"8.1", false, true, 1}, {"6.0", false, true, 1}, {"5.1", true, false, 0}, {"4.3", true, true, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.version);
        plat::DeviceProfile profile = saved;
        profile.systemVersion = c.version;
        plat::SetCurrentProfile(profile);
        ComputeSystemVersionFlags(c.version);
        // Clears the shared session, so each case counts its own activations from zero.
        plat::AudioSession::Shared().Reset();
        // A new VideoPlayer per case, because the switches are set only when the platform player
        // is first made.
        VideoPlayer video;
        ASSERT_TRUE(video.loadVideo("file://" + folder));
        Passes(2);
        ASSERT_TRUE(video.readyToPlay());
        ASSERT_NE(video.player(), nullptr);
        EXPECT_EQ(video.player()->AllowsExternalPlayback(), c.externalPlayback);
        EXPECT_EQ(video.player()->AllowsAirPlayVideo(), c.airPlayVideo);
        EXPECT_EQ(plat::AudioSession::Shared().ActivationCount(), c.sessionActivations);
        EXPECT_EQ(plat::AudioSession::Shared().IsActive(), c.sessionActivations > 0);
        // The volume reaches every audio track of the item from time zero.
        ASSERT_TRUE(video.setAudioVolume(0.25f));
        const plat::AudioMix& mix = video.player()->CurrentItem()->GetAudioMix();
        // Stops the test on a wrong count, so the loop below cannot index past the end.
        ASSERT_EQ(mix.inputParameters.size(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            // The movie's two audio tracks are expected to have ids 2 and 3.
            EXPECT_EQ(mix.inputParameters[i].trackId, static_cast<int>(2 + i));
            EXPECT_EQ(mix.inputParameters[i].volume, 0.25f);
            EXPECT_EQ(mix.inputParameters[i].atSeconds, 0.0);
        }
    }
    plat::SetCurrentProfile(saved);
    ComputeSystemVersionFlags("8.1");
    plat::AudioSession::Shared().Reset();
}

TEST_F(VideoPlayerTest, AFailedItemPrintsItsOwnErrorAndNeverBecomesReady)
{
    // The second case has no failure reason, so no second line may be printed, not even an empty
    // one.
    const struct
    {
        plat::MediaError error;
        const char* printed;
    } cases[] = {
        {{"Cannot Decode", "The media data could not be decoded."},
         "[prepareAsset]Error: Cannot Decode\nThe media data could not be decoded.\n"},
        {{"Unknown error", ""}, "[prepareAsset]Error: Unknown error\n"},
    };
    for (const auto& c : cases)
    {
        vanta::test::LogCapture log;
        RecordingDelegate delegate;
        VideoPlayer video;
        video.setDelegate(&delegate);
        ASSERT_TRUE(video.loadVideo(Movie("broken", 3)));
        // One drain without Passes, so the item exists but can still be failed before it is
        // reported ready.
        plat::MainQueue::Get().Drain(); // the keys load: the item is made
        ASSERT_NE(video.player(), nullptr);
        video.player()->CurrentItem()->Fail(c.error);
        Passes(2);
        EXPECT_EQ(log.ConsoleText(), c.printed);
        EXPECT_FALSE(video.readyToPlay());
        EXPECT_EQ(delegate.ready, 0);
        // A failed item leaves the player not ready, so the volume is refused although an item
        // exists.
        EXPECT_FALSE(video.setAudioVolume(0.5f));
    }
}
} // namespace
