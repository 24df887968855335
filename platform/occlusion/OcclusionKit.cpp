/*
 * Loads a binary block of boxes and gates, then works out which boxes a camera sees and which can
 * cast shadows into what is seen. LoadTome copies and checks the bytes, and CreateQuery builds a
 * query in the caller's memory over a valid tome. QueryVisibility stores the camera, its planes
 * and, on request, the occluders' screen rectangles, which IsBoxVisible and QueryLightVisibility
 * use afterwards. CreateShadowCullState merges the visible boxes into one region, and the caster
 * queries sweep boxes along the light against it. Queries and shadow states only borrow the tome,
 * so it must outlive their use.
 */
#include "OcclusionKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

namespace occlusion
{
namespace
{
// A four-byte tag followed by two 32-bit counts, objects first and gates second.
constexpr size_t kHeaderSize = 12;
// User number and flags take 4 bytes each, then min and max take 12 each.
constexpr size_t kObjectSize = 32;
constexpr size_t kGateSize = 4;

struct Box
{
    float min[3];
    float max[3];
};

struct TomeObject
{
    int32_t userNumber;
    uint32_t flags;
    Box box;
};

// Puts the value together byte by byte, low byte first, so the result depends neither on the
// host's byte order nor on the alignment of p.
uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

float ReadF32(const uint8_t* p)
{
    const uint32_t bits = ReadU32(p);
    float value;
    // Copying the bits avoids reading an integer through a float pointer, which the language does
    // not allow.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The screen rectangle and depth range of a box wholly in front of the camera.
struct ScreenBox
{
    // Coordinates after the divide by w, so the visible range is -1 to 1 on each axis. Smaller z
    // counts as nearer.
    float minX, maxX, minY, maxY, nearZ, farZ;
};
} // namespace

// Owns bytes through a raw pointer and has no destructor, so it must be freed with ReleaseTome and
// not with a plain delete.
struct Tome
{
    uint8_t* bytes = nullptr;
    size_t length = 0;
    bool valid = false;
    std::vector<TomeObject> objects;
    std::vector<int32_t> gates;
};

// Lives in a buffer supplied by the caller, but its vectors own heap memory, so DestroyQuery has
// to run before the buffer is reused.
struct Query
{
    const Tome* tome = nullptr;
    uint32_t* gateStates = nullptr; // the caller's, one bit per gate
    bool hasCamera = false;
    Camera camera;
    std::vector<float> planes; // the camera's extra planes, 4 floats each
    // Filled by QueryVisibility and left empty unless that call asked to keep it, in which case
    // later box tests can be hidden by these rectangles.
    std::vector<ScreenBox> occluders;
    // What the last light query was handed and kept.
    mutable int lastLightQueryCount = -1;
    // Stays at -1 until a light query has run. Both counters are mutable because
    // QueryLightVisibility writes them through a const Query.
    mutable int lastLightQueryKept = -1;
};

// Copies only the light direction and the region. The arrays behind the pointers stay the caller's
// and must live as long as the state is queried.
struct ShadowCullState
{
    const Tome* tome;
    float direction[3];
    const int* visibleBaked;
    int visibleBakedCount;
    // Each entry is six floats, the three minimums followed by the three maximums.
    const float (*boxes)[6];
    int boxCount;
    bool hasRegion;
    Box region;
};

namespace
{
bool ParseTome(Tome& tome)
{
    const uint8_t* p = tome.bytes;
    // The length is tested first, so the tag and the counts can be read without running past the
    // end.
    if (tome.length < kHeaderSize || std::memcmp(p, "VOC1", 4) != 0)
        return false;
    const uint32_t objects = ReadU32(p + 4);
    const uint32_t gates = ReadU32(p + 8);
    // Limiting the counts before they are multiplied or used for resizing keeps a damaged header
    // from asking for a huge allocation.
    if (objects > kMaxTomeObjects || gates > kMaxTomeGates)
        return false;
    // The size must match exactly: 2 objects and 3 gates need 12 + 64 + 12 = 88 bytes. The loops
    // below rely on this and do no bounds checks of their own.
    if (tome.length != kHeaderSize + objects * kObjectSize + gates * kGateSize)
        return false;
    tome.objects.resize(objects);
    p += kHeaderSize;
    for (TomeObject& object : tome.objects)
    {
        const uint32_t user = ReadU32(p);
        // Values with the top bit set would turn negative as int32_t and could be confused with
        // the -1 that the accessors return for a bad index.
        if (user > 0x7FFFFFFFu)
            return false;
        object.userNumber = static_cast<int32_t>(user);
        object.flags = ReadU32(p + 4);
        for (int a = 0; a < 3; ++a)
        {
            object.box.min[a] = ReadF32(p + 8 + 4 * a);
            object.box.max[a] = ReadF32(p + 20 + 4 * a);
            // Finite, ordered corners are what the later box tests build on. NaN needs its own
            // check because it would pass the min > max comparison.
            if (!std::isfinite(object.box.min[a]) || !std::isfinite(object.box.max[a]) ||
                object.box.min[a] > object.box.max[a])
                return false;
        }
        p += kObjectSize;
    }
    tome.gates.resize(gates);
    for (int32_t& gate : tome.gates)
    {
        const uint32_t user = ReadU32(p);
        if (user > 0x7FFFFFFFu)
            return false;
        gate = static_cast<int32_t>(user);
        p += kGateSize;
    }
    return true;
}

// Clip coordinates of a world point.
void ToClip(const float m[16], const float x, const float y, const float z, float out[4])
{
    // The matrix is stored column by column, with the translation in elements 12 to 14: out[0] is
    // m[0]*x + m[4]*y + m[8]*z + m[12].
    for (int r = 0; r < 4; ++r)
        out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r];
}

enum class Placement
{
    Outside,  // wholly outside the clip volume or an extra plane
    Straddle, // some corner at or behind the eye: no screen box
    InFront,  // all corners in front: screen box filled
};

// Sorts a box by its eight corners against the clip volume, then against the extra planes. The
// screen rectangle is complete only when the result is InFront.
Placement PlaceBox(const Query& query, const float min[3], const float max[3], ScreenBox& screen)
{
    const float* m = query.camera.worldToClip;
    // Outcodes per clip-volume side: a box is outside when all corners share one.
    uint32_t outsideAll = 0x3F;
    bool allInFront = true;
    // Starts inside out, so the first corner in front of the eye sets every bound.
    screen = {HUGE_VALF, -HUGE_VALF, HUGE_VALF, -HUGE_VALF, HUGE_VALF, -HUGE_VALF};
    for (int corner = 0; corner < 8; ++corner)
    {
        // The three bits of the corner number pick max or min per axis; corner 5 is binary 101 and
        // takes max x, min y, max z.
        const float x = (corner & 1) ? max[0] : min[0];
        const float y = (corner & 2) ? max[1] : min[1];
        const float z = (corner & 4) ? max[2] : min[2];
        float c[4];
        ToClip(m, x, y, z, c);
        uint32_t code = 0;
        for (int a = 0; a < 3; ++a)
        {
            // Each axis owns two bits, low side then high side, tested before the divide so that
            // corners behind the eye count too.
            if (c[a] < -c[3])
                code |= 1u << (2 * a);
            if (c[a] > c[3])
                code |= 2u << (2 * a);
        }
        // Only sides that all corners lie beyond survive: codes 1 and 5 leave 1. A box whose
        // corners lie beyond different sides ends at 0 and is kept, even if it misses the volume.
        outsideAll &= code;
        // At or behind the eye, the divide by w would blow up or mirror the point, so the corner
        // adds nothing to the rectangle.
        if (c[3] <= 1e-6f)
        {
            allInFront = false;
            continue;
        }
        const float sx = c[0] / c[3], sy = c[1] / c[3], sz = c[2] / c[3];
        screen.minX = std::min(screen.minX, sx);
        screen.maxX = std::max(screen.maxX, sx);
        screen.minY = std::min(screen.minY, sy);
        screen.maxY = std::max(screen.maxY, sy);
        screen.nearZ = std::min(screen.nearZ, sz);
        screen.farZ = std::max(screen.farZ, sz);
    }
    if (outsideAll != 0)
        return Placement::Outside;
    for (size_t i = 0; i + 3 < query.planes.size(); i += 4)
    {
        const float* plane = &query.planes[i];
        // The corner farthest along the normal.
        float distance = plane[3];
        // A positive normal component takes max and a negative one min; normal (1, -1, 0) picks
        // max x and min y. If even this corner has a negative distance, the whole box is outside.
        for (int a = 0; a < 3; ++a)
            distance += plane[a] * (plane[a] >= 0.0f ? max[a] : min[a]);
        if (distance < 0.0f)
            return Placement::Outside;
    }
    return allInFront ? Placement::InFront : Placement::Straddle;
}

// One occluder must cover the whole rectangle and end strictly in front of it. Occluders are not
// combined, so a box covered half by one and half by another stays visible. For example, an
// occluder spanning -0.5 to 0.5 on both axes with farZ 0.3 hides a box spanning -0.2 to 0.2 with
// nearZ 0.4.
bool Hidden(const Query& query, const ScreenBox& box, const ScreenBox* self)
{
    for (const ScreenBox& occluder : query.occluders)
    {
        if (&occluder == self)
            continue;
        if (occluder.minX <= box.minX && occluder.maxX >= box.maxX && occluder.minY <= box.minY &&
            occluder.maxY >= box.maxY && occluder.farZ < box.nearZ)
            return true;
    }
    return false;
}

bool CameraFinite(const Camera& camera)
{
    // NaN compares false with everything, so it would leave the outcodes in PlaceBox empty and the
    // result meaningless.
    for (float v : camera.worldToClip)
        if (!std::isfinite(v))
            return false;
    for (int i = 0; i < camera.extraPlaneCount; ++i)
        for (int a = 0; a < 4; ++a)
            if (!std::isfinite(camera.extraPlanes[i][a]))
                return false;
    return camera.extraPlaneCount >= 0 && (camera.extraPlaneCount == 0 || camera.extraPlanes);
}

// Boxes that merely share a face count as touching: 0 to 1 and 1 to 2 meet at 1.
bool Touches(const Box& a, const Box& b)
{
    for (int i = 0; i < 3; ++i)
        if (a.max[i] < b.min[i] || a.min[i] > b.max[i])
            return false;
    return true;
}

void Grow(Box& box, const float min[3], const float max[3])
{
    for (int a = 0; a < 3; ++a)
    {
        box.min[a] = std::min(box.min[a], min[a]);
        box.max[a] = std::max(box.max[a], max[a]);
    }
}

// The caster's box swept along the light past the region.
bool CastsInto(const ShadowCullState& state, const float min[3], const float max[3])
{
    // With nothing visible there is nothing for a shadow to fall on, so no caster is reported.
    if (!state.hasRegion)
        return false;
    // The reach is the diagonal of the box around both caster and region. No point of one is
    // farther from a point of the other, so the sweep is long enough in any direction.
    float reach = 0.0f;
    for (int a = 0; a < 3; ++a)
    {
        const float span = std::max(max[a], state.region.max[a]) - std::min(min[a], state.region.min[a]);
        reach += span * span;
    }
    reach = std::sqrt(reach);
    Box swept{{min[0], min[1], min[2]}, {max[0], max[1], max[2]}};
    for (int a = 0; a < 3; ++a)
    {
        // The shadow travels away from the light.
        const float shift = -state.direction[a] * reach;
        swept.min[a] = std::min(min[a], min[a] + shift);
        swept.max[a] = std::max(max[a], max[a] + shift);
    }
    return Touches(swept, state.region);
}
} // namespace

// Null means empty input or a failed allocation. Bytes that do not parse still give a tome, which
// GetTomeStatus reports as unsupported and which must be released as well.
Tome* LoadTome(const uint8_t* bytes, size_t length)
{
    if (!bytes || length == 0)
        return nullptr;
    auto* copy = new (std::nothrow) uint8_t[length];
    if (!copy)
        return nullptr;
    std::memcpy(copy, bytes, length);
    auto* tome = new (std::nothrow) Tome;
    if (!tome)
    {
        delete[] copy;
        return nullptr;
    }
    tome->bytes = copy;
    tome->length = length;
    tome->valid = ParseTome(*tome);
    if (!tome->valid)
    {
        // Parsing can stop halfway with some entries filled in. Clearing them makes the counts 0
        // and the index accessors return -1.
        tome->objects.clear();
        tome->gates.clear();
    }
    return tome;
}

// A query still bound to this tome keeps the old pointer and must not be used for visibility
// afterwards.
void ReleaseTome(Tome* tome)
{
    if (!tome)
        return;
    delete[] tome->bytes;
    delete tome;
}

TomeStatus GetTomeStatus(const Tome* tome)
{
    return tome && tome->valid ? kTomeValid : kTomeUnsupported;
}

// Size and data are also available for an unsupported tome, since its bytes are kept as they came.
size_t GetTomeSize(const Tome* tome)
{
    return tome ? tome->length : 0;
}

const uint8_t* GetTomeData(const Tome* tome)
{
    return tome ? tome->bytes : nullptr;
}

int GetTomeObjectCount(const Tome* tome)
{
    return tome ? static_cast<int>(tome->objects.size()) : 0;
}

int GetTomeObjectUserNumber(const Tome* tome, int index)
{
    if (!tome || index < 0 || index >= GetTomeObjectCount(tome))
        return -1;
    return tome->objects[static_cast<size_t>(index)].userNumber;
}

int GetTomeGateCount(const Tome* tome)
{
    return tome ? static_cast<int>(tome->gates.size()) : 0;
}

int GetTomeGateUserNumber(const Tome* tome, int index)
{
    if (!tome || index < 0 || index >= GetTomeGateCount(tome))
        return -1;
    return tome->gates[static_cast<size_t>(index)];
}

size_t GetQuerySize()
{
    return sizeof(Query);
}

Query* CreateQuery(const Tome* tome, void* buffer, size_t size)
{
    // Placement new needs a buffer that is large enough and suitably aligned; the size to allocate
    // comes from GetQuerySize.
    if (!buffer || size < sizeof(Query) || reinterpret_cast<uintptr_t>(buffer) % alignof(Query) != 0 ||
        GetTomeStatus(tome) != kTomeValid)
        return nullptr;
    auto* query = new (buffer) Query;
    query->tome = tome;
    return query;
}

void DestroyQuery(Query* query)
{
    // Runs only the destructor, which frees the vectors. The buffer itself remains the caller's to
    // release.
    if (query)
        query->~Query();
}

size_t GetGateStateSize(const Tome* tome)
{
    const int gates = GetTomeGateCount(tome);
    // One bit per gate, rounded up to whole words: 33 gates give (33 + 31) / 32 = 2 words, or 8
    // bytes.
    return gates > 0 ? (static_cast<size_t>(gates) + 31) / 32 * sizeof(uint32_t) : 0;
}

void AttachGateStates(Query* query, uint32_t* gateStates)
{
    // Only the pointer is kept, so the array must outlive its use here, and later changes to it
    // show through.
    if (query)
        query->gateStates = gateStates;
}

const uint32_t* GetAttachedGateStates(const Query* query)
{
    return query ? query->gateStates : nullptr;
}

void SetGateState(uint32_t* gateStates, int gate, bool open)
{
    // The array carries no length, so the caller must keep the gate below the count the array was
    // sized for.
    if (!gateStates || gate < 0)
        return;
    // The low five bits choose the bit and the rest the word: gate 37 is bit 5 of word 1.
    const uint32_t bit = 1u << (static_cast<uint32_t>(gate) & 31);
    uint32_t& word = gateStates[static_cast<uint32_t>(gate) >> 5];
    word = open ? (word | bit) : (word & ~bit);
}

bool GetGateState(const uint32_t* gateStates, int gate)
{
    return gateStates && gate >= 0 && ((gateStates[static_cast<uint32_t>(gate) >> 5] >> (gate & 31)) & 1u) != 0;
}

void BindTome(Query* query, const Tome* tome)
{
    // Binding the same tome again keeps the camera. A different one drops the camera and the
    // occluders, which came from the old objects, so IsBoxVisible answers true until the next
    // visibility query.
    if (query && query->tome != tome)
    {
        query->tome = tome;
        query->hasCamera = false;
        query->occluders.clear();
    }
}

int QueryVisibility(Query* query, uint32_t flags, IndexList& visible, const Camera& camera)
{
    // Refuses before anything is stored, so the camera of an earlier query and the caller's list
    // stay as they were.
    if (!query || GetTomeStatus(query->tome) != kTomeValid || !CameraFinite(camera))
        return kQueryCannotAnswer;
    query->camera = camera;
    // The planes are copied into the query, so the caller's array is needed only during this call.
    query->camera.extraPlanes = nullptr;
    query->planes.assign(static_cast<size_t>(camera.extraPlaneCount) * 4, 0.0f);
    for (int i = 0; i < camera.extraPlaneCount; ++i)
        std::memcpy(&query->planes[static_cast<size_t>(i) * 4], camera.extraPlanes[i], sizeof(float) * 4);
    query->hasCamera = true;
    query->occluders.clear();

    const std::vector<TomeObject>& objects = query->tome->objects;
    std::vector<Placement> placements(objects.size());
    std::vector<ScreenBox> screens(objects.size());
    std::vector<int> occluderOf(objects.size(), -1);
    for (size_t i = 0; i < objects.size(); ++i)
    {
        placements[i] = PlaceBox(*query, objects[i].box.min, objects[i].box.max, screens[i]);
        // Only a box wholly in front has a full rectangle, so an occluder that straddles the eye
        // hides nothing.
        if (placements[i] == Placement::InFront && (objects[i].flags & kObjectOccluder))
        {
            // An index is remembered rather than a pointer, because push_back can move the
            // vector's contents.
            occluderOf[i] = static_cast<int>(query->occluders.size());
            query->occluders.push_back(screens[i]);
        }
    }
    int written = 0;
    // Runs as a second pass so that an object can be hidden by an occluder with a higher index.
    // Results are in ascending order, and those past the capacity are dropped.
    for (size_t i = 0; i < objects.size() && written < visible.capacity; ++i)
    {
        if (placements[i] == Placement::Outside)
            continue;
        const ScreenBox* self = occluderOf[i] >= 0 ? &query->occluders[static_cast<size_t>(occluderOf[i])] : nullptr;
        // A straddling box has no reliable rectangle and is therefore listed without an occlusion
        // test.
        if (placements[i] == Placement::InFront && Hidden(*query, screens[i], self))
            continue;
        visible.indices[written++] = static_cast<int>(i);
    }
    SetIndexListLength(visible, written);
    // Cleared only after the loop, since self points into this vector. Without the flag, later box
    // tests use just the clip volume and the planes.
    if (!(flags & kQueryOccluders))
        query->occluders.clear();
    return kQueryOk;
}

bool IsBoxVisible(const Query* query, const float min[3], const float max[3])
{
    // Without a camera nothing can be ruled out, so the answer leans towards visible.
    if (!query || !query->hasCamera)
        return true;
    ScreenBox screen;
    const Placement placement = PlaceBox(*query, min, max, screen);
    if (placement == Placement::Outside)
        return false;
    return placement == Placement::Straddle || !Hidden(*query, screen, nullptr);
}

// Filters the list in place and returns the new length. With a null query or no camera, only bad
// indices and non-finite spheres are removed.
int QueryLightVisibility(const Query* query, int* indices, int count, const float (*spheres)[4], int sphereCount)
{
    if (!indices || count <= 0)
    {
        if (query)
            query->lastLightQueryCount = query->lastLightQueryKept = 0;
        return 0;
    }
    int kept = 0;
    for (int i = 0; i < count; ++i)
    {
        const int index = indices[i];
        if (index < 0 || index >= sphereCount || !spheres)
            continue;
        const float* s = spheres[index];
        if (!std::isfinite(s[0]) || !std::isfinite(s[1]) || !std::isfinite(s[2]) || !std::isfinite(s[3]))
            continue;
        // A negative radius is taken by its size, which keeps lo at or below hi in the enclosing
        // box tested below.
        const float r = std::fabs(s[3]);
        const float lo[3] = {s[0] - r, s[1] - r, s[2] - r};
        const float hi[3] = {s[0] + r, s[1] + r, s[2] + r};
        if (IsBoxVisible(query, lo, hi))
            indices[kept++] = index;
    }
    if (query)
    {
        // The count is the number handed in, including entries skipped as invalid.
        query->lastLightQueryCount = count;
        query->lastLightQueryKept = kept;
    }
    return kept;
}

int GetLastLightQueryCount(const Query* query)
{
    return query ? query->lastLightQueryCount : -1;
}

int GetLastLightQueryKept(const Query* query)
{
    return query ? query->lastLightQueryKept : -1;
}

size_t GetShadowCullStateSize()
{
    return sizeof(ShadowCullState);
}

ShadowCullState* CreateShadowCullState(void* buffer, size_t size, const Query* query, const float lightDirection[3],
                                       const int* visibleBaked, int visibleBakedCount, const float (*boxes)[6],
                                       int boxCount, const int* visibleBoxes, int visibleBoxCount)
{
    // The buffer must start on a 16-byte boundary. The state owns nothing, so it needs no destroy
    // call before the buffer is reused.
    if (!buffer || size < sizeof(ShadowCullState) || reinterpret_cast<uintptr_t>(buffer) % 16 != 0 || !query ||
        GetTomeStatus(query->tome) != kTomeValid || !lightDirection)
        return nullptr;
    auto* state = new (buffer) ShadowCullState{};
    state->tome = query->tome;
    const float length = std::sqrt(lightDirection[0] * lightDirection[0] + lightDirection[1] * lightDirection[1] +
                                   lightDirection[2] * lightDirection[2]);
    // Scales to unit length, so (0, 3, 4) becomes (0, 0.6, 0.8). A zero or non-finite length gives
    // a zero direction, and then only boxes already touching the region count as casters.
    for (int a = 0; a < 3; ++a)
        state->direction[a] = std::isfinite(length) && length > 0.0f ? lightDirection[a] / length : 0.0f;
    state->visibleBaked = visibleBaked;
    // A null array gets a count of 0, so the loops over it never read through the pointer.
    state->visibleBakedCount = visibleBaked ? std::max(visibleBakedCount, 0) : 0;
    state->boxes = boxes;
    state->boxCount = boxes ? std::max(boxCount, 0) : 0;
    // An inside-out region lets the first Grow set it exactly; hasRegion turns true only once a
    // valid index has been merged.
    state->region = {{HUGE_VALF, HUGE_VALF, HUGE_VALF}, {-HUGE_VALF, -HUGE_VALF, -HUGE_VALF}};
    const int objects = GetTomeObjectCount(state->tome);
    for (int i = 0; i < state->visibleBakedCount; ++i)
        if (visibleBaked[i] >= 0 && visibleBaked[i] < objects)
        {
            const Box& box = state->tome->objects[static_cast<size_t>(visibleBaked[i])].box;
            Grow(state->region, box.min, box.max);
            state->hasRegion = true;
        }
    for (int i = 0; visibleBoxes && i < visibleBoxCount; ++i)
        if (visibleBoxes[i] >= 0 && visibleBoxes[i] < state->boxCount)
        {
            // The first three floats are the minimum corner, so box + 3 is the maximum.
            const float* box = boxes[visibleBoxes[i]];
            Grow(state->region, box, box + 3);
            state->hasRegion = true;
        }
    return state;
}

// Reports object indices in ascending order, up to the capacity. Visible objects are included too,
// since their own boxes already touch the region.
int QueryShadowBakedCasters(const ShadowCullState* state, int* out, int capacity)
{
    if (!state || !out)
        return 0;
    int written = 0;
    const int objects = GetTomeObjectCount(state->tome);
    for (int i = 0; i < objects && written < capacity; ++i)
    {
        const Box& box = state->tome->objects[static_cast<size_t>(i)].box;
        if (CastsInto(*state, box.min, box.max))
            out[written++] = i;
    }
    return written;
}

int QueryShadowBoxCasters(const ShadowCullState* state, int* out, int capacity)
{
    if (!state || !out)
        return 0;
    int written = 0;
    // The boxes are read from the caller's array at this point, while the region stays as it was
    // when the state was created.
    for (int i = 0; i < state->boxCount && written < capacity; ++i)
        if (CastsInto(*state, state->boxes[i], state->boxes[i] + 3))
            out[written++] = i;
    return written;
}
} // namespace occlusion
