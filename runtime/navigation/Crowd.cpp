/*
 * Steers agents along navigation mesh corridors while they avoid each other, obstacles and walls.
 * An update first lists the active slots, serves path requests and refills the neighbour grid,
 * then runs four steps over slices of the active agents, possibly on worker threads, with work on
 * the calling thread in between. Neighbour indices, grid ids and slices count positions in the
 * active lists, agents first and obstacles after them, whereas filters and link traversals are
 * indexed by slot. During the threaded steps an agent's new position and velocity go to staged
 * fields, and update publishes them once all slices are through.
 */
#include "runtime/navigation/Crowd.h"

#include "runtime/core/threads/JobScheduler.h"
#include "runtime/navigation/CrowdMath.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

using namespace crowdmath;

namespace
{
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Upper limit on the grid hits examined for one agent, which lets FindNeighbours work with fixed
// arrays on the stack.
constexpr int kMaxGridCandidates = 64;
// Obstacles compete with agents on the same scale: an agent with a lower priority yields to them
// fully, one at 255 counts as their equal.
constexpr int kObstaclePriority = 255;

// The steps run in this order within one update, and the work done between them reads what the
// step before wrote for all agents.
enum CrowdStep
{
    kStepNeighboursAndCorners,
    kStepPlan,
    kStepSampleAndIntegrate,
    kStepFinish,
};

// Returns raw memory without running constructors, so callers must construct or clear elements
// themselves. A request for 0 elements still allocates one, so a null result means failure and not
// an empty array.
template <class T>
T* AllocArray(int n)
{
    return static_cast<T*>(dtAlloc(sizeof(T) * size_t(n > 0 ? n : 1)));
}
} // namespace

// ---------------------------------------------------------------------------
// Occupied links

dtOccupiedLinkSet::~dtOccupiedLinkSet()
{
    dtFree(m_refs);
}

// Empties the set, so a larger buffer needs no copy of the old entries. If the allocation fails
// the old buffer stays, and insert then drops whatever exceeds its capacity.
void dtOccupiedLinkSet::clearAndReserve(int n)
{
    m_count = 0;
    if (m_capacity >= n)
        return;
    auto* refs = AllocArray<dtPolyRef>(n);
    if (!refs)
        return;
    dtFree(m_refs);
    m_refs = refs;
    m_capacity = n;
}

// Duplicates are refused because remove takes out a single entry; a second copy would keep the
// link occupied after its release.
void dtOccupiedLinkSet::insert(dtPolyRef ref)
{
    if (!m_refs || contains(ref) || m_count >= m_capacity)
        return;
    m_refs[m_count++] = ref;
}

bool dtOccupiedLinkSet::contains(dtPolyRef ref) const
{
    for (int i = 0; m_refs && i < m_count; ++i)
        if (m_refs[i] == ref)
            return true;
    return false;
}

// The last entry fills the gap, so order is lost: removing a from {a, b, c} leaves {c, b}. An
// absent reference changes nothing.
void dtOccupiedLinkSet::remove(dtPolyRef ref)
{
    for (int i = 0; i < m_count; ++i)
        if (m_refs[i] == ref)
        {
            m_refs[i] = m_refs[--m_count];
            return;
        }
}

// ---------------------------------------------------------------------------
// Jobs

int crowdJobCount(int workers, int agents)
{
    // Without workers, or below 50 agents, one slice runs on the caller.
    if (workers <= 0 || agents < 50)
        return 1;
    // Whole batches of 50 agents decide the count, up to the cap. With 3 workers the cap is at
    // most 16, and 120 agents ask for 120 / 50 = 2 jobs.
    const int cap = std::min(4 * workers + 4, kCrowdMaxJobs);
    return std::max(1, std::min(cap, agents / 50));
}

// Divides what is left by the jobs left, so sizes differ by at most one and the last job takes the
// rest. 10 agents over 4 jobs give counts 2, 2, 3, 3 starting at 0, 2, 4, 7. jobs must be at least
// 1 for agents to be covered.
void splitCrowdSlices(int agents, int jobs, int* firstIndex, int* counts)
{
    int first = 0;
    int remaining = agents;
    for (int j = 0; j < jobs; ++j)
    {
        const int n = remaining / (jobs - j);
        firstIndex[j] = first;
        counts[j] = n;
        first += n;
        remaining -= n;
    }
}

// The per-agent steps; each runs over one slice with its job query.
struct CrowdSteps
{
    dtCrowd& c;
    const dtNavMeshQuery* query;

    // Goes from a position in the active list to the agent's slot; the position is not a handle
    // and changes when agents are added or removed.
    dtCrowdAgent& Agent(int activeIndex) { return c.m_agents[c.m_activeAgents[activeIndex]]; }
    int Slot(int activeIndex) const { return c.m_activeAgents[activeIndex]; }

    // The neighbour's position, velocity, radius, height and priority.
    struct Other
    {
        const float* pos;
        const float* vel;
        const float* dvel;
        float radius;
        float height;
        int priority;
        bool obstacle;
    };
    // Indices from m_nactive upwards are obstacles: with 10 active agents, index 12 is
    // m_activeObstacles[2]. An obstacle has no desired velocity, so its velocity serves for both.
    // The pointers lead into live data, which is why positions and velocities must not be written
    // while a step is sampling.
    Other OtherOf(int index)
    {
        if (index < c.m_nactive)
        {
            const dtCrowdAgent& a = Agent(index);
            return {a.pos, a.vel, a.dvel, a.settings.radius, a.settings.height, a.settings.priority, false};
        }
        const dtCrowdObstacle& o = c.m_obstacles[c.m_activeObstacles[index - c.m_nactive]];
        return {o.pos, o.vel, o.vel, o.radius, o.height, kObstaclePriority, true};
    }

    // Collects those the agent may meet within 2 seconds and keeps the soonest. The query box is
    // the agent's sweep over that time, grown by its radius, the same box rebuildNeighbourGrid
    // stores for it.
    void FindNeighbours(int activeIndex)
    {
        dtCrowdAgent& ag = Agent(activeIndex);
        const float r = ag.settings.radius;
        const float x = ag.pos[0], z = ag.pos[2];
        const float vx = ag.vel[0], vz = ag.vel[2];
        // Tells the query the direction of travel: bit 1 for negative x, bit 2 for negative z.
        const int flags = (vx < 0 ? 1 : 0) | (vz < 0 ? 2 : 0);
        uint16_t ids[kMaxGridCandidates];
        const int n = c.m_grid->queryItems(std::min(x, x + 2 * vx) - r, std::min(z, z + 2 * vz) - r,
                                           std::max(x, x + 2 * vx) + r, std::max(z, z + 2 * vz) + r, ids,
                                           kMaxGridCandidates, flags);
        dtCrowdNeighbour found[kMaxGridCandidates];
        int nfound = 0;
        const int total = c.m_nactive + c.m_nactiveObstacles;
        for (int i = 0; i < n; ++i)
        {
            const int id = ids[i];
            // An id at or beyond total would index past the active lists, and the agent's own id
            // would make it avoid itself.
            if (id == activeIndex || id >= total)
                continue;
            const Other o = OtherOf(id);
            // Avoidance is one-sided between unequal priorities: an agent at 50 ignores one at 20,
            // while the one at 20 sees the one at 50. Equals see each other.
            if (o.priority < ag.settings.priority)
                continue;
            // The height ranges must touch, so agents on different floors of a building do not
            // react to each other.
            if (!(o.pos[1] <= ag.pos[1] + ag.settings.height && ag.pos[1] <= o.pos[1] + o.height))
                continue;
            const float dist = vdist2D(ag.pos, o.pos);
            const float gap = dist - o.radius - r;
            // Those already touching keep time 0 and sort to the front.
            float t = 0;
            if (gap > 1e-5f)
            {
                const float rv[3] = {ag.vel[0] - o.vel[0], 0, ag.vel[2] - o.vel[2]};
                const float dp[3] = {o.pos[0] - ag.pos[0], 0, o.pos[2] - ag.pos[2]};
                // Gap divided by closing speed, where the closing speed is dot(rv, dp) / dist.
                // With dist 5, gap 4 and a closing speed of 2 the dot product is 10, giving 5 * 4
                // / 10 = 2 seconds, just kept. Separating pairs give a negative time, and equal
                // velocities divide by zero to infinity; the negated test drops both.
                t = dist * gap / vdot2D(rv, dp);
                if (!(t >= 0.0f && t <= 2.0f))
                    continue;
            }
            found[nfound++] = {id, t};
        }
        const int keep = std::min(nfound, kCrowdMaxNeighbours);
        // Only the front part needs to be in order, since the rest is discarded.
        std::partial_sort(found, found + keep, found + nfound,
                          [](const dtCrowdNeighbour& a, const dtCrowdNeighbour& b) { return a.time < b.time; });
        for (int i = 0; i < keep; ++i)
            ag.neis[i] = found[i];
        ag.nneis = keep;
    }

    // Agents on a link or without avoidance get an empty neighbour list, which also exempts them
    // from separation in planVelocities and from being pushed in resolveCollisions. The corners
    // read here are those left by earlier work, because this runs before
    // updateCornersAndShortcuts.
    void updateNeighboursAndBoundaries(const dtCrowd::Slice& s)
    {
        for (int i = s.first; i < s.first + s.count; ++i)
        {
            dtCrowdAgent& ag = Agent(i);
            if (ag.state != AGENT_STATE_ON_LINK && (ag.settings.updateFlags & AGENT_AVOIDANCE))
                FindNeighbours(i);
            else
                ag.nneis = 0;
        }
        for (int i = s.first; i < s.first + s.count; ++i)
        {
            dtCrowdAgent& ag = Agent(i);
            if (ag.state == AGENT_STATE_ON_LINK || !(ag.settings.updateFlags & AGENT_AVOIDANCE))
                continue;
            const dtAgentCorridor& cor = ag.corridor;
            // With the goal or a link straight ahead the walls are dropped, so sampling cannot be
            // turned away from an end point that lies close to one.
            if (cor.pathCount() == 0 || cor.firstPoly() == cor.lastPoly() ||
                (ag.ncorners > 0 && (ag.cornerFlags[0] & (CORNER_END | CORNER_OFFMESH))))
            {
                ag.boundary.reset();
                continue;
            }
            const float range = ag.settings.radius + 2.0f * vlen(ag.vel);
            // Walls are collected again once the agent has gone a quarter of the range from where
            // they were last gathered. Radius 0.5 at speed 3 gives a range of 6.5, so about 1.6
            // units.
            if (vdist2DSqr(ag.boundary.center(), ag.pos) >= (range * 0.25f) * (range * 0.25f))
                ag.boundary.update(cor.firstPoly(), ag.pos, range, query, &c.m_filters[Slot(i)]);
        }
    }

    // Tests the corridor from its start up to the polygon of the next corner, not the whole path.
    // A corridor already marked invalid is left alone, so this can revoke validity but not restore
    // it.
    void CheckPathAhead(dtCrowdAgent& ag, const dtQueryFilter* filter)
    {
        dtAgentCorridor& cor = ag.corridor;
        if (!cor.isValid() || cor.pathCount() == 0)
            return;
        // Without a corner, the second polygon of the path is used, or the first when there is no
        // other.
        dtPolyRef ahead = ag.ncorners > 0 && ag.cornerPolys[0] ? ag.cornerPolys[0]
                                                               : cor.path()[cor.pathCount() > 1 ? 1 : 0];
        if (!ahead)
            return;
        bool valid = true;
        const dtPolyRef* path = cor.path();
        for (int i = 0; i < cor.pathCount(); ++i)
        {
            if (!query->isTraversable(path[i], filter))
            {
                valid = false;
                break;
            }
            if (path[i] == ahead)
            {
                // The polygons may both be usable while the connection between them has gone, so
                // the last crossing is checked too. The first polygon has no predecessor to check.
                if (i > 0)
                    valid = query->navMesh()->hasDynamicLinkTo(path[i - 1], path[i]);
                break;
            }
        }
        cor.setValid(valid);
    }

    // Refreshes up to three corners for walking agents and straightens the corridor where a direct
    // line is cheaper. The second loop then checks corridors of agents in other states as well,
    // after the shortcuts have changed the paths.
    void updateCornersAndShortcuts(const dtCrowd::Slice& s)
    {
        for (int i = s.first; i < s.first + s.count; ++i)
        {
            dtCrowdAgent& ag = Agent(i);
            if (ag.state != AGENT_STATE_WALKING)
                continue;
            const dtQueryFilter* filter = &c.m_filters[Slot(i)];
            dtAgentCorridor& cor = ag.corridor;
            const dtStatus st =
                cor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, &ag.ncorners, 3, query);
            if (ag.ncorners == 0)
                continue;
            // A single corner has no detour to compare. The squared limit of 1e-4 means a corner
            // nearer than 0.01 units is not worth a shortcut.
            if (ag.ncorners == 1)
            {
                if (st & QUERY_PARTIAL_RESULT)
                    cor.setValid(false);
                else if (vdist2DSqr(ag.cornerVerts, cor.pos()) >= 1e-4f)
                    cor.shortcutToward(ag.cornerVerts, query, filter);
                continue;
            }
            const float* second = &ag.cornerVerts[3];
            if (vdist2DSqr(second, cor.pos()) < 1e-4f)
                continue;
            float t = 0, normal[3], cost = 0, height = 0;
            uint32_t flags = 0;
            // Traces straight to the second corner; t below 1 means the ray stopped early, and the
            // first corner is then needed.
            query->traceRayWithCost(cor.firstPoly(), cor.pos(), second, filter, &t, normal, &flags, &cost, &height);
            if (t != 1.0f)
                continue;
            const float direct = cost;
            float costA = 0, costB = 0;
            // The direct cost is set against the two legs through the first corner, in area costs
            // and not in length: a line of cost 9 replaces legs of 4 and 6, while equal costs
            // change nothing.
            query->traceRayWithCost(cor.firstPoly(), cor.pos(), ag.cornerVerts, filter, &t, normal, &flags, &costA,
                                    &height);
            query->traceRayWithCost(ag.cornerPolys[0], ag.cornerVerts, second, filter, &t, normal, &flags, &costB,
                                    &height);
            if (direct < costA + costB)
                cor.shortcutToward(second, query, filter);
        }
        for (int i = s.first; i < s.first + s.count; ++i)
            CheckPathAhead(Agent(i), &c.m_filters[Slot(i)]);
    }

    // Returns range itself when the goal is not among the known corners, so callers that test for
    // a distance below range see it as not near. Without corners the straight distance to the
    // corridor's target counts.
    static float DistanceToGoal(const dtCrowdAgent& ag, float range)
    {
        if (ag.ncorners == 0)
            return std::min(vdist2D(ag.pos, ag.corridor.target()), range);
        if (ag.cornerFlags[ag.ncorners - 1] & CORNER_END)
            return std::min(vdist2D(ag.pos, &ag.cornerVerts[(ag.ncorners - 1) * 3]), range);
        return range;
    }

    // Sets the desired velocity from the next corner, the brake and the separation from
    // neighbours. It reads the positions of agents in other slices, so it writes no position
    // itself.
    void planVelocities(const dtCrowd::Slice& s)
    {
        const float dt = c.m_dt;
        for (int i = s.first; i < s.first + s.count; ++i)
        {
            dtCrowdAgent& ag = Agent(i);
            ag.braking = 0;
            ag.pendingArrival = 0;
            if (ag.state == AGENT_STATE_IDLE || ag.state == AGENT_STATE_ON_LINK)
            {
                ag.desiredSpeed = 0;
                vset(ag.dvel, 0, 0, 0);
                continue;
            }
            float dir[3] = {0, 0, 0};
            if (ag.state == AGENT_STATE_WALKING)
            {
                // The corridor's target stands in while no corners are known; with an empty path
                // too, the direction stays zero.
                const float* toward = ag.ncorners > 0 ? ag.cornerVerts
                                      : ag.corridor.pathCount() > 0 ? ag.corridor.target()
                                                                    : nullptr;
                if (toward)
                {
                    dir[0] = toward[0] - ag.pos[0];
                    dir[2] = toward[2] - ag.pos[2];
                    const float l = vlen2D(dir);
                    if (l > 0)
                        vscale(dir, dir, 1.0f / l);
                }
            }
            // A stopped or waiting agent keeps its path and direction but wants no speed.
            ag.desiredSpeed = ag.stopped || ag.state == AGENT_STATE_WAITING_FOR_LINK ? 0.0f : ag.settings.maxSpeed;
            // Braking starts within two radii of the goal and scales with speed: it applies once d
            // < r2 * speed / maxSpeed. With speed 2, d 0.5 and dt 0.05 the new speed is 2 - 4 *
            // 0.05 / 1 = 1.8. The arrival test comes first and takes distances shorter than a
            // step, so the division by d does not meet zero and the result stays at half the speed
            // or more.
            if (ag.settings.updateFlags & AGENT_AUTO_BRAKE)
            {
                const float r2 = 2.0f * ag.settings.radius;
                const float speed = vlen(ag.vel);
                const float step = speed * dt;
                const float d = DistanceToGoal(ag, r2);
                // Arrival: the goal lies within the next step. The second half serves fast agents
                // whose step exceeds the braking range. With r2 = 1 and a step of 1.5, a goal at
                // 1.2 is capped to d = 1 and missed by the first half, but 1.2 < 1.5 catches it.
                if ((d < step + 1e-4f && d < r2) || (r2 < step && DistanceToGoal(ag, step) < step))
                {
                    ag.desiredSpeed = 0;
                    ag.corridor.collapseToTarget();
                    // Published once every slice has planned: other agents read this one's position.
                    ag.pendingArrival = 1;
                    ag.boundary.reset();
                    ag.braking = 1;
                }
                else if (d < r2 && d * ag.settings.maxSpeed < r2 * speed)
                {
                    // A constant deceleration that stops at the goal, from the agent's own speed
                    // (above its maximum after a lower one was set); a stopped or waiting agent
                    // (desired speed 0) is not set moving by it.
                    if (ag.desiredSpeed > 0.0f)
                        ag.desiredSpeed = speed - speed * speed * dt / (2.0f * d);
                    // A braking agent follows dvel and integrateAgents overwrites its sampled
                    // velocity, so walls have no say in this step.
                    ag.boundary.reset();
                    ag.braking = 1;
                }
            }
            vscale(ag.dvel, dir, ag.desiredSpeed);
            ag.dvel[1] = 0;
            // Separation reaches 2.5 radii and applies between agents; obstacles are left to
            // avoidance and collision handling.
            const float sepRange = 2.5f * ag.settings.radius;
            float push[3] = {0, 0, 0};
            float count = 0;
            for (int k = 0; k < ag.nneis; ++k)
            {
                const int index = ag.neis[k].index;
                if (index >= c.m_nactive)
                    continue;
                const dtCrowdAgent& other = Agent(index);
                float diff[3] = {ag.pos[0] - other.pos[0], 0, ag.pos[2] - other.pos[2]};
                const float d2 = vdot2D(diff, diff);
                // Nearly coincident agents give no usable direction and would divide by almost
                // zero; resolveCollisions parts them.
                if (d2 < 1e-5f || d2 > sepRange * sepRange)
                    continue;
                const float dist = std::sqrt(d2);
                const float f = other.settings.priority > ag.settings.priority ? 2.0f : 1.0f;
                const float ratio = dist / sepRange;
                // Fades from 0.7 at contact of centres to 0 at the edge of the range, doubled
                // against a higher priority. At half the range it is 0.75 * 0.7 = 0.525, or 1.05
                // when doubled.
                const float weight = (1.0f - ratio * ratio) * 0.7f * f;
                vmad(push, push, diff, weight / dist);
                count += 1.0f;
            }
            if (count > 1e-4f)
            {
                vmad(ag.dvel, ag.dvel, push, 1.0f / count);
                const float sp2 = vlenSqr(ag.dvel);
                const float desired2 = ag.desiredSpeed * ag.desiredSpeed;
                // Separation must not add speed. When the desired speed is 0 the factor is 0, so
                // neighbours cannot set a stopped or waiting agent moving.
                if (sp2 > desired2)
                    vscale(ag.dvel, ag.dvel, desired2 / sp2);
            }
        }
    }

    // Chooses nvel around neighbours and walls. Other slices read pos, vel and dvel of these
    // agents meanwhile, so the result goes to nvel alone.
    void sampleAvoidanceVelocities(const dtCrowd::Slice& s)
    {
        dtAvoidanceSampler sampler;
        for (int i = s.first; i < s.first + s.count; ++i)
        {
            dtCrowdAgent& ag = Agent(i);
            if (ag.state == AGENT_STATE_ON_LINK)
                continue;
            if (!(ag.settings.updateFlags & AGENT_AVOIDANCE))
            {
                vcopy(ag.nvel, ag.dvel);
                continue;
            }
            // One sampler serves the whole slice, so the circles and segments of the previous
            // agent must go first.
            sampler.reset();
            for (int k = 0; k < ag.nneis; ++k)
            {
                const Other o = OtherOf(ag.neis[k].index);
                // The third argument is the agent's share of the evasion: all of it against
                // obstacles and higher priorities, half against equals, which do the other half.
                // Lower priorities were already left out by FindNeighbours.
                if (o.obstacle)
                    sampler.addCircle(o.pos, o.radius, 1.0f, o.vel, o.vel);
                else
                    sampler.addCircle(o.pos, o.radius, o.priority > ag.settings.priority ? 1.0f : 0.5f, o.vel,
                                      o.dvel);
            }
            for (int k = 0; k < ag.boundary.segmentCount(); ++k)
            {
                const float* p = &ag.boundary.segment(k).s[0];
                const float* q = &ag.boundary.segment(k).s[3];
                // Walls count from one side only. Seen from the origin, p = (-1, 1) to q = (1, 1)
                // in (x, z) gives 2 and is added; with the ends swapped it gives -2 and is
                // skipped.
                if ((q[0] - ag.pos[0]) * (p[2] - ag.pos[2]) - (p[0] - ag.pos[0]) * (q[2] - ag.pos[2]) >= 0.0f)
                    sampler.addSegment(p, q);
            }
            // A level outside the available sets falls back to set 0.
            const int level = ag.settings.avoidanceLevel < kCrowdAvoidanceSets ? ag.settings.avoidanceLevel : 0;
            sampler.sampleVelocity(ag.pos, ag.settings.radius, ag.desiredSpeed, ag.vel, ag.dvel, ag.nvel,
                                   c.m_avoidance[level]);
        }
    }

    // Moves vel toward the wanted velocity by at most maxDelta: from 0 toward 3 with a limit of 1
    // it reaches 1. Within the limit it lands exactly on the goal.
    static void Accelerate(float* vel, const float* toward, float maxDelta)
    {
        float delta[3];
        vsub(delta, toward, vel);
        const float l = vlen(delta);
        if (l > maxDelta && l > 0)
            vscale(delta, delta, maxDelta / l);
        vadd(vel, vel, delta);
    }

    // Integrates into the staged fields; the update publishes them after the step.
    void integrateAgents(const dtCrowd::Slice& s)
    {
        const float dt = c.m_dt;
        for (int i = s.first; i < s.first + s.count; ++i)
        {
            dtCrowdAgent& ag = Agent(i);
            // Kept so that finishAgentMoves can measure how far the agent really went.
            vcopy(ag.prevPos, ag.pos);
            // Staged fields are filled before the link check because update publishes them for all
            // active agents; stale values would throw an agent on a link back.
            vcopy(ag.stagedPos, ag.pos);
            vcopy(ag.stagedVel, ag.vel);
            vcopy(ag.stagedDvel, ag.dvel);
            if (ag.state == AGENT_STATE_ON_LINK)
                continue;
            // The position uses the velocity from before this step, so what was sampled now moves
            // the agent in the next update.
            vmad(ag.stagedPos, ag.pos, ag.vel, dt);
            const float maxDelta = ag.settings.maxAcceleration * dt;
            if (ag.braking)
            {
                // Slowing down takes effect at once, without the acceleration limit, so the
                // planned stop at the goal is met. Speeding up while braking still respects the
                // limit.
                if (vlenSqr(ag.dvel) <= vlenSqr(ag.vel))
                {
                    vcopy(ag.stagedVel, ag.dvel);
                    vcopy(ag.nvel, ag.dvel);
                }
                else
                {
                    Accelerate(ag.stagedVel, ag.dvel, maxDelta);
                    vcopy(ag.stagedDvel, ag.stagedVel);
                    vcopy(ag.nvel, ag.stagedVel);
                }
            }
            else
                Accelerate(ag.stagedVel, ag.nvel, maxDelta);
        }
    }

    // A length is known only if the last corner is the path's end; otherwise the result is
    // infinity. Corners at distance 3 and then 4 further on give 7. Without corners, a path of one
    // polygon counts as a straight line to the target.
    static float CornerPathLength(const float* pos, int n, const uint8_t* flags, const float* corners,
                                  const dtCrowdAgent& ag)
    {
        if (n > 0)
        {
            if (!(flags[n - 1] & CORNER_END))
                return kInfinity;
            float length = vdist(pos, corners);
            for (int i = 1; i < n; ++i)
                length += vdist(&corners[(i - 1) * 3], &corners[i * 3]);
            return length;
        }
        return ag.corridor.pathCount() == 1 ? vdist(pos, ag.corridor.target()) : kInfinity;
    }

    void finishAgentMoves(const dtCrowd::Slice& s)
    {
        // update returns early on a dt of 0, so this division is defined.
        const float inv = 1.0f / c.m_dt;
        for (int i = s.first; i < s.first + s.count; ++i)
        {
            dtCrowdAgent& ag = Agent(i);
            // From here prevPos holds a velocity, not a position: the displacement of this update
            // divided by dt. It includes collision pushes and link movement, but not the
            // correction by the corridor below, nor the jump on arrival, which comes before
            // prevPos is taken.
            float measured[3];
            vsub(measured, ag.pos, ag.prevPos);
            vscale(ag.prevPos, measured, inv);
        }
        for (int i = s.first; i < s.first + s.count; ++i)
        {
            dtCrowdAgent& ag = Agent(i);
            if (ag.state == AGENT_STATE_ON_LINK)
            {
                ag.remainingDistance = kInfinity;
                continue;
            }
            // The corridor follows the agent first, then its own position is copied back, which
            // keeps the agent on the mesh after collisions pushed it about. The corners must come
            // last because they start from that position.
            ag.corridor.advanceTo(ag.pos, query, &c.m_filters[Slot(i)]);
            vcopy(ag.pos, ag.corridor.pos());
            ag.corridor.findCorners(ag.cornerVerts, ag.cornerFlags, ag.cornerPolys, &ag.ncorners, kCrowdMaxCorners,
                                    query);
            ag.remainingDistance = CornerPathLength(ag.pos, ag.ncorners, ag.cornerFlags, ag.cornerVerts, ag);
        }
    }

    // Within the first step the neighbours come before the corners, and in the third the sampled
    // velocity must exist before it is integrated.
    void Run(int step, const dtCrowd::Slice& s)
    {
        switch (step)
        {
        case kStepNeighboursAndCorners:
            updateNeighboursAndBoundaries(s);
            updateCornersAndShortcuts(s);
            break;
        case kStepPlan:
            planVelocities(s);
            break;
        case kStepSampleAndIntegrate:
            sampleAvoidanceVelocities(s);
            integrateAgents(s);
            break;
        case kStepFinish:
            finishAgentMoves(s);
            break;
        }
    }
};

namespace
{
// Handed to a job by address; runJobStep owns it and keeps it until the group has completed.
struct JobArgument
{
    dtCrowd::Slice slice;
    int step;
    const dtNavMeshQuery* query;
};

// The entry point for the scheduler and for slices run directly by the caller. The step object
// holds only references, so building one per job shares nothing new.
int RunCrowdJob(void* data)
{
    auto* argument = static_cast<JobArgument*>(data);
    CrowdSteps steps{*argument->slice.crowd, argument->query};
    steps.Run(argument->step, argument->slice);
    return 0;
}
} // namespace

// ---------------------------------------------------------------------------
// Lifetime

dtCrowd::dtCrowd() = default;

dtCrowd::~dtCrowd()
{
    purge();
}

void dtCrowd::purge()
{
    // AllocArray memory carries no destructor calls, so agents are destroyed by hand before their
    // block is released.
    for (int i = 0; m_agents && i < m_maxAgents; ++i)
        m_agents[i].~dtCrowdAgent();
    dtFree(m_agents);
    m_agents = nullptr;
    dtFree(m_traversals);
    m_traversals = nullptr;
    dtFree(m_filters);
    m_filters = nullptr;
    dtFree(m_activeAgents);
    m_activeAgents = nullptr;
    dtFree(m_activeObstacles);
    m_activeObstacles = nullptr;
    dtFree(m_obstacleInUse);
    m_obstacleInUse = nullptr;
    dtFree(m_obstacles);
    m_obstacles = nullptr;
    dtFree(m_moveRequests);
    m_moveRequests = nullptr;
    dtFree(m_tempPath);
    m_tempPath = nullptr;
    destroyNeighbourGrid(m_grid);
    m_grid = nullptr;
    destroyNavMeshQuery(m_navquery);
    m_navquery = nullptr;
    for (dtNavMeshQuery*& q : m_jobQueries)
    {
        destroyNavMeshQuery(q);
        q = nullptr;
    }
    m_pathq.purge();
    // Snapshots are cleared one by one while m_nsnapshots still holds their number, and before the
    // array goes.
    for (int i = 0; i < m_nsnapshots; ++i)
        dtSnapshotClear(m_snapshots[i]);
    dtFree(m_snapshots);
    m_snapshots = nullptr;
    m_nsnapshots = 0;
    m_maxAgents = 0;
    // With both the free head and the capacity at 0 the free list reads as empty, so a later
    // addAgent grows the arrays first.
    m_freeHead = 0;
    m_maxObstacles = 0;
    m_obstacleCount = 0;
    m_nactive = 0;
    m_nactiveObstacles = 0;
    m_nmoveRequests = 0;
}

// Drops all earlier agents, obstacles, queries and avoidance settings, so setNavMesh has to follow
// before agents can be added.
int dtCrowd::init(int maxAgents, int maxPathIterations)
{
    purge();
    m_maxPathIterations = maxPathIterations;
    for (dtAvoidanceSettings& s : m_avoidance)
        s = dtAvoidanceSettings{0.7f, 0.2f, 0.1f, 0.8f, 1.0f, 2.0f, 7, 3, 3};
    // growAgents reports failure when nothing has to grow, so a maxAgents of 0 makes init fail.
    if (!growAgents(maxAgents) || !growObstacles(maxAgents))
        return 0;
    m_tempPath = AllocArray<dtPolyRef>(kCrowdPathCapacity);
    return m_tempPath ? 1 : 0;
}

int dtCrowd::setNavMesh(const dtNavMesh* mesh, float scale)
{
    // Done first: if the queue cannot be set up, the queries in use stay as they were.
    if (!m_pathq.init(kCrowdPathCapacity, 4096, mesh))
        return 0;
    destroyNavMeshQuery(m_navquery);
    m_navquery = createNavMeshQuery(mesh, 512);
    // One query per possible job, so that slices do not share query state. The result of this
    // method depends on m_navquery alone; runJobStep falls back to that one where a job query is
    // null.
    for (dtNavMeshQuery*& q : m_jobQueries)
    {
        destroyNavMeshQuery(q);
        q = createNavMeshQuery(mesh, 0);
    }
    // Search extents for placing agents on the mesh, scaled with the caller's unit.
    vset(m_ext, 2.0f * scale, 1.5f * scale, 2.0f * scale);
    return m_navquery ? 1 : 0;
}

// Reaches the queries that exist now. setNavMesh creates new ones without passing it on, so call
// this after a change of mesh.
void dtCrowd::setHeightQuery(const dtHeightQuery* heightQuery)
{
    m_heightQuery = heightQuery;
    if (m_navquery)
        m_navquery->setHeightQuery(heightQuery);
    if (m_pathq.query())
        m_pathq.query()->setHeightQuery(heightQuery);
    for (dtNavMeshQuery* q : m_jobQueries)
        if (q)
            q->setHeightQuery(heightQuery);
}

// Enlarges all per-agent arrays together and puts the new slots on the free list, which is
// threaded through nneis. Callers must have an empty free list, since its head is replaced. Agents
// move in memory, so pointers from getAgent end here.
bool dtCrowd::growAgents(int n)
{
    if (n <= m_maxAgents)
        return false;
    auto* agents = AllocArray<dtCrowdAgent>(n);
    auto* requests = AllocArray<dtMoveRequest>(n);
    auto* filters = AllocArray<dtQueryFilter>(n);
    auto* traversals = AllocArray<dtLinkTraversal>(n);
    auto* active = AllocArray<int>(n);
    // Nothing of the old state has been touched yet, so a failed allocation leaves the crowd as it
    // was.
    if (!agents || !requests || !filters || !traversals || !active)
    {
        dtFree(agents);
        dtFree(requests);
        dtFree(filters);
        dtFree(traversals);
        dtFree(active);
        return false;
    }
    for (int i = 0; i < n; ++i)
    {
        new (&agents[i]) dtCrowdAgent();
        new (&requests[i]) dtMoveRequest();
        new (&filters[i]) dtQueryFilter();
    }
    for (int i = 0; i < m_maxAgents; ++i)
    {
        // Moved rather than copied bytewise, because an agent owns a corridor; the emptied source
        // still needs its destructor.
        agents[i] = std::move(m_agents[i]);
        m_agents[i].~dtCrowdAgent();
        filters[i] = m_filters[i];
        traversals[i] = m_traversals[i];
    }
    for (int i = 0; i < m_nmoveRequests; ++i)
        requests[i] = m_moveRequests[i];
    for (int i = m_maxAgents; i < n; ++i)
    {
        std::memset(&traversals[i], 0, sizeof(dtLinkTraversal));
        // Growing from 4 to 8 links slots 4 to 5, 5 to 6, 6 to 7 and 7 to 8; an index equal to
        // m_maxAgents marks the end of the list.
        agents[i].nneis = i + 1;
    }
    if (m_nactive > 0)
        std::memcpy(active, m_activeAgents, sizeof(int) * size_t(m_nactive));
    dtFree(m_agents);
    dtFree(m_moveRequests);
    dtFree(m_filters);
    dtFree(m_traversals);
    dtFree(m_activeAgents);
    m_agents = agents;
    m_moveRequests = requests;
    m_filters = filters;
    m_traversals = traversals;
    m_activeAgents = active;
    m_freeHead = m_maxAgents;
    m_maxAgents = n;
    resizeNeighbourGrid();
    return true;
}

// Unlike growAgents this succeeds when the capacity already suffices. Slots keep their numbers, so
// handles stay valid, but pointers from getObstacle do not.
bool dtCrowd::growObstacles(int n)
{
    if (m_maxObstacles >= n)
        return true;
    auto* inUse = AllocArray<uint8_t>(n);
    auto* obstacles = AllocArray<dtCrowdObstacle>(n);
    auto* active = AllocArray<int>(n);
    if (!inUse || !obstacles || !active)
    {
        dtFree(inUse);
        dtFree(obstacles);
        dtFree(active);
        return false;
    }
    // The use flags must start at 0, because addObstacle takes the first slot whose flag is clear.
    std::memset(inUse, 0, size_t(n));
    std::memset(obstacles, 0, sizeof(dtCrowdObstacle) * size_t(n));
    if (m_maxObstacles > 0)
    {
        std::memcpy(inUse, m_obstacleInUse, size_t(m_maxObstacles));
        std::memcpy(obstacles, m_obstacles, sizeof(dtCrowdObstacle) * size_t(m_maxObstacles));
    }
    if (m_nactiveObstacles > 0)
        std::memcpy(active, m_activeObstacles, sizeof(int) * size_t(m_nactiveObstacles));
    dtFree(m_obstacleInUse);
    dtFree(m_obstacles);
    dtFree(m_activeObstacles);
    m_obstacleInUse = inUse;
    m_obstacles = obstacles;
    m_activeObstacles = active;
    m_maxObstacles = n;
    resizeNeighbourGrid();
    return true;
}

void dtCrowd::resizeNeighbourGrid()
{
    dtNeighbourGrid* grid = createNeighbourGrid();
    // The old grid is kept if a larger one cannot be made. A new one stays empty until
    // rebuildNeighbourGrid fills it in the next update.
    if (!grid || !grid->init(4 * (m_maxAgents + m_maxObstacles)))
    {
        destroyNeighbourGrid(grid);
        return;
    }
    destroyNeighbourGrid(m_grid);
    m_grid = grid;
}

// ---------------------------------------------------------------------------
// Agents

int dtCrowd::addAgent(int* handle, const float* pos, const dtCrowdAgentSettings& settings)
{
    *handle = -1;
    // A free head equal to the capacity means no slot is free. Doubling keeps growth rare, and the
    // max lets an empty crowd grow from 0 to 1.
    if (m_freeHead == m_maxAgents && !growAgents(std::max(1, 2 * m_maxAgents)))
        return 0;
    if (!m_navquery)
        return 0;
    const int slot = m_freeHead;
    dtCrowdAgent& ag = m_agents[slot];
    // Read before nneis is reset below: in a free slot it is the link to the next free one.
    const int nextFree = ag.nneis;
    dtQueryFilter filter;
    filter.includeMask = settings.areaMask;
    dtPolyRef ref = 0;
    float nearest[3];
    m_navquery->findNearestPoly(pos, m_ext, &filter, &ref, nearest);
    // Failing here costs nothing, since the slot leaves the free list only after both the position
    // and the corridor are in place.
    if (!ref || !ag.corridor.init(m_navquery->navMesh(), kCrowdPathCapacity))
        return 0;
    m_freeHead = nextFree;
    *handle = slot;
    ag.corridor.reset(ref, nearest);
    ag.boundary.reset();
    // Clears area costs left by the slot's previous agent before the new mask is set.
    m_filters[slot] = dtQueryFilter();
    ag.settings = settings;
    m_filters[slot].includeMask = settings.areaMask;
    ag.nneis = 0;
    ag.ncorners = 0;
    vset(ag.disp, 0, 0, 0);
    vset(ag.dvel, 0, 0, 0);
    vset(ag.vel, 0, 0, 0);
    vset(ag.nvel, 0, 0, 0);
    vset(ag.prevPos, 0, 0, 0);
    vcopy(ag.pos, nearest);
    // A negative value means not yet known, and remainingDistance then computes it on demand.
    ag.remainingDistance = -1.0f;
    ag.topologyOptTime = 0;
    ag.desiredSpeed = 0;
    ag.state = AGENT_STATE_IDLE;
    ag.active = 1;
    ag.stopped = 0;
    ag.braking = 0;
    ag.hasMoveRequest = 0;
    ag.pendingArrival = 0;
    std::memset(&m_traversals[slot], 0, sizeof(dtLinkTraversal));
    return 1;
}

void dtCrowd::removeAgent(int* handle)
{
    const int slot = *handle;
    if (slot < 0 || slot >= m_maxAgents || !m_agents[slot].active)
        return;
    // Comes first, while the traversal still names its link; otherwise the link would stay
    // occupied until the next update rebuilds the set.
    completeLinkTraversal(slot);
    dtCrowdAgent& ag = m_agents[slot];
    // A pending move request is left in the list, and updateMoveRequests drops it on seeing the
    // agent inactive. If the slot is reused before that, addAgent has cleared hasMoveRequest, with
    // the same effect.
    ag.active = 0;
    ag.corridor.freePath();
    // The slot becomes the new head, so the one freed last is handed out first.
    ag.nneis = m_freeHead;
    m_freeHead = slot;
    *handle = -1;
}

// Checks the range but not whether the slot is in use, so a removed agent's data can still be
// returned. The pointer lasts until the agent array grows.
const dtCrowdAgent* dtCrowd::getAgent(int handle) const
{
    return handle >= 0 && handle < m_maxAgents ? &m_agents[handle] : nullptr;
}

const dtQueryFilter* dtCrowd::getAgentFilter(int slot) const
{
    return slot >= 0 && slot < m_maxAgents ? &m_filters[slot] : nullptr;
}

// Paths found under the old mask may cross areas now forbidden. A corridor reaching beyond the
// agent's own polygon is marked stale, and a search already in the queue is invalidated; a request
// not yet submitted picks up the new filter by itself.
void dtCrowd::invalidateForAreaMask(int slot)
{
    dtCrowdAgent& ag = m_agents[slot];
    if (ag.ncorners > 0 || ag.corridor.pathCount() > 1 || ag.corridor.isPartial())
        ag.corridor.setStale(true);
    if (!ag.hasMoveRequest)
        return;
    for (int i = 0; i < m_nmoveRequests; ++i)
        if (m_moveRequests[i].agent == slot && m_moveRequests[i].state == REQUEST_IN_QUEUE)
            m_pathq.invalidateRequest(m_moveRequests[i].queueHandle);
}

void dtCrowd::updateAgentSettings(int handle, const dtCrowdAgentSettings& settings)
{
    if (handle < 0 || handle >= m_maxAgents)
        return;
    m_agents[handle].settings = settings;
    // Other settings take effect in the next update; only a changed mask casts doubt on the
    // existing path.
    if (m_filters[handle].includeMask != settings.areaMask)
    {
        m_filters[handle].includeMask = settings.areaMask;
        invalidateForAreaMask(handle);
    }
}

// Areas beyond count keep their costs, and entries above kNavMaxAreas are ignored. The present
// path is kept, and the new costs count from the next search.
void dtCrowd::setAgentAreaCosts(int handle, const float* costs, int count)
{
    if (handle < 0 || handle >= m_maxAgents || count < 1)
        return;
    const int n = std::min(count, kNavMaxAreas);
    for (int i = 0; i < n; ++i)
        m_filters[handle].areaCost[i] = costs[i];
}

void dtCrowd::setAgentPosition(int handle, const float* pos)
{
    if (handle < 0 || handle >= m_maxAgents)
        return;
    dtCrowdAgent& ag = m_agents[handle];
    vcopy(ag.pos, pos);
    ag.remainingDistance = -1.0f;
    // A moving agent keeps its path, and the corridor follows when finishAgentMoves runs. An idle
    // agent's corridor is pulled along at once and cut to the polygon it ends on.
    if (ag.state != AGENT_STATE_IDLE || !m_navquery)
        return;
    ag.corridor.advanceTo(pos, m_navquery, &m_filters[handle]);
    // Copied out because pos() points into the corridor that reset is about to rewrite.
    float at[3];
    vcopy(at, ag.corridor.pos());
    ag.corridor.reset(ag.corridor.firstPoly(), at);
    vcopy(ag.pos, at);
    ag.ncorners = 0;
}

// The path and any request survive, so resumeAgent continues where the agent stood. A stopped
// agent also halts in the middle of a link.
void dtCrowd::stopAgent(int handle)
{
    if (handle >= 0 && handle < m_maxAgents)
        m_agents[handle].stopped = 1;
}

void dtCrowd::resumeAgent(int handle)
{
    if (handle >= 0 && handle < m_maxAgents)
        m_agents[handle].stopped = 0;
}

void dtCrowd::resetAgent(int slot)
{
    if (slot < 0 || slot >= m_maxAgents)
        return;
    // Has to precede the rest: it puts the agent at the link's end and sets the walking state,
    // which is replaced by idle below.
    completeLinkTraversal(slot);
    dtCrowdAgent& ag = m_agents[slot];
    ag.ncorners = 0;
    ag.hasMoveRequest = 0;
    ag.corridor.reset(ag.corridor.firstPoly(), ag.pos);
    ag.state = AGENT_STATE_IDLE;
    ag.remainingDistance = -1.0f;
    vset(ag.dvel, 0, 0, 0);
}

// Puts an agent back on the mesh near its corridor position after the polygons under it may have
// changed. The path becomes one polygon marked stale and partial, and a leftover corner gives the
// agent something to walk toward until a new path arrives. Returns 0 when no polygon is in reach,
// leaving the agent idle with an invalid corridor.
int dtCrowd::reattachAgent(int handle)
{
    if (handle < 0 || handle >= m_maxAgents || !m_navquery)
        return 0;
    dtCrowdAgent& ag = m_agents[handle];
    const dtQueryFilter* filter = &m_filters[handle];
    dtPolyRef ref = 0;
    float nearest[3];
    m_navquery->findNearestPoly(ag.corridor.pos(), m_ext, filter, &ref, nearest);
    if (!ref)
    {
        resetAgent(handle);
        ag.corridor.setValid(false);
        ag.ncorners = 0;
        return 0;
    }
    vcopy(ag.pos, nearest);
    ag.corridor.reset(ref, nearest);
    ag.corridor.setStale(true);
    ag.corridor.setPartial(true);
    // No corner means the agent was not heading anywhere that needs keeping.
    if (ag.ncorners == 0)
        return 1;
    float oldCorner[3];
    vcopy(oldCorner, ag.cornerVerts);
    ag.ncorners = 1;
    float t = 0, hit[3], normal[3];
    dtPolyRef visited[32];
    int nvisited = 0;
    // Walks toward the old corner across the present mesh, recording the polygons crossed; they
    // become the makeshift path.
    m_navquery->traceRayToWall(ref, nearest, oldCorner, filter, &t, hit, normal, visited, &nvisited, 32);
    if (nvisited == 0)
    {
        vcopy(ag.cornerVerts, nearest);
        ag.cornerPolys[0] = ref;
    }
    else
    {
        float target[3];
        // t can exceed 1 when no wall is met, so it is capped to stop at the old corner. With t =
        // 0.4 and a corner 10 units away the target lies 4 units ahead.
        vlerp(target, nearest, oldCorner, std::min(t, 1.0f));
        ag.corridor.setPath(target, m_navquery, visited, nvisited, true);
        vcopy(ag.cornerVerts, ag.corridor.target());
        ag.cornerPolys[0] = visited[nvisited - 1];
    }
    // Marked as the end, so distance and braking treat this point as the goal.
    ag.cornerFlags[0] = CORNER_END;
    return 1;
}

float dtCrowd::remainingDistance(int handle)
{
    if (handle < 0 || handle >= m_maxAgents)
        return kInfinity;
    dtCrowdAgent& ag = m_agents[handle];
    if (ag.remainingDistance >= 0)
        return ag.remainingDistance;
    if (ag.state == AGENT_STATE_ON_LINK)
        return kInfinity;
    // Local buffers keep a mere question from altering the corners the agent steers by. The answer
    // is not cached.
    float verts[kCrowdMaxCorners * 3];
    uint8_t flags[kCrowdMaxCorners];
    dtPolyRef polys[kCrowdMaxCorners];
    int n = 0;
    ag.corridor.findCorners(verts, flags, polys, &n, kCrowdMaxCorners, m_navquery);
    return CrowdSteps::CornerPathLength(ag.pos, n, flags, verts, ag);
}

// ---------------------------------------------------------------------------
// Move requests

dtMoveRequest* dtCrowd::findOrAppendRequest(int slot, uint8_t initialState)
{
    // A slot has at most one request. An existing one is returned with its state untouched, so
    // initialState applies to new entries alone.
    for (int i = 0; i < m_nmoveRequests; ++i)
        if (m_moveRequests[i].agent == slot)
            return &m_moveRequests[i];
    // The array has m_maxAgents entries, one for each possible slot.
    if (m_nmoveRequests >= m_maxAgents)
        return nullptr;
    dtMoveRequest* r = &m_moveRequests[m_nmoveRequests++];
    *r = dtMoveRequest();
    r->agent = slot;
    r->state = initialState;
    return r;
}

int dtCrowd::requestPathTo(int handle, dtPolyRef ref, const float* pos)
{
    if (handle < 0 || handle >= m_maxAgents || !ref)
        return 0;
    dtMoveRequest* r = findOrAppendRequest(handle, REQUEST_TO_SUBMIT);
    if (!r)
        return 0;
    r->targetRef = ref;
    vcopy(r->targetPos, pos);
    // A running search for an earlier target loses its handle here, so its result is not picked
    // up.
    r->queueHandle = 0;
    r->state = REQUEST_TO_SUBMIT;
    // path collects the polygons the target passes through if it is adjusted while the search
    // runs; it starts at the target's own polygon.
    r->path[0] = ref;
    r->npath = 1;
    dtCrowdAgent& ag = m_agents[handle];
    // An agent on a link keeps that state, and completeLinkTraversal sets it walking afterwards.
    if (ag.state != AGENT_STATE_ON_LINK)
        ag.state = AGENT_STATE_WALKING;
    ag.hasMoveRequest = 1;
    return 1;
}

// Only records the wish; updateMoveRequests applies it. A request already waiting or queued keeps
// its state, so the search goes on and its end is shifted later.
int dtCrowd::adjustPathTarget(int handle, dtPolyRef ref, const float* pos)
{
    if (handle < 0 || handle >= m_maxAgents || !ref)
        return 0;
    dtMoveRequest* r = findOrAppendRequest(handle, REQUEST_ADJUST_ONLY);
    if (!r)
        return 0;
    r->adjustRef = ref;
    vcopy(r->adjustPos, pos);
    dtCrowdAgent& ag = m_agents[handle];
    if (ag.state != AGENT_STATE_ON_LINK)
        ag.state = AGENT_STATE_WALKING;
    ag.hasMoveRequest = 1;
    return 1;
}

// Works in three parts: apply adjustments and submit new searches, let the queue advance by its
// iteration budget, then collect finished results and compact the list. Requests still being
// searched stay for the next update.
void dtCrowd::updateMoveRequests()
{
    for (int i = 0; i < m_nmoveRequests; ++i)
    {
        dtMoveRequest& r = m_moveRequests[i];
        dtCrowdAgent& ag = m_agents[r.agent];
        const dtQueryFilter* filter = &m_filters[r.agent];
        if (!ag.active || !ag.hasMoveRequest)
        {
            r.state = REQUEST_NONE;
            continue;
        }
        if (r.adjustRef)
        {
            if (r.state == REQUEST_ADJUST_ONLY)
            {
                // With no search pending, the end of the current corridor can be moved directly.
                ag.corridor.moveTarget(r.adjustPos, m_navquery, filter);
                r.state = REQUEST_APPLIED;
            }
            else if (r.npath > 0)
            {
                float result[3];
                dtPolyRef visited[16];
                int nvisited = 0;
                // The target slides over the surface from where it last was. Its polygons are
                // added to r.path, while targetRef stays, because the running search aims at that
                // one.
                const dtStatus s = m_navquery->slideAlongSurface(r.path[r.npath - 1], r.targetPos, r.adjustPos,
                                                                 filter, result, visited, &nvisited, 16);
                if (dtStatusSucceed(s))
                {
                    r.npath = spliceMovedEnd(r.path, r.npath, dtMoveRequest::kMaxPath, visited, nvisited);
                    vcopy(r.targetPos, result);
                }
            }
            r.adjustRef = 0;
        }
        if (r.state == REQUEST_TO_SUBMIT)
        {
            // A queue without room returns 0; the request then stays in its state and is tried
            // again next update.
            const int queued = m_pathq.request(ag.corridor.firstPoly(), r.targetRef, ag.corridor.pos(),
                                               r.targetPos, filter, m_snapshotSwitch);
            if (queued)
            {
                const dtPolyRef first = ag.corridor.firstPoly();
                float at[3];
                vcopy(at, ag.corridor.pos());
                // The old path is dropped down to the polygon the search starts from, so the
                // result can be joined to whatever the agent adds to it meanwhile.
                ag.corridor.setPath(at, m_navquery, &first, 1, false);
                r.queueHandle = queued;
                r.state = REQUEST_IN_QUEUE;
            }
        }
    }

    m_pathq.update(m_maxPathIterations);

    int kept = 0;
    for (int i = 0; i < m_nmoveRequests; ++i)
    {
        dtMoveRequest& r = m_moveRequests[i];
        dtCrowdAgent& ag = m_agents[r.agent];
        bool remove = false;
        if (r.state == REQUEST_IN_QUEUE)
        {
            const dtStatus status = m_pathq.getRequestStatus(r.queueHandle);
            // The corridor is marked invalid so that the caller can see there is no way to follow.
            if (dtStatusFailed(status))
            {
                r.queueHandle = 0;
                r.state = REQUEST_NONE;
                ag.corridor.setValid(false);
                remove = true;
            }
            else if (dtStatusSucceed(status))
            {
                int n = 0;
                uint32_t stamp = 0;
                dtSnapshotHolder snap = nullptr;
                const dtStatus fetched = m_pathq.getPathResult(r.queueHandle, m_tempPath, &n, &stamp,
                                                               m_snapshotSwitch ? &snap : nullptr, kCrowdPathCapacity);
                if (m_snapshotSwitch)
                    storeSnapshot(snap, r.agent);
                const bool usable = dtStatusSucceed(fetched) && n > 0;
                ag.corridor.setStamp(stamp);
                // The target moved during the search, so the polygons it crossed are joined to the
                // end of the path found.
                if (r.npath >= 2)
                    n = spliceMovedEnd(m_tempPath, n, kCrowdPathCapacity, r.path, r.npath);
                r.state = REQUEST_NONE;
                // The result must begin where the corridor ends, otherwise the two cannot be
                // joined. An unusable result ends the request without touching the path.
                if (usable && m_tempPath[0] == ag.corridor.lastPoly())
                {
                    const int nc = ag.corridor.pathCount();
                    if (nc >= 2)
                    {
                        // The agent may have entered further polygons while waiting. Corridor {C,
                        // B, A} and result {A, X, Y} become {C, B, A, X, Y}: the result shifts up
                        // by nc - 1 = 2 and the corridor goes in front without its last polygon.
                        // The far end is cut if the capacity is exceeded; the ranges overlap,
                        // hence memmove.
                        const int keep = std::min(n, kCrowdPathCapacity - (nc - 1));
                        std::memmove(m_tempPath + (nc - 1), m_tempPath, sizeof(dtPolyRef) * size_t(keep));
                        std::memcpy(m_tempPath, ag.corridor.path(), sizeof(dtPolyRef) * size_t(nc - 1));
                        n = keep + nc - 1;
                    }
                    float target[3];
                    vcopy(target, r.targetPos);
                    bool cancelled = false;
                    // The path ends elsewhere than requested, being partial, cut or extended, so
                    // the target is brought onto the polygon it does end on.
                    if (m_tempPath[n - 1] != r.targetRef)
                        cancelled = m_navquery->nearestPointOnPoly(m_tempPath[n - 1], r.targetPos, target) !=
                                    QUERY_SUCCESS;
                    if (!cancelled)
                    {
                        ag.corridor.setPath(target, m_navquery, m_tempPath, n, (status & QUERY_PARTIAL_RESULT) != 0);
                        r.state = REQUEST_APPLIED;
                    }
                }
                remove = true;
            }
        }
        else if (r.state == REQUEST_NONE || r.state == REQUEST_APPLIED)
            remove = true;
        if (remove)
        {
            ag.hasMoveRequest = 0;
            continue;
        }
        // Survivors move forward in their order, filling the gaps of finished requests.
        if (kept != i)
            m_moveRequests[kept] = r;
        ++kept;
    }
    m_nmoveRequests = kept;
}

// Searches for a shorter path for at most one agent per update, the one that has waited longest
// beyond 0.5 seconds. Time counts only while walking on a path of more than two polygons. Needs
// the active list, so prepareUpdate fills that first.
void dtCrowd::shortenOldestPath(float dt)
{
    int best = -1;
    float bestTime = 0.5f;
    for (int i = 0; i < m_nactive; ++i)
    {
        dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
        if (ag.state != AGENT_STATE_WALKING || ag.corridor.pathCount() <= 2)
            continue;
        ag.topologyOptTime += dt;
        if (ag.topologyOptTime > bestTime)
        {
            bestTime = ag.topologyOptTime;
            best = m_activeAgents[i];
        }
    }
    if (best < 0)
        return;
    dtAgentCorridor& corridor = m_agents[best].corridor;
    // Runs on the calling thread with the main query, before any slice is at work.
    corridor.shortcutBySearch(m_navquery, &m_filters[best]);
    m_agents[best].topologyOptTime = 0;
    if (m_snapshotSwitch)
        if (dtSnapshotHolder* entry = snapshotOf(best))
            dtSnapshotCapture(*entry, corridor.firstPoly(), corridor.lastPoly(), corridor.pos(), corridor.target(),
                              m_navquery);
}

dtSnapshotHolder* dtCrowd::snapshotOf(int slot)
{
    for (int i = 0; i < m_nsnapshots; ++i)
        if (m_snapshots[i] && m_snapshots[i]->agent == slot)
            return &m_snapshots[i];
    return nullptr;
}

// Takes ownership of the snapshot, replacing the slot's earlier one so that there is at most one
// per agent. If the array cannot grow, the snapshot is cleared rather than leaked.
void dtCrowd::storeSnapshot(dtSnapshotHolder& holder, int slot)
{
    if (!holder)
        return;
    dtSnapshotSetAgent(holder, slot);
    if (dtSnapshotHolder* entry = snapshotOf(slot))
    {
        dtSnapshotClear(*entry);
        *entry = holder;
        holder = nullptr;
        return;
    }
    auto* grown = AllocArray<dtSnapshotHolder>(m_nsnapshots + 1);
    if (!grown)
    {
        dtSnapshotClear(holder);
        return;
    }
    if (m_nsnapshots > 0)
        std::memcpy(grown, m_snapshots, sizeof(dtSnapshotHolder) * size_t(m_nsnapshots));
    dtFree(m_snapshots);
    m_snapshots = grown;
    m_snapshots[m_nsnapshots++] = holder;
    holder = nullptr;
}

void dtCrowd::setAvoidanceSettings(int index, const dtAvoidanceSettings& settings)
{
    if (index >= 0 && index < kCrowdAvoidanceSets)
        m_avoidance[index] = settings;
}

// ---------------------------------------------------------------------------
// Obstacles

int dtCrowd::addObstacle(int* handle)
{
    *handle = -1;
    int slot = 0;
    // Takes the lowest free slot; reaching the end means all are in use and the array must grow.
    while (slot < m_maxObstacles && m_obstacleInUse[slot])
        ++slot;
    if (slot == m_maxObstacles && !growObstacles(std::max(1, 2 * m_maxObstacles)))
        return 0;
    m_obstacleInUse[slot] = 1;
    // Size, position and velocity start at 0, whatever the slot held before.
    std::memset(&m_obstacles[slot], 0, sizeof(dtCrowdObstacle));
    ++m_obstacleCount;
    *handle = slot;
    return 1;
}

void dtCrowd::removeObstacle(int* handle)
{
    const int slot = *handle;
    if (slot < 0 || slot >= m_maxObstacles || !m_obstacleInUse[slot])
        return;
    m_obstacleInUse[slot] = 0;
    --m_obstacleCount;
    *handle = -1;
}

void dtCrowd::setObstaclePosition(int handle, const float* pos)
{
    if (handle >= 0 && handle < m_maxObstacles)
        vcopy(m_obstacles[handle].pos, pos);
}

void dtCrowd::setObstacleVelocity(int handle, const float* vel)
{
    if (handle >= 0 && handle < m_maxObstacles)
        vcopy(m_obstacles[handle].vel, vel);
}

void dtCrowd::setObstacleSize(int handle, float radius, float height)
{
    if (handle < 0 || handle >= m_maxObstacles)
        return;
    m_obstacles[handle].radius = radius;
    m_obstacles[handle].height = height;
}

// Returns null for a slot not in use, unlike getAgent, and the pointer lasts until the obstacle
// array grows.
const dtCrowdObstacle* dtCrowd::getObstacle(int handle) const
{
    return handle >= 0 && handle < m_maxObstacles && m_obstacleInUse[handle] ? &m_obstacles[handle] : nullptr;
}

// ---------------------------------------------------------------------------
// Off-mesh links

const dtLinkTraversal* dtCrowd::getLinkTraversal(int handle) const
{
    return handle >= 0 && handle < m_maxAgents ? &m_traversals[handle] : nullptr;
}

// Changes neither the agent's state nor the occupied set; the set takes up the new reference when
// the next update rebuilds it.
void dtCrowd::setLinkTraversalRef(int handle, dtPolyRef ref)
{
    if (handle >= 0 && handle < m_maxAgents)
        m_traversals[handle].ref = ref;
}

// Ends a traversal by releasing the link and placing the agent at its far end. A zero ref means
// none is running, so callers may call it for any slot.
void dtCrowd::completeLinkTraversal(int slot)
{
    if (slot < 0 || slot >= m_maxAgents)
        return;
    dtLinkTraversal& tr = m_traversals[slot];
    if (!tr.ref)
        return;
    m_occupiedLinks.remove(tr.ref);
    tr.ref = 0;
    dtCrowdAgent& ag = m_agents[slot];
    ag.state = AGENT_STATE_WALKING;
    vcopy(ag.pos, tr.endPos);
}

// Rebuilt from the traversals each update, so links of agents that have gone do not stay occupied.
// An agent has one traversal, so m_nactive entries are enough, including those
// triggerLinkTraversals adds.
void dtCrowd::rebuildOccupiedLinks()
{
    m_occupiedLinks.clearAndReserve(m_nactive);
    for (int i = 0; i < m_nactive; ++i)
        if (m_traversals[m_activeAgents[i]].ref)
            m_occupiedLinks.insert(m_traversals[m_activeAgents[i]].ref);
}

// Runs on the calling thread after the corners are known, so two agents cannot claim one link at
// the same moment: the first in the active list gets it.
void dtCrowd::triggerLinkTraversals()
{
    for (int i = 0; i < m_nactive; ++i)
    {
        const int slot = m_activeAgents[i];
        dtCrowdAgent& ag = m_agents[slot];
        if (ag.state == AGENT_STATE_ON_LINK)
            continue;
        const int last = ag.ncorners - 1;
        // A link begins once the last corner is its entry and lies within 2.25 radii, which is 0.9
        // units for a radius of 0.4.
        if (ag.ncorners > 0 && (ag.cornerFlags[last] & CORNER_OFFMESH) &&
            vdist2D(ag.pos, &ag.cornerVerts[last * 3]) < 2.25f * ag.settings.radius)
        {
            // Set before the link is known to be free: an agent that finds it occupied stays in
            // this state, planVelocities holds it still, and it tries again next update.
            ag.state = AGENT_STATE_WAITING_FOR_LINK;
            const dtPolyRef link = ag.cornerPolys[last];
            if (m_occupiedLinks.contains(link))
                continue;
            dtLinkTraversal& tr = m_traversals[slot];
            if (!ag.corridor.enterLink(link, tr.startPos, tr.endPos, m_navquery))
            {
                ag.corridor.setValid(false);
                continue;
            }
            m_occupiedLinks.insert(link);
            // Start of the approach from where the agent stands to the link's entry;
            // animateLinkTraversals covers that stretch first.
            vcopy(tr.beginPos, ag.pos);
            tr.ref = link;
            tr.progress = 0;
            tr.length = vdist2D(tr.startPos, tr.endPos);
            ag.state = AGENT_STATE_ON_LINK;
            // Corners and neighbours found in the step before no longer apply, and the later steps
            // of this update must not act on them.
            ag.ncorners = 0;
            ag.nneis = 0;
        }
        else if (ag.state == AGENT_STATE_WAITING_FOR_LINK)
            ag.state = AGENT_STATE_WALKING;
    }
}

void dtCrowd::animateLinkTraversals(float dt)
{
    for (int i = 0; i < m_nactive; ++i)
    {
        const int slot = m_activeAgents[i];
        dtCrowdAgent& ag = m_agents[slot];
        dtLinkTraversal& tr = m_traversals[slot];
        if (ag.stopped || !tr.ref || !(ag.settings.updateFlags & AGENT_AUTO_TRAVERSE_LINK))
            continue;
        // Progress is measured in units of length and runs at twice the maximum speed.
        tr.progress += 2.0f * ag.settings.maxSpeed * dt;
        if (tr.progress > tr.length)
            completeLinkTraversal(slot);
        // The first part of the progress leads to the entry, the rest over the link. With radius
        // 0.4 and length 10 it is min(0.9, 1.5) = 0.9, leaving 9.1 for the crossing. At length 0
        // this is 0 and the other branch is taken, so nothing is divided by zero.
        const float ta = std::min(2.25f * ag.settings.radius, 0.15f * tr.length);
        float leg[3];
        if (tr.progress < ta)
        {
            vlerp(ag.pos, tr.beginPos, tr.startPos, tr.progress / ta);
            vsub(leg, tr.startPos, tr.beginPos);
        }
        else
        {
            // A link of no length is crossed at once.
            const float span = tr.length - ta;
            vlerp(ag.pos, tr.startPos, tr.endPos, span > 0 ? (tr.progress - ta) / span : 1.0f);
            vsub(leg, tr.endPos, tr.startPos);
        }
        // The position was set above, so this velocity does not move the agent here; it gives the
        // horizontal heading at maximum speed.
        leg[1] = 0;
        const float l = vlen2D(leg);
        if (l > 0)
            vscale(ag.vel, leg, ag.settings.maxSpeed / l);
        else
            vset(ag.vel, 0, 0, 0);
    }
}

// ---------------------------------------------------------------------------
// Update

float dtCrowd::agentPriority(int index) const
{
    return index < m_nactive ? float(m_agents[m_activeAgents[index]].settings.priority) : float(kObstaclePriority);
}

void dtCrowd::rebuildNeighbourGrid()
{
    // Grid ids have 16 bits and agents come first: 65000 agents leave room for 535 obstacles, and
    // 65535 or more leave none.
    const int nagents = std::min(m_nactive, 65535);
    const int nobstacles = std::min(m_nactiveObstacles, 65535 - nagents);
    float width = 0, depth = 0;
    for (int i = 0; i < nagents; ++i)
    {
        const dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
        // A cell must span the widest sweep, which is 2 * 0.5 + 2 * 3 = 7 for radius 0.5 and an x
        // speed of 3. The 2 seconds match the horizon in FindNeighbours.
        width = std::max(width, 2 * ag.settings.radius + 2 * std::fabs(ag.vel[0]));
        depth = std::max(depth, 2 * ag.settings.radius + 2 * std::fabs(ag.vel[2]));
    }
    for (int i = 0; i < nobstacles; ++i)
    {
        const dtCrowdObstacle& o = m_obstacles[m_activeObstacles[i]];
        width = std::max(width, 2 * o.radius + 2 * std::fabs(o.vel[0]));
        depth = std::max(depth, 2 * o.radius + 2 * std::fabs(o.vel[2]));
    }
    if (!m_grid || !(width > 0) || !(depth > 0))
        return;
    m_grid->clear(width, depth);
    auto add = [&](uint16_t id, const float* p, const float* v, float r) {
        m_grid->addItem(id, std::min(p[0], p[0] + 2 * v[0]) - r, std::min(p[2], p[2] + 2 * v[2]) - r,
                        std::max(p[0], p[0] + 2 * v[0]) + r, std::max(p[2], p[2] + 2 * v[2]) + r);
    };
    for (int i = 0; i < nagents; ++i)
    {
        const dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
        add(uint16_t(i), ag.pos, ag.vel, ag.settings.radius);
    }
    for (int i = 0; i < nobstacles; ++i)
    {
        const dtCrowdObstacle& o = m_obstacles[m_activeObstacles[i]];
        // Offset by m_nactive, the numbering OtherOf and resolveCollisions decode.
        add(uint16_t(m_nactive + i), o.pos, o.vel, o.radius);
    }
}

void dtCrowd::prepareUpdate(float dt)
{
    // The active lists are rebuilt in slot order, and the calls below depend on them.
    m_nactive = 0;
    for (int i = 0; i < m_maxAgents; ++i)
        if (m_agents[i].active)
            m_activeAgents[m_nactive++] = i;
    // Without agents, obstacles and requests are left untouched.
    if (m_nactive == 0)
        return;
    m_nactiveObstacles = 0;
    for (int i = 0; i < m_maxObstacles; ++i)
        if (m_obstacleInUse[i])
            m_activeObstacles[m_nactiveObstacles++] = i;
    rebuildOccupiedLinks();
    if (m_context)
        m_context->startTimer(kCrowdTimerPathRequests);
    updateMoveRequests();
    shortenOldestPath(dt);
    if (m_context)
    {
        m_context->stopTimer(kCrowdTimerPathRequests);
        m_context->startTimer(kCrowdTimerNeighbourGrid);
    }
    rebuildNeighbourGrid();
    if (m_context)
        m_context->stopTimer(kCrowdTimerNeighbourGrid);
}

// Pushes overlapping agents apart in four rounds. In each round all displacements are computed
// from unmoved positions and then applied together, so the outcome does not hinge on which agent
// comes first.
void dtCrowd::resolveCollisions()
{
    for (int iter = 0; iter < 4; ++iter)
    {
        for (int i = 0; i < m_nactive; ++i)
        {
            dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
            if (ag.state == AGENT_STATE_ON_LINK)
                continue;
            vset(ag.disp, 0, 0, 0);
            float w = 0;
            for (int k = 0; k < ag.nneis; ++k)
            {
                const int index = ag.neis[k].index;
                const float* opos;
                float oradius;
                if (index < m_nactive)
                {
                    const dtCrowdAgent& other = m_agents[m_activeAgents[index]];
                    opos = other.pos;
                    oradius = other.settings.radius;
                }
                else
                {
                    const dtCrowdObstacle& o = m_obstacles[m_activeObstacles[index - m_nactive]];
                    opos = o.pos;
                    oradius = o.radius;
                }
                float diff[3] = {ag.pos[0] - opos[0], 0, ag.pos[2] - opos[2]};
                const float r = ag.settings.radius + oradius;
                const float d2 = vdot2D(diff, diff);
                if (d2 > r * r)
                    continue;
                const float dist = std::sqrt(d2);
                float push[3];
                if (dist < 1e-4f)
                {
                    // With no direction between the centres, the agent steps sideways to its
                    // desired velocity. The sign depends on which index is greater, so two agents
                    // heading the same way part instead of moving together.
                    vset(push, ag.dvel[2] * 0.01f, 0, -ag.dvel[0] * 0.01f);
                    const int other = index < m_nactive ? index : m_nactive;
                    if (i > other)
                        vscale(push, push, -1.0f);
                }
                else
                {
                    const float own = float(ag.settings.priority), theirs = agentPriority(index);
                    // The lower priority takes the whole correction, the higher none, equals half.
                    // With r = 1, a distance of 0.6 and equal priorities the push is 0.4 * 0.5 *
                    // 0.7 = 0.14; the overlap that remains is left to the later rounds.
                    const float f = theirs > own ? 1.0f : (theirs < own ? 0.0f : 0.5f);
                    vscale(push, diff, (r - dist) * f * 0.7f / dist);
                }
                vadd(ag.disp, ag.disp, push);
                w += 1.0f;
            }
            // The average over all contacts, so an agent in a dense crowd is not thrown by their
            // sum.
            if (w > 1e-4f)
                vscale(ag.disp, ag.disp, 1.0f / w);
        }
        for (int i = 0; i < m_nactive; ++i)
        {
            dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
            if (ag.state != AGENT_STATE_ON_LINK)
                vadd(ag.pos, ag.pos, ag.disp);
        }
    }
}

void dtCrowd::runJobStep(int step)
{
    JobScheduler* scheduler = m_schedulerSet ? m_scheduler : GetJobScheduler();
    // These live on this stack frame while jobs point into them, so the group has to be completed
    // before returning.
    JobArgument arguments[kCrowdMaxJobs];
    for (int j = 0; j < m_jobCount; ++j)
        arguments[j] = JobArgument{m_slices[j], step, m_jobQueries[j] ? m_jobQueries[j] : m_navquery};
    const int group = m_jobCount > 1 && scheduler ? scheduler->ReserveGroup(m_jobCount) : -1;
    if (group < 0)
    {
        // One job, or no group to be had: every slice on the caller.
        for (int j = 0; j < m_jobCount; ++j)
            RunCrowdJob(&arguments[j]);
        return;
    }
    for (int j = 0; j < m_jobCount; ++j)
        scheduler->AddJob(group, &RunCrowdJob, &arguments[j]);
    scheduler->CompleteGroup(group);
}

void dtCrowd::update(float dt, dtContext* context)
{
    // A dt of 0 would divide by zero when finishAgentMoves measures velocities.
    if (!m_navquery || !(dt != 0.0f))
        return;
    m_context = context;
    m_dt = dt;
    prepareUpdate(dt);
    JobScheduler* scheduler = m_schedulerSet ? m_scheduler : GetJobScheduler();
    // Computed after prepareUpdate has counted the active agents. With none it is 1, and the steps
    // loop over an empty slice.
    m_jobCount = crowdJobCount(scheduler ? scheduler->GetWorkerCount() : 0, m_nactive);
    m_lastJobCount = m_jobCount;
    int first[kCrowdMaxJobs], counts[kCrowdMaxJobs];
    splitCrowdSlices(m_nactive, m_jobCount, first, counts);
    for (int j = 0; j < m_jobCount; ++j)
        m_slices[j] = Slice{this, first[j], counts[j], j};
    // Brackets the four steps, during which several queries may ask for heights at once.
    if (m_heightQuery)
        m_heightQuery->beginConcurrentUse();

    runJobStep(kStepNeighboursAndCorners);
    // Needs the corners just found, and must precede planning, which gives waiting agents and
    // those on links no speed.
    triggerLinkTraversals();
    runJobStep(kStepPlan);
    for (int i = 0; i < m_nactive; ++i)
    {
        dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
        if (ag.pendingArrival)
        {
            // Arrivals are applied now that no slice is reading positions. The agent jumps to the
            // goal with velocity 0, so the integration that follows leaves it there.
            vcopy(ag.pos, ag.corridor.pos());
            vset(ag.vel, 0, 0, 0);
            ag.pendingArrival = 0;
        }
    }
    runJobStep(kStepSampleAndIntegrate);
    for (int i = 0; i < m_nactive; ++i)
    {
        dtCrowdAgent& ag = m_agents[m_activeAgents[i]];
        // Publishes what integrateAgents staged; doing so inside the step would have let slices
        // see a mix of old and new values.
        vcopy(ag.pos, ag.stagedPos);
        vcopy(ag.vel, ag.stagedVel);
        vcopy(ag.dvel, ag.stagedDvel);
    }
    // Collisions work on the published positions and skip agents on links, which are then moved
    // along. Both must be done before the last step brings corridors, corners and remaining
    // distances up to date.
    resolveCollisions();
    animateLinkTraversals(dt);
    runJobStep(kStepFinish);
    if (m_heightQuery)
        m_heightQuery->endConcurrentUse();
}
