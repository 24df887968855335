// Light probe queries as renderers make them each frame: 10,000 positions moving slowly
// through a probe grid of about 1,000 cells (5 x 5 x 5 cubes of six tetrahedra each and
// the outer cells of the hull), each looked up through the renderer's cached cell with
// the walk and the 27-value blend, beside the same work without the walk: each known
// cell's weights and blend.
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/render/Camera.h"
#include "runtime/render/MeshRenderer.h"
#include "runtime/render/lighting/LightProbes.h"
#include "runtime/render/lighting/LightProbesTestSupport.h"

#include "bench/support/RatioReporter.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int kCubes = 5;
constexpr int kQueries = 10000;

LightProbes* g_Probes = nullptr;
MeshRenderer* g_Renderer = nullptr;
std::vector<Vector3f> g_Positions;
std::vector<int> g_Cells; // the cell of each position, found once

void BuildGrid()
{
    auto index = [](int x, int y, int z) { return (x * (kCubes + 1) + y) * (kCubes + 1) + z; };
    std::vector<Vector3f> positions;
    for (int x = 0; x <= kCubes; ++x)
        for (int y = 0; y <= kCubes; ++y)
            for (int z = 0; z <= kCubes; ++z)
                positions.emplace_back(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
    // Six tetrahedra a cube, along the paths from its low corner to its high corner.
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    std::vector<probe_test::CellSpec> cells;
    for (int x = 0; x < kCubes; ++x)
        for (int y = 0; y < kCubes; ++y)
            for (int z = 0; z < kCubes; ++z)
                for (const auto& order : orders)
                {
                    int corner[3] = {x, y, z};
                    probe_test::CellSpec cell;
                    cell.probes[0] = index(corner[0], corner[1], corner[2]);
                    for (int step = 0; step < 3; ++step)
                    {
                        ++corner[order[step]];
                        cell.probes[static_cast<size_t>(step + 1)] = index(corner[0], corner[1], corner[2]);
                    }
                    cells.push_back(cell);
                }
    probe_test::BuildProbeSet(*g_Probes, positions, cells);
    for (uint32_t i = 0; i < g_Probes->m_BakedCoefficients.Size(); ++i)
        for (int j = 0; j < 27; ++j)
            g_Probes->m_BakedCoefficients[i].sh[j] = static_cast<float>((i * 7 + static_cast<uint32_t>(j)) % 13);
}

void BM_Interpolate(benchmark::State& state)
{
    float sh[27];
    float weights[4];
    float t = 0.0f;
    for (auto _ : state)
    {
        for (const Vector3f& position : g_Positions)
        {
            int cell = -1;
            g_Probes->GetInterpolatedProbe(position, g_Renderer, sh, cell, weights, t);
            benchmark::DoNotOptimize(sh);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_KnownCellBlend(benchmark::State& state)
{
    float sh[27];
    float weights[4];
    float t = 0.0f;
    for (auto _ : state)
    {
        for (size_t q = 0; q < g_Positions.size(); ++q)
        {
            for (float& value : sh)
                value = 0.0f;
            g_Probes->GetBarycentrics(g_Positions[q], g_Cells[q], weights, t);
            g_Probes->AccumulateCoefficients(g_Cells[q], weights, sh);
            benchmark::DoNotOptimize(sh);
        }
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
} // namespace

int main(int argc, char** argv)
{
    AddClassRegistration(&RegisterRenderClasses);
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    g_Probes = static_cast<LightProbes*>(Object::Produce(LightProbes::kClassID, 0, kMemBaseObject, 0));
    g_Renderer = static_cast<MeshRenderer*>(Object::Produce(MeshRenderer::kClassID, 0, kMemBaseObject, 0));
    BuildGrid();
    // A slow path through the grid: consecutive positions a few hundredths apart.
    const float middle = kCubes * 0.5f;
    for (int q = 0; q < kQueries; ++q)
    {
        const float s = static_cast<float>(q);
        g_Positions.emplace_back(middle + 2.2f * std::sin(s * 0.0011f), middle + 2.2f * std::cos(s * 0.0017f),
                                 middle + 2.2f * std::sin(s * 0.0023f + 1.0f));
    }
    for (const Vector3f& position : g_Positions)
    {
        float weights[4];
        float t = 0.0f;
        int cell = g_Cells.empty() ? -1 : g_Cells.back();
        g_Probes->FindTetrahedron(position, cell, weights, t);
        g_Cells.push_back(cell);
    }
    std::printf("light probes: %d probes, %d cells\n", g_Probes->GetProbeCount(), g_Probes->GetTetrahedronCount());

    benchmark::RegisterBenchmark("LightProbes_Interpolate/10000", &BM_Interpolate);
    benchmark::RegisterBenchmark("Baseline_KnownCellBlend/10000", &BM_KnownCellBlend);
    return vanta::bench::RunWithBaselines(
        argc, argv, "Probe queries relative to blending each known cell without the walk (higher is faster):",
        {{"LightProbes_Interpolate/10000", "Baseline_KnownCellBlend/10000"}});
}
