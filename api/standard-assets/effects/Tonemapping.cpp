/*
 * Runs once per image: OnRenderImage readies the material through CheckResources, then either
 * finishes with a single blit for the non-adaptive types or carries on into the adaptive path.
 * That path shrinks the frame through a chain of temporary textures, merges the result into the 1
 * x 1 texture rt and lets the final blit read rt. The material, the curve texture and rt outlive
 * the frame: they are made on demand and dropped in OnDisable. The pass numbers given to Blit
 * index the passes of the tonemapper shader, so the two must change together. The registrations at
 * the end describe the class and its two enums to the runtime.
 */
#include "api/standard-assets/effects/Tonemapping.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"
#include "api/services/Debug.h"
#include "api/services/SystemInfo.h"
#include "api/values/Mathf.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

// The rtFormat set here is provisional: CreateInternalRenderTexture picks the real one when it
// makes rt.
void Tonemapping::ctor()
{
    PostEffectsBase::ctor();
    type = TonemapperType::Photographic;
    adaptiveTextureSize = AdaptiveTexSize::Square256;
    exposureAdjustment = 1.5f;
    middleGrey = 0.4f;
    white = 2.0f;
    adaptionSpeed = 1.5f;
    validRenderTextureFormat = true;
    rtFormat = RenderTextureFormat::ARGBHalf;
    supportHDRTextures = true;
    isSupported = true;
}

bool Tonemapping::CheckResources()
{
    CheckSupport(false, true);
    tonemapMaterial = CheckShaderAndCreateMaterial(tonemapper, tonemapMaterial);
    // Made only for the user curve and then kept. Its 256 texels match the 255 steps of
    // UpdateCurve, and clamping stops a lookup at the bright end from blending with the dark first
    // texel.
    if (!Alive(curveTex) && type == TonemapperType::UserCurve)
    {
        curveTex = objrt::New<Texture2D>(256, 1, TextureFormat::ARGB32, false, true);
        curveTex->set_filterMode(FilterMode::Bilinear);
        curveTex->set_wrapMode(TextureWrapMode::Clamp);
        curveTex->set_hideFlags(HideFlags::DontSave);
    }
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// Bakes remapCurve into curveTex and returns the inverse of the curve's time span, which
// OnRenderImage hands to the shader as _RangeScale. Both objects must exist, otherwise it throws a
// null reference. CheckResources has to run first with the user curve selected, since that is
// where curveTex is made.
float Tonemapping::UpdateCurve()
{
    if (!remapCurve)
        objrt::ThrowNullReference();
    // A curve without keys is replaced, in the public field itself, by one rising from 0 at time 0
    // to 1 at time 2. The range is then 2 and the method returns 0.5.
    if (remapCurve->get_length() < 1)
    {
        Ref<objrt::Array<Keyframe>> keys = objrt::Array<Keyframe>::New(2);
        keys->Data()[0] = Keyframe{0.0f, 0.0f, 0.0f, 0.0f};
        keys->Data()[1] = Keyframe{2.0f, 1.0f, 0.0f, 0.0f};
        remapCurve = objrt::New<AnimationCurve>(keys);
    }
    float range = 1.0f;
    const int32_t length = remapCurve->get_length();
    // Keys are ordered by time, so the last one marks the end of the curve.
    if (length > 0)
        range = remapCurve->get_Item(length - 1).m_Time;
    if (!Alive(curveTex))
        objrt::ThrowNullReference();
    // i covers the time span scaled to 0 ... 1. With a range of 2, an i near 0.5 samples the curve
    // near time 1 and writes a texel near 127.
    for (float i = 0.0f; i <= 1.0f; i += 1.0f / 255.0f)
    {
        const float c = remapCurve->Evaluate(i * range);
        curveTex->SetPixel(Mathf::FloorToInt(i * 255.0f), 0, Color(c, c, c, 1.0f));
    }
    // SetPixel changes only the copy in main memory; Apply uploads it for the blit.
    curveTex->Apply();
    return 1.0f / range;
}

// Clearing each field after its destruction is what makes the next enabled frame build the object
// again. A new rt also restarts the adaptation, as its earlier value is gone.
void Tonemapping::OnDisable()
{
    if (rt)
    {
        Object::DestroyImmediate(rt);
        rt = nullptr;
    }
    if (tonemapMaterial)
    {
        Object::DestroyImmediate(tonemapMaterial);
        tonemapMaterial = nullptr;
    }
    if (curveTex)
    {
        Object::DestroyImmediate(curveTex);
        curveTex = nullptr;
    }
}

// Returns true only when rt was made by this call, which tells OnRenderImage that there is no
// earlier value to adapt from.
bool Tonemapping::CreateInternalRenderTexture()
{
    if (Alive(rt))
        return false;
    // Two half-float channels are enough when the device offers them; otherwise four are used. The
    // reduction textures share this format, so this method must run before they are requested.
    rtFormat = SystemInfo::SupportsRenderTextureFormat(static_cast<int32_t>(RenderTextureFormat::RGHalf))
                   ? RenderTextureFormat::RGHalf
                   : RenderTextureFormat::ARGBHalf;
    rt = objrt::New<RenderTexture>(1, 1, 0, rtFormat);
    rt->set_hideFlags(HideFlags::DontSave);
    return true;
}

int32_t Tonemapping::AdaptiveSide() const
{
    const int32_t side = static_cast<int32_t>(adaptiveTextureSize);
    // Tries 16, 32, 64 and so on up to 1024. A stored 100 matches none and gives 256, so the side
    // is a power of two and halves evenly down to 1.
    for (int32_t allowed = 16; allowed <= 1024; allowed *= 2)
        if (side == allowed)
            return side;
    return 256;
}

void Tonemapping::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("Tonemapping")
        .Finite("exposureAdjustment", exposureAdjustment, 1.5f)
        .Finite("middleGrey", middleGrey, 0.4f)
        .Finite("white", white, 2.0f)
        .Finite("adaptionSpeed", adaptionSpeed, 1.5f);
    if (!CheckResources() || !Alive(tonemapMaterial))
    {
        PassThrough(source, destination);
        return;
    }
    // The limit is written back to the public field: an exposure of 0 or below becomes 0.001 and
    // stays so.
    exposureAdjustment = Mathf::Max(0.001f, exposureAdjustment);
    const Ref<String> exposure = String::NewUtf8("_ExposureAdjustment");
    // The cases each draw and return. The two adaptive types, and any number outside the enum,
    // reach default and go on to the reduction below.
    switch (type)
    {
    case TonemapperType::UserCurve:
        // The curve is baked again on every frame, so edits to its keys show at once.
        tonemapMaterial->SetFloat(String::NewUtf8("_RangeScale"), UpdateCurve());
        tonemapMaterial->SetTexture(String::NewUtf8("_Curve"), curveTex);
        Graphics::Blit(source, destination, tonemapMaterial, 4);
        return;
    case TonemapperType::SimpleReinhard:
        tonemapMaterial->SetFloat(exposure, exposureAdjustment);
        Graphics::Blit(source, destination, tonemapMaterial, 6);
        return;
    case TonemapperType::Hable:
        tonemapMaterial->SetFloat(exposure, exposureAdjustment);
        Graphics::Blit(source, destination, tonemapMaterial, 5);
        return;
    case TonemapperType::Photographic:
        tonemapMaterial->SetFloat(exposure, exposureAdjustment);
        Graphics::Blit(source, destination, tonemapMaterial, 8);
        return;
    case TonemapperType::OptimizedHejiDawson:
        tonemapMaterial->SetFloat(exposure, 0.5f * exposureAdjustment);
        Graphics::Blit(source, destination, tonemapMaterial, 7);
        return;
    default:
        break;
    }

    // Must come before the GetTemporary calls, which use the rtFormat it may change.
    const bool fresh = CreateInternalRenderTexture();
    const int32_t side = AdaptiveSide();
    Ref<RenderTexture> square = RenderTexture::GetTemporary(side, side, 0, rtFormat);
    // Nothing has been taken from the pool yet, so this exit has nothing to release.
    if (!Alive(square))
    {
        PassThrough(source, destination);
        return;
    }
    Graphics::Blit(source, square);
    // The base-2 logarithm counts the halvings down to one texel: a side of 256 gives 8 levels,
    // with sides 128, 64, 32, 16, 8, 4, 2 and 1.
    const int32_t levels = static_cast<int32_t>(Mathf::Log(static_cast<float>(square->get_width()), 2.0f));
    // At most 10 levels: the side is one of the seven squares.
    Ref<objrt::Array<Ref<RenderTexture>>> chain = objrt::Array<Ref<RenderTexture>>::New(levels > 0 ? levels : 0);
    int32_t div = 2;
    for (int32_t l = 0; l < chain->Length(); ++l, div *= 2)
    {
        const int32_t size = AtLeastOne(square->get_width() / div);
        (*chain)[l] = RenderTexture::GetTemporary(size, size, 0, rtFormat);
    }
    const int32_t count = chain->Length();
    if (count > 0)
    {
        // Only the step out of the square uses pass 1. Later steps are plain copies to half the
        // side, except with automatic white, where pass 9 does each of them.
        Graphics::Blit(square, (*chain)[0], tonemapMaterial, 1);
        for (int32_t l = 0; l + 1 < count; ++l)
        {
            if (type == TonemapperType::AdaptiveReinhardAutoWhite)
                Graphics::Blit((*chain)[l], (*chain)[l + 1], tonemapMaterial, 9);
            else
                Graphics::Blit((*chain)[l], (*chain)[l + 1]);
        }
    }
    adaptionSpeed = Mathf::Max(0.001f, adaptionSpeed);
    tonemapMaterial->SetFloat(String::NewUtf8("_AdaptionSpeed"), adaptionSpeed);
    // rt still holds the value of the previous frame and is drawn on without a clear; the mark
    // tells the engine that keeping these contents is intended.
    rt->MarkRestoreExpected();
    // The last level holds the frame reduced to one texel. Pass 3 is for an rt made in this frame,
    // pass 2 for one that already carries a value.
    Graphics::Blit(count == 0 ? square : (*chain)[count - 1], rt, tonemapMaterial, fresh ? 3 : 2);
    middleGrey = Mathf::Max(0.001f, middleGrey);
    // The fourth component is the square of white, so a white of 2 arrives as 4.
    tonemapMaterial->SetVector(String::NewUtf8("_HdrParams"), Vector4(middleGrey, middleGrey, middleGrey, white * white));
    tonemapMaterial->SetTexture(String::NewUtf8("_SmallTex"), rt);
    if (type == TonemapperType::AdaptiveReinhard)
        Graphics::Blit(source, destination, tonemapMaterial, 0);
    else if (type == TonemapperType::AdaptiveReinhardAutoWhite)
        Graphics::Blit(source, destination, tonemapMaterial, 10);
    else
    {
        // Reached only with a type outside the enum, since the other operators have returned by
        // now. The image is copied unchanged and the temporaries are still released below.
        Debug::LogError(String::NewUtf8("No valid adaptive tonemapper type found!"));
        Graphics::Blit(source, destination);
    }
    // The final blit reads rt and not the chain, so all temporaries go back to the pool within the
    // frame.
    for (int32_t l = 0; l < count; ++l)
        RenderTexture::ReleaseTemporary((*chain)[l]);
    RenderTexture::ReleaseTemporary(square);
}
} // namespace standard_assets

using namespace objrt::attrs;

// Names and numbers repeat the enum in the header by hand and must stay equal to it.
OBJRT_REGISTER(standard_assets::Tonemapping::TonemapperType, "", "TonemapperType")
{
    c.Nested<standard_assets::Tonemapping>();
    c.Enum({{"SimpleReinhard", 0},
            {"UserCurve", 1},
            {"Hable", 2},
            {"Photographic", 3},
            {"OptimizedHejiDawson", 4},
            {"AdaptiveReinhard", 5},
            {"AdaptiveReinhardAutoWhite", 6}});
}

// The numbers are the sides themselves, which lets AdaptiveSide compare them without a table.
OBJRT_REGISTER(standard_assets::Tonemapping::AdaptiveTexSize, "", "AdaptiveTexSize")
{
    c.Nested<standard_assets::Tonemapping>();
    c.Enum({{"Square16", 16},
            {"Square32", 32},
            {"Square64", 64},
            {"Square128", 128},
            {"Square256", 256},
            {"Square512", 512},
            {"Square1024", 1024}});
}

OBJRT_REGISTER(standard_assets::Tonemapping, "", "Tonemapping")
{
    using T = standard_assets::Tonemapping;
    // The effect also runs outside play mode, which is why OnDisable uses DestroyImmediate and the
    // objects it makes carry DontSave.
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Color Adjustments/Tonemapping"));
    });
    c.Field("type", &T::type, Public);
    c.Field("adaptiveTextureSize", &T::adaptiveTextureSize, Public);
    c.Field("remapCurve", &T::remapCurve, Public);
    // Fields marked NotSerialized are rebuilt at run time and do not belong in a saved scene.
    c.Field("curveTex", &T::curveTex, Private | NotSerialized);
    c.Field("exposureAdjustment", &T::exposureAdjustment, Public);
    c.Field("middleGrey", &T::middleGrey, Public);
    c.Field("white", &T::white, Public);
    c.Field("adaptionSpeed", &T::adaptionSpeed, Public);
    c.Field("tonemapper", &T::tonemapper, Public);
    c.Field("validRenderTextureFormat", &T::validRenderTextureFormat, Public);
    c.Field("tonemapMaterial", &T::tonemapMaterial, Private | NotSerialized);
    c.Field("rt", &T::rt, Private | NotSerialized);
    c.Field("rtFormat", &T::rtFormat, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("UpdateCurve", &T::UpdateCurve, Public);
    c.Method("OnDisable", &T::OnDisable, Private | Virtual);
    c.Method("CreateInternalRenderTexture", &T::CreateInternalRenderTexture, Private);
    // The attribute declares the output low dynamic range, so effects later on the camera receive
    // such an image.
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual).Attr<VantaEngine::ImageEffectTransformsToLDR>();
}
