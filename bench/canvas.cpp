// A canvas's batches rebuilt from a grid of quads (two materials in runs of 16): the
// elements reordered, cut into runs and written into new batched meshes with their
// per-batch data, beside the same quads transformed, coloured and written with their
// indices into a plain array.
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/render/Camera.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/ui/CanvasBatchMesh.h"
#include "runtime/ui/CanvasElement.h"

#include "bench/support/RatioReporter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// Each element holds a raw pointer into its own inner vector of vertices. Moving a Grid keeps
// those buffers in place; a copy's elements would still point into the first grid.
struct Grid
{
    std::vector<std::vector<UIVertex>> vertices;
    std::vector<CanvasElement> elements;
};

Grid MakeGrid(int count)
{
    Grid grid;
    grid.vertices.resize(size_t(count));
    grid.elements.resize(size_t(count));
    const int columns = 64;
    for (int i = 0; i < count; ++i)
    {
        // Quads are 10 wide at a pitch of 12, so neighbours do not overlap. Element 130 lands in
        // column 2, row 2, at (24, 24).
        const float x = float(i % columns) * 12.0f, y = float(i / columns) * 12.0f;
        const Vector3f corners[4] = {{x, y, 0}, {x, y + 10, 0}, {x + 10, y + 10, 0}, {x + 10, y, 0}};
        std::vector<UIVertex>& v = grid.vertices[size_t(i)];
        v.resize(4);
        for (int c = 0; c < 4; ++c)
        {
            v[size_t(c)] = UIVertex{};
            v[size_t(c)].position = corners[c];
            v[size_t(c)].normal = Vector3f(0, 0, -1);
            v[size_t(c)].color = ColorRGBA32(255, 255, 255, 255);
            v[size_t(c)].tangent = Vector4f(1, 0, 0, -1);
        }
        CanvasElement& e = grid.elements[size_t(i)];
        // Elements 0 to 15 use material 1, 16 to 31 use material 2, 32 to 47 use 1 again, so the
        // material changes at every sixteenth element.
        e.material = (i / 16) % 2 == 0 ? 1 : 2;
        e.order = i;
        e.matrix.SetIdentity();
        // The matrix shifts the quad 5 along x, and rect carries the same shift, so it describes
        // the quad after its transform.
        e.matrix.Get(0, 3) = 5.0f;
        e.rect = Rectf(x + 5.0f, y, 10, 10);
        e.color = ColorRGBAf(1, 0.5f, 0.25f, 1);
        e.vertices = v.data();
        e.vertexCount = 4;
    }
    return grid;
}

void BM_CanvasBatchRebuild(benchmark::State& state, int count)
{
    Grid grid = MakeGrid(count);
    // The table lives across iterations, so each update after the first starts from the batches of
    // the one before.
    CanvasBatchTable table;
    for (auto _ : state)
    {
        UpdateCanvasBatches(grid.elements.data(), count, 1.0f, table);
        benchmark::ClobberMemory();
    }
    // Cleared after the loop, so the cleanup is not timed.
    ClearBatchTable(table);
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_VertexFill(benchmark::State& state, int count)
{
    Grid grid = MakeGrid(count);
    // Four vertices and six indices per quad, sized once up front so the loop does no allocation.
    std::vector<UIVertex> out(size_t(count) * 4);
    std::vector<uint16_t> indices(size_t(count) * 6);
    for (auto _ : state)
    {
        UIVertex* v = out.data();
        uint16_t* index = indices.data();
        uint32_t base = 0;
        for (const CanvasElement& e : grid.elements)
        {
            for (int c = 0; c < e.vertexCount; ++c)
            {
                // Works on a copy, so the grid's own vertices stay as they were and each iteration
                // starts from the same input.
                UIVertex vertex = e.vertices[c];
                vertex.position = e.matrix.MultiplyPoint3(vertex.position);
                // Products are cut, not rounded: a green of 255 * 0.5 = 127.5 is stored as 127,
                // and a blue of 63.75 as 63.
                vertex.color = ColorRGBA32(uint8_t(vertex.color.r * e.color.r), uint8_t(vertex.color.g * e.color.g),
                                           uint8_t(vertex.color.b * e.color.b),
                                           uint8_t(vertex.color.a * e.color.a * e.alpha));
                *v++ = vertex;
            }
            // Two triangles sharing the edge from corner 2 to corner 0; the second quad, with base
            // 4, writes 4, 5, 6, 6, 7, 4. Indices are 16-bit, so one array can address 16384
            // quads. The largest grid here, 8192 quads, ends at index 32767.
            const uint16_t quad[6] = {0, 1, 2, 2, 3, 0};
            for (uint16_t q : quad)
                *index++ = uint16_t(base + q);
            base += 4;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterGraphicsClasses);
    AddClassRegistration(&RegisterRenderClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    // Static, because the engine keeps using the pointer it is given on the next line.
    static gfx_test::RecordingGfxDevice device;
    SetCurrentGfxDevice(&device);

    // The lambdas capture count by value, since they run later, inside RunWithBaselines, when the
    // loop variable no longer exists.
    for (int count : {1024, 8192})
    {
        benchmark::RegisterBenchmark(("CanvasBatchRebuild/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) { BM_CanvasBatchRebuild(state, count); });
        benchmark::RegisterBenchmark(("VertexFill/" + std::to_string(count)).c_str(),
                                     [count](benchmark::State& state) { BM_VertexFill(state, count); });
    }
    return vanta::bench::RunWithBaselines(
        argc, argv, "Throughput relative to the plain vertex fill of the same quads in the same run (higher is faster):",
        {
            {"CanvasBatchRebuild/1024", "VertexFill/1024"},
            {"CanvasBatchRebuild/8192", "VertexFill/8192"},
        });
}
