#pragma once
// Test support for the OpenGL ES 3 device: the shell's kind of back buffer on a
// headless context and a watch on the arguments of the GL calls that move or drop
// pixels.
#include "runtime/gfx/gles/GlesFunctions.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"

#include <GLES3/gl3.h>

#include <vector>

namespace gles3_test
{
// The shell's side of a back buffer: a colour and a depth renderbuffer on a
// framebuffer of its own, handed to the device through the back-buffer entry points.
struct ShellBackBuffer
{
    GLuint framebuffer = 0, color = 0, depth = 0;
    RenderSurfaceBase* colorSurface = nullptr;
    RenderSurfaceBase* depthSurface = nullptr;
    int width = 64, height = 64;

    void Create()
    {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        colorSurface = CreateBackBufferColorSurfaceGLES30(nullptr, 0, color, width, height, true, 1, true);
        depthSurface = CreateBackBufferDepthSurfaceGLES30(nullptr, 0, depth, width, height, true, 1, true);
        RegisterBackBufferFramebufferGLES30(colorSurface, depthSurface, framebuffer);
        SetAndBindBackBufferGLES30(colorSurface, depthSurface);
    }
    void Destroy()
    {
        DestroyBackBufferSurfaceGLES30(colorSurface);
        DestroyBackBufferSurfaceGLES30(depthSurface);
        colorSurface = depthSurface = nullptr;
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
};

// While it lives, the attachment lists of glInvalidateFramebuffer, the destinations of
// glReadPixels and the copies (glBlitFramebuffer, glCopyTexSubImage2D) the GLES code
// makes are recorded before they reach the driver.
class PixelCallWatch
{
public:
    struct Calls
    {
        std::vector<std::vector<GLenum>> invalidated;
        std::vector<void*> readDestinations;
        int blits = 0;
        int textureCopies = 0;
    };

    PixelCallWatch()
    {
        Driver() = GL();
        Record() = Calls();
        GlesCoreFunctions watching = GL();
        watching.InvalidateFramebuffer = [](GLenum target, GLsizei count, const GLenum* attachments) {
            Record().invalidated.emplace_back(attachments, attachments + count);
            Driver().InvalidateFramebuffer(target, count, attachments);
        };
        watching.ReadPixels = [](GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* out) {
            Record().readDestinations.push_back(out);
            Driver().ReadPixels(x, y, w, h, format, type, out);
        };
        watching.BlitFramebuffer = [](GLint a, GLint b, GLint c, GLint d, GLint e, GLint f, GLint g, GLint h,
                                      GLbitfield mask, GLenum filter) {
            ++Record().blits;
            Driver().BlitFramebuffer(a, b, c, d, e, f, g, h, mask, filter);
        };
        watching.CopyTexSubImage2D = [](GLenum target, GLint level, GLint xo, GLint yo, GLint x, GLint y, GLsizei w,
                                        GLsizei h) {
            ++Record().textureCopies;
            Driver().CopyTexSubImage2D(target, level, xo, yo, x, y, w, h);
        };
        SetGlesCoreFunctions(&watching);
    }
    ~PixelCallWatch() { SetGlesCoreFunctions(nullptr); }
    PixelCallWatch(const PixelCallWatch&) = delete;
    PixelCallWatch& operator=(const PixelCallWatch&) = delete;

    const Calls& Seen() const { return Record(); }
    void Reset() { Record() = Calls(); }

private:
    static GlesCoreFunctions& Driver()
    {
        static GlesCoreFunctions driver;
        return driver;
    }
    static Calls& Record()
    {
        static Calls calls;
        return calls;
    }
};

} // namespace gles3_test
