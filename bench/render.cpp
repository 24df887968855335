// World-to-screen conversion of a camera with cached matrices, beside the same
// projection done by a precomputed view-projection matrix and viewport in a plain loop
// (the least work the conversion can do), measured in the same run.
// Moving renderers: every frame each of N renderers gets a new position, the renderer
// updates are flushed and the culling scene refreshes the queued bounds; beside a plain
// loop making the same position changes on bare transforms and computing the world
// boxes from their matrices.
//
// Culling of the scene's node lists (10,000 nodes, half of them outside the frustum)
// beside a plain loop testing the same boxes against the same six planes.
//
// Frames of mesh renderers on the recording device: a camera culls 1,000 quads (half of
// them behind it) and its forward loop draws the visible ones with four materials of a
// shader made from text; beside a plain loop drawing the same visible objects (the pass
// set when the material changes, the world matrix, MeshRenderer::Render). And the
// camera's cull alone beside a brute-force test of every box of the culling scene
// against its six planes.
//
// Frames on the OpenGL ES 3 device over headless EGL (Mesa): a camera draws, from its
// cull output (culled once, as the raw side's visible set is known in advance; the
// cull has rows of its own), through its forward loop a scene of 1,000 quads (half of them behind it) and one of
// 11 quads with four materials of the unlit colour shader, into a 128x72 framebuffer;
// beside raw GL drawing the same visible quads with the same GLSL, matrices and
// state (the frame state once, the colour when the material changes, the matrix and
// the draw per quad; dynamic batching is off, so the device too draws each quad by
// itself). Both end each frame in glFinish; before measuring, a frame of
// each is read back and the two must match pixel for pixel.
//
// A frame's intermediate renderers: 1,000 one-frame mesh draws added to the scene's list
// (each from its class's block pool, initialised with a quad, its bounds appended) and
// the list cleared at the frame's end (each back to the pool); beside the same renderers
// made with plain new and freed with plain delete, kept in the same two arrays.
//
// The engine starts as the player starts it, from the build's demo bundle
// (content/demo): its settings managers and its level 0 come through the level loader.
// The demo level rows draw that level's own objects through its main camera (limited to
// the level's layers) into the same 128x72 framebuffer on the OpenGL ES 3 device, or on
// the ES 2 device when VANTA_BENCH_DEMO_ES=2; beside raw GL drawing the same visible
// renderers' mesh (its positions and indices in buffers of its own) with their
// materials' colours, the camera's clear colour and viewport, and the same matrices.
#include "runtime/assets/LevelLoading.h"
#include "runtime/core/files/PathUtility.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/GpuProgram.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/BuildSettings.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/render/CameraCullOutput.h"
#include "runtime/render/IntermediateRenderer.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/MeshTestSupport.h"
#include "runtime/render/RenderServices.h"
#include "runtime/render/UnlitColorShaderText.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/culling/CullingScene.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/ProgramTextAsset.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/Shader.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "runtime/shaders/ShaderPass.h"

#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/gles/DataBufferGLES30.h"
#include "runtime/gfx/gles/GlesCaps.h"
#include "runtime/gfx/gles3/CapsGLES30.h"
#include "runtime/gfx/gles3/GLES30TestSupport.h"
#include "runtime/gfx/gles3/GfxDeviceGLES30.h"
#include "runtime/gfx/gles3/RenderSurfaceGLES30.h"
#include "runtime/gfx/surface/RenderSurfaceGLES.h"

#include "bench/support/RatioReporter.h"

#include "plat/gl.h"

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <unistd.h>
#include <vector>

namespace
{
// A game object on the layer at the position, drawing the mesh with the material.
void AddQuadRenderer(const char* name, Mesh* mesh, Vanta::Material* material, int layer, const Vector3f& position)
{
    GameObject* gameObject = objects_test::NewGameObjectWithTransform(name);
    gameObject->SetLayer(layer);
    gameObject->GetTransformComponent()->SetPosition(position);
    auto* filter = static_cast<MeshFilter*>(Object::Produce(MeshFilter::kClassID, 0, kMemBaseObject, 0));
    filter->Reset();
    gameObject->AddComponentInternal(filter);
    filter->SetSharedMesh(mesh);
    auto* renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    renderer->Reset();
    gameObject->AddComponentInternal(renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMaterialAt(0, PPtr<Vanta::Material>(material));
    gameObject->Activate();
}

constexpr int kPoints = 1024;
const Rectf kBenchWindow(0, 0, 1280, 720);

// The demo bundle the build writes beside the programs' folder (build/<config>/content/demo).
std::string DemoBundlePath()
{
    char exe[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    std::string path(exe, length > 0 ? static_cast<size_t>(length) : 0);
    for (int up = 0; up < 2 && !path.empty(); ++up)
        path.erase(std::min(path.size(), path.rfind('/')));
    return JoinPath(path, "content/demo");
}

// The engine starts as the player starts it: from the demo bundle's data folder, with
// its settings managers and its level 0 loaded through the level loader. The scenes of
// the rows are made on top of that level; the demo frame rows draw its own objects.
void StartEngineWithDemoLevel()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterShaderClasses);
    AddClassRegistration(&RegisterRenderClasses);
    InitEngineStatics();
    InstallLevelLoader();
    const std::string bundle = DemoBundlePath();
    if (!PlayerInitEngineNoGraphics(JoinPath(bundle, "Data"), bundle) || !PlayerInitEngineGraphics())
    {
        std::fprintf(stderr, "the engine does not start from the demo bundle at %s\n", bundle.c_str());
        std::exit(1);
    }
    PlayerLoadFirstLevel();
}

struct Scene
{
    Camera* camera = nullptr;
    std::vector<Vector3f> points;

    Scene()
    {
        StartEngineWithDemoLevel();
        SetCameraWindowRect(kBenchWindow);
        GameObject* gameObject = objects_test::NewGameObjectWithTransform("camera");
        camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
        camera->Reset();
        gameObject->AddComponentInternal(camera);
        gameObject->Activate();
        gameObject->GetTransformComponent()->SetPosition(Vector3f(1, 2, -10));
        std::mt19937 random(3);
        std::uniform_real_distribution<float> unit(-5.0f, 5.0f);
        for (int i = 0; i < kPoints; ++i)
            points.emplace_back(unit(random), unit(random), 20.0f + unit(random));
    }
};

Scene& GetScene()
{
    static Scene* s_Scene = new Scene();
    return *s_Scene;
}

void BM_Camera_WorldToScreenPoint(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
        for (const Vector3f& p : scene.points)
            benchmark::DoNotOptimize(scene.camera->WorldToScreenPoint(p));
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Baseline_PrecomputedProjection(benchmark::State& state)
{
    Scene& scene = GetScene();
    const Matrix4x4f m = scene.camera->GetViewProjectionMatrix();
    const Vector3f position = scene.camera->GetPosition();
    const Vector3f forward = scene.camera->GetForward();
    const float vx = 0, vy = 0, vw = 1280, vh = 720;
    for (auto _ : state)
        for (const Vector3f& p : scene.points)
        {
            const float x = m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3);
            const float y = m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3);
            const float w = m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3);
            Vector3f out(0, 0, 0);
            if (std::fabs(w) > 1e-7f)
                out = Vector3f(vx + vw * (x / w + 1) * 0.5f, vy + vh * (y / w + 1) * 0.5f,
                               Dot(p - position, forward));
            benchmark::DoNotOptimize(out);
        }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

constexpr int kRenderers = 1000;
// The moving renderers' layer: none of the demo level's cameras draws it.
constexpr int kMovingLayer = 14;

// A renderer with a unit box (the class id of a renderer class without its own handlers).
class BoxRenderer final : public Renderer
{
public:
    explicit BoxRenderer(MemoryLabel label) : Renderer(kRendererParticle, label, 0) {}
    int GetClassID() const override { return 26; }
    void Render(int, const VertexChannelMap&) override {}
    void UpdateLocalAABB() override { m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)); }
};

struct MovingScene
{
    std::vector<Transform*> rendererTransforms;
    std::vector<Transform*> bareTransforms;
    std::vector<AABB> bareBoxes;

    MovingScene()
    {
        GetScene();
        for (int i = 0; i < kRenderers; ++i)
        {
            GameObject* withRenderer = objects_test::NewGameObjectWithTransform("renderer");
            void* memory = AllocateForObject(sizeof(BoxRenderer), kMemBaseObject, 16);
            auto* renderer = ::new (memory) BoxRenderer(kMemBaseObject);
            Object::AssignNewInstanceID(renderer);
            withRenderer->SetLayer(kMovingLayer);
            withRenderer->AddComponentInternal(renderer);
            withRenderer->Activate();
            rendererTransforms.push_back(withRenderer->GetTransformComponent());

            GameObject* bare = objects_test::NewGameObjectWithTransform("bare");
            bare->Activate();
            bareTransforms.push_back(bare->GetTransformComponent());
        }
        bareBoxes.resize(kRenderers);
        FlushRendererUpdates();
        GetCullingScene().UpdateDirtyBounds();
    }
};

MovingScene& GetMovingScene()
{
    static MovingScene* s_Scene = new MovingScene();
    return *s_Scene;
}

void BM_Renderers_MoveRenderers(benchmark::State& state)
{
    MovingScene& scene = GetMovingScene();
    CullingScene& culling = GetCullingScene();
    float offset = 0.0f;
    for (auto _ : state)
    {
        offset += 1.0f;
        for (int i = 0; i < kRenderers; ++i)
            scene.rendererTransforms[static_cast<size_t>(i)]->SetPosition(Vector3f(offset, static_cast<float>(i), 0));
        FlushRendererUpdates();
        culling.UpdateDirtyBounds();
        benchmark::DoNotOptimize(culling.GetBounds(0));
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}

void BM_Baseline_MoveTransformsAndBoxes(benchmark::State& state)
{
    MovingScene& scene = GetMovingScene();
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    float offset = 0.0f;
    for (auto _ : state)
    {
        offset += 1.0f;
        for (int i = 0; i < kRenderers; ++i)
            scene.bareTransforms[static_cast<size_t>(i)]->SetPosition(Vector3f(offset, static_cast<float>(i), 0));
        for (int i = 0; i < kRenderers; ++i)
        {
            Matrix4x4f matrix;
            scene.bareTransforms[static_cast<size_t>(i)]->GetLocalToWorldMatrix(matrix);
            scene.bareBoxes[static_cast<size_t>(i)] = TransformAABB(local, matrix);
        }
        benchmark::DoNotOptimize(scene.bareBoxes.data());
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}
constexpr int kNodes = 10000;

// The camera's planes over boxes of which every second one lies behind it.
struct CullingNodes
{
    SceneCullingQuery query;
    std::vector<CullNode> nodes;
    std::vector<AABB> bounds;
    std::vector<int> visible;
    // Any non-null renderer pointer: culling only tests it for null.
    int rendererStandIn = 0;

    CullingNodes()
    {
        Camera& camera = *GetScene().camera;
        float farBase = 0;
        camera.CalculateCullingPlanes(query.planes, camera.GetViewProjectionMatrix(), camera.GetFar(), farBase);
        query.planeCount = 6;
        std::mt19937 random(5);
        std::uniform_real_distribution<float> unit(-5.0f, 5.0f);
        for (int i = 0; i < kNodes; ++i)
        {
            CullNode node;
            node.renderer = reinterpret_cast<BaseRenderer*>(&rendererStandIn);
            node.layer = i % 8;
            nodes.push_back(node);
            const float z = (i % 2) ? -40.0f + unit(random) : 20.0f + unit(random);
            bounds.emplace_back(Vector3f(unit(random), unit(random), z), Vector3f(0.5f, 0.5f, 0.5f));
        }
        visible.resize(kNodes);
        query.lists[kCullListDynamic] = {bounds.data(), nodes.data(), kNodes};
    }
};

CullingNodes& GetCullingNodes()
{
    static CullingNodes* s_Nodes = new CullingNodes();
    return *s_Nodes;
}

void BM_CullingScene_CullNodeLists(benchmark::State& state)
{
    CullingNodes& c = GetCullingNodes();
    CullingOutput output;
    output.visible[kCullListDynamic].indices = c.visible.data();
    for (auto _ : state)
    {
        CullNodeLists(c.query, output);
        benchmark::DoNotOptimize(output.visible[kCullListDynamic].size);
    }
    if (output.visible[kCullListDynamic].size != kNodes / 2)
        state.SkipWithError("half of the nodes should be visible");
    state.SetItemsProcessed(state.iterations() * kNodes);
}

void BM_Baseline_BoxesAgainstPlanes(benchmark::State& state)
{
    CullingNodes& c = GetCullingNodes();
    for (auto _ : state)
    {
        int count = 0;
        for (int i = 0; i < kNodes; ++i)
        {
            if (IntersectAABBFrustum(c.bounds[static_cast<size_t>(i)], c.query.planes))
                c.visible[static_cast<size_t>(count++)] = i;
        }
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}

constexpr int kDrawnRenderers = 1000;
constexpr int kDrawLayer = 9;


class StandInProgram : public GpuProgram
{
public:
    StandInProgram() { m_ProgramType = 6; }
    void ApplyGpuProgram(const GpuProgramParamList&, const uint8_t*) override {}
};

// Quads on their own layer, seen by a camera that renders only that layer; every second
// one lies behind the camera.
struct DrawScene
{
    gfx_test::RecordingGfxDevice device;
    Camera* camera = nullptr;
    Mesh* quad = nullptr;
    Shader* shader = nullptr;
    Vanta::Material* materials[4] = {};
    int visibleCount = 0;
    // The visible renderers in the forward loop's order (material, then distance).
    std::vector<MeshRenderer*> visible;

    DrawScene()
    {
        GetScene();
        static int combinersObject;
        device.combinersAnswer.object = &combinersObject;
        static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO()).keepDrawn = false;
        SetCurrentGfxDevice(&device);
        GetGraphicsCaps().shaderLevel = 30;
        GetGpuProgramCreators().createGlsl = [](const std::string&, CreateGpuProgramOutput&) -> GpuProgram* {
            return new StandInProgram();
        };
        ShaderLang::InitializeGlobals();
        shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (!shader->SetScriptText(scene_test::kUnlitColorShader, false))
            std::abort();
        for (int m = 0; m < 4; ++m)
        {
            materials[m] = static_cast<Vanta::Material*>(
                Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            materials[m]->Reset();
            materials[m]->SetShader(shader);
            materials[m]->SetColor(FastPropertyName("_Color"), ColorRGBAf(m & 1, (m >> 1) & 1, 0.5f, 1));
        }
        quad = mesh_test::MakeQuad("BenchQuad");
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        for (int i = 0; i < kDrawnRenderers; ++i)
        {
            const float z = (i % 2) ? -30.0f + 10.0f * unit(random) : 40.0f + 20.0f * unit(random);
            const Vector3f position(15.0f * unit(random), 8.0f * unit(random), z);
            AddQuadRenderer("quad", quad, materials[i % 4], kDrawLayer, position);
        }
        GameObject* eye = objects_test::NewGameObjectWithTransform("draw camera");
        camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
        camera->Reset();
        eye->AddComponentInternal(camera);
        eye->Activate();
        camera->SetCullingMask(1u << kDrawLayer);
        camera->SetRenderingPath(kRenderPathForward);
        FlushRendererUpdates();

        CameraCullOutput output;
        camera->Cull(output);
        visibleCount = static_cast<int>(output.visibleNodes.Size());
        for (const VisibleNode& node : output.visibleNodes)
            visible.push_back(static_cast<MeshRenderer*>(node.renderer));
        const Vector3f eyePosition = camera->GetPosition();
        std::sort(visible.begin(), visible.end(), [&](MeshRenderer* a, MeshRenderer* b) {
            if (a->GetMaterial(0) != b->GetMaterial(0))
                return a->GetMaterial(0)->GetInstanceID() < b->GetMaterial(0)->GetInstanceID();
            return SqrMagnitude(a->GetGameObject().GetTransformComponent()->GetPosition() - eyePosition) <
                   SqrMagnitude(b->GetGameObject().GetTransformComponent()->GetPosition() - eyePosition);
        });
        caps = GetGraphicsCaps();
    }

    GraphicsCaps caps; // as set up for the recording device

    // What the recording device keeps of a frame, dropped between frames.
    void ForgetFrame()
    {
        device.calls.clear();
        if (auto* vbo = static_cast<gfx_test::RecordingVBO*>(quad->GetExistingVBO()))
            vbo->draws.clear();
    }
};

DrawScene& GetDrawScene()
{
    static DrawScene* s_Scene = new DrawScene();
    return *s_Scene;
}

// The recording device and the graphics caps it was set up with (the GL device of the
// frame rows sets caps of its own).
void UseRecordingDevice(DrawScene& scene)
{
    SetCurrentGfxDevice(&scene.device);
    GetGraphicsCaps() = scene.caps;
}

void BM_Camera_RenderLoop(benchmark::State& state)
{
    DrawScene& scene = GetDrawScene();
    UseRecordingDevice(scene);
    for (auto _ : state)
    {
        CameraCullOutput output;
        scene.camera->Cull(output);
        scene.camera->Render(output, kRenderFlagFullSetup | kRenderFlagExplicit);
        scene.ForgetFrame();
    }
    if (scene.visibleCount != kDrawnRenderers / 2)
        state.SkipWithError("half of the quads should be visible");
    state.SetItemsProcessed(state.iterations() * scene.visibleCount);
}

// The same cull and camera render with the vertex-lit loop (the quads' unlit pass is
// one every path draws), beside the forward loop's row.
void BM_Camera_VertexLitLoop(benchmark::State& state)
{
    DrawScene& scene = GetDrawScene();
    UseRecordingDevice(scene);
    scene.camera->SetRenderingPath(kRenderPathVertex);
    for (auto _ : state)
    {
        CameraCullOutput output;
        scene.camera->Cull(output);
        scene.camera->Render(output, kRenderFlagFullSetup | kRenderFlagExplicit);
        scene.ForgetFrame();
    }
    scene.camera->SetRenderingPath(kRenderPathForward);
    if (scene.visibleCount != kDrawnRenderers / 2)
        state.SkipWithError("half of the quads should be visible");
    state.SetItemsProcessed(state.iterations() * scene.visibleCount);
}

void BM_Baseline_DrawVisibleObjects(benchmark::State& state)
{
    DrawScene& scene = GetDrawScene();
    UseRecordingDevice(scene);
    GfxDevice& device = scene.device;
    for (auto _ : state)
    {
        const Vanta::Material* current = nullptr;
        const VertexChannelMap* channels = nullptr;
        for (MeshRenderer* renderer : scene.visible)
        {
            Vanta::Material* material = renderer->GetMaterial(0);
            if (material != current)
            {
                channels = material->SetPassWithShader(0, scene.shader, 0);
                current = material;
            }
            Matrix4x4f matrix;
            renderer->GetGameObject().GetTransformComponent()->GetLocalToWorldMatrix(matrix);
            device.SetWorldMatrix(matrix.GetPtr());
            if (channels)
                renderer->Render(0, *channels);
        }
        scene.ForgetFrame();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(scene.visible.size()));
}

void BM_Camera_Cull(benchmark::State& state)
{
    DrawScene& scene = GetDrawScene();
    for (auto _ : state)
    {
        CameraCullOutput output;
        scene.camera->Cull(output);
        benchmark::DoNotOptimize(output.visibleNodes.Data());
    }
    state.SetItemsProcessed(state.iterations() * GetCullingScene().GetNodeCount());
}

// Every box of the culling scene on the camera's layers against the camera's planes.
void BM_Baseline_BruteForceCull(benchmark::State& state)
{
    DrawScene& scene = GetDrawScene();
    Camera& camera = *scene.camera;
    Plane planes[6];
    float farBase = 0;
    camera.CalculateCullingPlanes(planes, camera.GetViewProjectionMatrix(), camera.GetFar(), farBase);
    const CullingScene& culling = GetCullingScene();
    const uint32_t mask = camera.GetCullingMask();
    std::vector<int> visible(static_cast<size_t>(culling.GetNodeCount()));
    for (auto _ : state)
    {
        int count = 0;
        for (int i = 0; i < culling.GetNodeCount(); ++i)
            if ((mask & (1u << culling.GetNode(i).layer)) && IntersectAABBFrustum(culling.GetBounds(i), planes))
                visible[static_cast<size_t>(count++)] = i;
        benchmark::DoNotOptimize(count);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * culling.GetNodeCount());
}

constexpr int kGlWidth = 128, kGlHeight = 72; // a tenth of the 1280x720 window each way
const ColorRGBAf kGlBackground(0.25f, 0.5f, 0.75f, 1.0f);

// The unlit colour shader's GLSL for OpenGL ES 3 and 2, compiled by hand for raw GL.
const char kRawVertex[] = "#version 300 es\n"
                          "in vec4 _glesVertex;\n"
                          "uniform highp mat4 glstate_matrix_mvp;\n"
                          "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
const char kRawFragment[] = "#version 300 es\n"
                            "uniform lowp vec4 _Color;\n"
                            "out mediump vec4 _glesFragColor;\n"
                            "void main() { _glesFragColor = _Color; }\n";
const char kRawVertex2[] = "attribute vec4 _glesVertex;\n"
                           "uniform highp mat4 glstate_matrix_mvp;\n"
                           "void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n";
const char kRawFragment2[] = "uniform lowp vec4 _Color;\n"
                             "void main() { gl_FragColor = _Color; }\n";

// The device the demo level's rows draw on: 3, or 2 when VANTA_BENCH_DEMO_ES is "2". The
// level's objects are loaded once per process, as in the player, and their GPU copies
// (mesh buffer, shader programs) belong to one device, so one run draws them on one.
int DemoLevelVersion()
{
    const char* value = std::getenv("VANTA_BENCH_DEMO_ES");
    return value && std::string(value) == "2" ? 2 : 3;
}

GLuint CompileRaw(GLenum type, const char* text)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? shader : 0;
}

// An OpenGL ES device (3 or 2) on a context of its own with a 128x72 back buffer
// (colour, depth and, on ES 3, stencil), and two scenes of quads on layers of their
// own: 1,000 placed as the recording scene's (half behind the camera) and 11 in front
// of it. The raw side has its own program and buffers holding the quad's positions (a
// vertex array on ES 3). Each device has its own shader, materials and mesh; Use()
// makes its context, device and the globals its creation set current again.
struct GlFrames
{
    explicit GlFrames(int esVersion) : version(esVersion) {}

    struct Frame
    {
        Camera* camera = nullptr;
        std::vector<MeshRenderer*> visible; // in the forward loop's order
        std::vector<Matrix4x4f> worlds;     // their world matrices (the scenes do not move)
        std::vector<size_t> materialOf;     // their material's index
        std::vector<ColorRGBAf> palette;    // the materials' colours by index
        ColorRGBAf background = kGlBackground;
        Rectf window = kBenchWindow;        // the camera window the frame is drawn in
        GLint viewport[4] = {0, 0, kGlWidth, kGlHeight};
        Shader* sharedShader = nullptr;     // a shader the two devices share (the demo level's)
        std::vector<Vanta::Material*> sharedMaterials; // and its materials
        GLuint vertexArray = 0, buffers[2] = {}; // the raw side's mesh
        GLsizei indexCount = 6;
    };

    int version;
    std::shared_ptr<plat::GLContext> context;
    std::unique_ptr<GfxDevice> device;
    GraphicsCaps caps;
    GraphicsCapsGLES glesCaps;
    GraphicsCapsGLES30 gles30Caps;
    GpuProgramCreators creators;
    GLuint color2 = 0, depth2 = 0, framebuffer2 = 0;
    RenderSurfaceBase* backColor2 = nullptr;
    RenderSurfaceBase* backDepth2 = nullptr;
    gles3_test::ShellBackBuffer backBuffer{0, 0, 0, nullptr, nullptr, kGlWidth, kGlHeight};
    Shader* shader = nullptr;
    Vanta::Material* materials[4] = {};
    ColorRGBAf colors[4];
    Mesh* quad = nullptr;
    Frame frames[3]; // 1,000 quads, 11 quads, the demo level's main camera
    GLuint program = 0, vertexArray = 0, buffers[2] = {};
    GLint mvpLocation = -1, colorLocation = -1;
    BuildSettings* settings = nullptr;
    Object* previousSettings = nullptr;
    int previousSceneFog = 0;
    std::string error;

    bool Start()
    {
        GetDrawScene(); // the recording scene first: it installs stand-in program creators
        context = plat::GLContext::Create(version);
        if (!context || !plat::GLContext::SetCurrent(context.get()))
            return Fail("no OpenGL ES context through EGL (surfaceless Mesa)");
        if (version == 2)
            ResetRenderSurfacesGLES();
        device.reset(CreateRealGfxDevice(version == 2 ? kGfxRendererOpenGLES20 : kGfxRendererOpenGLES30));
        if (!device)
            return Fail("no OpenGL ES device");
        settings = static_cast<BuildSettings*>(Object::Produce(BuildSettings::kClassID, 0, kMemBaseObject, 0));
        if (!settings)
            return Fail("no build settings to turn dynamic batching off with");
        settings->SetEnableDynamicBatching(false);
        GetGraphicsCapsGLES().hasBinaryShaders = false; // no program-binary files from a benchmark
        caps = GetGraphicsCaps();
        glesCaps = GetGraphicsCapsGLES();
        gles30Caps = GetGraphicsCapsGLES30();
        creators = GetGpuProgramCreators();
        SetCurrentGfxDevice(device.get());
        if (version == 2)
            CreateBackBuffer2();
        else
            backBuffer.Create();
        shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        if (!shader->SetScriptText(scene_test::kUnlitColorShader, false) || !shader->IsSupported())
            return Fail("the unlit colour shader does not run on the OpenGL ES device");
        for (int m = 0; m < 4; ++m)
        {
            colors[m] = ColorRGBAf(static_cast<float>(m & 1), static_cast<float>((m >> 1) & 1), 0.5f, 1);
            materials[m] = static_cast<Vanta::Material*>(
                Object::Produce(Vanta::Material::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            materials[m]->Reset();
            materials[m]->SetShader(shader);
            materials[m]->SetColor(FastPropertyName("_Color"), colors[m]);
        }
        quad = mesh_test::MakeQuad("GlBenchQuad");
        std::mt19937 random(11);
        std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
        const int layerMany = version == 2 ? kGlLayerMany2 : kGlLayerMany;
        const int layerFew = version == 2 ? kGlLayerFew2 : kGlLayerFew;
        for (int i = 0; i < kDrawnRenderers; ++i)
        {
            const float z = (i % 2) ? -30.0f + 10.0f * unit(random) : 40.0f + 20.0f * unit(random);
            AddQuad(layerMany, Vector3f(15.0f * unit(random), 8.0f * unit(random), z), i);
        }
        for (int i = 0; i < kFewRenderers; ++i)
            AddQuad(layerFew, Vector3f(-5.0f + static_cast<float>(i), 2.0f * unit(random), 12.0f + static_cast<float>(i)), i);
        FlushRendererUpdates();
        Use();
        frames[0] = MakeFrame(layerMany);
        frames[1] = MakeFrame(layerFew);
        Leave();
        if (frames[0].visible.size() != kDrawnRenderers / 2 || frames[1].visible.size() != kFewRenderers)
            return Fail("the frame scenes do not show the quads they should");
        if (!MakeRawSide())
            return false;
        for (int f = 0; f < 2; ++f)
        {
            frames[f].vertexArray = vertexArray;
            frames[f].buffers[0] = buffers[0];
            frames[f].buffers[1] = buffers[1];
        }
        return version != DemoLevelVersion() || MakeDemoFrame();
    }

    // Dynamic batching off while the frame rows run: both sides draw each quad by itself,
    // so the rows compare the device's cost per draw with raw GL's.
    void Use()
    {
        plat::GLContext::SetCurrent(context.get());
        SetCurrentGfxDevice(device.get());
        GetGraphicsCaps() = caps;
        GetGraphicsCapsGLES() = glesCaps;
        GetGraphicsCapsGLES30() = gles30Caps;
        GetGpuProgramCreators() = creators;
        if (version == 2)
            SetBackBufferSurfacesGLES(backColor2, backDepth2);
        else if (backBuffer.colorSurface)
            SetAndBindBackBufferGLES30(backBuffer.colorSurface, backBuffer.depthSurface);
        previousSettings = GetManagerInSlot(kBuildSettingsSlot);
        SetManagerInSlot(kBuildSettingsSlot, settings);
        // The raw side draws no fog: the device's frames leave out the demo level's fog.
        previousSceneFog = ShaderLang::GetSceneFogMode();
        ShaderLang::SetSceneFogMode(0);
    }
    void Leave()
    {
        SetManagerInSlot(kBuildSettingsSlot, previousSettings);
        ShaderLang::SetSceneFogMode(previousSceneFog);
    }

    // The frame's camera window, and its camera aimed at this device's back buffer (the
    // demo level's camera was loaded before the device existed). The level's shader,
    // loaded before any device, is parsed for this device once, and its materials drop
    // what they recorded before.
    void Aim(const Frame& frame)
    {
        SetCameraWindowRect(frame.window);
        frame.camera->SetTargetTexture(nullptr);
        static const GlFrames* s_ShaderParsedFor = nullptr;
        if (frame.sharedShader && s_ShaderParsedFor != this)
        {
            const std::string text = frame.sharedShader->GetScript();
            frame.sharedShader->SetScriptText(text, false);
            for (Vanta::Material* material : frame.sharedMaterials)
                material->InvalidateDisplayLists(); // recorded for the other device's programs
            s_ShaderParsedFor = this;
        }
    }

    // The camera's frame from its cull output (culled once: the raw side draws a visible
    // set known in advance as well, and the cull has rows of its own).
    void DeviceFrame(const Frame& frame, CameraCullOutput& output)
    {
        frame.camera->Render(output, kRenderFlagFullSetup | kRenderFlagExplicit);
        glFinish();
    }

    GLuint Framebuffer() const { return version == 2 ? framebuffer2 : backBuffer.framebuffer; }

    void RawFrame(const Frame& frame)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
        glViewport(frame.viewport[0], frame.viewport[1], frame.viewport[2], frame.viewport[3]);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(frame.background.r, frame.background.g, frame.background.b, frame.background.a);
        glClearDepthf(1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(program);
        if (version == 2)
        {
            glBindBuffer(GL_ARRAY_BUFFER, frame.buffers[0]);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frame.buffers[1]);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3f), nullptr);
        }
        else
            glBindVertexArray(frame.vertexArray);
        Matrix4x4f viewProjection;
        MultiplyMatrices4x4(&frame.camera->GetProjectionMatrix(), &frame.camera->GetWorldToCameraMatrix(),
                            &viewProjection);
        size_t current = SIZE_MAX;
        for (size_t i = 0; i < frame.visible.size(); ++i)
        {
            if (frame.materialOf[i] != current)
            {
                current = frame.materialOf[i];
                const ColorRGBAf& color = frame.palette[current];
                glUniform4f(colorLocation, color.r, color.g, color.b, color.a);
            }
            Matrix4x4f mvp;
            MultiplyMatrices4x4(&viewProjection, &frame.worlds[i], &mvp);
            glUniformMatrix4fv(mvpLocation, 1, GL_FALSE, mvp.GetPtr());
            glDrawElements(GL_TRIANGLES, frame.indexCount, GL_UNSIGNED_SHORT, nullptr);
        }
        if (version == 3)
            glBindVertexArray(0);
        glFinish();
    }

    std::vector<uint8_t> ReadBack()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(kGlWidth) * kGlHeight * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer());
        glReadPixels(0, 0, kGlWidth, kGlHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

    // One frame of each side, read back: they must be the same image, with quads in it.
    bool SameImages(int index)
    {
        Use();
        Aim(frames[index]);
        CameraCullOutput output;
        frames[index].camera->Cull(output);
        DeviceFrame(frames[index], output);
        DeviceFrame(frames[index], output); // a cull output serves more than one frame
        const std::vector<uint8_t> deviceImage = ReadBack();
        RawFrame(frames[index]);
        const std::vector<uint8_t> rawImage = ReadBack();
        device->InvalidateState();
        SetCameraWindowRect(kBenchWindow);
        Leave();
        const ColorRGBAf& clear = frames[index].background;
        auto near = [](uint8_t byte, float value) { return std::abs(byte - value * 255.0f) <= 1.0f; };
        size_t background = 0;
        for (size_t i = 0; i < deviceImage.size(); i += 4)
            background += near(deviceImage[i], clear.r) && near(deviceImage[i + 1], clear.g) &&
                          near(deviceImage[i + 2], clear.b);
        if (deviceImage != rawImage || background == 0 || background == deviceImage.size() / 4)
            return Fail("the device and raw GL frames differ (or show no quad)");
        return true;
    }

private:
    static constexpr int kFewRenderers = 11;
    static constexpr int kGlLayerMany = 10, kGlLayerFew = 11, kGlLayerMany2 = 12, kGlLayerFew2 = 13;
    static constexpr int kDemoLayers = 9; // the demo level's objects are on layers 0-8

    // The shell's kind of back buffer on ES 2: colour and 16-bit depth renderbuffers.
    void CreateBackBuffer2()
    {
        glGenRenderbuffers(1, &color2);
        glBindRenderbuffer(GL_RENDERBUFFER, color2);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kGlWidth, kGlHeight);
        glGenRenderbuffers(1, &depth2);
        glBindRenderbuffer(GL_RENDERBUFFER, depth2);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, kGlWidth, kGlHeight);
        glGenFramebuffers(1, &framebuffer2);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer2);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color2);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth2);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        backColor2 = CreateColorRenderSurfaceGLES(nullptr, 0, color2, kGlWidth, kGlHeight, true, 1, true);
        backDepth2 = CreateDepthRenderSurfaceGLES(nullptr, 0, depth2, kGlWidth, kGlHeight, false, 1, true);
        RegisterSurfaceFramebufferGLES(backColor2, backDepth2, framebuffer2);
        SetBackBufferSurfacesGLES(backColor2, backDepth2);
    }

    bool Fail(const char* message)
    {
        error = message;
        return false;
    }

    size_t MaterialIndex(const Vanta::Material* material) const
    {
        for (size_t m = 0; m < 4; ++m)
            if (materials[m] == material)
                return m;
        return 0;
    }

    void AddQuad(int layer, const Vector3f& position, int index)
    {
        AddQuadRenderer("gl quad", quad, materials[index % 4], layer, position);
    }

    Frame MakeFrame(int layer)
    {
        Frame frame;
        GameObject* eye = objects_test::NewGameObjectWithTransform("gl camera");
        frame.camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
        frame.camera->Reset();
        eye->AddComponentInternal(frame.camera);
        eye->Activate();
        frame.camera->SetCullingMask(1u << layer);
        frame.camera->SetRenderingPath(kRenderPathForward);
        frame.camera->SetRect(Rectf(0, 0, 0.1f, 0.1f));
        frame.camera->SetClearFlags(kClearSolidColor);
        frame.camera->SetBackgroundColor(kGlBackground);
        CameraCullOutput output;
        frame.camera->Cull(output);
        for (const VisibleNode& node : output.visibleNodes)
            frame.visible.push_back(static_cast<MeshRenderer*>(node.renderer));
        const Vector3f eyePosition = frame.camera->GetPosition();
        std::sort(frame.visible.begin(), frame.visible.end(), [&](MeshRenderer* a, MeshRenderer* b) {
            if (a->GetMaterial(0) != b->GetMaterial(0))
                return a->GetMaterial(0)->GetInstanceID() < b->GetMaterial(0)->GetInstanceID();
            return SqrMagnitude(a->GetGameObject().GetTransformComponent()->GetPosition() - eyePosition) <
                   SqrMagnitude(b->GetGameObject().GetTransformComponent()->GetPosition() - eyePosition);
        });
        for (MeshRenderer* renderer : frame.visible)
        {
            Matrix4x4f world;
            renderer->GetGameObject().GetTransformComponent()->GetLocalToWorldMatrix(world);
            frame.worlds.push_back(world);
            frame.materialOf.push_back(MaterialIndex(renderer->GetMaterial(0)));
        }
        frame.palette.assign(colors, colors + 4);
        return frame;
    }

    // The demo level's main camera as loaded (limited to the level's own layers 0-8, so
    // that the quads of the other rows stay out of it), drawn into the 128x72 back buffer
    // as the player draws it into its screen. The raw side draws its visible renderers'
    // mesh from buffers of its own, with their materials' colours.
    bool MakeDemoFrame()
    {
        Frame& frame = frames[2];
        std::vector<Object*> cameras;
        Object::FindObjectsOfClass(Camera::kClassID, &cameras, 0);
        for (Object* object : cameras)
            if (std::string(static_cast<Camera*>(object)->GetGameObject().GetName()) == "Main Camera")
                frame.camera = static_cast<Camera*>(object);
        if (!frame.camera)
            return Fail("the demo level has no main camera");
        frame.camera->SetCullingMask(frame.camera->GetCullingMask() & ((1u << kDemoLayers) - 1));
        frame.window = Rectf(0, 0, kGlWidth, kGlHeight);
        frame.background = frame.camera->GetBackgroundColor();
        Use();
        Aim(frame);
        const Rectf pixels = frame.camera->GetPixelRect(false);
        frame.viewport[0] = static_cast<GLint>(pixels.x);
        frame.viewport[1] = static_cast<GLint>(pixels.y);
        frame.viewport[2] = static_cast<GLint>(pixels.width);
        frame.viewport[3] = static_cast<GLint>(pixels.height);
        CameraCullOutput output;
        frame.camera->Cull(output);
        SetCameraWindowRect(kBenchWindow);
        Leave();
        Mesh* mesh = nullptr;
        std::vector<const Vanta::Material*> materials;
        for (const VisibleNode& node : output.visibleNodes)
        {
            // The rows draw the level's quads (its mesh renderers); its skinned arm and
            // sprites are turned off, so that the device draws what the raw side draws.
            if (node.renderer->GetRendererType() != kRendererMesh)
            {
                if (auto* other = dynamic_cast<Renderer*>(node.renderer))
                    other->SetEnabled(false);
                continue;
            }
            auto* renderer = static_cast<MeshRenderer*>(node.renderer);
            Vanta::Material* material = renderer->GetMaterialCount() > 0 ? renderer->GetMaterial(0).Get() : nullptr;
            if (!material)
                continue; // an empty slot draws nothing
            // The lit quads of the lighting demo use a shader of their own (lights, probes):
            // turned off like the arm, so that the rows draw the unlit quads.
            if (material->GetShader() && std::string(material->GetShader()->GetName()) == "Demo/Lit")
            {
                renderer->SetEnabled(false);
                continue;
            }
            Mesh* own = renderer->GetSharedMesh().Get();
            if (!own)
                continue; // a filter without a mesh (the script-built one before its Start) draws nothing
            if (mesh && own != mesh)
                return Fail("the demo level's drawn renderers do not share one mesh");
            mesh = own;
            frame.visible.push_back(renderer);
        }
        if (frame.visible.empty())
            return Fail("the demo level's main camera sees nothing");
        const Vector3f eyePosition = frame.camera->GetPosition();
        std::sort(frame.visible.begin(), frame.visible.end(), [&](MeshRenderer* a, MeshRenderer* b) {
            if (a->GetMaterial(0) != b->GetMaterial(0))
                return a->GetMaterial(0)->GetInstanceID() < b->GetMaterial(0)->GetInstanceID();
            return SqrMagnitude(a->GetGameObject().GetTransformComponent()->GetPosition() - eyePosition) <
                   SqrMagnitude(b->GetGameObject().GetTransformComponent()->GetPosition() - eyePosition);
        });
        for (MeshRenderer* renderer : frame.visible)
        {
            Matrix4x4f world;
            renderer->GetGameObject().GetTransformComponent()->GetLocalToWorldMatrix(world);
            frame.worlds.push_back(world);
            Vanta::Material* material = renderer->GetMaterial(0).Get();
            size_t index = std::find(materials.begin(), materials.end(), material) - materials.begin();
            if (index == materials.size())
            {
                if (materials.empty())
                    frame.sharedShader = material->GetShader();
                else if (material->GetShader() != frame.sharedShader)
                    return Fail("the demo level's drawn materials do not share one shader");
                materials.push_back(material);
                frame.sharedMaterials.push_back(material);
                frame.palette.push_back(material->GetColor(FastPropertyName("_Color")));
            }
            frame.materialOf.push_back(index);
        }
        // The mesh's positions and first sub-mesh, as the device uploads them.
        if (mesh->GetSubMeshCount() < 1 || !mesh->GetSubMeshIndexData(0) ||
            mesh->GetSubMesh(0).topology != kMeshTriangles || !(mesh->GetAvailableChannels() & 1u))
            return Fail("the demo level's mesh is not a triangle mesh with positions");
        std::vector<Vector3f> positions;
        auto position = mesh->GetVertexData().MakeVector3Iterator(0);
        for (uint32_t v = 0; v < mesh->GetVertexCount(); ++v, ++position)
            positions.push_back(*position);
        frame.indexCount = static_cast<GLsizei>(mesh->GetSubMesh(0).indexCount);
        plat::GLContext::SetCurrent(context.get());
        MakeMeshBuffers(frame, positions.data(), positions.size() * sizeof(Vector3f), mesh->GetSubMeshIndexData(0),
                        static_cast<size_t>(frame.indexCount) * sizeof(uint16_t));
        return true;
    }

    // Buffers (and on ES 3 a vertex array) holding positions and 16-bit indices.
    void MakeMeshBuffers(Frame& frame, const void* positions, size_t positionBytes, const void* indices,
                         size_t indexBytes)
    {
        if (version == 3)
        {
            glGenVertexArrays(1, &frame.vertexArray);
            glBindVertexArray(frame.vertexArray);
        }
        glGenBuffers(2, frame.buffers);
        glBindBuffer(GL_ARRAY_BUFFER, frame.buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(positionBytes), positions, GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frame.buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vector3f), nullptr);
        if (version == 3)
            glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

    bool MakeRawSide()
    {
        const GLuint vertex = CompileRaw(GL_VERTEX_SHADER, version == 2 ? kRawVertex2 : kRawVertex);
        const GLuint fragment = CompileRaw(GL_FRAGMENT_SHADER, version == 2 ? kRawFragment2 : kRawFragment);
        if (!vertex || !fragment)
            return Fail("the raw GL shaders do not compile");
        program = glCreateProgram();
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glBindAttribLocation(program, 0, "_glesVertex");
        glLinkProgram(program);
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked)
            return Fail("the raw GL program does not link");
        mvpLocation = glGetUniformLocation(program, "glstate_matrix_mvp");
        colorLocation = glGetUniformLocation(program, "_Color");
        Frame quadBuffers;
        MakeMeshBuffers(quadBuffers, mesh_test::kQuadPositions, sizeof mesh_test::kQuadPositions,
                        mesh_test::kQuadIndices, sizeof mesh_test::kQuadIndices);
        vertexArray = quadBuffers.vertexArray;
        buffers[0] = quadBuffers.buffers[0];
        buffers[1] = quadBuffers.buffers[1];
        return mvpLocation >= 0 && colorLocation >= 0 ? true : Fail("the raw GL program lacks its uniforms");
    }
};

GlFrames* g_GlFrames[2] = {}; // the ES 3 and ES 2 sides

void RunGlFrames(benchmark::State& state, GlFrames& gl, int index, bool raw)
{
    gl.Use();
    gl.device->InvalidateState(); // GL as the other side left it
    const GlFrames::Frame& frame = gl.frames[index];
    gl.Aim(frame);
    CameraCullOutput output;
    frame.camera->Cull(output);
    for (auto _ : state)
    {
        if (raw)
            gl.RawFrame(frame);
        else
            gl.DeviceFrame(frame, output);
    }
    gl.device->InvalidateState();
    SetCameraWindowRect(kBenchWindow);
    gl.Leave();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(frame.visible.size()));
}

void BM_GLES3Frame_1000Renderers(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[0], 0, false);
}
void BM_GLES3Frame_RawGL1000Renderers(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[0], 0, true);
}
void BM_GLES3Frame_11Renderers(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[0], 1, false);
}
void BM_GLES3Frame_RawGL11Renderers(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[0], 1, true);
}
void BM_GLES2Frame_1000Renderers(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[1], 0, false);
}
void BM_GLES2Frame_RawGL1000Renderers(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[1], 0, true);
}
void BM_GLES2Frame_11Renderers(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[1], 1, false);
}
void BM_GLES2Frame_RawGL11Renderers(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[1], 1, true);
}
void BM_DemoLevelFrame(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[DemoLevelVersion() == 3 ? 0 : 1], 2, false);
}
void BM_RawGLDemoLevelFrame(benchmark::State& state)
{
    RunGlFrames(state, *g_GlFrames[DemoLevelVersion() == 3 ? 0 : 1], 2, true);
}
} // namespace

constexpr int kFrameIntermediateRenderers = 1000;

Matrix4x4f IntermediateMatrix(int i)
{
    Matrix4x4f matrix = Matrix4x4f::Identity();
    matrix.SetPosition(Vector3f(static_cast<float>(i % 40), static_cast<float>(i / 40), 10.0f));
    return matrix;
}

void BM_IntermediateRenderers_Frame(benchmark::State& state)
{
    Mesh* quad = mesh_test::MakeQuad("IntermediateQuad");
    const AABB bounds = quad->GetLocalAABB();
    IntermediateRendererList& list = GetCullingScene().GetIntermediateRenderers();
    for (auto _ : state)
    {
        for (int i = 0; i < kFrameIntermediateRenderers; ++i)
            AddMeshIntermediateRendererWithBounds(IntermediateMatrix(i), quad, bounds, PPtr<Vanta::Material>(), 0,
                                                  false, false, 0, nullptr);
        benchmark::DoNotOptimize(list.GetNodes());
        list.Clear(0);
    }
    state.SetItemsProcessed(state.iterations() * kFrameIntermediateRenderers);
    DestroyObjectImmediate(quad);
}

void BM_Baseline_NewDeleteIntermediateRenderers(benchmark::State& state)
{
    Mesh* quad = mesh_test::MakeQuad("IntermediateQuad");
    const AABB bounds = quad->GetLocalAABB();
    DynamicArray<CullNode> nodes(kMemRenderer);
    DynamicArray<AABB> boxes(kMemRenderer);
    for (auto _ : state)
    {
        for (int i = 0; i < kFrameIntermediateRenderers; ++i)
        {
            // The general heap, as the renderers were made before their pools.
            auto* renderer = ::new (::operator new(sizeof(MeshIntermediateRenderer))) MeshIntermediateRenderer();
            renderer->Initialize(IntermediateMatrix(i), quad, bounds, PPtr<Vanta::Material>(), 0, false, false, 0);
            CullNode node;
            node.renderer = renderer;
            node.layer = renderer->GetLayer();
            nodes.PushBack(node);
            AABB world;
            renderer->GetWorldAABB(world);
            boxes.PushBack(world);
        }
        benchmark::DoNotOptimize(nodes.Data());
        for (const CullNode& node : nodes)
        {
            auto* renderer = static_cast<MeshIntermediateRenderer*>(node.renderer);
            renderer->~MeshIntermediateRenderer();
            ::operator delete(renderer);
        }
        nodes.Resize(0);
        boxes.Resize(0);
    }
    state.SetItemsProcessed(state.iterations() * kFrameIntermediateRenderers);
    DestroyObjectImmediate(quad);
}

BENCHMARK(BM_IntermediateRenderers_Frame);
BENCHMARK(BM_Baseline_NewDeleteIntermediateRenderers);
BENCHMARK(BM_Baseline_PrecomputedProjection);
BENCHMARK(BM_Camera_WorldToScreenPoint);
BENCHMARK(BM_Baseline_MoveTransformsAndBoxes);
BENCHMARK(BM_Renderers_MoveRenderers);
BENCHMARK(BM_Baseline_BoxesAgainstPlanes);
BENCHMARK(BM_CullingScene_CullNodeLists);
BENCHMARK(BM_Baseline_DrawVisibleObjects);
BENCHMARK(BM_Camera_RenderLoop);
BENCHMARK(BM_Camera_VertexLitLoop);
BENCHMARK(BM_Baseline_BruteForceCull);
BENCHMARK(BM_Camera_Cull);

int main(int argc, char** argv)
{
    // The GL frame rows on both devices; their scenes are made before any row runs, so
    // every row sees the same culling scene throughout.
    static GlFrames s_Gles3(3), s_Gles2(2);
    for (GlFrames* gl : {&s_Gles3, &s_Gles2})
        if (!gl->Start() || !gl->SameImages(0) || !gl->SameImages(1) ||
            (gl->version == DemoLevelVersion() && !gl->SameImages(2)))
        {
            std::fprintf(stderr, "no OpenGL ES %d frame rows: %s\n", gl->version, gl->error.c_str());
            return 1;
        }
    g_GlFrames[0] = &s_Gles3;
    g_GlFrames[1] = &s_Gles2;
    benchmark::RegisterBenchmark("BM_GLES3Frame_1000Renderers", &BM_GLES3Frame_1000Renderers);
    benchmark::RegisterBenchmark("BM_GLES3Frame_RawGL1000Renderers", &BM_GLES3Frame_RawGL1000Renderers);
    benchmark::RegisterBenchmark("BM_GLES3Frame_11Renderers", &BM_GLES3Frame_11Renderers);
    benchmark::RegisterBenchmark("BM_GLES3Frame_RawGL11Renderers", &BM_GLES3Frame_RawGL11Renderers);
    benchmark::RegisterBenchmark("BM_GLES2Frame_1000Renderers", &BM_GLES2Frame_1000Renderers);
    benchmark::RegisterBenchmark("BM_GLES2Frame_RawGL1000Renderers", &BM_GLES2Frame_RawGL1000Renderers);
    benchmark::RegisterBenchmark("BM_GLES2Frame_11Renderers", &BM_GLES2Frame_11Renderers);
    benchmark::RegisterBenchmark("BM_GLES2Frame_RawGL11Renderers", &BM_GLES2Frame_RawGL11Renderers);
    const std::string demoRow = "BM_GLES" + std::to_string(DemoLevelVersion()) + "Frame_DemoLevel";
    const std::string demoRawRow = "BM_GLES" + std::to_string(DemoLevelVersion()) + "Frame_RawGLDemoLevel";
    benchmark::RegisterBenchmark(demoRow.c_str(), &BM_DemoLevelFrame);
    benchmark::RegisterBenchmark(demoRawRow.c_str(), &BM_RawGLDemoLevelFrame);
    const int status = vanta::bench::RunWithBaselines(
        argc, argv,
        "Throughput relative to the plain loop of the same work in the same run (higher is faster; targets: "
        "BM_Camera_RenderLoop >= 0.2x, as it also culls, sorts and batches what its baseline is handed already "
        "visible, about a quarter of its time; the demo level frame >= 0.5x, as the driver's work (Mesa and its "
        "rasteriser threads' wake-ups at glFinish) is nine tenths of its time, so the ratio counts the GL calls "
        "each side makes; BM_IntermediateRenderers_Frame >= 1.0x, the pools against plain new and delete):",
        {
            {"BM_GLES3Frame_1000Renderers", "BM_GLES3Frame_RawGL1000Renderers"},
            {"BM_GLES3Frame_11Renderers", "BM_GLES3Frame_RawGL11Renderers"},
            {"BM_GLES2Frame_1000Renderers", "BM_GLES2Frame_RawGL1000Renderers"},
            {"BM_GLES2Frame_11Renderers", "BM_GLES2Frame_RawGL11Renderers"},
            {demoRow, demoRawRow},
            {"BM_Camera_WorldToScreenPoint", "BM_Baseline_PrecomputedProjection"},
            {"BM_Renderers_MoveRenderers", "BM_Baseline_MoveTransformsAndBoxes"},
            {"BM_CullingScene_CullNodeLists", "BM_Baseline_BoxesAgainstPlanes"},
            {"BM_Camera_RenderLoop", "BM_Baseline_DrawVisibleObjects"},
            {"BM_Camera_VertexLitLoop", "BM_Camera_RenderLoop"},
            {"BM_Camera_Cull", "BM_Baseline_BruteForceCull"},
            {"BM_IntermediateRenderers_Frame", "BM_Baseline_NewDeleteIntermediateRenderers"},
        },
        vanta::bench::kInterleavedRepetitions);
    return status;
}
