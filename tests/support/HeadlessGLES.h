#pragma once
// A headless OpenGL ES context for tests: the host platform's context on Mesa's
// surfaceless EGL display, no window and no default framebuffer (tests that draw bind
// their own framebuffer). The context is current on the calling thread from Start()
// until Stop() or the object's end. Header-only; the test executable links the
// platform layer (host) and GLESv2.
#include "plat/gl.h"

#include <GLES2/gl2.h>

#include <memory>

namespace vanta::test
{
class HeadlessGLES
{
public:
    // clientVersion 2 or 3. Start() says whether a context was made (ASSERT_TRUE(gles.Start())).
    explicit HeadlessGLES(int clientVersion = 2) : m_Version(clientVersion) {}
    ~HeadlessGLES() { Stop(); }
    HeadlessGLES(const HeadlessGLES&) = delete;
    HeadlessGLES& operator=(const HeadlessGLES&) = delete;

    bool Start()
    {
        if (!m_Context)
            m_Context = plat::GLContext::Create(m_Version);
        return m_Context && plat::GLContext::SetCurrent(m_Context.get());
    }

    void Stop()
    {
        if (!m_Context)
            return;
        plat::GLContext::SetCurrent(nullptr);
        m_Context.reset();
    }

private:
    int m_Version;
    std::shared_ptr<plat::GLContext> m_Context;
};

// The names of a framebuffer with one colour renderbuffer.
struct ColorFramebuffer
{
    GLuint color = 0;
    GLuint framebuffer = 0;
};

// Makes a framebuffer with a colour renderbuffer of the format and size in the current
// context and binds it (tests draw into it); the caller deletes both names.
inline ColorFramebuffer MakeBoundColorFramebuffer(GLenum format, GLsizei width, GLsizei height)
{
    ColorFramebuffer names;
    glGenRenderbuffers(1, &names.color);
    glBindRenderbuffer(GL_RENDERBUFFER, names.color);
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    glGenFramebuffers(1, &names.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, names.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, names.color);
    return names;
}

// The names of a framebuffer with a colour and a packed depth-stencil renderbuffer.
struct ColorDepthStencilFramebuffer
{
    GLuint color = 0;
    GLuint depthStencil = 0;
    GLuint framebuffer = 0;
};

// Makes a framebuffer with an RGBA8 colour renderbuffer and a 24-bit depth, 8-bit
// stencil renderbuffer attached as both depth and stencil (what masks draw into), of
// that size in the current context, and binds it; the caller deletes the names
// (DeleteFramebuffer). Both formats are core in ES 3 and packed-depth-stencil and
// rgb8-rgba8 extensions of ES 2, with the same enum values.
inline ColorDepthStencilFramebuffer MakeBoundColorDepthStencilFramebuffer(GLsizei width, GLsizei height)
{
    constexpr GLenum kRGBA8 = 0x8058, kDepth24Stencil8 = 0x88F0;
    ColorDepthStencilFramebuffer names;
    glGenRenderbuffers(1, &names.color);
    glBindRenderbuffer(GL_RENDERBUFFER, names.color);
    glRenderbufferStorage(GL_RENDERBUFFER, kRGBA8, width, height);
    glGenRenderbuffers(1, &names.depthStencil);
    glBindRenderbuffer(GL_RENDERBUFFER, names.depthStencil);
    glRenderbufferStorage(GL_RENDERBUFFER, kDepth24Stencil8, width, height);
    glGenFramebuffers(1, &names.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, names.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, names.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, names.depthStencil);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, names.depthStencil);
    return names;
}

inline void DeleteFramebuffer(ColorDepthStencilFramebuffer& names)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &names.framebuffer);
    glDeleteRenderbuffers(1, &names.color);
    glDeleteRenderbuffers(1, &names.depthStencil);
    names = {};
}
} // namespace vanta::test
