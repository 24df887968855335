// Cameras drawing scenes built in code on the recording device with shaders made from
// text: which passes the forward loop draws under which lights, the order it draws
// opaque and transparent objects in, its sort keys, batching of equal states, and the
// order of the messages around a camera's cull and render.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxBatching.h"
#include "runtime/render/CameraRenderLoop.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/lighting/LightProbes.h"
#include "runtime/render/lighting/LightmapSettings.h"
#include "runtime/gfx/texture/Texture2D.h"
#include "runtime/objects/ManagerSlots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Two programmable passes: the base pass and one per additional pixel light.
const char kForwardShader[] = R"(Shader "Test/Forward" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Pass {
            Tags { "LightMode" = "ForwardBase" }
            Program "vp" { SubProgram "gles3 " { Bind "vertex" Vertex "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" } }
        }
        Pass {
            Tags { "LightMode" = "ForwardAdd" }
            Blend One One
            Program "vp" { SubProgram "gles3 " { Bind "vertex" Vertex "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _LightColor0;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _LightColor0; }
#endif
" } }
        }
    }
    Fallback Off
})";

// A vertex-lit shader: a plain pass, a lightmapped one and two for RGBM lightmaps.
const char kVertexLitLightmapShader[] = R"(Shader "Test/Vertex Lit Lightmaps" {
    Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
    SubShader {
        Pass {
            Tags { "LightMode" = "Vertex" }
            Program "vp" { SubProgram "gles3 " { Bind "vertex" Vertex "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" } }
        }
        Pass {
            Tags { "LightMode" = "VertexLM" }
            Program "vp" { SubProgram "gles3 " { Bind "vertex" Vertex "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" } }
        }
        Pass {
            Tags { "LightMode" = "VertexLMRGBM" }
            Program "vp" { SubProgram "gles3 " { Bind "vertex" Vertex "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" } }
        }
        Pass {
            Tags { "LightMode" = "VertexLMRGBM" }
            Program "vp" { SubProgram "gles3 " { Bind "vertex" Vertex "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
uniform lowp vec4 _Color;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = _Color; }
#endif
" } }
        }
    }
    Fallback Off
})";

// The runs the mesh renderers' batch routine receives (renderer names in order).
std::vector<std::vector<std::string>>& BatchRuns()
{
    static std::vector<std::vector<std::string>> runs;
    return runs;
}

void RecordBatchRun(const BatchInstance* instances, size_t count, const VertexChannelMap& channels)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < count; ++i)
        names.push_back(dynamic_cast<MeshRenderer&>(*instances[i].renderer).GetGameObject().GetName());
    BatchRuns().push_back(names);
    MeshRenderer::RenderMultiple(instances, count, channels);
}

std::vector<std::string>& SceneEvents()
{
    static std::vector<std::string> events;
    return events;
}

template <const ComponentMessage* Message>
void RecordEvent(Object*, int, MessageData&)
{
    SceneEvents().push_back(Message->name);
}

class CameraSceneTest : public scene_test::SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().shaderLevel = 30; // the forward path
        m_SavedBatchRoutines = GetBatchRoutineHooks();
        GetBatchRoutineHooks().meshRenderers = &RecordBatchRun;
        BatchRuns().clear();
        SceneEvents().clear();
    }
    void TearDown() override
    {
        GetBatchRoutineHooks() = m_SavedBatchRoutines;
        GetGraphicsCaps() = m_SavedCaps;
        SceneFixture::TearDown();
    }

    // Culls and renders the camera; the draw calls of this render (of the quad's buffer
    // and of dynamically batched chunks).
    size_t RenderAndCountDraws(Camera& camera)
    {
        FlushRendererUpdates();
        gfx_test::RecordingVBO* vbo = nullptr;
        size_t before = 0;
        CameraCullOutput output;
        camera.Cull(output);
        device.calls.clear();
        if (m_Quad && (vbo = SharedVBO(*m_Quad)))
            before = vbo->draws.size();
        auto& chunks = static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO());
        const int chunksBefore = chunks.drawCount;
        camera.Render(output, kRenderFlagFullSetup);
        if (!vbo && m_Quad)
            vbo = SharedVBO(*m_Quad);
        return (vbo ? vbo->draws.size() - before : 0) + static_cast<size_t>(chunks.drawCount - chunksBefore);
    }
    // Scissor rectangles set after the camera's clear (which sets its own around it).
    size_t ScissorsAfterClear() const
    {
        const auto clear = std::find(device.calls.begin(), device.calls.end(), "Clear 7");
        return static_cast<size_t>(std::count(clear, device.calls.end(), "SetScissorRect"));
    }

    GraphicsCaps m_SavedCaps;
    BatchRoutineHooks m_SavedBatchRoutines;
};
} // namespace

TEST_F(CameraSceneTest, AdditivePassesDrawOncePerExtraPixelLightUnderItsScissor)
{
    Shader* shader = MakeShader(kForwardShader);
    ASSERT_TRUE(shader->IsSupported());
    MakeRenderer("lit", Vector3f(0, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    Camera* camera = MakeCamera();
    Light* sun = MakeLight("sun", kLightDirectional, Vector3f(0, 5, 0));
    sun->SetRenderMode(kLightRenderImportant);

    // One directional light: it lights the base pass; no additive draw, no scissor after
    // the clear's.
    EXPECT_EQ(RenderAndCountDraws(*camera), 1u);
    EXPECT_EQ(ScissorsAfterClear(), 0u);

    // A point light in range, per pixel: one additive draw inside its scissor rectangle,
    // which is given back after it.
    Light* lamp = MakeLight("lamp", kLightPoint, Vector3f(0, 0, 8), 5.0f);
    lamp->SetRenderMode(kLightRenderImportant);
    EXPECT_EQ(RenderAndCountDraws(*camera), 2u);
    EXPECT_EQ(ScissorsAfterClear(), 1u);
    const auto clear = std::find(device.calls.begin(), device.calls.end(), "Clear 7");
    const auto scissor = std::find(clear, device.calls.end(), "SetScissorRect");
    const auto restored = std::find(scissor, device.calls.end(), "DisableScissor");
    ASSERT_NE(restored, device.calls.end());
    const auto setUp = std::find(scissor, restored, "SetShadersThreadable");
    EXPECT_NE(setUp, restored) << "the additive pass is set up inside";
    EXPECT_NE(std::find(setUp, restored, "SetWorldMatrix"), restored) << "and its object drawn inside";

    // Out of its range the point light adds nothing.
    lamp->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(0, 0, -50));
    EXPECT_EQ(RenderAndCountDraws(*camera), 1u);
    EXPECT_EQ(ScissorsAfterClear(), 0u);
}

// Directional lights only: each visible node gets the lights its layer and its
// lightmapping let reach it, whether the node before it had the same layer and
// lightmapping or not.
TEST_F(CameraSceneTest, EachVisibleNodeGetsTheDirectionalLightsOfItsLayerAndLightmapping)
{
    Shader* shader = MakeShader(kForwardShader);
    Vanta::Material* material = MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1));
    Light* sun = MakeLight("sun", kLightDirectional, Vector3f(0, 5, 0));
    // Baked into the lightmaps: it leaves lightmapped objects alone.
    sun->SetLightmapping(1);
    sun->SetActuallyLightmapped(true);
    Light* moon = MakeLight("moon", kLightDirectional, Vector3f(0, 5, 0));
    moon->SetCullingMask(~(1u << 3));
    struct Case
    {
        const char* name;
        int layer;
        bool lightmapped;
        bool sun;
        bool moon;
    };
    const Case cases[] = {
        {"a", 0, false, true, true},  {"b", 0, false, true, true},  {"c", 3, false, true, false},
        {"d", 3, false, true, false}, {"e", 0, true, false, true},  {"f", 0, true, false, true},
        {"g", 0, false, true, true},  {"h", 3, true, false, false}, {"i", 0, false, true, true},
    };
    float x = -4.0f;
    for (const Case& c : cases)
    {
        MeshRenderer* renderer = MakeRenderer(c.name, Vector3f(x, 0, 10), material, c.layer);
        if (c.lightmapped)
            renderer->SetLightmapIndex(0);
        x += 1.0f;
    }
    Camera* camera = MakeCamera();
    FlushRendererUpdates();
    CameraCullOutput output;
    camera->Cull(output);
    ASSERT_EQ(output.visibleNodes.Size(), std::size(cases));
    ASSERT_EQ(output.nodeLightOffsets.size(), std::size(cases) + 1);
    for (uint32_t n = 0; n < output.visibleNodes.Size(); ++n)
    {
        const std::string name = dynamic_cast<Renderer&>(*output.visibleNodes[n].renderer).GetGameObject().GetName();
        const Case* c = std::find_if(std::begin(cases), std::end(cases),
                                     [&](const Case& each) { return name == each.name; });
        ASSERT_NE(c, std::end(cases));
        SCOPED_TRACE(name);
        bool sawSun = false, sawMoon = false;
        for (int k = output.nodeLightOffsets[n]; k < output.nodeLightOffsets[n + 1]; ++k)
        {
            const Light* light = output.visibleLights[static_cast<int>(output.nodeLightIndices[static_cast<uint32_t>(k)])].light;
            sawSun |= light == sun;
            sawMoon |= light == moon;
        }
        EXPECT_EQ(sawSun, c->sun);
        EXPECT_EQ(sawMoon, c->moon);
        EXPECT_EQ(output.nodeLightOffsets[n + 1] - output.nodeLightOffsets[n], (c->sun ? 1 : 0) + (c->moon ? 1 : 0));
    }
}

TEST_F(CameraSceneTest, EveryPathClearsOnceVertexLitCamerasDrawVertexLitPassesOnlyAndPrePassOnesDrawAsForward)
{
    GetGraphicsCaps().supportsDeferredLighting = true;
    GetGraphicsCaps().hasRenderToTexture = true;
    Shader* lit = MakeShader(kForwardShader);
    Shader* unlit = MakeShader(scene_test::kUnlitColorShader);
    MakeRenderer("lit", Vector3f(0, 0, 10), MakeMaterial(lit, ColorRGBAf(1, 1, 1, 1)));
    MakeRenderer("glass", Vector3f(1, 0, 10), MakeMaterial(unlit, ColorRGBAf(0, 0, 1, 1), 3000));
    Light* sun = MakeLight("sun", kLightDirectional, Vector3f(0, 5, 0));
    sun->SetRenderMode(kLightRenderImportant);
    Light* lamp = MakeLight("lamp", kLightPoint, Vector3f(0, 0, 8), 5.0f);
    lamp->SetRenderMode(kLightRenderImportant);
    Camera* camera = MakeCamera();
    // Each path clears the target once. The forward and pre-pass cameras draw the lit
    // object's base and additive passes and the transparent one; the vertex-lit camera
    // only the transparent one (the lit shader has no vertex-lit sub-shader).
    for (int path : {kRenderPathVertex, kRenderPathForward, kRenderPathPrePass})
    {
        SCOPED_TRACE(path);
        camera->SetRenderingPath(path);
        ASSERT_EQ(camera->GetRenderingPath(), path);
        EXPECT_EQ(RenderAndCountDraws(*camera), path == kRenderPathVertex ? 1u : 3u);
        EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "Clear 7"), 1);
    }
}

TEST_F(CameraSceneTest, OpaqueDrawsNearestFirstAndTransparentFarthestFirst)
{
    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    Vanta::Material* opaque = MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1));
    Vanta::Material* transparent = MakeMaterial(shader, ColorRGBAf(0, 0, 1, 1), 3000);
    MakeRenderer("opaque 10", Vector3f(0, 0, 10), opaque);
    MakeRenderer("opaque 5", Vector3f(1, 0, 5), opaque);
    MakeRenderer("opaque 15", Vector3f(-1, 0, 15), opaque);
    MakeRenderer("transparent 10", Vector3f(0, 1, 10), transparent);
    MakeRenderer("transparent 5", Vector3f(1, 1, 5), transparent);
    MakeRenderer("transparent 15", Vector3f(-1, 1, 15), transparent);
    Camera* camera = MakeCamera();
    // Equal states: each list reaches the batch routine as one run (one batched draw), in
    // drawing order.
    EXPECT_EQ(RenderAndCountDraws(*camera), 2u);
    const std::vector<std::vector<std::string>> expected = {
        {"opaque 5", "opaque 10", "opaque 15"},
        {"transparent 15", "transparent 10", "transparent 5"},
    };
    EXPECT_EQ(BatchRuns(), expected);
}

// Many objects at random distances: the forward loop draws each material's opaque
// objects as one run, the runs by queue then material, nearest first inside a run; the
// transparent ones farthest first.
TEST_F(CameraSceneTest, ManyObjectsDrawInQueueMaterialAndDistanceOrder)
{
    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    std::vector<Vanta::Material*> opaque;
    for (int m = 0; m < 3; ++m)
        opaque.push_back(MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1)));
    opaque.push_back(MakeMaterial(shader, ColorRGBAf(0, 1, 0, 1), 1500)); // an earlier queue
    Vanta::Material* transparent = MakeMaterial(shader, ColorRGBAf(0, 0, 1, 1), 3000);

    struct Placed
    {
        std::string name;
        float distance;
        int queue;
        int materialID;
    };
    std::vector<Placed> opaqueObjects, transparentObjects;
    uint32_t seed = 12345;
    auto next = [&seed](float low, float high) {
        seed = seed * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 80; ++i)
    {
        const Vector3f position(next(-2, 2), next(-1.5f, 1.5f), next(4, 60));
        const std::string name = "object " + std::to_string(i);
        Vanta::Material* material = i % 5 == 4 ? transparent : opaque[static_cast<size_t>(i % 4)];
        MakeRenderer(name.c_str(), position, material);
        const Placed placed{name, Magnitude(position), material->GetCustomRenderQueue(), material->GetInstanceID()};
        (material == transparent ? transparentObjects : opaqueObjects).push_back(placed);
    }
    Camera* camera = MakeCamera();
    RenderAndCountDraws(*camera);

    std::stable_sort(opaqueObjects.begin(), opaqueObjects.end(), [](const Placed& a, const Placed& b) {
        if (a.queue != b.queue)
            return a.queue == 1500;
        if (a.materialID != b.materialID)
            return a.materialID < b.materialID;
        return a.distance < b.distance;
    });
    std::stable_sort(transparentObjects.begin(), transparentObjects.end(),
                     [](const Placed& a, const Placed& b) { return a.distance > b.distance; });
    std::vector<std::vector<std::string>> expected(5);
    for (size_t i = 0; i < opaqueObjects.size(); ++i)
        expected[i / 16].push_back(opaqueObjects[i].name);
    for (const Placed& placed : transparentObjects)
        expected[4].push_back(placed.name);
    EXPECT_EQ(BatchRuns(), expected);
}

TEST_F(CameraSceneTest, TwoEqualStateRenderersDrawAsOneRunAndDifferentMaterialsApart)
{
    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    Vanta::Material* shared = MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1));
    MakeRenderer("first", Vector3f(-1, 0, 10), shared);
    MakeRenderer("second", Vector3f(1, 0, 10), shared);
    Camera* camera = MakeCamera();
    EXPECT_EQ(RenderAndCountDraws(*camera), 1u);
    ASSERT_EQ(BatchRuns().size(), 1u);
    EXPECT_EQ(BatchRuns()[0].size(), 2u);

    // A third renderer with its own material is drawn on its own.
    BatchRuns().clear();
    MakeRenderer("third", Vector3f(0, 1, 10), MakeMaterial(shader, ColorRGBAf(0, 1, 0, 1)));
    EXPECT_EQ(RenderAndCountDraws(*camera), 2u);
    ASSERT_EQ(BatchRuns().size(), 1u);
    EXPECT_EQ(BatchRuns()[0].size(), 2u);
}

namespace
{
// A renderer of a kind the batch has no routine for; it records the channel maps it
// is drawn with.
class KindRenderer : public BaseRenderer
{
public:
    KindRenderer(RendererType type, Vanta::Material* material, const Vector3f& position)
        : BaseRenderer(type), m_Material(material), m_Position(position)
    {
    }
    void Render(int subset, const VertexChannelMap& channels) override
    {
        drawn.push_back({subset, channels.GetSourceMask()});
    }
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix = Matrix4x4f::Identity();
        m_TransformInfo.worldAABB = AABB(m_Position, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    PPtr<Vanta::Material> GetMaterial(int) const override { return PPtr<Vanta::Material>(m_Material); }
    void SetSceneHandle(int handle) override { this->handle = handle; }

    std::vector<std::pair<int, uint32_t>> drawn;
    int handle = -1;

private:
    Vanta::Material* m_Material;
    Vector3f m_Position;
};
} // namespace

// Renderers of every kind are drawn with the pass's channel map: kinds without a batch
// routine alone, between runs of mesh renderers that still batch.
TEST_F(CameraSceneTest, EveryRendererKindDrawsWithThePassChannelMap)
{
    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    Vanta::Material* shared = MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1));
    MakeRenderer("first", Vector3f(-1, 0, 10), shared);
    MakeRenderer("second", Vector3f(1, 0, 10), shared);
    std::vector<std::unique_ptr<KindRenderer>> others;
    for (RendererType type : {kRendererSkinnedMesh, kRendererParticle, kRendererIntermediate})
        others.push_back(std::make_unique<KindRenderer>(type, shared, Vector3f(0, 2, 10)));
    for (auto& other : others)
        other->handle = GetCullingScene().AddRenderer(*other);
    Camera* camera = MakeCamera();
    RenderAndCountDraws(*camera);
    for (auto& other : others)
    {
        ASSERT_EQ(other->drawn.size(), 1u) << int(other->GetRendererType());
        EXPECT_EQ(other->drawn[0].first, 0);
        EXPECT_NE(other->drawn[0].second & (1u << kShaderChannelVertex), 0u);
    }
    ASSERT_EQ(BatchRuns().size(), 1u);
    EXPECT_EQ(BatchRuns()[0].size(), 2u);
    for (auto& other : others)
        GetCullingScene().RemoveRenderer(other->handle);
}

// A drawable of a component renderer's kind that is no component is not taken for one.
TEST_F(CameraSceneTest, ADrawableThatIsNoComponentIsNoRendererWhateverItsKind)
{
    for (RendererType type : {kRendererMesh, kRendererSkinnedMesh, kRendererParticle, kRendererIntermediate})
    {
        KindRenderer drawable(type, nullptr, Vector3f(0, 0, 0));
        EXPECT_EQ(Renderer::FromBaseRenderer(&drawable), nullptr) << int(type);
        EXPECT_FALSE(RendererUsesLightProbes(&drawable)) << int(type);
    }
    Vanta::Material* material = MakeMaterial(MakeShader(scene_test::kUnlitColorShader), ColorRGBAf(1, 0, 0, 1));
    Renderer* renderer = MakeRenderer("component", Vector3f(0, 0, 10), material);
    EXPECT_EQ(Renderer::FromBaseRenderer(renderer), renderer);
}

TEST_F(CameraSceneTest, TheMessagesOfACullAndARenderComeInOrder)
{
    objects_test::RebuildMessageRegistry([] {
        RegisterMessageHandler(Camera::kClassID, kOnPreCull, &RecordEvent<&kOnPreCull>, 0);
        RegisterMessageHandler(Camera::kClassID, kOnPreRender, &RecordEvent<&kOnPreRender>, 0);
        RegisterMessageHandler(Camera::kClassID, kOnPostRender, &RecordEvent<&kOnPostRender>, 0);
        RegisterMessageHandler(kClassTransform, kOnBecameVisible, &RecordEvent<&kOnBecameVisible>, 0);
        RegisterMessageHandler(kClassTransform, kOnWillRenderObject, &RecordEvent<&kOnWillRenderObject>, 0);
    });
    Shader* shader = MakeShader(scene_test::kUnlitColorShader);
    MeshRenderer* seen = MakeRenderer("seen", Vector3f(0, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1)));
    Camera* camera = MakeCamera();
    // As a script component answering "OnWillRenderObject" on its game object would.
    FlushRendererUpdates();
    seen->MessageInterestChanged(Renderer::kWillRenderObjectMessageBit);
    EXPECT_EQ(RenderAndCountDraws(*camera), 1u);
    const std::vector<std::string> expected = {"OnPreCull", "OnBecameVisible", "OnWillRenderObject", "OnPreRender",
                                               "OnPostRender"};
    EXPECT_EQ(SceneEvents(), expected);
}

namespace
{
// What the first delivery of the message destroys (DestroyImmediate from a script): a
// game object, or with kOtherRenderer the renderer of the pair that is not receiving.
constexpr InstanceID kOtherRenderer = 1; // run-time ids are even
const ComponentMessage* g_DestroyOnMessage = nullptr;
InstanceID g_DestroyTarget = 0;
InstanceID g_RendererPair[2] = {};

template <const ComponentMessage* Message>
void RecordAndDestroy(Object* receiver, int, MessageData&)
{
    SceneEvents().push_back(Message->name);
    if (Message != g_DestroyOnMessage || g_DestroyTarget == 0)
        return;
    InstanceID target = g_DestroyTarget;
    if (target == kOtherRenderer)
    {
        const InstanceID self = static_cast<Component*>(receiver)->GetGameObject().GetInstanceID();
        target = g_RendererPair[0] == self ? g_RendererPair[1] : g_RendererPair[0];
    }
    g_DestroyTarget = 0;
    DestroyObjectImmediate(Object::FindByInstanceID(target), false);
}
} // namespace

// Scripts called while a camera culls and draws may destroy the camera, a renderer or a
// light the cull has seen: nothing destroyed is drawn, lit or told anything afterwards.
TEST_F(CameraSceneTest, ScriptsMayDestroyWhatTheCameraHoldsWhileItCullsAndDraws)
{
    objects_test::RebuildMessageRegistry([] {
        RegisterMessageHandler(Camera::kClassID, kOnPreCull, &RecordAndDestroy<&kOnPreCull>, 0);
        RegisterMessageHandler(Camera::kClassID, kOnPreRender, &RecordAndDestroy<&kOnPreRender>, 0);
        RegisterMessageHandler(Camera::kClassID, kOnPostRender, &RecordAndDestroy<&kOnPostRender>, 0);
        RegisterMessageHandler(kClassTransform, kOnBecameVisible, &RecordAndDestroy<&kOnBecameVisible>, 0);
        RegisterMessageHandler(kClassTransform, kOnWillRenderObject, &RecordAndDestroy<&kOnWillRenderObject>, 0);
    });
    enum Target
    {
        kRenderer,
        kOther,
        kLamp,
        kCamera
    };
    // Two renderers with a base pass and an additive pass for the lamp each. One left:
    // its two passes; the lamp gone: the base passes of both, batched into one draw.
    const std::vector<std::string> all = {"OnPreCull",          "OnBecameVisible", "OnBecameVisible",
                                          "OnWillRenderObject", "OnWillRenderObject", "OnPreRender",
                                          "OnPostRender"};
    const std::vector<std::string> one = {"OnPreCull", "OnBecameVisible", "OnWillRenderObject", "OnPreRender",
                                          "OnPostRender"};
    struct Case
    {
        const char* what;
        const ComponentMessage* message;
        Target target;
        size_t draws;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"OnPreCull destroys a renderer", &kOnPreCull, kRenderer, 2, one},
        {"OnPreCull destroys the camera", &kOnPreCull, kCamera, 0, {"OnPreCull"}},
        {"OnBecameVisible destroys the other renderer", &kOnBecameVisible, kOther, 2, one},
        {"OnWillRenderObject destroys the other renderer", &kOnWillRenderObject, kOther, 2,
         {"OnPreCull", "OnBecameVisible", "OnBecameVisible", "OnWillRenderObject", "OnPreRender", "OnPostRender"}},
        {"OnWillRenderObject destroys the lamp", &kOnWillRenderObject, kLamp, 1, all},
        {"OnPreRender destroys a renderer", &kOnPreRender, kRenderer, 2, all},
        {"OnPreRender destroys the lamp", &kOnPreRender, kLamp, 1, all},
        {"OnPreRender destroys the camera", &kOnPreRender, kCamera, 0,
         {all.begin(), all.end() - 1}},
    };
    Shader* shader = MakeShader(kForwardShader);
    ASSERT_TRUE(shader->IsSupported());
    Vanta::Material* material = MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        MeshRenderer* first = MakeRenderer("first", Vector3f(-1, 0, 10), material);
        MeshRenderer* victim = MakeRenderer("victim", Vector3f(1, 0, 10), material);
        Camera* camera = MakeCamera();
        Light* sun = MakeLight("sun", kLightDirectional, Vector3f(0, 5, 0));
        sun->SetRenderMode(kLightRenderImportant);
        Light* lamp = MakeLight("lamp", kLightPoint, Vector3f(0, 0, 8), 5.0f);
        lamp->SetRenderMode(kLightRenderImportant);
        FlushRendererUpdates();
        // As script components answering "OnWillRenderObject" on their game objects would.
        for (MeshRenderer* renderer : {first, victim})
            renderer->MessageInterestChanged(Renderer::kWillRenderObjectMessageBit);
        g_RendererPair[0] = first->GetGameObject().GetInstanceID();
        g_RendererPair[1] = victim->GetGameObject().GetInstanceID();
        const InstanceID lampID = lamp->GetGameObject().GetInstanceID();
        const InstanceID cameraID = camera->GetGameObject().GetInstanceID();
        const InstanceID targets[] = {g_RendererPair[1], kOtherRenderer, lampID, cameraID};
        g_DestroyOnMessage = c.message;
        g_DestroyTarget = targets[c.target];
        SceneEvents().clear();

        // The player's path: every on-screen camera culled and drawn.
        gfx_test::RecordingVBO* vbo = SharedVBO(*m_Quad);
        const size_t before = vbo ? vbo->draws.size() : 0;
        auto& chunks = static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO());
        const int chunksBefore = chunks.drawCount;
        GetCameraRegistry().RenderOnscreenCameras();
        if (!vbo)
            vbo = SharedVBO(*m_Quad);
        const size_t draws =
            (vbo ? vbo->draws.size() - before : 0) + static_cast<size_t>(chunks.drawCount - chunksBefore);

        EXPECT_EQ(g_DestroyTarget, 0) << "the message came";
        int alive = 0;
        for (InstanceID id : {g_RendererPair[0], g_RendererPair[1], lampID, cameraID})
            alive += Object::FindByInstanceID(id) ? 1 : 0;
        EXPECT_EQ(alive, 3) << "one of them destroyed";
        EXPECT_EQ(GetDeferredDeletionCount(), 0u);
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(SceneEvents(), c.events);
        g_DestroyOnMessage = nullptr;
        g_DestroyTarget = 0;
        for (InstanceID id : m_GameObjects)
            if (Object* object = Object::FindByInstanceID(id))
                DestroyObjectImmediate(object);
        m_GameObjects.clear();
        GetCameraRegistry().ApplyPendingChanges();
    }
}

// The sort keys of the forward loop, one pair of entries at a time.
TEST(ForwardPassOrderTest, KeysDecideInTheirOrder)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto entry = [](float distance, int staticKey = 0, int queue = 2000) {
        RenderQueueEntry e{};
        e.queue = static_cast<int16_t>(queue);
        e.sortDistance = distance;
        e.staticBatchKey = staticKey;
        e.lightmapIndex = 255;
        return e;
    };
    struct Case
    {
        const char* what;
        RenderQueueEntry a, b;
        uint32_t wordA, wordB;
        bool opaque;
        bool aFirst;
    };
    const Case cases[] = {
        {"lower queue first", entry(-1, 0, 2000), entry(-100, 0, 2001), 0, 0, false, true},
        {"opaque: nearest first", entry(-1), entry(-100), 0, 0, true, true},
        {"transparent: farthest first", entry(-1), entry(-100), 0, 0, false, false},
        {"static batches first, opaque", entry(-100, 7), entry(-1, 0), 0, 0, true, true},
        {"static batches first, transparent", entry(-1, 7), entry(-1, 0), 0, 0, false, true},
        {"first passes before later ones", entry(-100), entry(-1), kForwardFirstPassBit, 0, true, true},
        {"lower pass index first", entry(-1), entry(-100), 1, 0, true, false},
        {"transparent: NaN as +infinity, last", entry(nan), entry(-1), 0, 0, false, false},
        {"transparent: before NaN", entry(-1), entry(nan), 0, 0, false, true},
        {"opaque: NaN as +infinity, nearest", entry(nan), entry(-1), 0, 0, true, true},
        {"equal keys: entry index", entry(-1), entry(-1), 0, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ForwardPassDrawsBefore(c.a, c.wordA, 0, c.b, c.wordB, 1, c.opaque), c.aFirst);
        EXPECT_EQ(ForwardPassDrawsBefore(c.b, c.wordB, 1, c.a, c.wordA, 0, c.opaque), !c.aFirst);
    }
    // NaN distances keep the order strict: a sort of many of them with finite ones ends
    // with every NaN after the finite transparent distances.
    std::vector<RenderQueueEntry> list;
    for (int i = 0; i < 64; ++i)
        list.push_back(entry(i % 3 == 0 ? nan : -static_cast<float>(i)));
    std::vector<int> order(list.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        return ForwardPassDrawsBefore(list[static_cast<size_t>(x)], 0, x, list[static_cast<size_t>(y)], 0, y, false);
    });
    const auto firstNaN = std::find_if(order.begin(), order.end(),
                                       [&](int i) { return std::isnan(list[static_cast<size_t>(i)].sortDistance); });
    EXPECT_TRUE(std::all_of(firstNaN, order.end(),
                            [&](int i) { return std::isnan(list[static_cast<size_t>(i)].sortDistance); }));
    EXPECT_TRUE(std::is_sorted(order.begin(), firstNaN, [&](int x, int y) {
        return list[static_cast<size_t>(x)].sortDistance < list[static_cast<size_t>(y)].sortDistance;
    }));
}

using VertexLitRGBMLightmapTest = CameraSceneTest;

// A lightmapped object on the vertex-lit path draws its lightmapped pass, or both RGBM
// passes where the device takes RGBM lightmaps (the flag counts from level 3 on); an
// object without lightmap draws the plain pass.
TEST_F(VertexLitRGBMLightmapTest, TheDevicesRGBMCapabilityChoosesTheLightmapPasses)
{
    auto* texture = static_cast<Texture2D*>(Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, 0));
    m_Objects.insert(m_Objects.begin(), texture->GetInstanceID());
    auto* settings = static_cast<LightmapSettings*>(Object::Produce(LightmapSettings::kClassID, 0, kMemBaseObject, 0));
    m_Objects.insert(m_Objects.begin(), settings->GetInstanceID());
    std::vector<LightmapData> entries(1);
    entries[0].m_Lightmap = texture;
    settings->SetLightmaps(entries);
    Object* savedSettings = GetManagerInSlot(kLightmapSettingsSlot);
    SetManagerInSlot(kLightmapSettingsSlot, settings);

    Shader* shader = MakeShader(kVertexLitLightmapShader);
    MeshRenderer* renderer = MakeRenderer("baked", Vector3f(0, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 1, 1, 1)));
    renderer->SetLightmapIndex(0);
    Camera* camera = MakeCamera();
    camera->SetRenderingPath(kRenderPathVertex);
    struct Case
    {
        bool flag;
        int level;
        size_t draws;
    } cases[] = {{false, 0, 1u}, {true, 2, 1u}, {true, 3, 2u}, {false, 3, 1u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << " level " << c.level);
        GetGraphicsCaps().hasRGBMLightmaps = c.flag;
        GetGraphicsCaps().rgbmLightmapLevel = c.level;
        EXPECT_EQ(RenderAndCountDraws(*camera), c.draws);
    }
    // Without a lightmap the plain pass, RGBM or not.
    renderer->SetLightmapIndex(255);
    EXPECT_EQ(RenderAndCountDraws(*camera), 1u);
    SetManagerInSlot(kLightmapSettingsSlot, savedSettings);
}
