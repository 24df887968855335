#pragma once
// A headless OpenGL ES context for tests: the host platform's context on Mesa's
// surfaceless EGL display, no window and no default framebuffer (tests that draw bind
// their own framebuffer). The context is current on the calling thread from Start()
// until Stop() or the object's end. Header-only; the test executable links the
// platform layer (host) and GLESv2.
#include "plat/gl.h"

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
} // namespace vanta::test
