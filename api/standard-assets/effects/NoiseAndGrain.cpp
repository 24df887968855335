/*
 * Lays film grain over the camera's image by covering it with a grid of small quads, each showing
 * a randomly chosen spot of a noise texture. OnRenderImage checks the settings, packs them into
 * vectors and takes either the DX11 material or the ordinary one. On both routes DrawNoiseQuadGrid
 * draws straight to the destination, or, when softness is above zero, into a smaller temporary
 * texture that a second pass then blends with the source. Both routes bind "_NoiseTex" anew for
 * every image, since the soft variant leaves it pointing at the temporary texture.
 */
#include "api/standard-assets/effects/NoiseAndGrain.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/GL.h"
#include "api/Transform.h"
#include "api/Graphics.h"
#include "api/services/Debug.h"
#include "api/services/Random.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"

#include <cmath>

namespace standard_assets
{
using namespace VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// The smallest normal float. Comparing softness with it treats zero and denormal values alike as
// no softness.
constexpr float kSmallestNormal = 1.17549435e-38f;
constexpr int32_t kQuads = 7;
} // namespace

void NoiseAndGrain::ctor()
{
    PostEffectsBase::ctor();
    intensityMultiplier = 0.25f;
    generalIntensity = 0.5f;
    blackIntensity = 1.0f;
    whiteIntensity = 1.0f;
    midGrey = 0.2f;
    dx11Grain = false;
    softness = 0.0f;
    monochrome = false;
    intensities = Vector3(1.0f, 1.0f, 1.0f);
    tiling = Vector3(64.0f, 64.0f, 64.0f);
    monochromeTiling = 64.0f;
    filterMode = FilterMode::Bilinear;
    supportHDRTextures = true;
    isSupported = true;
}

bool NoiseAndGrain::CheckResources()
{
    CheckSupport(false);
    noiseMaterial = CheckShaderAndCreateMaterial(noiseShader, noiseMaterial);
    // The second material is requested just when it would be used. OnRenderImage repeats both
    // conditions, so one left over from before dx11Grain was switched off is not drawn with.
    if (dx11Grain && supportDX11)
        dx11NoiseMaterial = CheckShaderAndCreateMaterial(dx11NoiseShader, dx11NoiseMaterial);
    if (!isSupported)
        ReportAutoDisable();
    return isSupported;
}

void NoiseAndGrain::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    SceneValues values("NoiseAndGrain");
    values
        .Finite("intensityMultiplier", intensityMultiplier, 0.25f)
        .Finite("generalIntensity", generalIntensity, 0.5f)
        .Finite("blackIntensity", blackIntensity, 1.0f)
        .Finite("whiteIntensity", whiteIntensity, 1.0f)
        .Finite("midGrey", midGrey, 0.2f)
        .Finite("intensities", intensities, Vector3(1, 1, 1))
        .Finite("tiling", tiling, Vector3(64, 64, 64))
        .Finite("monochromeTiling", monochromeTiling, 64.0f);
    // CheckResources stands first, so it runs even while the noise texture is missing.
    if (!CheckResources() || !Alive(noiseTexture) || !Alive(source))
    {
        Graphics::Blit(source, destination);
        // The image has already been copied. The warning is kept to the missing texture, and it
        // returns with every image until one is assigned.
        if (!Alive(noiseTexture))
            Debug::LogWarning(String::NewUtf8("Noise & Grain effect failing as noise texture is not assigned. please assign."),
                              get_transform());
        return;
    }
    // NaN from a scene passes a clamp unchanged and would size the soft texture from it.
    softness = std::isnan(softness) ? 0.0f : Mathf::Clamp(softness, 0.0f, 0.99f);
    // Middle grey and the factors that stretch the ranges above and below it to full length: 0.2
    // gives 1 / 0.8 = 1.25 and -1 / 0.2 = -5.
    const Vector4 mid(midGrey, 1.0f / (1.0f - midGrey), -1.0f / midGrey, 0.0f);
    // One multiplier scales all three strengths; the defaults come to 0.125, 0.25 and 0.25.
    const Vector4 amount =
        Vector4(generalIntensity, blackIntensity, whiteIntensity, 0.0f) * intensityMultiplier;
    const Vector4 perChannel = monochrome ? Vector4(1.0f, 1.0f, 1.0f, 0.0f)
                                          : Vector4(intensities.x, intensities.y, intensities.z, 0.0f);
    const int32_t w = source->get_width(), h = source->get_height();
    // At softness 0.5 a width of 1920 gives 960. At 0.99 a width of 64 gives 0.64, cut to 0, which
    // AtLeastOne has to raise for a valid texture size.
    const int32_t softW = AtLeastOne(static_cast<int32_t>(w * (1.0f - softness)));
    const int32_t softH = AtLeastOne(static_cast<int32_t>(h * (1.0f - softness)));
    if (dx11Grain && supportDX11 && Alive(dx11NoiseMaterial))
    {
        Ref<Material> m = dx11NoiseMaterial;
        // The frame number changes with each frame, which gives the shader a varying input.
        m->SetFloat(String::NewUtf8("_DX11NoiseTime"), static_cast<float>(Time::get_frameCount()));
        m->SetTexture(String::NewUtf8("_NoiseTex"), noiseTexture);
        m->SetVector(String::NewUtf8("_NoisePerChannel"), perChannel);
        m->SetVector(String::NewUtf8("_MidGrey"), mid);
        m->SetVector(String::NewUtf8("_NoiseAmount"), amount);
        // A null here means either no softness or no temporary texture to be had; both fall back
        // to drawing directly.
        Ref<RenderTexture> soft = softness > kSmallestNormal ? RenderTexture::GetTemporary(softW, softH) : nullptr;
        if (soft)
        {
            // On this route the pass encodes the variant: 0 and 1 draw directly in colour and
            // monochrome, 2 and 3 do so into the soft texture, and 4 combines that with the
            // source.
            DrawNoiseQuadGrid(source, soft, m, noiseTexture, monochrome ? 3 : 2);
            m->SetTexture(String::NewUtf8("_NoiseTex"), soft);
            Graphics::Blit(source, destination, m, 4);
            // Released after the blit, which still samples it.
            RenderTexture::ReleaseTemporary(soft);
        }
        else
            DrawNoiseQuadGrid(source, destination, m, noiseTexture, monochrome ? 1 : 0);
        return;
    }
    // Also reached when DX11 grain is wanted but its material is missing, so the ordinary grain
    // serves as the substitute.
    if (!Alive(noiseMaterial))
    {
        PassThrough(source, destination);
        return;
    }
    // Quads chosen at the texture's edge reach coordinate 1, and tiling goes well beyond it, so
    // the texture must repeat.
    noiseTexture->set_wrapMode(TextureWrapMode::Repeat);
    noiseTexture->set_filterMode(filterMode);
    Ref<Material> m = noiseMaterial;
    m->SetTexture(String::NewUtf8("_NoiseTex"), noiseTexture);
    m->SetVector(String::NewUtf8("_NoisePerChannel"), perChannel);
    // Monochrome has no pass of its own on this route: equal tiling and equal channel weights make
    // the three channels the same.
    m->SetVector(String::NewUtf8("_NoiseTilingPerChannel"),
                 monochrome ? Vector4(monochromeTiling, monochromeTiling, monochromeTiling, 0.0f)
                            : Vector4(tiling.x, tiling.y, tiling.z, 0.0f));
    m->SetVector(String::NewUtf8("_MidGrey"), mid);
    m->SetVector(String::NewUtf8("_NoiseAmount"), amount);
    Ref<RenderTexture> soft = softness > kSmallestNormal ? RenderTexture::GetTemporary(softW, softH) : nullptr;
    if (soft)
    {
        // Pass 2 fills the soft texture with grain, pass 1 lays it over the source; without
        // softness pass 0 does both at once.
        DrawNoiseQuadGrid(source, soft, m, noiseTexture, 2);
        m->SetTexture(String::NewUtf8("_NoiseTex"), soft);
        Graphics::Blit(source, destination, m, 1);
        RenderTexture::ReleaseTemporary(soft);
    }
    else
        DrawNoiseQuadGrid(source, destination, m, noiseTexture, 0);
}

void NoiseAndGrain::DrawNoiseQuadGrid(Ref<RenderTexture> source, Ref<RenderTexture> dest, Ref<Material> fxMaterial,
                                      Ref<Texture2D> noise, int32_t passNr)
{
    RenderTexture::set_active(dest);
    // The width stands for both axes below, which presumes a square noise texture.
    const float noiseSize = static_cast<float>(noise->get_width());
    fxMaterial->SetTexture(String::NewUtf8("_MainTex"), source);
    GL::PushMatrix();
    GL::LoadOrtho();
    const float sw = static_cast<float>(source->get_width()), sh = static_cast<float>(source->get_height());
    // stepX comes to TILE_AMOUNT / sw and stepY to TILE_AMOUNT / sh, so a tile is square in source
    // pixels. The source is measured even when drawing into the smaller soft texture, so tiles
    // cover the same share of the image there but fewer pixels, and the grain gets coarser when
    // enlarged.
    const float stepX = 1.0f / (sw / S().TILE_AMOUNT);
    const float stepY = stepX * (sw / sh);
    const float texTile = 1.0f / noiseSize;
    fxMaterial->SetPass(passNr);
    GL::Begin(kQuads);
    // The last column and row may run past 1 and are clipped at the edge. If a tile were 64
    // pixels, a height of 1080 would give steps of 0.0593 and 17 rows, the last ending at about
    // 1.007.
    for (float x = 0.0f; x < 1.0f; x += stepX)
        for (float y = 0.0f; y < 1.0f; y += stepY)
        {
            // Rounds the random spot down to a texel corner: 0.3 in a texture of 64 gives 19 / 64.
            // With texTile added, the quad spans exactly one texel before the shader's tiling.
            const float u = std::floor(Random::Range(0.0f, 1.0f) * noiseSize) / noiseSize;
            const float v = std::floor(Random::Range(0.0f, 1.0f) * noiseSize) / noiseSize;
            GL::MultiTexCoord2(0, u, v);
            // The second coordinate set runs from 0 to 1 within each quad and tells the shader
            // which corner it is at.
            GL::MultiTexCoord2(1, 0.0f, 0.0f);
            GL::Vertex3(x, y, 0.1f);
            GL::MultiTexCoord2(0, u + texTile, v);
            GL::MultiTexCoord2(1, 1.0f, 0.0f);
            GL::Vertex3(x + stepX, y, 0.1f);
            GL::MultiTexCoord2(0, u + texTile, v + texTile);
            GL::MultiTexCoord2(1, 1.0f, 1.0f);
            GL::Vertex3(x + stepX, y + stepY, 0.1f);
            GL::MultiTexCoord2(0, u, v + texTile);
            GL::MultiTexCoord2(1, 0.0f, 1.0f);
            GL::Vertex3(x, y + stepY, 0.1f);
        }
    GL::End();
    GL::PopMatrix();
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::NoiseAndGrain, "", "NoiseAndGrain")
{
    using T = standard_assets::NoiseAndGrain;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(System::String::NewUtf8("Image Effects/Noise/Noise And Grain (Filmic)"));
    });
    // Shared by all instances; DrawNoiseQuadGrid reads it through S().
    c.StaticField("TILE_AMOUNT", &T::Statics::TILE_AMOUNT, Private);
    c.Field("intensityMultiplier", &T::intensityMultiplier, Public);
    c.Field("generalIntensity", &T::generalIntensity, Public);
    c.Field("blackIntensity", &T::blackIntensity, Public);
    c.Field("whiteIntensity", &T::whiteIntensity, Public);
    c.Field("midGrey", &T::midGrey, Public);
    c.Field("dx11Grain", &T::dx11Grain, Public);
    c.Field("softness", &T::softness, Public);
    c.Field("monochrome", &T::monochrome, Public);
    c.Field("intensities", &T::intensities, Public);
    c.Field("tiling", &T::tiling, Public);
    c.Field("monochromeTiling", &T::monochromeTiling, Public);
    c.Field("filterMode", &T::filterMode, Public);
    c.Field("noiseTexture", &T::noiseTexture, Public);
    c.Field("noiseShader", &T::noiseShader, Public);
    // Both materials stay out of serialization, while the shaders they are made from are kept.
    c.Field("noiseMaterial", &T::noiseMaterial, Private | NotSerialized);
    c.Field("dx11NoiseShader", &T::dx11NoiseShader, Public);
    c.Field("dx11NoiseMaterial", &T::dx11NoiseMaterial, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CheckResources", &T::CheckResources, Public | Virtual);
    c.Method("OnRenderImage", &T::OnRenderImage, Public | Virtual);
    c.Method("DrawNoiseQuadGrid", &T::DrawNoiseQuadGrid, Public);
}
