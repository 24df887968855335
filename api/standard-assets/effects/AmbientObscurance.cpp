/*
 * Darkens the picture with an obscurance term that is computed in a temporary texture and then
 * combined with the source. OnRenderImage drives each frame: it cleans the settings, has
 * CheckResources prepare the material, and runs the shader's passes for computing, enlarging,
 * blurring and combining. Between the passes one variable owns the current temporary, and each
 * replacement releases the one before it. When support, the material or the first temporary is
 * missing, the source is passed through instead.
 */
#include "api/standard-assets/effects/AmbientObscurance.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"
#include "api/Screen.h"
#include "api/standard-assets/effects/OptimizedBlur.h"
#include "api/values/Matrix4x4.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

// The base constructor runs first, so the values set here have the last word. The defaults of
// intensity, radius and blurFilterDistance are repeated as fallbacks in OnRenderImage, and the two
// places must be kept in step.
void AmbientObscurance::ctor()
{
    PostEffectsBase::ctor();
    intensity = 0.5f;
    radius = 0.2f;
    blurIterations = 1;
    blurFilterDistance = 1.25f;
    downsample = 0;
    supportHDRTextures = true;
    isSupported = true;
}

// Runs on each rendered frame, so the current material is handed back in along with its shader.
// The material has to be requested before isSupported is read, because a failure there can also
// withdraw support.
bool AmbientObscurance::CheckResources()
{
    CheckSupport(true);
    aoMaterial = CheckShaderAndCreateMaterial(aoShader, aoMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// The material belongs to this component and is not an asset, so it is destroyed here. The
// immediate form is needed because the component also runs in the editor, outside play mode.
// Clearing the reference lets CheckResources make a new material after the component is enabled
// again.
void AmbientObscurance::OnDisable()
{
    if (aoMaterial)
        Object::DestroyImmediate(aoMaterial);
    aoMaterial = nullptr;
}

void AmbientObscurance::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The ranges of these fields are the editor's sliders: a script may set any finite
    // value, and the shader gets it as it is.
    SceneValues("AmbientObscurance")
        .Finite("intensity", intensity, 0.5f)
        .Finite("radius", radius, 0.2f)
        .Finite("blurFilterDistance", blurFilterDistance, 1.25f);
    // CheckResources has to come first, because it creates the material that the next test looks
    // at.
    if (!CheckResources() || !Alive(aoMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    const Matrix4x4 p = get_camera()->get_projectionMatrix();
    // Holds a scale and an offset for each axis that turn a pixel position into a view direction.
    // For a width of 1920, with item 0 equal to 1 and item 2 equal to 0, x gets the scale -2/1920
    // and the offset 1, so pixel 0 gives 1 and pixel 1920 gives -1.
    const Vector4 projInfo(-2.0f / (static_cast<float>(Screen::get_width()) * p.get_Item(0)),
                           -2.0f / (static_cast<float>(Screen::get_height()) * p.get_Item(5)),
                           (1.0f - p.get_Item(2)) / p.get_Item(0), (1.0f + p.get_Item(6)) / p.get_Item(5));
    aoMaterial->SetVector(String::NewUtf8("_ProjInfo"), projInfo);
    aoMaterial->SetMatrix(String::NewUtf8("_ProjectionInv"), p.get_inverse());
    aoMaterial->SetTexture(String::NewUtf8("_Rand"), rand);
    aoMaterial->SetFloat(String::NewUtf8("_Radius"), radius);
    aoMaterial->SetFloat(String::NewUtf8("_Radius2"), radius * radius);
    aoMaterial->SetFloat(String::NewUtf8("_Intensity"), intensity);
    aoMaterial->SetFloat(String::NewUtf8("_BlurFilterDistance"), blurFilterDistance);

    const int32_t w = source->get_width(), h = source->get_height();
    // The shift comes from a scene: a 32-bit shift by 31 or more is undefined.
    const int32_t shift = BoundedShift(downsample);
    // With a 1920 by 1080 source and a shift of 1 this is 960 by 540. A source one pixel high
    // would shift down to 0, which is no valid texture size, hence the lower bound.
    Ref<RenderTexture> ao = RenderTexture::GetTemporary(AtLeastOne(w >> shift), AtLeastOne(h >> shift));
    if (!ao)
    {
        PassThrough(source, destination);
        return;
    }
    Graphics::Blit(source, ao, aoMaterial, 0);
    // Enlarges the result before the blur. If no full-size texture can be had, the small one is
    // kept, and the blur passes below still write at full size because their targets are w by h.
    if (downsample >= 1)
    {
        Ref<RenderTexture> full = RenderTexture::GetTemporary(w, h);
        if (full)
        {
            Graphics::Blit(ao, full, aoMaterial, 4);
            RenderTexture::ReleaseTemporary(ao);
            ao = full;
        }
    }
    const int32_t iterations = BoundedIterations(blurIterations);
    // Each round blurs horizontally into tmp and vertically into a new ao, so the axis must be set
    // again before each blit. With 0 rounds the unblurred term is used. A failed allocation ends
    // the loop with ao still holding a valid texture, either from the round before or from the
    // horizontal pass.
    for (int32_t i = 0; i < iterations; ++i)
    {
        aoMaterial->SetVector(String::NewUtf8("_Axis"), Vector4(1.0f, 0.0f, 0.0f, 0.0f));
        Ref<RenderTexture> tmp = RenderTexture::GetTemporary(w, h);
        if (!tmp)
            break;
        Graphics::Blit(ao, tmp, aoMaterial, 1);
        RenderTexture::ReleaseTemporary(ao);
        aoMaterial->SetVector(String::NewUtf8("_Axis"), Vector4(0.0f, 1.0f, 0.0f, 0.0f));
        ao = RenderTexture::GetTemporary(w, h);
        if (!ao)
        {
            ao = tmp; // the horizontal pass alone
            break;
        }
        Graphics::Blit(tmp, ao, aoMaterial, 1);
        RenderTexture::ReleaseTemporary(tmp);
    }
    // The combining pass reads the source as its input and the obscurance through this property,
    // so ao can be released only after the blit.
    aoMaterial->SetTexture(String::NewUtf8("_AOTex"), ao);
    Graphics::Blit(source, destination, aoMaterial, 2);
    RenderTexture::ReleaseTemporary(ao);
}
} // namespace standard_assets

using namespace objrt::attrs;

// The editor's slider range of a field.
#define VANTA_RANGE(lo, hi) \
    Attr<VantaEngine::RangeAttribute>([] { return objrt::New<VantaEngine::RangeAttribute>(lo, hi); })

// The slider ranges are stored as floats even for the two integer fields. The material is left out
// of serialization because CheckResources creates it at run time.
OBJRT_REGISTER(standard_assets::AmbientObscurance, "", "AmbientObscurance")
{
    using T = standard_assets::AmbientObscurance;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Rendering/Screen Space Ambient Obscurance"));
    });
    c.Field("intensity", &T::intensity, Public).VANTA_RANGE(0.0f, 3.0f);
    c.Field("radius", &T::radius, Public).VANTA_RANGE(0.1f, 3.0f);
    c.Field("blurIterations", &T::blurIterations, Public).VANTA_RANGE(0.0f, 3.0f);
    c.Field("blurFilterDistance", &T::blurFilterDistance, Public).VANTA_RANGE(0.0f, 5.0f);
    c.Field("downsample", &T::downsample, Public).VANTA_RANGE(0.0f, 1.0f);
    c.Field("rand", &T::rand, Public);
    c.Field("aoShader", &T::aoShader, Public);
    c.Field("aoMaterial", &T::aoMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    // The attribute makes the effect run after opaque geometry and before transparent objects, so
    // the latter are not darkened.
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual).Attr<VantaEngine::ImageEffectOpaque>();
}
#undef VANTA_RANGE
