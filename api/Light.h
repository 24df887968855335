#pragma once
// VantaEngine.Light: the light component's colour and intensity, read and written on
// the engine's light.
#include "api/Behaviours.h"
#include "api/values/Color.h"

namespace VantaEngine
{
class Light : public Behaviour
{
    OBJRT_CLASS(Light, Behaviour)

public:
    Color get_color()
    {
        Color value{0.0f, 0.0f, 0.0f, 0.0f};
        INTERNAL_get_color(&value);
        return value;
    }
    void set_color(Color value) { INTERNAL_set_color(&value); }
    float get_intensity();
    void set_intensity(float value);

    // The colour travels by address.
    void INTERNAL_get_color(Color* value);
    void INTERNAL_set_color(Color* value);
};
}
