#pragma once
// Media stand-ins: pixel buffers (CPU memory, 32-bit BGRA rows), sample buffers that
// carry one, and the GLES texture cache, which makes a GL texture on its context and
// uploads a pixel buffer into it (the platform's zero-copy path cannot hold here).
// BGRA pixels go up through TexImageBGRA: as BGRA textures where the driver has
// GL_EXT_texture_format_BGRA8888 (Mesa does), otherwise swizzled to RGBA on the CPU
// (GLES refuses GL_BGRA with the internal format GL_RGBA).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "plat/view.h"

namespace plat
{
class GLContext;

// Status codes of the media calls (0 is success).
inline constexpr int kMediaSuccess = 0;
inline constexpr int kMediaInvalidArgument = -6661;
inline constexpr int kMediaAllocationFailed = -6662;
// The 32-bit BGRA pixel format code.
inline constexpr uint32_t kPixelFormat32BGRA = 1111970369;

class PixelBuffer
{
public:
    // A buffer of that size, its pixels zero; null for a side below 1 or above 16384.
    static std::shared_ptr<PixelBuffer> Create(int width, int height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    size_t BytesPerRow() const { return static_cast<size_t>(m_Width) * 4u; }
    uint32_t PixelFormat() const { return kPixelFormat32BGRA; }
    // The pixels may be read and written between Lock and Unlock.
    void LockBaseAddress() { ++m_Locks; }
    void UnlockBaseAddress()
    {
        if (m_Locks > 0)
            --m_Locks;
    }
    int LockCount() const { return m_Locks; }
    uint8_t* BaseAddress() { return m_Pixels.data(); }
    const uint8_t* BaseAddress() const { return m_Pixels.data(); }

private:
    PixelBuffer(int width, int height);
    int m_Width;
    int m_Height;
    int m_Locks = 0;
    std::vector<uint8_t> m_Pixels;
};

// A media sample: a frame's pixels at a presentation time.
struct SampleBuffer
{
    std::shared_ptr<PixelBuffer> imageBuffer;
    double presentationSeconds = 0.0;
};

class GLCacheTexture;

// A texture cache tied to one GL context.
class GLTextureCache : public std::enable_shared_from_this<GLTextureCache>
{
public:
    // kMediaInvalidArgument without a context.
    static int Create(GLContext* context, std::shared_ptr<GLTextureCache>& cache);

    // A texture over the image (a new GL texture holding its pixels, the size given);
    // kMediaInvalidArgument for no image or a size that is not the image's.
    int CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& image, int width, int height,
                               std::shared_ptr<GLCacheTexture>& texture);
    // Textures no longer held are already gone: nothing to do.
    void Flush() { ++m_Flushes; }
    int FlushCount() const { return m_Flushes; }
    GLContext* Context() const { return m_Context; }

private:
    explicit GLTextureCache(GLContext* context) : m_Context(context) {}
    GLContext* m_Context;
    int m_Flushes = 0;
};

class GLCacheTexture
{
public:
    // Deletes the GL texture on its cache's context.
    ~GLCacheTexture();
    GLCacheTexture(const GLCacheTexture&) = delete;
    GLCacheTexture& operator=(const GLCacheTexture&) = delete;
    uint32_t Name() const { return m_Name; }
    uint32_t Target() const;
    bool IsFlipped() const { return false; }

private:
    friend class GLTextureCache;
    GLCacheTexture(std::shared_ptr<GLTextureCache> cache, uint32_t name) : m_Cache(std::move(cache)), m_Name(name) {}
    std::shared_ptr<GLTextureCache> m_Cache;
    uint32_t m_Name;
};

// A frame of colour bars (eight vertical bars), the frame number written into the
// first row's first pixels (one byte a pixel, in the blue channel) so that frames tell
// apart. Null for a size a pixel buffer cannot have.
std::shared_ptr<PixelBuffer> MakeColourBarsFrame(int width, int height, uint32_t frameNumber);

// Capture devices ------------------------------------------------------------------

inline constexpr const char* kCapturePreset352x288 = "AVCaptureSessionPreset352x288";
inline constexpr const char* kCapturePreset640x480 = "AVCaptureSessionPreset640x480";
inline constexpr const char* kCapturePreset1280x720 = "AVCaptureSessionPreset1280x720";
inline constexpr const char* kCapturePreset1920x1080 = "AVCaptureSessionPreset1920x1080";
inline constexpr const char* kCapturePresetHigh = "AVCaptureSessionPresetHigh";

// A time as value / timescale seconds.
struct MediaTime
{
    int64_t value = 0;
    int32_t timescale = 0;
};

struct FrameRateRange
{
    double minFrameRate = 0.0;
    double maxFrameRate = 0.0;
    // 1 / maxFrameRate and 1 / minFrameRate.
    MediaTime MinFrameDuration() const;
    MediaTime MaxFrameDuration() const;
};

struct CaptureDevice
{
    std::string name;
    int position = 1; // 1 back, 2 front
    // The presets a session over this device can use.
    std::vector<std::string> presets;
    // The active format's frame-rate ranges; hasActiveFormat false: the device has no
    // active format to ask (older systems).
    std::vector<FrameRateRange> frameRateRanges;
    bool hasActiveFormat = true;
    bool lockable = true;
    // What was set while the device was locked.
    MediaTime activeMinFrameDuration;
    MediaTime activeMaxFrameDuration;
};

// The devices of the system and the person's answer about camera access, from the
// current profile (made on first use).
class CaptureDevices
{
public:
    static CaptureDevices& Get();
    // Again from the current profile, as made (tests that changed them).
    void Reset();
    std::vector<std::shared_ptr<CaptureDevice>>& Devices() { return m_Devices; }
    // 0 not determined, 1 restricted, 2 denied, 3 authorized.
    int authorizationStatus = 3;
    // Systems without capture permissions cannot be asked.
    bool answersAuthorizationQuery = true;

private:
    CaptureDevices() { Reset(); }
    std::vector<std::shared_ptr<CaptureDevice>> m_Devices;
};

// A capture session over one device: while running it delivers colour-bar frames of
// its preset's size on the main queue, one per frame duration of virtual time.
class CaptureSession
{
public:
    using FrameHandler = std::function<void(const SampleBuffer&)>;
    CaptureSession();
    ~CaptureSession();
    CaptureSession(const CaptureSession&) = delete;
    CaptureSession& operator=(const CaptureSession&) = delete;

    void SetDevice(std::shared_ptr<CaptureDevice> device) { m_Device = std::move(device); }
    const std::shared_ptr<CaptureDevice>& Device() const { return m_Device; }
    bool CanSetPreset(const std::string& preset) const;
    void SetPreset(const std::string& preset) { m_Preset = preset; }
    const std::string& Preset() const { return m_Preset; }
    // The output's minimum frame duration (used when the device was not configured).
    void SetMinFrameDuration(MediaTime duration) { m_MinFrameDuration = duration; }
    MediaTime MinFrameDuration() const { return m_MinFrameDuration; }
    void SetFrameHandler(FrameHandler handler) { m_Handler = std::move(handler); }
    // The video output's settings: late frames dropped (at most one frame a pass) or
    // all delivered, and the pixel format asked for (0 until set; frames are BGRA).
    void SetAlwaysDiscardsLateVideoFrames(bool discard) { m_DiscardsLateFrames = discard; }
    bool AlwaysDiscardsLateVideoFrames() const { return m_DiscardsLateFrames; }
    void SetVideoPixelFormat(uint32_t format) { m_VideoPixelFormat = format; }
    uint32_t VideoPixelFormat() const { return m_VideoPixelFormat; }
    // Take the device input and the video output off the session.
    void RemoveInput() { m_Device.reset(); }
    void RemoveOutput() { m_Handler = nullptr; }

    void StartRunning();
    void StopRunning();
    bool IsRunning() const { return m_Running; }
    // Posts the frames that are due by the clock to the main queue (the host calls it
    // every pass for every running session).
    void PostDueFrames(double now);
    static void PostDueFramesOfAll(double now);
    // One frame now, on this thread (tests).
    void DeliverFrame();

private:
    double FrameSeconds() const;
    std::shared_ptr<CaptureDevice> m_Device;
    std::string m_Preset = kCapturePresetHigh;
    MediaTime m_MinFrameDuration;
    FrameHandler m_Handler;
    bool m_DiscardsLateFrames = true;
    uint32_t m_VideoPixelFormat = 0;
    bool m_Running = false;
    double m_NextFrame = 0.0;
    uint32_t m_Frames = 0;
    std::shared_ptr<bool> m_Alive;
};

// Movies ------------------------------------------------------------------------

// Posted through the default notification center by the script's audio-route-change.
inline constexpr const char* kAudioRouteChangeNotification = "AVAudioSessionRouteChangeNotification";

// The shared audio session: its active flag and how often it was made active,
// recorded; the audio kit plays regardless.
class AudioSession
{
public:
    static AudioSession& Shared();
    bool SetActive(bool active);
    bool IsActive() const { return m_Active; }
    int ActivationCount() const { return m_Activations; }
    void Reset() { m_Active = false; m_Activations = 0; }

private:
    bool m_Active = false;
    int m_Activations = 0;
};
inline constexpr const char* kPlayerItemDidPlayToEndNotification = "AVPlayerItemDidPlayToEndTimeNotification";

// The frames of a movie in a local folder, described by its source.json: {"fps": N,
// "frames": ["0.png", ...]} (PNG files of the folder, plain names) or {"fps": N,
// "synthetic": {"frames": N, "width": W, "height": H}} (colour bars).
struct MediaSource
{
    std::string folder;
    double fps = 0.0;
    std::vector<std::string> frameFiles;
    bool synthetic = false;
    int frameCount = 0;
    int width = 0, height = 0; // the synthetic frames' size; the first PNG's otherwise
    int audioTracks = 0;       // "audioTracks": silent tracks, ids 2, 3, ... after the video's 1
    double DurationSeconds() const { return fps > 0.0 ? frameCount / fps : 0.0; }
    // Frame i (0-based) as a pixel buffer; null for an index outside the movie or a
    // file that is no PNG picture.
    std::shared_ptr<PixelBuffer> Frame(int index) const;
};
// The largest source.json read, and the most frames and audio tracks a source may have.
inline constexpr size_t kMaxSourceJsonBytes = 1 << 20;
inline constexpr int kMaxSourceFrames = 100000;
inline constexpr int kMaxSourceAudioTracks = 16;
// Reads the folder's source.json; false with a reason for one that is not valid.
bool LoadMediaSource(const std::string& folder, MediaSource& source, std::string& error);
// The same from the text of a source.json (the frame files are not opened).
bool ParseMediaSource(const std::string& json, const std::string& folder, MediaSource& source, std::string& error);
// A PNG picture as BGRA pixels; null for bytes that are no picture of at most
// 4096 pixels a side.
std::shared_ptr<PixelBuffer> DecodePngToPixelBuffer(const std::vector<uint8_t>& png);

// A movie by URL: a file URL names a folder with a source.json; other URLs (remote
// movies) are playable without frames and without a known duration.
class MediaAsset : public std::enable_shared_from_this<MediaAsset>
{
public:
    // Null for an empty URL.
    static std::shared_ptr<MediaAsset> FromURL(const std::string& url);
    const std::string& URL() const { return m_Url; }
    bool IsFileURL() const { return m_File; }
    // Loads the keys ("tracks", "playable") and posts done to the main queue (the next
    // pass). A file whose source cannot be read fails its keys with the reason.
    void LoadValuesAsynchronously(std::function<void()> done);
    // 0 unknown, 2 loaded, 3 failed.
    int StatusOfKey(const std::string& key, std::string* error) const;
    bool IsPlayable() const { return m_Status == 2; }
    bool HasVideoTrack() const { return m_File && m_Status == 2; }
    const MediaSource& Source() const { return m_Source; }
    // Seconds; negative when the duration is not known.
    double DurationSeconds() const;
    // The ids of the audio tracks (none for a remote URL or before the keys load).
    std::vector<int> AudioTrackIds() const;

private:
    std::string m_Url;
    std::string m_Path;
    bool m_File = false;
    int m_Status = 0;
    std::string m_Error;
    MediaSource m_Source;
};

// A track's volume from a time on (the mix's input parameters).
struct AudioMixInputParameters
{
    int trackId = 0;
    float volume = 1.0f;
    double atSeconds = 0.0;
};
struct AudioMix
{
    std::vector<AudioMixInputParameters> inputParameters;
};

// The error a failed item carries.
struct MediaError
{
    std::string localizedDescription;
    std::string localizedFailureReason; // empty when there is none
};

// An item of a player; its status becomes ready (1) on the pass after it is made
// (observers hear it on the main queue), or failed (2) for an asset without keys or
// after Fail.
class PlayerItem
{
public:
    explicit PlayerItem(std::shared_ptr<MediaAsset> asset);
    ~PlayerItem();
    const std::shared_ptr<MediaAsset>& Asset() const { return m_Asset; }
    int Status() const { return m_Status; }
    // Called with each change of the status on the main queue; with initial, at once.
    void ObserveStatus(std::function<void(int status)> observer, bool initial);
    void StopObservingStatus() { m_StatusObserver = nullptr; }
    double DurationSeconds() const { return m_Asset->DurationSeconds(); }
    // The error of a failed item (empty texts otherwise).
    const MediaError& Error() const { return m_Error; }
    // Makes the status fail with the error on the pass it would become ready (tests).
    void Fail(MediaError error);
    // The mix the item's audio plays with; recorded, the stand-in plays no sound.
    void SetAudioMix(AudioMix mix) { m_AudioMix = std::move(mix); }
    const AudioMix& GetAudioMix() const { return m_AudioMix; }

private:
    std::shared_ptr<MediaAsset> m_Asset;
    int m_Status = 0;
    MediaError m_Error;
    bool m_Fails = false;
    AudioMix m_AudioMix;
    std::function<void(int)> m_StatusObserver;
    std::shared_ptr<bool> m_Alive;
};

// A player on the virtual clock: the time moves at the rate from where it was last
// set, up to the item's duration, where the item's end is posted (once per play).
class MediaPlayer
{
public:
    MediaPlayer();
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    const std::shared_ptr<PlayerItem>& CurrentItem() const { return m_Item; }
    // Replaces the item (the time goes back to 0); observers of the current item hear
    // it at once.
    void ReplaceCurrentItem(std::shared_ptr<PlayerItem> item);
    void ObserveCurrentItem(std::function<void(PlayerItem* item)> observer, bool initial);
    void StopObservingCurrentItem() { m_ItemObserver = nullptr; }
    float Rate() const { return m_Rate; }
    void SetRate(float rate);
    // External playback: offered from 6.0 on, the older AirPlay video switch from 5.0
    // on (the profile's version); both on until switched off, recorded.
    static bool HasAllowsExternalPlayback();
    static bool HasAllowsAirPlayVideo();
    bool AllowsExternalPlayback() const { return m_AllowsExternalPlayback; }
    void SetAllowsExternalPlayback(bool allows) { m_AllowsExternalPlayback = allows; }
    bool AllowsAirPlayVideo() const { return m_AllowsAirPlayVideo; }
    void SetAllowsAirPlayVideo(bool allows) { m_AllowsAirPlayVideo = allows; }
    void Play() { SetRate(1.0f); }
    void Pause() { SetRate(0.0f); }
    double CurrentTime() const;
    void Seek(double seconds);
    // The end of the current item when the time has reached it (the host calls it every
    // pass for every player; the notification goes out on the main queue).
    void PostEndIfDue();
    static void PostEndsOfAll();

private:
    std::shared_ptr<PlayerItem> m_Item;
    std::function<void(PlayerItem*)> m_ItemObserver;
    float m_Rate = 0.0f;
    bool m_AllowsExternalPlayback = true;
    bool m_AllowsAirPlayVideo = true;
    double m_Base = 0.0;
    double m_StartedAt = 0.0;
    bool m_EndPosted = false;
    std::shared_ptr<bool> m_Alive;
};

// Reads an asset's frames in order as BGRA sample buffers, from time 0.
class AssetReader
{
public:
    // Null (with a reason) for an asset without frames.
    static std::shared_ptr<AssetReader> Create(const std::shared_ptr<MediaAsset>& asset, std::string& error);
    bool StartReading();
    // 0 unknown, 1 reading, 2 completed, 3 failed, 4 cancelled.
    int Status() const { return m_Status; }
    // The next frame; null at the end (the status becomes completed).
    std::shared_ptr<SampleBuffer> CopyNextSampleBuffer();
    void CancelReading() { m_Status = 4; }

private:
    std::shared_ptr<MediaAsset> m_Asset;
    int m_Status = 0;
    int m_Next = 0;
};

// The full-screen movie player ------------------------------------------------------

inline constexpr const char* kMoviePlayerPlaybackDidFinishNotification = "MPMoviePlayerPlaybackDidFinishNotification";
inline constexpr const char* kMoviePlayerDidExitFullscreenNotification = "MPMoviePlayerDidExitFullscreenNotification";

// Plays its movie from Play for the movie's duration on the virtual clock, then posts
// the finish notification (object: the player) on the main queue; a movie of unknown
// length (a remote one) plays until stopped.
class MoviePlayer
{
public:
    explicit MoviePlayer(std::string url);
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    const std::string& ContentURL() const { return m_Url; }
    void SetBackgroundColor(float r, float g, float b, float a) { m_Background[0] = r, m_Background[1] = g, m_Background[2] = b, m_Background[3] = a; }
    const float* BackgroundColor() const { return m_Background; }
    void SetControlStyle(int style) { m_ControlStyle = style; }
    int ControlStyle() const { return m_ControlStyle; }
    void SetScalingMode(int mode) { m_ScalingMode = mode; }
    int ScalingMode() const { return m_ScalingMode; }
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying() const { return m_Playing; }
    int PlayCount() const { return m_Plays; }
    // Seconds; negative when unknown.
    double DurationSeconds() const { return m_Duration; }
    // The host calls it every pass.
    static void PostDueFinishes();

private:
    std::string m_Url;
    float m_Background[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int m_ControlStyle = 1;
    int m_ScalingMode = 1;
    bool m_Playing = false;
    int m_Plays = 0;
    double m_Duration = -1.0;
    double m_Played = 0.0;
    double m_StartedAt = 0.0;
    bool m_FinishPosted = false;
};

// The view controller that shows a movie player full screen: presented modally, it
// plays the movie when it has appeared. The person leaving full screen (the script's
// dismiss) posts the exit notification; the controller stays until dismissed.
class MoviePlayerViewController : public ViewController
{
public:
    // Whether a controller can be made for the URL (not for an empty one).
    static bool CanShow(const std::string& url) { return !url.empty(); }
    explicit MoviePlayerViewController(const std::string& url);
    MoviePlayer* GetMoviePlayer() const { return m_Player.get(); }
    void viewDidAppear(bool animated) override;
    void UserDismiss() override;

private:
    std::unique_ptr<MoviePlayer> m_Player;
};

namespace gl
{
// glTexImage2D of BGRA pixels (rows bytesPerRow apart, first row first) into the
// bound texture of the target: tightly packed rows go up unchanged as a GL_BGRA_EXT
// texture where the current context has GL_EXT_texture_format_BGRA8888; otherwise the
// pixels are swizzled on the CPU into a GL_RGBA / GL_UNSIGNED_BYTE texture. Either
// samples as the same RGBA colours.
void TexImageBGRA(uint32_t target, int level, int width, int height, const uint8_t* bgra, size_t bytesPerRow);
} // namespace gl
} // namespace plat
