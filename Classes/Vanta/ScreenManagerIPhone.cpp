/*
 * Keeps one record of the screen's sizes and orientation and answers the engine's queries from it.
 * Script requests write the requested fields; the current size follows when
 * SetShellSystemResolution takes a report from the view, or when SetCurrentResolution sets it
 * directly. Both request methods and the report run FitRequestToOrientation, so a requested size
 * is turned to match a portrait or landscape orientation whichever of them comes last. Creating
 * the manager resets the record, so reports have to come after it.
 */
#include "Classes/Vanta/ScreenManagerIPhone.h"

#include "Classes/PlayerEntry.h"
#include "Classes/Vanta/DeviceInfo.h"
#include "Classes/Vanta/PlatformUtils.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/render/CameraRegistry.h"

#include <utility>

namespace
{
// Lives apart from the manager object and survives its destruction. Resets assign into it in
// place, so a reference from GetIPhoneScreenState stays valid.
IPhoneScreenState g_State;

bool IsPortrait(int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

// 0 and kAutoRotation are neither portrait nor landscape, so fitting a request to them changes
// nothing.
bool IsLandscape(int orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

// Swaps the requested size when it exists and does not fit the orientation's shape.
void FitRequestToOrientation(int orientation)
{
    // References, so that the swap below changes the record itself.
    int& w = g_State.requestedWidth;
    int& h = g_State.requestedHeight;
    // A side below 1 means that no size is requested: -1 from the start, 0 after a request of 0 x
    // 0.
    if (w < 1 || h < 1)
        return;
    // For kLandscapeLeft, 640 x 960 has w < h and becomes 960 x 640. A square size is left alone,
    // and fitting a second time changes nothing.
    if ((IsPortrait(orientation) && h < w) || (IsLandscape(orientation) && w < h))
        std::swap(w, h);
}
} // namespace

IPhoneScreenState& GetIPhoneScreenState()
{
    return g_State;
}

void CreateIPhoneScreenManager()
{
    // An existing manager keeps its record too. The reset below would otherwise wipe the sizes
    // already reported.
    if (GetScreenManagerPtr())
        return;
    g_State = IPhoneScreenState();
    SetScreenManager(std::make_unique<ScreenManagerIPhone>());
}

void InstallScreenManagerSteps()
{
    EngineStepHooks& steps = GetEngineStepHooks();
    steps.createScreenManager = &CreateIPhoneScreenManager;
    steps.destroyScreenManager = [] { SetScreenManager(nullptr); };
    // The loop's cursor update and the player's pause and quit reach the screen
    // manager's cursor-inside-window flag and cursor lock through these.
    PlayerLoopServices& services = GetPlayerLoopServices();
    // The manager is looked up at each call, so the hook still works after the manager is replaced
    // and does nothing while there is none.
    services.setCursorInsideWindow = [](bool inside) {
        if (ScreenManager* manager = GetScreenManagerPtr())
            manager->SetCursorInsideWindow(inside);
    };
    services.setCursorLock = [](bool locked) {
        if (ScreenManager* manager = GetScreenManagerPtr())
            manager->SetLockCursor(locked);
    };
}

void ScreenManagerIPhone::RequestResolution(int width, int height, bool fullscreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    g_State.requestedWidth = width;
    g_State.requestedHeight = height;
    // Under autorotation the orientation last reported decides the shape. The current size is not
    // written here, so GetWidth keeps its old answer until the next size report.
    FitRequestToOrientation(g_State.requestedOrientation == kAutoRotation ? g_State.currentOrientation
                                                                          : g_State.requestedOrientation);
}

bool ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int)
{
    // Claims success without applying the size; the record changes through requests and reports
    // instead.
    return true;
}

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    // The refresh rate is a fixed 60, whatever rate was requested.
    return {g_State.currentWidth, g_State.currentHeight, 60};
}

int ScreenManagerIPhone::GetSleepTimeout() const
{
    // The timeout itself is not kept: after SetSleepTimeout(30) this gives 15.
    return IsIdleTimerEnabled() ? 15 : -1;
}

void ScreenManagerIPhone::SetSleepTimeout(int timeout)
{
    // -1 turns the idle timer off; any other value, 0 included, turns it on.
    SetIdleTimerEnabled(timeout != -1);
}

int ScreenManagerIPhone::GetWidth() const
{
    return g_State.currentWidth;
}

int ScreenManagerIPhone::GetHeight() const
{
    return g_State.currentHeight;
}

float ScreenManagerIPhone::GetDPI() const
{
    return GetDeviceDPI();
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    g_State.requestedOrientation = orientation;
    // Only a portrait or landscape orientation reshapes the request; AutoRotation leaves
    // it as it is until the next size report.
    FitRequestToOrientation(orientation);
}

int ScreenManagerIPhone::GetScreenOrientation() const
{
    return g_State.currentOrientation;
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    // Leaves the record as it is, because the current orientation comes from the view's size
    // reports.
    PrintConsole("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void SetShellSystemResolution(int width, int height, int orientation)
{
    g_State.systemWidth = width;
    g_State.systemHeight = height;
    int corrected = orientation;
    // The reported shape wins over the reported orientation: 1024 x 768 with kPortrait becomes
    // kLandscapeLeft. The pairs do not mirror each other, since kLandscapeLeft on a tall screen
    // becomes kPortraitUpsideDown. Square sizes and other orientation values pass unchanged.
    if (IsPortrait(orientation) && height < width)
        corrected = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    else if (IsLandscape(orientation) && width < height)
        corrected = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    g_State.currentOrientation = corrected;
    // Has to come before the current size is taken from the request. A 960 x 640 request met by a
    // 640 x 1136 portrait report then gives 640 x 960.
    FitRequestToOrientation(corrected);
    // Each side falls back to the reported size on its own when it has no request.
    g_State.currentWidth = g_State.requestedWidth > 0 ? g_State.requestedWidth : width;
    g_State.currentHeight = g_State.requestedHeight > 0 ? g_State.requestedHeight : height;
}

void SetCurrentResolution(int width, int height)
{
    // The system size and the request stay as they are, so the next SetShellSystemResolution
    // replaces these values.
    g_State.currentWidth = width;
    g_State.currentHeight = height;
    // The one window rectangle of the surfaces and the cameras (implicit aspects follow).
    SetCameraWindowRect({0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)});
}

// Gives a new request at once, before any report has made it the current size. Both pointers must
// be valid.
void GetShellRenderingResolution(int* width, int* height)
{
    *width = g_State.requestedWidth > 0 ? g_State.requestedWidth : g_State.currentWidth;
    *height = g_State.requestedHeight > 0 ? g_State.requestedHeight : g_State.currentHeight;
}

void GetShellSystemResolution(int* width, int* height)
{
    *width = g_State.systemWidth;
    *height = g_State.systemHeight;
}

int GetRequestedScreenOrientation()
{
    // The raw request, which can also be 0 or kAutoRotation.
    return g_State.requestedOrientation;
}

bool IsAutorotationOrientationEnabled(int bit)
{
    ScreenManager* manager = GetScreenManagerPtr();
    // Without a manager no orientation is allowed.
    return manager && manager->IsAutorotationAllowed(bit);
}
