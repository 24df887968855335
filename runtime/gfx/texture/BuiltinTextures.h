#pragma once
// The textures the engine makes itself at graphics start-up: plain colours, the
// normal-map neutral, a grey ramp, a random-rotation texture for shadow filtering, the
// light and halo falloffs, the level-of-detail dither mask and one neutral texture per
// dimension. They back the device's built-in texture names and the defaults wherever a
// texture is missing. All are hidden engine objects (hide flags 13).
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <cstdint>

class Texture;
class Texture2D;
class Texture3D;
class Cubemap;

// How point and spot lights fade with distance. The quadratic factor the device gets for
// per-vertex lights: 25 / range².
float LightQuadraticAttenuation(float range);
// The curve the light attenuation texture holds, at x = squared distance / squared range:
// 1 / (1 + 25x), fading linearly to 0 between just above 0.64 and 1, and 0 beyond 1.
float LightAttenuationCurve(float x);

// Creates every texture once (a later call under the same current device does nothing),
// then BindBuiltinTextures. Without a device the textures are made but nothing is
// uploaded; a call under another device than the one they were made under makes them
// again for it. Where the texture classes are not registered nothing is made.
void InitBuiltinTextures();
// Points the current device's built-in texture names at the textures and sets each
// name's "<name>_TexelSize" vector to (1 / width, 1 / height, width, height).
void BindBuiltinTextures();
// Destroys the textures and forgets them (engine shut-down and tests); the next
// InitBuiltinTextures makes them again.
void CleanupBuiltinTextures();

enum class BuiltinTexture
{
    White,
    Black,
    Red,
    Gray,
    Bump,
    GrayscaleRamp,
    RandomRotation,
    DitherMask, // 3D; null where the device has no volume textures
    HaloFalloff,
    LightFalloff,
    Default2D,
    Default3D, // null where the device has no volume textures
    DefaultCube,
    Count,
};
// The texture of a kind; null before InitBuiltinTextures (or where it is not made).
Texture* GetBuiltinTexture(BuiltinTexture kind);

Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
Texture2D* GetBuiltinLightTextureB0();
Texture2D* GetBuiltinHaloTexture();
TextureID GetBlackTextureID();
// The neutral texture of a TextureDimension: 2D and Any the default 2D texture, 3D the
// default 3D texture (0 when not made), Cube the default cube map; 0 otherwise.
TextureID GetDefaultTextureID(int dimension);

// Fill callbacks write one texel of the texture's format.
using BuiltinFill2D = void (*)(uint8_t* texel, int x, int y, int width, int height);
using BuiltinFill3D = void (*)(uint8_t* texel, int x, int y, int z, int width, int height, int depth);
// (dx, dy, dz): the texel's direction from the cube's centre, components in [-1, 1].
using BuiltinFillCube = void (*)(uint8_t* texel, float dx, float dy, float dz);

// Hidden textures of one image filled texel by texel, row by row, then applied.
Texture2D* CreateBuiltinTexture2D(int width, int height, int format, BuiltinFill2D fill, bool mipMaps);
Texture3D* CreateBuiltinTexture3D(int width, int height, int depth, int format, BuiltinFill3D fill);
// Six faces in face order (+X, -X, +Y, -Y, +Z, -Z), wrap Clamp.
Cubemap* CreateBuiltinCubemap(int size, int format, BuiltinFillCube fill);
