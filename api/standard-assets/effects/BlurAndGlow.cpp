/*
 * Two image effects share one path: OnRenderImage takes a quarter-size temporary from the
 * RenderTexture pool, fills it with DownSample4x, hands it to ConePasses and releases whatever
 * comes back. When the pool gives nothing, the unchanged source is shown instead. ConePasses calls
 * back into the effect's own FourTapCone, so the two classes differ in materials and in how the
 * blurred buffer reaches the destination. BlurEffect works with one static material, while
 * GlowEffect holds three of its own; the getters make them on first use and again after OnDisable
 * has destroyed them. Start switches an effect off when image effects or its shaders are not
 * usable.
 */
#include "api/standard-assets/effects/BlurAndGlow.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Graphics.h"
#include "api/services/Debug.h"
#include "api/services/SystemInfo.h"
#include "api/standard-assets/effects/ImageEffectBase.h"
#include "api/standard-assets/effects/OptimizedBlur.h"
#include "api/standard-assets/effects/PostEffectsBase.h"
#include "api/values/Mathf.h"

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Packs the tap offsets into a runtime array, the form in which BlitMultiTap is given them here. A
// new array is made per call, so a caller may pass values worked out for that pass.
Ref<objrt::Array<Vector2>> Taps(std::initializer_list<Vector2> taps)
{
    Ref<objrt::Array<Vector2>> offsets = objrt::Array<Vector2>::New(static_cast<int32_t>(taps.size()));
    int32_t i = 0;
    for (const Vector2& tap : taps)
        (*offsets)[i++] = tap;
    return offsets;
}

Ref<Material> Made(Ref<Shader> shader, HideFlags flags)
{
    Ref<Material> material = objrt::New<Material>(shader);
    material->set_hideFlags(flags);
    return material;
}

// Blurs `buffer` by `count` cone passes, each into a new temporary that replaces the one
// it read; null (with nothing held) when the pool had none to give.
template <class Effect>
Ref<RenderTexture> ConePasses(Effect& effect, Ref<RenderTexture> buffer, int32_t count, int32_t w, int32_t h)
{
    // A count of 0 returns the buffer it was given, still held by the caller. The test of buffer
    // ends the loop as soon as one request to the pool has failed.
    for (int32_t i = 0; i < count && buffer; ++i)
    {
        // The new temporary is taken before the old one is given back, so a pass never reads and
        // writes the same texture; two are held at that moment.
        Ref<RenderTexture> next = RenderTexture::GetTemporary(w, h, 0);
        if (next)
            effect.FourTapCone(buffer, next, i);
        // Released even when next is null: the caller gets null back and no longer has a reference
        // through which it could release the old buffer.
        RenderTexture::ReleaseTemporary(buffer);
        buffer = next;
    }
    return buffer;
}
} // namespace

void BlurEffect::ctor()
{
    RiziBehaviour::ctor();
    iterations = 3;
    blurSpread = 0.6f;
}

Ref<Material> BlurEffect::get_material()
{
    // The material lives in the statics, built from the blurShader of whichever instance asks
    // first. Alive, rather than a plain null test, also catches a material that OnDisable has
    // destroyed while the reference stayed set.
    Statics& s = S();
    if (!Alive(s.m_Material))
        s.m_Material = Made(blurShader, HideFlags::DontSave);
    return s.m_Material;
}

void BlurEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // The shader is tested first, so get_material is not asked to build a material from a missing
    // one.
    if (!Alive(blurShader) || !get_material()->get_shader()->get_isSupported())
        set_enabled(false);
}

void BlurEffect::OnDisable()
{
    // This destroys the material for the other blurs too; the next get_material call from one of
    // them builds it again. The field is read directly because the getter would create a material
    // just to destroy it.
    if (Alive(S().m_Material))
        Object::DestroyImmediate(S().m_Material);
}

void BlurEffect::DownSample4x(Ref<RenderTexture> source, Ref<RenderTexture> dest)
{
    Graphics::BlitMultiTap(source, dest, get_material(),
                           Taps({Vector2(-1, -1), Vector2(-1, 1), Vector2(1, 1), Vector2(1, -1)}));
}

void BlurEffect::FourTapCone(Ref<RenderTexture> source, Ref<RenderTexture> dest, int32_t iteration)
{
    // The tap distance grows by blurSpread per pass: with the default 0.6, passes 0, 1 and 2 use
    // 0.5, 1.1 and 1.7.
    const float o = 0.5f + static_cast<float>(iteration) * blurSpread;
    Graphics::BlitMultiTap(source, dest, get_material(), Taps({Vector2(-o, -o), Vector2(-o, o), Vector2(o, o),
                                                               Vector2(o, -o)}));
}

void BlurEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The 0.6 repeats the value set in the constructor; change both together.
    SceneValues("BlurEffect").Finite("blurSpread", blurSpread, 0.6f);
    if (!source)
        objrt::ThrowNullReference();
    // Integer division: 1920 by 1080 becomes 480 by 270, while a side of 3 would become 0, which
    // is no valid texture size.
    const int32_t w = AtLeastOne(source->get_width() / 4), h = AtLeastOne(source->get_height() / 4);
    Ref<RenderTexture> buffer = RenderTexture::GetTemporary(w, h, 0);
    if (!buffer)
    {
        Graphics::Blit(source, destination);
        return;
    }
    DownSample4x(source, buffer);
    // Ownership of the buffer passes to ConePasses. The result replaces the old reference, which
    // must not be used again because its texture may already be back in the pool.
    buffer = ConePasses(*this, buffer, BoundedIterations(iterations), w, h);
    // Nothing is left to release here, so showing the source is enough.
    if (!buffer)
    {
        Graphics::Blit(source, destination);
        return;
    }
    Graphics::Blit(buffer, destination);
    RenderTexture::ReleaseTemporary(buffer);
}

void GlowEffect::ctor()
{
    RiziBehaviour::ctor();
    glowIntensity = 1.5f;
    blurIterations = 3;
    blurSpread = 0.7f;
    glowTint = Color(1, 1, 1, 0);
}

Ref<Material> GlowEffect::get_compositeMaterial()
{
    // Unlike the blur's static material, this one belongs to the instance, so colours set on it do
    // not reach another glow.
    if (!Alive(m_CompositeMaterial))
        m_CompositeMaterial = Made(compositeShader, HideFlags::HideAndDontSave);
    return m_CompositeMaterial;
}

Ref<Material> GlowEffect::get_blurMaterial()
{
    if (!Alive(m_BlurMaterial))
        m_BlurMaterial = Made(blurShader, HideFlags::HideAndDontSave);
    return m_BlurMaterial;
}

Ref<Material> GlowEffect::get_downsampleMaterial()
{
    if (!Alive(m_DownsampleMaterial))
        m_DownsampleMaterial = Made(downsampleShader, HideFlags::HideAndDontSave);
    return m_DownsampleMaterial;
}

void GlowEffect::OnDisable()
{
    // Goes through the fields by address and not through the getters, which would create the
    // materials that were never used.
    for (Ref<Material>* m : {&m_CompositeMaterial, &m_BlurMaterial, &m_DownsampleMaterial})
        if (Alive(*m))
            Object::DestroyImmediate(*m);
}

void GlowEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects())
    {
        set_enabled(false);
        return;
    }
    // Returning here also guarantees that the last check below has a shader to build its material
    // from.
    if (!Alive(downsampleShader))
    {
        Debug::Log(String::NewUtf8("No downsample shader assigned! Disabling glow."));
        set_enabled(false);
        return;
    }
    // The blur and composite shaders are not tested for none before use: an unassigned
    // one is refused like an unsupported one.
    const bool blurOk = Alive(blurShader) && get_blurMaterial()->get_shader()->get_isSupported();
    // No return follows, so the remaining shaders are still checked after one has been refused.
    if (!blurOk)
        set_enabled(false);
    const bool compositeOk = Alive(compositeShader) && get_compositeMaterial()->get_shader()->get_isSupported();
    if (!compositeOk)
        set_enabled(false);
    if (!get_downsampleMaterial()->get_shader()->get_isSupported())
        set_enabled(false);
}

void GlowEffect::FourTapCone(Ref<RenderTexture> source, Ref<RenderTexture> dest, int32_t iteration)
{
    // With the default spread of 0.7 the first three passes tap at 0.5, 1.2 and 1.9. OnRenderImage
    // keeps the spread within 0.5 to 1, but a direct caller gets the field as it stands.
    const float o = 0.5f + static_cast<float>(iteration) * blurSpread;
    Graphics::BlitMultiTap(source, dest, get_blurMaterial(),
                           Taps({Vector2(o, o), Vector2(-o, o), Vector2(o, -o), Vector2(-o, -o)}));
}

void GlowEffect::DownSample4x(Ref<RenderTexture> source, Ref<RenderTexture> dest)
{
    // Only the alpha is divided: a tint alpha of 1 reaches the material as 0.25, the colour
    // channels unchanged.
    get_downsampleMaterial()->set_color(Color(glowTint.r, glowTint.g, glowTint.b, glowTint.a / 4.0f));
    Graphics::Blit(source, dest, get_downsampleMaterial());
}

void GlowEffect::BlitGlow(Ref<RenderTexture> source, Ref<RenderTexture> dest)
{
    // Intensity above 1 has no further effect here; OnRenderImage puts the excess into the blur
    // material's alpha instead.
    get_compositeMaterial()->set_color(Color(1, 1, 1, Mathf::Clamp01(glowIntensity)));
    Graphics::Blit(source, dest, get_compositeMaterial());
}

void GlowEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The settings' own clamps (below, as ever, silent for finite values; they let NaN through).
    SceneValues("GlowEffect")
        .Clamped("glowIntensity", glowIntensity, 0.0f, 10.0f, 1.5f)
        .Clamped("blurSpread", blurSpread, 0.5f, 1.0f, 0.7f)
        .Finite("glowTint", glowTint, Color(1, 1, 1, 0));
    if (!source)
        objrt::ThrowNullReference();
    // The clamped values are written back to the public fields, so a script that sets 50
    // iterations reads 30 after the next frame. Zero iterations is allowed and leaves the reduced
    // image unblurred.
    glowIntensity = Mathf::Clamp(glowIntensity, 0.0f, 10.0f);
    blurIterations = Mathf::Clamp(blurIterations, 0, 30);
    blurSpread = Mathf::Clamp(blurSpread, 0.5f, 1.0f);
    const int32_t w = AtLeastOne(source->get_width() / 4), h = AtLeastOne(source->get_height() / 4);
    Ref<RenderTexture> buffer = RenderTexture::GetTemporary(w, h, 0);
    if (!buffer)
    {
        Graphics::Blit(source, destination);
        return;
    }
    DownSample4x(source, buffer);
    // Intensity 1.5 gives a boost of 0.125 and so a blur alpha of 0.375. At 1 or below the boost
    // is 0 and the alpha 0.25; from 5 upwards the boost stays at 1 and the alpha at 1.25.
    const float boost = Mathf::Clamp01((glowIntensity - 1.0f) * 0.25f);
    // Must be set before the cone passes, since FourTapCone uses the blur material without setting
    // its colour.
    get_blurMaterial()->set_color(Color(1, 1, 1, 0.25f + boost));
    buffer = ConePasses(*this, buffer, blurIterations, w, h);
    // The source goes down first because the glow is laid over it. Standing before the null test,
    // this also gives a plain picture when the passes ran out of temporaries.
    Graphics::Blit(source, destination);
    if (!buffer)
        return;
    BlitGlow(buffer, destination);
    RenderTexture::ReleaseTemporary(buffer);
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::BlurEffect, "", "BlurEffect")
{
    using T = standard_assets::BlurEffect;
    c.ClassAttr<VantaEngine::AddComponentMenu>(
        [] { return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Blur/Blur")); });
    c.Field("iterations", &T::iterations, Public);
    c.Field("blurSpread", &T::blurSpread, Public);
    c.Field("blurShader", &T::blurShader, Public);
    // Registered as a static field, matching its place in Statics; an instance has no material of
    // its own.
    c.StaticField("m_Material", &T::Statics::m_Material, Private);
    c.Ctor(&T::ctor);
    // The nullptr stands where a setter would go: the property can only be read.
    c.Property("material", &T::get_material, nullptr, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("Start", &T::Start, Family);
    c.Method("FourTapCone", &T::FourTapCone, Public);
    c.Method("DownSample4x", &T::DownSample4x, Private);
    c.Method("OnRenderImage", &T::OnRenderImage, Family);
}

OBJRT_REGISTER(standard_assets::GlowEffect, "", "GlowEffect")
{
    using T = standard_assets::GlowEffect;
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Bloom and Glow/Glow (Deprecated)"));
    });
    c.Field("glowIntensity", &T::glowIntensity, Public);
    c.Field("blurIterations", &T::blurIterations, Public);
    c.Field("blurSpread", &T::blurSpread, Public);
    c.Field("glowTint", &T::glowTint, Public);
    c.Field("compositeShader", &T::compositeShader, Public);
    // The three materials are kept out of serialization because the getters can rebuild them from
    // the shaders, which are public fields.
    c.Field("m_CompositeMaterial", &T::m_CompositeMaterial, Private | NotSerialized);
    c.Field("blurShader", &T::blurShader, Public);
    c.Field("m_BlurMaterial", &T::m_BlurMaterial, Private | NotSerialized);
    c.Field("downsampleShader", &T::downsampleShader, Public);
    c.Field("m_DownsampleMaterial", &T::m_DownsampleMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("compositeMaterial", &T::get_compositeMaterial, nullptr, Family);
    c.Property("blurMaterial", &T::get_blurMaterial, nullptr, Family);
    c.Property("downsampleMaterial", &T::get_downsampleMaterial, nullptr, Family);
    c.Method("OnDisable", &T::OnDisable, Family);
    c.Method("Start", &T::Start, Family);
    c.Method("FourTapCone", &T::FourTapCone, Public);
    c.Method("DownSample4x", &T::DownSample4x, Private);
    c.Method("OnRenderImage", &T::OnRenderImage, Family);
    c.Method("BlitGlow", &T::BlitGlow, Public);
}
