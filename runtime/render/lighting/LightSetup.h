#pragma once
// Loads the device's built-in light parameters and the global light keywords for one
// object and pass: the forward base pass (spherical harmonics, up to four per-vertex
// lights, the main directional light), a forward additional pass (one per-pixel
// light), the vertex-lit passes (fixed-function lights) and a light's scissor
// rectangle.
#include "runtime/core/math/Bounds.h"
#include "runtime/render/lighting/LightRegistry.h"

struct RectInt;

class GfxDevice;

// The seven SH vectors "vanta_SHAr" .. "vanta_SHC" from 27 coefficients.
void SetSHConstants(GfxDevice& device, const float sh[27]);
void SetupForwardBaseLights(GfxDevice& device, const ObjectLightBlock& block);
void SetupForwardAddLight(GfxDevice& device, const Light& light, float factor);
// The light's colour ("_LightColor0"), its cookie ("_LightTexture0") and the cookie's
// matrix ("_LightMatrix0") for collecting its shadows in screen space.
void SetupLightForShadowCollection(GfxDevice& device, const Light& light);
// The first min(count, device lights) lights on the fixed-function slots, the slots
// from there on switched off.
void SetVertexLights(GfxDevice& device, int count, const VisibleLight* const* lights);
// The scissor over the light's screen rectangle within the viewport (pixels); the
// viewport's position is added unless `viewportAtOrigin`.
void SetLightScissorRect(GfxDevice& device, const Rectf& lightRect, const Rectf& viewport, bool viewportAtOrigin);
// The scissor to the pixel rectangle when enabled, else the scissor off.
void SetScissorEnabled(bool enable, const RectInt& pixels, GfxDevice& device);
