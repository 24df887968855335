// World-to-screen conversion of a camera with cached matrices, beside the same
// projection done by a precomputed view-projection matrix and viewport in a plain loop
// (the least work the conversion can do), measured in the same run.
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"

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
} // namespace

BENCHMARK(BM_Baseline_PrecomputedProjection);
BENCHMARK(BM_Camera_WorldToScreenPoint);

int main(int argc, char** argv)
{
    return vanta::bench::RunWithBaselines(
        argc, argv, "Throughput relative to the plain projection loop in the same run (higher is faster):",
        {
            {"BM_Camera_WorldToScreenPoint", "BM_Baseline_PrecomputedProjection"},
        });
}
