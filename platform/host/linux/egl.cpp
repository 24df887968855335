#include "plat/compositor.h"
#include "plat/gl.h"
#include "plat/view.h"

#include <cmath>
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <map>
#include <vector>

#include <unistd.h>

namespace plat
{
namespace
{
// Process-wide tables are never destroyed: they outlive the engine's allocators at exit.
EGLDisplay g_Display = EGL_NO_DISPLAY;
bool g_DisplayTried = false;
thread_local GLContext* t_Current = nullptr;

// Renderbuffer storage taken from a layer, by (share group root, renderbuffer name).
// The share group is the first context of the group.
struct DrawableKey
{
    const void* group;
    GLuint renderbuffer;
    bool operator<(const DrawableKey& other) const
    {
        return group != other.group ? group < other.group : renderbuffer < other.renderbuffer;
    }
};
std::map<DrawableKey, GLLayer*>& g_Drawables = *new std::map<DrawableKey, GLLayer*>();
std::map<const GLContext*, const void*>& g_Groups = *new std::map<const GLContext*, const void*>();

EGLDisplay Display()
{
    if (!g_DisplayTried)
    {
        g_DisplayTried = true;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        EGLDisplay display = EGL_NO_DISPLAY;
        if (getPlatformDisplay)
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) && eglBindAPI(EGL_OPENGL_ES_API))
            g_Display = display;
        else
            std::fprintf(stderr, "EGL: no surfaceless display (error 0x%04X)\n", eglGetError());
    }
    return g_Display;
}

const void* GroupOf(const GLContext* context)
{
    auto found = g_Groups.find(context);
    return found == g_Groups.end() ? nullptr : found->second;
}

GLuint BoundRenderbuffer()
{
    GLint name = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &name);
    return static_cast<GLuint>(name);
}
} // namespace

// Bounds times a scale that is not a whole number (a native scale of 2.6087) land a
// hair off the pixel count: the nearest whole pixel.
int GLLayer::BackingWidth() const
{
    return static_cast<int>(std::lround(m_View->GetBounds().width * m_View->GetContentScaleFactor()));
}

int GLLayer::BackingHeight() const
{
    return static_cast<int>(std::lround(m_View->GetBounds().height * m_View->GetContentScaleFactor()));
}

std::shared_ptr<GLContext> GLContext::Create(int api, const GLContext* share)
{
    if (api < 2 || api > 3)
        return nullptr;
    EGLDisplay display = Display();
    if (display == EGL_NO_DISPLAY)
        return nullptr;
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, api, EGL_NONE};
    EGLContext shareContext = share ? static_cast<EGLContext>(share->m_Context) : EGL_NO_CONTEXT;
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, shareContext, attributes);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    std::shared_ptr<GLContext> result(new GLContext());
    result->m_Context = context;
    result->m_Api = api;
    g_Groups[result.get()] = share ? GroupOf(share) : result.get();
    return result;
}

GLContext::~GLContext()
{
    // A frame kept for the compositor is read while its copy still exists; then the
    // copy goes (its renderbuffer belongs to the share group, which may live on).
    if (m_KeptFramebuffer)
        Compositor::Get().TakeKeptFrame(this);
    if (m_KeptFramebuffer || m_KeptRenderbuffer)
    {
        GLContext* previous = t_Current;
        if (previous == this || SetCurrent(this))
        {
            glDeleteFramebuffers(1, &m_KeptFramebuffer);
            glDeleteRenderbuffers(1, &m_KeptRenderbuffer);
            m_KeptFramebuffer = m_KeptRenderbuffer = 0;
            if (previous != this)
                SetCurrent(previous);
        }
    }
    if (t_Current == this)
    {
        WaitForFrameInFlight();
        SetCurrent(nullptr);
    }
    const void* group = GroupOf(this);
    g_Groups.erase(this);
    bool groupAlive = false;
    for (const auto& entry : g_Groups)
        groupAlive = groupAlive || entry.second == group;
    if (!groupAlive)
        for (auto it = g_Drawables.begin(); it != g_Drawables.end();)
            it = it->first.group == group ? g_Drawables.erase(it) : std::next(it);
    eglDestroyContext(g_Display, static_cast<EGLContext>(m_Context));
}

GLContext* GLContext::Current()
{
    return t_Current;
}

bool GLContext::SetCurrent(GLContext* context)
{
    if (g_Display == EGL_NO_DISPLAY)
    {
        t_Current = nullptr;
        return context == nullptr;
    }
    EGLContext egl = context ? static_cast<EGLContext>(context->m_Context) : EGL_NO_CONTEXT;
    if (!eglMakeCurrent(g_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, egl))
        return false;
    t_Current = context;
    return true;
}

bool GLContext::RenderbufferStorageFromDrawable(GLLayer* layer)
{
    if (t_Current != this)
        return false;
    GLuint renderbuffer = BoundRenderbuffer();
    if (renderbuffer == 0)
        return false;
    DrawableKey key{GroupOf(this), renderbuffer};
    if (!layer)
    {
        g_Drawables.erase(key);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 0, 0);
        return true;
    }
    int width = layer->BackingWidth(), height = layer->BackingHeight();
    if (width < 1 || height < 1)
        return false;
    GLenum format = layer->GetColorFormat() == GLLayer::kColorRGB565 ? GL_RGB565 : GL_RGBA8;
    glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    if (glGetError() != GL_NO_ERROR)
        return false;
    g_Drawables[key] = layer;
    return true;
}

void GLContext::WaitForFrameInFlight()
{
    GLsync fence = static_cast<GLsync>(m_FrameFence);
    m_FrameFence = nullptr;
    if (!fence)
        return;
    glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    glDeleteSync(fence);
}

namespace
{
bool OnMainThread()
{
    return ::gettid() == ::getpid();
}

// The bindings and the scissor test a copy changes, put back when it ends.
struct SavedCopyState
{
    GLint read = 0, draw = 0, renderbuffer = 0;
    GLboolean scissor = GL_FALSE;
    SavedCopyState()
    {
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbuffer);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
    }
    ~SavedCopyState()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(read));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(draw));
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
        if (scissor)
            glEnable(GL_SCISSOR_TEST);
    }
};
} // namespace

// Copies the presented renderbuffer into the kept one (same size and format, so the
// copy is exact) with a blit the driver runs in order after the frame's drawing: the
// presenting thread does not wait for the frame here.
bool GLContext::KeepFrame(unsigned renderbuffer, int width, int height)
{
    SavedCopyState saved;
    GLint format = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
    GLint samples = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    if (samples > 0)
        return false;
    if (!m_KeptFramebuffer || m_KeptWidth != width || m_KeptHeight != height || m_KeptFormat != format)
    {
        if (!m_KeptRenderbuffer)
            glGenRenderbuffers(1, &m_KeptRenderbuffer);
        if (!m_KeptFramebuffer)
            glGenFramebuffers(1, &m_KeptFramebuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_KeptRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, static_cast<GLenum>(format), width, height);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_KeptFramebuffer);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_KeptRenderbuffer);
        m_KeptWidth = m_KeptHeight = m_KeptFormat = 0;
        if (glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return false;
        m_KeptWidth = width;
        m_KeptHeight = height;
        m_KeptFormat = format;
    }
    GLuint source = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_KeptFramebuffer);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
    {
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &source);
    return complete;
}

bool GLContext::ReadKeptFrame(int& width, int& height, std::vector<unsigned char>& rgbaBottomUp)
{
    if (!m_KeptFramebuffer || m_KeptWidth < 1 || m_KeptHeight < 1)
        return false;
    GLContext* previous = t_Current;
    if (previous != this && !SetCurrent(this))
        return false;
    bool read = false;
    {
        SavedCopyState saved;
        WaitForFrameInFlight();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_KeptFramebuffer);
        width = m_KeptWidth;
        height = m_KeptHeight;
        rgbaBottomUp.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
        GLint packAlignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaBottomUp.data());
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
        read = true;
    }
    if (previous != this)
        SetCurrent(previous);
    return read;
}

bool GLContext::PresentRenderbuffer()
{
    if (t_Current != this)
        return false;
    GLuint renderbuffer = BoundRenderbuffer();
    auto found = g_Drawables.find(DrawableKey{GroupOf(this), renderbuffer});
    if (found == g_Drawables.end())
        return false;
    GLLayer* layer = found->second;
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    if (width < 1 || height < 1)
        return false;
    // Only the main screen's frames are kept (screenshots, frame hashes): the others
    // are presented without reading their pixels back.
    const Screen* screen = layer->GetView()->GetScreen();
    // Read back only a frame that a screenshot or a frame hash may need. A frame that
    // is not read is still drawn to the end here, as a read-back would: a software
    // driver left without a flush queues the work of every frame and its memory grows
    // without end, and with only a flush it keeps frames in flight and the presented
    // frames are not yet drawn ones.
    // Without a read-back an API 3 context keeps one frame in flight: this frame is
    // fenced and handed to the driver, then the frame before it is waited for, so
    // that the software driver draws this one while the engine builds the next.
    // A frame that only a later script line may ask for is copied and read when asked.
    // A main-screen frame that was not drawn (--draw written) is neither kept nor read.
    const bool undrawn = screen == &Screen::Main() && !Compositor::Get().MainFrameDrawn();
    const bool keep = !undrawn && screen == &Screen::Main() && m_Api >= 3 && Compositor::Get().KeepsFrames() &&
                      OnMainThread() && KeepFrame(renderbuffer, width, height);
    if (screen != &Screen::Main() || keep || undrawn || !Compositor::Get().NeedsPixels())
    {
        if (m_Api >= 3)
        {
            GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
            glFlush();
            WaitForFrameInFlight();
            m_FrameFence = fence;
            if (!fence)
                glFinish();
        }
        else
            glFinish();
        if (undrawn)
            Compositor::Get().PresentUndrawn(screen);
        else if (keep)
            Compositor::Get().PresentKept(screen, this, [this](int& w, int& h, std::vector<uint8_t>& pixels) {
                return ReadKeptFrame(w, h, pixels);
            });
        else if (screen == &Screen::Main())
            Compositor::Get().PresentWithoutPixels(screen);
        return true;
    }
    // The read-back below waits for every frame drawn before it.
    WaitForFrameInFlight();

    // Read through a framebuffer of our own, leaving the caller's bindings as they were.
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
    {
        GLint packAlignment = 4;
        glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    glDeleteFramebuffers(1, &framebuffer);
    if (!complete)
        return false;
    Compositor::Get().Present(screen, width, height, pixels.data());
    return true;
}
} // namespace plat
