// A camera frame on the recording device of 500 quads that cast and receive shadows under
// a sun with hard shadows: culling, the shadow map (its caster culling, sort and draws),
// the receivers' shadow set-up and the forward loop; beside the same frame with the
// quality level's shadows off.
#include "runtime/assets/AssetLoading.h"
#include "runtime/assets/QualitySettings.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/MeshTestSupport.h"
#include "runtime/render/RenderServices.h"
#include "runtime/render/UnlitColorShaderText.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/render/lighting/Light.h"
#include "runtime/render/lighting/LightRegistry.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderKeywords.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace
{
// The benchmark names registered in main spell this number out by hand, so both have to change
// together.
constexpr int kRenderers = 500;

// The unlit colour shader's pass as a ForwardBase pass and again as a shadow-caster pass
// (the programs are stand-ins on the recording device; only the passes matter).
std::string ShadowedShaderText()
{
    // The edit works on exact text: the pass header with its eight leading spaces, and the closing
    // brace that comes just before Fallback. If either mark is absent, find gives npos and substr
    // throws std::out_of_range, so a reworded source shader ends the run here.
    std::string text = scene_test::kUnlitColorShader;
    const size_t pass = text.find("        Pass {");
    const size_t end = text.find("\n    }\n    Fallback");
    std::string body = text.substr(pass, end - pass);
    std::string caster = body;
    // The 14 characters replaced are the eight spaces and "Pass {". The same header goes back with
    // a LightMode tag behind it, so the two copies differ in that tag alone.
    body.replace(0, 14, "        Pass {\n            Tags { \"LightMode\" = \"ForwardBase\" }");
    caster.replace(0, 14, "        Pass {\n            Tags { \"LightMode\" = \"ShadowCaster\" }");
    return text.substr(0, pass) + body + "\n" + caster + text.substr(end);
}

// Applying the program does nothing, so the measured frame holds the engine's work around a
// program and no parameter upload.
class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ProgramType = 6; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// Built once and shared by both benchmarks. The quads, the sun and the camera never move after the
// constructor, so every frame repeats the same work and visibleCount, counted once, holds for all
// of them.
struct ShadowScene
{
    gfx_test::RecordingGfxDevice device;
    Camera* camera = nullptr;
    Mesh* quad = nullptr;
    QualitySettings* quality = nullptr;
    int visibleCount = 0;

    ShadowScene()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        AddClassRegistration(&RegisterShaderClasses);
        AddClassRegistration(&RegisterRenderClasses);
        AddClassRegistration(&RegisterAssetClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        InstallRenderServices();
        if (!GetLightRegistryPtr())
            LightRegistry::Create();
        if (!GetTempRenderTexturePool())
            CreateTempRenderTexturePool();
        if (!GetCullingScenePtr())
            CreateCullingScene();
        SetCameraWindowRect(Rectf(0, 0, 1136, 640));

        // Nothing here reads the integer; its address serves as a distinct non-null object for the
        // device to answer with, and being static it outlives the device's use of it.
        static int combinersObject;
        device.combinersAnswer.object = &combinersObject;
        static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO()).keepDrawn = false;
        SetCurrentGfxDevice(&device);
        // The capabilities are written by hand before the shader text is set and before the first
        // cull, so neither meets the defaults.
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.shaderLevel = 30;
        caps.hasRenderToTexture = caps.hasRenderToCubemap = caps.hasNativeDepthTexture = true;
        caps.hasNativeShadowMap = true;
        caps.npotRenderTextureSupport = 2;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = caps.supportsRenderTextureFormat[kRTFormatShadowMap] = true;
        caps.maxRenderTextureSize = 4096;
        caps.videoMemoryMB = 256.0f;
        caps.hasShadowCollectorPass = false;
        GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
            return new StandInProgram();
        };
        ShaderLang::InitializeGlobals();

        quality = static_cast<QualitySettings*>(Object::Produce(QualitySettings::kClassID, 0, kMemBaseObject, 0));
        // The list holds one level and the current index is 0, so RunFrames can switch shadows by
        // writing entry 0. The shadow distance of 60 covers the scene: the farthest corner of the
        // quads' volume, (12, 6, 30), is about 32.9 units from the origin.
        QualitySetting level;
        level.pixelLightCount = 1;
        level.shadows = 1;
        level.shadowDistance = 60.0f;
        level.shadowProjection = 1;
        level.shadowResolution = 2;
        quality->m_QualitySettings = {level};
        quality->m_CurrentQuality = 0;
        SetManagerInSlot(kQualitySettingsSlot, quality);

        auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (!shader->SetScriptText(ShadowedShaderText(), false))
            std::abort();
        Vanta::Material* materials[4];
        for (int m = 0; m < 4; ++m)
        {
            materials[m] = static_cast<Vanta::Material*>(
                Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            materials[m]->Reset();
            materials[m]->SetShader(shader);
            // The low two bits of m pick red and green, giving four different colours: m = 2
            // becomes (0, 1, 0.5).
            materials[m]->SetColor(FastPropertyName("_Color"), ColorRGBAf(m & 1, (m >> 1) & 1, 0.5f, 1));
        }
        quad = mesh_test::MakeQuad("ShadowBenchQuad");
        // The fixed seed gives one build the same layout on every run, so results can be compared.
        // Centres fall in x -12 to 12, y -6 to 6 and z 10 to 30.
        std::mt19937 random(17);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < kRenderers; ++i)
        {
            GameObject* gameObject = objects_test::NewGameObjectWithTransform("quad");
            gameObject->GetTransformComponent()->SetPosition(
                Vector3f(12.0f * unit(random), 6.0f * unit(random), 20.0f + 10.0f * unit(random)));
            auto* filter = static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, 0));
            filter->Reset();
            gameObject->AddComponentInternal(filter);
            filter->SetSharedMesh(quad);
            auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
            renderer->Reset();
            gameObject->AddComponentInternal(renderer);
            renderer->SetMaterialCount(1);
            // Materials go round in turn, 125 quads each, so quads created one after the other
            // never share one and the sort has something to order.
            renderer->SetMaterialAt(0, PPtr<Vanta::Material>(materials[i % 4]));
            renderer->SetCastShadows(true);
            renderer->SetReceiveShadows(true);
            gameObject->Activate();
        }
        GameObject* sun = objects_test::NewGameObjectWithTransform("sun");
        // This is a turn of 50 degrees about x: 0.42261826 is the sine and 0.90630779 the cosine
        // of 25 degrees, half the angle.
        sun->GetTransformComponent()->SetRotation(Quaternionf(0.42261826f, 0, 0, 0.90630779f));
        auto* light = static_cast<Light*>(Object::Produce(Light::kClassID, 0, kMemBaseObject, 0));
        light->Reset();
        light->SetType(kLightDirectional);
        light->SetShadowType(1);
        sun->AddComponentInternal(light);
        sun->Activate();

        GameObject* eye = objects_test::NewGameObjectWithTransform("camera");
        camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
        camera->Reset();
        eye->AddComponentInternal(camera);
        eye->Activate();
        camera->SetRenderingPath(kRenderPathForward);
        FlushRendererUpdates();
        // A cull without a render, made only to count the visible quads for the check and the item
        // rate in RunFrames.
        CameraCullOutput output;
        camera->Cull(output);
        visibleCount = static_cast<int>(output.visibleNodes.Size());
    }

    // The recorder adds to its lists with every call, so they are emptied after each frame to keep
    // memory and cost level over a long run. Resetting the counters makes shadowCasters a count
    // for one frame.
    void ForgetFrame()
    {
        device.calls.clear();
        // The mesh may have no buffer yet, in which case there are no draws to drop.
        if (auto* vbo = static_cast<gfx_test::RecordingVBO*>(quad->GetExistingVBO()))
            vbo->draws.clear();
        device.GetFrameStats().ResetCounters();
    }

    // One frame: cull and render; answers the shadow-caster parts drawn.
    int Frame()
    {
        CameraCullOutput output;
        camera->Cull(output);
        camera->Render(output, kRenderFlagFullSetup | kRenderFlagExplicit);
        // Read before ForgetFrame, which sets the counter back. The clean-up and the pool's
        // collection fall inside the timed frame, equally for both benchmarks.
        const int casters = device.GetFrameStats().shadowCasters;
        ForgetFrame();
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->GarbageCollect(1000);
        return casters;
    }
};

ShadowScene& GetShadowScene()
{
    // Never deleted, so the device that was made current stays valid until the process ends.
    static ShadowScene* s_Scene = new ShadowScene();
    return *s_Scene;
}

void RunFrames(benchmark::State& state, int shadows)
{
    ShadowScene& scene = GetShadowScene();
    // Written on every call because the two benchmarks take turns on the one scene, and each would
    // otherwise inherit the other's setting.
    scene.quality->m_QualitySettings[0].shadows = shadows;
    int casters = 0;
    for (auto _ : state)
        casters = scene.Frame();
    // With fewer than 250 quads in view the frame would measure mostly empty work, so the result
    // is rejected.
    if (scene.visibleCount < kRenderers / 2)
        state.SkipWithError("most quads should be visible");
    // Checks the last frame in both directions: shadows on must have drawn at least one caster,
    // shadows off none.
    if ((shadows != 0) != (casters > 0))
        state.SkipWithError(shadows ? "no shadow casters were drawn" : "casters drawn with shadows off");
    // Both benchmarks count the same visible quads, so the ratio of their rates is the ratio of
    // their frame times.
    state.SetItemsProcessed(state.iterations() * scene.visibleCount);
}

void BM_Shadows_ShadowedFrame(benchmark::State& state)
{
    RunFrames(state, 1);
}

void BM_Baseline_UnshadowedFrame(benchmark::State& state)
{
    RunFrames(state, 0);
}
} // namespace

int main(int argc, char** argv)
{
    // The scene is built here so that its set-up is not part of the first benchmark's run.
    GetShadowScene();
    benchmark::RegisterBenchmark("Shadows_ShadowedFrame/500", &BM_Shadows_ShadowedFrame);
    benchmark::RegisterBenchmark("Baseline_UnshadowedFrame/500", &BM_Baseline_UnshadowedFrame);
    return vanta::bench::RunWithBaselines(
        argc, argv, "A shadowed camera frame relative to the same frame without shadows (higher is faster):",
        {{"Shadows_ShadowedFrame/500", "Baseline_UnshadowedFrame/500"}}, vanta::bench::kInterleavedRepetitions);
}
