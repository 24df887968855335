/*
 * Connects the script API's touch, screen and display calls to the shell. Most functions forward
 * one call to the touch input, the screen manager or the display functions, converting types on
 * the way. RegisterShellDisplayAndTouchBindings ties each function to its script name, and
 * AddShellInternalCallRegistrations passes that function on together with the shell's other areas.
 * The screen calls use the manager by reference, so one has to exist before a script makes them.
 */
#include "Classes/Vanta/ShellBindings.h"

#include "api/Display.h"

#include "Classes/UI/KeyboardBindings.h"
#include "Classes/Vanta/DisplayManager.h"
#include "Classes/Vanta/GameCenterBindings.h"
#include "Classes/Vanta/NotificationBindings.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/Vanta/SystemInfoBindings.h"
#include "Classes/Vanta/TouchInput.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"

namespace
{
using ScriptRenderBuffer = VantaEngine::RenderBuffer;

int32_t Input_get_touchCount()
{
    // Scripts use signed integers, so the unsigned count is converted.
    return static_cast<int32_t>(GetTouchCount());
}

// Registered with the script API's own value type (the stub's declared signature).
void Input_GetTouch(int32_t index, VantaEngine::Touch* scriptResult)
{
    // Both types describe the same memory, so the layout of ScriptTouch has to stay in step with
    // the script's Touch.
    auto* result = reinterpret_cast<ScriptTouch*>(scriptResult);
    // Cleared before the index is checked, so a call that raises leaves zero positions behind.
    result->m_Position = result->m_RawPosition = result->m_PositionDelta = {};
    // Valid indices run from 0 to the count minus one; with no touches even 0 is out of bounds.
    // The sign is tested before the cast, which would turn -1 into a huge unsigned number.
    if (index < 0 || static_cast<uint32_t>(index) >= GetTouchCount())
        ScriptingRaiseVantaException("Index out of bounds.");
    // The index is in range here, so a failed lookup gets a message of its own and is not blamed
    // on the script.
    if (!GetTouch(static_cast<uint32_t>(index), *result))
        ScriptingRaiseVantaException("Internal error.");
}

bool Input_get_multiTouchEnabled()
{
    return IsMultiTouchEnabled();
}

void Screen_SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    // This is a request: the width and height below keep their old values until the view's next
    // size report.
    GetScreenManager().RequestResolution(width, height, fullscreen, preferredRefreshRate);
}

int32_t Screen_get_width()
{
    return GetScreenManager().GetWidth();
}

int32_t Screen_get_height()
{
    return GetScreenManager().GetHeight();
}

float Screen_get_dpi()
{
    return GetScreenManager().GetDPI();
}

bool Screen_get_fullScreen()
{
    return GetScreenManager().IsFullscreen();
}

void Screen_set_fullScreen(bool fullscreen)
{
    // Setting the mode that is already in force sends no request.
    if (GetScreenManager().IsFullscreen() != fullscreen)
        GetScreenManager().RequestFullscreen(fullscreen);
}

// This setter and the three after it each change one permission bit and leave the others alone.
// The bits matter while the requested orientation is kAutoRotation; a fixed orientation ignores
// them.
void Screen_set_autorotateToPortrait(bool allowed)
{
    GetScreenManager().SetAutorotationAllowed(ScreenManager::kAutorotateToPortrait, allowed);
}

void Screen_set_autorotateToPortraitUpsideDown(bool allowed)
{
    GetScreenManager().SetAutorotationAllowed(ScreenManager::kAutorotateToPortraitUpsideDown, allowed);
}

void Screen_set_autorotateToLandscapeLeft(bool allowed)
{
    GetScreenManager().SetAutorotationAllowed(ScreenManager::kAutorotateToLandscapeLeft, allowed);
}

void Screen_set_autorotateToLandscapeRight(bool allowed)
{
    GetScreenManager().SetAutorotationAllowed(ScreenManager::kAutorotateToLandscapeRight, allowed);
}

int32_t Screen_get_orientation()
{
    // The orientation last reported by the view, not the one last requested, so a script that sets
    // an orientation may read back the old one for a while.
    return GetScreenManager().GetScreenOrientation();
}

void Screen_set_orientation(int32_t orientation)
{
    // Also turns a size requested earlier: after SetResolution(960, 640), asking for portrait
    // makes the request 640 x 960.
    GetScreenManager().RequestOrientation(orientation);
}

void Screen_set_sleepTimeout(int32_t timeout)
{
    // The screen manager tells just two cases apart: -1 keeps the screen awake, and any other
    // number lets the idle timer run.
    GetScreenManager().SetSleepTimeout(timeout);
}

// Both the system and the rendering extent report the system size.
void Display_GetExtImpl(void* screen, int32_t* width, int32_t* height)
{
    // Starts at zero so that a lookup that writes nothing gives the script 0 x 0. The locals also
    // bridge the int and int32_t pointers.
    int w = 0, h = 0;
    ShellDisplaySystemExtent(screen, &w, &h);
    *width = w;
    *height = h;
}

void Display_GetRenderingBuffersImpl(void* screen, ScriptRenderBuffer* color, ScriptRenderBuffer* depth)
{
    // Null until the lookup fills them in, so the script's buffers never receive an unset pointer.
    RenderSurfaceBase* colorSurface = nullptr;
    RenderSurfaceBase* depthSurface = nullptr;
    ShellDisplayRenderingBuffers(screen, &colorSurface, &depthSurface);
    // The script's buffers get plain pointers to the surfaces; no ownership is taken here.
    color->m_BufferPtr = colorSurface;
    depth->m_BufferPtr = depthSurface;
}

void Display_SetRenderingResolutionImpl(void* screen, int32_t width, int32_t height)
{
    ShellSetDisplayRenderingResolution(screen, width, height);
}

// Activation happens on the first query of a display.
void Display_ActivateDisplayImpl(void*, int32_t, int32_t, int32_t) {}
} // namespace

void RegisterShellDisplayAndTouchBindings()
{
    // The string is the key by which the script side finds the function, so its spelling has to
    // match the script API exactly. Callers cast the pointer back to the signature they expect, so
    // a changed parameter list has to change on both sides.
    RegisterInternalCall("VantaEngine.Input::get_touchCount", &Input_get_touchCount);
    RegisterInternalCall("VantaEngine.Input::GetTouch", &Input_GetTouch);
    RegisterInternalCall("VantaEngine.Input::get_multiTouchEnabled", &Input_get_multiTouchEnabled);
    RegisterInternalCall("VantaEngine.Screen::SetResolution", &Screen_SetResolution);
    RegisterInternalCall("VantaEngine.Screen::get_width", &Screen_get_width);
    RegisterInternalCall("VantaEngine.Screen::get_height", &Screen_get_height);
    RegisterInternalCall("VantaEngine.Screen::get_dpi", &Screen_get_dpi);
    RegisterInternalCall("VantaEngine.Screen::get_fullScreen", &Screen_get_fullScreen);
    RegisterInternalCall("VantaEngine.Screen::set_fullScreen", &Screen_set_fullScreen);
    RegisterInternalCall("VantaEngine.Screen::set_autorotateToPortrait", &Screen_set_autorotateToPortrait);
    RegisterInternalCall("VantaEngine.Screen::set_autorotateToPortraitUpsideDown",
                         &Screen_set_autorotateToPortraitUpsideDown);
    RegisterInternalCall("VantaEngine.Screen::set_autorotateToLandscapeLeft", &Screen_set_autorotateToLandscapeLeft);
    RegisterInternalCall("VantaEngine.Screen::set_autorotateToLandscapeRight",
                         &Screen_set_autorotateToLandscapeRight);
    RegisterInternalCall("VantaEngine.Screen::get_orientation", &Screen_get_orientation);
    RegisterInternalCall("VantaEngine.Screen::set_orientation", &Screen_set_orientation);
    RegisterInternalCall("VantaEngine.Screen::set_sleepTimeout", &Screen_set_sleepTimeout);
    // The system and the rendering extent share one function, so scripts read the same size from
    // both.
    RegisterInternalCall("VantaEngine.Display::GetSystemExtImpl", &Display_GetExtImpl);
    RegisterInternalCall("VantaEngine.Display::GetRenderingExtImpl", &Display_GetExtImpl);
    RegisterInternalCall("VantaEngine.Display::GetRenderingBuffersImpl", &Display_GetRenderingBuffersImpl);
    RegisterInternalCall("VantaEngine.Display::SetRenderingResolutionImpl", &Display_SetRenderingResolutionImpl);
    // Registered although its body is empty, so that the name resolves when a script activates a
    // display.
    RegisterInternalCall("VantaEngine.Display::ActivateDisplayImpl", &Display_ActivateDisplayImpl);
}

void AddShellInternalCallRegistrations()
{
    // Passes on the registration functions without calling them here. A new area of the script API
    // served by the shell needs its own line in this list.
    AddInternalCallRegistration(&RegisterShellDisplayAndTouchBindings);
    AddInternalCallRegistration(&RegisterSystemInfoBindings);
    AddInternalCallRegistration(&RegisterKeyboardBindings);
    AddInternalCallRegistration(&RegisterNotificationBindings);
    AddInternalCallRegistration(&RegisterGameCenterBindings);
}
