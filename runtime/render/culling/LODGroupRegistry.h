#pragma once
// The table of active LOD groups as flat records (world reference point, per-level
// distance thresholds, cross-fade band) that every camera evaluates in one pass into
// one mask byte and one fade value per group. Record 0 is reserved and never selects
// anything, so renderers of a group without a record are never drawn. Main thread only.
#include "runtime/core/math/Vector.h"
#include "runtime/core/memory/DynamicArray.h"

#include <cstdint>

class LODGroup;

inline constexpr int kMaximumLODLevels = 8;

struct LODGroupRecord
{
    Vector3f worldReferencePoint{0, 0, 0};
    float maxDistanceSq = 0.0f;
    float thresholds[kMaximumLODLevels] = {};
    int32_t lodCount = 0;
    float fadeRange = 0.0f;
    LODGroup* group = nullptr;
};

// What the camera culling hands over for the LOD choice.
struct CameraLODParameters
{
    Vector3f position{0, 0, 0};
    float fieldOfView = 60.0f; // degrees, vertical
    float orthographicSize = 5.0f;
    int pixelHeight = 0;
    bool orthographic = false;
};

class LODGroupRegistry
{
public:
    LODGroupRegistry();
    LODGroupRegistry(const LODGroupRegistry&) = delete;
    LODGroupRegistry& operator=(const LODGroupRegistry&) = delete;

    // Appends a record filled from the group; its index.
    int AddRecord(LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // Thresholds (worldSize / screen-relative height per level, at most eight levels),
    // the largest one squared and the cross-fade band of level 0.
    void UpdateRecord(int index, LODGroup& group, const Vector3f& worldReferencePoint, float worldSize);
    // The last record moves into the group's slot (its group is told its new index);
    // the group ends unregistered (-1).
    void RemoveRecord(LODGroup& group);

    // One mask byte and one fade per record (`count` entries, normally the record count;
    // records beyond `count` are not evaluated, entries beyond the records are 0).
    void ComputeLODMasks(const CameraLODParameters& camera, uint8_t* masks, float* fades, int count) const;

    int GetRecordCount() const { return static_cast<int>(m_Records.Size()); }
    const LODGroupRecord& GetRecord(int index) const { return m_Records[static_cast<uint32_t>(index)]; }
    void SetWorldReferencePoint(int index, const Vector3f& point);
    // Frees the records, the reserved one too (the next AddRecord puts it back); the
    // engine does this at exit, before its allocators are torn down.
    void ReleaseStorage();

    float GetLODBias() const { return m_LODBias; }
    void SetLODBias(float bias) { m_LODBias = bias; }
    int GetMaximumLODLevel() const { return m_MaximumLODLevel; }
    void SetMaximumLODLevel(int level) { m_MaximumLODLevel = level; }

private:
    DynamicArray<LODGroupRecord> m_Records{kMemRenderer};
    float m_LODBias = 1.0f;
    int32_t m_MaximumLODLevel = 0;
};

// The engine's registry (lives as long as the process).
LODGroupRegistry& GetLODGroupRegistry();
