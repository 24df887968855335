/*
 * Turns a light, or the block of lights chosen for one object, into values in the device's
 * built-in parameter store plus global shader keywords. Parameter names are looked up once into a
 * shared table of indices, and the writes made through SetVector and SetLightMatrix skip an index
 * of -1. Colour, cookie and keyword are left to the Light's own methods, while positions, matrices
 * and harmonics are written here. What a function does not write keeps its value from the previous
 * pass.
 */
#include "runtime/render/lighting/LightSetup.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/render/DrawingHelpers.h"
#include "runtime/shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>

namespace
{
int VectorIndex(const char* name)
{
    int index = -1;
    return FindBuiltinVector(name, index) ? index : -1;
}

int MatrixIndex(const char* name)
{
    int index = -1;
    return FindBuiltinMatrixParam(name, index) ? index : -1;
}

struct LightParamIndices
{
    int lightPos = VectorIndex("_WorldSpaceLightPos0");
    int lightColor = VectorIndex("_LightColor0");
    int vertexColor[4] = {VectorIndex("vanta_LightColor0"), VectorIndex("vanta_LightColor1"),
                          VectorIndex("vanta_LightColor2"), VectorIndex("vanta_LightColor3")};
    int posX = VectorIndex("vanta_4LightPosX0");
    int posY = VectorIndex("vanta_4LightPosY0");
    int posZ = VectorIndex("vanta_4LightPosZ0");
    int atten = VectorIndex("vanta_4LightAtten0");
    int sh[7] = {VectorIndex("vanta_SHAr"), VectorIndex("vanta_SHAg"), VectorIndex("vanta_SHAb"),
                 VectorIndex("vanta_SHBr"), VectorIndex("vanta_SHBg"), VectorIndex("vanta_SHBb"),
                 VectorIndex("vanta_SHC")};
    int lightMatrix = MatrixIndex("_LightMatrix0");
};

const LightParamIndices& Indices()
{
    // Built on the first call and kept for the rest of the run, so a name not found then stays at
    // -1.
    static const LightParamIndices indices;
    return indices;
}

void SetVector(GfxDevice& device, int index, float x, float y, float z, float w)
{
    if (index >= 0)
        device.GetBuiltinParamValues().SetVector(index, x, y, z, w);
}

// The light's direction (to the light) for directional lights, else its position.
void SetLightPosition(GfxDevice& device, const Light& light)
{
    if (light.GetType() == kLightDirectional)
    {
        const Vector3f d = light.GetDirectionToLight();
        // w tells the two forms apart: 0 marks a direction, 1 a point in the world.
        SetVector(device, Indices().lightPos, d.x, d.y, d.z, 0.0f);
    }
    else
    {
        const Vector3f& p = light.GetWorldPosition();
        SetVector(device, Indices().lightPos, p.x, p.y, p.z, 1.0f);
    }
}

void SetLightMatrix(GfxDevice& device, const Light& light)
{
    if (Indices().lightMatrix < 0)
        return;
    // Starts from the stored matrix because ComputeLightMatrix leaves its output alone for a
    // directional light without a cookie; writing it back then changes nothing.
    Matrix4x4f matrix(device.GetBuiltinParamValues().GetMatrix(Indices().lightMatrix));
    light.ComputeLightMatrix(light.GetWorldToLightMatrix(), matrix);
    device.GetBuiltinParamValues().SetMatrix(Indices().lightMatrix, matrix.GetPtr());
}
} // namespace

void SetSHConstants(GfxDevice& device, const float sh[27])
{
    const float s = 1.7724539f; // √π
    // With s = √π the factors come to about c0 0.2821, c1 0.3257, c2 0.2731, c3 0.0788 and c4
    // 0.1366.
    const float c0 = 1.0f / (2.0f * s);
    const float c1 = std::sqrt(3.0f) / (3.0f * s);
    const float c2 = std::sqrt(15.0f) / (8.0f * s);
    const float c3 = std::sqrt(5.0f) / (16.0f * s);
    const float c4 = c2 / 2.0f;
    // Coefficients are interleaved by channel: coefficient 2 of green is sh[3 * 2 + 1] = sh[7].
    auto at = [sh](int k, int c) { return sh[3 * k + c]; };
    const LightParamIndices& indices = Indices();
    for (int c = 0; c < 3; ++c)
    {
        // Coefficient 6 belongs to 3z² - 1. Its -1 part is folded into the constant term here, and
        // its 3z² part goes into the z of the next vector, so both lines must change together.
        SetVector(device, indices.sh[c], -c1 * at(3, c), -c1 * at(1, c), c1 * at(2, c), c0 * at(0, c) - c3 * at(6, c));
        SetVector(device, indices.sh[3 + c], c2 * at(4, c), -c2 * at(5, c), 3.0f * c3 * at(6, c), -c2 * at(7, c));
    }
    SetVector(device, indices.sh[6], c4 * at(8, 0), c4 * at(8, 1), c4 * at(8, 2), 1.0f);
}

void SetupForwardBaseLights(GfxDevice& device, const ObjectLightBlock& block)
{
    SetSHConstants(device, block.sh);

    const LightParamIndices& indices = Indices();
    // Each parameter vector has four components, one per light, which caps the count at 4.
    const int vertexCount = std::max(0, std::min(4, static_cast<int>(block.vertexLightCount)));
    if (vertexCount == 0)
        g_GlobalShaderKeywords.Disable(kKeywordVertexLightOn);
    else
    {
        // Slots without a light are written too, with black and an attenuation of 1, so nothing
        // from an earlier object remains in them.
        float x[4] = {}, y[4] = {}, z[4] = {}, atten[4] = {1, 1, 1, 1};
        ColorRGBAf colors[4] = {};
        for (int i = 0; i < vertexCount; ++i)
        {
            // The vertex lights follow the pixel lights in the block's list: with two pixel
            // lights, slot 0 reads entry 2.
            const Light& light = *block.GetLight(block.pixelLightCount + i)->light;
            float factor = 2.0f * light.GetIntensity();
            // A last pixel light that is partly faded in appears again as the first vertex light
            // and carries the remaining share. The two blends exclude each other: a single vertex
            // light with a pixel blend of 0.25 gets 0.75, and lastVertexLightBlend is not applied.
            if (i == 0 && block.lastPixelLightBlend != 1.0f)
                factor *= 1.0f - block.lastPixelLightBlend;
            else if (i == vertexCount - 1)
                factor *= block.lastVertexLightBlend;
            const ColorRGBAf color = LightColorToActiveSpace(light.GetColor());
            colors[i] = ColorRGBAf(color.r * factor, color.g * factor, color.b * factor, color.a * factor);
            const Vector3f& p = light.GetWorldPosition();
            x[i] = p.x;
            y[i] = p.y;
            z[i] = p.z;
            atten[i] = LightQuadraticAttenuation(light.GetRange());
        }
        SetVector(device, indices.posX, x[0], x[1], x[2], x[3]);
        SetVector(device, indices.posY, y[0], y[1], y[2], y[3]);
        SetVector(device, indices.posZ, z[0], z[1], z[2], z[3]);
        SetVector(device, indices.atten, atten[0], atten[1], atten[2], atten[3]);
        for (int i = 0; i < 4; ++i)
            SetVector(device, indices.vertexColor[i], colors[i].r, colors[i].g, colors[i].b, colors[i].a);
        g_GlobalShaderKeywords.Enable(kKeywordVertexLightOn);
    }

    // The main light is written as a direction without a look at its type, so the block must hold
    // a directional light here. Without one only the colour is cleared to black; direction, matrix
    // and keyword stay as they were.
    if (block.mainLight)
    {
        const Light& light = *block.mainLight->light;
        const Vector3f d = light.GetDirectionToLight();
        SetVector(device, indices.lightPos, d.x, d.y, d.z, 0.0f);
        SetLightMatrix(device, light);
        light.SetLightKeyword();
        light.SetLightColorAndTexture(1.0f);
    }
    else
        SetVector(device, indices.lightColor, 0, 0, 0, 0);
}

void SetupForwardAddLight(GfxDevice& device, const Light& light, float factor)
{
    SetLightPosition(device, light);
    SetLightMatrix(device, light);
    light.SetLightKeyword();
    light.SetLightColorAndTexture(factor);
}

// Position and light keyword are left untouched, unlike in SetupForwardAddLight.
void SetupLightForShadowCollection(GfxDevice& device, const Light& light)
{
    SetLightMatrix(device, light);
    light.SetLightColorAndTexture(1.0f);
}

void SetVertexLights(GfxDevice& device, int count, const VisibleLight* const* lights)
{
    // A negative count becomes 0; then `lights` is not read and the slots are switched off from 0
    // on.
    const int n = std::max(0, std::min(count, GetGraphicsCaps().maxVertexLights));
    for (int i = 0; i < n; ++i)
        lights[i]->light->SetupVertexLight(i, lights[i]->fade);
    device.DisableLights(n);
}

void SetLightScissorRect(GfxDevice& device, const Rectf& lightRect, const Rectf& viewport, bool viewportAtOrigin)
{
    // lightRect is in fractions of the viewport: x 0.25 and width 0.5 in a viewport 800 wide at x
    // 100 give 200 and 400, and the offset moves x to 300.
    Rectf r(lightRect.x * viewport.width, lightRect.y * viewport.height, lightRect.width * viewport.width,
            lightRect.height * viewport.height);
    if (!viewportAtOrigin)
    {
        r.x += viewport.x;
        r.y += viewport.y;
    }
    // The offset is added before the conversion to pixels, so a fractional viewport position takes
    // part in it. The flip works on the resulting whole pixels.
    RectInt pixels = RectfToPixelRect(r);
    FlipScreenRectY(device, pixels);
    device.SetScissorRect(pixels.x, pixels.y, pixels.width, pixels.height);
}

void SetScissorEnabled(bool enable, const RectInt& pixels, GfxDevice& device)
{
    if (enable)
        device.SetScissorRect(pixels.x, pixels.y, pixels.width, pixels.height);
    else
        device.DisableScissor();
}
