// The toolkit's growable list: growth, insertion and removal in place, the
// trimmed storage handed out by ToArray, the stable sort and the enumerator
// that follows the list as it changes.
#include "game/widgets/BetterList.h"

#include "api/values/Vector.h"
#include "objrt/exceptions.h"
#include "objrt/reflection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace widgets_test
{
using game::BetterList;
using objrt::Ref;
using System::String;

template <class T> Ref<BetterList<T>> NewList()
{
    return objrt::New<BetterList<T>>();
}

Ref<String> NewText(const char* text)
{
    return String::NewUtf8(text);
}

std::string TextOf(const Ref<String>& s)
{
    // A null reference becomes readable text, so an unexpectedly empty slot fails a comparison
    // instead of being dereferenced.
    return s ? s->ToUtf8() : std::string("<null>");
}

TEST(BetterListTest, NewListIsEmptyWithoutStorage)
{
    auto list = NewList<Ref<String>>();
    EXPECT_EQ(list->size(), 0);
    EXPECT_FALSE(list->get_buffer());
    EXPECT_FALSE(list->Contains(NewText("a")));
    EXPECT_FALSE(list->Remove(NewText("a")));
    // Only negative indexes throw; without storage any other index is ignored.
    list->RemoveAt(0);
    // Trimming an empty list drops the storage, so the result is a null array, not one of length
    // zero.
    EXPECT_FALSE(list->ToArray());
    // Slot looks for the storage before checking the range, hence the null reference exception and
    // not an index one.
    EXPECT_THROW(list->get_Item(0), objrt::Thrown<System::NullReferenceException>);
}

TEST(BetterListTest, GrowsFrom32ByDoublingAndKeepsStorageOnClear)
{
    auto list = NewList<int32_t>();
    for (int32_t i = 0; i < 32; ++i)
        list->Add(i);
    EXPECT_EQ(list->Capacity(), 32);
    // The 33rd element finds size equal to the length of 32 and triggers the first doubling.
    list->Add(32);
    EXPECT_EQ(list->Capacity(), 64);
    // These bring the count to 65, one more than 64 slots hold, so the storage doubles a second
    // time.
    for (int32_t i = 33; i < 65; ++i)
        list->Add(i);
    EXPECT_EQ(list->Capacity(), 128);
    // Reading every value back shows that both growth copies kept the contents and their order.
    for (int32_t i = 0; i < 65; ++i)
        ASSERT_EQ(list->get_Item(i), i);

    auto* storage = list->get_buffer().Get();
    list->Clear();
    // Three adds overwrite slots 0 to 2 only, so slot 5 still holds the 5 from the first fill.
    list->Add(7);
    list->Add(8);
    list->Add(9);
    EXPECT_EQ(list->get_buffer().Get(), storage);
    EXPECT_EQ(list->size(), 3);
    // The indexer is checked against the capacity, not the size.
    EXPECT_EQ(list->get_Item(5), 5);
    // 128 is the capacity itself and therefore the first index outside the storage.
    EXPECT_THROW(list->get_Item(128), objrt::Thrown<System::IndexOutOfRangeException>);
    list->Release();
    EXPECT_FALSE(list->get_buffer());
    EXPECT_EQ(list->size(), 0);
}

TEST(BetterListTest, InsertAndRemoveInPlace)
{
    auto list = NewList<Ref<String>>();
    Ref<String> a = NewText("a"), b = NewText("b"), c = NewText("c"), x = NewText("x");
    list->Add(a);
    list->Add(b);
    // Both existing elements move up one slot before x is written to slot 0.
    list->Insert(0, x);
    ASSERT_EQ(list->size(), 3);
    EXPECT_EQ(TextOf(list->get_Item(0)), "x");
    EXPECT_EQ(TextOf(list->get_Item(1)), "a");
    EXPECT_EQ(TextOf(list->get_Item(2)), "b");
    // Past the end appends.
    list->Insert(5, c);
    ASSERT_EQ(list->size(), 4);
    EXPECT_EQ(TextOf(list->get_Item(3)), "c");
    EXPECT_THROW(list->Insert(-1, c), objrt::Thrown<System::IndexOutOfRangeException>);
    EXPECT_THROW(list->RemoveAt(-1), objrt::Thrown<System::IndexOutOfRangeException>);

    // Strings compare by value; the slot past the new end keeps the old last.
    auto abc = NewList<Ref<String>>();
    abc->Add(a);
    abc->Add(b);
    abc->Add(c);
    EXPECT_TRUE(abc->Contains(NewText("b")));
    // The argument is a separate string object, so finding it depends on the element type's
    // equality and not on identity.
    EXPECT_TRUE(abc->Remove(NewText("b")));
    ASSERT_EQ(abc->size(), 2);
    EXPECT_EQ(TextOf(abc->get_Item(0)), "a");
    EXPECT_EQ(TextOf(abc->get_Item(1)), "c");
    EXPECT_EQ(TextOf(abc->get_Item(2)), "c");
    EXPECT_FALSE(abc->Remove(NewText("b")));
    abc->RemoveAt(0);
    ASSERT_EQ(abc->size(), 1);
    EXPECT_EQ(TextOf(abc->get_Item(0)), "c");
    // Index 1 equals the size, so nothing is removed even though the slot lies within the
    // capacity.
    abc->RemoveAt(1);
    EXPECT_EQ(abc->size(), 1);
}

TEST(BetterListTest, ValueElementsAreStoredAndComparedByValue)
{
    using VantaEngine::Vector3;
    auto list = NewList<Vector3>();
    list->Add(Vector3(1, 2, 3));
    list->Add(Vector3(4, 5, 6));
    EXPECT_TRUE(list->Contains(Vector3(4, 5, 6)));
    EXPECT_FALSE(list->Contains(Vector3(4, 5, 6.5f)));
    (*list)[1].x = 9;
    // The indexer returned a reference into the storage, so the write to x reached the element
    // itself and not a copy.
    EXPECT_EQ(list->get_Item(1).x, 9.0f);
    EXPECT_TRUE(list->Remove(Vector3(1, 2, 3)));
    // Removing the first vector moved the changed one down to index 0.
    EXPECT_EQ(list->get_Item(0).x, 9.0f);
}

TEST(BetterListTest, ToArrayReturnsTheTrimmedStorageItself)
{
    auto list = NewList<int32_t>();
    for (int32_t i = 0; i < 40; ++i)
        list->Add(i);
    // Forty elements outgrow 32 slots once, which leaves 24 spare for ToArray to cut off.
    ASSERT_EQ(list->Capacity(), 64);
    auto array = list->ToArray();
    ASSERT_TRUE(array);
    EXPECT_EQ(array->Length(), 40);
    EXPECT_EQ(array.Get(), list->get_buffer().Get());
    // Size and capacity are now both 40, so the second call has nothing to trim.
    EXPECT_EQ(list->ToArray().Get(), array.Get());
    EXPECT_EQ(array->Data()[39], 39);
    // Refilled to the same count, the next ToArray allocates nothing.
    list->Clear();
    for (int32_t i = 0; i < 40; ++i)
        list->Add(i * 2);
    // Clear kept the 40 slots and the refill fits them exactly. The array handed out earlier is
    // this same object, so it now shows the doubled values.
    EXPECT_EQ(list->ToArray().Get(), array.Get());
    // A later growth leaves the handed-out array alone.
    list->Add(99);
    // The 41st element moved the list to a new array of 80 slots.
    EXPECT_NE(list->get_buffer().Get(), array.Get());
    EXPECT_EQ(array->Length(), 40);
    list->Clear();
    EXPECT_FALSE(list->ToArray());
}

TEST(BetterListTest, SortIsStableAndSkipsShortLists)
{
    struct Keyed
    {
        int32_t key, order;
    };
    auto pairs = NewList<int64_t>();
    const std::vector<Keyed> input{{3, 0}, {1, 1}, {3, 2}, {2, 3}, {1, 4}, {3, 5}};
    // The key sits in the upper 32 bits and the input position in the lower ones. The comparison
    // looks at the key alone, so the positions reveal whether equal keys were reordered.
    for (const Keyed& k : input)
        pairs->Add(static_cast<int64_t>(k.key) << 32 | k.order);
    int calls = 0;
    pairs->SortWith([&](int64_t a, int64_t b) {
        ++calls;
        return static_cast<int32_t>(a >> 32) - static_cast<int32_t>(b >> 32);
    });
    std::vector<int32_t> orders;
    for (int64_t v : *pairs)
        orders.push_back(static_cast<int32_t>(v & 0xffffffff));
    // Key 1 came in at positions 1 and 4, key 2 at 3, and key 3 at 0, 2 and 5; each group keeps
    // its input order.
    EXPECT_EQ(orders, (std::vector<int32_t>{1, 4, 3, 0, 2, 5}));

    auto one = NewList<int64_t>();
    one->Add(1);
    calls = 0;
    // This callable would always answer positive, which is harmless only because a single element
    // returns before any comparison.
    one->SortWith([&](int64_t, int64_t) { return ++calls; });
    EXPECT_EQ(calls, 0);
    // A null comparer is a caller error once there is something to compare.
    one->Sort(nullptr);
    one->Add(2);
    // The null check sits in the comparison callback, so it is reached only now that there are two
    // elements.
    EXPECT_THROW(one->Sort(nullptr), objrt::Thrown<System::NullReferenceException>);
}

TEST(BetterListTest, EnumeratorFollowsTheListAndCannotReset)
{
    auto list = NewList<Ref<String>>();
    Ref<System::Collections::IEnumerator> empty = list->GetEnumerator();
    // With no storage the first step already ends the walk.
    EXPECT_FALSE(empty->MoveNext());

    list->Add(NewText("a"));
    list->Add(NewText("b"));
    list->Add(NewText("c"));
    // A new enumerator is needed here: the first one is finished, and adding elements does not
    // revive it.
    Ref<System::Collections::IEnumerator> e = list->GetEnumerator();
    std::vector<std::string> seen;
    while (e->MoveNext())
    {
        seen.push_back(TextOf(Ref<String>::FromRaw(static_cast<String*>(e->get_Current().Raw()))));
        if (seen.size() == 1)
            list->Add(NewText("d"));   // appended during the walk: visited
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d"}));
    // Once finished, the enumerator keeps answering false.
    EXPECT_FALSE(e->MoveNext());
    EXPECT_THROW(e->Reset(), objrt::Thrown<System::NotSupportedException>);

    // Value elements come out boxed.
    auto numbers = NewList<int32_t>();
    numbers->Add(41);
    Ref<System::Collections::IEnumerator> n = numbers->GetEnumerator();
    ASSERT_TRUE(n->MoveNext());
    EXPECT_EQ(objrt::Unbox<int32_t>(n->get_Current()), 41);
}

TEST(BetterListTest, RegisteredAsOneGenericDefinitionInTheKitsImage)
{
    objrt::ClassInfo* strings = BetterList<Ref<String>>::StaticClass();
    objrt::ClassInfo* numbers = BetterList<int32_t>::StaticClass();
    ASSERT_TRUE(strings->genericDef);
    // Both element types lead back to one definition, which is what lets them share the erased
    // implementation.
    EXPECT_EQ(strings->genericDef, numbers->genericDef);
    EXPECT_EQ(strings->genericDef, game::BetterListImpl::StaticClass());
    EXPECT_STREQ(strings->genericDef->image->fileName.c_str(), objrt::kKitsImage);
    EXPECT_EQ(strings->genericDef->name, "BetterList`1");
    // The instance made by name is the one made from C++.
    objrt::ClassInfo* byName = objrt::MakeGenericInstance(game::BetterListImpl::StaticClass(),
                                                          {objrt::detail::TypeRecordFor<int32_t>()});
    // Asking again with the same argument must yield the same class object, since the comparison
    // is by pointer.
    EXPECT_EQ(byName, numbers);
    std::vector<std::string> fields;
    for (auto* f : game::BetterListImpl::StaticClass()->fields)
        fields.push_back(f->name);
    // The list compares names in registration order, so adding, renaming or reordering a field
    // fails here.
    EXPECT_EQ(fields, (std::vector<std::string>{"buffer", "size"}));
}
}
