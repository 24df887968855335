/*
 * Holds the per-agent state of path following: an owned array of polygon references with its end
 * points, flags and mesh stamp, and a short list of nearby walls. A corridor is set up with mesh
 * and capacity by init, placed by reset and filled by setPath, after which corners are read from
 * it and moves splice it. The stamp is compared with the mesh's change counter, so a path from an
 * older mesh is recognised as stale.
 */
#pragma once
// A crowd agent's corridor of polygons from where it stands to its target, kept on the
// mesh by local splices as it moves, and the nearest wall segments around it.
#include "runtime/navigation/NavMeshQuery.h"

constexpr uint8_t CORRIDOR_VALID = 1;
constexpr uint8_t CORRIDOR_PARTIAL = 2;

// Splice a short run of polygons into a path; each answers the new length.
int spliceMovedStart(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
int spliceMovedEnd(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);
// A run that reaches a later polygon of the path replaces the stretch before it: A X D turns A B C
// D into A X D, while A B leaves that path as it was.
int spliceShortcut(dtPolyRef* path, int npath, int maxPath, const dtPolyRef* visited, int nvisited);

class dtAgentCorridor
{
public:
    dtAgentCorridor() = default;
    ~dtAgentCorridor() { freePath(); }
    // A copy would share m_path, and both destructors would then free it.
    dtAgentCorridor(const dtAgentCorridor&) = delete;
    dtAgentCorridor& operator=(const dtAgentCorridor&) = delete;
    // Moving hands the path array over.
    dtAgentCorridor(dtAgentCorridor&& other) noexcept { *this = static_cast<dtAgentCorridor&&>(other); }
    dtAgentCorridor& operator=(dtAgentCorridor&& other) noexcept;

    int init(const dtNavMesh* mesh, int capacity);
    void freePath();
    void reset(dtPolyRef ref, const float* pos);
    void setPath(const float* target, const dtNavMeshQuery* query, const dtPolyRef* path, int npath, bool partial);
    void collapseToTarget();
    dtStatus findCorners(float* cornerVerts, unsigned char* cornerFlags, dtPolyRef* cornerPolys, int* ncorners,
                         int maxCorners, const dtNavMeshQuery* query) const;
    void advanceTo(const float* npos, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    void moveTarget(const float* npos, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    void shortcutToward(const float* point, const dtNavMeshQuery* query, const dtQueryFilter* filter);
    int shortcutBySearch(dtNavMeshQuery* query, const dtQueryFilter* filter);
    int enterLink(dtPolyRef link, float* startPos, float* endPos, const dtNavMeshQuery* query);

    // The operators widen to int, hence the cast back. Clearing leaves the other bit alone: flags
    // 3 become 2.
    void setValid(bool valid) { m_flags = valid ? uint8_t(m_flags | CORRIDOR_VALID) : uint8_t(m_flags & ~CORRIDOR_VALID); }
    void setPartial(bool partial)
    {
        m_flags = partial ? uint8_t(m_flags | CORRIDOR_PARTIAL) : uint8_t(m_flags & ~CORRIDOR_PARTIAL);
    }
    bool isValid() const { return (m_flags & CORRIDOR_VALID) != 0; }
    bool isPartial() const { return (m_flags & CORRIDOR_PARTIAL) != 0; }
    // Stamp 0 is stale whatever the counter says, so a new corridor starts out stale.
    bool isStale() const { return m_stamp == 0 || !m_mesh || m_stamp != m_mesh->changeCounter(); }
    // Catches up with the mesh: at counter 6 a stamp of 5 becomes 6. Without a mesh the corridor
    // stays stale.
    void setStale(bool stale) { m_stamp = stale || !m_mesh ? 0 : m_mesh->changeCounter(); }
    void setStamp(uint32_t stamp) { m_stamp = stamp; }
    uint32_t stamp() const { return m_stamp; }
    uint8_t flags() const { return m_flags; }

    const float* pos() const { return m_pos; }
    const float* target() const { return m_target; }
    dtPolyRef firstPoly() const { return m_npath ? m_path[0] : 0; }
    dtPolyRef lastPoly() const { return m_npath ? m_path[m_npath - 1] : 0; }
    const dtPolyRef* path() const { return m_path; }
    // Writes through this pointer do not change m_npath and must stay within capacity().
    dtPolyRef* path() { return m_path; }
    int pathCount() const { return m_npath; }
    int capacity() const { return m_maxPath; }
    // Replaces the path by a copy of at most the capacity (no other change).
    void replacePath(const dtPolyRef* path, int npath);

private:
    float m_pos[3] = {0, 0, 0};
    float m_target[3] = {0, 0, 0};
    const dtNavMesh* m_mesh = nullptr;
    dtPolyRef* m_path = nullptr;
    int m_npath = 0;
    int m_maxPath = 0;
    uint8_t m_flags = 0;
    uint32_t m_stamp = 0;
};

class dtWallBoundary
{
public:
    static constexpr int kMaxSegments = 8;
    struct Segment
    {
        float s[6];
        float d;
    };

    // m_center has no initialiser, so reset has to give it a value before center() is read.
    dtWallBoundary() { reset(); }
    void reset();
    void update(dtPolyRef ref, const float* pos, float range, const dtNavMeshQuery* query,
                const dtQueryFilter* filter);
    // Segments stay sorted by d; with 8 held, a nearer one pushes the last out and an equally far
    // one is dropped.
    void insertSegment(float dist, const float* p, const float* q);

    const float* center() const { return m_center; }
    int segmentCount() const { return m_nsegs; }
    const Segment& segment(int i) const { return m_segs[i]; }

private:
    float m_center[3];
    Segment m_segs[kMaxSegments];
    int m_nsegs = 0;
};
