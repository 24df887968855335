/*
 * Darkens a camera's image where depth and normals show creases: occlusion goes into a reduced
 * temporary texture, is optionally blurred along x and then y at full size, and is composited with
 * the source. Start decides once whether the device and the shader can do this and records it in
 * m_Supported, which OnRenderImage reads on each frame, so Start has to come first. Both call
 * CreateMaterials, which remakes a material that OnDisable destroyed. Settings are corrected in
 * the fields themselves before the frame uses them.
 */
#include "api/standard-assets/effects/SSAOEffect.h"
#include "api/standard-assets/effects/SceneValues.h"

#include "api/Attributes.h"
#include "api/Camera.h"
#include "api/Graphics.h"
#include "api/services/SystemInfo.h"
#include "api/standard-assets/effects/ImageEffectBase.h"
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
// Passes 0 to 2 are the occlusion at the three sample qualities, 3 is the blur and 4 the
// composite, which makes five. Start refuses a shader with another count because OnRenderImage
// addresses these passes by number.
constexpr int32_t kPassCount = 5;

bool ShaderRuns(Ref<Shader> shader)
{
    return Alive(shader) && shader->get_isSupported();
}
} // namespace

void SSAOEffect::ctor()
{
    RiziBehaviour::ctor();
    m_Radius = 0.4f;
    m_SampleCount = SSAOSamples::Medium;
    m_OcclusionIntensity = 1.5f;
    m_Blur = 2;
    m_Downsampling = 2;
    m_OcclusionAttenuation = 1.0f;
    m_MinZ = 0.01f;
    m_Supported = false;
}

Ref<Material> SSAOEffect::CreateMaterial(Ref<Shader> shader)
{
    if (!shader)
        return nullptr;
    Ref<Material> material = objrt::New<Material>(shader);
    // Keeps the generated material out of the saved scene; in exchange the effect has to destroy
    // it itself, which OnDisable does.
    material->set_hideFlags(HideFlags::HideAndDontSave);
    return material;
}

void SSAOEffect::DestroyMaterial(Ref<Material> material)
{
    if (Alive(material))
        Object::DestroyImmediate(material);
}

void SSAOEffect::OnDisable()
{
    // The field keeps its reference to the destroyed material. CreateMaterials tests Alive rather
    // than null, so after the effect is enabled again the next frame makes a new one without
    // another Start.
    DestroyMaterial(m_SSAOMaterial);
}

void SSAOEffect::Start()
{
    if (!SystemInfo::get_supportsImageEffects() ||
        !SystemInfo::SupportsRenderTextureFormat(static_cast<int32_t>(RenderTextureFormat::Depth)))
    {
        m_Supported = false;
        set_enabled(false);
        return;
    }
    CreateMaterials();
    if (!Alive(m_SSAOMaterial) || m_SSAOMaterial->get_passCount() != kPassCount)
    {
        m_Supported = false;
        set_enabled(false);
        return;
    }
    m_Supported = true;
}

void SSAOEffect::OnEnable()
{
    Ref<Camera> camera = get_camera();
    if (!Alive(camera))
        objrt::ThrowNullReference();
    // Added with OR so that depth modes already asked of this camera stay on.
    camera->set_depthTextureMode(camera->get_depthTextureMode() | DepthTextureMode::DepthNormals);
}

void SSAOEffect::CreateMaterials()
{
    // An unassigned shader leaves no material; Start then switches the effect off.
    if (!Alive(m_SSAOMaterial) && ShaderRuns(m_SSAOShader))
    {
        m_SSAOMaterial = CreateMaterial(m_SSAOShader);
        m_SSAOMaterial->SetTexture(String::NewUtf8("_RandomTexture"), m_RandomTexture);
    }
}

void SSAOEffect::OnRenderImage(Ref<RenderTexture> source, Ref<RenderTexture> destination)
{
    // The settings' own clamps (below, as ever, silent for finite values; they let NaN through).
    SceneValues("SSAOEffect")
        .Clamped("m_Radius", m_Radius, 0.05f, 1.0f, 0.4f)
        .Clamped("m_OcclusionIntensity", m_OcclusionIntensity, 0.5f, 4.0f, 1.5f)
        .Clamped("m_OcclusionAttenuation", m_OcclusionAttenuation, 0.2f, 2.0f, 1.0f)
        .Clamped("m_MinZ", m_MinZ, 0.00001f, 0.5f, 0.01f);
    if (!m_Supported || !ShaderRuns(m_SSAOShader))
    {
        set_enabled(false);
        return;
    }
    CreateMaterials();
    if (!source || !Alive(m_SSAOMaterial))
        objrt::ThrowNullReference();
    // The two integer settings, this one and m_Blur, are not in the SceneValues chain above, so
    // the clamps here are their one limit. At least 1 also keeps the divisions below from dividing
    // by zero.
    m_Downsampling = Mathf::Clamp(m_Downsampling, 1, 6);
    m_Radius = Mathf::Clamp(m_Radius, 0.05f, 1.0f);
    m_MinZ = Mathf::Clamp(m_MinZ, 0.00001f, 0.5f);
    m_OcclusionIntensity = Mathf::Clamp(m_OcclusionIntensity, 0.5f, 4.0f);
    m_OcclusionAttenuation = Mathf::Clamp(m_OcclusionAttenuation, 0.2f, 2.0f);
    m_Blur = Mathf::Clamp(m_Blur, 0, 4);

    const int32_t width = source->get_width(), height = source->get_height();
    // Integer division can reach 0: a source 4 wide at m_Downsampling 6 gives 4 / 6 = 0, hence
    // AtLeastOne on both sides. At 2, a 1920 x 1080 source is worked out at 960 x 540.
    Ref<RenderTexture> ao = RenderTexture::GetTemporary(AtLeastOne(width / m_Downsampling),
                                                        AtLeastOne(height / m_Downsampling), 0);
    if (!ao)
    {
        Graphics::Blit(source, destination);
        return;
    }
    Ref<Camera> camera = get_camera();
    if (!Alive(camera))
    {
        RenderTexture::ReleaseTemporary(ao);
        objrt::ThrowNullReference();
    }
    const float fovY = camera->get_fieldOfView();
    const float far = camera->get_farClipPlane();
    // Half the height of the view at the far plane, and x is half the width; 0.017453292 turns
    // degrees into radians. With 60 degrees, far 1000 and aspect 1.5, y is tan(30 degrees) * 1000,
    // about 577, and x about 866.
    const float y = std::tan(fovY * 0.017453292f * 0.5f) * far;
    const float x = y * camera->get_aspect();
    Ref<Material> m = m_SSAOMaterial;
    m->SetVector(String::NewUtf8("_FarCorner"), Vector4(x, y, far, 0));
    // With no noise texture the size counts as 1 x 1, so the divisions below stay defined. An ao
    // 960 wide with noise 64 wide gives 15, the times the noise fits across.
    int32_t noiseWidth = 1, noiseHeight = 1;
    if (Alive(m_RandomTexture))
    {
        noiseWidth = m_RandomTexture->get_width();
        noiseHeight = m_RandomTexture->get_height();
    }
    m->SetVector(String::NewUtf8("_NoiseScale"),
                 Vector4(static_cast<float>(ao->get_width()) / static_cast<float>(noiseWidth),
                         static_cast<float>(ao->get_height()) / static_cast<float>(noiseHeight), 0, 0));
    // The attenuation goes in as its reciprocal: its range 0.2 ... 2 becomes 5 ... 0.5, and the
    // lower clamp rules out a division by zero.
    m->SetVector(String::NewUtf8("_Params"),
                 Vector4(m_Radius, m_MinZ, 1.0f / m_OcclusionAttenuation, m_OcclusionIntensity));
    const bool blur = m_Blur > 0;
    // A sample count outside its three members is taken as the nearest.
    const int32_t occlusionPass = Mathf::Clamp(static_cast<int32_t>(m_SampleCount), 0, 2);
    Graphics::Blit(blur ? nullptr : source, ao, m, occlusionPass);
    const Ref<String> texelOffsetScale = String::NewUtf8("_TexelOffsetScale");
    const Ref<String> ssao = String::NewUtf8("_SSAO");
    if (blur)
    {
        Ref<RenderTexture> bx = RenderTexture::GetTemporary(width, height, 0);
        if (!bx)
        {
            RenderTexture::ReleaseTemporary(ao);
            Graphics::Blit(source, destination);
            return;
        }
        // The step is m_Blur texels of the full-size image, so 2 at a width of 1920 gives about
        // 0.00104. Pass 3 runs along x here and along y below.
        m->SetVector(texelOffsetScale,
                     Vector4(static_cast<float>(m_Blur) / static_cast<float>(width), 0, 0, 0));
        m->SetTexture(ssao, ao);
        Graphics::Blit(nullptr, bx, m, 3);
        RenderTexture::ReleaseTemporary(ao);
        Ref<RenderTexture> by = RenderTexture::GetTemporary(width, height, 0);
        if (!by)
        {
            RenderTexture::ReleaseTemporary(bx);
            Graphics::Blit(source, destination);
            return;
        }
        m->SetVector(texelOffsetScale,
                     Vector4(0, static_cast<float>(m_Blur) / static_cast<float>(height), 0, 0));
        m->SetTexture(ssao, bx);
        Graphics::Blit(source, by, m, 3);
        RenderTexture::ReleaseTemporary(bx);
        // From here ao names the vertical result, so the composite and the last release serve the
        // blurred and the unblurred path alike; the first ao and bx are already released.
        ao = by;
    }
    m->SetTexture(ssao, ao);
    Graphics::Blit(source, destination, m, 4);
    RenderTexture::ReleaseTemporary(ao);
}
} // namespace standard_assets

using namespace objrt::attrs;

OBJRT_REGISTER(standard_assets::SSAOEffect::SSAOSamples, "", "SSAOSamples")
{
    c.Nested<standard_assets::SSAOEffect>();
    c.Enum({{"Low", 0}, {"Medium", 1}, {"High", 2}});
}

OBJRT_REGISTER(standard_assets::SSAOEffect, "", "SSAOEffect")
{
    using T = standard_assets::SSAOEffect;
    c.ClassAttr<VantaEngine::ExecuteInEditMode>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        [] { return objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::Camera>()); });
    c.ClassAttr<VantaEngine::AddComponentMenu>([] {
        return objrt::New<VantaEngine::AddComponentMenu>(
            System::String::NewUtf8("Image Effects/Rendering/Screen Space Ambient Occlusion"));
    });
    c.Field("m_Radius", &T::m_Radius, Public);
    c.Field("m_SampleCount", &T::m_SampleCount, Public);
    c.Field("m_OcclusionIntensity", &T::m_OcclusionIntensity, Public);
    c.Field("m_Blur", &T::m_Blur, Public);
    c.Field("m_Downsampling", &T::m_Downsampling, Public);
    c.Field("m_OcclusionAttenuation", &T::m_OcclusionAttenuation, Public);
    c.Field("m_MinZ", &T::m_MinZ, Public);
    c.Field("m_SSAOShader", &T::m_SSAOShader, Public);
    // The material and the support flag are worked out again at run time, by CreateMaterials and
    // Start, so neither is serialized.
    c.Field("m_SSAOMaterial", &T::m_SSAOMaterial, Private | NotSerialized);
    c.Field("m_RandomTexture", &T::m_RandomTexture, Public);
    c.Field("m_Supported", &T::m_Supported, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("CreateMaterial", &T::CreateMaterial, Private | Static);
    c.Method("DestroyMaterial", &T::DestroyMaterial, Private | Static);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("CreateMaterials", &T::CreateMaterials, Private);
    c.Method("OnRenderImage", &T::OnRenderImage, Private);
}
