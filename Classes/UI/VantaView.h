#pragma once
// The game view and its base, the rendering view, and the small functions that read
// the engine's screen and player settings for the shell. Main thread only.
#include "plat/view.h"

#include <memory>

namespace mtl
{
class MetalLayer;
}

// A view drawn with the selected rendering API. Its layer's class is what layerClass
// answers when the view is made: a GL layer for "CAEAGLLayer", a Metal layer for
// "CAMetalLayer" (the display connection draws into it).
class VantaRenderingView : public plat::View
{
public:
    explicit VantaRenderingView(plat::Size bounds);
    ~VantaRenderingView() override;
    // The view's Metal layer, or null when its layer class is not the Metal one.
    mtl::MetalLayer* GetMetalLayer() const { return m_MetalLayer; }

    // The class of the layer, by name: nil (null) until InitializeForAPI installs the
    // answer for the rendering API chosen at launch.
    static const char* layerClass();
    // OpenGL ES 2 and 3: "CAEAGLLayer"; Metal: the class named "CAMetalLayer" of the
    // QuartzCore framework bundle, looked up at each call; anything else: nil.
    static void InitializeForAPI(int api);
    // No answer installed, as at process start (tests).
    static void ResetLayerClassForTests();

private:
    mtl::MetalLayer* m_MetalLayer = nullptr; // one reference, released with the view
};

class VantaView : public VantaRenderingView
{
public:
    // A view with the main screen's bounds and scale.
    static std::unique_ptr<VantaView> initFromMainScreen();
    // The plain initialiser takes the scale 1.
    explicit VantaView(plat::Size frame, float scaleFactor = 1.0f);

    void onUpdateSurfaceSize(plat::Size size);
    void layoutSubviews() override;
    void willRotateTo(int orientation);
    void didRotate();
    int contentOrientation() const { return m_CurOrientation; }
    void recreateGLESSurfaceIfNeeded();
    void recreateGLESSurface();
    bool needsRecreate() const { return m_RecreateView; }

    void touchesBegan(const plat::TouchSet& touches, const plat::TouchEvent& event) override;
    void touchesMoved(const plat::TouchSet& touches, const plat::TouchEvent& event) override;
    void touchesEnded(const plat::TouchSet& touches, const plat::TouchEvent& event) override;
    void touchesCancelled(const plat::TouchSet& touches, const plat::TouchEvent& event) override;

private:
    plat::Size m_SurfaceSize;
    int m_CurOrientation = 0;
    bool m_RecreateView = false;
};

// Interface orientation <-> ScreenOrientation (1..4 onto themselves, else 1); the
// second also gives the engine's autorotation bit of the orientation.
int ScreenOrientationToInterfaceOrientation(int orientation);
int InterfaceOrientationToScreenOrientation(int orientation, int* autorotationBit = nullptr);

// Player and quality settings the shell reads: the player settings' fields (their
// defaults without player settings); values set by tests through
// SetShellSurfaceSettings win.
bool GetUseOSAutorotation();
bool GetUse32BitDisplayBuffer();
bool GetUse24BitDepthBuffer();
// The quality level's antiAliasing, clamped to 0..4.
int GetQualityAntiAliasing();
struct ShellSurfaceSettings
{
    bool use32BitDisplayBuffer = true;
    bool use24BitDepthBuffer = true;
    int antiAliasing = 0;
};
void SetShellSurfaceSettings(const ShellSurfaceSettings& settings);
