/*
 * Runs WeldVertices on small tables of hand-written cases and on a larger grid with repeated
 * vertices. Each case checks the return value, the compacted vertices, the rewritten indices and
 * the remap together, because the caller relies on all of them agreeing. The helpers convert
 * between std::vector and DynamicArray so that cases can be written as literals.
 */
#include "runtime/core/math/WeldVertices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
template <class T>
DynamicArray<T> ArrayOf(const std::vector<T>& values)
{
    DynamicArray<T> array;
    array.Assign(values.data(), values.data() + values.size());
    return array;
}

template <class T>
std::vector<T> VectorOf(const DynamicArray<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(WeldVertices, MergesExactDuplicatesOnly)
{
    struct Case
    {
        const char* what;
        std::vector<Vector3f> vertices;
        std::vector<uint16_t> indices;
        bool merged;
        std::vector<Vector3f> weldedVertices;
        std::vector<uint16_t> weldedIndices;
        std::vector<uint16_t> remap;
    };
    const Vector3f a(1, 2, 3), b(4, 5, 6), c(-1, 0.5f, 7);
    // In "later vertices move down", a, a, b, c, b keeps a, b, c at 0, 1, 2, so the remap is 0, 0,
    // 1, 2, 1 and the indices 4, 3, 2, 1, 0 become 1, 2, 1, 0, 0.
    const Case cases[] = {
        {"empty", {}, {}, false, {}, {}, {}},
        {"one", {a}, {0, 0, 0}, false, {a}, {0, 0, 0}, {0}},
        {"distinct", {a, b, c}, {0, 1, 2}, false, {a, b, c}, {0, 1, 2}, {0, 1, 2}},
        {"a pair", {a, b, a}, {0, 1, 2, 2, 1, 0}, true, {a, b}, {0, 1, 0, 0, 1, 0}, {0, 1, 0}},
        {"later vertices move down", {a, a, b, c, b}, {4, 3, 2, 1, 0}, true, {a, b, c}, {1, 2, 1, 0, 0},
         {0, 0, 1, 2, 1}},
        // Equal as floats: the first of them stays, its zeros' signs with it.
        {"signed zeros merge", {Vector3f(-0.0f, 0, 0), Vector3f(0, 0, 0), Vector3f(0, -0.0f, 0), b,
                                Vector3f(0, 0, -0.0f)},
         {0, 1, 2, 3, 4}, true, {Vector3f(-0.0f, 0, 0), b}, {0, 0, 0, 1, 0}, {0, 0, 0, 1, 0}},
        {"not a number never matches", {Vector3f(kNaN, 0, 0), Vector3f(kNaN, 0, 0), Vector3f(0, kNaN, 1)},
         {0, 1, 2}, false, {Vector3f(kNaN, 0, 0), Vector3f(kNaN, 0, 0), Vector3f(0, kNaN, 1)}, {0, 1, 2}, {0, 1, 2}},
        {"index past the vertices is left alone", {a, a}, {0, 1, 9}, true, {a}, {0, 0, 9}, {0, 0}},
    };
    for (const Case& t : cases)
    {
        DynamicArray<Vector3f> vertices = ArrayOf(t.vertices);
        DynamicArray<uint16_t> indices = ArrayOf(t.indices);
        DynamicArray<uint16_t> remap;
        EXPECT_EQ(WeldVertices(vertices, indices, remap), t.merged) << t.what;
        // Compared bit by bit: the zeros' signs and the NaNs count.
        ASSERT_EQ(vertices.Size(), t.weldedVertices.size()) << t.what;
        for (uint32_t i = 0; i < vertices.Size(); ++i)
            EXPECT_EQ(std::memcmp(&vertices[i], &t.weldedVertices[i], sizeof(Vector3f)), 0) << t.what << " " << i;
        EXPECT_EQ(VectorOf(indices), t.weldedIndices) << t.what;
        EXPECT_EQ(VectorOf(remap), t.remap) << t.what;
    }
}

TEST(WeldVertices, ManyDuplicatesSpreadOverBuckets)
{
    // A grid with every vertex three times, in shuffled runs.
    std::vector<Vector3f> unique;
    // x and y alone make each of the 400 positions distinct.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
            unique.push_back(Vector3f(x * 0.25f, y * -1.5f, static_cast<float>(x ^ y)));
    std::vector<Vector3f> input;
    std::vector<uint16_t> indices;
    for (int copy = 0; copy < 3; ++copy)
        for (size_t i = 0; i < unique.size(); ++i)
        {
            // The middle copy runs backwards, so input vertex 400 is unique[399] and has to be
            // remapped to 399.
            size_t k = copy == 1 ? unique.size() - 1 - i : i;
            indices.push_back(static_cast<uint16_t>(input.size()));
            input.push_back(unique[k]);
        }
    DynamicArray<Vector3f> vertices = ArrayOf(input);
    DynamicArray<uint16_t> indexArray = ArrayOf(indices);
    DynamicArray<uint16_t> remap;
    ASSERT_TRUE(WeldVertices(vertices, indexArray, remap));
    ASSERT_EQ(vertices.Size(), unique.size());
    // The first copy is in order and first occurrences keep their order, so the welded array
    // equals `unique` element by element.
    for (size_t i = 0; i < unique.size(); ++i)
        EXPECT_EQ(vertices[static_cast<uint32_t>(i)], unique[i]);
    // Input index i was i itself, so following the rewritten index must lead back to the position
    // of input vertex i.
    for (uint32_t i = 0; i < indexArray.Size(); ++i)
        EXPECT_EQ(vertices[indexArray[i]], input[i]) << i;
}
}
