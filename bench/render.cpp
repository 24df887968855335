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
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/core/math/Intersection.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/render/Renderer.h"
#include "runtime/render/culling/CullingScene.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kPoints = 1024;

struct Scene
{
    Camera* camera = nullptr;
    std::vector<Vector3f> points;

    Scene()
    {
        AddClassRegistration(&RegisterRenderClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        SetCameraWindowRect(Rectf(0, 0, 1280, 720));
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

// A renderer with a unit box (the class id of a renderer class without its own handlers).
class BoxRenderer final : public Renderer
{
public:
    explicit BoxRenderer(MemoryLabel label) : Renderer(kRendererParticle, label, 0) {}
    int GetClassID() const override { return 26; }
    void Render(int, uint32_t) override {}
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
} // namespace

BENCHMARK(BM_Baseline_PrecomputedProjection);
BENCHMARK(BM_Camera_WorldToScreenPoint);
BENCHMARK(BM_Baseline_MoveTransformsAndBoxes);
BENCHMARK(BM_Renderers_MoveRenderers);
BENCHMARK(BM_Baseline_BoxesAgainstPlanes);
BENCHMARK(BM_CullingScene_CullNodeLists);

int main(int argc, char** argv)
{
    return vanta::bench::RunWithBaselines(
        argc, argv, "Throughput relative to the plain loop of the same work in the same run (higher is faster):",
        {
            {"BM_Camera_WorldToScreenPoint", "BM_Baseline_PrecomputedProjection"},
            {"BM_Renderers_MoveRenderers", "BM_Baseline_MoveTransformsAndBoxes"},
            {"BM_CullingScene_CullNodeLists", "BM_Baseline_BoxesAgainstPlanes"},
        });
}
