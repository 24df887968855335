/*
 * Forwards a script-side light's colour and intensity to engine functions named by signature
 * strings, and registers both as script properties. Colour goes by address through the INTERNAL_
 * pair, which get_color and set_color call with a local variable or their own copy.
 */
#include "api/Light.h"

#include "objrt/icalls.h"
#include "runtime/core/math/Color.h"

namespace VantaEngine
{
// The casts below hand a Color's address over as a ColorRGBAf. With unequal sizes the engine could
// read or write past the end of the caller's value.
static_assert(sizeof(Color) == sizeof(ColorRGBAf), "the script colour has the engine colour's bytes");

float Light::get_intensity()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.Light::get_intensity()");
    return call(this);
}

void Light::set_intensity(float value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, float), "VantaEngine.Light::set_intensity(System.Single)");
    call(this, value);
}

void Light::INTERNAL_get_color(Color* value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.Light::INTERNAL_get_color(VantaEngine.Color&)");
    call(this, reinterpret_cast<ColorRGBAf*>(value));
}

void Light::INTERNAL_set_color(Color* value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, ColorRGBAf*),
                                   "VantaEngine.Light::INTERNAL_set_color(VantaEngine.Color&)");
    call(this, reinterpret_cast<ColorRGBAf*>(value));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Light, "VantaEngine", "Light")
{
    using T = VantaEngine::Light;
    c.Sealed();
    c.Property("color", &T::get_color, &T::set_color, Public);
    c.Property("intensity", &T::get_intensity, &T::set_intensity, Public);
}
