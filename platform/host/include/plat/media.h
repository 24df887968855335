#pragma once
// Media stand-ins: pixel buffers (CPU memory, 32-bit BGRA rows), sample buffers that
// carry one, and the GLES texture cache, which makes a GL texture on its context and
// uploads a pixel buffer into it (the platform's zero-copy path cannot hold here).
// GLES refuses GL_BGRA with the internal format GL_RGBA on Mesa, so BGRA pixels go up
// through TexImageBGRA, which swizzles them to RGBA on the CPU first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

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

namespace gl
{
// glTexImage2D of BGRA pixels (rows bytesPerRow apart, first row first) into the
// bound texture of the target as GL_RGBA / GL_UNSIGNED_BYTE: the pixels are swizzled
// to RGBA on the CPU first. The current context is used.
void TexImageBGRA(uint32_t target, int level, int width, int height, const uint8_t* bgra, size_t bytesPerRow);
} // namespace gl
} // namespace plat
