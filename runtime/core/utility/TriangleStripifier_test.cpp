/*
 * Checks the radix sorter, the stripifier and the chunked list against results that are either
 * written out or computed independently. Sorter ranks are compared with std::stable_sort.
 * Stripifier output is compared vertex by vertex for small meshes; for others it is expanded back
 * into triangles, rotated to a common start and counted, so the order of the strips does not
 * matter but winding and duplicates do. The random generators have fixed seeds, so a failing round
 * can be repeated.
 */
#include "runtime/core/utility/RadixSort.h"
#include "runtime/core/utility/TriangleStripifier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace
{
std::vector<uint32_t> Ranks(const IndexRadixSorter& sorter)
{
    return std::vector<uint32_t>(sorter.GetRanks(), sorter.GetRanks() + sorter.GetCount());
}

TEST(IndexRadixSorter, SignedKeysInAscendingOrder)
{
    const int32_t keys[] = {5, -3, 7, -3, 0, -100000, 256};
    IndexRadixSorter sorter;
    // The two -3 keys, at 1 and 3, must keep their input order.
    EXPECT_EQ(Ranks(sorter.Sort(keys, 7)), (std::vector<uint32_t>{5, 1, 3, 4, 0, 2, 6}));
    // Sorted input leaves the ranks alone; a new count starts from the identity.
    const int32_t sorted[] = {-4, -4, 0, 9};
    EXPECT_EQ(Ranks(sorter.Sort(sorted, 4)), (std::vector<uint32_t>{0, 1, 2, 3}));
    EXPECT_EQ(sorter.Sort(keys, 0).GetCount(), 0u);
}

TEST(IndexRadixSorter, AgreesWithStableSortAndComposesKeys)
{
    std::mt19937 random(1234);
    for (uint32_t count : {1u, 2u, 17u, 1000u, 70000u})
    {
        // Spread 0 makes the keys all equal, so the expected ranks are the identity; 3 gives many
        // ties between -3 and 3; -1 stands for keys over the full 32 bits.
        for (int spread : {0, 3, 300, 70000, -1})
        {
            std::vector<int32_t> keys(count);
            for (int32_t& key : keys)
                key = spread < 0 ? static_cast<int32_t>(random()) : static_cast<int32_t>(random() % (2 * spread + 1)) - spread;
            std::vector<uint32_t> expected(count);
            std::iota(expected.begin(), expected.end(), 0u);
            std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
            IndexRadixSorter sorter;
            EXPECT_EQ(Ranks(sorter.Sort(keys.data(), count)), expected) << count << " " << spread;

            // Unsigned order puts the negative keys last.
            std::vector<uint32_t> unsignedKeys(keys.begin(), keys.end());
            std::iota(expected.begin(), expected.end(), 0u);
            std::stable_sort(expected.begin(), expected.end(),
                             [&](uint32_t a, uint32_t b) { return unsignedKeys[a] < unsignedKeys[b]; });
            IndexRadixSorter unsignedSorter;
            EXPECT_EQ(Ranks(unsignedSorter.Sort(unsignedKeys.data(), count, false)), expected);

            // Two sorts with one sorter: by the second key, then the first.
            std::vector<int32_t> major(count);
            for (int32_t& key : major)
                key = static_cast<int32_t>(random() % 5) - 2;
            std::iota(expected.begin(), expected.end(), 0u);
            std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) {
                return major[a] != major[b] ? major[a] < major[b] : keys[a] < keys[b];
            });
            // This relies on `sorter` still holding the ranks by `keys` from the first check. The
            // sort by `major` starts from them, so ties in `major` stay ordered by `keys`; a fresh
            // sorter would leave them in index order.
            sorter.Sort(major.data(), count);
            EXPECT_EQ(Ranks(sorter), expected);
        }
    }
}

// ---------------------------------------------------------------------------

using Triangle = std::array<uint32_t, 3>;

// The same triangle with the same winding, starting at its smallest corner.
Triangle Canonical(Triangle t)
{
    // Rotation keeps the winding, which sorting the corners would lose: (1, 2, 0) becomes (2, 0,
    // 1), then (0, 1, 2), while (0, 2, 1) stays a different triangle.
    while (t[0] > t[1] || t[0] > t[2])
        t = {t[1], t[2], t[0]};
    return t;
}

// Reads a strip back as triangles: odd ones with their first two corners swapped,
// degenerate ones dropped.
std::map<Triangle, int> ExpandStrip(const std::vector<uint32_t>& strip)
{
    // Counting instead of collecting a set makes a triangle drawn twice show up. The strip 3 2 1 0
    // gives (3, 2, 1), stored as (1, 3, 2), and at index 1 the swapped (1, 2, 0), stored as (0, 1,
    // 2).
    std::map<Triangle, int> out;
    for (size_t i = 0; i + 2 < strip.size(); ++i)
    {
        uint32_t a = strip[i], b = strip[i + 1], c = strip[i + 2];
        if (a == b || a == c || b == c)
            continue;
        ++out[Canonical((i & 1) ? Triangle{b, a, c} : Triangle{a, b, c})];
    }
    return out;
}

bool Stripify(const std::vector<uint32_t>& indices, std::vector<uint32_t>& strip, bool use16 = false)
{
    std::vector<uint16_t> indices16(indices.begin(), indices.end());
    StripifierInput input;
    input.faceCount = static_cast<uint32_t>(indices.size() / 3);
    input.indices32 = indices.data();
    // Both pointers are set in this case, and Build then reads the 16-bit indices. The vertex
    // numbers must fit 16 bits for the two runs to agree.
    if (use16)
        input.indices16 = indices16.data();
    TriangleStripifier stripifier;
    if (!stripifier.Init(input))
        return false;
    StripifierResult result;
    if (!stripifier.Compute(result) || result.stripCount != 1)
        return false;
    // The vertices have to be copied out here, because the local stripifier frees them when it
    // goes out of scope.
    strip.assign(result.vertices, result.vertices + result.lengths[0]);
    return true;
}

TEST(TriangleStripifier, SmallInputsGiveTheirExactStrips)
{
    struct Case
    {
        std::vector<uint32_t> triangles;
        std::vector<uint32_t> strip;
    };
    // The fan of four shows most steps. From (0, 1, 2) the walk goes backward over 1-0 and 0-4,
    // giving 2 1 0 4 3; the start face sits at an even position, so the strip is reversed to 3 4 0
    // 1 2. Face (0, 2, 3) is left over and becomes 3 0 2. Joining adds 2 and 3, which makes 7
    // vertices, so another 3 brings the last strip to index 8.
    const Case cases[] = {
        {{0, 1, 2}, {2, 0, 1}},
        {{0, 1, 2, 2, 1, 3}, {3, 2, 1, 0}},
        {{0, 1, 2, 3, 4, 5}, {2, 0, 1, 1, 5, 5, 5, 3, 4}},
        {{0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1}, {3, 4, 0, 1, 2, 2, 3, 3, 3, 0, 2}},
        {{}, {}},
    };
    for (const Case& c : cases)
        for (bool use16 : {false, true})
        {
            // The leftover value makes sure that the empty mesh really replaces the strip with an
            // empty one.
            std::vector<uint32_t> strip = {99};
            ASSERT_TRUE(Stripify(c.triangles, strip, use16));
            EXPECT_EQ(strip, c.strip);
        }
}

TEST(TriangleStripifier, NonManifoldEdgesAndMissingInputFailInit)
{
    TriangleStripifier stripifier;
    StripifierResult result;
    EXPECT_EQ(stripifier.Compute(result), 0); // no Init yet
    // The edge {0, 1} lies on all three faces, in both directions.
    const uint32_t shared[] = {0, 1, 2, 1, 0, 3, 0, 1, 4};
    StripifierInput input;
    input.faceCount = 3;
    input.indices32 = shared;
    EXPECT_EQ(stripifier.Init(input), 0);
    EXPECT_EQ(stripifier.Compute(result), 0);
    input.indices32 = nullptr; // a count without indices
    EXPECT_EQ(stripifier.Init(input), 0);
    // The count is refused before an index is read, so the short array is enough here.
    input.faceCount = TriangleAdjacency::kMaxFaces + 1; // beyond the links' face field
    input.indices32 = shared;
    EXPECT_EQ(stripifier.Init(input), 0);
    // A good input after a failed one works.
    input.faceCount = 1;
    // With one face only the first three indices are used, and the edge is no longer shared.
    EXPECT_EQ(stripifier.Init(input), 1);
    ASSERT_EQ(stripifier.Compute(result), 1);
    EXPECT_EQ(std::vector<uint32_t>(result.vertices, result.vertices + result.lengths[0]),
              (std::vector<uint32_t>{2, 0, 1}));
}

TEST(TriangleStripifier, OppositeWindingNeighbourStartsItsOwnStrip)
{
    // (2, 1, 3) continues (0, 1, 2); (1, 2, 3) runs the shared edge the same way.
    std::vector<uint32_t> strip;
    // The faces are linked through {1, 2}, but an odd second triangle would need 2 -> 1 and this
    // one has 1 -> 2, so the walk stops there.
    ASSERT_TRUE(Stripify({0, 1, 2, 1, 2, 3}, strip));
    EXPECT_EQ(strip.size(), 9u); // two strips of three, joined
    std::map<Triangle, int> expected = {{Canonical({0, 1, 2}), 1}, {Canonical({1, 2, 3}), 1}};
    EXPECT_EQ(ExpandStrip(strip), expected);
}

// A grid of quads, each split into two triangles along a random diagonal, with
// random triangles dropped, random windings flipped and the triangles shuffled and
// rotated: the strip draws exactly the input triangles with their windings.
TEST(TriangleStripifier, RandomMeshesComeBackWithTheirWinding)
{
    std::mt19937 random(77);
    for (int round = 0; round < 60; ++round)
    {
        uint32_t w = 1 + random() % 12, h = 1 + random() % 12;
        int dropPercent = static_cast<int>(random() % 40);
        // Without flips neighbouring triangles agree in winding and long strips can form; each
        // third round flips some, so that walks also stop at linked neighbours.
        int flipPercent = round % 3 == 0 ? 20 : 0;
        std::vector<Triangle> triangles;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
            {
                // The quad's corners are v0 and v1 in one row, v2 and v3 in the next. Both splits
                // below wind their triangles the same way, and no grid edge has more than two
                // triangles, so Init must accept the mesh.
                uint32_t v0 = y * (w + 1) + x, v1 = v0 + 1, v2 = v0 + w + 1, v3 = v2 + 1;
                Triangle pair[2];
                if (random() & 1)
                {
                    pair[0] = {v0, v1, v3};
                    pair[1] = {v0, v3, v2};
                }
                else
                {
                    pair[0] = {v0, v1, v2};
                    pair[1] = {v1, v3, v2};
                }
                for (Triangle t : pair)
                {
                    if (static_cast<int>(random() % 100) < dropPercent)
                        continue;
                    if (static_cast<int>(random() % 100) < flipPercent)
                        std::swap(t[1], t[2]);
                    // Rotating changes which corner comes first, and with it the edge numbers and
                    // the start edges tried, but not the winding.
                    for (uint32_t r = random() % 3; r > 0; --r)
                        t = {t[1], t[2], t[0]};
                    triangles.push_back(t);
                }
            }
        std::shuffle(triangles.begin(), triangles.end(), random);
        std::vector<uint32_t> indices;
        std::map<Triangle, int> expected;
        for (const Triangle& t : triangles)
        {
            indices.insert(indices.end(), t.begin(), t.end());
            ++expected[Canonical(t)];
        }
        std::vector<uint32_t> strip;
        ASSERT_TRUE(Stripify(indices, strip)) << round;
        EXPECT_EQ(ExpandStrip(strip), expected) << round;
    }
}

TEST(ChunkedIndexList, GrowsInChunksAndFlattensInOrder)
{
    ChunkedIndexList list;
    // Flattening an empty list stores nothing, so appending afterwards is still possible.
    EXPECT_EQ(list.Flatten(), nullptr);
    std::vector<uint32_t> expected;
    // The first three chunks hold 1024 + 2048 + 4096 = 7168 values, so these 10000 reach into the
    // fourth; the block of 5000 then lands in the middle of that chunk.
    for (uint32_t i = 0; i < 10000; ++i)
    {
        ASSERT_TRUE(list.Append(i * 7));
        expected.push_back(i * 7);
    }
    std::vector<uint32_t> block(5000, 3);
    ASSERT_TRUE(list.Append(block.data(), 5000));
    expected.insert(expected.end(), block.begin(), block.end());
    ASSERT_EQ(list.Size(), expected.size());
    const uint32_t* flat = list.Flatten();
    EXPECT_EQ(std::vector<uint32_t>(flat, flat + list.Size()), expected);
    // A second call must return the same array, not build another.
    EXPECT_EQ(list.Flatten(), flat);
}
}
