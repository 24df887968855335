/*
 * Finds the agents near a box and picks a velocity that steers between other agents and walls. The
 * grid is filled by clear and then one addItem per box before queryItems reads it; its buckets are
 * linked lists threaded through a single pool by 16-bit index. The sampler collects obstacles
 * first, then sampleVelocity calls prepare once and scoreVelocity for each candidate within the
 * speed limit, keeping the cheapest. Obstacles stay after a sample, so the sampler must be reset
 * before it describes another agent's surroundings.
 */
#include "runtime/navigation/CrowdAvoidance.h"

#include "runtime/navigation/CrowdMath.h"
#include "runtime/navigation/NavMesh.h"

#include <cmath>
#include <new>

using namespace crowdmath;

// ---------------------------------------------------------------------------
// Neighbour grid

dtNeighbourGrid* createNeighbourGrid()
{
    void* memory = dtAlloc(sizeof(dtNeighbourGrid));
    return memory ? new (memory) dtNeighbourGrid() : nullptr;
}

void destroyNeighbourGrid(dtNeighbourGrid* grid)
{
    if (!grid)
        return;
    // The object was built with placement new in dtAlloc memory, so its destructor is run by hand
    // before the block is freed.
    grid->~dtNeighbourGrid();
    dtFree(grid);
}

dtNeighbourGrid::~dtNeighbourGrid()
{
    dtFree(m_pool);
    dtFree(m_buckets);
}

int dtNeighbourGrid::init(int maxItems)
{
    dtFree(m_pool);
    dtFree(m_buckets);
    m_pool = nullptr;
    m_buckets = nullptr;
    m_poolSize = 0;
    m_bucketCount = 0;
    m_poolHead = 0;
    // Pool indices are stored as uint16_t and 0xffff ends a list, so a cap of 65535 items keeps
    // the largest index at 65534.
    const int size = maxItems < 0 ? 0 : (maxItems > 65535 ? 65535 : maxItems);
    int buckets = 1;
    // hashCell masks with the count minus one, which needs a power of two: 100 items get 128
    // buckets.
    while (buckets < size)
        buckets <<= 1;
    m_pool = static_cast<Item*>(dtAlloc(sizeof(Item) * size_t(size > 0 ? size : 1)));
    m_buckets = static_cast<uint16_t*>(dtAlloc(sizeof(uint16_t) * size_t(buckets)));
    if (!m_pool || !m_buckets)
    {
        dtFree(m_pool);
        dtFree(m_buckets);
        m_pool = nullptr;
        m_buckets = nullptr;
        return 0;
    }
    m_poolSize = size;
    m_bucketCount = buckets;
    clear(1.0f, 1.0f);
    return 1;
}

void dtNeighbourGrid::clear(float cellWidth, float cellDepth)
{
    for (int i = 0; i < m_bucketCount; ++i)
        m_buckets[i] = 0xffff;
    m_poolHead = 0;
    // Inverted bounds let the first box replace them and make a query on an empty grid return
    // nothing.
    m_bounds[0] = m_bounds[1] = 65535;
    m_bounds[2] = m_bounds[3] = -65535;
    m_invCellWidth = 1.0f / cellWidth;
    m_invCellDepth = 1.0f / cellDepth;
}

// Cells that do not fit the items' signed 16 bits are clamped to the edge.
int dtNeighbourGrid::CellOf(float v, float inverse)
{
    const float c = std::floor(v * inverse);
    // The negated test also catches NaN, whose conversion to int would be undefined.
    if (!(c >= -32768.0f))
        return -32768;
    if (c > 32767.0f)
        return 32767;
    return int(c);
}

// Stores one entry in each cell the box touches: with cells 2 wide, x from 1 to 5 takes cells 0, 1
// and 2. Once the pool is full the remaining cells get no entry.
void dtNeighbourGrid::addItem(uint16_t id, float minx, float minz, float maxx, float maxz)
{
    if (!m_pool)
        return;
    const int x0 = CellOf(minx, m_invCellWidth), z0 = CellOf(minz, m_invCellDepth);
    const int x1 = CellOf(maxx, m_invCellWidth), z1 = CellOf(maxz, m_invCellDepth);
    m_bounds[0] = x0 < m_bounds[0] ? x0 : m_bounds[0];
    m_bounds[1] = z0 < m_bounds[1] ? z0 : m_bounds[1];
    m_bounds[2] = x1 > m_bounds[2] ? x1 : m_bounds[2];
    m_bounds[3] = z1 > m_bounds[3] ? z1 : m_bounds[3];
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            if (m_poolHead >= m_poolSize)
                return;
            const int index = m_poolHead++;
            Item& item = m_pool[index];
            item.id = id;
            item.x = int16_t(x);
            item.z = int16_t(z);
            const int h = hashCell(x, z);
            item.next = m_buckets[h];
            m_buckets[h] = uint16_t(index);
        }
}

// Writes at most maxIds ids and returns how many. Matching is by cell, so an id may belong to a
// box that lies outside the one asked for. In flags, 1 walks x backwards and 2 walks z backwards,
// which decides who is kept when the output fills up.
int dtNeighbourGrid::queryItems(float minx, float minz, float maxx, float maxz, uint16_t* ids, int maxIds,
                                int flags) const
{
    if (!m_pool || maxIds <= 0)
        return 0;
    int x0 = CellOf(minx, m_invCellWidth), z0 = CellOf(minz, m_invCellDepth);
    int x1 = CellOf(maxx, m_invCellWidth), z1 = CellOf(maxz, m_invCellDepth);
    x0 = x0 > m_bounds[0] ? x0 : m_bounds[0];
    z0 = z0 > m_bounds[1] ? z0 : m_bounds[1];
    x1 = x1 < m_bounds[2] ? x1 : m_bounds[2];
    z1 = z1 < m_bounds[3] ? z1 : m_bounds[3];
    if (x0 > x1 || z0 > z1)
        return 0;
    int n = 0;
    if (x0 == x1 && z0 == z1)
    {
        // One addItem call enters a cell at most once, so a single-cell query can skip the search
        // for repeated ids that the wider walk below needs.
        for (uint16_t i = m_buckets[hashCell(x0, z0)]; i != 0xffff; i = m_pool[i].next)
        {
            const Item& item = m_pool[i];
            if (item.x == x0 && item.z == z0)
            {
                ids[n++] = item.id;
                if (n >= maxIds)
                    return n;
            }
        }
        return n;
    }
    const int zStep = (flags & 2) ? -1 : 1;
    const int xStep = (flags & 1) ? -1 : 1;
    const int zFirst = zStep > 0 ? z0 : z1, zLast = zStep > 0 ? z1 : z0;
    const int xFirst = xStep > 0 ? x0 : x1, xLast = xStep > 0 ? x1 : x0;
    for (int z = zFirst;; z += zStep)
    {
        for (int x = xFirst;; x += xStep)
        {
            for (uint16_t i = m_buckets[hashCell(x, z)]; i != 0xffff; i = m_pool[i].next)
            {
                const Item& item = m_pool[i];
                // Different cells can hash to one bucket, so the stored cell has to match as well.
                if (item.x != x || item.z != z)
                    continue;
                bool seen = false;
                for (int k = 0; k < n && !seen; ++k)
                    seen = ids[k] == item.id;
                if (seen)
                    continue;
                ids[n++] = item.id;
                if (n >= maxIds)
                    return n;
            }
            if (x == xLast)
                break;
        }
        if (z == zLast)
            break;
    }
    return n;
}

// ---------------------------------------------------------------------------
// Avoidance sampler

dtAvoidanceSampler* createAvoidanceSampler()
{
    void* memory = dtAlloc(sizeof(dtAvoidanceSampler));
    return memory ? new (memory) dtAvoidanceSampler() : nullptr;
}

void destroyAvoidanceSampler(dtAvoidanceSampler* sampler)
{
    if (!sampler)
        return;
    sampler->~dtAvoidanceSampler();
    dtFree(sampler);
}

// Circles past kMaxCircles are dropped silently, so the ones added first are kept.
void dtAvoidanceSampler::addCircle(const float* pos, float radius, float weight, const float* vel, const float* dvel)
{
    if (m_ncircles >= kMaxCircles)
        return;
    Circle& c = m_circles[m_ncircles++];
    vcopy(c.p, pos);
    c.rad = radius;
    c.weight = weight;
    vcopy(c.vel, vel);
    vcopy(c.dvel, dvel);
    vset(c.dp, 0, 0, 0);
    vset(c.np, 0, 0, 0);
}

void dtAvoidanceSampler::addSegment(const float* p, const float* q)
{
    if (m_nsegments >= kMaxSegments)
        return;
    Segment& s = m_segments[m_nsegments++];
    vcopy(s.p, p);
    vcopy(s.q, q);
    s.touch = false;
}

// Works out everything that does not depend on the candidate. scoreVelocity reads dp, np, touch
// and the inverses, so this has to run first, and again after the agent or the obstacles change.
void dtAvoidanceSampler::prepare(const float* pos, const float* dvel, float vmax, const dtAvoidanceSettings& settings)
{
    for (int i = 0; i < m_ncircles; ++i)
    {
        Circle& c = m_circles[i];
        vsub(c.dp, c.p, pos);
        // Coinciding centres give no direction, so +x stands in before the normalize.
        if (vlenSqr(c.dp) < 1e-5f)
            c.dp[0] = 1.0f;
        vnormalize(c.dp);
        float w[3];
        vsub(w, c.dvel, dvel);
        // The sign of this cross product chooses which of the two perpendiculars becomes np, and
        // so which way round the circle the side term charges for.
        const float a = w[0] * c.dp[2] - w[2] * c.dp[0];
        if (a < 0.01f)
        {
            c.np[0] = -c.dp[2];
            c.np[2] = c.dp[0];
        }
        else
        {
            c.np[0] = c.dp[2];
            c.np[2] = -c.dp[0];
        }
    }
    for (int i = 0; i < m_nsegments; ++i)
    {
        Segment& s = m_segments[i];
        float t;
        s.touch = distanceToSegment2DSqr(pos, s.p, s.q, t) < 1e-4f;
    }
    m_settings = settings;
    m_invHorizonTime = 1.0f / settings.horizonTime;
    m_invVmax = 1.0f / vmax;
}

// Returns a penalty, lower being better, built from the distance to the desired and current
// velocities, the side term and the earliest impact.
float dtAvoidanceSampler::scoreVelocity(const float* vcand, const float* pos, float radius, const float* vel,
                                        const float* dvel) const
{
    float tmin = m_settings.horizonTime;
    float side = 0;
    for (int i = 0; i < m_ncircles; ++i)
    {
        const Circle& c = m_circles[i];
        float vab[3];
        // The weight shares out the avoiding: at 1 this is vcand minus the circle's velocity, at
        // 0.5 it is vcand minus the mean of both current velocities.
        for (int k = 0; k < 3; ++k)
            vab[k] = vcand[k] - (vel[k] + c.weight * (c.vel[k] - vel[k]));
        const float toward = 0.5f * vdot2D(c.dp, vab) + 0.5f;
        const float across = 2.0f * vdot2D(c.np, vab);
        side += clampf(toward < across ? toward : across, 0.0f, 1.0f);
        float s[3];
        vsub(s, c.p, pos);
        const float r = radius + c.rad;
        const float cc = vdot2D(s, s) - r * r;
        const float a = vdot2D(vab, vab);
        if (a < 1e-4f)
            continue;
        const float b = vdot2D(vab, s);
        const float d = b * b - a * cc;
        if (d < 0.0f)
            continue;
        const float rd = std::sqrt(d);
        float t0 = (b - rd) / a;
        const float t1 = (b + rd) / a;
        // Entry in the past and exit in the future means the circles overlap now. With the other
        // centre 1 away, r = 2 and relative speed 1, closing gives t0 = -1 and becomes 0.5, while
        // backing off gives -3 and becomes 1.5, so separating is cheaper.
        if (t0 < 0.0f && t1 > 0.0f)
            t0 = -t0 * 0.5f;
        if (t0 >= 0.0f && t0 < tmin)
            tmin = t0;
    }
    if (m_ncircles > 0)
        side /= float(m_ncircles);
    float ts = m_settings.horizonTime;
    for (int i = 0; i < m_nsegments; ++i)
    {
        const Segment& s = m_segments[i];
        const float ex = s.q[0] - s.p[0], ez = s.q[2] - s.p[2];
        if (s.touch)
        {
            // At a touched wall only motion to one side of the line from p to q is free. Sliding
            // along it or standing still counts as an immediate hit, and swapping the end points
            // swaps the free side.
            if (ez * vcand[0] - ex * vcand[2] > 0.0f)
                continue;
            ts = 0.0f;
            break;
        }
        const float d = ex * vcand[2] - ez * vcand[0];
        if (std::fabs(d) < 1e-6f)
            continue;
        const float wx = pos[0] - s.p[0], wz = pos[2] - s.p[2];
        // t is the time to reach the wall's line and u the place along the segment. From the
        // origin at velocity (0, 1), a wall from (-1, 2) to (1, 2) gives t = 2 and u = 0.5.
        const float t = (ez * wx - ex * wz) / d;
        const float u = (vcand[2] * wx - vcand[0] * wz) / d;
        if (t < 0.0f || u < 0.0f || u > 1.0f)
            continue;
        ts = t < ts ? t : ts;
    }
    // Wall times count double, so a wall hit at 2 weighs the same as a circle hit at 4.
    tmin = 2.0f * ts < tmin ? 2.0f * ts : tmin;
    float dv[3], cv[3];
    vsub(dv, vcand, dvel);
    vsub(cv, vcand, vel);
    // The impact term falls from 10 times its weight at time 0 to about 0.91 times at the horizon;
    // the 0.1 keeps the division finite.
    return m_settings.desiredVelocityWeight * vlen2D(dv) * m_invVmax +
           m_settings.currentVelocityWeight * vlen2D(cv) * m_invVmax + m_settings.sideWeight * side +
           m_settings.impactTimeWeight / (0.1f + tmin * m_invHorizonTime);
}

// Returns the number of candidates scored, which is 0 on every early exit. With no obstacles the
// desired velocity is passed on without a limit to vmax.
int dtAvoidanceSampler::sampleVelocity(const float* pos, float radius, float vmax, const float* vel,
                                       const float* dvel, float* nvel, const dtAvoidanceSettings& settings)
{
    if (m_ncircles == 0 && m_nsegments == 0)
    {
        vcopy(nvel, dvel);
        return 0;
    }
    vset(nvel, 0, 0, 0);
    if (vmax < 1e-5f)
        return 0;
    prepare(pos, dvel, vmax, settings);
    int ndivs = settings.divisions == 0 ? 1 : (settings.divisions > 32 ? 32 : settings.divisions);
    int nrings = settings.rings == 0 ? 1 : (settings.rings > 4 ? 4 : settings.rings);
    const int depth = settings.depth;

    // Room for the centre plus at most 4 rings of 32 points, matching the clamps above.
    float pattern[129 * 2];
    int npat = 0;
    pattern[npat * 2 + 0] = 0;
    pattern[npat * 2 + 1] = 0;
    ++npat;
    const float pi = 3.14159265f;
    const float da = (1.0f / float(ndivs)) * pi * 2.0f;
    const float a0 = std::atan2(dvel[2], dvel[0]);
    for (int i = 0; i < nrings; ++i)
    {
        const float r = float(nrings - i) / float(nrings);
        // Angles start at the desired heading, and odd rings turn by half a step so their points
        // fall between those of their neighbours.
        const float a = a0 + ((i & 1) ? pi / float(ndivs) : 0.0f);
        for (int j = 0; j < ndivs; ++j)
        {
            const float angle = a + float(j) * da;
            pattern[npat * 2 + 0] = r * std::cos(angle);
            pattern[npat * 2 + 1] = r * std::sin(angle);
            ++npat;
        }
    }
    float cr = vmax * (1.0f - settings.velocityBias);
    // With a bias of 0.4, vmax 2 and a desired speed of 2, the search starts at speed 0.8 with
    // radius 1.2, so the first outer point is the desired velocity itself.
    float res[3] = {dvel[0] * settings.velocityBias, 0, dvel[2] * settings.velocityBias};
    if (depth == 0)
    {
        vcopy(nvel, res);
        return 0;
    }
    int ns = 0;
    // The small slack keeps candidates at full speed from being rejected through rounding.
    const float limit = (vmax + 0.001f) * (vmax + 0.001f);
    for (int k = 0; k < depth; ++k)
    {
        float minPenalty = kNavFloatMax;
        float best[3] = {0, 0, 0};
        for (int i = 0; i < npat; ++i)
        {
            const float vcand[3] = {res[0] + pattern[i * 2 + 0] * cr, 0.0f, res[2] + pattern[i * 2 + 1] * cr};
            if (vcand[0] * vcand[0] + vcand[2] * vcand[2] > limit)
                continue;
            const float penalty = scoreVelocity(vcand, pos, radius, vel, dvel);
            ++ns;
            if (penalty < minPenalty)
            {
                minPenalty = penalty;
                vcopy(best, vcand);
            }
        }
        vcopy(res, best);
        // The next pass searches around the winner at half the radius, for example 1.2, then 0.6,
        // then 0.3.
        cr *= 0.5f;
    }
    vset(nvel, res[0], 0, res[2]);
    return ns;
}
