/*
 * Packs a mesh's vertex channels, indices and skin into streams of fixed-width bit fields and
 * expands them again. Compress quantises floats between the smallest and largest value of their
 * stream and gives integers just the bits the largest one needs. Decompress first checks every
 * stream's width, length and item count against the vertex count, then fills the mesh, and returns
 * a reason text when it refuses. The two share unwritten conventions that must change together:
 * the order of items in each stream, the sign bits that stand in for z, and the point where a
 * vertex's weights end.
 */
#include "runtime/render/MeshCompression.h"

#include "runtime/core/files/Log.h"
#include "runtime/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Indices a 0-bit index stream may hold for each vertex (see Decompress).
constexpr uint64_t kMaxZeroBitIndicesPerVertex = 6;

// The largest number the width can hold: 10 bits give 1023 and 0 bits give 0. The width 32 is a
// case of its own because shifting a 32-bit value by 32 is undefined.
uint32_t MaxValueOfBits(int bits)
{
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

// Rounds up to whole bytes: 3 items of 3 bits are 9 bits, so 2 bytes. The product is taken in 64
// bits because a 32-bit item count times the width can pass 32 bits.
uint64_t BytesForBits(uint64_t bits, uint64_t count)
{
    return (bits * count + 7) / 8;
}

// Appends items least significant bit first; the stream is zeroed beforehand.
class BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& data) : m_Data(data) {}
    void Write(uint32_t value, int bits)
    {
        while (bits > 0)
        {
            const int shift = static_cast<int>(m_Bit & 7);
            // Each turn fills at most the rest of the current byte, so an item may straddle bytes.
            // Ten bits starting at bit 6 go as 2 bits into one byte and 8 into the next.
            const int take = std::min(8 - shift, bits);
            const uint32_t mask = (1u << take) - 1u;
            // The bits are merged with OR, so a byte that was not zero beforehand would corrupt
            // the item. The vector must already have its full size, since nothing grows it here.
            m_Data[m_Bit >> 3] |= static_cast<uint8_t>((value & mask) << shift);
            value = take >= 32 ? 0 : value >> take;
            bits -= take;
            m_Bit += static_cast<uint64_t>(take);
        }
    }

private:
    std::vector<uint8_t>& m_Data;
    uint64_t m_Bit = 0;
};

// The mirror of BitWriter: it takes the same byte-sized pieces in the same order. It tests no
// bounds, so the stream's length has to be checked before reading starts. A width of 0 returns 0
// without touching the data.
class BitReader
{
public:
    BitReader(const std::vector<uint8_t>& data, uint64_t firstBit) : m_Data(data), m_Bit(firstBit) {}
    uint32_t Read(int bits)
    {
        uint32_t value = 0;
        int done = 0;
        while (done < bits)
        {
            const int shift = static_cast<int>(m_Bit & 7);
            const int take = std::min(8 - shift, bits - done);
            const uint32_t part = (static_cast<uint32_t>(m_Data[m_Bit >> 3]) >> shift) & ((1u << take) - 1u);
            value |= part << done;
            done += take;
            m_Bit += static_cast<uint64_t>(take);
        }
        return value;
    }

private:
    const std::vector<uint8_t>& m_Data;
    uint64_t m_Bit;
};

// The width is the bit length of the largest value: a largest value of 5 takes 3 bits for each
// item. When all values are zero the width is 0 and the stream holds no bytes, so only numItems
// records that the items exist.
template <class T>
void PackIntsOf(PackedBitVector& vector, const T* values, size_t count)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < count; ++i)
        largest = std::max<uint32_t>(largest, values[i]);
    int bits = 0;
    while (bits < 32 && (largest >> bits) != 0)
        ++bits;
    vector.numItems = static_cast<uint32_t>(count);
    vector.bitSize = static_cast<uint8_t>(bits);
    vector.data.assign(BytesForBits(static_cast<uint64_t>(bits), count), 0);
    BitWriter writer(vector.data);
    for (size_t i = 0; i < count; ++i)
        writer.Write(values[i], bits);
}

// The destination must have room for numItems values. Items wider than T lose their high bits in
// the cast.
template <class T>
void UnpackIntsOf(const PackedBitVector& vector, T* destination)
{
    BitReader reader(vector.data, 0);
    const uint32_t mask = MaxValueOfBits(vector.bitSize);
    for (uint32_t i = 0; i < vector.numItems; ++i)
        destination[i] = static_cast<T>(reader.Read(vector.bitSize) & mask);
}

// Unpacks 16-bit items straight into a byte buffer, sized (and zeroed) once; a 0-bit
// stream is zeros alone.
void UnpackShortsInto(const PackedBitVector& vector, std::vector<uint8_t>& bytes)
{
    bytes.assign(static_cast<size_t>(vector.numItems) * 2, 0);
    if (vector.bitSize == 0)
        return;
    BitReader reader(vector.data, 0);
    const uint32_t mask = MaxValueOfBits(vector.bitSize);
    for (uint32_t i = 0; i < vector.numItems; ++i)
    {
        const uint16_t value = static_cast<uint16_t>(reader.Read(vector.bitSize) & mask);
        // Copied bytewise because the buffer is a plain byte array that the mesh also uses as its
        // index buffer.
        std::memcpy(bytes.data() + size_t(i) * 2, &value, 2);
    }
}

// Accepts a channel with more components than asked for; the packer then stores the first ones and
// the rest are lost. Channels in other formats count as absent.
bool IsFloatChannel(const VertexData& vertices, int channel, int dimension)
{
    const ChannelInfo& info = vertices.GetChannel(channel);
    return vertices.HasChannel(channel) && info.format == kChannelFormatFloat && info.dimension >= dimension;
}
} // namespace

// ---- integer form ----

void PackedBitVector::PackInts(const uint32_t* values, size_t count)
{
    PackIntsOf(*this, values, count);
}

void PackedBitVector::PackInts(const uint16_t* values, size_t count)
{
    PackIntsOf(*this, values, count);
}

void PackedBitVector::UnpackInts(uint32_t* destination) const
{
    UnpackIntsOf(*this, destination);
}

void PackedBitVector::UnpackInts(uint16_t* destination) const
{
    UnpackIntsOf(*this, destination);
}

// Must hold before UnpackInts, which reads without bounds tests. A width of 0 passes with any item
// count, as such a stream needs no bytes.
bool PackedBitVector::IsReadable() const
{
    return bitSize <= 32 && data.size() >= BytesForBits(bitSize, numItems);
}

// Each quaternion takes exactly 32 bits: a 3-bit header, one component in 9 bits and two in 10.
// The component with the largest magnitude is left out, because unit length gives it back; the
// input must therefore be normalised.
void PackedBitVector::PackQuaternions(const Quaternionf* values, size_t count)
{
    numItems = static_cast<uint32_t>(count);
    bitSize = 32;
    data.assign(count * 4, 0);
    BitWriter writer(data);
    for (size_t n = 0; n < count; ++n)
    {
        const Quaternionf& q = values[n];
        int largest = 0;
        for (int i = 1; i < 4; ++i)
            if (std::fabs(q[i]) > std::fabs(q[largest]))
                largest = i;
        // The header holds the index of the dropped component in its low two bits and its sign in
        // the third: a negative component 2 is written as 6.
        writer.Write(static_cast<uint32_t>(largest + (q[largest] < 0 ? 4 : 0)), 3);
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            // The component that follows the dropped one, wrapping around, gets the 9 bits.
            // UnpackQuaternions repeats this choice, and the two must agree or all later fields
            // shift.
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            // Maps -1..1 to 0..1; the clamp keeps a component slightly outside that range from
            // overflowing its field.
            const float t = std::clamp((q[i] + 1.0f) * 0.5f, 0.0f, 1.0f);
            writer.Write(static_cast<uint32_t>(t * static_cast<float>(MaxValueOfBits(bits))), bits);
        }
    }
}

void PackedBitVector::UnpackQuaternions(Quaternionf* destination) const
{
    BitReader reader(data, 0);
    for (uint32_t n = 0; n < numItems; ++n)
    {
        const uint32_t header = reader.Read(3);
        const int largest = static_cast<int>(header & 3);
        Quaternionf q(0, 0, 0, 0);
        float sum = 0;
        for (int i = 0; i < 4; ++i)
        {
            if (i == largest)
                continue;
            const int bits = i == (largest + 1) % 4 ? 9 : 10;
            const uint32_t stored = reader.Read(bits);
            q[i] = static_cast<float>(static_cast<double>(stored) / (MaxValueOfBits(bits) * 0.5) - 1.0);
            sum += q[i] * q[i];
        }
        // Rounding in the three stored components can bring their squares to slightly more than 1;
        // the max keeps the square root from yielding NaN.
        q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        if (header & 4)
            q[largest] = -q[largest];
        destination[n] = q;
    }
}

// ---- float form ----

void PackedBitVectorFloat::PackFloats(const void* source, int itemsPerChunk, size_t chunkStride, size_t chunkCount,
                                      int bits, bool adjust)
{
    // Floats are addressed by chunk and stride, so a channel can be packed straight out of
    // interleaved vertex data. The copy through memcpy makes no demand on alignment.
    const auto* bytes = static_cast<const uint8_t*>(source);
    auto item = [&](size_t chunk, int i) {
        float value;
        std::memcpy(&value, bytes + chunk * chunkStride + static_cast<size_t>(i) * sizeof(float), sizeof value);
        return value;
    };
    // A NaN fails both comparisons and leaves the limits as they are, so it does not spoil the
    // range for the other values.
    float lowest = std::numeric_limits<float>::infinity();
    float highest = -std::numeric_limits<float>::infinity();
    for (size_t c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const float value = item(c, i);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
    start = lowest;
    range = highest - lowest;
    if (adjust && range > 0)
    {
        // Ties the width to the range so that the step size stays about the same. With 10 bits
        // asked for, a range of 4 gets 12 bits and a range of 0.25 gets 8, both a step near 0.001.
        bits += static_cast<int>(std::ceil(std::log2(range)));
        // A range at or below 2^-bits would leave no bits; one bit still places every
        // value within half the range.
        bits = std::max(bits, 1);
    }
    bits = std::clamp(bits, 0, 32);
    numItems = static_cast<uint32_t>(static_cast<size_t>(itemsPerChunk) * chunkCount);
    bitSize = static_cast<uint8_t>(bits);
    data.assign(BytesForBits(static_cast<uint64_t>(bits), numItems), 0);
    const uint32_t largest = MaxValueOfBits(bits);
    // Infinite when all values are equal, but then the range test below skips it and every item is
    // stored as 0. Unpacking gives start back for each.
    const float scale = 1.0f / range;
    BitWriter writer(data);
    for (size_t c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            uint32_t q = 0;
            if (range > 0)
            {
                // A value that is not a number (or an infinite range) packs as the smallest.
                const float unit = (item(c, i) - start) * scale;
                const float t = unit >= 0.0f ? std::min(unit, 1.0f) : 0.0f;
                // The product in single precision, as the stored form has always been made.
                const float scaled = t * static_cast<float>(largest);
                // From 25 bits up the float form of largest rounds up to the next power of two. At
                // 32 bits that is 4294967296, which does not fit the integer, so the comparison in
                // double picks largest instead of casting.
                q = static_cast<double>(scaled) >= largest ? largest : static_cast<uint32_t>(scaled);
            }
            writer.Write(q, bits);
        }
}

// Inverts PackFloats by dividing by steps per unit and adding start. With range 0 the scale is
// infinite, the quotient is 0 and the result is start. The stream must have passed IsReadable,
// since the reader tests no bounds.
void PackedBitVectorFloat::UnpackFloats(void* destination, int itemsPerChunk, size_t chunkStride, uint32_t firstItem,
                                        int64_t chunkCount) const
{
    if (itemsPerChunk <= 0)
        return;
    // A negative count means all whole chunks of the stream. It is derived from numItems without
    // regard to firstItem, so it belongs with firstItem 0.
    if (chunkCount < 0)
        chunkCount = numItems / static_cast<uint32_t>(itemsPerChunk);
    auto* bytes = static_cast<uint8_t*>(destination);
    const float scale = (1.0f / range) * static_cast<float>(MaxValueOfBits(bitSize));
    BitReader reader(data, static_cast<uint64_t>(firstItem) * bitSize);
    for (int64_t c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const float value = static_cast<float>(reader.Read(bitSize)) / scale + start;
            std::memcpy(bytes + static_cast<size_t>(c) * chunkStride + static_cast<size_t>(i) * sizeof(float), &value,
                        sizeof value);
        }
}

// Unlike the integer form, a float stream with items needs at least one bit: a width of 0 would
// make the scale in UnpackFloats 0 or NaN and every value NaN. An empty stream passes whatever its
// width.
bool PackedBitVectorFloat::IsReadable() const
{
    if (numItems == 0)
        return true;
    return bitSize >= 1 && bitSize <= 32 && data.size() >= BytesForBits(bitSize, numItems);
}

// ---- meshes ----

MeshCompressionBits GetMeshCompressionBits(int level)
{
    switch (level)
    {
    case 1: return {20, 16, 8};
    case 2: return {16, 10, 8};
    // Any level other than 1 and 2, including 0, gets these smallest widths.
    default: return {10, 8, 6};
    }
}

// Starts from an empty state, so a channel the mesh lacks ends as a stream with no items, which is
// how Decompress knows it is absent. Bind poses and blend shapes are not packed here.
void CompressedMesh::Compress(const Mesh& mesh, int level)
{
    *this = CompressedMesh();
    const MeshCompressionBits bits = GetMeshCompressionBits(level);
    const VertexData& source = mesh.GetVertexData();
    const uint32_t n = source.GetVertexCount();

    if (IsFloatChannel(source, 0, 3))
    {
        const auto it = source.MakeIterator<float>(0);
        vertices.PackFloats(it.pointer, 3, it.stride, n, bits.vertices, false);
    }

    const std::vector<uint8_t>& indexBytes = mesh.GetIndexBuffer();
    std::vector<uint16_t> indices(indexBytes.size() / 2);
    if (!indices.empty())
        std::memcpy(indices.data(), indexBytes.data(), indices.size() * 2);
    triangles.PackInts(indices.data(), indices.size());

    const bool uv0 = IsFloatChannel(source, 3, 2);
    const bool uv1 = IsFloatChannel(source, 4, 2);
    if (uv0 && uv1)
    {
        // Both sets share one stream, all of the first before all of the second, and so share one
        // start and range. For 3 vertices the first set is items 0 to 5 and the second 6 to 11.
        // Decompress recognises the second set by the count of 4 items a vertex.
        std::vector<float> both(4 * static_cast<size_t>(n));
        auto first = source.MakeVector2Iterator(3);
        auto second = source.MakeVector2Iterator(4);
        for (uint32_t v = 0; v < n; ++v, ++first, ++second)
        {
            both[2 * v] = (*first).x;
            both[2 * v + 1] = (*first).y;
            both[2 * (n + v)] = (*second).x;
            both[2 * (n + v) + 1] = (*second).y;
        }
        uv.PackFloats(both.data(), 2, 2 * sizeof(float), 2 * static_cast<size_t>(n), bits.uv, true);
    }
    else if (uv0)
    {
        const auto it = source.MakeIterator<float>(3);
        uv.PackFloats(it.pointer, 2, it.stride, n, bits.uv, true);
    }
    else if (uv1)
        WarningString("Mesh compression doesn't work on Meshes wich only have a UV1 channel but no UV0 channel. UVs "
                      "will be dropped.");

    if (IsFloatChannel(source, 1, 3))
    {
        std::vector<float> xy(2 * static_cast<size_t>(n));
        std::vector<uint32_t> signs(n);
        auto it = source.MakeVector3Iterator(1);
        for (uint32_t v = 0; v < n; ++v, ++it)
        {
            xy[2 * v] = (*it).x;
            xy[2 * v + 1] = (*it).y;
            // Only the sign of z is kept, as its size follows from x and y. A z of exactly 0
            // counts as negative.
            signs[v] = (*it).z > 0 ? 1 : 0;
        }
        normals.PackFloats(xy.data(), 2, 2 * sizeof(float), n, bits.normals, false);
        normalSigns.PackInts(signs.data(), signs.size());
    }

    if (IsFloatChannel(source, 5, 4))
    {
        std::vector<float> xy(2 * static_cast<size_t>(n));
        // Two flags for each vertex, z first and then w. Of w nothing but the sign survives, so it
        // comes back as 1 or -1.
        std::vector<uint32_t> signs(2 * static_cast<size_t>(n));
        auto it = source.MakeVector4Iterator(5);
        for (uint32_t v = 0; v < n; ++v, ++it)
        {
            xy[2 * v] = (*it).x;
            xy[2 * v + 1] = (*it).y;
            signs[2 * v] = (*it).z > 0 ? 1 : 0;
            signs[2 * v + 1] = (*it).w > 0 ? 1 : 0;
        }
        tangents.PackFloats(xy.data(), 2, 2 * sizeof(float), n, bits.normals, false);
        tangentSigns.PackInts(signs.data(), signs.size());
    }

    // Colours in any other format are left out of the compressed form.
    if (source.HasChannel(2) && source.GetChannel(2).format == kChannelFormatColor32)
    {
        std::vector<uint32_t> values(n);
        auto it = source.MakeColor32Iterator();
        for (uint32_t v = 0; v < n; ++v, ++it)
            std::memcpy(&values[v], it.pointer, 4);
        colors.PackInts(values.data(), values.size());
    }

    const DynamicArray<BoneInfluence>& skin = mesh.GetSkin();
    if (!skin.Empty())
    {
        std::vector<uint32_t> storedWeights, storedIndices;
        for (const BoneInfluence& influence : skin)
        {
            // Finds the last weight in use, not the number of non-zero ones: a zero between two
            // used weights is stored too, so that every bone index keeps its place.
            int last = 0;
            for (int j = 1; j < 4; ++j)
                if (influence.weight[j] != 0)
                    last = j;
            uint32_t sum = 0;
            // No influence count is stored. The reader stops once the weights reach 31, or after
            // the third, so this loop has to stop at the same point; otherwise every later vertex
            // would be read from the wrong position.
            for (int j = 0; j < 3 && j <= last && sum <= 30; ++j)
            {
                // Weights outside 0..1 (and NaN) are clamped so that the stored ones stay in 0..31.
                const float weight = influence.weight[j];
                const uint32_t w = weight > 0 ? static_cast<uint32_t>(std::min(weight, 1.0f) * 31.0f) : 0;
                storedWeights.push_back(w);
                storedIndices.push_back(static_cast<uint32_t>(influence.boneIndex[j]));
                sum += w;
            }
            // Weights 0.4, 0.3, 0.2 and 0.1 store 12, 9 and 6, sum 27; only the fourth index is
            // added and the reader gives it the missing 4. With three or fewer influences the last
            // one takes the remainder so that the sum is 31: 0.5 and 0.5 first give 15 and 15,
            // then 15 and 16. A vertex with all weights zero ends with 31 on its first bone.
            if (last == 3 && sum <= 30)
                storedIndices.push_back(static_cast<uint32_t>(influence.boneIndex[3]));
            else if (last <= 2 && sum <= 30)
                storedWeights.back() += 31 - sum;
        }
        weights.PackInts(storedWeights.data(), storedWeights.size());
        boneIndices.PackInts(storedIndices.data(), storedIndices.size());
    }
}

// Returns an empty string on success, else the reason. The mesh's sub-meshes must be in place
// already, because the index check below reads them. After a late refusal the mesh can hold
// indices and skin without usable vertices, so the caller has to act on the result.
std::string CompressedMesh::Decompress(Mesh& mesh) const
{
    // The old geometry goes first, so even an early refusal leaves none of it behind.
    mesh.GetIndexBufferForWriting().clear();
    mesh.GetSkinForWriting().Clear();
    {
        VertexData empty;
        mesh.GetVertexDataForWriting().Swap(empty);
    }

    const PackedBitVectorFloat* floats[] = {&vertices, &uv, &bindPoses, &normals, &tangents};
    const PackedBitVector* ints[] = {&weights, &normalSigns, &tangentSigns, &boneIndices, &triangles, &colors};
    for (const PackedBitVectorFloat* v : floats)
        if (v->bitSize > 32 || (v->numItems != 0 && v->bitSize == 0))
            return "its compressed data packs values in more than 32 bits or in none";
    // Here 0 bits are legal and mean that all items are zero.
    for (const PackedBitVector* v : ints)
        if (v->bitSize > 32)
            return "its compressed data packs values in more than 32 bits or in none";
    for (const PackedBitVectorFloat* v : floats)
        if (!v->IsReadable())
            return "its compressed data is shorter than its item counts";
    for (const PackedBitVector* v : ints)
        if (!v->IsReadable())
            return "its compressed data is shorter than its item counts";

    // The vertex count is not stored; it comes from the positions. The 64-bit copy keeps products
    // such as 4 * n64 from wrapping in the tests below.
    const uint32_t n = vertices.numItems / 3;
    const uint64_t n64 = n;
    // Laid out with every channel in full precision (60 bytes a vertex, streams aligned
    // to 16), the vertices must stay addressable with 32 bits.
    if (n64 * 60u + 64u > UINT32_MAX)
        return "it has more vertices than a vertex store can hold";
    // Weights are limited to 3 a vertex since a fourth is never stored, while its bone index is,
    // hence 4. The sign streams are tested only when their float stream is present, as they are
    // not read otherwise. Without positions n is 0, and only indices and bind poses can be brought
    // in.
    const bool countsFit =
        vertices.numItems % 3 == 0 && (uv.numItems == 0 || uv.numItems == 2 * n64 || uv.numItems == 4 * n64) &&
        bindPoses.numItems % 16 == 0 && (normals.numItems == 0 || normals.numItems == 2 * n64) &&
        (normals.numItems == 0 || normalSigns.numItems == n64) &&
        (tangents.numItems == 0 || tangents.numItems == 2 * n64) &&
        (tangents.numItems == 0 || tangentSigns.numItems == 2 * n64) &&
        (colors.numItems == 0 || colors.numItems == n64) && weights.numItems <= 3 * n64 &&
        boneIndices.numItems <= 4 * n64;
    if (!countsFit)
        return "its compressed data has item counts that do not fit its vertex count";
    // A stream packed in 0 bits holds no bytes: only its count comes from the file, so
    // every count is held to the vertex count. The others are above; a 0-bit index
    // stream is all zeros, every index naming vertex 0 (degenerate triangles, or that
    // one vertex over and over): a mesh built so has no more of them than a closed
    // surface of as many vertices has indices (about 6 a vertex), and none reaches past
    // what the sub-meshes draw.
    if (triangles.bitSize == 0 && triangles.numItems != 0)
    {
        uint64_t reach = 0;
        for (const SubMesh& sub : mesh.GetSubMeshes())
            reach = std::max<uint64_t>(reach, sub.firstByte / 2 + static_cast<uint64_t>(sub.indexCount));
        // With 4 vertices at most 24 such indices pass. The reach is in indices: a sub-mesh with
        // firstByte 12 and indexCount 6 ends at index 12.
        if (triangles.numItems > reach || triangles.numItems > kMaxZeroBitIndicesPerVertex * n64)
            return "its compressed data has item counts that do not fit its vertex count";
    }

    // The skin, vertex by vertex: weights in 31sts until they add up to 31; after three
    // the fourth takes what remains.
    DynamicArray<BoneInfluence> skin(mesh.GetMemoryLabel());
    if (weights.numItems != 0)
    {
        std::vector<uint32_t> storedWeights(weights.numItems), storedIndices(boneIndices.numItems);
        weights.UnpackInts(storedWeights.data());
        boneIndices.UnpackInts(storedIndices.data());
        skin.Resize(n, BoneInfluence{});
        if (skin.Size() != n)
            return "its compressed data is too large to expand";
        size_t w = 0, b = 0;
        for (uint32_t vertex = 0; vertex < n; ++vertex)
        {
            BoneInfluence& influence = skin[vertex];
            uint32_t sum = 0;
            for (int v = 0; v < 4;)
            {
                // The totals tested above are only upper limits. How many items a vertex uses
                // depends on its weights, so each read has to check that both streams still have
                // one.
                if (w >= storedWeights.size() || b >= storedIndices.size())
                    return "its compressed data has item counts that do not fit its vertex count";
                const uint32_t stored = storedWeights[w++];
                influence.weight[v] = static_cast<float>(stored / 31.0);
                influence.boneIndex[v] = static_cast<int32_t>(storedIndices[b++]);
                sum += stored;
                // The sum can pass 31 when the source weights added up to more than 1, for example
                // two of 0.9 stored as 27 and 27; the packer stops there too.
                if (sum >= 31)
                    break;
                if (v == 2)
                {
                    // The third weight left a remainder, so one more index follows without a
                    // weight. Since sum is below 31 here, the unsigned subtraction cannot wrap.
                    if (b >= storedIndices.size())
                        return "its compressed data has item counts that do not fit its vertex count";
                    influence.weight[3] = static_cast<float>((31 - sum) / 31.0);
                    influence.boneIndex[3] = static_cast<int32_t>(storedIndices[b++]);
                    break;
                }
                ++v;
            }
        }
    }

    UnpackShortsInto(triangles, mesh.GetIndexBufferForWriting());

    uint32_t channels = 0;
    if (vertices.numItems != 0)
        channels |= kChannelBitPosition;
    if (normals.numItems != 0)
        channels |= kChannelBitNormal;
    if (colors.numItems != 0)
        channels |= kChannelBitColor;
    if (uv.numItems != 0)
        channels |= kChannelBitTexCoord0;
    // The test for items matters when n is 0: then 4 * n64 is 0 as well and would match an empty
    // stream.
    if (uv.numItems != 0 && uv.numItems == 4 * n64)
        channels |= kChannelBitTexCoord1;
    if (tangents.numItems != 0)
        channels |= kChannelBitTangent;
    // The skin is in place first, so that the vertices take the skinned streams layout.
    mesh.GetSkinForWriting().Swap(skin);
    mesh.ResizeVertices(n, channels, mesh.GetStreamsLayout(), mesh.GetChannelFormats());
    VertexData& target = mesh.GetVertexDataForWriting();
    // Confirms that the vertex store really took the requested count and channels before the
    // iterators below write into it.
    if (target.GetVertexCount() != n || target.GetChannelMask() != channels || (n != 0 && !target.GetData()))
        return "its compressed data is too large to expand";

    if (channels & kChannelBitPosition)
    {
        const auto it = target.MakeIterator<float>(0);
        vertices.UnpackFloats(it.pointer, 3, it.stride, 0, n);
    }
    if (channels & kChannelBitTexCoord0)
    {
        const auto it = target.MakeIterator<float>(3);
        uv.UnpackFloats(it.pointer, 2, it.stride, 0, n);
    }
    if (channels & kChannelBitTexCoord1)
    {
        const auto it = target.MakeIterator<float>(4);
        // The second set starts after the 2 * n items of the first.
        uv.UnpackFloats(it.pointer, 2, it.stride, 2 * n, n);
    }
    // When the stream is empty the bind poses already in the mesh stay untouched.
    if (bindPoses.numItems != 0)
    {
        DynamicArray<Matrix4x4f>& poses = mesh.GetBindPoseForWriting();
        poses.Resize(bindPoses.numItems / 16, Matrix4x4f::Identity());
        if (poses.Size() != bindPoses.numItems / 16)
            return "its compressed data is too large to expand";
        bindPoses.UnpackFloats(poses.Data(), 16, sizeof(Matrix4x4f), 0, -1);
    }
    // Normals and tangents keep x and y; z follows from unit length, its sign stored.
    auto completeZ = [](float& x, float& y, float& z, bool positive) {
        // For x 0.6 and y 0, z becomes 0.8. Quantisation can push x and y past unit length: 0.8
        // and 0.61 give r = -0.0121, so both are divided by about 1.006 and z is 0.
        const float r = 1.0f - x * x - y * y;
        if (r >= 0)
            z = std::sqrt(r);
        else
        {
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
            z = 0;
        }
        if (!positive)
            z = -z;
    };
    if (channels & (kChannelBitNormal | kChannelBitTangent))
    {
        // Shared by normals and tangents in turn; each unpack overwrites all 2 * n entries.
        std::vector<float> xy(2 * static_cast<size_t>(n));
        if (channels & kChannelBitNormal)
        {
            std::vector<uint32_t> signs(normalSigns.numItems);
            normalSigns.UnpackInts(signs.data());
            normals.UnpackFloats(xy.data(), 2, 2 * sizeof(float), 0, n);
            auto it = target.MakeVector3Iterator(1);
            for (uint32_t v = 0; v < n; ++v, ++it)
            {
                Vector3f normal(xy[2 * v], xy[2 * v + 1], 0);
                completeZ(normal.x, normal.y, normal.z, signs[v] != 0);
                *it = normal;
            }
        }
        if (channels & kChannelBitTangent)
        {
            std::vector<uint32_t> signs(tangentSigns.numItems);
            tangentSigns.UnpackInts(signs.data());
            tangents.UnpackFloats(xy.data(), 2, 2 * sizeof(float), 0, n);
            auto it = target.MakeVector4Iterator(5);
            for (uint32_t v = 0; v < n; ++v, ++it)
            {
                // The flags are read in the order they were packed: the first of each pair is the
                // sign of z, the second that of w.
                Vector4f tangent(xy[2 * v], xy[2 * v + 1], 0, signs[2 * v + 1] != 0 ? 1.0f : -1.0f);
                completeZ(tangent.x, tangent.y, tangent.z, signs[2 * v] != 0);
                *it = tangent;
            }
        }
    }
    if (channels & kChannelBitColor)
    {
        std::vector<uint32_t> values(n);
        colors.UnpackInts(values.data());
        auto it = target.MakeColor32Iterator();
        // The same bytewise copy as in Compress, so each colour keeps its byte order through the
        // round trip.
        for (uint32_t v = 0; v < n; ++v, ++it)
            std::memcpy(it.pointer, &values[v], 4);
    }
    return {};
}
