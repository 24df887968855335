/*
 * Converts window and camera rectangles into device viewports and pixel matrices, and publishes
 * the built-in shader values that depend on them, such as frustum planes and lightmap parameters.
 * Rectangles go through rounding first and FlipScreenRectY last, just before they reach the
 * device. The scope types put the device's matrices back and then recompute the clip planes, which
 * are derived from the matrices the device holds at that moment. Indices of built-in parameters
 * are looked up by name once and then kept in function statics.
 */
#include "runtime/render/DrawingHelpers.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/gfx/surface/SurfaceServices.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderPass.h"

#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/surface/ScreenManager.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>

namespace
{
// Devices whose window origin is bottom-left: the OpenGL ES ones.
bool UsesBottomLeftWindowCoordinates(const GfxDevice& device)
{
    const GfxDeviceRenderer renderer = device.GetRenderer();
    return renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES20Alt ||
           renderer == kGfxRendererOpenGLES30;
}

// Devices that flip against their current target's height instead of the screen's.
bool FlipsAgainstTargetHeight(const GfxDevice& device)
{
    const int renderer = static_cast<int>(device.GetRenderer());
    return renderer == 1 || renderer == 2 || renderer == kGfxRendererMetal;
}
} // namespace

// Turns a rectangle measured from the bottom into one measured from the top, in place. It stays
// unchanged while a render texture is active, and on OpenGL ES unless the projection is inverted.
void FlipScreenRectY(const GfxDevice& device, RectInt& rect)
{
    if ((UsesBottomLeftWindowCoordinates(device) && !device.GetInvertProjectionMatrix()) ||
        device.GetActiveRenderTexture())
        return;
    int screenHeight = 0;
    if (FlipsAgainstTargetHeight(device))
        screenHeight = device.GetCurrentTargetHeight();
    else if (ScreenManager* screen = GetScreenManagerPtr())
        screenHeight = screen->GetHeight();
    // Both edges are mirrored and then sorted, so a negative height comes out positive. At height
    // 100, y 10 with height 30 gives edges 90 and 60, so y 60 and height 30. With y 80 and height
    // 40 the edges are 20 and -20; the start is cut to 0 and 20 rows remain.
    const int a = screenHeight - rect.y;
    const int b = a - rect.height;
    const int y = std::max(0, std::min(a, b));
    rect.height = std::max(a, b) - y;
    rect.y = y;
}

// Each plane is the matrix's last row plus or minus another row, in the order left, right, bottom,
// top, near, far. Normals point inward, so a point is inside when its dot product with the normal
// plus the distance is not negative for all six. The planes lie in whichever space the matrix
// takes its input from.
void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[6])
{
    auto row = [&m](int r) { return Vector4f(m.Get(r, 0), m.Get(r, 1), m.Get(r, 2), m.Get(r, 3)); };
    const Vector4f r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    const Vector4f sums[6] = {
        {r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
        {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
        {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w},
    };
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f normal(sums[i].x, sums[i].y, sums[i].z);
        // Scaling to a unit normal makes the distance a true length. For near 1 and far 11 the far
        // row is (0, 0, 0.2, 2.2), which becomes normal z 1 and distance 11. The matrix must not
        // produce a zero normal.
        const float inverseLength = 1.0f / Magnitude(normal);
        planes[i].normal = normal * inverseLength;
        planes[i].distance = sums[i].w * inverseLength;
    }
}

// Restores projection, view and world when the scope ends. The destructor calls into the device,
// so the device has to outlive the scope.
DeviceMatrixScope::DeviceMatrixScope(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

DeviceMatrixScope::~DeviceMatrixScope()
{
    m_Device.SetProjectionMatrix(m_Projection.GetPtr());
    m_Device.SetViewMatrix(m_View.GetPtr());
    m_Device.SetWorldMatrix(m_World.GetPtr());
    // Comes last because it reads the projection and view back from the device; run earlier, it
    // would publish planes for the matrices being replaced.
    SetupCameraClipPlanes(m_Device);
}

// Leaves the world matrix alone, so whatever was set inside the scope stays in force after it.
DeviceViewProjectionScope::DeviceViewProjectionScope(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

DeviceViewProjectionScope::~DeviceViewProjectionScope()
{
    m_Device.SetProjectionMatrix(m_Projection.GetPtr());
    m_Device.SetViewMatrix(m_View.GetPtr());
    SetupCameraClipPlanes(m_Device);
}

void SetupCameraClipPlanes(GfxDevice& device)
{
    // Uses the projection in the device's form, not the one passed to SetProjectionMatrix.
    // Multiplied by the view it takes world positions, so the planes come out in world space.
    const Matrix4x4f projection(device.GetDeviceProjectionMatrix());
    const Matrix4x4f view(device.GetViewMatrix());
    Plane planes[6];
    ExtractFrustumPlanes(projection * view, planes);
    // Kept across calls once found; while the lookup fails it is tried again on each call. Only
    // the first vector is looked up, so the six must have consecutive indices.
    static int first = -1;
    if (first < 0 && !FindBuiltinVector("vanta_CameraWorldClipPlanes0", first))
        return;
    for (int i = 0; i < 6; ++i)
        device.GetBuiltinParamValues().SetVector(first + i, planes[i].normal.x, planes[i].normal.y,
                                                 planes[i].normal.z, planes[i].distance);
}

void SetDeviceWorldMatrix(GfxDevice& device, const Matrix4x4f& matrix, int transformType)
{
    device.SetWorldMatrixAndType(matrix.GetPtr(), transformType);
}

// Returns whether the object has a lightmap. The on and off keywords are switched in pairs so that
// one of each pair is active, since a stale keyword from the previous object would select the
// wrong shader variant.
bool SetupObjectLightmap(const LightmapSettings* settings, int lightmapIndex, const Vector4f& scaleOffset,
                         bool setMatrix)
{
    const LightmapSettings::TableEntry* entry = nullptr;
    // A negative index or one past the table means no lightmap, the same as an entry whose first
    // texture id is 0.
    if (settings && lightmapIndex >= 0 && lightmapIndex < static_cast<int>(settings->GetTable().size()))
        entry = &settings->GetTable()[static_cast<size_t>(lightmapIndex)];
    if (!entry || entry->ids[0] == 0)
    {
        g_GlobalShaderKeywords.Enable(kKeywordLightmapOff);
        g_GlobalShaderKeywords.Enable(kKeywordDirLightmapOff);
        g_GlobalShaderKeywords.Disable(kKeywordLightmapOn);
        g_GlobalShaderKeywords.Disable(kKeywordDirLightmapOn);
        return false;
    }
    g_GlobalShaderKeywords.Enable(kKeywordLightmapOn);
    g_GlobalShaderKeywords.Disable(kKeywordLightmapOff);
    const bool directional = settings->GetLightmapsMode() == kLightmapsModeDirectional;
    g_GlobalShaderKeywords.Enable(directional ? kKeywordDirLightmapOn : kKeywordDirLightmapOff);
    g_GlobalShaderKeywords.Disable(directional ? kKeywordDirLightmapOff : kKeywordDirLightmapOn);

    GfxDevice* device = CurrentGfxDevicePtr();
    // Without a device there is nowhere to store values, but the keywords are already set, so the
    // object still counts as lightmapped.
    if (!device)
        return true;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    static const char* const kTextures[3] = {"vanta_Lightmap", "vanta_LightmapInd", "vanta_LightmapThird"};
    const Texture* black = GetBuiltinTexture(BuiltinTexture::Black);
    for (int i = 0; i < 3; ++i)
    {
        int index = -1;
        if (!FindBuiltinTexture(kTextures[i], index))
            continue;
        BuiltinTextureEnv& env = values.GetWritableTextureEnv(index);
        // The first id is known to be non-zero here, so the black texture only stands in for a
        // missing second or third one.
        env.textureID = entry->ids[i] != 0 ? entry->ids[i] : (black ? black->GetTextureID() : 0);
        env.dimension = kTexDim2D;
    }
    static int scaleOffsetIndex = -1;
    if (scaleOffsetIndex >= 0 || FindBuiltinVector("vanta_LightmapST", scaleOffsetIndex))
        values.SetVector(scaleOffsetIndex, scaleOffset.x, scaleOffset.y, scaleOffset.z, scaleOffset.w);
    if (setMatrix)
    {
        static int matrixIndex = -1;
        if (matrixIndex >= 0 || FindBuiltinMatrixParam("vanta_LightmapMatrix", matrixIndex))
        {
            // The same scale and offset as a matrix: with (0.25, 0.25, 0.5, 0), coordinate (0.5,
            // 0.5) maps to (0.625, 0.125).
            Matrix4x4f matrix = Matrix4x4f::Identity();
            matrix.Get(0, 0) = scaleOffset.x;
            matrix.Get(1, 1) = scaleOffset.y;
            matrix.Get(0, 3) = scaleOffset.z;
            matrix.Get(1, 3) = scaleOffset.w;
            values.SetMatrix(matrixIndex, matrix.GetPtr());
        }
    }
    return true;
}

// Maps the rectangle's edges to -1 and 1, so one unit is one pixel. For x 10 and width 100, pixel
// 60 lands at 0.
Matrix4x4f OrthoMatrixForPixelRect(const Rectf& rect)
{
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    return projection;
}

Vector2f GetHalfTexelOffset(const GfxDevice& device)
{
    if (!device.UsesHalfTexelOffset())
        return Vector2f(0.0f, 0.0f);
    // The sign depends on the target: plus half a pixel into a render texture, minus half a pixel
    // to the screen.
    const float offset = device.GetActiveRenderTexture() ? 0.5f : -0.5f;
    return Vector2f(offset, offset);
}

void ApplyHalfTexelOffset(const GfxDevice& device, bool flipY, Matrix4x4f& matrix)
{
    Vector2f offset = GetHalfTexelOffset(device);
    if (flipY)
        offset.y = -offset.y;
    // Moves the result by the offset scaled into clip space. At width 100 the x scale is 0.02, so
    // an offset of -0.5 adds 0.01, half a pixel. This relies on a matrix without perspective,
    // where w stays 1.
    matrix.Get(0, 3) -= matrix.Get(0, 0) * offset.x;
    matrix.Get(1, 3) -= matrix.Get(1, 1) * offset.y;
}

void LoadPixelMatrix(const Rectf& rect, GfxDevice& device, bool identityView)
{
    Matrix4x4f projection = OrthoMatrixForPixelRect(rect);
    ApplyHalfTexelOffset(device, false, projection);
    device.SetProjectionMatrix(projection.GetPtr());
    // When false, the device's current view remains and still applies before the pixel projection.
    if (identityView)
    {
        const Matrix4x4f identity = Matrix4x4f::Identity();
        device.SetViewMatrix(identity.GetPtr());
    }
}

void SetViewportFromRect(GfxDevice& device, const Rectf& rect)
{
    auto integerPartOrZero = [](float value) { return value < 0.0f ? 0 : PixelFromFloat(value); };
    RectInt pixels = RectfToPixelRect(rect);
    // Width and height are rounded from the sizes themselves, replacing those of the converted
    // rectangle, and a size below -0.5 becomes 0. This has to precede the flip, which needs the
    // final height.
    pixels.width = integerPartOrZero(rect.width + 0.5f);
    pixels.height = integerPartOrZero(rect.height + 0.5f);
    FlipScreenRectY(device, pixels);
    device.SetViewport(pixels.x, pixels.y, pixels.width, pixels.height);
}

// Viewport and matrix come from the same window rectangle, which keeps one unit equal to one
// pixel. The device's projection and view are overwritten, so a caller that needs them must save
// them.
void SetScreenViewportAndPixelMatrix(GfxDevice& device)
{
    const Rectf window = GetWindowRect();
    RectInt pixels = RectfToPixelRect(window);
    FlipScreenRectY(device, pixels);
    device.SetViewport(pixels.x, pixels.y, pixels.width, pixels.height);
    LoadPixelMatrix(window, device, true);
}

bool GetSoftVegetationEnabled()
{
    const QualitySettings* quality = GetQualitySettings();
    // The index is checked before GetCurrent is called; missing settings or an index outside the
    // list count as soft vegetation off.
    if (!quality || quality->m_CurrentQuality < 0 ||
        static_cast<size_t>(quality->m_CurrentQuality) >= quality->m_QualitySettings.size())
        return false;
    return quality->GetCurrent().softVegetation;
}

bool PassOptionsAllowedByQuality(uint32_t required, bool softVegetation)
{
    const uint32_t offered = softVegetation ? 1u : 0u;
    // Only the low 16 bits are requirements, and bit 0 is the only one that can be met. Required 1
    // passes with soft vegetation and fails without it, 2 always fails, and 0x10000 always passes.
    return (required & 0xFFFFu & ~offered) == 0;
}

bool ShaderPassAllowedByQuality(int pass, const Vanta::Material& material)
{
    Shader* shader = material.GetShader();
    ShaderLangShader* runtime = shader ? shader->GetRuntime() : nullptr;
    // An empty sub-shader list is ruled out before the active one is requested. The pass number is
    // then checked against that active sub-shader, so the same number can be valid for one and not
    // for another.
    if (!runtime || runtime->GetSubShaders().Size() == 0)
        return false;
    const ShaderLang::SubShader& subShader = runtime->GetActiveSubShader();
    if (pass < 0 || pass >= subShader.GetPassCount())
        return false;
    const ShaderLang::Pass* entry = subShader.GetPass(pass);
    return entry && PassOptionsAllowedByQuality(entry->GetOptions(), GetSoftVegetationEnabled());
}
