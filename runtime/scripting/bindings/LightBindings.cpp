// Internal calls of VantaEngine.Light: its colour and intensity. The colour travels
// by address in the engine's colour layout.
#include "runtime/core/math/Color.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
// Finds the Light behind a script object for the accessors below. A null or destroyed object
// raises here, so the dereference needs no null test.
Light& Self(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<Light>(self);
}

void Light_INTERNAL_get_color(ScriptingObject* self, ColorRGBAf* value)
{
    // The light is resolved before the out address is checked, so when both are bad the light's
    // error is the one raised.
    const ColorRGBAf& color = Self(self).GetColor();
    *ScriptingNotNull(value) = color;
}

void Light_INTERNAL_set_color(ScriptingObject* self, ColorRGBAf* value)
{
    // Resolved in its own statement to fix the order: the light first, then the colour address.
    Light& light = Self(self);
    light.SetColor(*ScriptingNotNull(value));
}

float Light_get_intensity(ScriptingObject* self)
{
    return Self(self).GetIntensity();
}

void Light_set_intensity(ScriptingObject* self, float value)
{
    Self(self).SetIntensity(value);
}
} // namespace

// Intensity passes by value under its plain accessor names; colour passes by address under the
// INTERNAL_ names.
void RegisterLightBindings()
{
    RegisterInternalCall("VantaEngine.Light::INTERNAL_get_color", &Light_INTERNAL_get_color);
    RegisterInternalCall("VantaEngine.Light::INTERNAL_set_color", &Light_INTERNAL_set_color);
    RegisterInternalCall("VantaEngine.Light::get_intensity", &Light_get_intensity);
    RegisterInternalCall("VantaEngine.Light::set_intensity", &Light_set_intensity);
}
