#pragma once
// The fog modes of the fixed-function state, shared by the graphics devices and the
// fog patching of GLSL programs.
#include <cstdint>

enum FogMode : int32_t
{
    kFogDisabled = 0,
    kFogLinear = 1,
    kFogExp = 2,
    kFogExp2 = 3,
};
