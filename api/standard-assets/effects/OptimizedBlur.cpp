/*
 * Shrinks the camera image into a temporary texture, blurs it there with pairs of shader passes,
 * and writes the result out, either directly or combined with the full-size source. Both effects
 * take the same path each frame: check resources, derive the working size, run a first pass from
 * source to temporary, then let PassInto swap one temporary for the next until the iterations are
 * done. At most one temporary is held between passes, and it is released before a normal return.
 * When a material or texture is lacking, the source is copied through instead. The registrations
 * at the end expose the fields and methods by name.
 */
#include "api/standard-assets/effects/OptimizedBlur.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"
#include "api/YieldInstructions.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// The caller owns the returned temporary and has to give it back with ReleaseTemporary. Null means
// the pool gave none, so each caller tests the result before drawing into it.
Ref<RenderTexture> BilinearTemporary(int32_t width, int32_t height, RenderTextureFormat format)
{
    Ref<RenderTexture> rt = RenderTexture::GetTemporary(width, height, 0, format);
    if (rt)
        rt->set_filterMode(FilterMode::Bilinear);
    return rt;
}

// One pass into a new temporary, releasing the texture it read; null when the pool
// could not give one (the caller then holds nothing).
Ref<RenderTexture> PassInto(Ref<RenderTexture> from, Ref<Material> material, int32_t pass, int32_t width,
                            int32_t height, RenderTextureFormat format)
{
    Ref<RenderTexture> to = BilinearTemporary(width, height, format);
    if (to)
        Graphics::Blit(from, to, material, pass);
    // The release comes after the blit that reads the texture and happens on failure too. Callers
    // therefore overwrite their own reference with the result and must not use the old one again.
    RenderTexture::ReleaseTemporary(from);
    return to;
}
} // namespace

void Blur::ctor()
{
    PostEffectsBase::ctor();
    supportHDRTextures = true;
    isSupported = true;
    downsample = 1;
    // The same 3.0 is handed to Finite in OnRenderImage; keep the two in step.
    blurSize = 3.0f;
    blurIterations = 2;
    blurType = BlurType::StandardGauss;
}

// CheckSupport has to run first because it sets isSupported back to true; the material step may
// then clear it for an unsupported shader. With no shader at all the flag stays true while the
// material is null, so a true result does not promise a material.
bool Blur::CheckResources()
{
    CheckSupport(false);
    blurMaterial = CheckShaderAndCreateMaterial(blurShader, blurMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// The material was created at run time by CheckResources, so it is destroyed here. The next
// CheckResources finds it dead and makes a new one.
void Blur::OnDisable()
{
    if (Alive(blurMaterial))
        Object::DestroyImmediate(blurMaterial);
}

void Blur::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("Blur").Finite("blurSize", blurSize, 3.0f);
    // A missing shader leaves no material: that frame goes through unchanged.
    if (!CheckResources() || !Alive(blurMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    // The bound keeps 1 << shift a positive 32-bit value. A downsample of 1 gives widthMod 0.5, so
    // a blurSize of 3 becomes an offset of 1.5 in the smaller texture.
    const int32_t shift = BoundedShift(downsample);
    const float widthMod = 1.0f / static_cast<float>(1 << shift);
    const Ref<String> parameter = String::NewUtf8("_Parameter");
    blurMaterial->SetVector(parameter, Vector4(blurSize * widthMod, -blurSize * widthMod, 0, 0));
    source->set_filterMode(FilterMode::Bilinear);
    // With a shift of 1, a 1920 x 1080 source gives 960 x 540. A large shift would reach 0, which
    // AtLeastOne raises to 1.
    const int32_t rtW = AtLeastOne(source->get_width() >> shift);
    const int32_t rtH = AtLeastOne(source->get_height() >> shift);
    const RenderTextureFormat format = source->get_format();
    Ref<RenderTexture> rt = BilinearTemporary(rtW, rtH, format);
    if (!rt)
    {
        PassThrough(source, destination);
        return;
    }
    Graphics::Blit(source, rt, blurMaterial, 0);
    // Pass 0 did the shrinking; the standard type then uses passes 1 and 2, the other type passes
    // 3 and 4. The order of passes in the shader must match.
    const int32_t passOffset = blurType == BlurType::StandardGauss ? 0 : 2;
    const int32_t iterations = BoundedIterations(blurIterations);
    // A count of zero or below skips the loop, and the shrunken image is written without further
    // blur. The rt test ends the loop once a temporary could not be had.
    for (int32_t i = 0; i < iterations && rt; ++i)
    {
        const float offset = i;
        // The offset widens by one each round: with blurSize 3 and widthMod 0.5 the pair is (1.5,
        // -1.5), then (2.5, -2.5).
        blurMaterial->SetVector(parameter, Vector4(blurSize * widthMod + offset, -blurSize * widthMod - offset, 0, 0));
        rt = PassInto(rt, blurMaterial, 1 + passOffset, rtW, rtH, format);
        if (rt)
            rt = PassInto(rt, blurMaterial, 2 + passOffset, rtW, rtH, format);
    }
    // PassInto has already released the last temporary here, so nothing is left to free. The
    // source itself never went through PassInto and can still be copied.
    if (!rt)
    {
        PassThrough(source, destination);
        return;
    }
    Graphics::Blit(rt, destination);
    RenderTexture::ReleaseTemporary(rt);
}

void FastBloom::ctor()
{
    PostEffectsBase::ctor();
    supportHDRTextures = true;
    isSupported = true;
    threshhold = 0.25f;
    intensity = 0.75f;
    blurSize = 1.0f;
    resolution = Resolution::Low;
    blurIterations = 1;
    blurType = BlurType::Standard;
}

// As in Blur, the support check precedes the material check, which may clear isSupported again.
bool FastBloom::CheckResources()
{
    CheckSupport(false);
    fastBloomMaterial = CheckShaderAndCreateMaterial(fastBloomShader, fastBloomMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void FastBloom::OnDisable()
{
    if (Alive(fastBloomMaterial))
        Object::DestroyImmediate(fastBloomMaterial);
}

void FastBloom::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("FastBloom")
        .Finite("threshhold", threshhold, 0.25f)
        .Finite("intensity", intensity, 0.75f)
        .Finite("blurSize", blurSize, 1.0f);
    // CheckResources stands first because it creates the material that the next test looks at.
    if (!CheckResources() || !Alive(fastBloomMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    const bool low = resolution == Resolution::Low;
    // For a 1920 x 1080 source, Low works at 480 x 270 with half the blur offset, High at 960 x
    // 540 with the full one.
    const int32_t divider = low ? 4 : 2;
    const float widthMod = low ? 0.5f : 1.0f;
    const Ref<String> parameter = String::NewUtf8("_Parameter");
    fastBloomMaterial->SetVector(parameter, Vector4(blurSize * widthMod, 0, threshhold, intensity));
    source->set_filterMode(FilterMode::Bilinear);
    const int32_t rtW = AtLeastOne(source->get_width() / divider);
    const int32_t rtH = AtLeastOne(source->get_height() / divider);
    const RenderTextureFormat format = source->get_format();
    Ref<RenderTexture> rt = BilinearTemporary(rtW, rtH, format);
    if (!rt)
    {
        PassThrough(source, destination);
        return;
    }
    // Pass 1 fills the small texture. Pass 0 is kept for the final combination, which is why the
    // blur pairs start at 2 here and not at 1 as in Blur.
    Graphics::Blit(source, rt, fastBloomMaterial, 1);
    const int32_t passOffset = blurType == BlurType::Standard ? 0 : 2;
    const int32_t iterations = BoundedIterations(blurIterations);
    for (int32_t i = 0; i < iterations && rt; ++i)
    {
        // Only x changes per round: blurSize 1 at Low gives 0.5, then 1.5. Threshold and intensity
        // are sent again because SetVector replaces all four components.
        fastBloomMaterial->SetVector(parameter, Vector4(blurSize * widthMod + i, 0, threshhold, intensity));
        rt = PassInto(rt, fastBloomMaterial, 2 + passOffset, rtW, rtH, format);
        if (rt)
            rt = PassInto(rt, fastBloomMaterial, 3 + passOffset, rtW, rtH, format);
    }
    if (!rt)
    {
        PassThrough(source, destination);
        return;
    }
    // The blurred texture must be bound before the combining blit and released after it, since
    // that blit reads both it and the full-size source.
    fastBloomMaterial->SetTexture(String::NewUtf8("_Bloom"), rt);
    Graphics::Blit(source, destination, fastBloomMaterial, 0);
    RenderTexture::ReleaseTemporary(rt);
}
} // namespace standard_assets

using namespace objrt::attrs;

namespace
{
// Shared by both effects: each runs in edit mode and requires a Camera on its object.
template <class C>
void CameraEffect(C& c)
{
    c.template ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.template ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
}
} // namespace

// The numbers must equal the C++ enumerators. Two enums are named BlurType, and Nested ties each
// to its owning class.
OBJRT_REGISTER(standard_assets::Blur::BlurType, "", "BlurType")
{
    c.Nested<standard_assets::Blur>();
    c.Enum({{"StandardGauss", 0}, {"SgxGauss", 1}});
}
OBJRT_REGISTER(standard_assets::FastBloom::Resolution, "", "Resolution")
{
    c.Nested<standard_assets::FastBloom>();
    c.Enum({{"Low", 0}, {"High", 1}});
}
OBJRT_REGISTER(standard_assets::FastBloom::BlurType, "", "BlurType")
{
    c.Nested<standard_assets::FastBloom>();
    c.Enum({{"Standard", 0}, {"Sgx", 1}});
}

OBJRT_REGISTER(standard_assets::Blur, "", "Blur")
{
    using T = standard_assets::Blur;
    CameraEffect(c);
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Blur/Blur (Optimized)"));
    });
    c.Field("downsample", &T::downsample, Public);
    c.Field("blurSize", &T::blurSize, Public);
    c.Field("blurIterations", &T::blurIterations, Public);
    c.Field("blurType", &T::blurType, Public);
    c.Field("blurShader", &T::blurShader, Public);
    // Not serialized, because CheckResources rebuilds it from the shader field.
    c.Field("blurMaterial", &T::blurMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}

OBJRT_REGISTER(standard_assets::FastBloom, "", "FastBloom")
{
    using T = standard_assets::FastBloom;
    CameraEffect(c);
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Bloom and Glow/Bloom (Optimized)"));
    });
    c.Field("threshhold", &T::threshhold, Public);
    c.Field("intensity", &T::intensity, Public);
    c.Field("blurSize", &T::blurSize, Public);
    c.Field("resolution", &T::resolution, Public);
    c.Field("blurIterations", &T::blurIterations, Public);
    c.Field("blurType", &T::blurType, Public);
    c.Field("fastBloomShader", &T::fastBloomShader, Public);
    c.Field("fastBloomMaterial", &T::fastBloomMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}
