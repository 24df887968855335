/*
 * Draws the frame through a 3D lookup texture, either an identity volume made on demand or one
 * converted from a 2D strip of slices. SetIdentityLut and Convert destroy the old volume before
 * putting a new one in its place, so the component holds one at a time. OnRenderImage checks the
 * resources, falls back to the identity if there is no living volume, sets the material's
 * properties and blits. The material goes in OnDisable and is made again by CheckResources, while
 * the volume stays until OnDestroy.
 */
#include "api/standard-assets/effects/ColorCorrectionLut.h"

#include "api/Attributes.h"
#include "api/GL.h"
#include "api/Graphics.h"
#include "api/services/Debug.h"
#include "api/services/SystemInfo.h"
#include "api/values/Mathf.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

void ColorCorrectionLut::ctor()
{
    PostEffectsBase::ctor();
    basedOnTempTex = String::NewUtf8("");
    supportHDRTextures = true;
    isSupported = true;
}

bool ColorCorrectionLut::CheckResources()
{
    CheckSupport(false);
    material = CheckShaderAndCreateMaterial(shader, material);
    if (!isSupported || !SystemInfo::get_supports3DTextures())
        ReportAutoDisable();
    return isSupported;
}

// Only the material is dropped. The volume is kept, so an effect switched off and on again still
// has its converted colours.
void ColorCorrectionLut::OnDisable()
{
    if (material)
    {
        Object::DestroyImmediate(material);
        material = nullptr;
    }
}

void ColorCorrectionLut::OnDestroy()
{
    if (converted3DLut)
        Object::DestroyImmediate(converted3DLut);
    converted3DLut = nullptr;
}

void ColorCorrectionLut::SetIdentityLut()
{
    constexpr int32_t n = 16;
    Ref<objrt::Array<Color>> colors = objrt::Array<Color>::New(n * n * n);
    // Dividing by n - 1 rather than n makes the last texel full intensity: for n = 16, index 15
    // gives 1 and index 3 gives 0.2. With 1/16 white would come out as 0.9375.
    const float oneOverNMinusOne = 1.0f / (1.0f * n - 1.0f);
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j)
            for (int32_t k = 0; k < n; ++k)
                colors->Data()[i + j * n + k * n * n] =
                    Color(i * oneOverNMinusOne, j * oneOverNMinusOne, k * oneOverNMinusOne, 1.0f);
    if (converted3DLut)
        Object::DestroyImmediate(converted3DLut);
    converted3DLut = objrt::New<Texture3D>(n, n, n, TextureFormat::ARGB32, false);
    converted3DLut->SetPixels(colors);
    converted3DLut->Apply();
    basedOnTempTex = String::NewUtf8("");
}

// The height must be the whole part of the square root of the width: 256 x 16 and 1024 x 32 pass,
// 256 x 15 fails. Since the root is rounded down, 260 x 16 passes too.
bool ColorCorrectionLut::ValidDimensions(Ref<Texture2D> tex2d)
{
    if (!Alive(tex2d))
        return false;
    return tex2d->get_height() == Mathf::FloorToInt(Mathf::Sqrt(static_cast<float>(tex2d->get_width())));
}

void ColorCorrectionLut::Convert(Ref<Texture2D> temp2DTex, Ref<String> path)
{
    if (!Alive(temp2DTex))
    {
        Debug::LogError(String::NewUtf8("Couldn't color correct with 3D LUT texture. Image Effect will be disabled."));
        return;
    }
    const int32_t n = temp2DTex->get_height();
    if (!ValidDimensions(temp2DTex))
    {
        Debug::LogWarning(String::NewUtf8("The given 2D texture " + objrt::ToUtf8(temp2DTex->get_name()) +
                                          " cannot be used as a 3D LUT."));
        basedOnTempTex = String::NewUtf8("");
        return;
    }
    Ref<objrt::Array<Color>> strip = temp2DTex->GetPixels();
    // The volume holds N^3 texels; a strip up to 2N texels wider than N x N holds more,
    // and a volume given more pixels than it has would be refused.
    const int64_t volume = int64_t{n} * n * n;
    // Too few pixels ends the conversion without a message and leaves the present volume and path
    // as they were.
    if (!strip || strip->Length() < volume)
        return;
    Ref<objrt::Array<Color>> colors = objrt::Array<Color>::New(static_cast<int32_t>(volume));
    const Color* from = strip->Data();
    Color* to = colors->Data();
    // Texel (i, j, k) of the volume is the strip's pixel (k * n + i, n - 1 - j): walked
    // with i innermost, both the volume and each row of the strip are read and written
    // in address order (k innermost strode 16 KB a write).
    for (int32_t k = 0; k < n; ++k)
        for (int32_t j = 0; j < n; ++j)
        {
            // The rows are flipped: j = 0 takes the strip's row n - 1. In a 256 x 16 strip, k = 9
            // and j = 5 give j2 = 10, so the row starts at 9 * 16 + 10 * 256 = 2704, and it is
            // copied to 5 * 16 + 9 * 256 = 2384 in the volume.
            const int32_t j2 = n - j - 1;
            const Color* row = from + k * n + j2 * n * n;
            Color* out = to + j * n + k * n * n;
            for (int32_t i = 0; i < n; ++i)
                out[i] = row[i];
        }
    // The old volume is destroyed only now, after every check has passed, so a refused strip
    // leaves the picture as it was.
    if (converted3DLut)
        Object::DestroyImmediate(converted3DLut);
    converted3DLut = objrt::New<Texture3D>(n, n, n, TextureFormat::ARGB32, false);
    converted3DLut->SetPixels(colors);
    converted3DLut->Apply();
    basedOnTempTex = path;
}

void ColorCorrectionLut::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // 3D texture support is asked for again because CheckResources reports its absence but does
    // not include it in its result.
    if (!CheckResources() || !SystemInfo::get_supports3DTextures() || !Alive(material))
    {
        PassThrough(source, destination);
        return;
    }
    if (!Alive(converted3DLut))
        SetIdentityLut();
    const int32_t n = converted3DLut->get_width();
    converted3DLut->set_wrapMode(TextureWrapMode::Clamp);
    // Scale and offset map 0 to 1 onto the centres of the first and last texels. For n = 16 they
    // are 0.9375 and 0.03125, so black reads at 0.03125 and white at 0.96875; without them the
    // ends would fall on the volume's outer faces.
    material->SetFloat(String::NewUtf8("_Scale"), (1.0f * n - 1.0f) / (1.0f * n));
    material->SetFloat(String::NewUtf8("_Offset"), 1.0f / (2.0f * n));
    material->SetTexture(String::NewUtf8("_ClutTex"), converted3DLut);
    Graphics::Blit(source, destination, material, QualitySettings::get_activeColorSpace() == ColorSpace::Linear ? 1 : 0);
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::ColorCorrectionLut, "", "ColorCorrectionLut")
{
    using T = standard_assets::ColorCorrectionLut;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Color Adjustments/Color Correction (3D Lookup Texture)"));
    });
    c.Field("shader", &T::shader, Public);
    // The material is rebuilt from the shader and so is NotSerialized. The volume and its path
    // carry no such flag, since a converted volume cannot be derived again from the component's
    // other fields.
    c.Field("material", &T::material, Private | NotSerialized);
    c.Field("converted3DLut", &T::converted3DLut, Public);
    c.Field("basedOnTempTex", &T::basedOnTempTex, Public);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("OnDestroy", &T::OnDestroy, Public | Virtual);
    c.Method("SetIdentityLut", &T::SetIdentityLut, Public);
    c.Method("ValidDimensions", &T::ValidDimensions, Public);
    c.Method("Convert", &T::Convert, Public);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}
