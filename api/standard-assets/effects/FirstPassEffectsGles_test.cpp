// The first-pass camera effects on a real OpenGL ES device over headless EGL, with the
// effect shaders of the content folder and a few test shaders whose passes each write a
// mark of their own: the silent switch-off in Start, materials made on first use and
// destroyed on disable, the distortion's mirrored centre, the blur and glow reductions
// and their clamps, the occlusion's buffers and passes, the contrast stretch's halving,
// the motion blur's history and the noise's random draws. After every frame the pool's
// handed-out count is back where it was.
#include "api/bindings/ApiBindings.h"
#include "api/standard-assets/effects/BlurAndGlow.h"
#include "api/standard-assets/effects/ImageEffectBase.h"
#include "api/standard-assets/effects/SSAOEffect.h"
#include "api/standard-assets/effects/StatefulEffects.h"
#include "api/Screen.h"
#include "api/services/Random.h"
#include "api/standard-assets/effects/tests/EffectsOnGles.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <utility>

namespace
{
using namespace gles_scene_test;
using namespace effects_test;
using objrt::Ref;
namespace VE = VantaEngine;
namespace SA = standard_assets;
using System::String;

// A shader of `passes` passes, pass i writing (i + 1) / 10 in every channel; the pass
// `composite` (when given) writes the red of "_SSAO" instead.
std::string MarkShader(const std::string& name, int passes, int composite = -1)
{
    std::string text = "Shader \"" + name + "\" {\n    SubShader {\n";
    for (int i = 0; i < passes; ++i)
    {
        const std::string body = i == composite ? "vec4(texture(_SSAO, uv).r)"
                                                : "vec4(" + std::to_string((i + 1) / 10.0) + ")";
        text += R"(        Pass {
            ZTest Always Cull Off ZWrite Off
            Program "vp" {
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "texcoord" TexCoord0
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
uniform sampler2D _SSAO;
in highp vec2 uv;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = )" + body + R"(; }
#endif
"
                }
            }
        }
)";
    }
    return text + "    }\n    Fallback Off\n}\n";
}

int32_t ScreenWidth()
{
    return 320;
}
int32_t ScreenHeight()
{
    return 240;
}

class FirstPassEffectsOnGles : public EffectsOnGles
{
protected:
    void SetUp() override
    {
        EffectsOnGles::SetUp();
        if (HasFatalFailure())
            return;
        // The shell's screen, as the player answers it.
        StandIn("VantaEngine.Screen::get_width", &ScreenWidth);
        StandIn("VantaEngine.Screen::get_height", &ScreenHeight);
    }
    Ref<VE::Shader> TestShader(const std::string& name, const std::string& text)
    {
        m_Mapper->GetShaders().objectToName[PPtr<Shader>(MakeShader(text))] = name;
        m_Mapper->RebuildNameIndex();
        return Find(name.c_str());
    }
    // A render texture of one colour.
    Ref<VE::RenderTexture> Solid(int width, int height, VE::Color colour)
    {
        Ref<VE::RenderTexture> rt =
            objrt::New<VE::RenderTexture>(width, height, 0, VE::RenderTextureFormat::ARGB32);
        VE::Graphics::SetRenderTarget(rt);
        VE::GL::Clear(false, true, colour);
        VE::RenderTexture::set_active(nullptr);
        return rt;
    }
    // The render textures alive now, by instance id.
    static std::set<InstanceID> Textures()
    {
        std::vector<Object*> all;
        Object::FindObjectsOfClass(RenderTexture::kClassID, &all, 0);
        std::set<InstanceID> ids;
        for (Object* object : all)
            ids.insert(object->GetInstanceID());
        return ids;
    }
    // The sizes of the render textures made since `before`, sorted.
    static std::vector<std::pair<int, int>> MadeSince(const std::set<InstanceID>& before)
    {
        std::vector<std::pair<int, int>> sizes;
        for (InstanceID id : Textures())
            if (!before.count(id))
                if (auto* rt = dynamic_cast<RenderTexture*>(Object::FindByInstanceID(id)))
                    sizes.emplace_back(rt->GetWidth(), rt->GetHeight());
        std::sort(sizes.begin(), sizes.end());
        return sizes;
    }
    // The pixel at (x, y) of the render texture, 0 ... 255 per channel.
    std::array<int, 4> PixelAt(Ref<VE::RenderTexture> rt, int x, int y)
    {
        VE::RenderTexture::set_active(rt);
        Ref<VE::Texture2D> read = objrt::New<VE::Texture2D>(rt->get_width(), rt->get_height());
        read->ReadPixels(VE::Rect(0, 0, static_cast<float>(rt->get_width()), static_cast<float>(rt->get_height())),
                         0, 0);
        const VE::Color c = read->GetPixels()->Data()[y * rt->get_width() + x];
        VE::RenderTexture::set_active(nullptr);
        return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                static_cast<int>(std::lround(c.b * 255)), static_cast<int>(std::lround(c.a * 255))};
    }
    static int HideFlagsOf(Ref<VE::Object> object)
    {
        return Object::FindByInstanceID(object->GetInstanceID())->GetHideFlags();
    }
    static float VectorX(Ref<VE::Material> m, const char* name) { return m->GetVector(String::NewUtf8(name)).x; }
    static float VectorY(Ref<VE::Material> m, const char* name) { return m->GetVector(String::NewUtf8(name)).y; }
};

// Writes a texture's texel size as a device with top-down render textures would have it.
struct TexelSizeAccess : Texture
{
    static void FlipVertical(Texture& texture)
    {
        (texture.*(&TexelSizeAccess::SetTexelSize))(texture.GetTexelSizeX(), -std::abs(texture.GetTexelSizeY()));
    }
};

// The occlusion's own shader on a plane (a suite of its own for its label).
class OcclusionOnAPlane : public FirstPassEffectsOnGles
{
};

TEST_P(FirstPassEffectsOnGles, StartSwitchesAnEffectOffSilentlyWithoutItsShaderOrImageEffects)
{
    // Each effect with and without its shaders: Start keeps the ones that can run.
    struct Case
    {
        const char* name;
        std::function<Ref<VE::Behaviour>(bool withShaders)> make;
    };
    auto base = [this](auto effect, const char* shader, bool with) {
        effect->shader = with ? Find(shader) : nullptr;
        return Ref<VE::Behaviour>(effect);
    };
    const Case cases[] = {
        {"colour ramp", [&](bool w) { return base(Effect<SA::ColorCorrectionEffect>(), "Hidden/Color Correction Effect", w); }},
        {"grey", [&](bool w) { return base(Effect<SA::GrayscaleEffect>(), "Hidden/Grayscale Effect", w); }},
        {"sepia", [&](bool w) { return base(Effect<SA::SepiaToneEffect>(), "Hidden/Sepiatone Effect", w); }},
        {"twirl", [&](bool w) { return base(Effect<SA::TwirlEffect>(), "Hidden/Twirt Effect Shader", w); }},
        {"vortex", [&](bool w) { return base(Effect<SA::VortexEffect>(), "Hidden/Vortex Effect", w); }},
        {"motion", [&](bool w) { return base(Effect<SA::MotionBlur>(), "Hidden/MotionBlur", w); }},
        {"blur",
         [&](bool w) {
             Ref<SA::BlurEffect> e = Effect<SA::BlurEffect>();
             e->blurShader = w ? Find("Hidden/BlurEffectConeTap") : nullptr;
             return Ref<VE::Behaviour>(e);
         }},
        {"glow",
         [&](bool w) {
             Ref<SA::GlowEffect> e = Effect<SA::GlowEffect>();
             e->downsampleShader = Find("Hidden/Glow Downsample");
             e->blurShader = w ? Find("Hidden/GlowConeTap") : nullptr;
             e->compositeShader = Find("Hidden/GlowCompose");
             return Ref<VE::Behaviour>(e);
         }},
        {"occlusion",
         [&](bool w) {
             Ref<SA::SSAOEffect> e = Effect<SA::SSAOEffect>();
             e->m_SSAOShader = w ? Find("Hidden/SSAO") : nullptr;
             return Ref<VE::Behaviour>(e);
         }},
        {"contrast",
         [&](bool w) {
             Ref<SA::ContrastStretchEffect> e = Effect<SA::ContrastStretchEffect>();
             e->shaderLum = Find("Hidden/Contrast Stretch Luminance");
             e->shaderReduce = w ? Find("Hidden/Contrast Stretch Reduction") : nullptr;
             e->shaderAdapt = Find("Hidden/Contrast Stretch Adaptation");
             e->shaderApply = Find("Hidden/Contrast Stretch Apply");
             return Ref<VE::Behaviour>(e);
         }},
        {"noise (unsupported RGB)",
         [&](bool w) {
             Ref<SA::NoiseEffect> e = Effect<SA::NoiseEffect>();
             e->shaderRGB = w ? Find("Hidden/Noise Shader RGB") : Find("Test/Other Device Only");
             e->shaderYUV = Find("Hidden/Noise Shader YUV");
             return Ref<VE::Behaviour>(e);
         }},
    };
    for (bool imageEffects : {true, false})
    {
        g_Facts.imageEffects = imageEffects;
        for (const Case& c : cases)
            for (bool withShaders : {true, false})
            {
                Ref<VE::Behaviour> effect = c.make(withShaders);
                vanta::test::LogCapture log;
                effect->SendMessage(String::NewUtf8("Start"), nullptr, VE::SendMessageOptions::DontRequireReceiver);
                EXPECT_EQ(effect->get_enabled(), imageEffects && withShaders) << c.name << " " << withShaders;
                EXPECT_TRUE(log.Texts().empty()) << c.name << ": " << All(log);
            }
    }
    g_Facts.imageEffects = true;
    // The motion blur needs render textures before the base's checks.
    g_Facts.renderTextures = false;
    Ref<SA::MotionBlur> motion = Effect<SA::MotionBlur>();
    motion->shader = Find("Hidden/MotionBlur");
    motion->Start();
    EXPECT_FALSE(motion->get_enabled());
    g_Facts.renderTextures = true;
    // The two effects that say why: a glow without its reduction shader, a noise without both.
    Ref<SA::GlowEffect> glow = Effect<SA::GlowEffect>();
    Ref<SA::NoiseEffect> noise = Effect<SA::NoiseEffect>();
    noise->shaderRGB = Find("Hidden/Noise Shader RGB");
    vanta::test::LogCapture log;
    glow->Start();
    noise->Start();
    EXPECT_EQ(log.Texts().size(), 2u) << All(log);
    EXPECT_EQ(log.Count("No downsample shader assigned! Disabling glow."), 1u) << All(log);
    EXPECT_EQ(log.Count("Noise shaders are not set up! Disabling noise effect."), 1u) << All(log);
    EXPECT_FALSE(glow->get_enabled());
    EXPECT_FALSE(noise->get_enabled());
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(FirstPassEffectsOnGles, OnACameraTheGreyRampTurnsItsImageGreyAndOneWithoutItsShaderLeavesItAlone)
{
    m_Device->BeginFrame();
    auto render = [](Camera& camera) {
        FlushRendererUpdates();
        CameraCullOutput output;
        camera.Cull(output);
        camera.Render(output, kRenderFlagFullSetup);
    };
    // Two cameras, each over its half, cleared to orange, each with a grey ramp: the left
    // one's has no shader and switches itself off in Start.
    ScriptingClass* klass = reinterpret_cast<ScriptingClass*>(SA::GrayscaleEffect::StaticClass());
    CreateRiziScriptForClass(klass);
    for (bool withShader : {false, true})
    {
        Camera* camera = MakeCamera();
        camera->SetRect(Rectf(withShader ? 0.5f : 0.0f, 0.0f, 0.5f, 1.0f));
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.8f, 0.4f, 0.1f, 1));
        std::string error;
        auto* added = static_cast<RiziBehaviour*>(AddComponentWithRequirements(
            camera->GetGameObject(), kClassRiziBehaviour, reinterpret_cast<ScriptingClassPtr>(klass), &error));
        ASSERT_NE(added, nullptr) << error;
        Ref<SA::GrayscaleEffect> grey = Ref<SA::GrayscaleEffect>::FromRaw(added->GetInstance());
        grey->shader = withShader ? Find("Hidden/Grayscale Effect") : nullptr;
        vanta::test::LogCapture log;
        grey->Start();
        EXPECT_EQ(grey->get_enabled(), withShader);
        EXPECT_TRUE(log.Texts().empty()) << All(log);
        render(*camera);
    }
    m_Device->EndFrame();
    for (int y : {1, kSize / 2, kSize - 2})
    {
        EXPECT_TRUE(Near(At(kSize / 4, y), (Pixel{204, 102, 26, 255}), 1)) << y << ": the image as drawn";
        const Pixel right = At(kSize * 3 / 4, y);
        EXPECT_LE(std::max({right[0], right[1], right[2]}) - std::min({right[0], right[1], right[2]}), 2) << y;
    }
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(FirstPassEffectsOnGles, TheBaseMakesItsMaterialOnFirstUseAndANewOneAfterADisable)
{
    Ref<SA::SepiaToneEffect> sepia = Effect<SA::SepiaToneEffect>();
    sepia->shader = Find("Hidden/Sepiatone Effect");
    EXPECT_FALSE(SA::Alive(sepia->m_Material)) << "none before the first frame";
    Ref<VE::RenderTexture> source = Solid(kSide, kSide, VE::Color(0.2f, 0.5f, 0.9f, 1)), destination = Target();
    sepia->OnRenderImage(source, destination);
    Ref<VE::Material> first = sepia->m_Material;
    ASSERT_TRUE(SA::Alive(first));
    EXPECT_EQ(HideFlagsOf(first), static_cast<int>(VE::HideFlags::HideAndDontSave));
    const std::array<int, 4> toned = PixelAt(destination, 10, 10);
    EXPECT_GE(toned[0], toned[1]);
    EXPECT_GE(toned[1], toned[2]);
    EXPECT_GT(toned[0], toned[2] + 20) << "a blue picture turns brown";
    sepia->OnRenderImage(source, destination);
    EXPECT_EQ(sepia->m_Material.Raw(), first.Raw()) << "kept from frame to frame";
    sepia->OnDisable();
    EXPECT_FALSE(SA::Alive(first));
    sepia->OnRenderImage(source, destination);
    EXPECT_TRUE(SA::Alive(sepia->m_Material));
    EXPECT_NE(sepia->m_Material.Raw(), first.Raw());
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(FirstPassEffectsOnGles, TheDistortionMirrorsItsCentreAndTurnOnTopDownTexturesAndPassesRadians)
{
    Ref<SA::TwirlEffect> twirl = Effect<SA::TwirlEffect>();
    twirl->shader = Find("Hidden/Twirt Effect Shader");
    twirl->center = VE::Vector2(0.5f, 0.2f);
    Ref<VE::RenderTexture> source = Picture(16), destination = Target();
    struct Case
    {
        bool topDown;
        float centreY, angle;
    };
    for (const Case& c : {Case{false, 0.2f, 0.87266463f}, Case{true, 0.8f, -0.87266463f}})
    {
        if (c.topDown)
            TexelSizeAccess::FlipVertical(*static_cast<Texture*>(Object::FindByInstanceID(source->GetInstanceID())));
        twirl->OnRenderImage(source, destination);
        Ref<VE::Material> m = twirl->m_Material;
        const VE::Vector4 centreRadius = m->GetVector(String::NewUtf8("_CenterRadius"));
        EXPECT_FLOAT_EQ(centreRadius.x, 0.5f);
        EXPECT_FLOAT_EQ(centreRadius.y, c.centreY) << c.topDown;
        EXPECT_FLOAT_EQ(centreRadius.z, 0.3f);
        EXPECT_FLOAT_EQ(centreRadius.w, 0.3f);
        EXPECT_NEAR(m->GetFloat(String::NewUtf8("_Angle")), c.angle, 1e-6f) << c.topDown;
    }
    EXPECT_EQ(twirl->angle, 50.0f) << "the field keeps its degrees";
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(FirstPassEffectsOnGles, TheBlurReducesToAQuarterHoldsAtMostTwoTemporariesAndSharesOneMaterial)
{
    Ref<SA::BlurEffect> blur = Effect<SA::BlurEffect>();
    blur->blurShader = Find("Hidden/BlurEffectConeTap");
    Ref<VE::RenderTexture> source = Picture(16);
    // No cone pass: the reduced image, still white in the middle and black at the rim.
    blur->iterations = 0;
    Ref<VE::RenderTexture> destination = Target();
    std::set<InstanceID> before = Textures();
    blur->OnRenderImage(source, destination);
    EXPECT_EQ(MadeSince(before), (std::vector<std::pair<int, int>>{{16, 16}}));
    std::vector<int> reduced = Red(destination);
    EXPECT_GT(reduced[32 * kSide + 32], 200);
    EXPECT_EQ(reduced[2 * kSide + 2], 0);
    // Three passes soften the square's edge; two temporaries at most.
    blur->iterations = 3;
    before = Textures();
    blur->OnRenderImage(source, destination);
    EXPECT_LE(MadeSince(before).size(), 1u) << "the pool's 16 x 16 one again, and one more";
    std::vector<int> blurred = Red(destination);
    int softBefore = 0, softAfter = 0;
    for (int i = 0; i < kSide * kSide; ++i)
    {
        softBefore += reduced[i] > 10 && reduced[i] < 245;
        softAfter += blurred[i] > 10 && blurred[i] < 245;
    }
    EXPECT_GT(softAfter, softBefore);
    EXPECT_EQ(HandedOut(), 0u);
    // A 130-pixel camera works at 32.
    before = Textures();
    blur->OnRenderImage(Solid(130, 130, VE::Color(1, 0, 0, 1)), Solid(130, 130, VE::Color(0, 0, 0, 1)));
    EXPECT_EQ(MadeSince(before), (std::vector<std::pair<int, int>>{{32, 32}, {32, 32}, {130, 130}, {130, 130}}));
    EXPECT_EQ(HandedOut(), 0u);

    // A second camera's blur uses the same material; disabling one destroys it, and the
    // other makes it again on its next frame.
    Ref<SA::BlurEffect> other = Effect<SA::BlurEffect>();
    other->blurShader = blur->blurShader;
    other->OnRenderImage(source, Target());
    Ref<VE::Material> shared = SA::BlurEffect::S().m_Material;
    ASSERT_TRUE(SA::Alive(shared));
    EXPECT_EQ(HideFlagsOf(shared), static_cast<int>(VE::HideFlags::DontSave));
    blur->OnDisable();
    EXPECT_FALSE(SA::Alive(shared));
    other->OnRenderImage(source, Target());
    EXPECT_TRUE(SA::Alive(SA::BlurEffect::S().m_Material));
    EXPECT_NE(SA::BlurEffect::S().m_Material.Raw(), shared.Raw());
    EXPECT_EQ(HandedOut(), 0u);
}

TEST_P(FirstPassEffectsOnGles, TheGlowClampsItsSettingsAndAddsTheTintedReducedImage)
{
    Ref<SA::GlowEffect> glow = Effect<SA::GlowEffect>();
    glow->downsampleShader = Find("Hidden/Glow Downsample");
    glow->blurShader = Find("Hidden/GlowConeTap");
    glow->compositeShader = Find("Hidden/GlowCompose");
    Ref<VE::RenderTexture> source = Picture(16);
    const std::vector<int> plain = Red(source);
    struct Case
    {
        float intensity;
        int32_t iterations;
        float spread;
        float storedIntensity;
        int32_t storedIterations;
        float storedSpread, blurAlpha, compositeAlpha;
    };
    for (const Case& c : {Case{1.5f, 3, 0.7f, 1.5f, 3, 0.7f, 0.375f, 1.0f}, Case{20, 40, 3, 10, 30, 1, 1.25f, 1.0f},
                          Case{0.5f, 0, 0.1f, 0.5f, 0, 0.5f, 0.25f, 0.5f}, Case{-3, -2, 0.6f, 0, 0, 0.6f, 0.25f, 0}})
    {
        glow->glowIntensity = c.intensity;
        glow->blurIterations = c.iterations;
        glow->blurSpread = c.spread;
        glow->glowTint = VE::Color(1, 0.5f, 0.5f, 1);
        Ref<VE::RenderTexture> destination = Target();
        vanta::test::LogCapture log;
        glow->OnRenderImage(source, destination);
        EXPECT_TRUE(log.Texts().empty()) << All(log);
        EXPECT_EQ(glow->glowIntensity, c.storedIntensity);
        EXPECT_EQ(glow->blurIterations, c.storedIterations);
        EXPECT_FLOAT_EQ(glow->blurSpread, c.storedSpread);
        EXPECT_FLOAT_EQ(glow->m_BlurMaterial->get_color().a, c.blurAlpha) << c.intensity;
        EXPECT_FLOAT_EQ(glow->m_CompositeMaterial->get_color().a, c.compositeAlpha) << c.intensity;
        const VE::Color tint = glow->m_DownsampleMaterial->get_color();
        EXPECT_FLOAT_EQ(tint.g, 0.5f);
        EXPECT_FLOAT_EQ(tint.a, 0.25f) << "a quarter of the tint's alpha";
        EXPECT_EQ(HandedOut(), 0u);
        const std::vector<int> lit = Red(destination);
        if (c.compositeAlpha > 0)
        {
            EXPECT_GT(lit[32 * kSide + 22], plain[32 * kSide + 22] + 2) << c.intensity << ": glow beside the square";
        }
        else
        {
            EXPECT_EQ(lit, plain) << "no glow at intensity 0";
        }
    }
}

TEST_P(FirstPassEffectsOnGles, TheOcclusionWorksAtItsReducedSizeBlursOnlyWhenAskedAndPicksItsPass)
{
    Ref<SA::SSAOEffect> ssao = Effect<SA::SSAOEffect>();
    ssao->OnEnable();
    EXPECT_EQ(static_cast<int32_t>(ssao->get_camera()->get_depthTextureMode()) & 2, 2) << "depth and normals asked for";
    // Passes 0-3 write their marks, pass 4 shows the occlusion buffer it is given.
    ssao->m_SSAOShader = TestShader("Test/Occlusion Marks", MarkShader("Test/Occlusion Marks", 5, 4));
    ssao->Start();
    ASSERT_TRUE(ssao->m_Supported);
    struct Case
    {
        SA::SSAOEffect::SSAOSamples samples;
        int32_t blur, downsampling;
        int storedDownsampling;
        int mark; // the pass whose mark reaches the image, plus one, in tenths
        std::vector<std::pair<int, int>> made;
    };
    using S = SA::SSAOEffect::SSAOSamples;
    const Case cases[] = {
        {S::High, 0, 2, 2, 3, {{32, 32}}},
        {S::Low, 0, 0, 1, 1, {{64, 64}}},
        {S::Medium, 0, 9, 6, 2, {{10, 10}}},
        {S::Medium, 2, 2, 2, 4, {{32, 32}, {64, 64}, {64, 64}}},
    };
    for (const Case& c : cases)
    {
        ssao->m_SampleCount = c.samples;
        ssao->m_Blur = c.blur;
        ssao->m_Downsampling = c.downsampling;
        Ref<VE::RenderTexture> source = Picture(16), destination = Target();
        // Each case on a fresh pool, so that every temporary it takes is a new one.
        GetTempRenderTexturePool()->ReleaseAll();
        const std::set<InstanceID> before = Textures();
        Recording record;
        ssao->OnRenderImage(source, destination);
        std::vector<int> passes{static_cast<int>(c.samples)};
        if (c.blur > 0)
            passes.insert(passes.end(), {3, 3});
        passes.push_back(4);
        EXPECT_EQ(record.Passes(ssao->m_SSAOMaterial->GetInstanceID()), passes) << int(c.samples) << " " << c.blur;
        EXPECT_EQ(ssao->m_Downsampling, c.storedDownsampling);
        EXPECT_EQ(MadeSince(before), c.made) << int(c.samples) << " blur " << c.blur;
        EXPECT_NEAR(PixelAt(destination, 20, 20)[0], c.mark * 25.5, 2) << int(c.samples) << " blur " << c.blur;
        EXPECT_EQ(HandedOut(), 0u);
    }
    // Without a random texture the noise tiles once per occlusion texel.
    EXPECT_EQ(VectorX(ssao->m_SSAOMaterial, "_NoiseScale"), 32.0f);
    EXPECT_EQ(VectorY(ssao->m_SSAOMaterial, "_NoiseScale"), 32.0f);

    // A 1024 x 768 camera with the defaults: a 512 x 384 buffer, blurred across by 2 / 1024
    // and then down by 2 / 768.
    Ref<SA::SSAOEffect> big = Effect<SA::SSAOEffect>();
    big->m_SSAOShader = Find("Hidden/SSAO");
    Ref<VE::Texture2D> noise = objrt::New<VE::Texture2D>(4, 8);
    big->m_RandomTexture = noise;
    big->Start();
    ASSERT_TRUE(big->get_enabled());
    GetTempRenderTexturePool()->ReleaseAll();
    const std::set<InstanceID> before = Textures();
    Ref<VE::RenderTexture> bigSource = Solid(1024, 768, VE::Color(0.5f, 0.5f, 0.5f, 1)),
                           bigDestination = Solid(1024, 768, VE::Color(0, 0, 0, 1));
    {
        Recording record("_TexelOffsetScale");
        big->OnRenderImage(bigSource, bigDestination);
        std::vector<std::pair<float, float>> offsets;
        for (const BlitRecord& b : g_Calls.blits)
            if (b.pass == 3)
                offsets.emplace_back(b.watched.r, b.watched.g);
        ASSERT_EQ(offsets.size(), 2u);
        EXPECT_EQ(offsets[0].first, 0.001953125f);
        EXPECT_EQ(offsets[0].second, 0.0f);
        EXPECT_EQ(offsets[1].first, 0.0f);
        EXPECT_FLOAT_EQ(offsets[1].second, 0.0026041667f);
    }
    EXPECT_EQ(MadeSince(before), (std::vector<std::pair<int, int>>{{512, 384}, {1024, 768}, {1024, 768},
                                                                  {1024, 768}, {1024, 768}}));
    Ref<VE::Material> m = big->m_SSAOMaterial;
    EXPECT_EQ(VectorX(m, "_TexelOffsetScale"), 0.0f);
    EXPECT_FLOAT_EQ(VectorY(m, "_TexelOffsetScale"), 0.0026041667f);
    EXPECT_EQ(VectorX(m, "_NoiseScale"), 128.0f);
    EXPECT_EQ(VectorY(m, "_NoiseScale"), 48.0f);
    const VE::Vector4 params = m->GetVector(String::NewUtf8("_Params"));
    EXPECT_FLOAT_EQ(params.x, 0.4f);
    EXPECT_FLOAT_EQ(params.w, 1.5f);
    EXPECT_EQ(HandedOut(), 0u);

    // A shader of four passes: switched off in Start, without a word.
    Ref<SA::SSAOEffect> four = Effect<SA::SSAOEffect>();
    four->m_SSAOShader = TestShader("Test/Four Passes", MarkShader("Test/Four Passes", 4));
    vanta::test::LogCapture log;
    four->Start();
    EXPECT_FALSE(four->get_enabled());
    EXPECT_FALSE(four->m_Supported);
    EXPECT_TRUE(log.Texts().empty()) << All(log);
}

// The occlusion on the real shader over a depth-and-normals texture of one flat plane
// whose lit front faces the camera: nothing is darkened, whether the plane stands square
// to the view (one depth) or is seen at a slant (its depth growing steeply upwards, as
// the ground does towards the horizon), at every sample count.
TEST_P(OcclusionOnAPlane, AFlatLitPlaneFacingTheCameraIsNotDarkened)
{
    Ref<SA::SSAOEffect> ssao = Effect<SA::SSAOEffect>();
    auto* camera = dynamic_cast<Camera*>(Object::FindByInstanceID(ssao->get_camera()->GetInstanceID()));
    ASSERT_NE(camera, nullptr);
    camera->SetFar(100.0f);
    ssao->OnEnable();
    ssao->m_SSAOShader = Find("Hidden/SSAO");
    ssao->Start();
    ASSERT_TRUE(ssao->m_Supported);
    constexpr int kPlane = 64;
    // The depth over the far plane written as the camera's depth-normals shader writes it:
    // the normal (0, 0, 1) as (0.5, 0.5), the depth in two bytes.
    auto planeTexture = [&](auto depthAtRow) {
        // One level, as the camera's render texture has.
        Ref<VE::Texture2D> texture =
            objrt::New<VE::Texture2D>(kPlane, kPlane, VE::TextureFormat::RGBA32, false);
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(kPlane * kPlane);
        for (int y = 0; y < kPlane; ++y)
        {
            const double d = depthAtRow(y) / 100.0;
            const long code = std::lround(d * 65025.0);
            const float high = static_cast<float>(code / 255) / 255.0f, low = static_cast<float>(code % 255) / 255.0f;
            for (int x = 0; x < kPlane; ++x)
                pixels->Data()[y * kPlane + x] = VE::Color(128 / 255.0f, 128 / 255.0f, high, low);
        }
        texture->SetPixels(pixels);
        texture->Apply();
        texture->set_filterMode(VE::FilterMode::Point);
        return texture;
    };
    struct Case
    {
        const char* plane;
        std::function<double(int)> depth;
    };
    const Case cases[] = {
        {"square to the view", [](int) { return 6.0; }},
        // A plane's reciprocal depth is linear across the screen: 2 m at the bottom row,
        // 60 m at the top.
        {"at a slant", [](int y) { return 1.0 / (0.5 + (1.0 / 60.0 - 0.5) * y / (kPlane - 1.0)); }},
    };
    using S = SA::SSAOEffect::SSAOSamples;
    for (const Case& c : cases)
        for (S samples : {S::Low, S::Medium, S::High})
            for (int blur : {0, 2})
            {
                ssao->m_SampleCount = samples;
                ssao->m_Blur = blur;
                ssao->m_SSAOMaterial->SetTexture(String::NewUtf8("_CameraDepthNormalsTexture"),
                                                 planeTexture(c.depth));
                Ref<VE::RenderTexture> source = Solid(kPlane, kPlane, VE::Color(0.5f, 0.5f, 0.5f, 1)),
                                       destination = Solid(kPlane, kPlane, VE::Color(0, 0, 0, 1));
                ssao->OnRenderImage(source, destination);
                int darkest = 255, where = -1;
                for (int y = 0; y < kPlane; ++y)
                    for (int x = 0; x < kPlane; x += 7)
                        if (const int red = PixelAt(destination, x, y)[0]; red < darkest)
                        {
                            darkest = red;
                            where = y;
                        }
                EXPECT_GE(darkest, 126) << c.plane << ", samples " << int(samples) << ", blur " << blur
                                        << ": darkened at row " << where;
                EXPECT_EQ(HandedOut(), 0u);
            }
}

// The occlusion at the showcase's raised settings (radius 1, intensity 3) over the depth
// of a cube's lit front face standing on the ground, seen from above at a slant. The face
// darkens only where the ground lies within the radius (its foot), and there no more than
// the effect's bound: a point beside one other surface keeps 1 / (1 + intensity / 2) of its
// light, 40 % at intensity 3. Higher up the face, the ground further in front and the
// ground behind the cube (more than the radius away from it in depth) keep all of theirs:
// no black band, no halo.
class OcclusionAtAFace : public FirstPassEffectsOnGles
{
};

TEST_P(OcclusionAtAFace, ALitFaceAboveTheGroundIsNotDarkenedByTheGroundBeforeIt)
{
    Ref<SA::SSAOEffect> ssao = Effect<SA::SSAOEffect>();
    auto* camera = dynamic_cast<Camera*>(Object::FindByInstanceID(ssao->get_camera()->GetInstanceID()));
    ASSERT_NE(camera, nullptr);
    camera->SetFar(100.0f);
    ssao->OnEnable();
    ssao->m_SSAOShader = Find("Hidden/SSAO");
    ssao->Start();
    ASSERT_TRUE(ssao->m_Supported);
    ssao->m_Radius = 1.0f;
    ssao->m_OcclusionIntensity = 3.0f;
    constexpr int kSize = 96;
    // The face: columns 28 ... 67, rows 30 ... 69 (row 0 at the bottom), 6 m away. The
    // ground: its reciprocal depth linear over the rows, 2 m at the bottom row and 6 m at
    // the face's lowest row, where the face stands on it.
    constexpr int kLeft = 28, kRight = 67, kBottom = 30, kTop = 69;
    const auto groundDepth = [](int y) {
        const double near = 1.0 / 2.0, atFace = 1.0 / 6.0;
        return 1.0 / (near + (atFace - near) * y / double(kBottom));
    };
    const auto onFace = [&](int x, int y) { return x >= kLeft && x <= kRight && y >= kBottom && y <= kTop; };
    Ref<VE::Texture2D> depth = objrt::New<VE::Texture2D>(kSize, kSize, VE::TextureFormat::RGBA32, false);
    {
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(kSize * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                const double metres = onFace(x, y) ? 6.0 : std::min(groundDepth(y), 99.0);
                const long code = std::lround(metres / 100.0 * 65025.0);
                pixels->Data()[y * kSize + x] = VE::Color(128 / 255.0f, 128 / 255.0f, static_cast<float>(code / 255) / 255.0f,
                                                          static_cast<float>(code % 255) / 255.0f);
            }
        depth->SetPixels(pixels);
        depth->Apply();
        depth->set_filterMode(VE::FilterMode::Point);
    }
    // Random directions, as the showcase's noise texture gives them.
    Ref<VE::Texture2D> noise = objrt::New<VE::Texture2D>(4, 4, VE::TextureFormat::RGBA32, false);
    {
        Ref<objrt::Array<VE::Color>> pixels = objrt::Array<VE::Color>::New(16);
        for (int i = 0; i < 16; ++i)
        {
            const float a = 2.3999632f * static_cast<float>(i);
            pixels->Data()[i] = VE::Color(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), 0, 1);
        }
        noise->SetPixels(pixels);
        noise->Apply();
        noise->set_filterMode(VE::FilterMode::Point);
    }
    // The taps reach radius / depth / 2 of the view's height: 8 rows at 6 m; the blur
    // spreads the occlusion up to 4 pixels more.
    constexpr int kReachRows = 9, kBlurred = 4;
    const int bound = static_cast<int>(std::floor(128.0 / (1.0 + 3.0 / 2.0))) - 1;
    struct Region
    {
        const char* what;
        int left, right, bottom, top;
        int darkest; // the least red allowed
    };
    const Region regions[] = {
        {"the face at its foot", kLeft + 3, kRight - 3, kBottom, kBottom + kReachRows - 1, bound},
        {"the face above its foot", kLeft + 3, kRight - 3, kBottom + kReachRows + kBlurred, kTop, 126},
        {"the ground at the foot", kLeft + 3, kRight - 3, kBottom - kReachRows, kBottom - 1, bound},
        {"the ground further in front", 0, kSize - 1, 0, kBottom - kReachRows - kBlurred, 126},
        // (Within 3 % there: the blur's outer taps still reach the face's foot.)
        {"the ground behind, left of the cube", kLeft - 16, kLeft - 1 - kBlurred, kBottom + 6, kTop, 124},
        {"the ground behind, right of the cube", kRight + 1 + kBlurred, kRight + 16, kBottom + 6, kTop, 124},
        {"anywhere", 0, kSize - 1, 0, kSize - 1, bound},
    };
    using S = SA::SSAOEffect::SSAOSamples;
    for (S samples : {S::Low, S::Medium, S::High})
        for (int blur : {0, 2})
            for (int downsampling : {1, 2})
            {
                SCOPED_TRACE(testing::Message() << "samples " << int(samples) << ", blur " << blur << ", downsampling "
                                                << downsampling);
                ssao->m_SampleCount = samples;
                ssao->m_Blur = blur;
                ssao->m_Downsampling = downsampling;
                ssao->m_SSAOMaterial->SetTexture(String::NewUtf8("_CameraDepthNormalsTexture"), depth);
                ssao->m_SSAOMaterial->SetTexture(String::NewUtf8("_RandomTexture"), noise);
                Ref<VE::RenderTexture> source = Solid(kSize, kSize, VE::Color(0.5f, 0.5f, 0.5f, 1)),
                                       destination = Solid(kSize, kSize, VE::Color(0, 0, 0, 1));
                ssao->OnRenderImage(source, destination);
                // Read back once.
                VE::RenderTexture::set_active(destination);
                Ref<VE::Texture2D> read = objrt::New<VE::Texture2D>(kSize, kSize);
                read->ReadPixels(VE::Rect(0, 0, kSize, kSize), 0, 0);
                Ref<objrt::Array<VE::Color>> pixels = read->GetPixels();
                VE::RenderTexture::set_active(nullptr);
                for (const Region& region : regions)
                {
                    int darkest = 255, atX = -1, atY = -1;
                    for (int y = region.bottom; y <= region.top; ++y)
                        for (int x = region.left; x <= region.right; ++x)
                            if (const int red = static_cast<int>(std::lround(pixels->Data()[y * kSize + x].r * 255));
                                red < darkest)
                            {
                                darkest = red;
                                atX = x;
                                atY = y;
                            }
                    EXPECT_GE(darkest, region.darkest) << region.what << ": darkened to " << darkest << " at " << atX << ", " << atY;
                }
                EXPECT_EQ(HandedOut(), 0u);
            }
}

TEST_P(FirstPassEffectsOnGles, TheContrastStretchHalvesToOneTexelAndAdaptsAtLeastOnePercent)
{
    Ref<SA::ContrastStretchEffect> stretch = Effect<SA::ContrastStretchEffect>();
    stretch->shaderLum = Find("Hidden/Contrast Stretch Luminance");
    stretch->shaderReduce = Find("Hidden/Contrast Stretch Reduction");
    stretch->shaderAdapt = Find("Hidden/Contrast Stretch Adaptation");
    stretch->shaderApply = Find("Hidden/Contrast Stretch Apply");
    stretch->adaptationSpeed = 0;
    stretch->OnEnable();
    Ref<VE::RenderTexture> first = (*stretch->adaptRenderTex)[0];
    ASSERT_TRUE(SA::Alive(first));
    EXPECT_EQ(first->get_width(), 1);
    EXPECT_EQ(HideFlagsOf(first), static_cast<int>(VE::HideFlags::HideAndDontSave));
    GetTempRenderTexturePool()->ReleaseAll();
    const std::set<InstanceID> before = Textures();
    stretch->OnRenderImage(Solid(640, 480, VE::Color(0.3f, 0.3f, 0.3f, 1)), Solid(640, 480, VE::Color(0, 0, 0, 1)));
    EXPECT_EQ(MadeSince(before), (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {5, 3}, {10, 7}, {20, 15},
                                                                  {40, 30}, {80, 60}, {160, 120}, {320, 240},
                                                                  {640, 480}, {640, 480}, {640, 480}}));
    EXPECT_FLOAT_EQ(VectorX(stretch->m_materialAdapt, "_AdaptParams"), 0.01f);
    EXPECT_EQ(stretch->curAdaptIndex, 1);
    EXPECT_EQ(HandedOut(), 0u);
    stretch->OnDisable();
    EXPECT_FALSE(SA::Alive(first));
    EXPECT_FALSE((*stretch->adaptRenderTex)[0]);
    EXPECT_FALSE(SA::Alive(stretch->m_materialLum));
}

TEST_P(FirstPassEffectsOnGles, TheMotionBlurClampsItsAmountAndRestartsItsHistoryOnAResize)
{
    Ref<SA::MotionBlur> motion = Effect<SA::MotionBlur>();
    motion->shader = Find("Hidden/MotionBlur");
    motion->blurAmount = 1;
    Ref<VE::RenderTexture> destination = Target();
    motion->OnRenderImage(Solid(kSide, kSide, VE::Color(1, 0, 0, 1)), destination);
    EXPECT_FLOAT_EQ(motion->blurAmount, 0.92f);
    EXPECT_NEAR(motion->m_Material->GetFloat(String::NewUtf8("_AccumOrig")), 0.08f, 1e-6f);
    // A new colour at the same size blends into the history: 8 % of it per frame.
    motion->OnRenderImage(Solid(kSide, kSide, VE::Color(0, 0, 1, 1)), destination);
    std::array<int, 4> mixed = PixelAt(destination, 5, 5);
    EXPECT_NEAR(mixed[0], 235, 2);
    EXPECT_NEAR(mixed[2], 20, 2);
    EXPECT_EQ(mixed[3], 255) << "the image's alpha is kept";
    // At another size the history starts again from the new frame.
    Ref<VE::RenderTexture> small = Solid(32, 32, VE::Color(0, 0, 0, 1));
    motion->OnRenderImage(Solid(32, 32, VE::Color(0, 0, 1, 1)), small);
    EXPECT_EQ(motion->accumTexture->get_width(), 32);
    const std::array<int, 4> fresh = PixelAt(small, 5, 5);
    EXPECT_EQ(fresh[0], 0);
    EXPECT_EQ(fresh[2], 255);
    // The extra blur works at a quarter size and gives its temporary back.
    motion->extraBlur = true;
    motion->OnRenderImage(Solid(32, 32, VE::Color(0, 1, 0, 1)), small);
    EXPECT_EQ(HandedOut(), 0u);
    Ref<VE::RenderTexture> history = motion->accumTexture;
    motion->OnDisable();
    EXPECT_FALSE(SA::Alive(history));
    EXPECT_FALSE(SA::Alive(motion->m_Material));
}

TEST_P(FirstPassEffectsOnGles, TheNoiseDrawsInItsOrderFallsBackToRgbAndEndsTheFrameWithoutItsTextures)
{
    Ref<SA::NoiseEffect> noise = Effect<SA::NoiseEffect>();
    noise->shaderRGB = Find("Hidden/Noise Shader RGB");
    noise->shaderYUV = Find("Test/Other Device Only");
    noise->monochrome = false;
    noise->grainSize = 0;
    noise->scratchFPS = 100;
    Ref<VE::Texture2D> grain = objrt::New<VE::Texture2D>(8, 16), scratch = objrt::New<VE::Texture2D>(32, 4);
    noise->grainTexture = grain;
    noise->scratchTexture = scratch;
    noise->Start();
    ASSERT_TRUE(noise->get_enabled());
    EXPECT_TRUE(noise->rgbFallback);
    ::ReseedScriptRandomForTests(42);
    std::vector<float> draws;
    for (int i = 0; i < 7; ++i)
        draws.push_back(VE::Random::get_value());
    ::ReseedScriptRandomForTests(42);
    noise->OnRenderImage(Picture(16), Target());
    EXPECT_EQ(noise->grainSize, 0.1f);
    EXPECT_EQ(noise->scratchFPS, 30.0f);
    EXPECT_FALSE(noise->m_MaterialYUV) << "never made without YUV support";
    Ref<VE::Material> m = noise->m_MaterialRGB;
    ASSERT_TRUE(SA::Alive(m));
    // The scratch timer, then its position, then the grain offset, the jitter and the
    // two intensities.
    EXPECT_EQ(noise->scratchX, draws[1]);
    EXPECT_EQ(noise->scratchY, draws[2]);
    const VE::Vector4 grainOffset = m->GetVector(String::NewUtf8("_GrainOffsetScale"));
    EXPECT_EQ(grainOffset.x, draws[3]);
    EXPECT_EQ(grainOffset.y, draws[4]);
    const float screenWidth = 320.0f;
    EXPECT_FLOAT_EQ(grainOffset.z, screenWidth / 8.0f * (1.0f / 0.1f));
    const VE::Vector4 scratchOffset = m->GetVector(String::NewUtf8("_ScratchOffsetScale"));
    EXPECT_FLOAT_EQ(scratchOffset.x, draws[1] + draws[5] * 0.01f);
    EXPECT_FLOAT_EQ(scratchOffset.y, draws[2] + draws[6] * 0.01f);
    EXPECT_FLOAT_EQ(scratchOffset.z, screenWidth / 32.0f);
    const VE::Vector4 intensity = m->GetVector(String::NewUtf8("_Intensity"));
    EXPECT_GE(intensity.x, 0.1f);
    EXPECT_LE(intensity.x, 0.2f);
    EXPECT_EQ(HandedOut(), 0u);
    // A missing scratch texture ends the frame with the null-reference error.
    noise->scratchTexture = nullptr;
    EXPECT_THROW(noise->OnRenderImage(Picture(16), Target()), objrt::ManagedException);
    EXPECT_EQ(HandedOut(), 0u);
}

// The effect shaders carry OpenGL ES 3 programs only.
INSTANTIATE_TEST_SUITE_P(Devices, FirstPassEffectsOnGles, ::testing::Values(3), VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, OcclusionOnAPlane, ::testing::Values(3), VersionName);
INSTANTIATE_TEST_SUITE_P(Devices, OcclusionAtAFace, ::testing::Values(3), VersionName);
} // namespace
