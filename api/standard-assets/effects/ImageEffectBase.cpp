/*
 * Implements the effects that need a single shader pass. An effect's OnRenderImage takes its
 * material from get_material, writes its current settings into it and blits source to destination;
 * the twirl and vortex effects leave those last steps to RenderDistortion. The material is made at
 * the first request, kept between images and destroyed in OnDisable, after which the next request
 * makes another. The registrations below list fields, methods and menu paths for the object
 * runtime.
 */
#include "api/standard-assets/effects/ImageEffectBase.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Graphics.h"
#include "api/services/SystemInfo.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Matrix4x4.h"
#include "api/values/Quaternion.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

void ImageEffectBase::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        // Returning here keeps the shader from being examined on a device that has already been
        // refused.
        set_enabled(false);
        return;
    }
    // An unassigned shader is refused like one the device cannot run.
    if (!Alive(shader) || !shader->get_isSupported())
        set_enabled(false);
}

void ImageEffectBase::OnDisable()
{
    // The material may never have been requested, for instance when Start refused the shader,
    // hence the test. The reference is not cleared; get_material tests with Alive, not against
    // null, and so replaces a destroyed material.
    if (Alive(m_Material))
        Object::DestroyImmediate(m_Material);
}

Ref<Material> ImageEffectBase::get_material()
{
    if (!Alive(m_Material))
    {
        m_Material = objrt::New<Material>(shader);
        // An object with these flags is neither shown in the hierarchy nor saved with the scene,
        // nor is it unloaded with it, which is why OnDisable has to destroy it explicitly.
        m_Material->set_hideFlags(HideFlags::HideAndDontSave);
    }
    return m_Material;
}

// Shared by twirl and vortex, whose difference lies in the shader and the default radius. The
// angle comes in degrees, and centre and radius are fractions of the image. The vectors are passed
// by value, so the mirroring below does not alter the component's fields.
void ImageEffects::RenderDistortion(Ref<Material> material, Ref<RenderTexture> source, Ref<RenderTexture> destination,
                                    float angle, Vector2 center, Vector2 radius)
{
    if (!source || !material)
        objrt::ThrowNullReference();
    // Render textures addressed from the top: the centre and the turn are mirrored.
    if (source->get_texelSize().y < 0.0f)
    {
        // A centre at 0.3 moves to 0.7 and a turn of 50 becomes -50. Both have to change together,
        // or the distortion would sit in the right place but turn the wrong way.
        center.y = 1.0f - center.y;
        angle = -angle;
    }
    // A pure turn about z, without shift or scaling; the centre is sent on its own in
    // "_CenterRadius".
    const Matrix4x4 rotation = Matrix4x4::TRS(Vector3(0, 0, 0), Quaternion::Euler(0, 0, angle), Vector3(1, 1, 1));
    material->SetMatrix(String::NewUtf8("_RotationMatrix"), rotation);
    material->SetVector(String::NewUtf8("_CenterRadius"), Vector4(center.x, center.y, radius.x, radius.y));
    // The matrix was built from degrees, while the shader gets radians here: 50 becomes about
    // 0.873. Both use the angle after mirroring, so they agree in sign.
    material->SetFloat(String::NewUtf8("_Angle"), angle * 0.017453292f);
    Graphics::Blit(source, destination, material);
}

void ImageEffects::Blit(Ref<RenderTexture> source, Ref<RenderTexture> dest)
{
    Graphics::Blit(source, dest);
}

// The material comes first here but last in Graphics::Blit, so callers moving over have to reorder
// their arguments.
void ImageEffects::BlitWithMaterial(Ref<Material> material, Ref<RenderTexture> source, Ref<RenderTexture> dest)
{
    Graphics::Blit(source, dest, material);
}

void ColorCorrectionEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    Ref<Material> m = get_material();
    // Set for every image, so a ramp exchanged at run time, or a material made anew after
    // OnDisable, is picked up at once.
    m->SetTexture(String::NewUtf8("_RampTex"), textureRamp);
    Graphics::Blit(source, destination, m);
}

void GrayscaleEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // Checked before the material sees it; the fallback equals the constructor's default.
    SceneValues("GrayscaleEffect").Finite("rampOffset", rampOffset, 0.0f);
    Ref<Material> m = get_material();
    m->SetTexture(String::NewUtf8("_RampTex"), textureRamp);
    m->SetFloat(String::NewUtf8("_RampOffset"), rampOffset);
    Graphics::Blit(source, destination, m);
}

void SepiaToneEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // Has no settings of its own, so the material goes to the blit as get_material returns it.
    Graphics::Blit(source, destination, get_material());
}

void TwirlEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The three fallbacks repeat the defaults set in TwirlEffect::ctor and must be changed along
    // with them.
    SceneValues("TwirlEffect")
        .Finite("radius", radius, Vector2(0.3f, 0.3f))
        .Finite("angle", angle, 50.0f)
        .Finite("center", center, Vector2(0.5f, 0.5f));
    ImageEffects::RenderDistortion(get_material(), source, destination, angle, center, radius);
}

void VortexEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // Same steps as the twirl; the fallback radius is 0.4 here instead of 0.3, as in
    // VortexEffect::ctor.
    SceneValues("VortexEffect")
        .Finite("radius", radius, Vector2(0.4f, 0.4f))
        .Finite("angle", angle, 50.0f)
        .Finite("center", center, Vector2(0.5f, 0.5f));
    ImageEffects::RenderDistortion(get_material(), source, destination, angle, center, radius);
}
} // namespace standard_assets

using namespace objrt::attrs;

// The component menu path of a class.
#define EFFECT_MENU(c, path)                                                                                         \
    (c).ClassAttr<VantaEngine::AddComponentMenu>(                                                                    \
        [] { return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8(path)); })

OBJRT_REGISTER(standard_assets::ImageEffectBase, "", "ImageEffectBase")
{
    using T = standard_assets::ImageEffectBase;
    c.Field("shader", &T::shader, Public);
    // Not serialized: it can be rebuilt from the shader, which is.
    c.Field("m_Material", &T::m_Material, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    // No setter is registered, so the property can only be read.
    c.Property("material", &T::get_material, nullptr, Family);
}

OBJRT_REGISTER(standard_assets::ImageEffects, "", "ImageEffects")
{
    using T = standard_assets::ImageEffects;
    c.Ctor(&T::ctor);
    c.Method("RenderDistortion", &T::RenderDistortion, Public | Static);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    c.Method("Blit", &T::Blit, Public | Static);
    c.Method("BlitWithMaterial", &T::BlitWithMaterial, Public | Static);
#pragma GCC diagnostic pop
}

OBJRT_REGISTER(standard_assets::ColorCorrectionEffect, "", "ColorCorrectionEffect")
{
    using T = standard_assets::ColorCorrectionEffect;
    EFFECT_MENU(c, "Image Effects/Color Adjustments/Color Correction (Ramp)");
    c.Field("textureRamp", &T::textureRamp, Public);
    c.Ctor(&T::ctor);
    // Registered as private although the C++ method is public; the other four effects do the same.
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
}

OBJRT_REGISTER(standard_assets::GrayscaleEffect, "", "GrayscaleEffect")
{
    using T = standard_assets::GrayscaleEffect;
    EFFECT_MENU(c, "Image Effects/Color Adjustments/Grayscale");
    c.Field("textureRamp", &T::textureRamp, Public);
    c.Field("rampOffset", &T::rampOffset, Public);
    c.Ctor(&T::ctor);
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
}

OBJRT_REGISTER(standard_assets::SepiaToneEffect, "", "SepiaToneEffect")
{
    using T = standard_assets::SepiaToneEffect;
    EFFECT_MENU(c, "Image Effects/Color Adjustments/Sepia Tone");
    c.Ctor(&T::ctor);
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
}

OBJRT_REGISTER(standard_assets::TwirlEffect, "", "TwirlEffect")
{
    using T = standard_assets::TwirlEffect;
    EFFECT_MENU(c, "Image Effects/Displacement/Twirl");
    c.Field("radius", &T::radius, Public);
    c.Field("angle", &T::angle, Public);
    c.Field("center", &T::center, Public);
    c.Ctor(&T::ctor);
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
}

OBJRT_REGISTER(standard_assets::VortexEffect, "", "VortexEffect")
{
    using T = standard_assets::VortexEffect;
    EFFECT_MENU(c, "Image Effects/Displacement/Vortex");
    c.Field("radius", &T::radius, Public);
    c.Field("angle", &T::angle, Public);
    c.Field("center", &T::center, Public);
    c.Ctor(&T::ctor);
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
}
