/*
 * Passes the calls of the script class Screen on to engine functions and describes the class to
 * the script runtime. A member looks up its engine function by the full script signature, keeps
 * the result in a static local and from then on only calls through it, so no screen state is held
 * here. Plain getters and setters come from two macros, while the resolution and orientation calls
 * are written out. The registrations at the end bind script names to these same members, so a new
 * member needs both its forwarding function and an entry there.
 */
#include "api/Screen.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
// The three-argument overload ends up here as well, with 0 as the refresh rate.
void Screen::SetResolution(int32_t width, int32_t height, bool fullscreen, int32_t preferredRefreshRate)
{
    // The parameters are described twice, as C++ types and as script type names in the text, so a
    // change to one has to be made in the other.
    static auto call = OBJRT_ICALL(void(int32_t, int32_t, bool, int32_t),
                                   "VantaEngine.Screen::SetResolution(System.Int32,System.Int32,System.Boolean,"
                                   "System.Int32)");
    call(width, height, fullscreen, preferredRefreshRate);
}

// The member name is turned into text and joined to the rest: get_width looks up
// "VantaEngine.Screen::get_width()". The setter macro also takes the script name of its parameter
// type, which gives "VantaEngine.Screen::set_sleepTimeout(System.Int32)".
#define VANTA_SCREEN_GETTER(Type, name)                                                                             \
    Type Screen::name()                                                                                             \
    {                                                                                                               \
        static auto call = OBJRT_ICALL(Type(), "VantaEngine.Screen::" #name "()");                                \
        return call();                                                                                              \
    }
VANTA_SCREEN_GETTER(int32_t, get_width)
VANTA_SCREEN_GETTER(int32_t, get_height)
VANTA_SCREEN_GETTER(float, get_dpi)
VANTA_SCREEN_GETTER(bool, get_fullScreen)
#undef VANTA_SCREEN_GETTER

#define VANTA_SCREEN_SETTER(Type, name, ParameterName)                                                              \
    void Screen::name(Type value)                                                                                   \
    {                                                                                                               \
        static auto call = OBJRT_ICALL(void(Type), "VantaEngine.Screen::" #name "(" ParameterName ")");           \
        call(value);                                                                                                \
    }
VANTA_SCREEN_SETTER(bool, set_fullScreen, "System.Boolean")
VANTA_SCREEN_SETTER(bool, set_autorotateToPortrait, "System.Boolean")
VANTA_SCREEN_SETTER(bool, set_autorotateToPortraitUpsideDown, "System.Boolean")
VANTA_SCREEN_SETTER(bool, set_autorotateToLandscapeLeft, "System.Boolean")
VANTA_SCREEN_SETTER(bool, set_autorotateToLandscapeRight, "System.Boolean")
VANTA_SCREEN_SETTER(int32_t, set_sleepTimeout, "System.Int32")
#undef VANTA_SCREEN_SETTER

ScreenOrientation Screen::get_orientation()
{
    // Written out because the value crosses as int32_t and is cast afterwards; the getter macro
    // uses one type for both the lookup and the result.
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.Screen::get_orientation()");
    return static_cast<ScreenOrientation>(call());
}

void Screen::set_orientation(ScreenOrientation value)
{
    // The lookup text names the enum type although the C++ side passes an int32_t, a pair the
    // setter macro could not express without a cast.
    static auto call =
        OBJRT_ICALL(void(int32_t), "VantaEngine.Screen::set_orientation(VantaEngine.ScreenOrientation)");
    call(static_cast<int32_t>(value));
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::ScreenOrientation, "VantaEngine", "ScreenOrientation")
{
    // Repeats the names and numbers of the C++ enum, so both lists have to change together.
    // LandscapeLeft and Landscape share 3 and cannot be told apart by value.
    c.Enum({{"Unknown", 0},
            {"Portrait", 1},
            {"PortraitUpsideDown", 2},
            {"LandscapeLeft", 3},
            {"Landscape", 3},
            {"LandscapeRight", 4},
            {"AutoRotation", 5}});
}

OBJRT_REGISTER(VantaEngine::Screen, "VantaEngine", "Screen")
{
    using T = VantaEngine::Screen;
    c.Sealed();
    // The signature in the template argument selects which of the two SetResolution overloads the
    // address means.
    c.Method<void(int32_t, int32_t, bool, int32_t)>("SetResolution", &T::SetResolution, Public);
    c.Method<void(int32_t, int32_t, bool)>("SetResolution", &T::SetResolution, Public);
    // A null in the setter's place registers a property that can only be read.
    c.Property("width", &T::get_width, nullptr, Public);
    c.Property("height", &T::get_height, nullptr, Public);
    c.Property("dpi", &T::get_dpi, nullptr, Public);
    c.Property("fullScreen", &T::get_fullScreen, &T::set_fullScreen, Public);
    // Here the getter's place is null: the class has no function to read this value back, so the
    // property can only be set.
    c.Property("autorotateToPortrait", nullptr, &T::set_autorotateToPortrait, Public);
    c.Property("autorotateToPortraitUpsideDown", nullptr, &T::set_autorotateToPortraitUpsideDown, Public);
    c.Property("autorotateToLandscapeLeft", nullptr, &T::set_autorotateToLandscapeLeft, Public);
    c.Property("autorotateToLandscapeRight", nullptr, &T::set_autorotateToLandscapeRight, Public);
    c.Property("orientation", &T::get_orientation, &T::set_orientation, Public);
    c.Property("sleepTimeout", nullptr, &T::set_sleepTimeout, Public);
}
