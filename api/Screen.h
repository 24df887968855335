#pragma once
// VantaEngine.Screen: the display's size, density, full-screen state, orientation,
// allowed autorotation, sleep timeout and resolution requests, all served by the
// engine's screen manager through internal calls. Requests take effect at the next
// frame.
#include "objrt/core_types.h"
#include "objrt/register.h"

namespace VantaEngine
{
enum class ScreenOrientation : int32_t
{
    Unknown = 0,
    Portrait = 1,
    PortraitUpsideDown = 2,
    LandscapeLeft = 3,
    Landscape = 3,
    LandscapeRight = 4,
    AutoRotation = 5,
};

class Screen : public System::Object
{
    OBJRT_CLASS(Screen, System::Object)

public:
    static void SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate);
    static void SetResolution(int32_t width, int32_t height, bool fullscreen) { SetResolution(width, height, fullscreen, 0); }
    static int32_t get_width();
    static int32_t get_height();
    static float get_dpi();
    static bool get_fullScreen();
    static void set_fullScreen(bool value);
    static void set_autorotateToPortrait(bool value);
    static void set_autorotateToPortraitUpsideDown(bool value);
    static void set_autorotateToLandscapeLeft(bool value);
    static void set_autorotateToLandscapeRight(bool value);
    static ScreenOrientation get_orientation();
    static void set_orientation(ScreenOrientation value);
    // -1 keeps the device awake; any other value lets it sleep.
    static void set_sleepTimeout(int32_t value);
};
} // namespace VantaEngine
