// Navigation: the sliced A* search (300 iterations a slice) across the demo layout
// stretched over 16 x 16 tiles (from the lower left corner round both walls to the
// upper right of the floor), beside a textbook A* (std::priority_queue with lazy
// deletion, std::unordered_map of visited polygons) over the same polygon graph with
// the same entry points, costs and heuristic.
//
// CrowdUpdate: one update of a crowd of 200 walking agents (radius 0.1, avoidance level
// 3) on the demo layout over 4 x 4 tiles with its per-agent steps as jobs on 4 workers,
// beside the same crowd with every step inline on the caller. Every 30 updates (not
// timed) each agent is sent to the other end of the level, so that they keep walking.
// Both are timed by the wall clock (the workers' time is not the caller's CPU time).
// On a machine with fewer than four processors the row is the crowd on the workers there
// are (two at least) against the same crowd on one worker, and its name says so.
//
// CarveTile: one tile of 8 x 8 cells (64 polygons) carved by 8 boxes turned about y
// (hulls of 10 planes, the builder, the tile data and the tile's replacement in the mesh;
// the baked tile is restored before each run, untimed), beside Clipper subtracting the 8
// hulls' footprints from the same 64 polygons (one difference of all of them, no convex
// merge, no tile written).
#include "runtime/core/math/Intersection.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Quaternion.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/core/threads/JobScheduler.h"
#include "runtime/navigation/Crowd.h"
#include "runtime/navigation/NavMeshCarving.h"
#include "runtime/navigation/NavMeshQuery.h"
#include "tools/navtiles/NavTileWriter.h"

#include <benchmark/benchmark.h>
#include <clipper.hpp>

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <queue>
#include <thread>
#include <string>
#include <unordered_map>
#include <vector>

#include <sched.h>

namespace
{
struct Mesh
{
    std::vector<uint8_t> blob;
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    dtPolyRef from = 0, to = 0;
    float a[3] = {-4.8f, 0, -4.8f};
    float b[3] = {1.8f, 0, 4.8f};

    Mesh()
    {
        navtiles::DemoMeshOptions options;
        options.tilesPerSide = 16;
        options.cellsPerTile = 6;
        blob = navtiles::BuildDemoTileSet(options);
        mesh = createNavMesh();
        mesh->loadTileSet(blob.data(), blob.size());
        query = createNavMeshQuery(mesh, 16384);
        filter.areaCost[2] = 2.0f;
        const float ext[3] = {0.2f, 1, 0.2f};
        query->findNearestPoly(a, ext, &filter, &from, nullptr);
        query->findNearestPoly(b, ext, &filter, &to, nullptr);
    }
    ~Mesh()
    {
        destroyNavMeshQuery(query);
        destroyNavMesh(mesh);
    }
};

Mesh& TheMesh()
{
    static Mesh mesh;
    return mesh;
}

float Dist(const float* p, const float* q)
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// The textbook search: the same graph (polygon links), entry points, costs and heuristic.
int TextbookAStar(const Mesh& m, std::vector<dtPolyRef>& path)
{
    struct Rec
    {
        float pos[3];
        float cost;
        dtPolyRef parent;
        bool closed;
    };
    std::unordered_map<dtPolyRef, Rec> nodes;
    using Entry = std::pair<float, dtPolyRef>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    const dtNavMesh* mesh = m.mesh;
    const dtNavMeshQuery* q = m.query;
    auto heuristic = [&](dtPolyRef ref) {
        float nearest[3];
        q->nearestPointOnPoly(ref, m.b, nearest);
        return 0.999f * Dist(m.b, nearest);
    };
    Rec start{{m.a[0], m.a[1], m.a[2]}, 0, 0, false};
    nodes.emplace(m.from, start);
    open.push({heuristic(m.from), m.from});
    while (!open.empty())
    {
        const dtPolyRef cur = open.top().second;
        open.pop();
        Rec& rec = nodes[cur];
        if (rec.closed)
            continue;
        rec.closed = true;
        if (cur == m.to)
            break;
        const dtMeshTile* tile;
        const dtPoly* poly;
        mesh->tileAndPolyOfRef(cur, &tile, &poly);
        const float curCost = traversalCost(mesh, &m.filter, cur);
        const Rec here = rec;
        for (uint32_t i = poly->firstLink; i != kNavNullLink; i = tile->links[i].next)
        {
            const dtPolyRef next = tile->links[i].ref;
            if (!next || next == here.parent || !q->isTraversable(next, &m.filter))
                continue;
            auto found = nodes.find(next);
            float pos[3];
            if (found != nodes.end())
            {
                if (found->second.closed)
                    continue;
                pos[0] = found->second.pos[0];
                pos[1] = found->second.pos[1];
                pos[2] = found->second.pos[2];
            }
            else
            {
                float l[3], r[3];
                if (dtStatusFailed(q->portalBetween(cur, next, l, r, nullptr, nullptr)))
                    continue;
                const float d[3] = {r[0] - l[0], r[1] - l[1], r[2] - l[2]};
                const float len2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
                float t = 0;
                if (len2 > 0.0001f)
                {
                    t = ((here.pos[0] - l[0]) * d[0] + (here.pos[1] - l[1]) * d[1] + (here.pos[2] - l[2]) * d[2]) / len2;
                    t = std::min(0.95f, std::max(0.05f, t));
                }
                for (int k = 0; k < 3; ++k)
                    pos[k] = l[k] + d[k] * t;
            }
            float cost = here.cost + Dist(pos, here.pos) * curCost;
            float h = 0;
            if (next == m.to)
                cost += Dist(m.b, pos) * traversalCost(mesh, &m.filter, next);
            else
                h = heuristic(next);
            if (found != nodes.end() && cost >= found->second.cost)
                continue;
            Rec& n = nodes[next];
            n = {{pos[0], pos[1], pos[2]}, cost, cur, false};
            open.push({cost + h, next});
        }
    }
    path.clear();
    for (dtPolyRef r = m.to; r && nodes.count(r); r = nodes[r].parent)
        path.push_back(r);
    return int(path.size());
}

void BM_FindPathSliced(benchmark::State& state)
{
    Mesh& m = TheMesh();
    std::vector<dtPolyRef> path(4096);
    int n = 0;
    for (auto _ : state)
    {
        dtStatus s = m.query->beginPathSearch(m.from, m.to, m.a, m.b, &m.filter);
        while (dtStatusInProgress(s))
            s = m.query->stepPathSearch(300, nullptr);
        m.query->endPathSearch(path.data(), &n, int(path.size()));
        benchmark::DoNotOptimize(n);
    }
    if (n < 10 || path[size_t(n) - 1] != m.to)
        state.SkipWithError("no path");
    state.SetItemsProcessed(state.iterations());
}

void BM_FindPathTextbook(benchmark::State& state)
{
    Mesh& m = TheMesh();
    std::vector<dtPolyRef> path;
    int n = 0;
    for (auto _ : state)
    {
        n = TextbookAStar(m, path);
        benchmark::DoNotOptimize(n);
    }
    if (n < 10 || path.front() != m.to)
        state.SkipWithError("no path");
    state.SetItemsProcessed(state.iterations());
}
constexpr int kCrowdAgents = 200;

struct CrowdScene
{
    std::vector<uint8_t> blob;
    dtNavMesh* mesh = nullptr;
    dtCrowd crowd;
    std::vector<int> handles;
    int round = 0;

    explicit CrowdScene(JobScheduler* scheduler)
    {
        navtiles::DemoMeshOptions options;
        options.tilesPerSide = 4;
        options.cellsPerTile = 5;
        blob = navtiles::BuildDemoTileSet(options);
        mesh = createNavMesh();
        mesh->loadTileSet(blob.data(), blob.size());
        crowd.init(4, 100);
        crowd.setNavMesh(mesh, 1.0f);
        crowd.setJobScheduler(scheduler);
        dtCrowdAgentSettings settings;
        settings.radius = 0.1f;
        settings.updateFlags = AGENT_AVOIDANCE | AGENT_AUTO_BRAKE;
        settings.avoidanceLevel = 3;
        for (int i = 0; i < kCrowdAgents; ++i)
        {
            const float pos[3] = {-4.8f + 0.25f * float(i % 20), 0, -4.8f + 0.25f * float(i / 20)};
            int handle = -1;
            if (crowd.addAgent(&handle, pos, settings))
                handles.push_back(handle);
        }
        Retarget();
    }
    ~CrowdScene()
    {
        crowd.purge();
        destroyNavMesh(mesh);
    }
    // Every agent to the far end of the level, alternately up and down.
    void Retarget()
    {
        const bool up = (round++ & 1) == 0;
        for (size_t i = 0; i < handles.size(); ++i)
        {
            const float target[3] = {-4.8f + 0.3f * float(i % 20), 0, (up ? 4.6f : -4.6f) - 0.2f * float(i / 20)};
            dtPolyRef ref = 0;
            float nearest[3];
            crowd.query()->findNearestPoly(target, crowd.queryExtents(), crowd.getAgentFilter(handles[i]), &ref,
                                           nearest);
            if (ref)
                crowd.requestPathTo(handles[i], ref, nearest);
        }
    }
};

void RunCrowd(benchmark::State& state, JobScheduler* scheduler)
{
    CrowdScene scene(scheduler);
    if (scene.handles.size() != size_t(kCrowdAgents))
    {
        state.SkipWithError("agents missing");
        return;
    }
    for (int i = 0; i < 30; ++i)
        scene.crowd.update(1.0f / 30.0f);
    int updates = 0;
    for (auto _ : state)
    {
        if (++updates % 30 == 0)
        {
            state.PauseTiming();
            scene.Retarget();
            state.ResumeTiming();
        }
        scene.crowd.update(1.0f / 30.0f);
    }
    if (scheduler && scene.crowd.lastJobCount() != 4)
        state.SkipWithError("not 4 jobs");
    state.SetItemsProcessed(state.iterations());
}

struct CarveScene
{
    std::vector<uint8_t> blob;
    dtNavMesh* mesh = nullptr;
    std::vector<CarveObstacle> obstacles;

    CarveScene()
    {
        navtiles::GridTileSpec spec;
        spec.tileSize = 8.0f;
        spec.cells = 8;
        navtiles::TileSetParams params;
        params.tileWidth = params.tileHeight = 8.0f;
        params.maxTiles = 1;
        params.maxPolys = 1024;
        blob = navtiles::WriteTileSet(params, {{navtiles::TileRef(0, 1, 1024), navtiles::WriteTile(navtiles::MakeGridTile(spec))}});
        mesh = createNavMesh();
        mesh->loadTileSet(blob.data(), blob.size());
        for (int k = 0; k < 8; ++k)
        {
            const float angle = 0.2f + 0.15f * float(k);
            const Quaternionf rotation{0, std::sin(angle / 2), 0, std::cos(angle / 2)};
            Matrix4x4f m;
            m.SetTRS(Vector3f(1.5f + 1.8f * float(k % 4), 0.5f, k < 4 ? 2.3f : 5.6f), rotation, Vector3f(1, 1, 1));
            CarveObstacle o;
            std::memcpy(o.matrix, m.m_Data, sizeof o.matrix);
            o.halfExtents = Vector3f(0.45f, 0.5f, 0.3f);
            const AABB world = TransformAABBByCorners(AABB(Vector3f(0, 0, 0), o.halfExtents), m);
            o.boundsMin = world.m_Center - world.m_Extent;
            o.boundsMax = world.m_Center + world.m_Extent;
            obstacles.push_back(o);
        }
    }
    ~CarveScene() { destroyNavMesh(mesh); }
};

constexpr double kClipperScale = 16384.0;

ClipperLib::IntPoint ToClipper(float x, float z)
{
    return ClipperLib::IntPoint(ClipperLib::cInt(std::llround(x * kClipperScale)),
                                ClipperLib::cInt(std::llround(z * kClipperScale)));
}

// The part of the x-z plane inside every upright plane of a hull, relative to the tile centre.
ClipperLib::Path Footprint(const CarveHull& hull)
{
    std::vector<std::pair<float, float>> poly = {{-100, -100}, {-100, 100}, {100, 100}, {100, -100}};
    for (int i = 0; i < hull.planeCount; ++i)
    {
        const float* p = hull.planes[i];
        if (std::fabs(p[1]) > 1e-6f)
            continue;
        std::vector<std::pair<float, float>> out;
        for (size_t j = 0; j < poly.size(); ++j)
        {
            const auto& a = poly[j];
            const auto& b = poly[(j + 1) % poly.size()];
            const float da = p[0] * a.first + p[2] * a.second + p[3];
            const float db = p[0] * b.first + p[2] * b.second + p[3];
            if (da <= 0)
                out.push_back(a);
            if ((da < 0) != (db < 0))
            {
                const float t = da / (da - db);
                out.push_back({a.first + (b.first - a.first) * t, a.second + (b.second - a.second) * t});
            }
        }
        poly = out;
    }
    ClipperLib::Path path;
    for (const auto& v : poly)
        path.push_back(ToClipper(v.first, v.second));
    return path;
}

void BM_CarveTile(benchmark::State& state)
{
    CarveScene scene;
    int polys = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        scene.mesh->reloadTileFromSet(scene.blob.data(), scene.blob.size(), 0);
        state.ResumeTiming();
        CarveTile(*scene.mesh, 0, scene.obstacles);
        polys = scene.mesh->tileInSlot(0)->header->polyCount;
    }
    if (polys <= 64)
        state.SkipWithError("nothing carved");
    state.SetItemsProcessed(state.iterations());
}

void BM_CarveTileClipper(benchmark::State& state)
{
    CarveScene scene;
    const dtMeshTile* tile = scene.mesh->tileInSlot(0);
    const dtMeshHeader& h = *tile->header;
    const float cx = (h.bmin[0] + h.bmax[0]) / 2, cz = (h.bmin[2] + h.bmax[2]) / 2;
    ClipperLib::Paths subject, clips;
    for (int i = 0; i < h.polyCount; ++i)
    {
        ClipperLib::Path path;
        const dtPoly& poly = tile->polys[i];
        for (int k = 0; k < poly.vertCount; ++k)
        {
            const float* v = &tile->verts[poly.verts[k] * 3];
            path.push_back(ToClipper(v[0] - cx, v[2] - cz));
        }
        subject.push_back(path);
    }
    for (const CarveObstacle& obstacle : scene.obstacles)
    {
        CarveHull hull;
        if (BuildCarveHull(obstacle, h, hull))
            clips.push_back(Footprint(hull));
    }
    ClipperLib::Paths solution;
    for (auto _ : state)
    {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(subject, ClipperLib::ptSubject, true);
        clipper.AddPaths(clips, ClipperLib::ptClip, true);
        clipper.Execute(ClipperLib::ctDifference, solution, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        benchmark::DoNotOptimize(solution.data());
    }
    if (solution.empty() || clips.size() != 8)
        state.SkipWithError("no difference");
    state.SetItemsProcessed(state.iterations());
}

// Four workers where the machine has four processors; on a smaller machine four workers
// cannot run at once, so the row then measures the workers it has against one worker, the
// same jobs and hand-offs on a single thread.
// The processors this process may run on (its affinity, as a two-processor machine or a
// taskset gives it), not every processor the machine has.
int Processors()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    return static_cast<int>(std::thread::hardware_concurrency());
}

int CrowdWorkers()
{
    const int processors = Processors();
    return processors >= 4 ? 4 : std::max(2, processors);
}

bool CrowdAgainstOneWorker()
{
    return Processors() < 4;
}

void BM_CrowdUpdateWorkers(benchmark::State& state)
{
    static JobScheduler workers(CrowdWorkers(), 16, -1);
    RunCrowd(state, &workers);
}

void BM_CrowdUpdateOneWorker(benchmark::State& state)
{
    static JobScheduler worker(1, 16, -1);
    RunCrowd(state, &worker);
}

void BM_CrowdUpdateInline(benchmark::State& state)
{
    RunCrowd(state, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    GetAllocationManager().PrepareThread(0);
    benchmark::RegisterBenchmark("FindPathTextbook/16x16_tiles", &BM_FindPathTextbook)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("FindPath/16x16_tiles", &BM_FindPathSliced)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("CrowdUpdateInline/200_agents", &BM_CrowdUpdateInline)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    const std::string crowdRow = CrowdAgainstOneWorker()
                                     ? "CrowdUpdate/200_agents_" + std::to_string(CrowdWorkers()) +
                                           "_workers_against_one_worker_fewer_than_4_processors"
                                     : std::string("CrowdUpdate/200_agents");
    const std::string crowdBaseline =
        CrowdAgainstOneWorker() ? "CrowdUpdateOneWorker/200_agents" : "CrowdUpdateInline/200_agents";
    if (CrowdAgainstOneWorker())
        benchmark::RegisterBenchmark("CrowdUpdateOneWorker/200_agents", &BM_CrowdUpdateOneWorker)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    benchmark::RegisterBenchmark(crowdRow.c_str(), &BM_CrowdUpdateWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("CarveTileClipper/8_hulls", &BM_CarveTileClipper)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("CarveTile/8_hulls", &BM_CarveTile)->Unit(benchmark::kMicrosecond);
    std::vector<char*> args = vanta::bench::WithDefaultFlags(
        argc, argv,
        {"--benchmark_repetitions=5", "--benchmark_enable_random_interleaving=true", "--benchmark_min_time=0.2"});
    int count = static_cast<int>(args.size()) - 1;
    benchmark::Initialize(&count, args.data());
    vanta::bench::RatioReporter reporter(
        "Rate relative to the baseline (higher is faster): sliced A* across 16 x 16 tiles against a textbook A* "
        "(std::priority_queue, std::unordered_map) on the same polygon graph; one crowd update of 200 agents with "
        "its steps on 4 workers against the same crowd inline (target >= 1.3x, on 4 or more processors); on "
        "fewer than 4 processors the row is the crowd on the workers there are against one worker, which has no "
        "target (it shows what the workers gain there); one tile carved by 8 boxes against Clipper subtracting "
        "their footprints from its polygons:",
        [crowdBaseline](const std::string& name) -> std::string {
            if (name.rfind("FindPath/", 0) == 0)
                return "FindPathTextbook/16x16_tiles";
            if (name.rfind("CrowdUpdate/", 0) == 0)
                return crowdBaseline + "/real_time";
            if (name.rfind("CarveTile/", 0) == 0)
                return "CarveTileClipper/8_hulls";
            return "";
        });
    reporter.SetThreadedRows([](const std::string& name) { return name.rfind("CrowdUpdate/", 0) == 0; });
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
