#include "plat/media.h"

#include "plat/gl.h"

#include <GLES2/gl2.h>

#include <cstring>
#include <vector>

namespace plat
{
namespace
{
constexpr int kMaxPixelBufferSide = 16384;

// Makes the context current for the scope and restores the previous one after.
class CurrentContextScope
{
public:
    explicit CurrentContextScope(GLContext* context) : m_Previous(GLContext::Current())
    {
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
    if (!image || width != image->Width() || height != image->Height())
        return kMediaInvalidArgument;
    CurrentContextScope current(m_Context);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0)
        return kMediaAllocationFailed;
    glBindTexture(GL_TEXTURE_2D, name);
    image->LockBaseAddress();
    gl::TexImageBGRA(GL_TEXTURE_2D, 0, width, height, image->BaseAddress(), image->BytesPerRow());
    image->UnlockBaseAddress();
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    texture = std::shared_ptr<GLCacheTexture>(new GLCacheTexture(shared_from_this(), name));
    return kMediaSuccess;
}

GLCacheTexture::~GLCacheTexture()
{
    CurrentContextScope current(m_Cache->Context());
    glDeleteTextures(1, &m_Name);
}

uint32_t GLCacheTexture::Target() const
{
    return GL_TEXTURE_2D;
}

namespace gl
{
void TexImageBGRA(uint32_t target, int level, int width, int height, const uint8_t* bgra, size_t bytesPerRow)
{
    if (width < 1 || height < 1 || !bgra)
        return;
    const size_t pixels = static_cast<size_t>(width);
    // One buffer per thread, kept between uploads (a video uploads every frame).
    thread_local std::vector<uint32_t> rgba;
    rgba.resize(pixels * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* from = bgra + bytesPerRow * static_cast<size_t>(y);
        uint32_t* to = rgba.data() + pixels * static_cast<size_t>(y);
        for (size_t x = 0; x < pixels; ++x)
        {
            uint32_t v;
            std::memcpy(&v, from + x * 4u, 4);
            // Bytes B, G, R, A to R, G, B, A: the first and third trade places.
            to[x] = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
        }
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(target, level, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}
} // namespace gl
} // namespace plat
