#pragma once
// The engine's screen manager on this platform: the screen's size, DPI and
// orientation as the game view reports them, and the scripts' requests for a
// resolution, an orientation, autorotation and the sleep timeout. The screen state is
// one process-wide record that the views, the app controller and the touch input read
// and write directly. Main thread only.
#include "runtime/gfx/surface/ScreenManager.h"

struct IPhoneScreenState
{
    int systemWidth = 0;
    int systemHeight = 0;
    int currentWidth = 0;
    int currentHeight = 0;
    int requestedWidth = -1;
    int requestedHeight = -1;
    int currentOrientation = 0;
    int requestedOrientation = 0;
};
IPhoneScreenState& GetIPhoneScreenState();

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, bool fullscreen, int refreshRate) override;
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    ScreenResolution GetCurrentResolution() const override;
    int GetSleepTimeout() const override;
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    void SetScreenOrientation(int orientation) override;
};

// Makes the screen manager the engine's one (once; later calls keep it) and resets the
// screen record.
void CreateIPhoneScreenManager();
// The engine's start-up makes the screen manager; its shutdown destroys it once every
// engine object is gone. Installed at start-up, before the engine starts.
void InstallScreenManagerSteps();

// The platform layer's operations on the screen record.
void SetShellSystemResolution(int width, int height, int orientation);
void SetCurrentResolution(int width, int height);
void GetShellRenderingResolution(int* width, int* height);
void GetShellSystemResolution(int* width, int* height);
int GetRequestedScreenOrientation();
bool IsAutorotationOrientationEnabled(int bit);
