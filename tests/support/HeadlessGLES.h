#pragma once
// A headless OpenGL ES context for tests: Mesa's surfaceless EGL platform, no window
// and no default framebuffer (tests that draw bind their own framebuffer). The context
// is current on the calling thread while the object lives. Header-only; the test
// executable links EGL and GLESv2.
#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace vanta::test
{
class HeadlessGLES
{
public:
    // clientVersion 2 or 3. Check Started() (or use ASSERT_TRUE(gles.Start())).
    explicit HeadlessGLES(int clientVersion = 2) : m_Version(clientVersion) {}
    ~HeadlessGLES() { Stop(); }
    HeadlessGLES(const HeadlessGLES&) = delete;
    HeadlessGLES& operator=(const HeadlessGLES&) = delete;

    bool Start()
    {
        if (m_Context != EGL_NO_CONTEXT)
            return true;
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay)
            return false;
        m_Display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (m_Display == EGL_NO_DISPLAY || !eglInitialize(m_Display, nullptr, nullptr) ||
            !eglBindAPI(EGL_OPENGL_ES_API))
            return false;
        const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, m_Version, EGL_NONE};
        m_Context = eglCreateContext(m_Display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
        return m_Context != EGL_NO_CONTEXT && eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_Context);
    }

    void Stop()
    {
        if (m_Display == EGL_NO_DISPLAY)
            return;
        eglMakeCurrent(m_Display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_Context != EGL_NO_CONTEXT)
            eglDestroyContext(m_Display, m_Context);
        eglTerminate(m_Display);
        m_Context = EGL_NO_CONTEXT;
        m_Display = EGL_NO_DISPLAY;
    }

private:
    int m_Version;
    EGLDisplay m_Display = EGL_NO_DISPLAY;
    EGLContext m_Context = EGL_NO_CONTEXT;
};
} // namespace vanta::test
