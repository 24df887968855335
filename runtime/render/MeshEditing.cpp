// Changing a mesh after construction: the vertex channels, the indices of each
// sub-mesh, the sub-mesh count, clearing, bounds, normals, reading triangles back and
// the per-owner instance. Every change to vertex or index data first waits for the
// render thread's use of the mesh; errors are logged and leave the mesh unchanged.
#include "runtime/render/Mesh.h"

#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/objects/MessageRegistry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
constexpr const char* kTooLarge = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
constexpr const char* kTooSmall = "Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                                  "referenced by the triangles array.";

// Index data lives in a byte vector, so a 16-bit value is copied out with memcpy rather than read
// through a uint16_t pointer, which would depend on alignment and aliasing.
uint16_t ReadIndex16(const uint8_t* bytes)
{
    uint16_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// Grows a box point by point. Starting at low = +infinity and high = -infinity lets the first
// point set both ends without a special case.
struct MinMax
{
    Vector3f low{std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                 std::numeric_limits<float>::infinity()};
    Vector3f high{-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                  -std::numeric_limits<float>::infinity()};
    bool any = false;

    void Add(const Vector3f& p)
    {
        // A NaN coordinate compares false in both std::min and std::max, and the running value is
        // the first argument, so that axis keeps its earlier range.
        low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        any = true;
    }
    AABB Box() const
    {
        // With no points the infinities are still in place, and adding them would give a NaN
        // centre. An empty set therefore gives a zero box at the origin.
        if (!any)
            return AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        // The box is stored as centre and half size: low (0,0,0) and high (2,4,6) give centre
        // (1,2,3) and extent (1,2,3).
        return AABB((low + high) * 0.5f, (high - low) * 0.5f);
    }
};

// Random access by vertex number, for indexed reads where stepping an iterator doesn't fit. The
// iterator must not be null and the index must be below the vertex count; callers check both. The
// product is taken in size_t so that it can't wrap at 32 bits.
const Vector3f& PositionAt(const VertexStrideIterator<Vector3f>& positions, uint32_t index)
{
    return *reinterpret_cast<const Vector3f*>(positions.pointer + size_t(positions.stride) * index);
}
} // namespace

// Callers store the new box before calling this, so a listener that reads the bounds in response
// sees the current values.
void Mesh::NotifyBoundsChanged()
{
    NotifyUsers(kOnDidModifyMeshBounds);
    NotifyAllUsers(m_IntermediateUsers, 1);
}

// ---- vertex channels ----

void Mesh::SetVertices(const Vector3f* data, uint32_t count)
{
    if (m_StreamCompression != 0)
        return;
    // At most 65535 vertices are accepted, so the highest index is 65534 and fits the 16-bit index
    // buffer.
    if (count >= 65536)
    {
        ErrorStringObject(kTooLarge, this);
        return;
    }
    if (!data)
        count = 0;
    const uint32_t oldCount = m_VertexData.GetVertexCount();
    // Only shrinking can leave an index dangling, so only then is the whole index buffer scanned,
    // across all sub-meshes. Going from 4 vertices to 3 fails if an index 3 exists. To shrink
    // below the indices in use, replace or clear them first.
    if (count < oldCount)
        for (size_t offset = 0; offset + 2 <= m_IndexBuffer.size(); offset += 2)
            if (ReadIndex16(m_IndexBuffer.data() + offset) >= count)
            {
                ErrorStringObject(kTooSmall, this);
                return;
            }
    WaitOnRenderThreadUse();
    const uint32_t oldChannels = m_VertexData.GetChannelMask();
    if (count != oldCount)
    {
        // The position bit is added even if the mesh had no such channel, since the loop below
        // needs somewhere to write.
        FormatVertices(count, oldChannels | kChannelBitPosition);
        // Growing leaves the added vertices without values in the channels not supplied here.
        // Going from 4 to 6 vertices fills defaults for 2 vertices from number 4 on; the first 4
        // keep their data.
        const uint32_t others = oldChannels & ~uint32_t(kChannelBitPosition);
        if (oldCount != 0 && count > oldCount && others != 0)
            InitChannelsToDefault(oldCount, count - oldCount, others);
    }
    if (m_VertexData.GetData() && data)
    {
        auto positions = m_VertexData.MakeVector3Iterator(0);
        const uint32_t n = std::min(m_VertexData.GetVertexCount(), count);
        for (uint32_t i = 0; i < n; ++i, ++positions)
            *positions = data[i];
    }
    MarkDirty(kChannelBitPosition, false);
    // Boxes are recomputed only when the count changes. Moving the same number of vertices keeps
    // the stored bounds, so a caller that needs them to follow calls RecalculateBounds.
    if (count != oldCount)
    {
        CalculateBounds();
        NotifyBoundsChanged();
    }
}

template <class T>
void Mesh::SetChannel(int channel, const T* data, uint32_t count, const char* name)
{
    if (m_StreamCompression != 0)
        return;
    const uint32_t bit = 1u << channel;
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    if (data && count != 0 && count != vertexCount)
    {
        ErrorStringObject(FormatString("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                                       "Mesh.vertices array.",
                                       name)
                              .c_str(),
                          this);
        return;
    }
    WaitOnRenderThreadUse();
    // Clearing the bit reformats the vertices without this channel, while the vertex count and the
    // other channels in the mask stay.
    if (!data || count == 0)
        FormatVertices(vertexCount, m_VertexData.GetChannelMask() & ~bit);
    else
    {
        // The iterator is made only after formatting, because adding a channel can change the
        // stride and move the data.
        FormatVertices(vertexCount, m_VertexData.GetChannelMask() | bit);
        if (m_VertexData.GetData())
        {
            auto it = m_VertexData.MakeIterator<T>(channel);
            for (uint32_t i = 0; i < count; ++i, ++it)
                *it = data[i];
        }
    }
    // Channels 3 and 4, the two UV sets, report through MarkDirty with their own bit. The others
    // set the dirty flag and send the modified message directly.
    if (channel == 3 || channel == 4)
        MarkDirty(bit, false);
    else
    {
        m_VerticesDirty = true;
        NotifyUsers(kOnDidModifyMesh);
    }
}

void Mesh::SetNormals(const Vector3f* data, uint32_t count)
{
    SetChannel(1, data, count, "normals");
}

void Mesh::SetTangents(const Vector4f* data, uint32_t count)
{
    SetChannel(5, data, count, "tangents");
}

void Mesh::SetUv(int uvSet, const Vector2f* data, uint32_t count)
{
    // Set 0 goes to channel 3, and any other value to channel 4.
    SetChannel(uvSet == 0 ? 3 : 4, data, count, uvSet == 0 ? "uv" : "uv2");
}

void Mesh::SetColors32(const ColorRGBA32* data, uint32_t count)
{
    SetChannel(2, data, count, "colors");
    // Colours set from code are in the device's order when it wants its own.
    m_ColorsSwizzled = GetGraphicsCaps().needsSwizzledVertexColors;
}

void Mesh::SetColorsFloat(const ColorRGBAf* data, uint32_t count)
{
    std::vector<ColorRGBA32> converted;
    // Conversion runs only when the length matches, so data[i] is never read past the vertex
    // count. On a mismatch the vector stays empty, which picks the branch below.
    if (data && count == m_VertexData.GetVertexCount())
    {
        // A value not above 0, NaN included, gives 0.
        auto byte = [](float c) -> uint8_t {
            if (!(c > 0.0f))
                return 0;
            // Adding 0.5 before truncation rounds to the nearest byte: 0.5 becomes 127.5 + 0.5 =
            // 128. Values above 1 are clamped to 255, since converting a float that doesn't fit
            // uint8_t is undefined.
            return c > 1.0f ? 255 : static_cast<uint8_t>(c * 255.0f + 0.5f);
        };
        converted.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            converted[i] = ColorRGBA32(byte(data[i].r), byte(data[i].g), byte(data[i].b), byte(data[i].a));
    }
    if (!converted.empty())
        SetColors32(converted.data(), count);
    else if (data && count != 0)
        SetColors32(reinterpret_cast<const ColorRGBA32*>(data), count); // logs the length error, reads nothing
    else
        SetColors32(nullptr, 0);
}

// The caller provides room for GetVertexCount() elements. If the channel is missing, the output is
// still filled, with zeros, so no entry is left uninitialised.
void Mesh::GetVertices(Vector3f* out) const
{
    const uint32_t n = m_VertexData.GetVertexCount();
    auto it = m_VertexData.MakeVector3Iterator(0);
    for (uint32_t i = 0; i < n; ++i, ++it)
        out[i] = it.IsNull() ? Vector3f(0, 0, 0) : *it;
}

void Mesh::GetUv(int uvSet, Vector2f* out) const
{
    const uint32_t n = m_VertexData.GetVertexCount();
    auto it = m_VertexData.MakeVector2Iterator(uvSet == 0 ? 3 : 4);
    for (uint32_t i = 0; i < n; ++i, ++it)
        out[i] = it.IsNull() ? Vector2f(0, 0) : *it;
}

void Mesh::GetColors(ColorRGBAf* out) const
{
    const uint32_t n = m_VertexData.GetVertexCount();
    auto it = m_VertexData.MakeColor32Iterator();
    for (uint32_t i = 0; i < n; ++i, ++it)
    {
        // A mesh without colours reads back as opaque white, so multiplying by the result changes
        // nothing.
        const ColorRGBA32 c = it.IsNull() ? ColorRGBA32(255, 255, 255, 255) : *it;
        out[i] = ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
}

// ---- indices ----

bool Mesh::SetIndices(const void* indices, uint32_t count, int subMesh, int topology, uint32_t flags)
{
    WaitOnRenderThreadUse();
    if (!indices && count != 0 && !(flags & kIndicesReserveOnly))
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", this);
        return false;
    }
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.", this);
        return false;
    }
    if (topology == kMeshTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                          this);
        return false;
    }
    // A reserve-only call never reads the pointer, which is why it may be null and why there are
    // no values to check.
    if (!(flags & kIndicesReserveOnly))
    {
        const uint32_t vertexCount = m_VertexData.GetVertexCount();
        bool inRange = true;
        if (flags & kIndices16Bit)
        {
            const auto* values = static_cast<const uint16_t*>(indices);
            for (uint32_t i = 0; i < count && inRange; ++i)
                inRange = values[i] < vertexCount;
        }
        else
        {
            // Compared unsigned: a negative index is out of range, not index 0xFFFF.
            const auto* values = static_cast<const int32_t*>(indices);
            // For example, -1 becomes 4294967295, which no vertex count reaches. Checking here
            // also makes the later narrowing to 16 bits lossless. The scan stops at the first bad
            // index.
            for (uint32_t i = 0; i < count && inRange; ++i)
                inRange = static_cast<uint32_t>(values[i]) < vertexCount;
        }
        if (!inRange)
        {
            ErrorStringObject("Failed setting triangles. Some indices are referencing out of bounds vertices.", this);
            return false;
        }
    }
    SetIndexData(subMesh, count, indices, topology, flags);
    // With the whole-mesh flag, sub-mesh 0 takes the full vertex range and the mesh's own box
    // instead of scanning the indices. m_LocalAABB must already be right when this runs.
    if ((flags & kIndicesWholeMesh) && subMesh == 0)
    {
        SubMesh& first = m_SubMeshes[0];
        first.firstVertex = 0;
        first.vertexCount = m_VertexData.GetVertexCount();
        first.localAABB = m_LocalAABB;
    }
    else
    {
        RecalculateSubMeshVertexRange(subMesh);
        // A caller that sets kIndicesKeepSubMeshBox keeps the old box, and no bounds message is
        // sent.
        if (!(flags & kIndicesKeepSubMeshBox))
        {
            RecalculateSubMeshBounds(subMesh);
            NotifyBoundsChanged();
        }
    }
    // Marking the physics forms stale (flag 4) is part of MarkDirty's index change.
    MarkDirty(0, true);
    return true;
}

bool Mesh::SetTriangles(const int32_t* indices, uint32_t count, int subMesh, int topology)
{
    // Without kIndices16Bit the indices are taken as 32-bit values.
    return SetIndices(indices, count, subMesh, topology, kIndicesMarkPhysics);
}

// Resizes one sub-mesh's slice of the shared index buffer and writes the new values. Sub-meshes
// lie back to back in order, so a size change here moves all later ones. It checks neither the
// sub-mesh number nor the values; SetIndices does that before calling.
void Mesh::SetIndexData(int subMesh, uint32_t count, const void* indices, int topology, uint32_t flags)
{
    SubMesh& target = m_SubMeshes[static_cast<size_t>(subMesh)];
    const size_t size = m_IndexBuffer.size();
    // The recorded range is clamped to the buffer's real size, so the erase and insert positions
    // below stay within it.
    const size_t first = std::min<size_t>(target.firstByte, size);
    const size_t oldBytes = std::min<size_t>(size_t(target.indexCount) * 2, size - first);
    const size_t newBytes = size_t(count) * 2;
    // Which old bytes go doesn't matter when new values overwrite the rest. Shrinking from 6
    // indices to 3 at offset 0 erases bytes 0 to 5, and the next sub-mesh's data then starts at
    // byte 6.
    if (newBytes < oldBytes)
    {
        // A shrinking range loses bytes at its start; the tail moves down.
        m_IndexBuffer.erase(m_IndexBuffer.begin() + static_cast<std::ptrdiff_t>(first),
                            m_IndexBuffer.begin() + static_cast<std::ptrdiff_t>(first + oldBytes - newBytes));
    }
    else if (newBytes > oldBytes)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + static_cast<std::ptrdiff_t>(first + oldBytes),
                             newBytes - oldBytes, uint8_t(0));
    target.firstByte = static_cast<uint32_t>(first);
    target.indexCount = count;
    target.topology = topology;
    // Later offsets are rebuilt from their predecessors, in ascending order because each step uses
    // the one just computed. If sub-mesh 0 starts at 0 with 6 indices, sub-mesh 1 starts at byte
    // 12.
    for (size_t s = static_cast<size_t>(subMesh) + 1; s < m_SubMeshes.size(); ++s)
        m_SubMeshes[s].firstByte = m_SubMeshes[s - 1].firstByte + 2 * m_SubMeshes[s - 1].indexCount;
    if ((flags & kIndicesReserveOnly) || count == 0)
        return;
    // Taken after the erase or insert, since an insert can reallocate the vector and leave an
    // earlier pointer dangling.
    uint8_t* out = m_IndexBuffer.data() + first;
    if (flags & kIndices16Bit)
        std::memcpy(out, indices, newBytes);
    else
    {
        const auto* values = static_cast<const int32_t*>(indices);
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint16_t value = static_cast<uint16_t>(values[i]);
            std::memcpy(out + size_t(i) * 2, &value, sizeof value);
        }
    }
}

// Finds the span of vertices the sub-mesh refers to. Indices 5, 7, 6 give firstVertex 5 and
// vertexCount 3. The span includes unused vertices in between: 2 and 9 alone give a count of 8.
void Mesh::RecalculateSubMeshVertexRange(int subMesh)
{
    SubMesh& sub = m_SubMeshes[static_cast<size_t>(subMesh)];
    const uint16_t* indices = GetSubMeshIndexData(subMesh);
    if (sub.indexCount == 0 || !indices)
    {
        sub.firstVertex = 0;
        sub.vertexCount = 0;
        return;
    }
    // The stored count is limited to the whole indices that the buffer holds from firstByte on, so
    // the loop can't run past its end.
    const size_t available = (m_IndexBuffer.size() - sub.firstByte) / 2;
    const size_t n = std::min<size_t>(sub.indexCount, available);
    // The starting values are the two ends of the 16-bit range, so the first index replaces both
    // as needed.
    uint32_t low = 0xFFFF, high = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const uint16_t index = ReadIndex16(reinterpret_cast<const uint8_t*>(indices + i));
        low = std::min<uint32_t>(low, index);
        high = std::max<uint32_t>(high, index);
    }
    sub.firstVertex = n ? low : 0;
    sub.vertexCount = n ? high - low + 1 : 0;
}

// Adds empty sub-meshes at the end or drops the last ones along with their indices. Asking for the
// current count changes nothing and succeeds.
bool Mesh::SetSubMeshCount(int count, bool recalculateBounds)
{
    WaitOnRenderThreadUse();
    if (count < 0)
        return false;
    if (count > kMaxSubMeshCount)
    {
        ErrorStringObject(FormatString("Failed setting subMeshCount. A mesh may not have more than %d sub-meshes.",
                                       kMaxSubMeshCount)
                              .c_str(),
                          this);
        return false;
    }
    const size_t n = static_cast<size_t>(count);
    if (n == 0)
    {
        m_IndexBuffer.clear();
        m_SubMeshes.clear();
        return true;
    }
    if (n < m_SubMeshes.size())
    {
        // Sub-meshes are stored in order, so the first dropped one marks where the kept data ends.
        // With 6 and 3 indices, going from two sub-meshes to one cuts the buffer at byte 12. The
        // buffer is cut first because m_SubMeshes[n] is gone after the resize.
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[n].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(n);
        return true;
    }
    if (n == m_SubMeshes.size())
        return true;
    SubMesh added;
    // New sub-meshes have no indices and start at the buffer's end, which is where SetIndexData
    // will insert their data.
    added.firstByte = static_cast<uint32_t>(m_IndexBuffer.size());
    m_SubMeshes.resize(n, added);
    if (recalculateBounds)
    {
        CalculateBounds();
        NotifyBoundsChanged();
    }
    return true;
}

// Replaces all sub-meshes at once with ranges of the given sizes, ready to be filled later. Counts
// must hold subMeshCount entries. They are all checked before the old layout is discarded, so a
// failure keeps the old indices.
bool Mesh::ReserveSubMeshIndices(const uint32_t* counts, int subMeshCount, int topology)
{
    WaitOnRenderThreadUse();
    if (subMeshCount < 0 || subMeshCount > kMaxSubMeshCount)
    {
        ErrorStringObject(FormatString("Failed setting subMeshCount. A mesh may not have more than %d sub-meshes.",
                                       kMaxSubMeshCount)
                              .c_str(),
                          this);
        return false;
    }
    // Summed in 64 bits so that the limit test below sees the true total; a 32-bit sum could wrap
    // and pass.
    uint64_t total = 0;
    for (int i = 0; i < subMeshCount; ++i)
    {
        if (topology == kMeshTriangles && counts[i] % 3 != 0)
        {
            ErrorStringObject(
                "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.", this);
            return false;
        }
        total += counts[i];
    }
    // Byte offsets are 32-bit.
    if (total * 2 > std::numeric_limits<uint32_t>::max())
    {
        ErrorStringObject("Failed setting triangles. Too many indices.", this);
        return false;
    }
    m_SubMeshes.assign(static_cast<size_t>(subMeshCount), SubMesh{});
    // A running offset keeps the ranges back to back. Counts of 6 and 3 give starts at bytes 0 and
    // 12 and a buffer of 18 bytes.
    uint32_t firstByte = 0;
    for (int i = 0; i < subMeshCount; ++i)
    {
        SubMesh& sub = m_SubMeshes[static_cast<size_t>(i)];
        sub.firstByte = firstByte;
        sub.indexCount = counts[i];
        sub.topology = topology;
        firstByte += 2 * counts[i];
    }
    // Until real values arrive, every index is 0.
    m_IndexBuffer.assign(static_cast<size_t>(total) * 2, uint8_t(0));
    MarkDirty(0, true);
    return true;
}

void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnRenderThreadUse();
    // Saved first, because swapping in empty vertex data loses the mask, and MarkDirty at the end
    // has to name the channels that were there.
    const uint32_t oldChannels = m_VertexData.GetChannelMask();
    // One empty sub-mesh remains, so indices can be set on sub-mesh 0 straight after clearing.
    m_SubMeshes.assign(1, SubMesh{});
    m_Shapes.Clear();
    m_IndexBuffer.clear();
    if (m_VertexData.GetVertexCount() != 0)
    {
        // Keeping the layout means zero vertices with the same channels. Otherwise the old data
        // moves into the local object and is released at the end of the block.
        if (keepVertexLayout)
            FormatVertices(0, oldChannels);
        else
        {
            VertexData empty;
            m_VertexData.Swap(empty);
        }
    }
    m_Skin.ClearAndFree();
    m_ColorsSwizzled = false;
    ClearSkinCaches();
    MarkDirty(oldChannels, true);
}

// ---- bounds and normals ----

void Mesh::CalculateBounds()
{
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    const auto positions = m_VertexData.MakeVector3Iterator(0);
    MinMax box;
    if (!positions.IsNull())
    {
        for (uint32_t i = 0; i < vertexCount; ++i)
            box.Add(PositionAt(positions, i));
        // Each blend shape delta is added on its own to its base position: base (1,0,0) with delta
        // (0,2,0) also takes in (1,2,0). Entries whose index is past the vertex count are skipped.
        // Sub-mesh boxes don't include these deltas.
        for (const BlendShapeVertex& b : m_Shapes.vertices)
            if (b.index < vertexCount)
                box.Add(PositionAt(positions, b.index) + b.vertex);
    }
    m_LocalAABB = vertexCount == 0 ? AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)) : box.Box();
    for (int s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubMeshBounds(s);
}

// Builds the box from the vertices the sub-mesh's indices name. A vertex shared by several
// triangles is added repeatedly, which doesn't alter the result. Without indices or positions the
// box is zero.
void Mesh::RecalculateSubMeshBounds(int subMesh)
{
    SubMesh& sub = m_SubMeshes[static_cast<size_t>(subMesh)];
    MinMax box;
    const uint16_t* indices = GetSubMeshIndexData(subMesh);
    const auto positions = m_VertexData.MakeVector3Iterator(0);
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    if (indices && !positions.IsNull())
    {
        const size_t n = std::min<size_t>(sub.indexCount, (m_IndexBuffer.size() - sub.firstByte) / 2);
        for (size_t i = 0; i < n; ++i)
        {
            const uint16_t index = ReadIndex16(reinterpret_cast<const uint8_t*>(indices + i));
            if (index < vertexCount)
                box.Add(PositionAt(positions, index));
        }
    }
    sub.localAABB = box.Box();
}

void Mesh::RecalculateBounds()
{
    CalculateBounds();
    NotifyBoundsChanged();
}

// Sets only the mesh box; the sub-mesh boxes stay. The value lasts until the next CalculateBounds,
// for instance when SetVertices changes the count.
void Mesh::SetBounds(const AABB& box)
{
    m_LocalAABB = box;
    NotifyBoundsChanged();
}

void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    WaitOnRenderThreadUse();
    const uint32_t vertexCount = m_VertexData.GetVertexCount();
    if (vertexCount != 0)
    {
        // The channel must exist before the iterators are taken, since reformatting can move the
        // vertex data.
        FormatVertices(vertexCount, m_VertexData.GetChannelMask() | kChannelBitNormal);
        std::vector<int32_t> triangles;
        // Quads and strips arrive here already split into triangles. Sub-meshes of lines or points
        // log an error and add none.
        GetAllTriangles(triangles);
        const auto positions = m_VertexData.MakeVector3Iterator(0);
        auto normals = m_VertexData.MakeVector3Iterator(1);
        if (!positions.IsNull() && !normals.IsNull())
            CalculateVertexNormals(positions, triangles.data(), vertexCount,
                                   static_cast<uint32_t>(triangles.size() / 3), normals);
    }
    m_VerticesDirty = true;
    NotifyUsers(kOnDidModifyMesh);
}

// ---- triangle read-back ----

void Mesh::GetTriangles(std::vector<int32_t>& out, int subMesh) const
{
    // Cleared before the checks, so a failed call returns an empty list rather than old contents.
    out.clear();
    AppendTriangles(subMesh, out);
}

void Mesh::GetAllTriangles(std::vector<int32_t>& out) const
{
    out.clear();
    for (int s = 0; s < GetSubMeshCount(); ++s)
        AppendTriangles(s, out);
}

// Adds to the end of out without clearing it, which lets GetAllTriangles join all sub-meshes into
// one list. Other topologies are turned into plain triangles.
void Mesh::AppendTriangles(int subMesh, std::vector<int32_t>& out) const
{
    if (subMesh < 0 || subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.", const_cast<Mesh*>(this));
        return;
    }
    const SubMesh& sub = m_SubMeshes[static_cast<size_t>(subMesh)];
    if (sub.topology == kMeshLines || sub.topology == kMeshLineStrip || sub.topology == kMeshPoints)
    {
        ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", const_cast<Mesh*>(this));
        return;
    }
    const uint16_t* data = GetSubMeshIndexData(subMesh);
    if (!data)
        return;
    const size_t n = std::min<size_t>(sub.indexCount, (m_IndexBuffer.size() - sub.firstByte) / 2);
    auto at = [data](size_t i) -> int32_t { return ReadIndex16(reinterpret_cast<const uint8_t*>(data + i)); };
    switch (sub.topology)
    {
    case kMeshTriangles:
        for (size_t i = 0; i < n; ++i)
            out.push_back(at(i));
        break;
    case kMeshQuads:
        // Each quad is split along its first and third corners: 0,1,2,3 gives 0,1,2 and 0,2,3. One
        // to three leftover indices are ignored.
        for (size_t q = 0; q + 4 <= n; q += 4)
            out.insert(out.end(), {at(q), at(q + 1), at(q + 2), at(q), at(q + 2), at(q + 3)});
        break;
    case kMeshTriangleStrip:
        for (size_t k = 0; k + 3 <= n; ++k)
        {
            const int32_t a = at(k), b = at(k + 1), c = at(k + 2);
            // Triangles with a repeated index have no area; strips use them to join pieces.
            // Skipping one still advances k, so the winding of later triangles stays right.
            if (a == b || b == c || a == c)
                continue;
            // Winding alternates along a strip, so odd triangles swap their first two corners.
            // Strip 0,1,2,3 gives 0,1,2 and then 2,1,3, both facing the same way.
            if (k % 2 == 0)
                out.insert(out.end(), {a, b, c});
            else
                out.insert(out.end(), {b, a, c});
        }
        break;
    default:
        ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.", const_cast<Mesh*>(this));
        break;
    }
}

// ---- copies ----

void Mesh::CopyGeometryFrom(const Mesh& source)
{
    WaitOnRenderThreadUse();
    const VertexData& from = source.m_VertexData;
    m_Skin = source.m_Skin;
    m_BindPose = source.m_BindPose;
    m_BoneNameHashes = source.m_BoneNameHashes;
    m_RootBoneNameHash = source.m_RootBoneNameHash;
    m_Shapes = source.m_Shapes;
    // The copy is the source's stored state: a compressed source gives a compressed copy.
    m_MeshCompression = source.m_MeshCompression;
    m_StreamCompression = source.m_StreamCompression;
    const uint32_t vertexCount = from.GetData() ? from.GetVertexCount() : 0;
    VertexData empty;
    m_VertexData.Swap(empty);
    // The layout and formats come from this mesh, so they may differ from the source's. That is
    // why the data is copied channel by channel below and not as one block.
    ResizeVertices(vertexCount, from.GetChannelMask(), GetStreamsLayout(), GetChannelFormats());
    if (from.GetData() && m_VertexData.GetData())
    {
        ChannelInfo fromChannels[kVertexChannelCount], toChannels[kVertexChannelCount];
        StreamInfo fromStreams[kMaxVertexStreams], toStreams[kMaxVertexStreams];
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            fromChannels[c] = from.GetChannel(c);
            toChannels[c] = m_VertexData.GetChannel(c);
        }
        for (int s = 0; s < kMaxVertexStreams; ++s)
        {
            fromStreams[s] = from.GetStream(s);
            toStreams[s] = m_VertexData.GetStream(s);
        }
        // Limited to channels present on both sides; a channel missing from either has no data to
        // read or no place to go.
        CopyVertexChannels(vertexCount, m_VertexData.GetChannelMask() & from.GetChannelMask(), fromChannels,
                           fromStreams, from.GetData(), toChannels, toStreams, m_VertexData.GetData());
    }
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    if (vertexCount == 0 && source.GetVertexCount() != 0)
    {
        // The source dropped its CPU vertices: its indices cannot go with nothing to index.
        m_IndexBuffer.clear();
        m_SubMeshes.assign(1, SubMesh{});
    }
    m_LocalAABB = source.m_LocalAABB;
    m_ColorsSwizzled = source.m_ColorsSwizzled;
    m_IsReadable = source.m_IsReadable;
    m_KeepVertices = source.m_KeepVertices;
    m_KeepIndices = source.m_KeepIndices;
    m_MeshUsageFlags = source.m_MeshUsageFlags;
    ClearSkinCaches();
    MarkDirty(m_VertexData.GetChannelMask(), true);
}

// Returns a mesh that belongs to owner alone. The owner's ID is stored on the result, so a later
// call with that mesh returns it unchanged instead of copying again.
Mesh* InstantiateMeshForOwner(Mesh* mesh, Object& owner)
{
    const InstanceID ownerID = owner.GetInstanceID();
    if (mesh && mesh->GetOwnerInstanceID() == ownerID)
        return mesh;
    // The error is only a warning to the caller; the instance is still made.
    if (!IsPlayModeActive())
        ErrorStringObject("Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. "
                          "Please use MeshFilter.sharedMesh instead.",
                          &owner);
    if (mesh && mesh->GetVertexData().GetData())
    {
        auto* copy = Object::ProduceAs<Mesh>(kMemBaseObject, kCreateObjectDefault);
        if (!copy)
            return nullptr;
        // Reset comes before the copy, name and owner, so it can't undo them, and PostLoad comes
        // last, when all of them are in place.
        copy->Reset();
        copy->CopyGeometryFrom(*mesh);
        copy->SetName((std::string(mesh->GetName()) + " Instance").c_str());
        copy->SetOwnerInstanceID(ownerID);
        copy->PostLoad(4);
        return copy;
    }
    if (!mesh)
        mesh = Object::ProduceAs<Mesh>(kMemBaseObject, kCreateObjectDefault);
    if (!mesh)
        return nullptr;
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->SetOwnerInstanceID(ownerID);
    mesh->PostLoad(4);
    return mesh;
}

// Makes an empty mesh with no name or owner set here. The caller picks the awake mode and memory
// label, and must handle a null result when creation fails.
Mesh* CreateMesh(int awakeMode, MemoryLabel label)
{
    auto* mesh = Object::ProduceAs<Mesh>(label, kCreateObjectDefault);
    if (!mesh)
        return nullptr;
    mesh->Reset();
    mesh->PostLoad(awakeMode);
    return mesh;
}
