/*
 * Renders depth of field for a camera as a chain of full-screen blits driven by OnRenderImage. A
 * frame checks the materials, turns the focus settings into fractions of the camera's depth range,
 * borrows pooled textures, blurs and composites, then gives the textures back. The steps share
 * state through the two main materials: a property set by one step stays in force until another
 * overwrites it, so the order of sets and blits matters. The work textures are held in fields only
 * from AllocateTextures to ReleaseTextures, and several are reused for the foreground once the
 * background has been composited.
 */
#include "api/standard-assets/effects/DepthOfField34.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/GL.h"
#include "api/Graphics.h"
#include "api/Transform.h"
#include "api/values/Matrix4x4.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Sizes are clamped because callers divide them with integer division: a source 1 pixel high at
// divider 2 asks for height 0 and gets 1. The result can be null, and callers test for it.
Ref<RenderTexture> DofTemporary(int32_t width, int32_t height)
{
    return RenderTexture::GetTemporary(AtLeastOne(width), AtLeastOne(height), 0);
}
// Takes the field by reference and nulls it, so releasing twice returns a texture to the pool only
// once and no later step can reach a texture that has gone back.
void DofRelease(Ref<RenderTexture>& rt)
{
    if (rt)
        RenderTexture::ReleaseTemporary(rt);
    rt = nullptr;
}
// Null is accepted because AllocateTextures passes foregroundTexture here even when no foreground
// blur was requested.
void DofBilinear(Ref<RenderTexture> rt)
{
    if (rt)
        rt->set_filterMode(FilterMode::Bilinear);
}
} // namespace

void DepthOfField34::ctor()
{
    PostEffectsBase::ctor();
    quality = Dof34QualitySetting::OnlyBackground;
    resolution = DofResolution::Low;
    simpleTweakMode = true;
    focalPoint = 1.0f;
    smoothness = 0.5f;
    // Read in place of focalPoint when simpleTweakMode is off and no focus object is alive.
    focalZDistance = 0.0f;
    focalZStartCurve = 1.0f;
    focalZEndCurve = 1.0f;
    // Both curves are placeholders until the first rendered frame, which overwrites them from
    // either the simple or the detailed settings.
    focalStartCurve = 2.0f;
    focalEndCurve = 2.0f;
    focalDistance01 = 0.1f;
    focalSize = 0.0f;
    bluriness = DofBlurriness::High;
    maxBlurSpread = 1.75f;
    foregroundBlurExtrude = 1.15f;
    visualize = false;
    bokehDestination = BokehDestination::Background;
    widthOverHeight = 1.25f;
    oneOverBaseSize = 1.0f / 512.0f;
    bokeh = false;
    bokehSupport = true;
    bokehScale = 2.4f;
    bokehIntensity = 0.15f;
    bokehThreshholdContrast = 0.1f;
    bokehThreshholdLuminance = 0.55f;
    bokehDownsample = 1;
    supportHDRTextures = true;
    isSupported = true;
}

// Runs on each CheckResources call, passing the present material along with its shader. A bokeh
// shader has to be assigned even while bokeh is off, because its support flag is read
// unconditionally.
void DepthOfField34::CreateMaterials()
{
    dofBlurMaterial = CheckShaderAndCreateMaterial(dofBlurShader, dofBlurMaterial);
    dofMaterial = CheckShaderAndCreateMaterial(dofShader, dofMaterial);
    if (!bokehShader)
        objrt::ThrowNullReference();
    bokehSupport = bokehShader->get_isSupported();
    // bokehMaterial is made only on demand, so it can stay null; AddBokeh tests for that and draws
    // nothing.
    if (bokeh && bokehSupport && Alive(bokehShader))
        bokehMaterial = CheckShaderAndCreateMaterial(bokehShader, bokehMaterial);
}

// OnRenderImage calls this before it looks at the materials, since they are created here. A false
// result makes the frame pass through unchanged by the effect.
bool DepthOfField34::CheckResources()
{
    CheckSupport(true);
    CreateMaterials();
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void DepthOfField34::OnEnable()
{
    Ref<Camera> camera = get_camera();
    // The depth flag is ORed in so that modes already requested on the camera by others are kept.
    camera->set_depthTextureMode(camera->get_depthTextureMode() | DepthTextureMode::Depth);
}

void DepthOfField34::OnDisable()
{
    Quads::Cleanup();
}

// Converts a world distance into a fraction of the clip range. It takes the point on the view axis
// at worldDist - near from the camera, whose viewport z is that same distance, and divides by far
// - near. With near 1, far 101 and worldDist 11, z is 10 and the result is 10 / 100 = 0.1.
float DepthOfField34::FocalDistance01(float worldDist)
{
    Ref<Camera> camera = get_camera();
    Ref<Transform> t = camera->get_transform();
    const float near = camera->get_nearClipPlane();
    const Vector3 point = t->get_position() + t->get_forward() * (worldDist - near);
    return camera->WorldToViewportPoint(point).z / (camera->get_farClipPlane() - near);
}

// Reduction of the medium work textures: High gives 1, Medium and Low give 2.
int32_t DepthOfField34::GetDividerBasedOnQuality()
{
    return resolution == DofResolution::Medium || resolution == DofResolution::Low ? 2 : 1;
}

// Reduction of the low work texture, given the medium one. High yields 1 * 2 = 2, Medium keeps 2,
// and Low yields 2 * 2 = 4. A 1920 wide frame therefore has medium and low widths of 1920 and 960,
// 960 and 960, or 960 and 480.
int32_t DepthOfField34::GetLowResolutionDividerBasedOnQuality(int32_t baseDivider)
{
    return resolution == DofResolution::High || resolution == DofResolution::Low ? baseDivider * 2 : baseDivider;
}

void DepthOfField34::Downsample(Ref<RenderTexture> from, Ref<RenderTexture> to)
{
    // The texel size is that of the target, not the input. It replaces the full-frame value
    // OnRenderImage put in the same property, and remains on dofMaterial for later passes.
    dofMaterial->SetVector(String::NewUtf8("_InvRenderTargetSize"),
                           Vector4(1.0f / (1.0f * to->get_width()), 1.0f / (1.0f * to->get_height()), 0.0f, 0.0f));
    Graphics::Blit(from, to, dofMaterial, SMOOTH_DOWNSAMPLE_PASS);
}

// Four blits with one step direction each: vertical, horizontal, then the two diagonals. The even
// count makes the result land in to. Since from is read only by the first blit, from and to may be
// the same texture, but tmp must be a different one.
void DepthOfField34::BlurHex(Ref<RenderTexture> from, Ref<RenderTexture> to, int32_t blurPass, float spread,
                             Ref<RenderTexture> tmp)
{
    const Ref<String> offsets = String::NewUtf8("offsets");
    const float s = oneOverBaseSize, wOH = widthOverHeight;
    dofBlurMaterial->SetVector(offsets, Vector4(0.0f, spread * s, 0.0f, 0.0f));
    Graphics::Blit(from, tmp, dofBlurMaterial, blurPass);
    // Dividing by the aspect ratio gives the horizontal step the same length in pixels as the
    // vertical one. At 1920x1080 with spread 1.75, the vertical fraction 1.75 / 512 covers about
    // 3.7 of 1080 pixels, and that fraction divided by 1.778 also covers about 3.7 of 1920.
    dofBlurMaterial->SetVector(offsets, Vector4(spread / wOH * s, 0.0f, 0.0f, 0.0f));
    Graphics::Blit(tmp, to, dofBlurMaterial, blurPass);
    dofBlurMaterial->SetVector(offsets, Vector4(spread / wOH * s, spread * s, 0.0f, 0.0f));
    Graphics::Blit(to, tmp, dofBlurMaterial, blurPass);
    dofBlurMaterial->SetVector(offsets, Vector4(spread / wOH * s, -spread * s, 0.0f, 0.0f));
    Graphics::Blit(tmp, to, dofBlurMaterial, blurPass);
}

// The strength picks the number of blits: Low does 2, High does 4 through BlurHex, and VeryHigh
// does those 4 plus 2 more. Each route ends in to and goes through tmp first, which is what lets
// OnRenderImage blur a texture in place.
void DepthOfField34::Blur(Ref<RenderTexture> from, Ref<RenderTexture> to, DofBlurriness iterations, int32_t blurPass,
                          float spread)
{
    Ref<RenderTexture> tmp = DofTemporary(to->get_width(), to->get_height());
    if (!tmp)
        return; // no work texture: this blur is left out of the frame
    const Ref<String> offsets = String::NewUtf8("offsets");
    const float s = oneOverBaseSize;
    const int32_t count = static_cast<int32_t>(iterations);
    if (count < 2)
    {
        dofBlurMaterial->SetVector(offsets, Vector4(0.0f, spread * s, 0.0f, 0.0f));
        Graphics::Blit(from, tmp, dofBlurMaterial, blurPass);
        dofBlurMaterial->SetVector(offsets, Vector4(spread / widthOverHeight * s, 0.0f, 0.0f, 0.0f));
        Graphics::Blit(tmp, to, dofBlurMaterial, blurPass);
    }
    else
    {
        BlurHex(from, to, blurPass, spread, tmp);
        if (count > 2)
        {
            // The extra pair starts from to, where BlurHex left its result; reading from again
            // would throw that work away.
            dofBlurMaterial->SetVector(offsets, Vector4(0.0f, spread * s, 0.0f, 0.0f));
            Graphics::Blit(to, tmp, dofBlurMaterial, blurPass);
            dofBlurMaterial->SetVector(offsets, Vector4(spread / widthOverHeight * s, 0.0f, 0.0f, 0.0f));
            Graphics::Blit(tmp, to, dofBlurMaterial, blurPass);
        }
    }
    RenderTexture::ReleaseTemporary(tmp);
}

void DepthOfField34::BlurFg(Ref<RenderTexture> from, Ref<RenderTexture> to, DofBlurriness iterations, int32_t blurPass,
                            float spread)
{
    // Blur's blits supply only the main texture and the offsets, so the second input of the
    // foreground passes has to be bound beforehand.
    dofBlurMaterial->SetTexture(String::NewUtf8("_TapHigh"), from);
    Blur(from, to, iterations, blurPass, spread);
}

// Draws the shared quads into tempTex, using bokehInfo as their data, and then blits tempTex onto
// finalTarget with pass 8. The meshes are chosen by tempTex's size, so both textures must have
// equal dimensions, as AllocateTextures gives them. tempTex is cleared first because a pooled
// texture still holds old contents.
void DepthOfField34::AddBokeh(Ref<RenderTexture> bokehInfo, Ref<RenderTexture> tempTex, Ref<RenderTexture> finalTarget)
{
    if (!Alive(bokehMaterial))
        return;
    Ref<objrt::Array<Ref<Mesh>>> meshes = Quads::GetMeshes(tempTex->get_width(), tempTex->get_height());
    RenderTexture::set_active(tempTex);
    GL::Clear(false, true, Color(0.0f, 0.0f, 0.0f, 0.0f));
    GL::PushMatrix();
    GL::LoadIdentity();
    // Point sampling makes a quad read exactly one texel instead of a mix of neighbours. Bilinear
    // is restored at the end.
    bokehInfo->set_filterMode(FilterMode::Point);
    const float arW = static_cast<float>(bokehInfo->get_width()) / static_cast<float>(bokehInfo->get_height());
    // Sprite size is a part that follows the texture width plus a part set by the user. For a
    // 480x270 texture and default settings, 2 / 480 + 2.4 * 1.75 * 2 / 512 is about 0.0206. The
    // vertical scale is multiplied by the aspect ratio 1.778, giving about 0.0366, so sprites are
    // not squashed on a wide frame.
    const float sc = 2.0f / static_cast<float>(bokehInfo->get_width()) +
                     bokehScale * maxBlurSpread * BOKEH_EXTRA_BLUR * oneOverBaseSize;
    bokehMaterial->SetTexture(String::NewUtf8("_Source"), bokehInfo);
    bokehMaterial->SetTexture(String::NewUtf8("_MainTex"), bokehTexture);
    bokehMaterial->SetVector(String::NewUtf8("_ArScale"), Vector4(sc, sc * arW, 0.5f, 0.5f * arW));
    bokehMaterial->SetFloat(String::NewUtf8("_Intensity"), bokehIntensity);
    // SetPass must follow the property sets: DrawMeshNow draws with the state of the last SetPass,
    // and later changes to the material would not reach it.
    bokehMaterial->SetPass(0);
    if (meshes)
        for (int32_t i = 0; i < meshes->Length(); ++i)
            if (Ref<Mesh> m = meshes->Data()[i]; Alive(m))
                Graphics::DrawMeshNow(m, Matrix4x4::get_identity());
    GL::PopMatrix();
    // The sprite target is not left active: it goes back to the pool with this frame.
    RenderTexture::set_active(nullptr);
    Graphics::Blit(tempTex, finalTarget, dofMaterial, 8);
    bokehInfo->set_filterMode(FilterMode::Bilinear);
}

// Works on a partly filled set as well, because null fields are skipped. AllocateTextures relies
// on this when the pool runs short.
void DepthOfField34::ReleaseTextures()
{
    DofRelease(foregroundTexture);
    DofRelease(finalDefocus);
    DofRelease(mediumRezWorkTexture);
    DofRelease(lowRezWorkTexture);
    DofRelease(bokehSource);
    DofRelease(bokehSource2);
}

// Takes all textures of a frame or none. The foreground texture may be null without counting as a
// failure when blurForeground is false, and the bokeh pair is requested only when bokeh is on.
bool DepthOfField34::AllocateTextures(bool blurForeground, Ref<RenderTexture> source, int32_t divider,
                                      int32_t lowTexDivider)
{
    const int32_t w = source->get_width(), h = source->get_height();
    foregroundTexture = blurForeground ? DofTemporary(w, h) : nullptr;
    mediumRezWorkTexture = DofTemporary(w / divider, h / divider);
    finalDefocus = DofTemporary(w / divider, h / divider);
    lowRezWorkTexture = DofTemporary(w / lowTexDivider, h / lowTexDivider);
    bool complete = (foregroundTexture || !blurForeground) && mediumRezWorkTexture && finalDefocus && lowRezWorkTexture;
    bokehSource = bokehSource2 = nullptr;
    if (bokeh)
    {
        // A reduction from a scene below 1 would divide by zero: it counts as 1. The
        // product is taken in 64 bits (a huge reduction would wrap to 0 in 32).
        const int64_t by = int64_t{lowTexDivider} * (bokehDownsample < 1 ? 1 : bokehDownsample);
        // With a low divider of 4 and bokehDownsample 2, a 1920x1080 frame gets 240x135 bokeh
        // textures.
        const int32_t bw = AtLeastOne(static_cast<int32_t>(w / by)), bh = AtLeastOne(static_cast<int32_t>(h / by));
        // Half-float channels can hold colour values above 1, which an 8-bit format would cut off.
        bokehSource = RenderTexture::GetTemporary(bw, bh, 0, RenderTextureFormat::ARGBHalf);
        bokehSource2 = RenderTexture::GetTemporary(bw, bh, 0, RenderTextureFormat::ARGBHalf);
        complete = complete && bokehSource && bokehSource2;
        if (complete)
        {
            DofBilinear(bokehSource);
            DofBilinear(bokehSource2);
            // Only bokehSource2 is wiped here, since AddBokeh clears bokehSource itself before
            // drawing.
            RenderTexture::set_active(bokehSource2);
            GL::Clear(false, true, Color(0.0f, 0.0f, 0.0f, 0.0f));
            RenderTexture::set_active(nullptr); // not left active: it goes back to the pool

        }
    }
    if (!complete)
    {
        ReleaseTextures();
        return false;
    }
    DofBilinear(source);
    DofBilinear(finalDefocus);
    DofBilinear(mediumRezWorkTexture);
    DofBilinear(lowRezWorkTexture);
    DofBilinear(foregroundTexture);
    return true;
}

// Runs the whole effect for one frame: settings to shader parameters, background blur and
// composite, then an optional second round for the foreground. The fallback values handed to
// Finite equal the defaults in ctor, so a changed default needs changing in both places.
void DepthOfField34::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // focalStartCurve and focalEndCurve are worked out below every frame, from these.
    SceneValues("DepthOfField34")
        .Finite("focalPoint", focalPoint, 1.0f)
        .Finite("smoothness", smoothness, 0.5f)
        .Finite("focalZDistance", focalZDistance, 0.0f)
        .Finite("focalZStartCurve", focalZStartCurve, 1.0f)
        .Finite("focalZEndCurve", focalZEndCurve, 1.0f)
        // The sharp zone is a size in world units, as the focal distances are.
        .Finite("focalSize", focalSize, 0.0f)
        .Finite("maxBlurSpread", maxBlurSpread, 1.75f)
        .Finite("foregroundBlurExtrude", foregroundBlurExtrude, 1.15f)
        .Finite("bokehScale", bokehScale, 2.4f)
        .Finite("bokehIntensity", bokehIntensity, 0.15f)
        .Finite("bokehThreshholdContrast", bokehThreshholdContrast, 0.1f)
        .Finite("bokehThreshholdLuminance", bokehThreshholdLuminance, 0.55f);
    if (!CheckResources() || !Alive(dofMaterial) || !Alive(dofBlurMaterial) || !Alive(source))
    {
        PassThrough(source, destination);
        return;
    }
    // In simple mode the curves are focalDistance01 * smoothness and are inverted further down, so
    // a smoothness of 0 would divide by zero. The raised value is stored back in the field.
    if (smoothness < 0.1f)
        smoothness = 0.1f;
    // The result goes back into the field because AllocateTextures reads bokeh to decide whether
    // to request the bokeh textures.
    bokeh = bokeh && bokehSupport;
    const float amplifier = bokeh ? BOKEH_EXTRA_BLUR : 1.0f;
    // The destination is a pair of bits: Background is 1, Foreground is 2, and 3 satisfies both
    // tests.
    const bool blurBackgroundBokeh = bokeh && (static_cast<int32_t>(bokehDestination) & 1) != 0;
    const bool blurForegroundBokeh = bokeh && (static_cast<int32_t>(bokehDestination) & 2) != 0;
    Ref<Camera> camera = get_camera();
    const float near = camera->get_nearClipPlane(), far = camera->get_farClipPlane();
    // Brings the sharp zone from world units to the scale of the focal distance: size 5 with near
    // 0.5 and far 100.5 becomes 0.05, half of which is sent to the shader.
    const float focal01Size = focalSize / (far - near);
    // A living focus object takes precedence over both distance settings; once it is destroyed,
    // the distances apply again.
    if (Alive(objectFocus))
        focalDistance01 = camera->WorldToViewportPoint(objectFocus->get_position()).z / far;
    else
        focalDistance01 = FocalDistance01(simpleTweakMode ? focalPoint : focalZDistance);
    if (simpleTweakMode)
        focalStartCurve = focalEndCurve = focalDistance01 * smoothness;
    else
    {
        focalStartCurve = focalZStartCurve;
        focalEndCurve = focalZEndCurve;
    }
    // Foreground blur needs a focal point beyond the near plane, as otherwise no visible space
    // lies in front of the focus.
    const bool blurForeground =
        quality == Dof34QualitySetting::BackgroundAndForeground && focalPoint > near + 1.17549435e-38f;
    const int32_t w = source->get_width(), h = source->get_height();
    // Refreshed before any blur because Blur and BlurHex divide their horizontal steps by it.
    widthOverHeight = static_cast<float>(w) / static_cast<float>(h < 1 ? 1 : h);
    oneOverBaseSize = 1.0f / 512.0f;

    dofMaterial->SetFloat(String::NewUtf8("_ForegroundBlurExtrude"), foregroundBlurExtrude);
    // Simple mode sends reciprocals: focalDistance01 0.1 and smoothness 0.5 give a curve of 0.05
    // and a parameter of 20. Detailed mode sends the user's curve values as they are.
    const float a = simpleTweakMode ? 1.0f / focalStartCurve : focalStartCurve;
    const float b = simpleTweakMode ? 1.0f / focalEndCurve : focalEndCurve;
    dofMaterial->SetVector(String::NewUtf8("_CurveParams"), Vector4(a, b, focal01Size * 0.5f, focalDistance01));
    dofMaterial->SetVector(String::NewUtf8("_InvRenderTargetSize"),
                           Vector4(1.0f / (1.0f * w), 1.0f / (1.0f * h), 0.0f, 0.0f));

    const int32_t divider = GetDividerBasedOnQuality();
    const int32_t lowTexDivider = GetLowResolutionDividerBasedOnQuality(divider);
    // Nothing needs releasing on this path, because AllocateTextures has already returned whatever
    // it obtained.
    if (!AllocateTextures(blurForeground, source, divider, lowTexDivider))
    {
        PassThrough(source, destination);
        return;
    }

    // Pass 3 writes into the source frame itself, so it has to come before the downsample that
    // carries its result into the smaller textures.
    Graphics::Blit(source, source, dofMaterial, 3);
    Downsample(source, mediumRezWorkTexture);
    Blur(mediumRezWorkTexture, mediumRezWorkTexture, DofBlurriness::Low, 4, maxBlurSpread);
    if (blurBackgroundBokeh)
    {
        dofMaterial->SetVector(String::NewUtf8("_Threshhold"),
                               Vector4(bokehThreshholdContrast, bokehThreshholdLuminance, 0.95f, 0.0f));
        // Bokeh candidates are picked from the medium image before the low-resolution blur spreads
        // their brightness. That blur then uses twice the normal spread, 3.5 with the default
        // 1.75.
        Graphics::Blit(mediumRezWorkTexture, bokehSource2, dofMaterial, 11);
        Graphics::Blit(mediumRezWorkTexture, lowRezWorkTexture);
        Blur(lowRezWorkTexture, lowRezWorkTexture, bluriness, 0, maxBlurSpread * amplifier);
    }
    else
    {
        Downsample(mediumRezWorkTexture, lowRezWorkTexture);
        Blur(lowRezWorkTexture, lowRezWorkTexture, bluriness, 0, maxBlurSpread);
    }
    dofBlurMaterial->SetTexture(String::NewUtf8("_TapLow"), lowRezWorkTexture);
    dofBlurMaterial->SetTexture(String::NewUtf8("_TapMedium"), mediumRezWorkTexture);
    // There is no main input: the pass combines the low and medium images bound just above, so
    // both binds must come first.
    Graphics::Blit(nullptr, finalDefocus, dofBlurMaterial, 3);
    // Sprites are added to the blurred background before the composite, so pixels in focus can
    // still cover them.
    if (blurBackgroundBokeh)
        AddBokeh(bokehSource2, bokehSource, finalDefocus);
    dofMaterial->SetTexture(String::NewUtf8("_TapLowBackground"), finalDefocus);
    dofMaterial->SetTexture(String::NewUtf8("_TapMedium"), mediumRezWorkTexture);
    // Without foreground blur this is the final image. Otherwise it is parked in
    // foregroundTexture, as the second round has to process it again.
    Graphics::Blit(source, blurForeground ? foregroundTexture : destination, dofMaterial, visualize ? 2 : 0);
    if (blurForeground)
    {
        // From here on source holds the composited frame, with pass 5 applied. The background
        // contents of the work textures have been used by now, which frees them for the
        // foreground.
        Graphics::Blit(foregroundTexture, source, dofMaterial, 5);
        Downsample(source, mediumRezWorkTexture);
        BlurFg(mediumRezWorkTexture, mediumRezWorkTexture, DofBlurriness::Low, 2, maxBlurSpread);
        if (blurForegroundBokeh)
        {
            // The foreground selection uses half the contrast threshold, 0.05 for the default 0.1.
            dofMaterial->SetVector(String::NewUtf8("_Threshhold"),
                                   Vector4(bokehThreshholdContrast * 0.5f, bokehThreshholdLuminance, 0.0f, 0.0f));
            Graphics::Blit(mediumRezWorkTexture, bokehSource2, dofMaterial, 11);
            Graphics::Blit(mediumRezWorkTexture, lowRezWorkTexture);
            BlurFg(lowRezWorkTexture, lowRezWorkTexture, bluriness, 1, maxBlurSpread * amplifier);
        }
        else
            BlurFg(mediumRezWorkTexture, lowRezWorkTexture, bluriness, 1, maxBlurSpread);
        // finalDefocus can be overwritten because the background composite was its last reader.
        Graphics::Blit(lowRezWorkTexture, finalDefocus);
        dofMaterial->SetTexture(String::NewUtf8("_TapLowForeground"), finalDefocus);
        // Foreground sprites are added only after this blit, straight onto destination, so that
        // the composite does not overwrite them.
        Graphics::Blit(source, destination, dofMaterial, visualize ? 1 : 4);
        if (blurForegroundBokeh)
            AddBokeh(bokehSource2, bokehSource, destination);
    }
    // Must stay after the last blit: once released, a texture may be handed to another user of the
    // pool.
    ReleaseTextures();
}
} // namespace standard_assets

using namespace objrt::attrs;

// The numbers here and in the enum tables below repeat those of the header and have to be kept
// equal to them.
OBJRT_REGISTER(standard_assets::DepthOfField34::Dof34QualitySetting, "", "Dof34QualitySetting")
{
    c.Nested<standard_assets::DepthOfField34>();
    c.Enum({{"OnlyBackground", 1}, {"BackgroundAndForeground", 2}});
}
OBJRT_REGISTER(standard_assets::DepthOfField34::DofResolution, "", "DofResolution")
{
    c.Nested<standard_assets::DepthOfField34>();
    c.Enum({{"High", 2}, {"Medium", 3}, {"Low", 4}});
}
OBJRT_REGISTER(standard_assets::DepthOfField34::DofBlurriness, "", "DofBlurriness")
{
    c.Nested<standard_assets::DepthOfField34>();
    c.Enum({{"Low", 1}, {"High", 2}, {"VeryHigh", 4}});
}
OBJRT_REGISTER(standard_assets::DepthOfField34::BokehDestination, "", "BokehDestination")
{
    c.Nested<standard_assets::DepthOfField34>();
    c.Enum({{"Background", 1}, {"Foreground", 2}, {"BackgroundAndForeground", 3}});
}

// Field names are given as strings, apart from the C++ identifiers, so a rename has to be made in
// both. The fields marked NotSerialized are the ones the effect computes, creates or borrows
// itself.
OBJRT_REGISTER(standard_assets::DepthOfField34, "", "DepthOfField34")
{
    using T = standard_assets::DepthOfField34;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    // OnEnable and OnRenderImage use the camera without a null test, so the component depends on
    // this requirement.
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Camera/Depth of Field (deprecated)"));
    });
    c.Field("quality", &T::quality, Public);
    c.Field("resolution", &T::resolution, Public);
    c.Field("simpleTweakMode", &T::simpleTweakMode, Public);
    c.Field("focalPoint", &T::focalPoint, Public);
    c.Field("smoothness", &T::smoothness, Public);
    c.Field("focalZDistance", &T::focalZDistance, Public);
    c.Field("focalZStartCurve", &T::focalZStartCurve, Public);
    c.Field("focalZEndCurve", &T::focalZEndCurve, Public);
    c.Field("focalStartCurve", &T::focalStartCurve, Private | NotSerialized);
    c.Field("focalEndCurve", &T::focalEndCurve, Private | NotSerialized);
    c.Field("focalDistance01", &T::focalDistance01, Private | NotSerialized);
    c.Field("objectFocus", &T::objectFocus, Public);
    c.Field("focalSize", &T::focalSize, Public);
    c.Field("bluriness", &T::bluriness, Public);
    c.Field("maxBlurSpread", &T::maxBlurSpread, Public);
    c.Field("foregroundBlurExtrude", &T::foregroundBlurExtrude, Public);
    c.Field("dofBlurShader", &T::dofBlurShader, Public);
    c.Field("dofBlurMaterial", &T::dofBlurMaterial, Private | NotSerialized);
    c.Field("dofShader", &T::dofShader, Public);
    c.Field("dofMaterial", &T::dofMaterial, Private | NotSerialized);
    c.Field("visualize", &T::visualize, Public);
    c.Field("bokehDestination", &T::bokehDestination, Public);
    c.Field("widthOverHeight", &T::widthOverHeight, Private | NotSerialized);
    c.Field("oneOverBaseSize", &T::oneOverBaseSize, Private | NotSerialized);
    c.Field("bokeh", &T::bokeh, Public);
    c.Field("bokehSupport", &T::bokehSupport, Public);
    c.Field("bokehShader", &T::bokehShader, Public);
    c.Field("bokehTexture", &T::bokehTexture, Public);
    c.Field("bokehScale", &T::bokehScale, Public);
    c.Field("bokehIntensity", &T::bokehIntensity, Public);
    c.Field("bokehThreshholdContrast", &T::bokehThreshholdContrast, Public);
    c.Field("bokehThreshholdLuminance", &T::bokehThreshholdLuminance, Public);
    c.Field("bokehDownsample", &T::bokehDownsample, Public);
    c.Field("bokehMaterial", &T::bokehMaterial, Private | NotSerialized);
    c.Field("foregroundTexture", &T::foregroundTexture, Private | NotSerialized);
    c.Field("mediumRezWorkTexture", &T::mediumRezWorkTexture, Private | NotSerialized);
    c.Field("finalDefocus", &T::finalDefocus, Private | NotSerialized);
    c.Field("lowRezWorkTexture", &T::lowRezWorkTexture, Private | NotSerialized);
    c.Field("bokehSource", &T::bokehSource, Private | NotSerialized);
    c.Field("bokehSource2", &T::bokehSource2, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CreateMaterials", &T::CreateMaterials, Public);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Public | Virtual);
    c.Method("OnDisable", &T::OnDisable, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}
