/*
 * Draws three camera effects that carry something over between frames, then registers their fields
 * and methods by name. The contrast stretch shrinks the picture to one texel, eases a stored range
 * towards it and draws the source with that range. The motion blur draws each frame onto a lasting
 * texture and copies that out, and the noise holds one scratch position until its timer runs out.
 * OnDisable destroys the lasting textures and materials made here, so code that uses them first
 * tests whether they are alive and makes them again. Temporary textures are handed back before the
 * call returns.
 */
#include "api/standard-assets/effects/StatefulEffects.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/GL.h"
#include "api/Graphics.h"
#include "api/Screen.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "api/services/SystemInfo.h"
#include "api/services/Time.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Mathf.h"

#include <cmath>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Returns the material in the slot, first making it from the shader if the slot is empty or its
// object has been destroyed. The slot comes by reference so that the new material lands in the
// caller's field. While the material is alive the shader argument is ignored, so assigning another
// shader has no effect until the material is destroyed.
Ref<Material> MadeOnce(Ref<Material>& slot, Ref<Shader> shader)
{
    if (!Alive(slot))
    {
        slot = objrt::New<Material>(shader);
        // Marks the material as hidden and not to be saved with the scene; the effect's OnDisable
        // is what destroys it.
        slot->set_hideFlags(HideFlags::HideAndDontSave);
    }
    return slot;
}

// The order of the two tests matters, because the second one calls through the reference.
bool Runs(Ref<Shader> shader)
{
    return Alive(shader) && shader->get_isSupported();
}

// Takes the reference by value, so the caller's field still holds it afterwards. The caller either
// clears the field, replaces it, or relies on a later Alive test.
void DestroyIfAlive(Ref<Object> object)
{
    if (Alive(object))
        Object::DestroyImmediate(object);
}
} // namespace

void ContrastStretchEffect::ctor()
{
    RiziBehaviour::ctor();
    adaptationSpeed = 0.02f;
    limitMinimum = 0.2f;
    limitMaximum = 0.6f;
    // Only the array is made here. OnEnable fills its two slots, so textures destroyed by
    // OnDisable come back when the effect is enabled again.
    adaptRenderTex = objrt::Array<Ref<RenderTexture>>::New(2);
    curAdaptIndex = 0;
}

// This getter and the three after it differ only in slot and shader. Repeated calls within a frame
// reach the same object, which is why values can be set through one call and the draw made through
// another.
Ref<Material> ContrastStretchEffect::get_materialLum()
{
    return MadeOnce(m_materialLum, shaderLum);
}
Ref<Material> ContrastStretchEffect::get_materialReduce()
{
    return MadeOnce(m_materialReduce, shaderReduce);
}
Ref<Material> ContrastStretchEffect::get_materialAdapt()
{
    return MadeOnce(m_materialAdapt, shaderAdapt);
}
Ref<Material> ContrastStretchEffect::get_materialApply()
{
    return MadeOnce(m_materialApply, shaderApply);
}

// Turns the component off if image effects are unsupported or one of the four shaders cannot run;
// the first failure ends the check.
void ContrastStretchEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // An unassigned shader is refused like one the device cannot run.
    for (const Ref<Shader>& shader : {shaderAdapt, shaderApply, shaderLum, shaderReduce})
        if (!Runs(shader))
        {
            set_enabled(false);
            return;
        }
}

// Gives a 1 x 1 texture to each slot that is empty or destroyed and leaves a live one, with its
// adapted range, as it is.
void ContrastStretchEffect::OnEnable()
{
    if (!adaptRenderTex)
        objrt::ThrowNullReference();
    // Bounded by the array as well as by 2, so a shorter array is not overrun here; OnRenderImage
    // is the place that refuses it.
    for (int32_t i = 0; i < 2 && i < adaptRenderTex->Length(); ++i)
        if (!Alive((*adaptRenderTex)[i]))
        {
            Ref<RenderTexture> rt = objrt::New<RenderTexture>(1, 1, 0);
            rt->set_hideFlags(HideFlags::HideAndDontSave);
            (*adaptRenderTex)[i] = rt;
        }
}

// The texture slots are cleared after destruction, while the material fields keep their old
// references for MadeOnce to replace. curAdaptIndex is not reset, since 0 and 1 are both valid
// starting slots.
void ContrastStretchEffect::OnDisable()
{
    if (adaptRenderTex)
        for (int32_t i = 0; i < 2 && i < adaptRenderTex->Length(); ++i)
        {
            DestroyIfAlive((*adaptRenderTex)[i]);
            (*adaptRenderTex)[i] = nullptr;
        }
    // The list holds pointers because a braced list cannot hold references.
    for (Ref<Material>* m : {&m_materialLum, &m_materialReduce, &m_materialAdapt, &m_materialApply})
        DestroyIfAlive(*m);
}

// Makes a luminance copy, reduces it to one texel, has CalculateAdaptation work it into the stored
// range, and draws the source with the result. If a temporary texture cannot be had, the source is
// copied out unchanged, and the stored range and its index stay as they were.
void ContrastStretchEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues("ContrastStretchEffect")
        .Finite("adaptationSpeed", adaptationSpeed, 0.02f)
        .Finite("limitMinimum", limitMinimum, 0.2f)
        .Finite("limitMaximum", limitMaximum, 0.6f);
    // curAdaptIndex runs from 0 to 1, so both slots must exist before the code further down
    // indexes the array.
    if (!source || !adaptRenderTex || adaptRenderTex->Length() < 2)
        objrt::ThrowNullReference();
    Ref<RenderTexture> t = RenderTexture::GetTemporary(source->get_width(), source->get_height());
    if (!t)
    {
        Graphics::Blit(source, destination);
        return;
    }
    Graphics::Blit(source, t, get_materialLum());
    // Halved down to one texel; a side already at 1 stays at 1.
    while (t->get_width() > 1 || t->get_height() > 1)
    {
        // Integer halving with a floor of 1 for each side: 1920 x 1080 becomes 960 x 540 and ends
        // with 7 x 4, 3 x 2 and 1 x 1. Without the floor a 4 x 1 texture would ask for 2 x 0.
        const int32_t w = t->get_width() > 1 ? t->get_width() / 2 : 1;
        const int32_t h = t->get_height() > 1 ? t->get_height() / 2 : 1;
        Ref<RenderTexture> d = RenderTexture::GetTemporary(w, h);
        if (d)
            Graphics::Blit(t, d, get_materialReduce());
        // The larger texture is finished with whether or not the smaller one was obtained, so the
        // loop holds at most two temporaries at a time.
        RenderTexture::ReleaseTemporary(t);
        t = d;
        // The previous texture has already gone back, so this exit has nothing left to release.
        if (!t)
        {
            Graphics::Blit(source, destination);
            return;
        }
    }
    // Must run before the apply material is set up: it moves curAdaptIndex, and the index read
    // next has to name the slot just written.
    CalculateAdaptation(t);
    get_materialApply()->SetTexture(String::NewUtf8("_AdaptTex"), (*adaptRenderTex)[curAdaptIndex]);
    Graphics::Blit(source, destination, get_materialApply());
    RenderTexture::ReleaseTemporary(t);
}

// Uses the two slots in turn, reading the previous range from one and writing the new one to the
// other, so no draw reads the texture it is writing. With the index at 0 the draw goes from slot 0
// to slot 1, and in the next frame from 1 back to 0.
void ContrastStretchEffect::CalculateAdaptation(Ref<Texture> curTexture)
{
    const int32_t old = curAdaptIndex;
    curAdaptIndex = (curAdaptIndex + 1) % 2;
    // Makes the blend depend on elapsed time, with adaptationSpeed as the share covered in 1/30
    // second. At 0.02, a frame of 1/30 s gives 1 - 0.98 = 0.02, and one of 1/15 s gives 1 - 0.98 *
    // 0.98 = 0.0396.
    float lerp = 1.0f - std::pow(1.0f - adaptationSpeed, 30.0f * Time::get_deltaTime());
    // A delta time of 0 gives a share of 0, which is raised to 0.01, so the shader still receives
    // a blend above zero.
    lerp = Mathf::Clamp(lerp, 0.01f, 1.0f);
    get_materialAdapt()->SetTexture(String::NewUtf8("_CurTex"), curTexture);
    get_materialAdapt()->SetVector(String::NewUtf8("_AdaptParams"), Vector4(lerp, limitMinimum, limitMaximum, 0));
    // The clear acts on the current target, so the slot to be written has to be selected first.
    Graphics::SetRenderTarget((*adaptRenderTex)[curAdaptIndex]);
    GL::Clear(false, true, Color(0, 0, 0, 1));
    Graphics::Blit((*adaptRenderTex)[old], (*adaptRenderTex)[curAdaptIndex], get_materialAdapt());
}

void MotionBlur::ctor()
{
    ImageEffectBase::ctor();
    blurAmount = 0.8f;
    extraBlur = false;
}

// The render texture test comes first and returns on failure, so the base checks run only where
// the history texture can be used.
void MotionBlur::Start()
{
    if (!SystemInfo::get_supportsRenderTextures())
    {
        set_enabled(false);
        return;
    }
    ImageEffectBase::Start();
}

// Destroying the history here means the next enabled frame starts from a fresh copy of the source,
// not from an old picture.
void MotionBlur::OnDisable()
{
    ImageEffectBase::OnDisable();
    DestroyIfAlive(accumTexture);
}

// Draws the source over accumTexture, which is not cleared between frames, and copies the result
// to the destination, so earlier frames can still show through. On the first frame, or after a
// size change, the source is copied in beforehand, and the blend does not start from undefined
// contents.
void MotionBlur::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The amount's own clamp (below, as ever, silent for finite values; it lets NaN through).
    SceneValues("MotionBlur").Clamped("blurAmount", blurAmount, 0.0f, 0.92f, 0.8f);
    if (!source)
        objrt::ThrowNullReference();
    const int32_t width = source->get_width(), height = source->get_height();
    // The history restarts from this frame whenever the camera's size changes.
    if (!Alive(accumTexture) || accumTexture->get_width() != width || accumTexture->get_height() != height)
    {
        // The old texture has to go before the field is overwritten, because OnDisable destroys
        // only the one the field holds at that time.
        DestroyIfAlive(accumTexture);
        accumTexture = objrt::New<RenderTexture>(width, height, 0);
        accumTexture->set_hideFlags(HideFlags::HideAndDontSave);
        Graphics::Blit(source, accumTexture);
    }
    if (extraBlur)
    {
        // Copying the history to a quarter of its size and back removes fine detail. AtLeastOne
        // stands around the division because 3 / 4 is 0 in integers. If the temporary cannot be
        // had, the extra blur is skipped for this frame.
        Ref<RenderTexture> b = RenderTexture::GetTemporary(AtLeastOne(width / 4), AtLeastOne(height / 4), 0);
        if (b)
        {
            accumTexture->MarkRestoreExpected();
            Graphics::Blit(accumTexture, b);
            Graphics::Blit(b, accumTexture);
            RenderTexture::ReleaseTemporary(b);
        }
    }
    // Written back to the field, so a setting of 1.2 stays at 0.92 afterwards. For a finite
    // setting, the weight passed to the shader below therefore lies between 1 - 0.92 = 0.08 and 1.
    blurAmount = Mathf::Clamp(blurAmount, 0.0f, 0.92f);
    Ref<Material> m = get_material();
    m->SetTexture(String::NewUtf8("_MainTex"), accumTexture);
    m->SetFloat(String::NewUtf8("_AccumOrig"), 1.0f - blurAmount);
    // The mark goes ahead of the draw because that draw lands on a texture whose old contents are
    // meant to be kept.
    accumTexture->MarkRestoreExpected();
    Graphics::Blit(source, accumTexture, m);
    Graphics::Blit(accumTexture, destination);
}

void NoiseEffect::ctor()
{
    RiziBehaviour::ctor();
    monochrome = true;
    rgbFallback = false;
    grainIntensityMin = 0.1f;
    grainIntensityMax = 0.2f;
    grainSize = 2.0f;
    scratchIntensityMin = 0.05f;
    scratchIntensityMax = 0.25f;
    scratchFPS = 10.0f;
    scratchJitter = 0.01f;
    // A timer of 0 makes the first OnRenderImage choose a scratch position at once, so the zeros
    // below are replaced before they are used.
    scratchTimeLeft = 0.0f;
    scratchX = 0.0f;
    scratchY = 0.0f;
}

// Both shaders must be assigned, but only the RGB one has to be supported. Without YUV support the
// effect stays on and get_material keeps to the RGB material.
void NoiseEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    if (!Alive(shaderRGB) || !Alive(shaderYUV))
    {
        Debug::Log(String::NewUtf8("Noise shaders are not set up! Disabling noise effect."));
        set_enabled(false);
        return;
    }
    if (!shaderRGB->get_isSupported())
        set_enabled(false);
    else if (!shaderYUV->get_isSupported())
        rgbFallback = true;
}

// Makes the RGB material in every case and the YUV one only when there is no fallback. The YUV
// material is returned only if rgbFallback and monochrome are both false, so monochrome noise runs
// through the RGB shader.
Ref<Material> NoiseEffect::get_material()
{
    MadeOnce(m_MaterialRGB, shaderRGB);
    if (!rgbFallback)
        MadeOnce(m_MaterialYUV, shaderYUV);
    return (rgbFallback || monochrome) ? m_MaterialRGB : m_MaterialYUV;
}

// The fields keep their references, and get_material replaces the destroyed objects if drawing
// resumes. The scratch timer and position are left alone.
void NoiseEffect::OnDisable()
{
    DestroyIfAlive(m_MaterialRGB);
    DestroyIfAlive(m_MaterialYUV);
}

// Writes the limits back into the settings themselves. OnRenderImage divides by scratchFPS and
// grainSize, so their lower bounds of 1 and 0.1 keep those divisors above zero and this call has
// to come first. Each minimum and maximum is limited on its own, without comparing the two.
void NoiseEffect::SanitizeParameters()
{
    grainIntensityMin = Mathf::Clamp(grainIntensityMin, 0.0f, 5.0f);
    grainIntensityMax = Mathf::Clamp(grainIntensityMax, 0.0f, 5.0f);
    scratchIntensityMin = Mathf::Clamp(scratchIntensityMin, 0.0f, 5.0f);
    scratchIntensityMax = Mathf::Clamp(scratchIntensityMax, 0.0f, 5.0f);
    scratchFPS = Mathf::Clamp(scratchFPS, 1.0f, 30.0f);
    scratchJitter = Mathf::Clamp(scratchJitter, 0.0f, 1.0f);
    grainSize = Mathf::Clamp(grainSize, 0.1f, 50.0f);
}

// Holds one scratch position for a random time, while the grain offset, the jitter and both
// strengths are drawn again for each frame. Moving one of the random calls changes which number
// goes to which use for a given generator state.
void NoiseEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The grain size, scratch rate and jitter have their own silent clamps below.
    SceneValues("NoiseEffect")
        .Clamped("grainIntensityMin", grainIntensityMin, 0.0f, 5.0f, 0.1f)
        .Clamped("grainIntensityMax", grainIntensityMax, 0.0f, 5.0f, 0.2f)
        .Clamped("grainSize", grainSize, 0.1f, 50.0f, 2.0f)
        .Clamped("scratchIntensityMin", scratchIntensityMin, 0.0f, 5.0f, 0.05f)
        .Clamped("scratchIntensityMax", scratchIntensityMax, 0.0f, 5.0f, 0.25f)
        .Clamped("scratchFPS", scratchFPS, 1.0f, 30.0f, 10.0f)
        .Clamped("scratchJitter", scratchJitter, 0.0f, 1.0f, 0.01f);
    SanitizeParameters();
    if (scratchTimeLeft <= 0.0f)
    {
        // With a random value from 0 to 1, the position lasts up to 2 / scratchFPS seconds: at a
        // rate of 10 that is at most 0.2 s, and 0.1 s on average.
        scratchTimeLeft = Random::get_value() * 2.0f / scratchFPS;
        scratchX = Random::get_value();
        scratchY = Random::get_value();
    }
    // Counted down after the choice, so a new position is used for at least the frame that chose
    // it, even if its time is shorter than that frame.
    scratchTimeLeft -= Time::get_deltaTime();
    Ref<Material> m = get_material();
    m->SetTexture(String::NewUtf8("_GrainTex"), grainTexture);
    m->SetTexture(String::NewUtf8("_ScratchTex"), scratchTexture);
    const float s = 1.0f / grainSize;
    const float screenWidth = static_cast<float>(Screen::get_width());
    const float screenHeight = static_cast<float>(Screen::get_height());
    // A missing grain or scratch texture ends the frame with the null-reference error,
    // once the draws before its size is read are made.
    const float grainX = Random::get_value();
    const float grainY = Random::get_value();
    if (!Alive(grainTexture))
        objrt::ThrowNullReference();
    // The scale is the number of texture widths across the screen, divided by the grain size. A
    // 1920 pixel screen, a 128 pixel texture and a grainSize of 2 give 1920 / 128 * 0.5 = 7.5,
    // against 15 at size 1, so larger settings stretch the grain.
    m->SetVector(String::NewUtf8("_GrainOffsetScale"),
                 Vector4(grainX, grainY, screenWidth / static_cast<float>(grainTexture->get_width()) * s,
                         screenHeight / static_cast<float>(grainTexture->get_height()) * s));
    const float jitterX = Random::get_value();
    const float jitterY = Random::get_value();
    if (!Alive(scratchTexture))
        objrt::ThrowNullReference();
    // The jitter is added to the held position without changing it: scratchX 0.4 with a
    // scratchJitter of 0.01 stays between 0.4 and 0.41. grainSize has no part in this scale, so it
    // does not resize the scratches.
    m->SetVector(String::NewUtf8("_ScratchOffsetScale"),
                 Vector4(scratchX + jitterX * scratchJitter, scratchY + jitterY * scratchJitter,
                         screenWidth / static_cast<float>(scratchTexture->get_width()),
                         screenHeight / static_cast<float>(scratchTexture->get_height())));
    // One strength each for grain and scratches covers the whole picture, so their level flickers
    // from frame to frame between the two limits.
    const float grain = Random::Range(grainIntensityMin, grainIntensityMax);
    const float scratch = Random::Range(scratchIntensityMin, scratchIntensityMax);
    m->SetVector(String::NewUtf8("_Intensity"), Vector4(grain, scratch, 0, 0));
    Graphics::Blit(source, destination, m);
}
} // namespace standard_assets

using namespace objrt::attrs;

// The component menu path of a class.
#define EFFECT_MENU(c, path)                                                                                         \
    (c).ClassAttr<VantaEngine::AddComponentMenu>(                                                                    \
        [] { return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8(path)); })

OBJRT_REGISTER(standard_assets::ContrastStretchEffect, "", "ContrastStretchEffect")
{
    using T = standard_assets::ContrastStretchEffect;
    // The macro puts the path inside a lambda without captures, so it has to be a literal or a
    // constant, not a local variable.
    EFFECT_MENU(c, "Image Effects/Color Adjustments/Contrast Stretch");
    c.Field("adaptationSpeed", &T::adaptationSpeed, Public);
    c.Field("limitMinimum", &T::limitMinimum, Public);
    c.Field("limitMaximum", &T::limitMaximum, Public);
    // The textures, the index and the materials are working state that ctor, OnEnable and the
    // getters set up again, hence NotSerialized.
    c.Field("adaptRenderTex", &T::adaptRenderTex, Private | NotSerialized);
    c.Field("curAdaptIndex", &T::curAdaptIndex, Private | NotSerialized);
    c.Field("shaderLum", &T::shaderLum, Public);
    c.Field("m_materialLum", &T::m_materialLum, Private | NotSerialized);
    c.Field("shaderReduce", &T::shaderReduce, Public);
    c.Field("m_materialReduce", &T::m_materialReduce, Private | NotSerialized);
    c.Field("shaderAdapt", &T::shaderAdapt, Public);
    c.Field("m_materialAdapt", &T::m_materialAdapt, Private | NotSerialized);
    c.Field("shaderApply", &T::shaderApply, Public);
    c.Field("m_materialApply", &T::m_materialApply, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("materialLum", &T::get_materialLum, nullptr, Family);
    c.Property("materialReduce", &T::get_materialReduce, nullptr, Family);
    c.Property("materialAdapt", &T::get_materialAdapt, nullptr, Family);
    c.Property("materialApply", &T::get_materialApply, nullptr, Family);
    // The flags describe the registered methods and are independent of C++ access, where these
    // members are public.
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
    c.Method("CalculateAdaptation", &T::CalculateAdaptation, Private);
}

OBJRT_REGISTER(standard_assets::MotionBlur, "", "MotionBlur")
{
    using T = standard_assets::MotionBlur;
    EFFECT_MENU(c, "Image Effects/Blur/Motion Blur (Color Accumulation)");
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.Field("blurAmount", &T::blurAmount, Public);
    c.Field("extraBlur", &T::extraBlur, Public);
    // The history fits one picture size and is rebuilt by OnRenderImage, so it is not serialized.
    c.Field("accumTexture", &T::accumTexture, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // Virtual because Start and OnDisable override the ImageEffectBase methods; OnRenderImage is
    // declared without override and has no such flag.
    c.Method("Start", &T::Start, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
}

OBJRT_REGISTER(standard_assets::NoiseEffect, "", "NoiseEffect")
{
    using T = standard_assets::NoiseEffect;
    EFFECT_MENU(c, "Image Effects/Noise/Noise and Scratches");
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.Field("monochrome", &T::monochrome, Public);
    // Depends on the shader support of the device, which Start tests, so a saved value would not
    // carry over to another device.
    c.Field("rgbFallback", &T::rgbFallback, Private | NotSerialized);
    c.Field("grainIntensityMin", &T::grainIntensityMin, Public);
    c.Field("grainIntensityMax", &T::grainIntensityMax, Public);
    c.Field("grainSize", &T::grainSize, Public);
    c.Field("scratchIntensityMin", &T::scratchIntensityMin, Public);
    c.Field("scratchIntensityMax", &T::scratchIntensityMax, Public);
    c.Field("scratchFPS", &T::scratchFPS, Public);
    c.Field("scratchJitter", &T::scratchJitter, Public);
    c.Field("grainTexture", &T::grainTexture, Public);
    c.Field("scratchTexture", &T::scratchTexture, Public);
    c.Field("shaderRGB", &T::shaderRGB, Public);
    c.Field("shaderYUV", &T::shaderYUV, Public);
    c.Field("m_MaterialRGB", &T::m_MaterialRGB, Private | NotSerialized);
    c.Field("m_MaterialYUV", &T::m_MaterialYUV, Private | NotSerialized);
    // The timer and position are left out of serialization; the ctor's zero timer brings on a new
    // choice.
    c.Field("scratchTimeLeft", &T::scratchTimeLeft, Private | NotSerialized);
    c.Field("scratchX", &T::scratchX, Private | NotSerialized);
    c.Field("scratchY", &T::scratchY, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Family);
    c.Property("material", &T::get_material, nullptr, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("SanitizeParameters", &T::SanitizeParameters, Private);
    c.Method("OnRenderImage", &T::OnRenderImage, Family);
}
