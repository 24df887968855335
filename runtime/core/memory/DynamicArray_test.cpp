#include "runtime/core/memory/DynamicArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
template <class T>
std::vector<T> Contents(const DynamicArray<T>& array)
{
    return std::vector<T>(array.begin(), array.end());
}

// Counts live instances, so element lifetimes can be checked.
struct Tracked
{
    static inline int live = 0;
    std::string text;
    Tracked(const char* t = "") : text(t) { ++live; }
    Tracked(const Tracked& o) : text(o.text) { ++live; }
    Tracked(Tracked&& o) noexcept : text(std::move(o.text)) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) = default;
    ~Tracked() { --live; }
};

std::vector<std::string> Texts(const DynamicArray<Tracked>& array)
{
    std::vector<std::string> out;
    for (const Tracked& t : array)
        out.push_back(t.text);
    return out;
}
}

TEST(DynamicArray, GrowsByDoublingFromOneAndKeepsContents)
{
    DynamicArray<int> array;
    EXPECT_EQ(array.GetLabel(), kMemDynamicArray);
    EXPECT_EQ(array.Capacity(), 0u);
    const uint32_t expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i)
    {
        *array.AppendSlot() = i * 10;
        EXPECT_EQ(array.Capacity(), expected[i]) << "after " << i + 1 << " appends";
    }
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80}));

    // Reserve grows to exactly the asked capacity and never shrinks.
    array.Reserve(100);
    EXPECT_EQ(array.Capacity(), 100u);
    array.Reserve(5);
    EXPECT_EQ(array.Capacity(), 100u);
    EXPECT_EQ(array.Size(), 9u);

    array.ClearAndFree();
    EXPECT_EQ(array.Size(), 0u);
    EXPECT_EQ(array.Capacity(), 0u);
    EXPECT_EQ(array.Data(), nullptr);
}

TEST(DynamicArray, StorageNotOwnedIsCopiedOnFirstGrowthAndNeverFreed)
{
    int external[4] = {1, 2, 3, 4};
    {
        DynamicArray<int> array(kMemUtility);
        array.AssignExternal(external, external + 4);
        EXPECT_FALSE(array.OwnsData());
        EXPECT_EQ(array.Data(), external);
        EXPECT_EQ(array.Size(), 4u);
        EXPECT_EQ(array.Capacity(), 4u);

        // Shrinking and reserving within the capacity keep using the caller's storage.
        array.Resize(3);
        array.Reserve(4);
        EXPECT_EQ(array.Data(), external);

        // Growing past the current size never writes into the caller's storage.
        array.PushBack(9);
        EXPECT_TRUE(array.OwnsData());
        EXPECT_NE(array.Data(), external);
        EXPECT_EQ(array.Capacity(), 8u);
        EXPECT_EQ(Contents(array), (std::vector<int>{1, 2, 3, 9}));
        EXPECT_EQ(external[3], 4);
        array[0] = 100;
        EXPECT_EQ(external[0], 1);
    }
    {
        // Destroying or clearing an array over storage it does not own leaves the storage alone.
        DynamicArray<int> array;
        array.AssignExternal(external, external + 2);
        array.ClearAndFree();
        EXPECT_EQ(array.Data(), nullptr);
        EXPECT_TRUE(array.OwnsData());
        array.AssignExternal(external, external + 2);
    }
    EXPECT_EQ(external[0], 1);
    EXPECT_EQ(external[1], 2);

    // Erasing over the caller's storage leaves that storage as it was: the kept elements
    // move into owned storage, unless only a tail goes.
    struct EraseCase
    {
        uint32_t first, last;
        std::vector<int> result;
        bool owned;
    };
    const EraseCase eraseCases[] = {
        {1, 2, {1, 3, 4}, true},
        {0, 3, {4}, true},
        {2, 4, {1, 2}, false},
        {0, 4, {}, false},
    };
    for (const EraseCase& c : eraseCases)
    {
        int caller[4] = {1, 2, 3, 4};
        DynamicArray<int> array;
        array.AssignExternal(caller, caller + 4);
        int* next = array.Erase(array.begin() + c.first, array.begin() + c.last);
        EXPECT_EQ(next, array.begin() + c.first);
        EXPECT_EQ(Contents(array), c.result);
        EXPECT_EQ(array.OwnsData(), c.owned);
        EXPECT_EQ(std::vector<int>(caller, caller + 4), (std::vector<int>{1, 2, 3, 4}));
    }

    // A copy of an array over external storage owns its own copy.
    DynamicArray<int> source;
    source.AssignExternal(external, external + 4);
    DynamicArray<int> copy(source);
    EXPECT_TRUE(copy.OwnsData());
    EXPECT_NE(copy.Data(), external);
    EXPECT_EQ(Contents(copy), (std::vector<int>{1, 2, 3, 4}));
}

TEST(DynamicArray, InsertRangeAndErase)
{
    struct Case
    {
        std::vector<int> start;
        uint32_t capacity; // reserved before the insert
        uint32_t position;
        std::vector<int> inserted;
        std::vector<int> result;
        uint32_t capacityAfter;
    };
    const Case cases[] = {
        {{1, 2, 3}, 4, 1, {7, 8}, {1, 7, 8, 2, 3}, 8},       // doubles
        {{1, 2, 3}, 3, 3, {7, 8, 9, 10}, {1, 2, 3, 7, 8, 9, 10}, 7}, // the new size is larger than double
        {{1, 2}, 8, 0, {5}, {5, 1, 2}, 8},                    // fits
        {{}, 0, 0, {4, 5}, {4, 5}, 2},
        {{1}, 1, 1, {}, {1}, 1},
    };
    for (const Case& c : cases)
    {
        DynamicArray<int> array;
        array.Reserve(c.capacity);
        for (int v : c.start)
            array.PushBack(v);
        int* at = array.InsertRange(array.begin() + c.position, c.inserted.data(),
                                    c.inserted.data() + c.inserted.size());
        EXPECT_EQ(at, array.begin() + c.position);
        EXPECT_EQ(Contents(array), c.result);
        EXPECT_EQ(array.Capacity(), c.capacityAfter);
    }

    DynamicArray<int> array;
    for (int v : {0, 1, 2, 3, 4, 5})
        array.PushBack(v);
    int* next = array.Erase(array.begin() + 1, array.begin() + 3);
    EXPECT_EQ(*next, 3);
    array.Erase(array.end() - 1);
    EXPECT_EQ(Contents(array), (std::vector<int>{0, 3, 4}));
}

TEST(DynamicArray, ElementsWithConstructorsLiveExactlyAsLongAsTheirSlots)
{
    Tracked::live = 0;
    {
        DynamicArray<Tracked> array;
        for (const char* t : {"a", "b", "c", "d", "e"})
            array.EmplaceBack(t); // grows through 1, 2, 4, 8
        EXPECT_EQ(Tracked::live, 5);

        // Appending one of its own elements while full must copy it before the storage moves.
        array.Resize(8, Tracked("f"));
        array.PushBack(array[0]);
        EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "b", "c", "d", "e", "f", "f", "f", "a"}));

        Tracked extra[] = {Tracked("x"), Tracked("y")};
        array.InsertRange(array.begin() + 2, extra, extra + 2);
        array.Erase(array.begin(), array.begin() + 1);
        array.PopBack();
        EXPECT_EQ(Texts(array), (std::vector<std::string>{"b", "x", "y", "c", "d", "e", "f", "f", "f"}));
        EXPECT_EQ(Tracked::live, 9 + 2);

        DynamicArray<Tracked> copy(array);
        DynamicArray<Tracked> assigned;
        assigned = copy;
        DynamicArray<Tracked> moved(std::move(copy));
        EXPECT_EQ(copy.Size(), 0u);
        EXPECT_EQ(Texts(moved), Texts(array));
        EXPECT_EQ(Texts(assigned), Texts(array));
        EXPECT_EQ(Tracked::live, 9 * 3 + 2);

        assigned.Resize(2);
        EXPECT_EQ(Texts(assigned), (std::vector<std::string>{"b", "x"}));
        moved.Clear();
        EXPECT_EQ(Tracked::live, 9 + 2 + 2);
    }
    EXPECT_EQ(Tracked::live, 0);
}

namespace
{
struct Pair
{
    int key;
    std::string name;
    int weight = 7;
};
}

TEST(DynamicArray, AggregatesAreEmplacedFromTheirMembers)
{
    DynamicArray<Pair> array;
    array.EmplaceBack(1, "one", 3); // grows from empty
    array.EmplaceBack(2, "two");    // in place once the capacity is 2; weight keeps its initialiser
    array.EmplaceBack();            // grows; every member value-initialised or defaulted
    array.EmplaceBack(array[0]);    // a copy of its own element, appended while the storage moves
    ASSERT_EQ(array.Size(), 4u);
    const Pair expected[] = {{1, "one", 3}, {2, "two", 7}, {0, "", 7}, {1, "one", 3}};
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(array[i].key, expected[i].key) << i;
        EXPECT_EQ(array[i].name, expected[i].name) << i;
        EXPECT_EQ(array[i].weight, expected[i].weight) << i;
    }
}
