/*
 * Smooths edges in the rendered frame with the one filter that mode selects. On each frame
 * OnRenderImage replaces settings that are not finite, calls CheckResources to prepare the
 * materials of all seven filters, and then takes the branch whose mode matches and whose material
 * is alive. Most filters are a single blit from source to destination, while DLAA needs an
 * intermediate texture. If no branch applies, the source is passed through, so the destination
 * still receives a picture.
 */
#include "api/standard-assets/effects/AntialiasingAsPostEffect.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

// The five float defaults appear again as the fallbacks in OnRenderImage and have to be changed in
// both places.
void AntialiasingAsPostEffect::ctor()
{
    PostEffectsBase::ctor();
    mode = AAMode::FXAA3Console;
    showGeneratedNormals = false;
    offsetScale = 0.2f;
    blurRadius = 18.0f;
    edgeThresholdMin = 0.05f;
    edgeThreshold = 0.2f;
    edgeSharpness = 4.0f;
    dlaaSharp = false;
    supportHDRTextures = true;
    isSupported = true;
}

// Maps the mode to the material that CheckResources stored for it, so the result can be null
// before the first check. The return after the switch covers a number outside the enum, which a
// stored or converted value can hold.
Ref<Material> AntialiasingAsPostEffect::CurrentAAMaterial()
{
    switch (mode)
    {
    case AAMode::FXAA2:
        return materialFXAAII;
    case AAMode::FXAA3Console:
        return materialFXAAIII;
    case AAMode::FXAA1PresetA:
        return materialFXAAPreset2;
    case AAMode::FXAA1PresetB:
        return materialFXAAPreset3;
    case AAMode::NFAA:
        return nfaa;
    case AAMode::SSAA:
        return ssaa;
    case AAMode::DLAA:
        return dlaa;
    }
    return nullptr;
}

// Prepares a material for each filter and not just for the current one, so a change of mode takes
// effect on the next frame without further setup.
bool AntialiasingAsPostEffect::CheckResources()
{
    CheckSupport(false);
    materialFXAAPreset2 = CreateMaterial(shaderFXAAPreset2, materialFXAAPreset2);
    materialFXAAPreset3 = CreateMaterial(shaderFXAAPreset3, materialFXAAPreset3);
    materialFXAAII = CreateMaterial(shaderFXAAII, materialFXAAII);
    materialFXAAIII = CreateMaterial(shaderFXAAIII, materialFXAAIII);
    nfaa = CreateMaterial(nfaaShader, nfaa);
    ssaa = CreateMaterial(ssaaShader, ssaa);
    dlaa = CreateMaterial(dlaaShader, dlaa);
    // The supersampling shader is required whatever the mode is. A missing reference throws, while
    // a shader that the graphics device can't run switches the effect off, even if the selected
    // filter would work.
    if (!ssaaShader)
        objrt::ThrowNullReference();
    if (!ssaaShader->get_isSupported())
    {
        NotSupported();
        ReportAutoDisable();
    }
    return isSupported;
}

void AntialiasingAsPostEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The shader gets the fields as they are; only a value that is not finite is replaced.
    SceneValues("AntialiasingAsPostEffect")
        .Finite("offsetScale", offsetScale, 0.2f)
        .Finite("blurRadius", blurRadius, 18.0f)
        .Finite("edgeThresholdMin", edgeThresholdMin, 0.05f)
        .Finite("edgeThreshold", edgeThreshold, 0.2f)
        .Finite("edgeSharpness", edgeSharpness, 4.0f);
    if (!CheckResources())
    {
        PassThrough(source, destination);
        return;
    }
    // In each branch the material is tested together with the mode. A selected filter whose
    // material could not be made therefore falls through the remaining tests to the final
    // pass-through.
    if (mode == AAMode::FXAA3Console && Alive(materialFXAAIII))
    {
        // These thresholds go to this one filter; the other branches do not read them.
        materialFXAAIII->SetFloat(String::NewUtf8("_EdgeThresholdMin"), edgeThresholdMin);
        materialFXAAIII->SetFloat(String::NewUtf8("_EdgeThreshold"), edgeThreshold);
        materialFXAAIII->SetFloat(String::NewUtf8("_EdgeSharpness"), edgeSharpness);
        Graphics::Blit(source, destination, materialFXAAIII);
    }
    else if (mode == AAMode::FXAA1PresetB && Alive(materialFXAAPreset3))
        Graphics::Blit(source, destination, materialFXAAPreset3);
    else if (mode == AAMode::FXAA1PresetA && Alive(materialFXAAPreset2))
    {
        // The source is sampled with anisotropic filtering during this blit alone. Afterwards the
        // level is 0, whatever it was before.
        source->set_anisoLevel(4);
        Graphics::Blit(source, destination, materialFXAAPreset2);
        source->set_anisoLevel(0);
    }
    else if (mode == AAMode::FXAA2 && Alive(materialFXAAII))
        Graphics::Blit(source, destination, materialFXAAII);
    else if (mode == AAMode::SSAA && Alive(ssaa))
        Graphics::Blit(source, destination, ssaa);
    else if (mode == AAMode::DLAA && Alive(dlaa))
    {
        source->set_anisoLevel(0);
        // The second pass reads what the first one wrote, and a texture can't be read and written
        // in the same blit, so the first result needs a texture of its own. It has the full size
        // of the source, so no detail is lost in between.
        Ref<RenderTexture> interim =
            RenderTexture::GetTemporary(AtLeastOne(source->get_width()), AtLeastOne(source->get_height()));
        if (!Alive(interim))
        {
            PassThrough(source, destination);
            return;
        }
        Graphics::Blit(source, interim, dlaa, 0);
        // The second pass comes in two variants: index 2 when dlaaSharp is set, and index 1
        // otherwise.
        Graphics::Blit(interim, destination, dlaa, dlaaSharp ? 2 : 1);
        RenderTexture::ReleaseTemporary(interim);
    }
    else if (mode == AAMode::NFAA && Alive(nfaa))
    {
        source->set_anisoLevel(0);
        nfaa->SetFloat(String::NewUtf8("_OffsetScale"), offsetScale);
        nfaa->SetFloat(String::NewUtf8("_BlurRadius"), blurRadius);
        // Pass 1 shows the normals the filter works with in place of the smoothed picture, which
        // helps when tuning the two values set above.
        Graphics::Blit(source, destination, nfaa, showGeneratedNormals ? 1 : 0);
    }
    else
        PassThrough(source, destination);
}
} // namespace standard_assets

using namespace objrt::attrs;

// Repeats the names and numbers of the C++ enum by hand. A new filter needs an entry here, a case
// in CurrentAAMaterial and a branch in OnRenderImage.
OBJRT_REGISTER(standard_assets::AntialiasingAsPostEffect::AAMode, "", "AAMode")
{
    c.Nested<standard_assets::AntialiasingAsPostEffect>();
    c.Enum({{"FXAA2", 0}, {"FXAA3Console", 1}, {"FXAA1PresetA", 2}, {"FXAA1PresetB", 3}, {"NFAA", 4}, {"SSAA", 5},
            {"DLAA", 6}});
}

// The shaders are public references to be assigned from outside. The materials are derived from
// them at run time, so they are private and not serialized.
OBJRT_REGISTER(standard_assets::AntialiasingAsPostEffect, "", "AntialiasingAsPostEffect")
{
    using T = standard_assets::AntialiasingAsPostEffect;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>(
        [] { return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Other/Antialiasing")); });
    c.Field("mode", &T::mode, Public);
    c.Field("showGeneratedNormals", &T::showGeneratedNormals, Public);
    c.Field("offsetScale", &T::offsetScale, Public);
    c.Field("blurRadius", &T::blurRadius, Public);
    c.Field("edgeThresholdMin", &T::edgeThresholdMin, Public);
    c.Field("edgeThreshold", &T::edgeThreshold, Public);
    c.Field("edgeSharpness", &T::edgeSharpness, Public);
    c.Field("dlaaSharp", &T::dlaaSharp, Public);
    c.Field("ssaaShader", &T::ssaaShader, Public);
    c.Field("ssaa", &T::ssaa, Private | NotSerialized);
    c.Field("dlaaShader", &T::dlaaShader, Public);
    c.Field("dlaa", &T::dlaa, Private | NotSerialized);
    c.Field("nfaaShader", &T::nfaaShader, Public);
    c.Field("nfaa", &T::nfaa, Private | NotSerialized);
    c.Field("shaderFXAAPreset2", &T::shaderFXAAPreset2, Public);
    c.Field("materialFXAAPreset2", &T::materialFXAAPreset2, Private | NotSerialized);
    c.Field("shaderFXAAPreset3", &T::shaderFXAAPreset3, Public);
    c.Field("materialFXAAPreset3", &T::materialFXAAPreset3, Private | NotSerialized);
    c.Field("shaderFXAAII", &T::shaderFXAAII, Public);
    c.Field("materialFXAAII", &T::materialFXAAII, Private | NotSerialized);
    c.Field("shaderFXAAIII", &T::shaderFXAAIII, Public);
    c.Field("materialFXAAIII", &T::materialFXAAIII, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // Registered under its own name, so renaming the C++ method leaves callers that look it up by
    // this string unaffected as long as the string stays.
    c.Method("CurrentAAMaterial", &T::CurrentAAMaterial, Public);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}
