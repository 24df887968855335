/*
 * Supplies pixel buffers, GL textures made from them, and capture sessions that produce colour
 * bars in place of camera pictures. A running session sits in a shared list; PostDueFramesOfAll
 * passes the time to the listed sessions, which queue deliveries on the main queue, where a frame
 * is built and given to the session's handler. Textures take another path: the cache uploads a
 * buffer through gl::TexImageBGRA, which sends BGRA directly or swaps red and blue first,
 * depending on the context. GL code here puts back the context, texture binding and unpack
 * alignment it changes. CaptureDevices lists the current profile's devices once Reset has run.
 */
#include "plat/media.h"

#include "plat/gl.h"
#include "plat/profile.h"
#include "plat/queue.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <vector>

namespace plat
{
namespace
{
// Keeps the largest buffer at 16384 * 16384 * 4 bytes, which is 1 GiB.
constexpr int kMaxPixelBufferSide = 16384;

// Makes the context current for the scope and restores the previous one after.
class CurrentContextScope
{
public:
    explicit CurrentContextScope(GLContext* context) : m_Previous(GLContext::Current())
    {
        // Stays false when the context is null, already current or refused, so the destructor then
        // leaves the current context alone.
        m_Switched = context && context != m_Previous && GLContext::SetCurrent(context);
    }
    ~CurrentContextScope()
    {
        if (m_Switched)
            GLContext::SetCurrent(m_Previous);
    }
    CurrentContextScope(const CurrentContextScope&) = delete;
    CurrentContextScope& operator=(const CurrentContextScope&) = delete;

private:
    GLContext* m_Previous;
    bool m_Switched = false;
};
} // namespace

// Checks nothing itself; Create rejects sizes out of range before it gets here.
PixelBuffer::PixelBuffer(int width, int height)
    : m_Width(width), m_Height(height), m_Pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u)
{
}

std::shared_ptr<PixelBuffer> PixelBuffer::Create(int width, int height)
{
    if (width < 1 || height < 1 || width > kMaxPixelBufferSide || height > kMaxPixelBufferSide)
        return nullptr;
    return std::shared_ptr<PixelBuffer>(new PixelBuffer(width, height));
}

int GLTextureCache::Create(GLContext* context, std::shared_ptr<GLTextureCache>& cache)
{
    // Cleared first, so a failure leaves the caller with null and not with an older cache.
    cache.reset();
    if (!context)
        return kMediaInvalidArgument;
    cache = std::shared_ptr<GLTextureCache>(new GLTextureCache(context));
    return kMediaSuccess;
}

int GLTextureCache::CreateTextureFromImage(const std::shared_ptr<PixelBuffer>& image, int width, int height,
                                           std::shared_ptr<GLCacheTexture>& texture)
{
    texture.reset();
    // The size must match the image exactly; nothing is scaled or cropped.
    if (!image || width != image->Width() || height != image->Height())
        return kMediaInvalidArgument;
    CurrentContextScope current(m_Context);
    // Remembers the caller's texture binding, which is put back after the upload.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint name = 0;
    glGenTextures(1, &name);
    // GL does not hand out 0 as a texture name, so a 0 left here means that none was generated.
    if (name == 0)
        return kMediaAllocationFailed;
    glBindTexture(GL_TEXTURE_2D, name);
    image->LockBaseAddress();
    gl::TexImageBGRA(GL_TEXTURE_2D, 0, width, height, image->BaseAddress(), image->BytesPerRow());
    // glTexImage2D and glTexSubImage2D copy client memory before they return, so the buffer can be
    // unlocked at once.
    image->UnlockBaseAddress();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    // shared_from_this needs the cache to be owned by a shared_ptr, as Create arranges.
    texture = std::shared_ptr<GLCacheTexture>(new GLCacheTexture(shared_from_this(), name));
    return kMediaSuccess;
}

GLCacheTexture::~GLCacheTexture()
{
    // Texture names belong to a context or its share group; with another one current, the delete
    // could hit an unrelated texture of the same number.
    CurrentContextScope current(m_Cache->Context());
    glDeleteTextures(1, &m_Name);
}

uint32_t GLCacheTexture::Target() const
{
    return GL_TEXTURE_2D;
}

std::shared_ptr<PixelBuffer> MakeColourBarsFrame(int width, int height, uint32_t frameNumber)
{
    std::shared_ptr<PixelBuffer> buffer = PixelBuffer::Create(width, height);
    if (!buffer)
        return nullptr;
    // White, yellow, cyan, green, magenta, red, blue, black, as B, G, R.
    static const uint8_t kBars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                        {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
    uint8_t* pixels = buffer->BaseAddress();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = pixels + buffer->BytesPerRow() * static_cast<size_t>(y) + static_cast<size_t>(x) * 4u;
            // Maps x to one of eight equal bars: at width 1280, x = 160 gives 1 (yellow) and x =
            // 1279 gives 7 (black). As x stays below width, the index cannot reach 8.
            const uint8_t* bar = kBars[static_cast<size_t>(x) * 8u / static_cast<size_t>(width)];
            p[0] = bar[0];
            p[1] = bar[1];
            p[2] = bar[2];
            p[3] = 255;
        }
    // Stamps the frame number, low byte first, into the blue bytes of the top row's first four
    // pixels, so that frames differ. Frame 300 (0x12C) writes 0x2C, 0x01, 0, 0; a picture narrower
    // than four pixels gets only the low bytes.
    for (int i = 0; i < 4 && i < width; ++i)
        pixels[static_cast<size_t>(i) * 4u] = static_cast<uint8_t>(frameNumber >> (8 * i));
    return buffer;
}

// The shortest duration comes from the highest rate. The factor 1000 keeps fractions of a rate:
// 7.5 frames a second becomes 1000/7500.
MediaTime FrameRateRange::MinFrameDuration() const
{
    return {1000, static_cast<int32_t>(maxFrameRate * 1000.0)};
}

MediaTime FrameRateRange::MaxFrameDuration() const
{
    return {1000, static_cast<int32_t>(minFrameRate * 1000.0)};
}

CaptureDevices& CaptureDevices::Get()
{
    // Allocated and never deleted, so it can still be used by destructors that run at exit.
    static CaptureDevices& devices = *new CaptureDevices();
    return devices;
}

// Builds new device objects from the profile. Code that still holds a shared pointer to an earlier
// device keeps an object that is no longer in the list.
void CaptureDevices::Reset()
{
    const DeviceProfile& profile = CurrentProfile();
    m_Devices.clear();
    for (const CaptureDeviceInfo& info : profile.captureDevices)
    {
        auto device = std::make_shared<CaptureDevice>();
        device->name = info.name;
        device->position = info.front ? 2 : 1;
        device->presets = info.presets;
        for (const auto& [low, high] : info.frameRates)
            device->frameRateRanges.push_back({low, high});
        device->hasActiveFormat = info.activeFormat;
        device->lockable = info.lockable;
        m_Devices.push_back(std::move(device));
    }
    authorizationStatus = profile.captureAccess;
    answersAuthorizationQuery = profile.captureAccessQuery;
}

namespace
{
// Holds bare pointers: StartRunning adds a session and StopRunning removes it, and the destructor
// calls StopRunning so that no dead session stays listed.
std::vector<CaptureSession*>& RunningSessions()
{
    static std::vector<CaptureSession*>& sessions = *new std::vector<CaptureSession*>();
    return sessions;
}

// Presets without a case of their own, kCapturePresetHigh among them, get 1280x720.
void PresetSize(const std::string& preset, int& width, int& height)
{
    width = 1280;
    height = 720;
    if (preset == kCapturePreset352x288)
        width = 352, height = 288;
    else if (preset == kCapturePreset640x480)
        width = 640, height = 480;
    else if (preset == kCapturePreset1920x1080)
        width = 1920, height = 1080;
}

// Returns 0.0 for an unset or non-positive time, which FrameSeconds reads as "no duration given";
// it also avoids dividing by zero.
double Seconds(MediaTime time)
{
    return time.timescale > 0 && time.value > 0 ? static_cast<double>(time.value) / time.timescale : 0.0;
}
} // namespace

CaptureSession::CaptureSession() : m_Alive(std::make_shared<bool>(true))
{
}

CaptureSession::~CaptureSession()
{
    StopRunning();
    *m_Alive = false;
}

bool CaptureSession::CanSetPreset(const std::string& preset) const
{
    if (!m_Device)
        return preset == kCapturePresetHigh;
    return std::find(m_Device->presets.begin(), m_Device->presets.end(), preset) != m_Device->presets.end();
}

// The device's duration wins over the session's, and 1/30 s is the last resort. The result is
// above zero, without which the loop in PostDueFrames would not end.
double CaptureSession::FrameSeconds() const
{
    double seconds = m_Device ? Seconds(m_Device->activeMinFrameDuration) : 0.0;
    if (seconds <= 0.0)
        seconds = Seconds(m_MinFrameDuration);
    return seconds > 0.0 ? seconds : 1.0 / 30.0;
}

void CaptureSession::StartRunning()
{
    if (m_Running)
        return;
    m_Running = true;
    // Zero means "not scheduled yet": the next PostDueFrames sets it to its own time, so the first
    // frame is due at once. The frame counter is not reset, so numbering goes on after a restart.
    m_NextFrame = 0.0;
    RunningSessions().push_back(this);
}

void CaptureSession::StopRunning()
{
    if (!m_Running)
        return;
    m_Running = false;
    auto& sessions = RunningSessions();
    sessions.erase(std::remove(sessions.begin(), sessions.end(), this), sessions.end());
}

void CaptureSession::PostDueFrames(double now)
{
    if (!m_Running)
        return;
    if (m_NextFrame <= 0.0)
        m_NextFrame = now;
    // Late frames are dropped (at most one frame per pass) unless the output keeps
    // them; kept ones are bounded to a second's worth at the fastest rate.
    if (now + 1e-9 < m_NextFrame)
        return;
    int due = 0;
    // Steps by whole frames, so the schedule keeps its rhythm when a pass comes late. At 30 frames
    // a second with the next frame due at 1.0 and now at 1.1, four are due and the next falls at
    // about 1.133. The tiny margin absorbs rounding.
    while (m_NextFrame <= now + 1e-9)
    {
        m_NextFrame += FrameSeconds();
        ++due;
    }
    const int frames = m_DiscardsLateFrames ? 1 : std::min(due, 240);
    // The session may be destroyed or stopped before the queue runs, so the closure tests the flag
    // before it touches any member, and then m_Running.
    std::weak_ptr<bool> alive = m_Alive;
    for (int i = 0; i < frames; ++i)
        MainQueue::Get().Post([this, alive] {
            std::shared_ptr<bool> live = alive.lock();
            if (live && *live && m_Running)
                DeliverFrame();
        });
}

void CaptureSession::PostDueFramesOfAll(double now)
{
    std::vector<CaptureSession*> sessions = RunningSessions();
    for (CaptureSession* session : sessions)
        session->PostDueFrames(now);
}

void CaptureSession::DeliverFrame()
{
    int width = 0, height = 0;
    // The preset is read at delivery, so a change also applies to frames already queued.
    PresetSize(m_Preset, width, height);
    SampleBuffer sample;
    sample.imageBuffer = MakeColourBarsFrame(width, height, m_Frames++);
    sample.presentationSeconds = m_NextFrame;
    if (m_Handler)
        m_Handler(sample);
}

namespace
{
// Bytes B, G, R, A to R, G, B, A: the first and third of each pixel trade places.
uint32_t SwapRedBlue(uint32_t v)
{
    // For example 0x44332211 becomes 0x44112233: the second and fourth bytes stay in place.
    return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
}

// GL_BGRA_EXT of GL_EXT_texture_format_BGRA8888: the internal format and the format.
constexpr GLenum kGLBGRA = 0x80E1;

// Whether the current context takes BGRA textures (GL_EXT_texture_format_BGRA8888).
bool HasBGRATextures()
{
    // Null when no context is current, which counts as no support.
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions)
        return false;
    static const char kName[] = "GL_EXT_texture_format_BGRA8888";
    for (const char* at = std::strstr(extensions, kName); at; at = std::strstr(at + 1, kName))
    {
        // The match must be a whole word: a longer extension name that merely contains this one
        // does not count, and the search goes on behind it.
        const char after = at[sizeof(kName) - 1];
        if ((at == extensions || at[-1] == ' ') && (after == ' ' || after == '\0'))
            return true;
    }
    return false;
}

// SSE2 takes whole groups of four and the plain loop the rest: of 10 pixels, 8 and then 2.
// Unaligned loads and memcpy are used because the source is only a byte pointer.
void SwizzleRow(const uint8_t* from, uint32_t* to, size_t pixels)
{
    size_t x = 0;
#if defined(__SSE2__)
    // Four pixels at a time (a video frame goes up every frame).
    const __m128i keep = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    for (; x + 4 <= pixels; x += 4)
    {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + x * 4u));
        const __m128i swapped = _mm_or_si128(
            _mm_and_si128(v, keep),
            _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low), _mm_slli_epi32(_mm_and_si128(v, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + x), swapped);
    }
#endif
    for (; x < pixels; ++x)
    {
        uint32_t v;
        std::memcpy(&v, from + x * 4u, 4);
        to[x] = SwapRedBlue(v);
    }
}
} // namespace

namespace gl
{
// Needs a current context with the destination texture bound to the target.
void TexImageBGRA(uint32_t target, int level, int width, int height, const uint8_t* bgra, size_t bytesPerRow)
{
    if (width < 1 || height < 1 || !bgra)
        return;
    const size_t pixels = static_cast<size_t>(width);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // Rows sent to GL are packed. With a caller's alignment of 8, a row of 3 pixels (12 bytes)
    // would be read as if it took 16.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    if (bytesPerRow == pixels * 4u && HasBGRATextures())
    {
        // The driver takes BGRA as it is (a BGRA texture samples as RGBA): no swizzle.
        glTexImage2D(target, level, kGLBGRA, width, height, 0, kGLBGRA, GL_UNSIGNED_BYTE, bgra);
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        return;
    }
    // The storage first, then bands of rows swizzled into a buffer small enough to stay
    // in the processor's cache while the driver copies it.
    glTexImage2D(target, level, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    constexpr size_t kBandBytes = 128 * 1024;
    // Width 1280 takes 5120 bytes a row, so a band has 25 rows and 720 rows go up in 29 bands, the
    // last with 20. The minimum of 1 covers rows longer than a band.
    const int bandRows = static_cast<int>(std::max<size_t>(1, kBandBytes / (pixels * 4u)));
    // Kept between calls on the same thread, so repeated uploads can reuse the allocation.
    thread_local std::vector<uint32_t> band;
    band.resize(pixels * static_cast<size_t>(std::min(bandRows, height)));
    for (int y0 = 0; y0 < height; y0 += bandRows)
    {
        const int rows = std::min(bandRows, height - y0);
        for (int y = 0; y < rows; ++y)
            SwizzleRow(bgra + bytesPerRow * static_cast<size_t>(y0 + y), band.data() + pixels * static_cast<size_t>(y),
                       pixels);
        glTexSubImage2D(target, level, 0, y0, width, rows, GL_RGBA, GL_UNSIGNED_BYTE, band.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}
} // namespace gl
} // namespace plat
