#pragma once
// A movie player: into a view, or for movies in local files into textures, decoded in
// step with the player's clock and turned into textures by the video frame sampler.
// It tells its delegate when it is ready and when the movie ends and prints its
// errors. Main thread only.
#include "Classes/Vanta/CMVideoSampling.h"
#include "plat/view.h"

#include <cstdint>
#include <memory>
#include <string>

namespace plat
{
class AssetReader;
class MediaAsset;
struct MediaError;
class MediaPlayer;
class PlayerItem;
struct SampleBuffer;
}

// A media time: value / timescale seconds; flags bit 0 marks a valid time.
struct CMTime
{
    int64_t value = 0;
    int32_t timescale = 0;
    uint32_t flags = 0;
    int64_t epoch = 0;
};
CMTime CMTimeZero();
CMTime CMTimeMakeWithSeconds(double seconds, int32_t timescale);
double CMTimeGetSeconds(const CMTime& time);
// -1, 0 or 1; an invalid time is less than any valid one.
int CMTimeCompare(const CMTime& a, const CMTime& b);

class VideoPlayerDelegate
{
public:
    virtual ~VideoPlayerDelegate() = default;
    virtual void onPlayerReady() = 0;
    virtual void onPlayerDidFinishPlayingVideo() = 0;
};

// A view that shows a player.
class VideoPlayerView : public plat::View
{
public:
    explicit VideoPlayerView(plat::Size bounds) : plat::View(bounds) {}
    ~VideoPlayerView() override { m_Player = nullptr; }
    plat::MediaPlayer* player() const { return m_Player; }
    void setPlayer(plat::MediaPlayer* player) { m_Player = player; }

private:
    plat::MediaPlayer* m_Player = nullptr;
};

class VideoPlayer
{
public:
    VideoPlayer();
    ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    static bool CanPlayToTexture(const std::string& url);
    bool loadVideo(const std::string& url);
    bool playToView(VideoPlayerView* view) { return play(view); }
    bool playToTexture() { return play(nullptr); }
    bool isPlaying() const;
    void pause();
    void resume();
    void rewind() { seekToTimestamp(CMTimeZero()); }
    void seekTo(float seconds);
    void seekToTimestamp(CMTime time);
    uintptr_t curFrameTexture();
    bool setAudioVolume(float volume);
    bool readyToPlay() const { return m_PlayerReady; }
    float videoWidth() const { return m_VideoWidth; }
    float videoHeight() const { return m_VideoHeight; }
    CMTime duration() const { return m_Duration; }
    float durationSeconds() const;
    void unloadPlayer();
    VideoPlayerDelegate* delegate() const { return m_Delegate; }
    void setDelegate(VideoPlayerDelegate* delegate) { m_Delegate = delegate; }

    // The platform player (null before the first successful load) and the audio
    // volume set last (tests).
    plat::MediaPlayer* player() const { return m_Player.get(); }
    float audioVolume() const { return m_AudioVolume; }

private:
    bool play(VideoPlayerView* view);
    void prepareAsset(const std::shared_ptr<plat::MediaAsset>& asset);
    void itemStatusChanged(int status);
    void currentItemChanged(plat::PlayerItem* item);
    void readinessTest();
    void prepareReader();
    void cleanupCVTextureCache();
    void cleanupAssetReader();
    void cleanupPlayer();
    static void reportErrorWithString(const char* text, const char* category);
    // The error's description, then its failure reason on a line of its own.
    static void reportError(const plat::MediaError& error, const char* category);

    VideoPlayerDelegate* m_Delegate = nullptr;
    std::shared_ptr<plat::PlayerItem> m_PlayerItem;
    std::unique_ptr<plat::MediaPlayer> m_Player;
    std::shared_ptr<plat::AssetReader> m_Reader;
    std::shared_ptr<plat::SampleBuffer> m_CMSampleBuffer;
    CMVideoSampling m_VideoSampling;
    CMTime m_Duration;
    CMTime m_CurTime;
    CMTime m_CurFrameTimestamp;
    CMTime m_LastFrameTimestamp;
    float m_VideoWidth = 0.0f;
    float m_VideoHeight = 0.0f;
    bool m_PlayerReady = false;
    bool m_AssetReady = false;
    bool m_ItemReady = false;
    float m_AudioVolume = 1.0f;
    int m_EndObserver = -1;
    int m_RouteObserver = -1;
    std::shared_ptr<bool> m_Alive;
};

// Whether any player has heard an audio route change (never cleared but by tests).
bool VideoPlayerRouteChanged();
void ResetVideoPlayerRouteChangeForTests();
