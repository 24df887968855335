// Collections: order, modification checks, sorting, erased access by name
// and reflection, and the non-generic collections.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/StackQueue.h"
#include "System/Collections/NonGeneric.h"
#include "TestClasses.h"
#include "objrt/fmt.h"
#include "objrt/gc.h"
#include "objrt/keys.h"
#include "objrt/reflection.h"
#include "objrt/type.h"

using namespace objrt_test;
using objrt::Ref;
using System::Collections::Generic::Dictionary;
using System::Collections::Generic::HashSet;
using System::Collections::Generic::List;
using System::Collections::Generic::Queue;
using System::Collections::Generic::Stack;

namespace
{
StringRef Key(int32_t i)
{
    return String::NewUtf8("k" + std::to_string(i));
}

template <class D> std::string Keys(D& d)
{
    std::string out;
    for (auto kv : d)
        out += kv.key->ToUtf8() + ";";
    return out;
}
}

TEST(Collections, DictionaryKeepsInsertionOrderUntilARemoval)
{
    // Operations: +k adds k, -k removes k; the expected enumeration order follows.
    struct Case
    {
        std::vector<std::string> ops;
        const char* expected;
    };
    const Case cases[] = {
        {{"+a", "+b", "+c", "+d", "+e"}, "a;b;c;d;e;"},
        {{"+a", "+b", "+c", "-b", "+d"}, "a;d;c;"},                 // the freed slot is reused
        {{"+a", "+b", "+c", "-a", "-c", "+x", "+y"}, "y;b;x;"},      // most recently freed first
        {{"+a", "+b", "-a", "-b", "+c"}, "c;"},
        {{"+a", "-a", "+a"}, "a;"},
    };
    // Each case also on tables reserved by a capacity (smaller, larger, past the
    // reservation's cap): the order must not depend on it.
    for (int32_t capacity : {0, 1, 3, 9, 5000})
    for (const Case& tc : cases)
    {
        auto d = capacity == 0 ? objrt::New<Dictionary<StringRef, int32_t>>()
                               : objrt::New<Dictionary<StringRef, int32_t>>(capacity);
        for (const std::string& op : tc.ops)
        {
            if (op[0] == '+')
                d->Add(S(op.c_str() + 1), 1);
            else
                EXPECT_TRUE(d->Remove(S(op.c_str() + 1)));
            Churn();
        }
        std::string order;
        for (auto kv : *d)
            order += kv.key->ToUtf8() + ";";
        std::string joined;
        for (const std::string& op : tc.ops)
            joined += op + " ";
        EXPECT_EQ(order, tc.expected) << joined << "capacity " << capacity;
    }

    // Many entries, forcing growth (also from reserved tables): order still follows
    // insertion, and every key is found.
    for (int32_t capacity : {0, 100})
    {
        auto big = capacity == 0 ? objrt::New<Dictionary<int32_t, Ref<String>>>()
                                 : objrt::New<Dictionary<int32_t, Ref<String>>>(capacity);
        for (int32_t i = 0; i < 500; ++i)
            big->set_Item((i * 7919) % 1000, S(std::to_string(i).c_str()));
        int32_t expected = 0;
        for (auto kv : *big)
        {
            EXPECT_EQ(kv.key, (expected * 7919) % 1000);
            EXPECT_EQ(kv.value->ToUtf8(), std::to_string(expected));
            ++expected;
        }
        EXPECT_EQ(expected, 500);
        EXPECT_EQ(big->get_Count(), 500);
        for (int32_t i = 0; i < 500; ++i)
            EXPECT_TRUE(big->ContainsKey((i * 7919) % 1000)) << i << " capacity " << capacity;
    }
}

TEST(Collections, DictionaryLookupsAndErrors)
{
    auto d = objrt::New<Dictionary<StringRef, Ref<System::Object>>>();
    d->Add(S("gold"), objrt::Box(int32_t(10)));
    d->set_Item(S("name"), S("hero"));
    // Keys compare by value: a different string object with the same text finds the entry.
    EXPECT_EQ(objrt::Unbox<int32_t>(d->get_Item(S("gold"))), 10);
    EXPECT_TRUE(d->ContainsKey(S("name")));
    Ref<System::Object> out = nullptr;
    EXPECT_FALSE(d->TryGetValue(S("missing"), out));
    EXPECT_THROW(d->get_Item(S("missing")), objrt::Thrown<System::Collections::Generic::KeyNotFoundException>);
    EXPECT_THROW(d->Add(S("gold"), nullptr), objrt::Thrown<System::ArgumentException>);
    EXPECT_THROW(d->Add(nullptr, nullptr), objrt::Thrown<System::ArgumentNullException>);
    d->set_Item(S("gold"), objrt::Box(int32_t(11)));   // overwrite keeps the order
    EXPECT_EQ(Keys(*d.Get()), "gold;name;");

    // Type keys (the service map) compare by identity.
    auto services = objrt::New<Dictionary<Ref<System::Type>, Ref<System::Object>>>();
    services->Add(objrt::TypeOf<Animal>(), objrt::New<Animal>());
    services->Add(objrt::TypeOf<Dog>(), objrt::New<Dog>());
    EXPECT_TRUE(services->get_Item(objrt::TypeOf<Dog>()).Is<Dog>());
    EXPECT_THROW(services->get_Item(objrt::TypeOf<Dog>()).Cast<Cat>(), objrt::Thrown<System::InvalidCastException>);

    // The managed enumerator yields boxed KeyValuePairs with the registered layout.
    Ref<System::Collections::IEnumerator> e = d->GetEnumerator();
    ASSERT_TRUE(e->MoveNext());
    Ref<System::Object> pair = e->get_Current();
    objrt::ClassInfo* pairClass = pair->klass();
    EXPECT_EQ(pairClass->FullName(), "System.Collections.Generic.KeyValuePair`2[System.String,System.Object]");
    using Pair = System::Collections::Generic::KeyValuePair<StringRef, Ref<System::Object>>;
    EXPECT_EQ(pairClass, objrt::ClassOf<Pair>());
    // The layout computed for the instance is the C++ struct's.
    EXPECT_EQ(pairClass->valueSize, static_cast<int32_t>(sizeof(Pair)));
    EXPECT_EQ(pairClass->fields[1]->offset - static_cast<int32_t>(objrt::kObjectHeaderSize), static_cast<int32_t>(offsetof(Pair, value)));
    using Mixed = System::Collections::Generic::KeyValuePair<int8_t, double>;
    objrt::ClassInfo* mixed = objrt::ClassOf<Mixed>();
    EXPECT_EQ(mixed->valueSize, static_cast<int32_t>(sizeof(Mixed)));
    EXPECT_EQ(mixed->fields[1]->offset - static_cast<int32_t>(objrt::kObjectHeaderSize), static_cast<int32_t>(offsetof(Mixed, value)));
    EXPECT_TRUE(mixed->pointerFree);
    const objrt::FieldInfo* key = pairClass->FindField("key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(Ref<String>::FromRaw(objrt::reflection::FieldGetValue(key, pair.Raw()))->ToUtf8(), "gold");
}

// Integer, string and type keys are hashed and compared inline by the typed view; the
// erased table (IDictionary, boxed keys) must find the same entries and vice versa,
// across growth, removals (reused entries) and equal strings that are different objects.
template <class K> void ExpectTypedAndErasedAccessAgree(K (*key)(int32_t), int32_t kCount = 300)
{
    auto d = objrt::New<Dictionary<K, int32_t>>();
    Ref<System::Collections::IDictionary> erased = Ref<System::Object>(d).Cast<System::Collections::IDictionary>();
    auto boxed = [&](int32_t i) -> Ref<System::Object> {
        if constexpr (objrt::detail::kIsRef<K>)
            return key(i);
        else
            return objrt::Box(key(i));
    };
    for (int32_t i = 0; i < kCount; ++i)
    {
        if (i % 2 == 0)
            d->Add(key(i), i);
        else
            erased->IDictionary_Add(boxed(i), objrt::Box(i));
    }
    for (int32_t i = 0; i < kCount; ++i)
    {
        int32_t value = -1;
        ASSERT_TRUE(d->TryGetValue(key(i), value)) << i;
        EXPECT_EQ(value, i);
        EXPECT_EQ(objrt::Unbox<int32_t>(erased->IDictionary_get_Item(boxed(i))), i);
    }
    EXPECT_FALSE(d->ContainsKey(key(kCount)));
    // Removed entries are reused by later additions of either kind.
    for (int32_t i = 0; i < kCount; i += 3)
        EXPECT_TRUE(d->Remove(key(i)));
    for (int32_t i = 0; i < kCount; i += 3)
        EXPECT_FALSE(d->ContainsKey(key(i)));
    for (int32_t i = 0; i < kCount; i += 6)
        d->set_Item(key(i), -i);
    for (int32_t i = 3; i < kCount; i += 6)
        erased->IDictionary_set_Item(boxed(i), objrt::Box(-i));
    for (int32_t i = 0; i < kCount; ++i)
    {
        const int32_t expected = i % 3 == 0 ? -i : i;
        EXPECT_EQ(d->get_Item(key(i)), expected) << i;
        EXPECT_EQ(objrt::Unbox<int32_t>(erased->IDictionary_get_Item(boxed(i))), expected) << i;
    }
    EXPECT_EQ(d->get_Count(), kCount);
    EXPECT_THROW(d->Add(key(1), 0), objrt::Thrown<System::ArgumentException>);
}

TEST(Collections, TypedAndErasedDictionaryAccessAgree)
{
    ExpectTypedAndErasedAccessAgree<int32_t>([](int32_t i) { return i * 7919 - 1000000; });
    ExpectTypedAndErasedAccessAgree<int64_t>([](int32_t i) { return (int64_t(i) << 33) ^ i; });
    ExpectTypedAndErasedAccessAgree<int8_t>([](int32_t i) { return static_cast<int8_t>(i - 128); }, 255);
    ExpectTypedAndErasedAccessAgree<char16_t>([](int32_t i) { return static_cast<char16_t>(0xFFFF - i); });
    ExpectTypedAndErasedAccessAgree<StringRef>([](int32_t i) { return Key(i); });
    // Type keys (the service map) by identity: fourteen distinct types, the last never added.
    ExpectTypedAndErasedAccessAgree<Ref<System::Type>>(
        [](int32_t i) {
            static const Ref<System::Type> types[] = {
                objrt::TypeOf<Animal>(),           objrt::TypeOf<Dog>(),        objrt::TypeOf<Puppy>(),
                objrt::TypeOf<Cat>(),              objrt::TypeOf<Grumpy>(),     objrt::TypeOf<Collar>(),
                objrt::TypeOf<Shelter>(),          objrt::TypeOf<Finalizable>(), objrt::TypeOf<AbstractBase>(),
                objrt::TypeOf<HolderDefinition>(), objrt::TypeOf<Zoo>(),        objrt::TypeOf<System::Object>(),
                objrt::TypeOf<System::String>(),   objrt::TypeOf<System::Type>()};
            return types[i];
        },
        13);
}

TEST(Collections, StringHashesAreKeptAndStable)
{
    // A string's hash is computed once and the same for equal text however it was made.
    StringRef a = S("player_state.gold");
    std::u16string units = u"player_state.gold";
    StringRef b = String::NewUtf16(units.data(), static_cast<int32_t>(units.size()));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_EQ(a->GetHashCode(), a->Hash());
    EXPECT_EQ(a->GetHashCode(), a->GetHashCode());
    EXPECT_EQ(S("")->GetHashCode(), static_cast<int32_t>(2166136261u));   // FNV-1a of nothing
    // The kept hash lies outside the text: the text and its terminator are untouched.
    for (int32_t length = 0; length < 9; ++length)
    {
        StringRef s = String::NewUtf8(std::string(static_cast<std::size_t>(length), 'z'));
        s->GetHashCode();
        EXPECT_EQ(s->Length(), length);
        EXPECT_EQ(s->Chars()[length], u'\0');
        EXPECT_EQ(s->ToUtf8(), std::string(static_cast<std::size_t>(length), 'z'));
    }
}

// String keys compare by their text: a fresh copy of a key finds it (the empty text
// too), and texts of one length that differ in any unit, their last included, or that
// only one is a prefix of the other, are other keys.
TEST(Collections, StringKeysMatchByEveryUnitOfTheirText)
{
    auto d = objrt::New<Dictionary<StringRef, int32_t>>();
    d->Add(S(""), 1);
    d->Add(S("slot_a1"), 2);
    d->Add(S("slot_a2"), 3);
    d->Add(S("xlot_a1"), 4);
    d->Add(S("slot_a"), 5);
    const std::pair<const char*, int32_t> found[] = {{"", 1}, {"slot_a1", 2}, {"slot_a2", 3}, {"xlot_a1", 4}, {"slot_a", 5}};
    for (const auto& [text, value] : found)
    {
        int32_t got = 0;
        EXPECT_TRUE(d->TryGetValue(S(text), got)) << text;
        EXPECT_EQ(got, value) << text;
    }
    for (const char* text : {"slot_a3", "slot_b1", "slot_", "slot_a12", "Slot_a1"})
    {
        int32_t got = 0;
        EXPECT_FALSE(d->TryGetValue(S(text), got)) << text;
    }
}

// A key's text finds the entry its string finds, removed and re-added keys included, and
// the decimal text of a number is its ToString.
TEST(Collections, StringKeyedLookupsByTextAgreeWithTheStrings)
{
    auto d = objrt::New<Dictionary<StringRef, int32_t>>();
    char16_t buffer[24];
    auto text = [&](int64_t v) { return objrt::DecimalText(v, buffer); };
    for (int64_t v : {int64_t{0}, int64_t{-1}, int64_t{7}, int64_t{4294967295}, INT64_MIN, INT64_MAX})
        EXPECT_EQ(std::u16string(text(v)), objrt::fmt::ToString(v)->View()) << v;
    int32_t got = -1;
    EXPECT_FALSE(objrt::TryGetValueByText(d.Get(), text(1), got)) << "an empty table";
    for (int32_t i = -50; i < 300; ++i)
        d->Add(objrt::fmt::ToString(int64_t{i} * 7919), i);
    for (int32_t i = -50; i < 300; i += 3)
        d->Remove(objrt::fmt::ToString(int64_t{i} * 7919));
    for (int32_t i = -50; i < 300; i += 9)
        d->Add(objrt::fmt::ToString(int64_t{i} * 7919), -i);
    for (int32_t i = -60; i < 310; ++i)
    {
        int32_t byString = 0, byText = 12345;
        const bool found = d->TryGetValue(objrt::fmt::ToString(int64_t{i} * 7919), byString);
        EXPECT_EQ(objrt::TryGetValueByText(d.Get(), text(int64_t{i} * 7919), byText), found) << i;
        if (found)
            EXPECT_EQ(byText, byString) << i;
        else
            EXPECT_EQ(byText, 12345) << "untouched when absent";
    }
    auto numbers = objrt::New<Dictionary<int32_t, int32_t>>();
    numbers->Add(1, 1);
    EXPECT_THROW(objrt::FindStringKey(numbers->Object(), u"1"), objrt::Thrown<System::ArgumentException>);
}

// Lists of numbers sort natively; the order must be the default comparer's (NaN
// first, equal values keeping their order) and the sort must count as a change.
TEST(Collections, NumbersSortInTheDefaultOrder)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto doubles = objrt::New<List<double>>();
    for (double v : {3.0, nan, 0.0, -1.5, -0.0, nan, 1e300, -0.0, 0.0})
        doubles->Add(v);
    doubles->Sort();
    std::vector<std::string> got;
    for (double v : *doubles.Get())
        got.push_back(std::isnan(v) ? "NaN" : (v == 0 && std::signbit(v)) ? "-0" : std::to_string(v));
    EXPECT_EQ(got, (std::vector<std::string>{"NaN", "NaN", "-1.500000", "0.000000", "-0", "-0", "0.000000", "3.000000",
                                             std::to_string(1e300)}));

    // Integers: the same order as a sort through the erased comparer.
    auto ints = objrt::New<List<int32_t>>();
    auto viaComparer = objrt::New<List<int32_t>>();
    for (int32_t i = 0; i < 500; ++i)
    {
        const int32_t v = (i * 7919) % 1013 - 500;
        ints->Add(v);
        viaComparer->Add(v);
    }
    ints->Sort();
    viaComparer->SortWith([](int32_t a, int32_t b) { return objrt::Comparer<int32_t>::Compare(a, b); });
    for (int32_t i = 0; i < 500; ++i)
        ASSERT_EQ(ints->get_Item(i), viaComparer->get_Item(i)) << i;
    auto chars = objrt::New<List<char16_t>>();
    for (char16_t c : {u'\xFFFF', u'b', u'a', u'\x8000'})
        chars->Add(c);
    chars->Sort();
    EXPECT_EQ(chars->get_Item(0), u'a');
    EXPECT_EQ(chars->get_Item(3), u'\xFFFF');

    // Sorting is a change for enumerations in progress.
    auto it = ints.Get()->begin();
    ints->Sort();
    EXPECT_THROW((void)(it != ints.Get()->end()), objrt::Thrown<System::InvalidOperationException>);
}

TEST(Collections, ModifyingDuringEnumerationRaises)
{
    auto list = objrt::New<List<int32_t>>();
    for (int32_t i = 0; i < 5; ++i)
        list->Add(i);
    // Range-for: the step after the change raises.
    int visited = 0;
    try
    {
        for (int32_t v : *list.Get())
        {
            ++visited;
            if (v == 2)
                list->Add(99);
        }
        ADD_FAILURE() << "no error";
    }
    catch (const objrt::Thrown<System::InvalidOperationException>& e)
    {
        EXPECT_STREQ(e.what(), "System.InvalidOperationException: Collection was modified; enumeration operation may not execute.");
    }
    EXPECT_EQ(visited, 3);

    // Managed enumerators of each collection, after each kind of change.
    auto list2 = objrt::New<List<int32_t>>();
    list2->Add(1);
    list2->Add(2);
    auto dict = objrt::New<Dictionary<int32_t, int32_t>>();
    dict->Add(1, 1);
    dict->Add(2, 2);
    auto set = objrt::New<HashSet<int32_t>>();
    set->Add(1);
    auto stack = objrt::New<Stack<int32_t>>();
    stack->Push(1);
    auto queue = objrt::New<Queue<int32_t>>();
    queue->Enqueue(1);
    auto table = objrt::New<System::Collections::Hashtable>();
    table->Add(S("k"), S("v"));
    struct Case
    {
        const char* name;
        Ref<System::Collections::IEnumerator> e;
        void (*change)(Ref<System::Object>);
        Ref<System::Object> target;
    };
    const Case cases[] = {
        {"list set", list->GetEnumerator(), [](Ref<System::Object> o) { o.Cast<List<int32_t>>()->set_Item(0, 7); }, list},
        {"list remove", list2->GetEnumerator(), [](Ref<System::Object> o) { o.Cast<List<int32_t>>()->RemoveAt(0); }, list2},
        {"dictionary overwrite", dict->GetEnumerator(),
         [](Ref<System::Object> o) { o.Cast<Dictionary<int32_t, int32_t>>()->set_Item(1, 5); }, dict},
        {"set add", set->GetEnumerator(), [](Ref<System::Object> o) { o.Cast<HashSet<int32_t>>()->Add(2); }, set},
        {"stack push", stack->GetEnumerator(), [](Ref<System::Object> o) { o.Cast<Stack<int32_t>>()->Push(2); }, stack},
        {"queue dequeue", queue->GetEnumerator(), [](Ref<System::Object> o) { o.Cast<Queue<int32_t>>()->Dequeue(); }, queue},
        {"hashtable remove", table->GetEnumerator(),
         [](Ref<System::Object> o) { o.Cast<System::Collections::Hashtable>()->Remove(S("k")); }, table},
    };
    for (const Case& tc : cases)
    {
        ASSERT_TRUE(tc.e->MoveNext()) << tc.name;
        tc.change(tc.target);
        EXPECT_THROW(tc.e->MoveNext(), objrt::Thrown<System::InvalidOperationException>) << tc.name;
    }
    // Removing the current key while iterating a dictionary raises too.
    EXPECT_THROW(
        {
            for (auto kv : *dict.Get())
                dict->Remove(kv.key);
        },
        objrt::Thrown<System::InvalidOperationException>);
}

TEST(Collections, ListOperations)
{
    auto list = objrt::New<List<StringRef>>();
    for (const char* s : {"delta", "Alpha", "charlie", "bravo", "alpha"})
        list->Add(S(s));
    EXPECT_EQ(list->get_Count(), 5);
    EXPECT_EQ(list->IndexOf(S("charlie")), 2);
    EXPECT_TRUE(list->Contains(S("bravo")));
    list->Insert(0, S("echo"));
    EXPECT_TRUE(list->Remove(S("charlie")));
    EXPECT_FALSE(list->Remove(S("zulu")));
    list->RemoveAt(0);
    EXPECT_THROW(list->get_Item(4), objrt::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(list->Insert(9, S("x")), objrt::Thrown<System::ArgumentOutOfRangeException>);
    // Default order of strings: case-insensitive, ordinal tie-break.
    list->Sort();
    std::string sorted;
    for (StringRef s : *list.Get())
        sorted += s->ToUtf8() + ",";
    EXPECT_EQ(sorted, "Alpha,alpha,bravo,delta,");
    // A comparison delegate; equal elements keep their order.
    auto numbers = objrt::New<List<int32_t>>();
    for (int32_t v : {31, 12, 21, 42, 11, 32})
        numbers->Add(v);
    numbers->Sort(objrt::NewDelegate<System::Comparison<int32_t>>([](int32_t a, int32_t b) { return a / 10 - b / 10; }));
    std::vector<int32_t> got(numbers->Data(), numbers->Data() + numbers->get_Count());
    EXPECT_EQ(got, (std::vector<int32_t>{12, 11, 21, 31, 32, 42}));
    // RemoveAll, FindAll, GetRange, Reverse, ToArray.
    EXPECT_EQ(numbers->RemoveAll(objrt::NewDelegate<System::Predicate<int32_t>>([](int32_t v) { return v % 2 == 0; })), 3);
    numbers->Reverse();
    Ref<objrt::Array<int32_t>> array = numbers->ToArray();
    ASSERT_EQ(array->Length(), 3);
    EXPECT_EQ((*array)[0], 31);
    EXPECT_EQ((*array)[2], 11);
    EXPECT_EQ(numbers->GetRange(1, 2)->get_Item(0), 21);
    EXPECT_EQ(numbers->FindAll(objrt::NewDelegate<System::Predicate<int32_t>>([](int32_t v) { return v > 20; }))->get_Count(), 2);
}

// An add moves the count and the version on by one each, whatever the version holds
// (it wraps around), and a loop over the list notices it; growing keeps the elements
// and leaves the new slots zero, also for a list made without its constructor.
TEST(Collections, AddsCountAndVersionApart)
{
    auto list = objrt::New<List<int32_t>>();
    const int32_t versions[] = {0, -1, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
    int32_t count = 0;
    for (int32_t version : versions)
    {
        list->Object()->_version = version;
        list->Add(++count);
        EXPECT_EQ(list->get_Count(), count);
        EXPECT_EQ(list->Object()->_version, static_cast<int32_t>(static_cast<uint32_t>(version) + 1u));
    }
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(list->get_Item(i), i + 1);
    EXPECT_THROW(
        {
            for (int32_t v : *list.Get())
                if (v == 2)
                    list->Add(v);
        },
        objrt::Thrown<System::InvalidOperationException>);

    auto* raw = reinterpret_cast<List<int32_t>*>(List<int32_t>::StaticClass()->NewRaw());
    for (int32_t i = 0; i < 5; ++i)
        raw->Add(10 + i);
    ASSERT_EQ(raw->get_Capacity(), 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(raw->Data()[i], i < 5 ? 10 + i : 0) << "slot " << i;
}

// New lists share one empty storage array per element type; filling one list, or
// emptying and refilling it, never shows in another.
TEST(Collections, NewListsShareNoElements)
{
    auto a = objrt::New<List<int32_t>>();
    auto b = objrt::New<List<int32_t>>();
    auto c = objrt::New<List<int32_t>>(0);
    EXPECT_EQ(a->get_Capacity(), 0);
    EXPECT_EQ(c->get_Capacity(), 0);
    a->Add(7);
    EXPECT_EQ(a->get_Capacity(), 4);
    EXPECT_EQ(b->get_Count(), 0);
    EXPECT_EQ(b->get_Capacity(), 0);
    b->Add(8);
    c->Add(9);
    EXPECT_EQ(a->get_Item(0), 7);
    EXPECT_EQ(b->get_Item(0), 8);
    EXPECT_EQ(c->get_Item(0), 9);
    a->Clear();
    a->set_Capacity(0);
    auto d = objrt::New<List<int32_t>>();
    d->Add(1);
    EXPECT_EQ(a->get_Count(), 0);
    EXPECT_EQ(b->get_Item(0), 8);
    // Lists of another element type get storage of their own type.
    auto strings = objrt::New<List<StringRef>>();
    EXPECT_EQ(strings->Object()->_items->ElementClass(), String::StaticClass());
    EXPECT_EQ(b->Object()->_items->ElementClass(), objrt::ClassOf<int32_t>());
}

namespace
{
// A list of 32 new strings held by a strong handle, and weak handles to the strings.
[[gnu::noinline]] uint32_t HandleToListOfStrings(std::vector<uint32_t>& weak)
{
    auto list = objrt::New<List<StringRef>>();
    for (int i = 0; i < 32; ++i)
    {
        StringRef text = String::NewUtf8("listed " + std::to_string(i));
        list->Add(text);
        weak.push_back(objrt::gc::NewHandle(text.Raw(), objrt::gc::HandleKind::Weak));
    }
    return objrt::gc::NewHandle(list.Raw(), objrt::gc::HandleKind::Strong);
}

[[gnu::noinline]] void ClearListAt(uint32_t handle)
{
    reinterpret_cast<List<StringRef>*>(objrt::gc::HandleTarget(handle))->Clear();
}

[[gnu::noinline]] void ScrubAndCollect()
{
    volatile char buffer[16384];
    for (auto& b : buffer)
        b = 0;
    objrt::gc::Collect();
}

// Lists of 0, 1, 5 and 33 elements of `pool` copied: each copy holds the same elements
// in storage of exactly their count and of its own, and what either list does later
// never shows in the other.
template <class T> void CheckCopiesOf(const Ref<List<T>>& pool, const char* kind)
{
    ASSERT_GE(pool->get_Count(), 36) << kind;
    const auto same = [](T a, T b) { return std::memcmp(&a, &b, sizeof(T)) == 0; };
    // Made by the constructor and directly.
    for (bool direct : {false, true})
    {
        for (int32_t n : {0, 1, 5, 33})
        {
            SCOPED_TRACE(std::string(kind) + " x" + std::to_string(n) + (direct ? " direct" : ""));
            auto original = objrt::New<List<T>>();
            for (int32_t i = 0; i < n; ++i)
                original->Add(pool->get_Item(i));
            const int32_t version = original->Object()->_version;
            auto copy = direct ? List<T>::CopyOf(original) : objrt::New<List<T>>(original);
            EXPECT_EQ(copy->Object()->klass(), List<T>::StaticClass());
            ASSERT_EQ(copy->get_Count(), n);
            EXPECT_EQ(copy->get_Capacity(), n);
            EXPECT_EQ(copy->Object()->_items->ElementClass(), original->Object()->_items->ElementClass());
            if (n > 0)
            {
                EXPECT_NE(copy->Object()->_items.Raw(), original->Object()->_items.Raw());
            }
            for (int32_t i = 0; i < n; ++i)
                EXPECT_TRUE(same(copy->get_Item(i), pool->get_Item(i))) << i;

            // The copy changed: the original reads as before.
            copy->Add(pool->get_Item(34));
            if (n > 0)
                copy->set_Item(0, pool->get_Item(35));
            ASSERT_EQ(original->get_Count(), n);
            EXPECT_EQ(original->Object()->_version, version);
            for (int32_t i = 0; i < n; ++i)
                EXPECT_TRUE(same(original->get_Item(i), pool->get_Item(i))) << i;
            // The original changed: the copy keeps what it holds.
            original->Add(pool->get_Item(35));
            if (n > 1)
                original->RemoveAt(1);
            original->Reverse();
            ASSERT_EQ(copy->get_Count(), n + 1);
            EXPECT_TRUE(same(copy->get_Item(0), pool->get_Item(n > 0 ? 35 : 34)));
            for (int32_t i = 1; i < n; ++i)
                EXPECT_TRUE(same(copy->get_Item(i), pool->get_Item(i))) << i;
            EXPECT_TRUE(same(copy->get_Item(n), pool->get_Item(34)));
        }
    }
    // Emptied storage copies as an empty list (the shared empty storage), which fills on
    // its own.
    auto emptied = objrt::New<List<T>>(16);
    emptied->Add(pool->get_Item(0));
    emptied->Clear();
    auto copy = List<T>::CopyOf(emptied);
    EXPECT_EQ(copy->get_Count(), 0);
    EXPECT_EQ(copy->get_Capacity(), 0);
    copy->Add(pool->get_Item(1));
    EXPECT_EQ(emptied->get_Count(), 0);
    EXPECT_EQ(objrt::New<List<T>>()->get_Capacity(), 0);
}

// A list copied from a list of 32 new strings, the copy held by a strong handle, and weak
// handles to the strings; the first list is emptied.
[[gnu::noinline]] uint32_t HandleToCopyOfListOfStrings(std::vector<uint32_t>& weak)
{
    auto list = objrt::New<List<StringRef>>();
    for (int i = 0; i < 32; ++i)
    {
        StringRef text = String::NewUtf8("copied " + std::to_string(i));
        list->Add(text);
        weak.push_back(objrt::gc::NewHandle(text.Raw(), objrt::gc::HandleKind::Weak));
    }
    auto copy = objrt::New<List<StringRef>>(list);
    list->Clear();
    return objrt::gc::NewHandle(copy.Raw(), objrt::gc::HandleKind::Strong);
}
} // namespace

// A list made from another: numbers of several sizes, a value type, strings and objects.
TEST(Collections, ListsMadeFromAListHoldItsElementsInStorageOfTheirOwn)
{
    auto bytes = objrt::New<List<uint8_t>>();
    auto ints = objrt::New<List<int32_t>>();
    auto doubles = objrt::New<List<double>>();
    auto points = objrt::New<List<Point>>();
    auto strings = objrt::New<List<StringRef>>();
    auto animals = objrt::New<List<Ref<Animal>>>();
    for (int32_t i = 0; i < 36; ++i)
    {
        bytes->Add(static_cast<uint8_t>(200 + i));
        ints->Add(-1000 * i - 1);
        doubles->Add(0.5 + i);
        points->Add(Point{static_cast<float>(i), -static_cast<float>(i)});
        strings->Add(String::NewUtf8("s" + std::to_string(i)));
        animals->Add(i % 7 == 3 ? nullptr : objrt::New<Animal>(String::NewUtf8("a" + std::to_string(i)), i));
    }
    CheckCopiesOf(bytes, "bytes");
    CheckCopiesOf(ints, "ints");
    CheckCopiesOf(doubles, "doubles");
    CheckCopiesOf(points, "points");
    CheckCopiesOf(strings, "strings");
    CheckCopiesOf(animals, "animals");

    // No list, or a list of another element type (made by name, say): raised, as an
    // AddRange from it would.
    EXPECT_THROW(objrt::New<List<int32_t>>(Ref<List<int32_t>>()), objrt::Thrown<System::ArgumentNullException>);
    EXPECT_THROW(List<int32_t>::CopyOf(nullptr), objrt::Thrown<System::ArgumentNullException>);
    for (int32_t n : {0, 3})
    {
        auto* raw = reinterpret_cast<List<int32_t>*>(List<int32_t>::StaticClass()->NewRaw());
        auto others = objrt::New<List<StringRef>>();
        for (int32_t i = 0; i < n; ++i)
            others->Add(S("x"));
        EXPECT_THROW(raw->Object()->ctor(others->Object()), objrt::Thrown<System::ArgumentException>) << n;
    }
    // Storage of another class than the list's elements (strings in a list of objects)
    // copies element by element into storage of the list's own class.
    auto objects = objrt::New<List<Ref<System::Object>>>();
    auto stored = objrt::Array<StringRef>::New(2);
    (*stored)[0] = S("p");
    (*stored)[1] = S("q");
    objects->Object()->_items = stored->Object();
    objects->Object()->_size = 2;
    auto copied = objrt::New<List<Ref<System::Object>>>(objects);
    ASSERT_EQ(copied->get_Count(), 2);
    EXPECT_EQ(copied->Object()->_items->ElementClass(), System::Object::StaticClass());
    EXPECT_EQ(copied->get_Item(1).Raw(), (*stored)[1].Raw());

    // The copy's storage is scanned: it keeps its strings when the first list let go.
    std::vector<uint32_t> weak;
    const uint32_t handle = HandleToCopyOfListOfStrings(weak);
    ScrubAndCollect();
    EXPECT_EQ(std::count_if(weak.begin(), weak.end(), [](uint32_t h) { return objrt::gc::HandleTarget(h) != nullptr; }), 32);
    auto* copy = reinterpret_cast<List<StringRef>*>(objrt::gc::HandleTarget(handle));
    ASSERT_EQ(copy->get_Count(), 32);
    EXPECT_EQ(objrt::ToUtf8(copy->get_Item(31)), "copied 31");
    objrt::gc::FreeHandle(handle);
    for (uint32_t h : weak)
        objrt::gc::FreeHandle(h);
}

// Clearing a list of references lets the collector have what it held (strings hold no
// references themselves, yet their slots in the list do); a list of plain values is
// refilled from the start.
TEST(Collections, ClearedListsLetGoOfTheirReferences)
{
    std::vector<uint32_t> weak;
    const uint32_t list = HandleToListOfStrings(weak);
    ScrubAndCollect();
    const auto alive = [&] {
        return std::count_if(weak.begin(), weak.end(), [](uint32_t h) { return objrt::gc::HandleTarget(h) != nullptr; });
    };
    EXPECT_EQ(alive(), 32);
    ClearListAt(list);
    int left = 32;
    for (int attempt = 0; attempt < 5 && left > 16; ++attempt)
    {
        ScrubAndCollect();
        left = static_cast<int>(alive());
    }
    // Conservative scanning may keep a few by chance; most must go.
    EXPECT_LE(left, 16);
    objrt::gc::FreeHandle(list);
    for (uint32_t h : weak)
        objrt::gc::FreeHandle(h);

    auto numbers = objrt::New<List<int32_t>>();
    for (int32_t i = 1; i <= 5; ++i)
        numbers->Add(i);
    numbers->Clear();
    numbers->Add(9);
    EXPECT_EQ(numbers->get_Count(), 1);
    EXPECT_EQ(numbers->get_Item(0), 9);
    EXPECT_EQ(numbers->IndexOf(2), -1);
}

namespace
{
// A set of 32 new strings and a dictionary holding 32 others as values, each held by a
// strong handle, and weak handles to the strings.
[[gnu::noinline]] void HandlesToHashedStrings(uint32_t& set, uint32_t& dict, std::vector<uint32_t>& weak)
{
    auto s = objrt::New<HashSet<StringRef>>();
    auto d = objrt::New<Dictionary<int32_t, StringRef>>();
    for (int i = 0; i < 32; ++i)
    {
        StringRef key = String::NewUtf8("hashed " + std::to_string(i));
        StringRef value = String::NewUtf8("valued " + std::to_string(i));
        s->Add(key);
        d->Add(i, value);
        weak.push_back(objrt::gc::NewHandle(key.Raw(), objrt::gc::HandleKind::Weak));
        weak.push_back(objrt::gc::NewHandle(value.Raw(), objrt::gc::HandleKind::Weak));
    }
    set = objrt::gc::NewHandle(s.Raw(), objrt::gc::HandleKind::Strong);
    dict = objrt::gc::NewHandle(d.Raw(), objrt::gc::HandleKind::Strong);
}

[[gnu::noinline]] void ClearHashedAt(uint32_t set, uint32_t dict)
{
    reinterpret_cast<HashSet<StringRef>*>(objrt::gc::HandleTarget(set))->Clear();
    reinterpret_cast<Dictionary<int32_t, StringRef>*>(objrt::gc::HandleTarget(dict))->Clear();
}
} // namespace

// Clearing a set or a dictionary keeps its storage for the refill, yet lets the collector
// have the keys and values it held; the refilled table behaves as a new one.
TEST(Collections, ClearedSetsAndDictionariesKeepTheirStorage)
{
    std::vector<uint32_t> weak;
    uint32_t set = 0, dict = 0;
    HandlesToHashedStrings(set, dict, weak);
    ScrubAndCollect();
    const auto alive = [&] {
        return std::count_if(weak.begin(), weak.end(), [](uint32_t h) { return objrt::gc::HandleTarget(h) != nullptr; });
    };
    EXPECT_EQ(alive(), 64);
    ClearHashedAt(set, dict);
    int left = 64;
    for (int attempt = 0; attempt < 5 && left > 32; ++attempt)
    {
        ScrubAndCollect();
        left = static_cast<int>(alive());
    }
    // Conservative scanning may keep a few by chance; most must go.
    EXPECT_LE(left, 32);
    objrt::gc::FreeHandle(set);
    objrt::gc::FreeHandle(dict);
    for (uint32_t h : weak)
        objrt::gc::FreeHandle(h);

    // A dictionary with a removed entry (a free list) and a running enumeration, cleared
    // and refilled in another order: the same arrays, no old key, insertion order.
    auto d = objrt::New<Dictionary<int32_t, int32_t>>();
    for (int32_t i = 0; i < 100; ++i)
        d->Add(i, i * 10);
    d->Remove(50);
    Ref<System::Collections::IEnumerator> running = d->GetEnumerator();
    ASSERT_TRUE(running->MoveNext());
    const void* storage[] = {d->Object()->_buckets.Raw(), d->Object()->_entries.Raw(), d->Object()->_keys.Raw(),
                             d->Object()->_values.Raw()};
    d->Clear();
    EXPECT_EQ(d->get_Count(), 0);
    EXPECT_FALSE(d->ContainsKey(7));
    EXPECT_THROW(running->MoveNext(), objrt::Thrown<System::InvalidOperationException>);
    int32_t visited = 0;
    for (auto kv : *d.Get())
        visited += kv.key + 1;
    EXPECT_EQ(visited, 0);
    for (int32_t i = 199; i >= 100; --i)
        d->Add(i, i);
    const void* refilled[] = {d->Object()->_buckets.Raw(), d->Object()->_entries.Raw(), d->Object()->_keys.Raw(),
                              d->Object()->_values.Raw()};
    EXPECT_TRUE(std::equal(std::begin(storage), std::end(storage), std::begin(refilled)));
    EXPECT_EQ(d->get_Count(), 100);
    EXPECT_FALSE(d->ContainsKey(7));
    EXPECT_EQ(d->get_Item(150), 150);
    EXPECT_THROW(d->Add(150, 0), objrt::Thrown<System::ArgumentException>);
    int32_t expect = 199;
    bool ordered = true;
    for (auto kv : *d.Get())
        ordered = ordered && kv.key == expect--;
    EXPECT_TRUE(ordered);
    EXPECT_EQ(expect, 99);
    // One more than the old capacity grows as before.
    const int32_t capacity = d->Object()->_keys->Length();
    for (int32_t i = 0; i < capacity; ++i)
        d->set_Item(1000 + i, i);
    EXPECT_NE(d->Object()->_keys.Raw(), storage[2]);
    EXPECT_EQ(d->get_Item(150), 150);

    // A set of strings through the erased table, and through its managed enumerator.
    auto s = objrt::New<HashSet<StringRef>>();
    for (int32_t i = 0; i < 20; ++i)
        s->Add(Key(i));
    const void* keys = s->Object()->_keys.Raw();
    s->Clear();
    EXPECT_FALSE(s->Contains(Key(3)));
    EXPECT_TRUE(s->Add(Key(30)));
    EXPECT_TRUE(s->Add(Key(31)));
    EXPECT_FALSE(s->Add(Key(30)));
    EXPECT_EQ(s->Object()->_keys.Raw(), keys);
    EXPECT_EQ(s->get_Count(), 2);
    std::string order;
    for (Ref<System::Collections::IEnumerator> e = s->GetEnumerator(); e->MoveNext();)
        order += e->get_Current().Cast<String>()->ToUtf8() + ";";
    EXPECT_EQ(order, "k30;k31;");
}

TEST(Collections, SortErrorsLeaveTheListUnchanged)
{
    auto list = objrt::New<List<Ref<System::Object>>>();
    list->Add(objrt::New<Animal>());
    list->Add(objrt::New<Animal>());
    // Objects without IComparable cannot be ordered by default.
    try
    {
        list->Sort();
        ADD_FAILURE() << "sorted unorderable objects";
    }
    catch (const objrt::Thrown<System::InvalidOperationException>& e)
    {
        ASSERT_TRUE(e.Object()->_innerException);
        EXPECT_TRUE(Ref<System::Object>(e.Object()->_innerException).Is<System::ArgumentException>());
    }
    // An exception from a comparison comes back wrapped; the order is kept.
    auto numbers = objrt::New<List<int32_t>>();
    for (int32_t v : {3, 1, 2})
        numbers->Add(v);
    auto failing = objrt::NewDelegate<System::Comparison<int32_t>>([](int32_t a, int32_t) -> int32_t {
        if (a == 2)
            objrt::ThrowNotSupported("no");
        return 0;
    });
    EXPECT_THROW(numbers->Sort(failing), objrt::Thrown<System::InvalidOperationException>);
    EXPECT_EQ(numbers->get_Item(0), 3);
    EXPECT_EQ(numbers->get_Item(2), 2);
    // An inconsistent comparison cannot make the sort run outside the list.
    for (int32_t i = 0; i < 200; ++i)
        numbers->Add((i * 37) % 101);
    uint32_t seed = 1;
    numbers->SortWith([&seed](int32_t, int32_t) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int32_t>(seed >> 16) % 3 - 1;
    });
    EXPECT_EQ(numbers->get_Count(), 203);
}

TEST(Collections, InstancesByNameShareTheTypedLayout)
{
    // The name the serializer and type lookups use, and the C++ instance, are one class.
    objrt::ClassInfo* byName = objrt::FindClassByName("System.Collections.Generic.List`1[[System.Int32, corlib]]");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName, objrt::ClassOf<List<int32_t>>());
    EXPECT_EQ(byName->name, "List`1");
    EXPECT_TRUE(byName->image->isCorlib);
    ASSERT_GE(byName->fields.size(), 5u);
    EXPECT_EQ(byName->fields[0]->name, "DefaultCapacity");
    EXPECT_EQ(byName->fields[1]->name, "_items");
    EXPECT_EQ(byName->fields[1]->type.klass, objrt::ClassInfo::ArrayClassOf(objrt::ClassOf<int32_t>()));
    EXPECT_EQ(byName->fields[2]->name, "_size");
    EXPECT_EQ(byName->fields[3]->name, "_version");
    EXPECT_EQ(byName->fields[4]->name, "EmptyArray");
    EXPECT_TRUE(byName->fields[4]->IsStatic());

    // A list made by name (no C++ type involved), filled through reflection.
    objrt::ClassInfo* strings = objrt::FindClassByName("System.Collections.Generic.List`1[System.String]");
    ASSERT_NE(strings, nullptr);
    System::Object* raw = strings->NewRaw();
    System::Object* exc = nullptr;
    objrt::reflection::RunDefaultCtor(raw, &exc);
    ASSERT_EQ(exc, nullptr);
    const objrt::MethodInfo* add = objrt::reflection::FindMethod(strings, "Add", 1);
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->params[0].type.klass, String::StaticClass());
    for (const char* s : {"x", "y"})
    {
        void* args[] = {S(s).Raw()};
        add->Invoke(raw, args, &exc);
        ASSERT_EQ(exc, nullptr);
    }
    Ref<List<StringRef>> typed = Ref<System::Object>(raw).Cast<List<StringRef>>();
    EXPECT_EQ(typed->get_Count(), 2);
    EXPECT_EQ(typed->get_Item(1)->ToUtf8(), "y");

    // The non-generic IList view boxes and checks exact types.
    Ref<System::Collections::IList> ilist = Ref<System::Object>(objrt::New<List<int32_t>>()).Cast<System::Collections::IList>();
    ilist->IList_Add(objrt::Box(int32_t(4)));
    EXPECT_EQ(objrt::Unbox<int32_t>(ilist->IList_get_Item(0)), 4);
    EXPECT_THROW(ilist->IList_Add(objrt::Box(int64_t(4))), objrt::Thrown<System::ArgumentException>);
    EXPECT_THROW(ilist->IList_Add(S("4")), objrt::Thrown<System::ArgumentException>);
    EXPECT_EQ(ilist->get_Count(), 1);

    // A dictionary by name, through IDictionary.
    objrt::ClassInfo* dictClass = objrt::FindClassByName("System.Collections.Generic.Dictionary`2[System.String,System.Object]");
    ASSERT_EQ(dictClass, (objrt::ClassOf<Dictionary<StringRef, Ref<System::Object>>>()));
    Ref<System::Object> dict = dictClass->NewRaw();
    objrt::reflection::RunDefaultCtor(dict.Raw(), &exc);
    Ref<System::Collections::IDictionary> idict = dict.Cast<System::Collections::IDictionary>();
    idict->IDictionary_Add(S("a"), objrt::Box(1.5));
    EXPECT_EQ(objrt::Unbox<double>(idict->IDictionary_get_Item(S("a"))), 1.5);
    EXPECT_FALSE(idict->IDictionary_get_Item(S("b")));
    EXPECT_EQ(idict->IDictionary_get_Keys()->get_Count(), 1);
}

// The typed stack operations and the erased core see one stack: growth keeps the
// elements, a pop clears its slot and moves the version on, an empty stack raises.
TEST(Collections, StackPushPopAndPeekAgreeWithTheErasedCore)
{
    auto numbers = objrt::New<Stack<int64_t>>(0);
    for (int64_t i = 1; i <= 10; ++i)
        numbers->Push(i << 40);
    EXPECT_EQ(numbers->get_Count(), 10);
    EXPECT_EQ(numbers->Object()->_array->Length(), 16);
    EXPECT_TRUE(numbers->Contains(int64_t{3} << 40));
    Ref<objrt::Array<int64_t>> top = numbers->ToArray();
    ASSERT_EQ(top->Length(), 10);
    EXPECT_EQ((*top)[0], int64_t{10} << 40);
    EXPECT_EQ((*top)[9], int64_t{1} << 40);
    EXPECT_EQ(numbers->Peek(), int64_t{10} << 40);
    EXPECT_EQ(numbers->Pop(), int64_t{10} << 40);
    EXPECT_EQ(numbers->Pop(), int64_t{9} << 40);
    EXPECT_EQ(numbers->get_Count(), 8);
    EXPECT_EQ(static_cast<int64_t*>(numbers->Object()->_array->Data())[8], 0);

    auto strings = objrt::New<Stack<StringRef>>();
    strings->Push(S("a"));
    strings->Push(nullptr);
    strings->Push(S("c"));
    Ref<System::Collections::IEnumerator> running = strings->GetEnumerator();
    ASSERT_TRUE(running->MoveNext());
    EXPECT_EQ(Ref<System::Object>(running->get_Current()).Cast<String>()->ToUtf8(), "c");
    EXPECT_EQ(strings->Pop()->ToUtf8(), "c");
    EXPECT_EQ(static_cast<System::Object**>(strings->Object()->_array->Data())[2], nullptr);
    EXPECT_THROW(running->MoveNext(), objrt::Thrown<System::InvalidOperationException>);
    EXPECT_FALSE(strings->Peek());
    EXPECT_FALSE(strings->Pop());
    EXPECT_EQ(strings->Peek()->ToUtf8(), "a");
    EXPECT_EQ(strings->Pop()->ToUtf8(), "a");
    for (auto op : {+[](Stack<StringRef>* s) { s->Pop(); }, +[](Stack<StringRef>* s) { s->Peek(); }})
        try
        {
            op(strings.Get());
            ADD_FAILURE() << "an empty stack gave an element";
        }
        catch (const objrt::Thrown<System::InvalidOperationException>& e)
        {
            EXPECT_STREQ(e.what(), "System.InvalidOperationException: Stack empty.");
        }
    EXPECT_EQ(strings->get_Count(), 0);
}

TEST(Collections, StacksQueuesSetsAndTheNonGenericCollections)
{
    auto stack = objrt::New<Stack<StringRef>>();
    stack->Push(S("a"));
    stack->Push(S("b"));
    stack->Push(S("c"));
    std::string order;
    for (StringRef s : *stack.Get())
        order += s->ToUtf8();
    EXPECT_EQ(order, "cba");
    EXPECT_EQ(stack->Pop()->ToUtf8(), "c");
    EXPECT_EQ(stack->Peek()->ToUtf8(), "b");
    stack->Clear();
    EXPECT_THROW(stack->Pop(), objrt::Thrown<System::InvalidOperationException>);

    // A queue that wraps around its ring buffer and then grows.
    auto queue = objrt::New<Queue<int32_t>>();
    int32_t next = 0, expect = 0;
    for (int round = 0; round < 10; ++round)
    {
        for (int i = 0; i < 3; ++i)
            queue->Enqueue(next++);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(queue->Dequeue(), expect++);
    }
    std::vector<int32_t> rest;
    for (int32_t v : *queue.Get())
        rest.push_back(v);
    ASSERT_EQ(rest.size(), 10u);
    EXPECT_EQ(rest.front(), 20);
    EXPECT_EQ(rest.back(), 29);
    EXPECT_TRUE(queue->Contains(25));

    auto set = objrt::New<HashSet<StringRef>>();
    EXPECT_TRUE(set->Add(S("x")));
    EXPECT_FALSE(set->Add(S("x")));
    EXPECT_TRUE(set->Add(S("y")));
    EXPECT_TRUE(set->Remove(S("x")));
    EXPECT_EQ(set->get_Count(), 1);

    auto list = objrt::New<System::Collections::ArrayList>();
    list->Add(objrt::Box(int32_t(3)));
    list->Add(S("s"));
    list->Add(nullptr);
    EXPECT_EQ(list->get_Count(), 3);
    EXPECT_TRUE(list->Contains(objrt::Box(int32_t(3))));   // boxes compare by value
    EXPECT_FALSE(list->get_Item(2));

    // Hashtable: missing keys read as null; duplicates and null keys raise.
    auto table = objrt::New<System::Collections::Hashtable>();
    for (int32_t i = 0; i < 100; ++i)
        table->set_Item(Key(i), objrt::Box(i));
    EXPECT_EQ(table->get_Count(), 100);
    EXPECT_EQ(objrt::Unbox<int32_t>(table->get_Item(S("k42"))), 42);
    EXPECT_FALSE(table->get_Item(S("nope")));
    EXPECT_THROW(table->Add(S("k1"), nullptr), objrt::Thrown<System::ArgumentException>);
    EXPECT_THROW(table->get_Item(nullptr), objrt::Thrown<System::ArgumentNullException>);
    for (int32_t i = 0; i < 100; i += 2)
        table->Remove(Key(i));
    EXPECT_EQ(table->get_Count(), 50);
    int seen = 0;
    for (System::Collections::DictionaryEntry e : *table.Get())
    {
        EXPECT_EQ(objrt::Unbox<int32_t>(e._value) % 2, 1);
        ++seen;
    }
    EXPECT_EQ(seen, 50);
    EXPECT_TRUE(table->ContainsValue(objrt::Box(int32_t(99))));
}

namespace objrt_test
{
// A key whose hash is chosen: keys of one hash share a probe run.
class ChosenHashKey : public System::Object
{
    OBJRT_CLASS(ChosenHashKey, System::Object)

public:
    int32_t m_Value;
    int32_t m_Hash;
    int32_t GetHashCode() override { return m_Hash; }
    bool Equals(Ref<System::Object> other) override
    {
        auto* key = other.Is<ChosenHashKey>() ? static_cast<ChosenHashKey*>(other.Raw()) : nullptr;
        return key && key->m_Value == m_Value;
    }
};
}

OBJRT_REGISTER(objrt_test::ChosenHashKey, "Zoo", "ChosenHashKey") {}

namespace
{
Ref<objrt_test::ChosenHashKey> ChosenKey(int32_t value, int32_t hash)
{
    auto key = objrt::New<objrt_test::ChosenHashKey>();
    key->m_Value = value;
    key->m_Hash = hash;
    return key;
}
}

// Keys of one hash follow one probe run round the whole table, wrapping past its end:
// each is found (through a key equal to it, not the same object), a removed one is
// not, one put back after removals is found again, and keys of other hashes in between
// keep theirs. Hashes at both ends of the range.
TEST(Collections, HashtableProbeRunsFindEveryKeyOfOneHash)
{
    for (int32_t hash : {0, 5, 0x7ffffffe})
    {
        SCOPED_TRACE(hash);
        auto table = objrt::New<System::Collections::Hashtable>();
        constexpr int32_t kKeys = 40;
        for (int32_t i = 0; i < kKeys; ++i)
        {
            table->set_Item(ChosenKey(i, hash), objrt::Box(i));
            table->set_Item(ChosenKey(1000 + i, i), objrt::Box(1000 + i));
        }
        for (int32_t i = 0; i < kKeys; ++i)
        {
            ASSERT_TRUE(table->ContainsKey(ChosenKey(i, hash))) << i;
            EXPECT_EQ(objrt::Unbox<int32_t>(table->get_Item(ChosenKey(i, hash))), i);
            EXPECT_EQ(objrt::Unbox<int32_t>(table->get_Item(ChosenKey(1000 + i, i))), 1000 + i);
        }
        EXPECT_FALSE(table->ContainsKey(ChosenKey(kKeys, hash)));
        for (int32_t i = 0; i < kKeys; i += 3)
            table->Remove(ChosenKey(i, hash));
        for (int32_t i = 0; i < kKeys; ++i)
            EXPECT_EQ(table->ContainsKey(ChosenKey(i, hash)), i % 3 != 0) << i;
        table->set_Item(ChosenKey(3, hash), objrt::Box(int32_t(-3)));
        EXPECT_EQ(objrt::Unbox<int32_t>(table->get_Item(ChosenKey(3, hash))), -3);
        EXPECT_EQ(objrt::Unbox<int32_t>(table->get_Item(ChosenKey(kKeys - 2, hash))), kKeys - 2);
        EXPECT_EQ(table->get_Count(), 2 * kKeys - (kKeys + 2) / 3 + 1);
    }
}

// Reversing a whole list or a range keeps every element, for references (swapped as
// words), for values of other sizes, and for the empty and one-element ranges.
TEST(Collections, ReverseSwapsElementsOfEverySize)
{
    auto names = objrt::New<List<Ref<System::String>>>();
    for (const char* n : {"a", "b", "c", "d", "e"})
        names->Add(System::String::NewUtf8(n));
    names->Object()->Reverse(1, 3);
    std::string order;
    for (int32_t i = 0; i < names->get_Count(); ++i)
        order += objrt::ToUtf8(names->get_Item(i));
    EXPECT_EQ(order, "adcbe");
    names->Reverse();
    order.clear();
    for (int32_t i = 0; i < names->get_Count(); ++i)
        order += objrt::ToUtf8(names->get_Item(i));
    EXPECT_EQ(order, "ebcda");
    names->Object()->Reverse(2, 0);
    names->Object()->Reverse(4, 1);
    EXPECT_EQ(objrt::ToUtf8(names->get_Item(4)), "a");

    auto shorts = objrt::New<List<int16_t>>();
    for (int16_t v : {1, 2, 3, 4})
        shorts->Add(v);
    shorts->Reverse();
    EXPECT_EQ(std::vector<int16_t>(shorts->Data(), shorts->Data() + 4), (std::vector<int16_t>{4, 3, 2, 1}));
    auto longs = objrt::New<List<int64_t>>();
    for (int64_t v : {int64_t(1) << 40, int64_t(2), int64_t(3)})
        longs->Add(v);
    longs->Reverse();
    EXPECT_EQ(std::vector<int64_t>(longs->Data(), longs->Data() + 3), (std::vector<int64_t>{3, 2, int64_t(1) << 40}));
    EXPECT_THROW(longs->Object()->Reverse(2, 2), objrt::Thrown<System::ArgumentOutOfRangeException>);
}
