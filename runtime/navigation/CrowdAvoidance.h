/*
 * Declares the two structures a crowd update uses to look up neighbours and choose velocities. The
 * grid owns heap storage sized once by init and reused through clear, while the sampler holds its
 * obstacles in fixed arrays and allocates nothing when they are added. Settings are passed with
 * each sample and copied by prepare, so one sampler can serve agents with different tuning.
 */
#pragma once
// The crowd's neighbour grid (a spatial hash over x and z rebuilt every update) and its
// velocity-obstacle sampler (the velocity nearest the desired one that is least likely
// to collide within the time horizon).
#include <cstdint>

class dtNeighbourGrid
{
public:
    dtNeighbourGrid() = default;
    ~dtNeighbourGrid();
    // The grid frees its two arrays in the destructor, so a copy would free them twice.
    dtNeighbourGrid(const dtNeighbourGrid&) = delete;
    dtNeighbourGrid& operator=(const dtNeighbourGrid&) = delete;

    int init(int maxItems);
    void clear(float cellWidth, float cellDepth);
    void addItem(uint16_t id, float minx, float minz, float maxx, float maxz);
    int queryItems(float minx, float minz, float maxx, float maxz, uint16_t* ids, int maxIds, int flags) const;

    int poolSize() const { return m_poolSize; }
    int poolHead() const { return m_poolHead; }
    int bucketCount() const { return m_bucketCount; }

private:
    struct Item
    {
        uint16_t id;
        // Pool index of the next item in the same bucket, or 0xffff at the end.
        uint16_t next;
        int16_t x;
        int16_t z;
    };
    // Unsigned arithmetic makes negative cells wrap in a defined way.
    int hashCell(int x, int z) const
    {
        return int((uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u) & uint32_t(m_bucketCount - 1));
    }
    static int CellOf(float v, float inverse);

    float m_invCellWidth = 1.0f;
    float m_invCellDepth = 1.0f;
    Item* m_pool = nullptr;
    int m_poolHead = 0;
    int m_poolSize = 0;
    uint16_t* m_buckets = nullptr;
    int m_bucketCount = 0;
    // Occupied cells as min x, min z, max x, max z.
    int m_bounds[4] = {65535, 65535, -65535, -65535};
};

dtNeighbourGrid* createNeighbourGrid();
void destroyNeighbourGrid(dtNeighbourGrid* grid);

struct dtAvoidanceSettings
{
    // Share of the desired velocity at which the search starts; its first radius is vmax times one
    // minus this.
    float velocityBias;
    float desiredVelocityWeight;
    float currentVelocityWeight;
    float sideWeight;
    float impactTimeWeight;
    // Must not be zero, because prepare divides by it.
    float horizonTime;
    // Zero divisions or rings count as 1, with upper limits of 32 and 4. A depth of 0 skips
    // scoring and returns the biased desired velocity.
    uint8_t divisions;
    uint8_t rings;
    uint8_t depth;
};

class dtAvoidanceSampler
{
public:
    static constexpr int kMaxCircles = 8;
    static constexpr int kMaxSegments = 8;

    dtAvoidanceSampler() { reset(); }
    void reset()
    {
        m_ncircles = 0;
        m_nsegments = 0;
    }
    void addCircle(const float* pos, float radius, float weight, const float* vel, const float* dvel);
    void addSegment(const float* p, const float* q);
    int sampleVelocity(const float* pos, float radius, float vmax, const float* vel, const float* dvel, float* nvel,
                       const dtAvoidanceSettings& settings);
    void prepare(const float* pos, const float* dvel, float vmax, const dtAvoidanceSettings& settings);
    float scoreVelocity(const float* vcand, const float* pos, float radius, const float* vel,
                        const float* dvel) const;

    int circleCount() const { return m_ncircles; }
    int segmentCount() const { return m_nsegments; }

private:
    struct Circle
    {
        float p[3];
        float vel[3];
        float rad;
        float weight;
        float dvel[3];
        // Unit direction to the circle; it and the perpendicular np are filled by prepare.
        float dp[3];
        float np[3];
    };
    struct Segment
    {
        float p[3];
        float q[3];
        bool touch;
    };
    dtAvoidanceSettings m_settings{};
    float m_invHorizonTime = 0;
    float m_invVmax = 0;
    Circle m_circles[kMaxCircles];
    Segment m_segments[kMaxSegments];
    int m_ncircles = 0;
    int m_nsegments = 0;
};

dtAvoidanceSampler* createAvoidanceSampler();
void destroyAvoidanceSampler(dtAvoidanceSampler* sampler);
