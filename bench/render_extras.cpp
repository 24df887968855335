// A 1,000-point local-space line drawn for a camera on the recording device (points
// through the transform, the camera-facing strip written into the device's dynamic
// chunk) beside the strip formula written straight into an array; and 3,000 halos
// written by the halo manager's vertex writer into the device's dynamic chunk beside a
// plain loop of the same formula into an array.
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/programs/ShaderChannels.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/CameraRegistry.h"
#include "runtime/render/Halo.h"
#include "runtime/render/LineRenderer.h"

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr int kPoints = 1000;
constexpr int kHalos = 3000;

// Shared by the four benchmarks and filled by main before any of them runs; the benchmarks do not
// check the pointers.
gfx_test::RecordingGfxDevice* g_Device = nullptr;
LineRenderer* g_Line = nullptr;
Camera* g_Camera = nullptr;
VertexChannelMap g_Channels;
std::vector<Vector3f> g_Points;
std::vector<StripVertex> g_Strip;
// The plain strip's end colours, opaque white fading to transparent white. They have to agree with
// the colours the line renderer holds, or the two sides do different work.
const uint8_t g_Start[4] = {255, 255, 255, 255};
const uint8_t g_End[4] = {255, 255, 255, 0};
std::vector<HaloInstance> g_Halos;
std::vector<StripVertex> g_HaloOut;

// Draws the line that main set up, with the camera main made current. One item is one point, as in
// the plain strip.
void BM_LineRenderer(benchmark::State& state)
{
    for (auto _ : state)
    {
        g_Line->Render(0, g_Channels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

// The strip formula with the end colours and the bounds of the input points, the points
// through a local-to-world matrix.
void BM_PlainStrip(benchmark::State& state)
{
    // Both matrices are fetched once outside the loop, so the timed part is only the work done per
    // point.
    Matrix4x4f localToWorld;
    g_Line->GetGameObject().GetTransformComponent()->ComputeLocalToWorld(localToWorld);
    const Matrix4x4f view = g_Camera->GetWorldToCameraMatrix();
    MinMaxBox bounds = EmptyMinMaxBox();
    for (auto _ : state)
    {
        // Dividing by the last index makes t run from exactly 0 to exactly 1; this needs at least
        // two points.
        const float last = float(kPoints - 1);
        // The transformed next point is carried into the following step, so each point goes
        // through the matrices once per pass.
        Vector3f next = view.MultiplyPoint3(localToWorld.MultiplyPoint3(g_Points[0]));
        Vector3f direction(0, 0, 0);
        for (int i = 0; i < kPoints; ++i)
        {
            const float t = float(i) / last;
            const Vector3f p = next;
            // The last point has no successor and keeps the direction of the segment before it:
            // point 999 uses the one from 998 to 999.
            if (i < kPoints - 1)
            {
                next = view.MultiplyPoint3(localToWorld.MultiplyPoint3(g_Points[size_t(i) + 1]));
                direction = p - next;
            }
            // The x and y of the cross product of the view-space point and the segment direction.
            // The camera sits at the origin there, so the result is perpendicular to the line of
            // sight and the strip faces the camera. For p = (0, 0, -5) and direction (0, -1, 0) it
            // is (-5, 0), a purely sideways offset.
            const float cx = p.y * direction.z - p.z * direction.y;
            const float cy = p.z * direction.x - p.x * direction.z;
            const float l = cx * cx + cy * cy;
            // A segment of no length or pointing straight at the camera gives a zero cross
            // product; k = 0 then puts both vertices on the point instead of dividing by zero.
            const float k = l == 0.0f ? 0.0f : 1.0f / std::sqrt(l);
            // Half the width, since each vertex moves this far to its own side: 0.25 at the start,
            // 0.125 at the end.
            const float h = ((1 - t) * 0.5f + t * 0.25f) * 0.5f;
            // Both end colours mixed per channel and back to bytes.
            uint8_t bytes[4];
            for (int c = 0; c < 4; ++c)
            {
                const float v = g_Start[c] / 255.0f * (1 - t) + g_End[c] / 255.0f * t;
                // Clamped before the cast so float error cannot push a byte out of range; adding
                // 0.5 rounds to nearest. At i = 333 the alpha is about 2/3, which gives 170.
                bytes[c] = v > 1.0f ? 255 : static_cast<uint8_t>(std::max(v, 0.0f) * 255.0f + 0.5f);
            }
            const ColorRGBA32 color(bytes[0], bytes[1], bytes[2], bytes[3]);
            const Vector3f& source = g_Points[size_t(i)];
            // Taken from the untransformed points. The box is not reset between passes, so later
            // passes repeat the comparisons without changing it.
            bounds.min = Vector3f(std::min(bounds.min.x, source.x), std::min(bounds.min.y, source.y),
                                  std::min(bounds.min.z, source.z));
            bounds.max = Vector3f(std::max(bounds.max.x, source.x), std::max(bounds.max.y, source.y),
                                  std::max(bounds.max.z, source.z));
            // Two vertices per point, at 2i and 2i + 1, on opposite sides of the line; t runs
            // along the texture and 1 or 0 across it.
            g_Strip[2 * size_t(i)] = StripVertex{Vector3f(p.x - cx * k * h, p.y - cy * k * h, p.z), color, t, 1};
            g_Strip[2 * size_t(i) + 1] = StripVertex{Vector3f(p.x + cx * k * h, p.y + cy * k * h, p.z), color, t, 0};
        }
        benchmark::DoNotOptimize(bounds);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}

void BM_Halos(benchmark::State& state)
{
    const Matrix4x4f view = g_Camera->GetWorldToCameraMatrix();
    DynamicVBO& vbo = g_Device->GetDynamicVBO();
    for (auto _ : state)
    {
        void* vertices = nullptr;
        void* indices = nullptr;
        // Asks for the worst case of 21 vertices per halo and no indices; the release below passes
        // the count really written, and the draw follows the release.
        if (!vbo.GetChunk(kStripChannelMask, 21 * kHalos, 0, kDynamicTriangleStrip, &vertices, &indices))
            state.SkipWithError("no chunk");
        const uint32_t written =
            WriteHaloVertices(g_Halos.data(), g_Halos.size(), view, ~0u, static_cast<StripVertex*>(vertices));
        vbo.ReleaseChunk(written, 0);
        vbo.DrawChunk(g_Channels);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHalos);
}

// The same 21 vertices a halo, written straight into an array.
void BM_PlainHalos(benchmark::State& state)
{
    const Matrix4x4f view = g_Camera->GetWorldToCameraMatrix();
    for (auto _ : state)
    {
        StripVertex* v = g_HaloOut.data();
        for (const HaloInstance& halo : g_Halos)
        {
            const Vector3f p = view.MultiplyPoint3(halo.position);
            const float r = halo.size;
            // View space looks down negative z, so this drops halos behind the camera or closer
            // than their own radius. With r = 0.5, a centre at z = -0.4 is skipped and one at -40
            // is drawn.
            if (p.z > -r)
                continue;
            // The centre is lifted towards the camera by a third of the radius, so the halo is a
            // shallow cone rather than a flat square.
            const StripVertex c{Vector3f(p.x, p.y, p.z + 0.333f * r), halo.color, 0.5f, 0.5f};
            // Eight points round the square, with the first repeated to close it; each row is an x
            // and y offset, then texture coordinates.
            const float ring[9][4] = {{-r, 0, 0, 0.5f}, {-r, -r, 0, 0}, {0, -r, 0.5f, 0}, {r, -r, 1, 0}, {r, 0, 1, 0.5f},
                                      {r, r, 1, 1},     {0, r, 0.5f, 1}, {-r, r, 0, 1},  {-r, 0, 0, 0.5f}};
            *v++ = c;
            *v++ = c;
            // Alternating rim and centre makes a fan out of a strip, with eight visible triangles.
            // The doubled centres before and after give only zero-area triangles between one halo
            // and the next. The count is 2 + 9 * 2 + 1 = 21.
            for (const auto& q : ring)
            {
                *v++ = StripVertex{Vector3f(p.x + q[0], p.y + q[1], p.z), halo.color, q[2], q[3]};
                *v++ = c;
            }
            *v++ = c;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHalos);
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterRenderClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    static gfx_test::RecordingGfxDevice device;
    static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO()).keepDrawn = false;
    SetCurrentGfxDevice(&device);
    g_Device = &device;
    g_Channels.Bind(kShaderChannelVertex, 0);
    g_Channels.Bind(kShaderChannelColor, 1);
    g_Channels.Bind(kShaderChannelTexCoord0, 2);

    GameObject* cameraObject = objects_test::NewGameObjectWithTransform("camera");
    g_Camera = static_cast<Camera*>(Object::Produce(Camera::kClassID, 0, kMemBaseObject, 0));
    g_Camera->Reset();
    cameraObject->AddComponentInternal(g_Camera);
    cameraObject->Activate();
    GetCameraRegistry().SetCurrentCamera(g_Camera);

    // A helix of radius 1 that turns once in about 63 points and climbs 0.01 per point, so the
    // segment direction keeps changing.
    for (int i = 0; i < kPoints; ++i)
        g_Points.push_back(Vector3f(std::sin(float(i) * 0.1f), float(i) * 0.01f, 5.0f + std::cos(float(i) * 0.1f)));
    g_Strip.resize(2 * size_t(kPoints));
    GameObject* lineObject = objects_test::NewGameObjectWithTransform("line");
    // An offset from the origin, so the local-to-world matrix really moves the points.
    lineObject->GetTransformComponent()->SetPosition(Vector3f(0.5f, -1, 2));
    g_Line = static_cast<LineRenderer*>(Object::Produce(LineRenderer::kClassID, 0, kMemBaseObject, 0));
    g_Line->Reset();
    lineObject->AddComponentInternal(g_Line);
    lineObject->Activate();
    g_Line->SetUseWorldSpace(false);
    g_Line->SetPositions(g_Points.data(), kPoints);
    // These widths are repeated as literals in the plain strip and the end colour as g_End; change
    // them together. The start colour is not set here, so it stays as Reset left it.
    g_Line->GetParameters().startWidth = 0.5f;
    g_Line->GetParameters().endWidth = 0.25f;
    g_Line->GetParameters().m_EndColor = ColorRGBA32(255, 255, 255, 0);

    // A grid 60 wide and 50 high at one depth: i = 125 lands at x = -25, y = -23.
    for (int i = 0; i < kHalos; ++i)
        g_Halos.push_back(HaloInstance{Vector3f(float(i % 60) - 30, float(i / 60) - 25, 40), ColorRGBA32(255, 200, 100, 255),
                                       0.5f, i + 1, 1});
    // Room for every halo, 63,000 vertices, because the plain loop writes through a bare pointer
    // with no bounds check.
    g_HaloOut.resize(21 * size_t(kHalos));

    // Registered here, once the data exists; the names must match the pairs below, measured side
    // first.
    benchmark::RegisterBenchmark("LineRenderer/1000", &BM_LineRenderer);
    benchmark::RegisterBenchmark("PlainStrip/1000", &BM_PlainStrip);
    benchmark::RegisterBenchmark("Halos/3000", &BM_Halos);
    benchmark::RegisterBenchmark("PlainHalos/3000", &BM_PlainHalos);
    return vanta::bench::RunWithBaselines(
        argc, argv, "Throughput relative to the plain loop of the same work in the same run (higher is faster):",
        {
            {"LineRenderer/1000", "PlainStrip/1000"},
            {"Halos/3000", "PlainHalos/3000"},
        });
}
