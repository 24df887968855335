#pragma once
// OpenGL ES contexts on a surfaceless EGL display (Mesa), standing in for the phone's
// GL contexts, and the GL layer whose drawable storage is an ordinary renderbuffer.
// Presenting hands the renderbuffer's pixels to the compositor. Main thread only.
#include <memory>
#include <vector>

namespace plat
{
class Screen;
class View;

// The layer of a GL view: its drawable properties and backing size (the view's
// bounds times its content scale, truncated).
class GLLayer
{
public:
    explicit GLLayer(View* view) : m_View(view) {}

    enum ColorFormat
    {
        kColorRGBA8 = 0,
        kColorRGB565 = 1,
    };
    void SetDrawableProperties(bool retainedBacking, ColorFormat format)
    {
        m_RetainedBacking = retainedBacking;
        m_ColorFormat = format;
    }
    ColorFormat GetColorFormat() const { return m_ColorFormat; }
    bool IsRetainedBacking() const { return m_RetainedBacking; }
    void SetOpaque(bool opaque) { m_Opaque = opaque; }
    bool IsOpaque() const { return m_Opaque; }
    int BackingWidth() const;
    int BackingHeight() const;
    View* GetView() const { return m_View; }

private:
    View* m_View;
    bool m_RetainedBacking = false;
    bool m_Opaque = false;
    ColorFormat m_ColorFormat = kColorRGBA8;
};

// An OpenGL ES context. Contexts made with a share context share its textures,
// renderbuffers and buffers (one share group).
class GLContext
{
public:
    // A context for API 2 or 3, or null when EGL cannot make one.
    static std::shared_ptr<GLContext> Create(int api, const GLContext* share = nullptr);
    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    int GetAPI() const { return m_Api; }
    // The context current on this thread (one made here), or null.
    static GLContext* Current();
    // Makes the context current (null: none). False when EGL refuses.
    static bool SetCurrent(GLContext* context);

    // Gives the renderbuffer bound to GL_RENDERBUFFER storage of the layer's backing
    // size and colour format and remembers it as the layer's drawable; a null layer
    // releases the storage. The context must be current.
    bool RenderbufferStorageFromDrawable(GLLayer* layer);
    // Presents the bound renderbuffer (one that has a layer's storage): its pixels go to
    // the compositor when the main screen's frame is wanted (screenshot, frame hash);
    // when it may be wanted later (a script's screenshot or hash line) an API 3 context
    // on the main thread copies it on the driver's side and the compositor reads the
    // copy only when it asks;
    // otherwise the frame is handed to the driver and the one presented before it is
    // waited for (an API 3 context; API 2 draws it to the end, glFinish), so that the
    // next frame is built while this one is drawn, and never more than one is in
    // flight. False when the bound renderbuffer has no layer storage.
    bool PresentRenderbuffer();

private:
    GLContext() = default;
    void* m_Context = nullptr;
    int m_Api = 0;
    // The fence of the frame presented last without a read-back, until it is waited for.
    void* m_FrameFence = nullptr;
    void WaitForFrameInFlight();
    // The copy of the main screen's last frame kept for the compositor (API 3): a
    // renderbuffer of the frame's size and format and a framebuffer holding it; 0 none.
    unsigned m_KeptRenderbuffer = 0;
    unsigned m_KeptFramebuffer = 0;
    int m_KeptWidth = 0;
    int m_KeptHeight = 0;
    int m_KeptFormat = 0;
    bool KeepFrame(unsigned renderbuffer, int width, int height);
    bool ReadKeptFrame(int& width, int& height, std::vector<unsigned char>& rgbaBottomUp);
};
} // namespace plat
