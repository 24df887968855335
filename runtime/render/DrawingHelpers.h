#pragma once
// Small drawing operations that cameras, render loops, image filters and GUI drawing
// share: float rectangles to pixel rectangles and their flip for the device, frustum
// planes, the camera clip-plane shader values, the device world matrix and the
// per-object lightmap set-up.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/FloatToInt.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"

#include <cmath>

class GfxDevice;
class LightmapSettings;
namespace Vanta
{
class Material;
}

// A rectangle in whole pixels.
struct RectInt
{
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const RectInt& a, const RectInt& b)
    {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    }
};

// A whole-pixel float as an int: NaN gives 0, values beyond the int range the nearest
// pixel that still leaves room for the rectangle arithmetic (no screen comes near it).
inline int PixelFromFloat(float value)
{
    return ClampedFloatToInt(value, 536870912.0f); // 2^29: a difference of two stays an int
}

// x and y rounded to the nearest pixel; the far edges rounded the same way, with
// negative far edges taken as 0.
inline RectInt RectfToPixelRect(const Rectf& rect)
{
    auto integerPartOrZero = [](float value) { return value < 0.0f ? 0 : PixelFromFloat(value); };
    RectInt out;
    out.x = PixelFromFloat(std::floor(rect.x + 0.5f));
    out.y = PixelFromFloat(std::floor(rect.y + 0.5f));
    out.width = integerPartOrZero(rect.x + rect.width + 0.5f) - out.x;
    out.height = integerPartOrZero(rect.y + rect.height + 0.5f) - out.y;
    return out;
}

// Converts between top-left and bottom-left origin for drawing to the screen. Nothing
// changes on a device with bottom-left window coordinates whose projection is not
// inverted, nor while a render texture is active.
void FlipScreenRectY(const GfxDevice& device, RectInt& rect);

// The six planes of a view-projection matrix, normalised and facing inwards: left,
// right, bottom, top, near, far.
void ExtractFrustumPlanes(const Matrix4x4f& matrix, Plane planes[6]);

// The device's applied projection times its view matrix, as planes, into the built-in
// vectors "vanta_CameraWorldClipPlanes0" to "vanta_CameraWorldClipPlanes5".
void SetupCameraClipPlanes(GfxDevice& device);

// Keeps the device's world, view and projection matrices and puts them back when it
// ends: projection, then view, then world (setting the view resets the world matrix on
// the OpenGL ES devices), then the camera clip planes.
class DeviceMatrixScope
{
public:
    explicit DeviceMatrixScope(GfxDevice& device);
    ~DeviceMatrixScope();
    DeviceMatrixScope(const DeviceMatrixScope&) = delete;
    DeviceMatrixScope& operator=(const DeviceMatrixScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

// The same for the view and projection matrices only: projection, then view, then the
// camera clip planes.
class DeviceViewProjectionScope
{
public:
    explicit DeviceViewProjectionScope(GfxDevice& device);
    ~DeviceViewProjectionScope();
    DeviceViewProjectionScope(const DeviceViewProjectionScope&) = delete;
    DeviceViewProjectionScope& operator=(const DeviceViewProjectionScope&) = delete;

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};

// The device's world matrix with its transform-type flags.
void SetDeviceWorldMatrix(GfxDevice& device, const Matrix4x4f& matrix, int transformType);

// The lightmap state of one object. With an entry of the settings' table at the index
// whose lightmap resolves: "LIGHTMAP_ON" (and "DIRLIGHTMAP_ON" for directional
// lightmaps, else "DIRLIGHTMAP_OFF"), the entry's three maps bound to "vanta_Lightmap",
// "vanta_LightmapInd" and "vanta_LightmapThird" (black where one is missing),
// "vanta_LightmapST" = scale-offset and, with `setMatrix`, "vanta_LightmapMatrix"
// scaling by (x, y) and offsetting by (z, w); true. Otherwise (no settings, index 254
// or 255, past the table, no texture) the OFF keywords; false.
bool SetupObjectLightmap(const LightmapSettings* settings, int lightmapIndex, const Vector4f& scaleOffset,
                         bool setMatrix);

// The orthographic projection over a pixel rectangle, near -1 and far 100.
Matrix4x4f OrthoMatrixForPixelRect(const Rectf& rect);
// (0, 0) unless the device uses half-texel offsets; then 0.5 on both axes while a render
// texture is active, -0.5 otherwise.
Vector2f GetHalfTexelOffset(const GfxDevice& device);
// Shifts a projection by the half-texel offset (y negated with `flipY`).
void ApplyHalfTexelOffset(const GfxDevice& device, bool flipY, Matrix4x4f& matrix);

// The orthographic projection over a pixel rectangle (near -1, far 100) with the device's
// half-texel convention; with `identityView` also an identity view matrix.
void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool identityView);

// The viewport of a float rectangle: x and y rounded as RectfToPixelRect does, the size
// the integer parts of width + 0.5 and height + 0.5, flipped for the screen as needed.
void SetViewportFromRect(GfxDevice& device, const Rectf& rect);
// The window rectangle as the viewport and its pixel matrix with an identity view.
void SetScreenViewportAndPixelMatrix(GfxDevice& device);

// The current quality level's soft vegetation flag (false without quality settings).
bool GetSoftVegetationEnabled();
// Whether a pass requiring the option bits `required` (bit 0 soft vegetation) may draw
// at a quality level offering soft vegetation or not: no bit outside what is offered.
bool PassOptionsAllowedByQuality(uint32_t required, bool softVegetation);
// The pass of the material's shader (its active sub-shader) at the current quality
// level; false for a pass index the sub-shader does not have.
bool ShaderPassAllowedByQuality(int pass, const Vanta::Material& material);
