/*
 * Loads a movie through a chain of callbacks and plays it, handing out the frame due at the
 * player's clock as a texture. loadVideo starts loading the asset's keys, and prepareAsset then
 * makes the item and, the first time, the player. The item's status and the player's current item
 * each set a flag, and readinessTest lets play through once both are set. For textures an asset
 * reader is added, from which curFrameTexture pulls samples whenever the caller asks. Callbacks
 * that touch the object hold a weak reference to m_Alive and do nothing once it is gone.
 */
#include "Classes/Vanta/VideoPlayer.h"

#include "Classes/PlayerEntry.h"
#include "plat/media.h"
#include "plat/notify.h"
#include "runtime/core/files/Log.h"

#include <cmath>

namespace
{
// Shared by every player: set by any player's route change, never cleared.
bool g_RouteChanged = false;
// Units per second of the times made here: a frame at 10 frames a second lasts 60 units, one at 30
// lasts 20, so such timestamps are exact integers.
constexpr int32_t kTimescale = 600;
} // namespace

// Sets the valid bit and a timescale of 1, unlike a default CMTime, which is invalid and compares
// below zero time.
CMTime CMTimeZero()
{
    CMTime time;
    time.timescale = 1;
    time.flags = 1;
    return time;
}

// Rounds to the nearest unit, so 0.25 s at 600 gives 150 even if the double is slightly off.
CMTime CMTimeMakeWithSeconds(double seconds, int32_t timescale)
{
    CMTime time;
    time.value = static_cast<int64_t>(std::llround(seconds * timescale));
    time.timescale = timescale;
    time.flags = 1;
    return time;
}

// An invalid time, or one whose timescale is not positive, counts as 0 seconds, which also avoids
// a division by zero.
double CMTimeGetSeconds(const CMTime& time)
{
    return (time.flags & 1) && time.timescale > 0 ? static_cast<double>(time.value) / time.timescale : 0.0;
}

int CMTimeCompare(const CMTime& a, const CMTime& b)
{
    const bool validA = (a.flags & 1) && a.timescale > 0, validB = (b.flags & 1) && b.timescale > 0;
    if (!validA || !validB)
        return validA == validB ? 0 : validA ? 1 : -1;
    // Cross-multiplying compares without rounding: 300/600 against 1/1 becomes 300 against 600, so
    // -1. A 64-bit value times a 32-bit timescale can overflow 64 bits, hence the wider type.
    const __int128 left = static_cast<__int128>(a.value) * b.timescale;
    const __int128 right = static_cast<__int128>(b.value) * a.timescale;
    return left < right ? -1 : left > right ? 1 : 0;
}

bool VideoPlayerRouteChanged()
{
    return g_RouteChanged;
}

void ResetVideoPlayerRouteChangeForTests()
{
    g_RouteChanged = false;
}

VideoPlayer::VideoPlayer() : m_Alive(std::make_shared<bool>(true))
{
    m_Duration = m_CurTime = m_CurFrameTimestamp = m_LastFrameTimestamp = CMTimeZero();
}

VideoPlayer::~VideoPlayer()
{
    unloadPlayer();
}

bool VideoPlayer::CanPlayToTexture(const std::string& url)
{
    return url.rfind("file://", 0) == 0;
}

void VideoPlayer::reportErrorWithString(const char* text, const char* category)
{
    PrintConsole("[%s]Error: %s\n", category, text);
}

void VideoPlayer::reportError(const plat::MediaError& error, const char* category)
{
    PrintConsole("[%s]Error: %s\n", category, error.localizedDescription.c_str());
    if (!error.localizedFailureReason.empty())
        PrintConsole("%s\n", error.localizedFailureReason.c_str());
}

// True means only that loading has begun. Failures of the keys or of playability come later, as
// console output from prepareAsset.
bool VideoPlayer::loadVideo(const std::string& url)
{
    std::shared_ptr<plat::MediaAsset> asset = plat::MediaAsset::FromURL(url);
    if (!asset)
        return false;
    std::weak_ptr<bool> alive = m_Alive;
    asset->LoadValuesAsynchronously([this, alive, asset] {
        if (!alive.expired())
            prepareAsset(asset);
    });
    return true;
}

void VideoPlayer::prepareAsset(const std::shared_ptr<plat::MediaAsset>& asset)
{
    // Both checks return before any member is touched, so a movie that fails to load leaves the
    // previous item and its observers in place.
    for (const char* key : {"tracks", "playable"})
    {
        std::string error;
        if (asset->StatusOfKey(key, &error) == 3)
        {
            reportErrorWithString(error.c_str(), "prepareAsset");
            return;
        }
    }
    if (!asset->IsPlayable())
    {
        reportErrorWithString("Item cannot be played", "prepareAsset");
        return;
    }
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    // The item and its end observer are made and dropped together, so m_EndObserver is a real
    // registration whenever m_PlayerItem is set.
    if (m_PlayerItem)
    {
        m_PlayerItem->StopObservingStatus();
        center.RemoveObserver(m_EndObserver);
        m_EndObserver = -1;
        m_PlayerItem.reset();
    }
    // Stored before its status is observed, because itemStatusChanged reads m_PlayerItem and must
    // find the new item there.
    m_PlayerItem = std::make_shared<plat::PlayerItem>(asset);
    std::weak_ptr<bool> alive = m_Alive;
    m_PlayerItem->ObserveStatus(
        [this, alive](int status) {
            if (!alive.expired())
                itemStatusChanged(status);
        },
        true);
    m_EndObserver = center.AddObserver(plat::kPlayerItemDidPlayToEndNotification, m_PlayerItem.get(),
                                       [this, alive](const plat::Notification&) {
                                           if (!alive.expired() && m_Delegate)
                                               m_Delegate->onPlayerDidFinishPlayingVideo();
                                       });
    // The player is made once and kept for later movies, so the playback switches, the audio
    // session and the route observer are set up here only. A later load just swaps the item.
    if (!m_Player)
    {
        m_Player = std::make_unique<plat::MediaPlayer>();
        m_Player->ReplaceCurrentItem(m_PlayerItem);
        m_Player->ObserveCurrentItem(
            [this, alive](plat::PlayerItem* item) {
                if (!alive.expired())
                    currentItemChanged(item);
            },
            true);
        if (plat::MediaPlayer::HasAllowsExternalPlayback())
            m_Player->SetAllowsExternalPlayback(false);
        else if (plat::MediaPlayer::HasAllowsAirPlayVideo())
            m_Player->SetAllowsAirPlayVideo(false);
        if (SystemVersion60OrNewer)
            plat::AudioSession::Shared().SetActive(true);
        if (SystemVersion60OrNewer)
            m_RouteObserver = center.AddObserver(plat::kAudioRouteChangeNotification, nullptr,
                                                 [](const plat::Notification&) { g_RouteChanged = true; });
        return;
    }
    if (m_Player->CurrentItem() == m_PlayerItem)
        m_Player->Seek(0.0);
    else
        m_Player->ReplaceCurrentItem(m_PlayerItem);
}

void VideoPlayer::currentItemChanged(plat::PlayerItem* item)
{
    // A player without an item says so with a null value.
    if (!item)
        return;
    m_ItemReady = true;
    readinessTest();
}

void VideoPlayer::itemStatusChanged(int status)
{
    if (status == 2)
    {
        if (m_PlayerItem)
            reportError(m_PlayerItem->Error(), "prepareAsset");
        return;
    }
    // Only status 1 goes on to fill in size and duration; a failed item never sets m_AssetReady
    // here.
    if (status != 1 || !m_PlayerItem)
        return;
    const std::shared_ptr<plat::MediaAsset>& asset = m_PlayerItem->Asset();
    if (asset->HasVideoTrack())
    {
        m_VideoWidth = static_cast<float>(asset->Source().width);
        m_VideoHeight = static_cast<float>(asset->Source().height);
    }
    const double seconds = m_PlayerItem->DurationSeconds();
    // A negative or NaN duration fails the comparison and is stored as an invalid time, which
    // durationSeconds reports as 0. A length of 0.5 s is stored as 300/600.
    m_Duration = seconds >= 0.0 ? CMTimeMakeWithSeconds(seconds, kTimescale) : CMTime();
    m_AssetReady = true;
    readinessTest();
}

// Called from both callbacks, so their order does not matter. The flags stay set until
// unloadPlayer, so the delegate can hear onPlayerReady more than once. m_PlayerReady is set first,
// which lets the delegate call play from inside onPlayerReady.
void VideoPlayer::readinessTest()
{
    if (m_AssetReady && m_ItemReady)
    {
        m_PlayerReady = true;
        if (m_Delegate)
            m_Delegate->onPlayerReady();
    }
}

// A null view means playing into textures. A reader that cannot be made is only printed: the movie
// still plays and the result is still true. A view receives a raw pointer; the player stays owned
// here.
bool VideoPlayer::play(VideoPlayerView* view)
{
    if (!m_PlayerReady)
        return false;
    if (view)
        view->setPlayer(m_Player.get());
    else
        prepareReader();
    m_CurFrameTimestamp = m_LastFrameTimestamp = CMTimeZero();
    m_Player->Play();
    return true;
}

void VideoPlayer::prepareReader()
{
    if (!m_PlayerReady)
        return;
    cleanupAssetReader();
    const std::shared_ptr<plat::MediaAsset>& asset = m_PlayerItem->Asset();
    // Without a file URL no reader exists after this, and curFrameTexture then returns 0.
    if (!asset->IsFileURL())
    {
        reportErrorWithString("non-file url. no video to texture.", "prepareReader");
        return;
    }
    std::string error;
    m_Reader = plat::AssetReader::Create(asset, error);
    if (!m_Reader)
    {
        reportErrorWithString(error.c_str(), "prepareReader");
        reportErrorWithString("canAddOutput returned false", "prepareReader");
        return;
    }
    if (m_Reader->StartReading())
    {
        cleanupCVTextureCache();
        InitVideoSampling(&m_VideoSampling);
    }
    else
        reportErrorWithString("The reader could not start reading", "prepareReader");
}

bool VideoPlayer::isPlaying() const
{
    return m_PlayerReady && m_Player && m_Player->Rate() != 0.0f;
}

// m_PlayerReady implies a player, since only the player's item callback sets m_ItemReady and
// unloadPlayer clears the flags, so no null check is needed.
void VideoPlayer::pause()
{
    if (m_PlayerReady && m_Player->Rate() != 0.0f)
        m_Player->Pause();
}

void VideoPlayer::resume()
{
    if (m_PlayerReady && m_Player->Rate() == 0.0f)
        m_Player->Play();
}

// The cast drops the fraction: 2.6 seeks to 2 s.
void VideoPlayer::seekTo(float seconds)
{
    CMTime time;
    time.value = static_cast<int64_t>(seconds);
    time.timescale = 1;
    time.flags = 1;
    seekToTimestamp(time);
}

// Moves the player's clock and both frame timestamps, but not the reader; after a forward seek
// curFrameTexture reads on through the samples until it passes the new time.
void VideoPlayer::seekToTimestamp(CMTime time)
{
    if (m_Player)
        m_Player->Seek(CMTimeGetSeconds(time));
    m_CurFrameTimestamp = m_LastFrameTimestamp = time;
}

uintptr_t VideoPlayer::curFrameTexture()
{
    if (!m_Reader)
        return 0;
    // The texture sampled last, returned again when no newer frame is due.
    uintptr_t result = CurrentSampledTexture(&m_VideoSampling);
    const CMTime now = m_Player ? CMTimeMakeWithSeconds(m_Player->CurrentTime(), kTimescale) : CMTimeZero();
    // Must come before the early return below: a paused clock gives the same time on each call, so
    // this code would not be reached after it.
    if (g_RouteChanged && m_Player && m_Player->Rate() == 0.0f)
        m_Player->SetRate(1.0f);
    if (CMTimeCompare(now, m_CurTime) == 0 || m_Reader->Status() != 1)
        return result;
    m_CurTime = now;
    // Reads until a sample lies beyond the clock, dropping those in between. At 0.25 s (150 units)
    // with samples every 60, it passes 120 and stops at 180, so the frame shown is the first one
    // after the clock.
    while (m_Reader->Status() == 1)
    {
        if (CMTimeCompare(m_CurFrameTimestamp, m_CurTime) > 0)
            break;
        m_CMSampleBuffer.reset();
        m_CMSampleBuffer = m_Reader->CopyNextSampleBuffer();
        if (!m_CMSampleBuffer)
        {
            cleanupCVTextureCache();
            return 0;
        }
        m_CurFrameTimestamp = CMTimeMakeWithSeconds(m_CMSampleBuffer->presentationSeconds, kTimescale);
    }
    // Uploads at most one frame per call. After a seek both timestamps are equal, so nothing is
    // uploaded until a sample has been read.
    if (CMTimeCompare(m_LastFrameTimestamp, m_CurFrameTimestamp) < 0)
    {
        m_LastFrameTimestamp = m_CurFrameTimestamp;
        uint32_t width = 0, height = 0;
        result = SampleVideoFrame(&m_VideoSampling, *m_CMSampleBuffer, &width, &height);
        m_VideoWidth = static_cast<float>(width);
        m_VideoHeight = static_cast<float>(height);
    }
    return result;
}

// Gives each audio track of the current item the same volume from time 0. Before the player is
// ready it returns false and keeps the old m_AudioVolume.
bool VideoPlayer::setAudioVolume(float volume)
{
    if (!m_PlayerReady || !m_PlayerItem)
        return false;
    m_AudioVolume = volume;
    plat::AudioMix mix;
    for (int trackId : m_PlayerItem->Asset()->AudioTrackIds())
        mix.inputParameters.push_back({trackId, volume, 0.0});
    m_PlayerItem->SetAudioMix(std::move(mix));
    return true;
}

float VideoPlayer::durationSeconds() const
{
    return (m_Duration.flags & 1) ? static_cast<float>(CMTimeGetSeconds(m_Duration)) : 0.0f;
}

void VideoPlayer::cleanupCVTextureCache()
{
    m_CMSampleBuffer.reset();
    ReleaseVideoSampling(&m_VideoSampling);
}

void VideoPlayer::cleanupAssetReader()
{
    if (m_Reader)
        m_Reader->CancelReading();
    m_Reader.reset();
}

// Observers are removed before the player is paused and released, so teardown does not call back
// into this object. An id of -1 means no registration.
void VideoPlayer::cleanupPlayer()
{
    plat::NotificationCenter& center = plat::NotificationCenter::Default();
    if (m_Player)
    {
        if (m_RouteObserver >= 0)
            center.RemoveObserver(m_RouteObserver);
        m_RouteObserver = -1;
        if (m_PlayerItem)
            m_PlayerItem->StopObservingStatus();
        m_Player->StopObservingCurrentItem();
        m_Player->Pause();
        m_Player.reset();
    }
    if (m_PlayerItem)
    {
        if (m_EndObserver >= 0)
            center.RemoveObserver(m_EndObserver);
        m_EndObserver = -1;
        m_PlayerItem.reset();
    }
}

// Works at any stage, even with nothing loaded, as each step checks what exists. m_Alive, the
// delegate and the volume are kept, so the object can load again.
void VideoPlayer::unloadPlayer()
{
    cleanupCVTextureCache();
    cleanupAssetReader();
    cleanupPlayer();
    m_VideoWidth = m_VideoHeight = 0.0f;
    m_CurTime = m_Duration = m_CurFrameTimestamp = m_LastFrameTimestamp = CMTimeZero();
    m_PlayerReady = m_AssetReady = m_ItemReady = false;
}
