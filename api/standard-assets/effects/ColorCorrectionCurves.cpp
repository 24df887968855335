/*
 * Bakes the curves into three lookup textures 256 columns wide and draws the frame through a
 * material that reads them, with an optional second pass that swaps one colour for another.
 * OnRenderImage runs CheckResources each frame to get the materials and textures, bakes once
 * through UpdateParameters while updateTexturesOnStartup is set, then blits. After that first
 * bake, edits to a curve reach the picture only when UpdateParameters or UpdateTextures is called.
 * The registration at the end gives the runtime the names and flags of the fields and methods.
 */
#include "api/standard-assets/effects/ColorCorrectionCurves.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"
#include "api/values/Mathf.h"

#include <limits>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{

// The 256 columns match the bake loop in UpdateParameters, which writes columns 0 to 255. The
// height is the number of curves one texture can hold, one to a row.
Ref<Texture2D> LookupTexture(int32_t height)
{
    Ref<Texture2D> t = objrt::New<Texture2D>(256, height, TextureFormat::ARGB32, false, true);
    return t;
}

float Sample(Ref<AnimationCurve> curve, float at)
{
    if (!curve)
        objrt::ThrowNullReference();
    return Mathf::Clamp01(curve->Evaluate(at));
}

// Keys of the remap curves are used as they are: the curves are sampled over 0 ... 1 and
// the results clamped there. Only a part that is not finite (but a slope of +infinity, a
// held step) is mended.
constexpr float kKeyLimit = std::numeric_limits<float>::infinity();
constexpr float kSlopeLimit = std::numeric_limits<float>::infinity();

// A curve with a key the effect cannot use is replaced by one of its own with the mended
// keys (a curve may be shared: its keys are never written in place).
void CheckCurve(SceneValues& values, const char* field, Ref<AnimationCurve>& curve)
{
    // A missing curve stays null here; whether that matters is decided later, by the early return
    // in UpdateParameters or by Sample.
    if (!curve)
        return;
    Ref<objrt::Array<Keyframe>> keys = curve->get_keys();
    if (!keys || keys->Length() == 0)
        return;
    // The parameter is a reference to the component's own field, so this assignment switches the
    // component to the new curve while other holders of the shared one keep theirs.
    if (values.CurveKeys(field, keys->Data(), keys->Length(), -kKeyLimit, kKeyLimit, kSlopeLimit))
        curve = objrt::New<AnimationCurve>(keys);
}

// The value goes into red, green and blue alike: which colour channel a texel belongs to is told
// by its row, not by its components.
Color Grey(float v)
{
    return Color(v, v, v, 1.0f);
}
} // namespace

void ColorCorrectionCurves::ctor()
{
    PostEffectsBase::ctor();
    saturation = 1.0f;
    selectiveFromColor = Color::get_white();
    selectiveToColor = Color::get_white();
    mode = ColorCorrectionMode::Simple;
    updateTextures = true;
    updateTexturesOnStartup = true;
    supportHDRTextures = true;
    isSupported = true;
}

void ColorCorrectionCurves::Start()
{
    PostEffectsBase::Start();
    // Set again so that the first frame rendered after Start bakes the curves as they stand then.
    updateTexturesOnStartup = true;
}

bool ColorCorrectionCurves::CheckResources()
{
    // Depth support is demanded by the mode alone. In Simple mode useDepthCorrection may be on and
    // the depth path drawn without this test.
    CheckSupport(mode == ColorCorrectionMode::Advanced);
    ccMaterial = CheckShaderAndCreateMaterial(simpleColorCorrectionCurvesShader, ccMaterial);
    ccDepthMaterial = CheckShaderAndCreateMaterial(colorCorrectionCurvesShader, ccDepthMaterial);
    selectiveCcMaterial = CheckShaderAndCreateMaterial(colorCorrectionSelectiveShader, selectiveCcMaterial);
    // Living textures are kept, because this method runs every frame and a new texture would lose
    // the baked curves. Four rows are allocated, of which the bake fills rows 0 to 2.
    if (!Alive(rgbChannelTex))
        rgbChannelTex = LookupTexture(4);
    if (!Alive(rgbDepthChannelTex))
        rgbDepthChannelTex = LookupTexture(4);
    if (!Alive(zCurveTex))
        zCurveTex = LookupTexture(1);
    for (Ref<Texture2D> t : {rgbChannelTex, rgbDepthChannelTex, zCurveTex})
    {
        // The textures are derived from the curves, so they are kept out of saved scenes. Clamping
        // stops a lookup at the far end from wrapping round to column 0, which would mix the
        // darkest entry into the brightest.
        t->set_hideFlags(HideFlags::DontSave);
        t->set_wrapMode(TextureWrapMode::Clamp);
    }
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

// The resources are checked first because the loop writes into textures that may not exist yet.
// Curves are mended next, then sampled, and the three textures are applied last.
void ColorCorrectionCurves::UpdateParameters()
{
    CheckResources();
    // Without all three colour curves the textures keep what they held. The depth curves and
    // zCurve are not tested here, although the loop samples them whether or not useDepthCorrection
    // is on.
    if (!redChannel || !greenChannel || !blueChannel)
        return;
    SceneValues values("ColorCorrectionCurves");
    CheckCurve(values, "redChannel", redChannel);
    CheckCurve(values, "greenChannel", greenChannel);
    CheckCurve(values, "blueChannel", blueChannel);
    CheckCurve(values, "zCurve", zCurve);
    CheckCurve(values, "depthRedChannel", depthRedChannel);
    CheckCurve(values, "depthGreenChannel", depthGreenChannel);
    CheckCurve(values, "depthBlueChannel", depthBlueChannel);
    // Single precision, as the curves were always sampled: the 256 steps of 1/255 land
    // on the columns 0 ... 255 once each.
    const float step = 1.0f / 255.0f;
    for (float i = 0.0f; i <= 1.0f; i += step)
    {
        const int32_t x = Mathf::FloorToInt(i * 255.0f);
        // Rows 0, 1 and 2 stand for red, green and blue, and the depth texture below uses the same
        // order. The shaders read by row, so the order must not change.
        rgbChannelTex->SetPixel(x, 0, Grey(Sample(redChannel, i)));
        rgbChannelTex->SetPixel(x, 1, Grey(Sample(greenChannel, i)));
        rgbChannelTex->SetPixel(x, 2, Grey(Sample(blueChannel, i)));
        zCurveTex->SetPixel(x, 0, Grey(Sample(zCurve, i)));
        rgbDepthChannelTex->SetPixel(x, 0, Grey(Sample(depthRedChannel, i)));
        rgbDepthChannelTex->SetPixel(x, 1, Grey(Sample(depthGreenChannel, i)));
        rgbDepthChannelTex->SetPixel(x, 2, Grey(Sample(depthBlueChannel, i)));
    }
    // SetPixel changes only the pixels held in memory; Apply hands them to the graphics device.
    // One call after the loop saves 256 uploads for each texture.
    rgbChannelTex->Apply();
    rgbDepthChannelTex->Apply();
    zCurveTex->Apply();
}

void ColorCorrectionCurves::UpdateTextures()
{
    UpdateParameters();
}

void ColorCorrectionCurves::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("ColorCorrectionCurves")
        .Finite("saturation", saturation, 1.0f)
        .Finite("selectiveFromColor", selectiveFromColor, Color(1, 1, 1, 1))
        .Finite("selectiveToColor", selectiveToColor, Color(1, 1, 1, 1));
    // A missing shader has switched the component off already; its frame is copied.
    if (!CheckResources() || !Alive(useDepthCorrection ? ccDepthMaterial : ccMaterial) ||
        (selectiveCc && !Alive(selectiveCcMaterial)))
    {
        // Returning here keeps the code below from touching a dead material. The selective
        // material counts only when selectiveCc is on, so a missing selective shader need not stop
        // the main pass by itself.
        PassThrough(source, destination);
        return;
    }
    if (updateTexturesOnStartup)
    {
        // The flag is cleared after the bake: if a missing depth curve throws, the next frame
        // tries again. An early return for a missing colour curve still clears it, so curves
        // assigned later need a call to UpdateTextures.
        UpdateParameters();
        updateTexturesOnStartup = false;
    }
    if (useDepthCorrection)
    {
        Ref<Camera> camera = get_camera();
        if (!camera)
            objrt::ThrowNullReference();
        // The flag is added to those already set, so depth modes requested by other effects on the
        // same camera survive.
        camera->set_depthTextureMode(camera->get_depthTextureMode() | DepthTextureMode::Depth);
    }
    Ref<RenderTexture> target = destination;
    if (selectiveCc)
    {
        if (!Alive(source))
            objrt::ThrowNullReference();
        // The selective pass has to read the corrected picture while writing to the destination,
        // so the first pass goes to a temporary. AtLeastOne guards the size against zero.
        target = RenderTexture::GetTemporary(AtLeastOne(source->get_width()), AtLeastOne(source->get_height()));
    }
    if (useDepthCorrection)
    {
        ccDepthMaterial->SetTexture(String::NewUtf8("_RgbTex"), rgbChannelTex);
        ccDepthMaterial->SetTexture(String::NewUtf8("_ZCurve"), zCurveTex);
        ccDepthMaterial->SetTexture(String::NewUtf8("_RgbDepthTex"), rgbDepthChannelTex);
        ccDepthMaterial->SetFloat(String::NewUtf8("_Saturation"), saturation);
        Graphics::Blit(source, target, ccDepthMaterial);
    }
    else
    {
        ccMaterial->SetTexture(String::NewUtf8("_RgbTex"), rgbChannelTex);
        ccMaterial->SetFloat(String::NewUtf8("_Saturation"), saturation);
        Graphics::Blit(source, target, ccMaterial);
    }
    if (selectiveCc)
    {
        selectiveCcMaterial->SetColor(String::NewUtf8("selColor"), selectiveFromColor);
        selectiveCcMaterial->SetColor(String::NewUtf8("targetColor"), selectiveToColor);
        Graphics::Blit(target, destination, selectiveCcMaterial);
        // Released inside this branch only: with selectiveCc off, target is the caller's
        // destination and does not belong to the pool.
        RenderTexture::ReleaseTemporary(target);
    }
}
} // namespace standard_assets

using namespace objrt::attrs;

// The names and numbers repeat the enum in the header by hand and must be changed together with
// it.
OBJRT_REGISTER(standard_assets::ColorCorrectionCurves::ColorCorrectionMode, "", "ColorCorrectionMode")
{
    c.Nested<standard_assets::ColorCorrectionCurves>();
    c.Enum({{"Simple", 0}, {"Advanced", 1}});
}

OBJRT_REGISTER(standard_assets::ColorCorrectionCurves, "", "ColorCorrectionCurves")
{
    using T = standard_assets::ColorCorrectionCurves;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Color Adjustments/Color Correction (Curves, Saturation)"));
    });
    c.Field("redChannel", &T::redChannel, Public);
    c.Field("greenChannel", &T::greenChannel, Public);
    c.Field("blueChannel", &T::blueChannel, Public);
    c.Field("useDepthCorrection", &T::useDepthCorrection, Public);
    c.Field("zCurve", &T::zCurve, Public);
    c.Field("depthRedChannel", &T::depthRedChannel, Public);
    c.Field("depthGreenChannel", &T::depthGreenChannel, Public);
    c.Field("depthBlueChannel", &T::depthBlueChannel, Public);
    // The access flags given here are the runtime's view and differ from C++, where these members
    // are public. Materials, lookup textures and the startup flag are NotSerialized because
    // CheckResources, the constructor and Start set them up anew.
    c.Field("ccMaterial", &T::ccMaterial, Private | NotSerialized);
    c.Field("ccDepthMaterial", &T::ccDepthMaterial, Private | NotSerialized);
    c.Field("selectiveCcMaterial", &T::selectiveCcMaterial, Private | NotSerialized);
    c.Field("rgbChannelTex", &T::rgbChannelTex, Private | NotSerialized);
    c.Field("rgbDepthChannelTex", &T::rgbDepthChannelTex, Private | NotSerialized);
    c.Field("zCurveTex", &T::zCurveTex, Private | NotSerialized);
    c.Field("saturation", &T::saturation, Public);
    c.Field("selectiveCc", &T::selectiveCc, Public);
    c.Field("selectiveFromColor", &T::selectiveFromColor, Public);
    c.Field("selectiveToColor", &T::selectiveToColor, Public);
    c.Field("mode", &T::mode, Public);
    c.Field("updateTextures", &T::updateTextures, Public);
    c.Field("colorCorrectionCurvesShader", &T::colorCorrectionCurvesShader, Public);
    c.Field("simpleColorCorrectionCurvesShader", &T::simpleColorCorrectionCurvesShader, Public);
    c.Field("colorCorrectionSelectiveShader", &T::colorCorrectionSelectiveShader, Public);
    c.Field("updateTexturesOnStartup", &T::updateTexturesOnStartup, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private | Virtual);
    c.Method("Start", &T::Start, Public | Virtual);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("UpdateParameters", &T::UpdateParameters, Public);
    c.Method("UpdateTextures", &T::UpdateTextures, Public);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
}
