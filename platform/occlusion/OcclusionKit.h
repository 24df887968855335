#pragma once
// The occlusion-culling kit as the engine sees it: baked occlusion data ("tomes") loaded
// from a memory block, a query over a tome that answers which baked objects and which
// boxes a camera can see, and the shadow-caster culling that widens the camera's
// visible set to whatever can cast a shadow into it.
//
// This kit is a small stand-in with a plain data format and plain rules:
//
// Tome bytes (little-endian): "VOC1", uint32 object count (at most kMaxTomeObjects),
// uint32 gate count (at most kMaxTomeGates); per object uint32 user number, uint32 flags
// (bit 0: the object occludes others), float min[3], float max[3]; per gate uint32 user
// number. The block must be exactly that long and every box finite with min <= max;
// anything else loads as a tome of status kTomeUnsupported.
//
// Camera visibility: a box is hidden when it lies wholly outside the clip volume
// (-w..w on x, y and z) or on the negative side of an extra clip plane; else, when all
// its corners are in front of the camera (w > 0), it is hidden behind an occluder (a
// visible baked object with the occluder flag, itself wholly in front of the camera)
// whose screen rectangle holds the box's and whose farthest depth is nearer than the
// box's nearest depth. Gates carry no geometry here and do not change the answers.
//
// Shadow casters: the receiver region is the bounding box of the camera's visible baked
// objects and visible boxes; a caster survives when its box swept along the light
// direction (far enough to pass the region) touches the region. The sweep is bounded by
// its own bounding box, so the answer errs towards keeping casters.
#include <cstddef>
#include <cstdint>

namespace occlusion
{
struct Tome;
struct Query;
struct ShadowCullState;

enum TomeStatus : int
{
    kTomeValid = 0,
    kTomeUnsupported = 1, // data of a format this kit cannot use
};

constexpr uint32_t kMaxTomeObjects = 1u << 16;
constexpr uint32_t kMaxTomeGates = 1u << 12;
constexpr uint32_t kObjectOccluder = 1u;

// A tome over a copy of the bytes; null for an empty block. Release it with ReleaseTome.
Tome* LoadTome(const uint8_t* bytes, size_t length);
void ReleaseTome(Tome* tome);
TomeStatus GetTomeStatus(const Tome* tome);
// The size in bytes of the data the tome was loaded from.
size_t GetTomeSize(const Tome* tome);
const uint8_t* GetTomeData(const Tome* tome);
// Baked objects the tome describes (0 for an unusable tome) and their user numbers
// (-1 for an index out of range).
int GetTomeObjectCount(const Tome* tome);
int GetTomeObjectUserNumber(const Tome* tome, int index);
int GetTomeGateCount(const Tome* tome);
int GetTomeGateUserNumber(const Tome* tome, int index);

// Room a query needs in the caller's buffer; CreateQuery returns null when the buffer
// is too small (or misaligned) or the tome unusable. DestroyQuery leaves the buffer to
// the caller.
size_t GetQuerySize();
Query* CreateQuery(const Tome* tome, void* buffer, size_t size);
void DestroyQuery(Query* query);
void BindTome(Query* query, const Tome* tome);

// Gate states: one bit per gate of a tome (set: open), in 32-bit words. The caller owns
// the words; a query reads them once they are attached (null detaches). Gates carry no
// geometry here, so their states change no answer.
size_t GetGateStateSize(const Tome* tome); // bytes: (gates + 31) / 32 words, 0 without gates
void AttachGateStates(Query* query, uint32_t* gateStates);
const uint32_t* GetAttachedGateStates(const Query* query);
void SetGateState(uint32_t* gateStates, int gate, bool open);
bool GetGateState(const uint32_t* gateStates, int gate);

// A camera: the world-to-clip matrix (column-major, element (row, column) at
// [column * 4 + row]), the eye position and extra clip planes (normal xyz, constant d;
// a point p is inside when dot(normal, p) + d >= 0).
struct Camera
{
    float worldToClip[16] = {};
    float position[3] = {};
    const float (*extraPlanes)[4] = nullptr;
    int extraPlaneCount = 0;
};

// Index list over caller storage.
struct IndexList
{
    int* indices = nullptr;
    int capacity = 0;
    int size = 0;
};
inline void SetIndexListLength(IndexList& list, int size) { list.size = size < 0 ? 0 : (size > list.capacity ? list.capacity : size); }
inline int GetIndexListLength(const IndexList& list) { return list.size; }

enum QueryResult : int
{
    kQueryOk = 0,
    // The query cannot answer for this camera: no usable tome bound, or a camera whose
    // matrix or planes are not finite. Nothing is written.
    kQueryCannotAnswer = 5,
};
constexpr uint32_t kQueryOccluders = 2u; // flag: keep the occluders for the box test

// Writes the visible baked objects' numbers (ascending, at most the list's capacity)
// and, with kQueryOccluders, keeps the camera and its occluders for IsBoxVisible.
int QueryVisibility(Query* query, uint32_t flags, IndexList& visible, const Camera& camera);
// The box against the last visibility query's camera and occluders (visible when no
// query has run).
bool IsBoxVisible(const Query* query, const float min[3], const float max[3]);

// The second visibility query of a camera's lights: keeps, in their order, the indices
// whose spheres (centre xyz, radius) the last visibility query's camera and occluders
// can see, and returns how many are kept (the list is compacted in place). A sphere is
// seen when its bounding box is (IsBoxVisible); an index outside [0, sphereCount) or a
// sphere that is not finite is dropped. Without a query nothing is dropped.
int QueryLightVisibility(const Query* query, int* indices, int count, const float (*spheres)[4], int sphereCount);
// What the last QueryLightVisibility of the query was handed and kept (-1 before any).
int GetLastLightQueryCount(const Query* query);
int GetLastLightQueryKept(const Query* query);

// Room the shadow-caster state needs (the caller's buffer, aligned to 16).
size_t GetShadowCullStateSize();
// lightDirection points towards the light; boxes: boxCount corner pairs (min xyz, max
// xyz); visibleBoxes: indices into them that the camera sees; visibleBaked: the camera's
// visible baked object numbers. The arrays must outlive the state. Null when the buffer is too small or the query has no tome.
ShadowCullState* CreateShadowCullState(void* buffer, size_t size, const Query* query, const float lightDirection[3],
                                       const int* visibleBaked, int visibleBakedCount, const float (*boxes)[6],
                                       int boxCount, const int* visibleBoxes, int visibleBoxCount);
// The baked objects / boxes that can cast into the visible region, ascending, at most
// `capacity`; the count written.
int QueryShadowBakedCasters(const ShadowCullState* state, int* out, int capacity);
int QueryShadowBoxCasters(const ShadowCullState* state, int* out, int capacity);
} // namespace occlusion
