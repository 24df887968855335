// The script-field serializer with the test script classes: exact byte forms, the
// field filter and depth limit, type trees, nested classes, arrays and lists, object
// references through read, write and remap, the serialization callbacks, truncated
// streams and the publication of the lists.
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/math/Gradient.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/serialize/SerializedFile.h"
#include "runtime/scripting/fields/ScriptFieldSerialization.h"
#include "runtime/scripting/fields/ScriptFieldHandlers.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/scripting/fields/tests/FieldTestClasses.h"
#include "runtime/scripting/fields/tests/ScriptFieldTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace field_test;
// The script classes of the tests, not the engine's native records of the same names.
using field_test::GUIStyle;
using field_test::RectOffset;
using field_test::Texture2D;
using Bytes = std::vector<uint8_t>;
using vanta::test::LogCapture;

class ScriptFieldTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        SetScriptFieldEngineNamespace(kNamespace);
    }
    static void TearDownTestSuite() { SetScriptFieldEngineNamespace(nullptr); }
};

Ref<String> Text(const char* text)
{
    return String::NewUtf8(text);
}

std::string Utf8(Ref<String> text)
{
    return ScriptingStringToUTF8(text.Get());
}

template <class T>
Ref<Array<T>> MakeArray(std::initializer_list<T> values)
{
    auto array = Array<T>::New(static_cast<int32_t>(values.size()));
    int i = 0;
    for (const T& value : values)
        array->Data()[i++] = value;
    return array;
}

template <class T>
Ref<List<T>> MakeList(std::initializer_list<T> values)
{
    auto list = objrt::New<List<T>>();
    for (const T& value : values)
        list->Add(value);
    return list;
}

const TypeTree* Child(const TypeTree& node, const char* path)
{
    return FindTypeTreeNodeByPath(node, path);
}

std::vector<std::string> ChildNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree& child : node.m_Children)
        names.emplace_back(child.m_Name.data(), child.m_Name.size());
    return names;
}

// An engine object with a script wrapper of class Texture2D.
struct WrappedObject
{
    GameObject* object = nullptr;
    Ref<Texture2D> wrapper;

    explicit WrappedObject(const char* name)
    {
        object = objects_test::NewGameObject(name);
        wrapper = objrt::New<Texture2D>();
        wrapper->m_Reference.instanceID = object->GetInstanceID();
        object->SetManagedWrapper(ToEngineScriptingObject(wrapper.Get()));
    }
    ~WrappedObject() { DestroyObjectNow(object); }
    int32_t id() const { return object->GetInstanceID(); }
};

class SwapIDs : public GenerateIDFunctor
{
public:
    std::map<InstanceID, InstanceID> mapping;
    std::vector<std::pair<InstanceID, uint32_t>> seen;
    InstanceID MapInstanceID(InstanceID id, uint32_t flags) override
    {
        seen.emplace_back(id, flags);
        auto found = mapping.find(id);
        return found == mapping.end() ? id : found->second;
    }
};

void Remap(ScriptingObject* instance, GenerateIDFunctor& functor, bool writeBack)
{
    RemapPPtrsTransfer transfer(0, writeBack);
    transfer.SetGenerateIDFunctor(&functor);
    TransferScriptFields(instance, instance->klass(), transfer);
}

// ---------------------------------------------------------------------------
// Byte forms

TEST_F(ScriptFieldTest, FieldsWriteTheirExactBytesAndReadBackToTheSameBytes)
{
    struct Case
    {
        const char* what;
        std::function<System::Object*()> make;
        Bytes bytes;
    };
    const Case cases[] = {
        {"bool true", [] { auto o = objrt::New<BoolHolder>(); o->flag = true; return o.Get(); }, {1, 0, 0, 0}},
        {"byte then int",
         [] {
             auto o = objrt::New<ByteThenInt>();
             o->small = 0x7F;
             o->number = 0x01020304;
             return o.Get();
         },
         {0x7F, 0, 0, 0, 4, 3, 2, 1}},
        {"string", [] { auto o = objrt::New<StringHolder>(); o->text = Text("abc"); return o.Get(); },
         {3, 0, 0, 0, 'a', 'b', 'c', 0}},
        {"null string", [] { return objrt::New<StringHolder>().Get(); }, {0, 0, 0, 0}},
        {"empty string", [] { auto o = objrt::New<StringHolder>(); o->text = Text(""); return o.Get(); },
         {0, 0, 0, 0}},
        {"string array with a null",
         [] {
             auto o = objrt::New<StringArrayHolder>();
             o->items = MakeArray<Ref<String>>({Text("a"), nullptr});
             return o.Get();
         },
         {2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0}},
        {"list of one ushort",
         [] {
             auto o = objrt::New<UShortListHolder>();
             o->values = MakeList<uint16_t>({0xBEEF});
             return o.Get();
         },
         {1, 0, 0, 0, 0xEF, 0xBE, 0, 0}},
        {"null ushort list", [] { return objrt::New<UShortListHolder>().Get(); }, {0, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        System::Object* written = c.make();
        EXPECT_EQ(WriteFields(written), c.bytes);
        System::Object* read = ScriptingObjectNew(written->klass());
        EXPECT_EQ(ReadFields(read, c.bytes), c.bytes.size());
        EXPECT_EQ(WriteFields(read), c.bytes);
    }
}

TEST_F(ScriptFieldTest, StringsReadBackNeverNull)
{
    auto strings = objrt::New<StringArrayHolder>();
    ReadFields(strings.Get(), Bytes{2, 0, 0, 0, 1, 0, 0, 0, 'a', 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(strings->items->Length(), 2);
    EXPECT_EQ(Utf8((*strings->items)[0]), "a");
    ASSERT_NE((*strings->items)[1].Get(), nullptr);
    EXPECT_EQ(Utf8((*strings->items)[1]), "");

    auto holder = objrt::New<StringHolder>();
    ReadFields(holder.Get(), Bytes{0, 0, 0, 0});
    ASSERT_NE(holder->text.Get(), nullptr);
    EXPECT_EQ(Utf8(holder->text), "");
    // Every empty text read is the one empty string, however it was stored.
    ReadFields(strings.Get(), Bytes{3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    ASSERT_EQ(strings->items->Length(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ((*strings->items)[i].Get(), String::Empty().Get()) << i;
    EXPECT_EQ(holder->text.Get(), String::Empty().Get());
    // A stored NUL ends the script string; a script string with U+0000 is written up to it.
    ReadFields(holder.Get(), Bytes{3, 0, 0, 0, 'a', 0, 'b', 0});
    EXPECT_EQ(Utf8(holder->text), "a");
    holder->text = String::NewUtf8(std::string("x\0y", 3));
    EXPECT_EQ(WriteFields(holder.Get()), (Bytes{1, 0, 0, 0, 'x', 0, 0, 0}));
}

// A read may keep the string a field holds when it reads the same; every other text
// must come out as read.
TEST_F(ScriptFieldTest, ReadStringsMatchTheStreamWhateverTheFieldHeld)
{
    const std::string kLongText(300, 'x');
    struct Case
    {
        const char* held;   // null: the field holds no string
        std::string read;
        std::string expected;
    };
    const Case cases[] = {
        {"abc", "abc", "abc"},
        {"abc", "abd", "abd"},
        {"abc", "ab", "ab"},
        {"ab", "abc", "abc"},
        {"", "x", "x"},
        {"x", "", ""},
        {nullptr, "x", "x"},
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"cafe", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"a", std::string("a\0b", 3), "a"},
        // Texts compared eight characters at a time: a difference, a NUL or a
        // non-ASCII byte anywhere.
        {"abcdefg", "abcdefg", "abcdefg"},
        {"abcdefgh", "abcdefgh", "abcdefgh"},
        {"abcdefghi", "abcdefghi", "abcdefghi"},
        {"abcdefghijklmnopq", "abcdefghijklmnopq", "abcdefghijklmnopq"},
        {"abcdefgh", "abcdefgx", "abcdefgx"},
        {"abcdefghi", "xbcdefghi", "xbcdefghi"},
        {"abcdefghi", "abcdefghx", "abcdefghx"},
        {"abcdefghijklmnopq", "abcdefghijklmnoxq", "abcdefghijklmnoxq"},
        {"abcdefghij", std::string("abc\0efghij", 10), "abc"},
        {"abcdefghij", std::string("abcdefghi\0", 10), "abcdefghi"},
        {"abcdefghi", std::string("abcdefghi\0", 10), "abcdefghi"},
        {"abcdefgh\xc3\xa9", "abcdefgh\xc3\xa9", "abcdefgh\xc3\xa9"},
        // Then the last eight again, overlapping those before: a difference, a NUL or
        // a non-ASCII byte only they cover.
        {"abcdefghijk", "abcdefghxjk", "abcdefghxjk"},
        {"abcdefghijklmno", "abcdefghijklmnx", "abcdefghijklmnx"},
        {"abcdefghijklmno", "abcdefghxjklmno", "abcdefghxjklmno"},
        {"abcdefghijk", std::string("abcdefgh\0jk", 11), "abcdefgh"},
        {"abcdefghijÃ©", "abcdefghijÃ©", "abcdefghijÃ©"},
        // Four to seven: the first four and the last four.
        {"abcd", "abcd", "abcd"},
        {"abcd", "abcx", "abcx"},
        {"abcde", "abcdx", "abcdx"},
        {"abcdefg", "abcdxfg", "abcdxfg"},
        {"abcdefg", "xbcdefg", "xbcdefg"},
        {"abcdef", std::string("abcd\0f", 6), "abcd"},
        {"abcdeÃ©", "abcdeÃ©", "abcdeÃ©"},
        // Fewer than four, one by one.
        {"ab", "ab", "ab"},
        {"ab", "ax", "ax"},
        {"abc", std::string("a\0c", 3), "a"},
        {"abcdefghijkl", "abcdefghixkl", "abcdefghixkl"},
        {"abcdefghijklm", "abcdefghijklx", "abcdefghijklx"},
        {"abcdefghijkl", std::string("abcdefghi\0kl", 12), "abcdefghi"},
        {"ab\xc3\xa9", "ab\xc3\xa9", "ab\xc3\xa9"},
        {"abcdefg\xc3\xa9", "abcdefg\xc3\xa9", "abcdefg\xc3\xa9"},
        // Texts longer than a block of the reader, which no read finds in one piece.
        {kLongText.c_str(), kLongText, kLongText},
        {kLongText.c_str(), kLongText.substr(0, 299) + "y", kLongText.substr(0, 299) + "y"},
        {"x", kLongText, kLongText},
    };
    for (const Case& c : cases)
    {
        const uint32_t length = static_cast<uint32_t>(c.read.size());
        Bytes stream{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), 0, 0};
        stream.insert(stream.end(), c.read.begin(), c.read.end());
        while (stream.size() % 4)
            stream.push_back(0);

        auto holder = objrt::New<StringHolder>();
        holder->text = c.held ? Text(c.held) : nullptr;
        ReadFields(holder.Get(), stream);
        EXPECT_EQ(Utf8(holder->text), c.expected) << "field holding " << (c.held ? c.held : "null");

        auto strings = objrt::New<StringArrayHolder>();
        strings->items = MakeArray<Ref<String>>({c.held ? Text(c.held) : nullptr});
        // The element count, then the stream (copied into place: GCC 12 takes an insert
        // at the end of a four-byte vector for a write past it).
        Bytes elements(4 + stream.size());
        elements[0] = 1;
        std::copy(stream.begin(), stream.end(), elements.begin() + 4);
        ReadFields(strings.Get(), elements);
        ASSERT_EQ(strings->items->Length(), 1);
        EXPECT_EQ(Utf8((*strings->items)[0]), c.expected) << "element holding " << (c.held ? c.held : "null");
    }
    // A field holding U+0000 where the stream holds NUL reads as the text before it.
    for (const std::string& text : {std::string("abc\0efghij", 10), std::string("abcdefgh\0j", 10)})
    {
        auto holder = objrt::New<StringHolder>();
        holder->text = String::NewUtf8(text);
        Bytes stream{10, 0, 0, 0};
        stream.insert(stream.end(), text.begin(), text.end());
        stream.insert(stream.end(), {0, 0});
        ReadFields(holder.Get(), stream);
        EXPECT_EQ(Utf8(holder->text), text.substr(0, text.find('\0')));
        EXPECT_EQ(holder->text->Length(), static_cast<int32_t>(text.find('\0')));
    }
}

TEST_F(ScriptFieldTest, ListsKeepTheirStorageWhenTheCountIsUnchanged)
{
    auto holder = objrt::New<UShortListHolder>();
    holder->values = objrt::New<List<uint16_t>>();
    holder->values->set_Capacity(8);
    for (uint16_t v : {1, 2, 3})
        holder->values->Add(v);
    objrt::ListImpl* list = holder->values->Object();
    objrt::ArrayObject* storage = list->_items.Get();
    int32_t version = list->_version;

    ReadFields(holder.Get(), Bytes{3, 0, 0, 0, 7, 0, 8, 0, 9, 0, 0, 0});
    EXPECT_EQ(holder->values->Object(), list);
    EXPECT_EQ(list->_items.Get(), storage);
    EXPECT_EQ(list->_items->Length(), 8);
    EXPECT_EQ(list->_version, version);
    EXPECT_EQ(std::vector<uint16_t>(holder->values->Data(), holder->values->Data() + 3),
              (std::vector<uint16_t>{7, 8, 9}));

    // Another count: new storage of exactly that length.
    ReadFields(holder.Get(), Bytes{5, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 0, 0});
    EXPECT_NE(list->_items.Get(), storage);
    EXPECT_EQ(list->_items->Length(), 5);
    EXPECT_EQ(list->_size, 5);
    EXPECT_EQ(storage->Length(), 8);

    // A null list field becomes a new list, also an empty one.
    holder->values = nullptr;
    ReadFields(holder.Get(), Bytes{0, 0, 0, 0});
    ASSERT_NE(holder->values.Get(), nullptr);
    EXPECT_EQ(holder->values->get_Count(), 0);
}

TEST_F(ScriptFieldTest, AListCountBeyondItsStorageIsStoredBackAsRead)
{
    auto holder = objrt::New<UShortListHolder>();
    holder->values = MakeList<uint16_t>({1, 2, 3});
    holder->values->set_Capacity(3);
    objrt::ListImpl* list = holder->values->Object();
    objrt::ArrayObject* storage = list->_items.Get();
    ASSERT_EQ(storage->Length(), 3);
    list->_size = 10;
    ReadFields(holder.Get(), Bytes{3, 0, 0, 0, 7, 0, 8, 0, 9, 0, 0, 0});
    EXPECT_EQ(list->_items.Get(), storage);
    EXPECT_EQ(list->_size, 3);
    EXPECT_EQ(std::vector<uint16_t>(holder->values->Data(), holder->values->Data() + 3),
              (std::vector<uint16_t>{7, 8, 9}));
}

// The elements of an array of a class are read into the objects the array holds while
// the count stays (objects of a derived class included); null slots and a new count
// get new objects of the element class.
TEST_F(ScriptFieldTest, ClassElementsAreReadIntoTheObjectsTheArrayHolds)
{
    auto itemsOf = [](int count) {
        auto source = objrt::New<Inventory>();
        source->items = Array<Ref<Item>>::New(count);
        for (int i = 0; i < count; ++i)
        {
            auto item = objrt::New<Item>();
            item->count = 100 + i;
            item->label = Text(("item " + std::to_string(i)).c_str());
            (*source->items)[i] = item;
        }
        return WriteFields(source.Get());
    };
    // More elements than a read fetches ahead.
    const Bytes twelve = itemsOf(12);
    auto read = objrt::New<Inventory>();
    auto noted = objrt::New<NotedItem>();
    noted->note = Text("kept");
    auto plain = objrt::New<Item>();
    auto held = Array<Ref<Item>>::New(12);
    (*held)[0] = noted;
    (*held)[2] = plain;
    (*held)[11] = plain;
    read->items = held;
    ASSERT_EQ(ReadFields(read.Get(), twelve), twelve.size());
    ASSERT_EQ(read->items.Get(), held.Get());
    EXPECT_EQ((*held)[0].Get(), noted.Get());
    EXPECT_EQ(Utf8(noted->note), "kept");
    EXPECT_EQ((*held)[2].Get(), plain.Get());
    // The same object twice is read twice: the last element's values win.
    EXPECT_EQ((*held)[11].Get(), plain.Get());
    EXPECT_EQ(plain->count, 111);
    for (int i = 0; i < 12; ++i)
    {
        ASSERT_NE((*held)[i].Get(), nullptr) << i;
        EXPECT_EQ(Utf8((*held)[i]->label), "item " + std::to_string(i == 2 ? 11 : i)) << i;
        if (i != 2)
        {
            EXPECT_EQ((*held)[i]->count, 100 + i) << i;
        }
    }
    EXPECT_EQ((*held)[1]->klass(), Item::StaticClass());

    // Another count: a new array of new items.
    const Bytes three = itemsOf(3);
    ASSERT_EQ(ReadFields(read.Get(), three), three.size());
    ASSERT_NE(read->items.Get(), held.Get());
    ASSERT_EQ(read->items->Length(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NE((*read->items)[i].Get(), noted.Get());
        EXPECT_EQ((*read->items)[i]->klass(), Item::StaticClass());
        EXPECT_EQ((*read->items)[i]->count, 100 + i);
    }
    EXPECT_EQ(WriteFields(read.Get()), three);

    // A stream that ends inside the elements: one report, every slot still an item.
    for (size_t length = 0; length < twelve.size(); length += 3)
    {
        SCOPED_TRACE(length);
        LogCapture capture;
        auto cut = objrt::New<Inventory>();
        cut->items = Array<Ref<Item>>::New(12);
        (*cut->items)[0] = objrt::New<NotedItem>();
        ReadFields(cut.Get(), twelve.data(), length);
        EXPECT_EQ(capture.All().size(), 1u);
        ASSERT_NE(cut->items.Get(), nullptr);
        for (int i = 0; i < cut->items->Length(); ++i)
            EXPECT_NE((*cut->items)[i].Get(), nullptr) << i;
    }
}

// Elements of a class with no serialized fields are written as the count alone and
// read back as that many new objects, even as the object's last bytes.
class ScriptFieldEmptyElementTest : public ScriptFieldTest
{
};

TEST_F(ScriptFieldEmptyElementTest, ArraysOfFieldlessClassesKeepTheirCount)
{
    auto source = objrt::New<BlankHolder>();
    source->before = 7;
    source->blanks = Array<Ref<Blank>>::New(5);
    for (int i = 0; i < 5; ++i)
        (*source->blanks)[i] = objrt::New<Blank>();
    const Bytes bytes = WriteFields(source.Get());
    ASSERT_EQ(bytes, (Bytes{7, 0, 0, 0, 5, 0, 0, 0}));

    LogCapture capture;
    auto read = objrt::New<BlankHolder>();
    ASSERT_EQ(ReadFields(read.Get(), bytes), bytes.size());
    EXPECT_TRUE(capture.All().empty());
    EXPECT_EQ(read->before, 7);
    ASSERT_NE(read->blanks.Get(), nullptr);
    ASSERT_EQ(read->blanks->Length(), 5);
    for (int i = 0; i < 5; ++i)
    {
        ASSERT_NE((*read->blanks)[i].Get(), nullptr) << i;
        EXPECT_EQ((*read->blanks)[i]->klass(), Blank::StaticClass());
    }

    // A count beyond what is ever read for such elements is refused, reported once.
    Bytes huge = {7, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f};
    LogCapture refused;
    auto bounded = objrt::New<BlankHolder>();
    ReadFields(bounded.Get(), huge);
    EXPECT_EQ(refused.All().size(), 1u);
    ASSERT_NE(bounded->blanks.Get(), nullptr);
    EXPECT_EQ(bounded->blanks->Length(), 0);
}

class ScriptFieldNullSpecialTest : public ScriptFieldTest
{
};

// A null curve, gradient, rect offset or style field is written from a newly made
// object, which the field keeps: writing again meets the same objects.
TEST_F(ScriptFieldNullSpecialTest, NullSpecialFieldsKeepTheObjectsTheyWereWrittenFrom)
{
    auto values = objrt::New<Values>();
    values->curve = nullptr;
    values->gradient = nullptr;
    values->padding = nullptr;
    values->style = nullptr;
    const Bytes first = WriteFields(values.Get());
    ASSERT_NE(values->curve.Get(), nullptr);
    ASSERT_NE(values->gradient.Get(), nullptr);
    ASSERT_NE(values->padding.Get(), nullptr);
    ASSERT_NE(values->style.Get(), nullptr);
    EXPECT_EQ(values->curve->klass(), field_test::AnimationCurve::StaticClass());
    EXPECT_EQ(values->style->klass(), GUIStyle::StaticClass());
    auto* curve = values->curve.Get();
    auto* style = values->style.Get();
    EXPECT_EQ(WriteFields(values.Get()), first);
    EXPECT_EQ(values->curve.Get(), curve);
    EXPECT_EQ(values->style.Get(), style);
}

// Reading objects of a class one after another fetches ahead from the object a stride
// further on; what that object's fields hold is only fetched, never followed, so a
// field there holding no object at all is harmless.
TEST_F(ScriptFieldTest, ReadingObjectsInARowIgnoresWhatTheNextObjectHolds)
{
    // Made one after another, so that they lie a constant stride apart.
    auto holders = Array<Ref<StringHolder>>::New(6);
    for (int i = 0; i < 6; ++i)
        (*holders)[i] = objrt::New<StringHolder>();
    const Bytes stream{3, 0, 0, 0, 'a', 'b', 'c', 0};
    for (int i = 0; i < 3; ++i)
        (*holders)[i]->text = Text("abc");
    // Not an object: an address nothing is mapped at.
    void* nowhere = reinterpret_cast<void*>(uintptr_t{0x7ff0deadbee0});
    auto* slot =
        reinterpret_cast<uint8_t*>((*holders)[3].Get()) + StringHolder::StaticClass()->FindField("text")->offset;
    std::memcpy(slot, &nowhere, sizeof nowhere);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(ReadFields((*holders)[i].Get(), stream), stream.size());
        EXPECT_EQ(Utf8((*holders)[i]->text), "abc");
    }
    std::memset(slot, 0, sizeof nowhere);
    ReadFields((*holders)[3].Get(), stream);
    EXPECT_EQ(Utf8((*holders)[3]->text), "abc");
}

// Structs of plain numbers read their bytes at once where the reader holds them in one
// piece, and field by field where they cross its blocks or the stream ends inside them.
TEST_F(ScriptFieldTest, PlainStructsReadAlikeWholeAndFieldByField)
{
    // Three elements lie in one block of the reader, a hundred do not.
    auto few = objrt::New<Inventory>();
    few->pairs = MakeArray<Pair>({{1, 2}, {3, 4}, {5, 6}});
    const Bytes fewBytes = WriteFields(few.Get());
    auto fewRead = objrt::New<Inventory>();
    fewRead->pairs = Array<Pair>::New(3);
    auto fewStorage = fewRead->pairs;
    ASSERT_EQ(ReadFields(fewRead.Get(), fewBytes), fewBytes.size());
    EXPECT_EQ(fewRead->pairs.Get(), fewStorage.Get());
    EXPECT_EQ((*fewRead->pairs)[2].a, 5);
    EXPECT_EQ((*fewRead->pairs)[2].b, 6.0f);
    EXPECT_EQ(WriteFields(fewRead.Get()), fewBytes);

    auto source = objrt::New<Inventory>();
    source->pair = {7, 1.5f};
    source->pairs = Array<Pair>::New(100);
    for (int i = 0; i < 100; ++i)
        (*source->pairs)[i] = {i, 0.25f * static_cast<float>(i)};
    const Bytes bytes = WriteFields(source.Get());

    auto read = objrt::New<Inventory>();
    ASSERT_EQ(ReadFields(read.Get(), bytes), bytes.size());
    EXPECT_EQ(read->pair.a, 7);
    EXPECT_EQ(read->pair.b, 1.5f);
    ASSERT_EQ(read->pairs->Length(), 100);
    for (int i = 0; i < 100; ++i)
    {
        EXPECT_EQ((*read->pairs)[i].a, i) << i;
        EXPECT_EQ((*read->pairs)[i].b, 0.25f * static_cast<float>(i)) << i;
    }
    EXPECT_EQ(WriteFields(read.Get()), bytes);

    // Cut inside the elements: those before the cut as written, the rest zero.
    const size_t pairsAt = 4 + 8 + 4 + 4 + 4 + 4; // main (count, icon, empty label), pair, items (none)
    for (size_t cut : {pairsAt + 4 + 8 * 15 + 2, pairsAt + 4 + 8 * 60 + 4})
    {
        SCOPED_TRACE(cut);
        LogCapture capture;
        auto partial = objrt::New<Inventory>();
        ReadFields(partial.Get(), bytes.data(), cut);
        ASSERT_EQ(partial->pairs->Length(), 100);
        const int whole = static_cast<int>((cut - pairsAt - 4) / 8);
        for (int i = 0; i < 100; ++i)
        {
            EXPECT_EQ((*partial->pairs)[i].a, i < whole || (i == whole && (cut - pairsAt - 4) % 8 >= 4) ? i : 0)
                << i;
            EXPECT_EQ((*partial->pairs)[i].b, i < whole ? 0.25f * static_cast<float>(i) : 0.0f) << i;
        }
    }
}

TEST_F(ScriptFieldTest, ArraysAreReplacedOnlyWhenTheCountChanges)
{
    auto probe = objrt::New<FilterProbe>();
    auto original = MakeArray<int32_t>({1, 2, 3});
    probe->ints = original;
    Bytes same = WriteFields(probe.Get());
    ReadFields(probe.Get(), same);
    EXPECT_EQ(probe->ints.Get(), original.Get());

    probe->ints = nullptr;
    Bytes empty = WriteFields(probe.Get());
    ReadFields(probe.Get(), empty);
    ASSERT_NE(probe->ints.Get(), nullptr);
    EXPECT_EQ(probe->ints->Length(), 0);
}

// ---------------------------------------------------------------------------
// Which fields are serialized

TEST_F(ScriptFieldTest, TheFilterKeepsPublicAndMarkedFieldsOfSerializableTypes)
{
    EXPECT_EQ(ChildNames(DescribeFields(FilterProbe::StaticClass())),
              (std::vector<std::string>{"open", "marked", "ints"}));
    EXPECT_EQ(ChildNames(DescribeFields(PrivateProbe::StaticClass())), (std::vector<std::string>{"hidden"}));
    // Base fields first; nothing of the behaviour base class.
    EXPECT_EQ(ChildNames(DescribeFields(DerivedScript::StaticClass())),
              (std::vector<std::string>{"first", "second"}));
}

TEST_F(ScriptFieldTest, AFieldOfItsOwnClassIsLeftOutSilently)
{
    LogCapture capture;
    SerializationCommandCacheSlot slot{nullptr};
    bool limitReported = false;
    ASSERT_NE(GetSerializationCommands(slot, NodeHolder::StaticClass(), {kScriptFieldRead, 0}, limitReported),
              nullptr);
    EXPECT_TRUE(capture.All().empty());
    TypeTree tree = DescribeFields(NodeHolder::StaticClass());
    const TypeTree* head = Child(tree, "head");
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(std::string(head->m_Type.c_str()), "Node");
    EXPECT_EQ(ChildNames(*head), (std::vector<std::string>{"value"}));
    DestroySerializationCommandCache(slot.load());
}

TEST_F(ScriptFieldTest, TheDepthLimitDropsDeepFieldsAndIsReportedOncePerClass)
{
    LogCapture capture;
    SerializationCommandCacheSlot slot{nullptr};
    bool limitReported = false;
    GetSerializationCommands(slot, ChainHolder::StaticClass(), {kScriptFieldRead, 0}, limitReported);
    EXPECT_TRUE(limitReported);
    const char* message = "Serialization depth limit exceeded at 'FieldTests::Link8'. There may be an object "
                          "composition cycle in one or more of your serialized classes.";
    EXPECT_EQ(capture.CountMessages(message), 1);
    ASSERT_NE(capture.Find(message), nullptr);
    EXPECT_EQ(capture.Find(message)->line, 67);
    EXPECT_EQ(capture.All().size(), 1u);
    DestroySerializationCommandCache(slot.load());

    TypeTree tree = DescribeFields(ChainHolder::StaticClass());
    EXPECT_NE(Child(tree, "chain.next.next.next.next.next.next.next.value"), nullptr); // Link8's value
    EXPECT_EQ(Child(tree, "chain.next.next.next.next.next.next.next.next"), nullptr);
}

class ScriptFieldCommandDataTest : public ScriptFieldTest
{
};

// Each command knows the field it transfers and the kind of the values it moves: the
// field's own, or its elements' for an array.
TEST_F(ScriptFieldCommandDataTest, CommandsCarryTheirFieldAndValueKind)
{
    SerializationCommandCacheSlot slot{nullptr};
    bool limitReported = false;
    const auto* commands = GetSerializationCommands(slot, Values::StaticClass(), {kScriptFieldWrite, 0}, limitReported);
    ASSERT_NE(commands, nullptr);
    struct Case
    {
        const char* name;
        uint32_t typeCode;
        uint32_t valueKind;
    };
    const Case cases[] = {
        {"ratio", 13, 13}, // double
        {"path", 29, 17},  // an array of Vector3
        {"kinds", 29, 17}, // an array of an enum
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SerializationCommand* found = nullptr;
        for (const SerializationCommand& command : *commands)
            if (command.data.name && std::strcmp(command.data.name, c.name) == 0)
                found = &command;
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->data.field, ScriptingClassGetField(Values::StaticClass(), c.name));
        EXPECT_EQ(found->data.typeCode, c.typeCode);
        EXPECT_EQ(found->data.valueKind, c.valueKind);
    }
    DestroySerializationCommandCache(slot.load());
}

// The run's cursor: its first command, the total, and how many follow the running one;
// a command that takes the commands after it moves the run past them.
std::vector<std::array<uint32_t, 3>> g_CursorSeen;
const SerializationCommand* g_CursorFirst = nullptr;
void RecordCursor(const ScriptFieldCommandData& data, CommandRunContext& context)
{
    CommandIterator& run = *context.iterator;
    EXPECT_EQ(run.first, g_CursorFirst);
    g_CursorSeen.push_back({run.left, run.total, static_cast<uint32_t>(run.current - run.first)});
    if (data.subCommandCount)
    {
        run.current += data.subCommandCount;
        run.left -= data.subCommandCount;
    }
}

TEST_F(ScriptFieldCommandDataTest, TheCursorCountsWhatIsLeftOfTheRun)
{
    std::vector<SerializationCommand> list(4);
    for (SerializationCommand& command : list)
        command.handler = &RecordCursor;
    list[1].data.subCommandCount = 1; // owns list[2]
    g_CursorSeen.clear();
    g_CursorFirst = list.data();
    CommandIterator run = CommandIterator::Over(list.data(), list.data() + list.size());
    ExecuteSubCommands(run, nullptr, InstanceRef{});
    using Seen = std::array<uint32_t, 3>;
    EXPECT_EQ(g_CursorSeen, (std::vector<Seen>{{3, 4, 1}, {2, 4, 2}, {0, 4, 4}}));
}

TEST_F(ScriptFieldTest, UnsupportedEnumsAreReportedForEachListAndLeftOut)
{
    LogCapture capture;
    SerializationCommandCacheSlot slot{nullptr};
    bool limitReported = false;
    GetSerializationCommands(slot, Values::StaticClass(), {kScriptFieldWrite, 0}, limitReported);
    // A field of the enum names the enum's underlying type.
    std::string message = "Unsupported enum type 'System.Int64' used for field 'wide' in class 'Values'";
    EXPECT_EQ(capture.CountMessages(message), 4);
    ASSERT_NE(capture.Find(message), nullptr);
    EXPECT_EQ(capture.Find(message)->line, 190);
    DestroySerializationCommandCache(slot.load());
    // The enum is then offered to the nested-class path, which refuses it: an enum is
    // not declared Serializable. It has no node in the type tree.
    EXPECT_FALSE(ScriptingClassGetFlags(objrt::ClassOf<Wide>()) & 0x2000);
    TypeTree tree = DescribeFields(Values::StaticClass());
    EXPECT_EQ(Child(tree, "wide"), nullptr);
}

TEST_F(ScriptFieldTest, StructsNotDeclaredSerializableAreLeftOut)
{
    // Only value types that declare Serializable are nested classes of the stream; the
    // built-in primitives are Serializable as in the class library.
    EXPECT_FALSE(ScriptingClassGetFlags(objrt::ClassOf<Loose>()) & 0x2000);
    EXPECT_TRUE(ScriptingClassGetFlags(objrt::ClassOf<Pair>()) & 0x2000);
    EXPECT_TRUE(ScriptingClassGetFlags(objrt::ClassOf<int32_t>()) & 0x2000);
    auto holder = objrt::New<LooseHolder>();
    holder->before = 1;
    holder->loose.x = 2;
    holder->after = 3;
    Bytes bytes = WriteFields(holder.Get());
    EXPECT_EQ(bytes, (Bytes{1, 0, 0, 0, 3, 0, 0, 0}));
    TypeTree tree = DescribeFields(LooseHolder::StaticClass());
    EXPECT_EQ(ChildNames(tree), (std::vector<std::string>{"before", "after"}));
}

TEST_F(ScriptFieldTest, TheRemapListHoldsOnlyWhatCanHoldAReference)
{
    struct Case
    {
        ScriptingClass* klass;
        uint32_t commands;
    };
    const Case cases[] = {
        {ByteThenInt::StaticClass(), 0},
        {StringArrayHolder::StaticClass(), 0},
        // main (nested, with icon), items (nested array, with icon), target, textures, textureList.
        {Inventory::StaticClass(), 2 + 2 + 1 + 1 + 1},
    };
    for (const Case& c : cases)
    {
        SerializationCommandCacheSlot slot{nullptr};
        bool limitReported = false;
        const auto* remap = GetSerializationCommands(slot, c.klass, {kScriptFieldRemap, 1}, limitReported);
        ASSERT_NE(remap, nullptr);
        EXPECT_EQ(remap->Size(), c.commands) << ScriptingClassGetName(c.klass);
        EXPECT_EQ(GetSerializationCommands(slot, c.klass, {kScriptFieldRemap, 0}, limitReported), nullptr);
        DestroySerializationCommandCache(slot.load());
    }
}

// ---------------------------------------------------------------------------
// Type trees

TEST_F(ScriptFieldTest, TypeTreesNameSizeAndAlignEveryForm)
{
    TypeTree boolTree = DescribeFields(BoolHolder::StaticClass());
    const TypeTree* flag = Child(boolTree, "flag");
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(std::string(flag->m_Type.c_str()), "UInt8");
    EXPECT_EQ(flag->m_MetaFlag & 0xFFFF0FFF, 0x900u);
    EXPECT_EQ(flag->m_ByteSize, 1);
    EXPECT_TRUE(flag->m_MetaFlag & kMetaAlignBytes);

    TypeTree tree = DescribeFields(Values::StaticClass());
    struct Node
    {
        const char* path;
        const char* type;
        int byteSize;
        int version;
        uint32_t metaSet;   // flags that must be set
        uint32_t metaClear; // flags that must be clear
    };
    const Node nodes[] = {
        {"position", "Vector3f", 12, 1, 0x200800, 0},
        {"position.z", "float", 4, 1, 0, 0},
        {"offset", "Vector2f", 8, 1, 0x200000, 0},
        {"tangent", "Vector4f", 16, 1, 0x200000, 0},
        {"area", "Rectf", 16, 2, 0, 0x200000},
        {"area.height", "float", 4, 1, 0, 0},
        {"rotation", "Quaternionf", 16, 1, 0x200000, 0},
        {"matrix", "Matrix4x4f", 64, 1, 0, 0x200000},
        {"matrix.e13", "float", 4, 1, 0, 0},
        {"bounds", "AABB", 24, 1, 0, 0},
        {"bounds.m_Extent", "Vector3f", 12, 1, 0x200000, 0},
        {"color", "ColorRGBA", 16, 1, 0x200000, 0},
        {"color.r", "float", 4, 1, 1, 0},
        {"tint", "ColorRGBA", 4, 2, 0, 0x200000},
        {"tint.rgba", "unsigned int", 4, 1, 1, 0},
        {"mask", "BitField", 4, 2, 0, 0},
        {"mask.m_Bits", "unsigned int", 4, 1, 0x400001, 0},
        {"path", "vector", -1, 1, 0, 0},
        {"path.Array.data", "Vector3f", 12, 1, 0, 0},
        {"matrices.Array.data.e30", "float", 4, 1, 0, 0},
        {"kind", "int", 4, 1, 0, 0},
        {"small", "UInt8", 1, 1, kMetaAlignBytes, 0x100},
        {"kinds.Array.data", "int", 4, 1, 0, 0},
        {"curve", "AnimationCurve", -1, 2, 0, 0},
        {"curve.m_Curve.Array.data.outSlope", "float", 4, 1, 0, 0},
        {"curve.m_PostInfinity", "int", 4, 1, 1, 0},
        {"gradient", "GradientNEW", 66, 1, 0, 0}, // 68 in a stream, with its alignment
        {"gradient.atime7", "UInt16", 2, 1, 1, 0},
        {"gradient.m_NumAlphaKeys", "UInt8", 1, 1, kMetaAlignBytes, 0},
        {"padding", "RectOffset", 16, 1, 0, 0},
        {"padding.m_Bottom", "int", 4, 1, 0, 0},
        {"paddings.Array.data", "RectOffset", 16, 1, 0, 0},
        {"ratio", "double", 8, 1, 0, 0},
        {"tiny", "SInt8", 1, 1, kMetaAlignBytes, 0},
        {"flags", "vector", -1, 1, 0x100 | kMetaAlignBytes, 0},
        {"flags.Array", "Array", -1, 1, kMetaAlignBytes, 0},
        {"flags.Array.data", "UInt8", 1, 1, 0, 0},
        {"shortList", "vector", -1, 1, kMetaAlignBytes, 0},
        {"shortList.Array", "Array", -1, 1, 0, kMetaAlignBytes},
        {"shortList.Array.data", "SInt16", 2, 1, 0, 0},
    };
    for (const Node& n : nodes)
    {
        SCOPED_TRACE(n.path);
        const TypeTree* node = Child(tree, n.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(std::string(node->m_Type.c_str()), n.type);
        EXPECT_EQ(node->m_ByteSize, n.byteSize);
        EXPECT_EQ(node->m_Version, n.version);
        EXPECT_EQ(node->m_MetaFlag & n.metaSet, n.metaSet);
        EXPECT_EQ(node->m_MetaFlag & n.metaClear, 0u);
    }
    // GUI styles keep their form (their native style is not built).
    const Node styleNodes[] = {
        {"style", "GUIStyle", -1, 1, 0, 0},
        {"style.m_Name", "string", -1, 1, kMetaAlignBytes, 0},
        {"style.m_OnFocused.m_Background", "PPtr<Texture2D>", 8, 1, 0, 0},
        {"style.m_OnFocused.m_TextColor.a", "float", 4, 1, 1, 0},
        {"style.m_Overflow.m_Bottom", "int", 4, 1, 0, 0},
        {"style.m_Font.m_PathID", "int", 4, 1, 1, 0},
        {"style.m_RichText", "bool", 1, 1, kMetaAlignBytes, 0},
        {"style.m_ContentOffset", "Vector2f", 8, 1, 0, 0},
        {"style.m_StretchHeight", "bool", 1, 1, kMetaAlignBytes, 0},
    };
    for (const Node& n : styleNodes)
    {
        SCOPED_TRACE(n.path);
        const TypeTree* node = Child(tree, n.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(std::string(node->m_Type.c_str()), n.type);
        EXPECT_EQ(node->m_ByteSize, n.byteSize);
        EXPECT_EQ(node->m_MetaFlag & n.metaSet, n.metaSet);
    }

    TypeTree inventory = DescribeFields(Inventory::StaticClass());
    struct Named
    {
        const char* path;
        const char* type;
    };
    const Named named[] = {
        {"main", "Item"},
        {"main.icon", "PPtr<$Texture2D>"},
        {"main.icon.m_FileID", "int"},
        {"main.label.Array.data", "char"},
        {"pair", "Pair"},
        {"pair.b", "float"},
        {"items", "Item"},
        {"items.Array.size", "int"},
        {"items.Array.data", "Generic Rizi"},
        {"items.Array.data.icon.m_PathID", "int"},
        {"pairs.Array.data.a", "int"},
        {"target", "PPtr<$Texture2D>"},
        {"textures", "vector"},
        {"textures.Array.data", "PPtr<$Texture2D>"},
        {"numbers.Array.data", "int"},
        {"textureList.Array.data.m_FileID", "int"},
    };
    for (const Named& n : named)
    {
        SCOPED_TRACE(n.path);
        const TypeTree* node = Child(inventory, n.path);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(std::string(node->m_Type.c_str()), n.type);
    }
    const TypeTree* label = Child(inventory, "main.label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(Child(*label, "Array")->m_MetaFlag & kMetaAlignBytes);
}

// ---------------------------------------------------------------------------
// Values, nested classes, arrays and references

TEST_F(ScriptFieldTest, ValueTypesCurvesAndGradientsRoundTrip)
{
    auto values = objrt::New<Values>();
    values->position = {1, 2, 3};
    values->offset = {4, 5};
    values->tangent = {6, 7, 8, 9};
    values->area = {10, 11, 12, 13};
    values->rotation = {0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        values->matrix.m[i] = static_cast<float>(i + 1);
    values->bounds = {{1, 1, 1}, {2, 2, 2}};
    values->color = {0.25f, 0.5f, 0.75f, 1};
    values->tint = {1, 2, 3, 4};
    values->mask = {0x55};
    values->path = MakeArray<Vector3>({{1, 2, 3}, {4, 5, 6}});
    values->kind = Kind::Large;
    values->small = Small::Some;
    values->kinds = MakeArray<Kind>({Kind::Large, Kind::None});
    values->curve = objrt::New<field_test::AnimationCurve>();
    static_cast<::AnimationCurve*>(values->curve->m_Ptr)->InsertKey(::Keyframe(0.5f, 2.0f));
    values->padding = objrt::New<RectOffset>();
    values->padding->Native() = {1, 2, 3, 4};
    values->paddings = MakeArray<Ref<RectOffset>>({values->padding, nullptr});
    values->ratio = 0.125;
    values->tiny = -3;
    values->flags = MakeArray<Bool>({true, false, true});
    values->shortList = MakeList<int16_t>({-1, 2});

    Bytes bytes = WriteFields(values.Get());
    // The matrix is written row by row: the first column's values come first.
    const size_t matrixAt = 12 + 8 + 16 + 16 + 16;
    float firstRow[4];
    std::memcpy(firstRow, bytes.data() + matrixAt, sizeof firstRow);
    EXPECT_EQ(std::vector<float>(firstRow, firstRow + 4), (std::vector<float>{1, 5, 9, 13}));
    // A null gradient is written with the values of a new one, which the field keeps.
    EXPECT_NE(values->gradient.Get(), nullptr);

    auto read = objrt::New<Values>();
    ASSERT_EQ(ReadFields(read.Get(), bytes), bytes.size());
    EXPECT_EQ(WriteFields(read.Get()), bytes);
    EXPECT_EQ(read->position.z, 3);
    EXPECT_EQ(read->matrix.m[4], 5);
    EXPECT_EQ(read->bounds.extent.y, 2);
    EXPECT_EQ(read->tint.a, 4);
    EXPECT_EQ(read->mask.mask, 0x55);
    EXPECT_EQ(read->kind, Kind::Large);
    EXPECT_EQ(read->small, Small::Some);
    ASSERT_EQ(read->path->Length(), 2);
    EXPECT_EQ((*read->path)[1].y, 5);
    ASSERT_NE(read->curve.Get(), nullptr);
    EXPECT_EQ(static_cast<::AnimationCurve*>(read->curve->m_Ptr)->GetKeyCount(), 1);
    ASSERT_NE(read->gradient.Get(), nullptr);
    EXPECT_EQ(static_cast<GradientNEW*>(read->gradient->m_Ptr)->GetNumColorKeys(), 2);
    EXPECT_EQ(read->padding->Native().bottom, 4);
    ASSERT_EQ(read->paddings->Length(), 2);
    ASSERT_NE((*read->paddings)[1].Get(), nullptr); // written as the default, read into a new object
    EXPECT_EQ((*read->paddings)[1]->Native().left, 0);
    EXPECT_EQ(read->tiny, -3);
    EXPECT_EQ(read->flags->Length(), 3);
    EXPECT_EQ(read->shortList->get_Count(), 2);
    EXPECT_EQ(read->shortList->Data()[0], -1);
}

TEST_F(ScriptFieldTest, NestedClassesArraysAndReferencesRoundTripAndRemap)
{
    WrappedObject a("a");
    WrappedObject b("b");
    auto inventory = objrt::New<Inventory>();
    inventory->main = objrt::New<Item>();
    inventory->main->count = 3;
    inventory->main->icon = a.wrapper;
    inventory->main->label = Text("main");
    inventory->pair = {7, 1.5f};
    auto first = objrt::New<Item>();
    first->count = 1;
    first->icon = b.wrapper;
    inventory->items = MakeArray<Ref<Item>>({first, nullptr});
    inventory->pairs = MakeArray<Pair>({{1, 2}, {3, 4}});
    inventory->target = a.wrapper;
    inventory->textures = MakeArray<Ref<Texture2D>>({a.wrapper, nullptr, b.wrapper});
    inventory->numbers = MakeList<int32_t>({1, 2, 3});
    inventory->textureList = MakeList<Ref<Texture2D>>({b.wrapper});

    Bytes bytes = WriteFields(inventory.Get());
    // Writing fills null slots of class arrays with new objects.
    ASSERT_NE((*inventory->items)[1].Get(), nullptr);
    EXPECT_EQ((*inventory->items)[1]->count, 5);

    auto read = objrt::New<Inventory>();
    ASSERT_EQ(ReadFields(read.Get(), bytes), bytes.size());
    EXPECT_EQ(WriteFields(read.Get()), bytes);
    ASSERT_NE(read->main.Get(), nullptr);
    EXPECT_EQ(read->main->count, 3);
    EXPECT_EQ(read->main->icon.Get(), a.wrapper.Get());
    EXPECT_EQ(Utf8(read->main->label), "main");
    EXPECT_EQ(read->pair.a, 7);
    EXPECT_EQ(read->pair.b, 1.5f);
    ASSERT_EQ(read->items->Length(), 2);
    EXPECT_EQ((*read->items)[0]->icon.Get(), b.wrapper.Get());
    EXPECT_EQ((*read->items)[1]->icon.Get(), nullptr);
    EXPECT_EQ((*read->pairs)[1].a, 3);
    EXPECT_EQ(read->target.Get(), a.wrapper.Get());
    ASSERT_EQ(read->textures->Length(), 3);
    EXPECT_EQ((*read->textures)[1].Get(), nullptr);
    EXPECT_EQ((*read->textures)[2].Get(), b.wrapper.Get());
    EXPECT_EQ(read->numbers->get_Count(), 3);
    EXPECT_EQ(read->textureList->Data()[0].Get(), b.wrapper.Get());

    // Collecting: every reference passes the functor, nothing changes.
    SwapIDs swap;
    swap.mapping = {{a.id(), b.id()}, {b.id(), a.id()}};
    Remap(read.Get(), swap, false);
    EXPECT_EQ(swap.seen.size(), 1u + 1 + 1 + 3 + 1 + 1); // main.icon, items x2, target, textures, textureList
    for (const auto& [id, flags] : swap.seen)
        EXPECT_TRUE(flags & 0x800) << id;
    EXPECT_EQ(read->target.Get(), a.wrapper.Get());
    EXPECT_EQ(WriteFields(read.Get()), bytes);

    // Remapping with write-back stores the wrappers of the new ids.
    Remap(read.Get(), swap, true);
    EXPECT_EQ(read->main->icon.Get(), b.wrapper.Get());
    EXPECT_EQ((*read->items)[0]->icon.Get(), a.wrapper.Get());
    EXPECT_EQ(read->target.Get(), b.wrapper.Get());
    EXPECT_EQ((*read->textures)[0].Get(), b.wrapper.Get());
    EXPECT_EQ((*read->textures)[1].Get(), nullptr);
    EXPECT_EQ((*read->textures)[2].Get(), a.wrapper.Get());
    EXPECT_EQ(read->textureList->Data()[0].Get(), a.wrapper.Get());
}

TEST_F(ScriptFieldTest, GUIStylesKeepTheirValuesThroughARoundTripAndRemap)
{
    WrappedObject a("a");
    WrappedObject b("b");
    auto styled = objrt::New<Styled>();
    styled->style = objrt::New<GUIStyle>();
    ::GUIStyle& style = *static_cast<::GUIStyle*>(styled->style->m_Ptr);
    style.m_Name = "box";
    style.m_Active.m_Background.instanceID = a.id();
    style.m_Active.m_TextColor = {0.5f, 0.25f, 1, 1};
    style.m_Padding = {1, 2, 3, 4};
    style.m_Font.instanceID = b.id();
    style.m_FontSize = 14;
    style.m_WordWrap = true;
    style.m_ContentOffset = {2, -3};
    style.m_StretchHeight = true;
    auto second = objrt::New<GUIStyle>();
    static_cast<::GUIStyle*>(second->m_Ptr)->m_Name = "second";
    styled->styles = MakeArray<Ref<GUIStyle>>({second, nullptr});

    Bytes bytes = WriteFields(styled.Get());
    auto read = objrt::New<Styled>();
    HookCalls().clear();
    ASSERT_EQ(ReadFields(read.Get(), bytes), bytes.size());
    // Each style read gets its after-deserialize call once, the field's first.
    EXPECT_EQ(HookCalls(), (std::vector<std::string>{"GUIStyle.after box", "GUIStyle.after second",
                                                     "GUIStyle.after "}));
    EXPECT_EQ(WriteFields(read.Get()), bytes);
    ASSERT_NE(read->style.Get(), nullptr);
    const ::GUIStyle& back = *static_cast<::GUIStyle*>(read->style->m_Ptr);
    EXPECT_EQ(back.m_Name, "box");
    EXPECT_EQ(back.m_Active.m_Background.instanceID, a.id());
    EXPECT_EQ(back.m_Active.m_TextColor.g, 0.25f);
    EXPECT_EQ(back.m_Normal.m_TextColor.a, 1.0f);
    EXPECT_EQ(back.m_Padding.m_Bottom, 4);
    EXPECT_EQ(back.m_Font.instanceID, b.id());
    EXPECT_EQ(back.m_FontSize, 14);
    EXPECT_TRUE(back.m_WordWrap);
    EXPECT_EQ(back.m_ContentOffset.y, -3);
    EXPECT_TRUE(back.m_StretchHeight);
    ASSERT_EQ(read->styles->Length(), 2);
    EXPECT_EQ(static_cast<::GUIStyle*>((*read->styles)[0]->m_Ptr)->m_Name, "second");
    ASSERT_NE((*read->styles)[1].Get(), nullptr); // written as the default style, read into a new one

    // The remap visitor sees the nine references of each style and maps them.
    SwapIDs swap;
    swap.mapping = {{a.id(), b.id()}, {b.id(), a.id()}};
    HookCalls().clear();
    Remap(read.Get(), swap, true);
    EXPECT_EQ(swap.seen.size(), 3u * 9);
    EXPECT_EQ(back.m_Active.m_Background.instanceID, b.id());
    EXPECT_EQ(back.m_Font.instanceID, a.id());
    EXPECT_EQ(HookCalls().size(), 3u);

    // A null style field is remapped into a new style.
    auto empty = objrt::New<Styled>();
    Remap(empty.Get(), swap, true);
    EXPECT_NE(empty->style.Get(), nullptr);
}

// The references inside the styles of a GUIStyle array reach the remap functor under
// the array field's meta flags, as those of a single style do under its field's.
class ScriptArrayRemapTest : public ScriptFieldTest
{
};

TEST_F(ScriptArrayRemapTest, GUIStyleArrayReferencesCarryTheFieldFlags)
{
    WrappedObject a("a");
    auto styled = objrt::New<Styled>();
    styled->style = objrt::New<GUIStyle>();
    auto element = objrt::New<GUIStyle>();
    static_cast<::GUIStyle*>(element->m_Ptr)->m_Font.instanceID = a.id();
    styled->styles = MakeArray<Ref<GUIStyle>>({element, nullptr});

    SwapIDs swap;
    Remap(styled.Get(), swap, false);
    // Nine references per style: the field's style, then the array's two.
    ASSERT_EQ(swap.seen.size(), 3u * 9);
    const uint32_t fieldFlags = swap.seen[0].second;
    EXPECT_EQ(fieldFlags & 0x800u, 0x800u);
    for (size_t i = 9; i < swap.seen.size(); ++i)
        EXPECT_EQ(swap.seen[i].second, fieldFlags) << "array reference " << i - 9;
    bool fontSeen = false;
    for (const auto& [id, flags] : swap.seen)
        fontSeen = fontSeen || id == a.id();
    EXPECT_TRUE(fontSeen);
}

TEST_F(ScriptFieldTest, ReferencesToMissingObjectsBecomeNull)
{
    auto inventory = objrt::New<Inventory>();
    Bytes bytes = WriteFields(inventory.Get());
    // A null nested class field was given a new object, with its constructor's values.
    ASSERT_NE(inventory->main.Get(), nullptr);
    EXPECT_EQ(inventory->main->count, 5);
    // target: an id that names no object.
    auto read = objrt::New<Inventory>();
    size_t targetAt = 4 + 8 + 4 + 8 + 4 + 4; // main {count, icon, label ""}, pair, items 0, pairs 0
    int32_t missing = 987654;
    std::memcpy(bytes.data() + targetAt, &missing, 4);
    LogCapture capture;
    EXPECT_EQ(ReadFields(read.Get(), bytes), bytes.size());
    EXPECT_EQ(read->target.Get(), nullptr);
    EXPECT_TRUE(capture.All().empty());
}

TEST_F(ScriptFieldTest, ReferencesToObjectsOfAnotherClassReadAsNull)
{
    // A stream may name any object for a field: one whose script class does not derive
    // from the field's class is not stored there, in a field, an array or a list, nor
    // when a remap writes references back.
    WrappedObject texture("texture");
    GameObject* other = objects_test::NewGameObject("not a texture");
    auto otherWrapper = objrt::New<ScriptableObject>();
    otherWrapper->m_Reference.instanceID = other->GetInstanceID();
    other->SetManagedWrapper(ToEngineScriptingObject(otherWrapper.Get()));

    auto inventory = objrt::New<Inventory>();
    inventory->main = objrt::New<Item>();
    inventory->main->icon = texture.wrapper;
    inventory->target = texture.wrapper;
    inventory->textures = MakeArray<Ref<Texture2D>>({texture.wrapper, texture.wrapper});
    inventory->textureList = MakeList<Ref<Texture2D>>({texture.wrapper});
    Bytes bytes = WriteFields(inventory.Get());

    // Every reference to the texture is turned into one to the other object.
    const int32_t textureID = texture.id();
    const int32_t otherID = other->GetInstanceID();
    int replaced = 0;
    for (size_t at = 0; at + 4 <= bytes.size(); ++at)
        if (std::memcmp(bytes.data() + at, &textureID, 4) == 0)
        {
            std::memcpy(bytes.data() + at, &otherID, 4);
            ++replaced;
        }
    ASSERT_EQ(replaced, 5);
    auto read = objrt::New<Inventory>();
    EXPECT_EQ(ReadFields(read.Get(), bytes), bytes.size());
    EXPECT_EQ(read->main->icon.Get(), nullptr);
    EXPECT_EQ(read->target.Get(), nullptr);
    ASSERT_EQ(read->textures->Length(), 2);
    EXPECT_EQ((*read->textures)[0].Get(), nullptr);
    EXPECT_EQ((*read->textures)[1].Get(), nullptr);
    ASSERT_EQ(read->textureList->get_Count(), 1);
    EXPECT_EQ(read->textureList->Data()[0].Get(), nullptr);

    // A remap that maps the texture to the other object stores null as well.
    SwapIDs swap;
    swap.mapping = {{textureID, otherID}};
    Remap(inventory.Get(), swap, true);
    EXPECT_EQ(inventory->target.Get(), nullptr);
    EXPECT_EQ((*inventory->textures)[1].Get(), nullptr);
    DestroyObjectNow(other);
}

TEST_F(ScriptFieldTest, ARemapFillsNullNestedClassesThatHoldReferences)
{
    auto inventory = objrt::New<Inventory>();
    SwapIDs keep;
    Remap(inventory.Get(), keep, true);
    ASSERT_NE(inventory->main.Get(), nullptr);
    EXPECT_EQ(inventory->main->count, 5);
    // Null reference arrays and lists become empty ones when references are stored back.
    ASSERT_NE(inventory->textures.Get(), nullptr);
    EXPECT_EQ(inventory->textures->Length(), 0);
    ASSERT_NE(inventory->textureList.Get(), nullptr);
    EXPECT_EQ(inventory->textureList->get_Count(), 0);
    // Fields that cannot hold a reference are not visited.
    EXPECT_EQ(inventory->numbers.Get(), nullptr);
}

TEST_F(ScriptFieldTest, ReferencesResolveOnTheLoadingThreadAndThroughTheWrapperHook)
{
    WrappedObject a("a");
    GameObject* bare = objects_test::NewGameObject("bare");
    auto inventory = objrt::New<Inventory>();
    inventory->target = a.wrapper;
    Bytes bytes = WriteFields(inventory.Get());

    // A read on the loading thread looks the object up under the registry lock.
    auto read = objrt::New<Inventory>();
    std::thread loader([&] {
        ScriptingObject* thread = ScriptingThreadAttach();
        ReadFields(read.Get(), bytes, SerializedFile::kTransferLoadingThread);
        ScriptingThreadDetach(thread);
    });
    loader.join();
    EXPECT_EQ(read->target.Get(), a.wrapper.Get());

    // An object without a wrapper gets the one the installed hook makes.
    static Texture2D* made = nullptr;
    SetScriptFieldWrapperHook([](Object* object) -> ScriptingObject* {
        if (ScriptingObjectPtr existing = object->GetManagedWrapper())
            return ToScriptingObject(existing);
        auto wrapper = objrt::New<Texture2D>();
        wrapper->m_Reference.instanceID = object->GetInstanceID();
        object->SetManagedWrapper(ToEngineScriptingObject(wrapper.Get()));
        made = wrapper.Get();
        return wrapper.Get();
    });
    int32_t bareID = bare->GetInstanceID();
    const size_t targetAt = 16 + 8 + 4 + 4; // main {count, icon, label ""}, pair, items 0, pairs 0
    std::memcpy(bytes.data() + targetAt, &bareID, 4);
    ReadFields(read.Get(), bytes);
    SetScriptFieldWrapperHook(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(read->target.Get(), made);
    DestroyObjectNow(bare);
}

// ---------------------------------------------------------------------------
// Serialization callbacks

TEST_F(ScriptFieldTest, SerializationCallbacksRunPerVisitor)
{
    auto holder = objrt::New<HookedHolder>();
    holder->item = objrt::New<HookedItem>();
    auto hooked = objrt::New<Hooked>();

    HookCalls().clear();
    Bytes itemBytes = WriteFields(holder.Get());
    Bytes hookedBytes = WriteFields(hooked.Get());
    EXPECT_EQ(HookCalls(), (std::vector<std::string>{"HookedItem.before", "Hooked.before"}));
    // Before any field is written.
    ASSERT_GE(hookedBytes.size(), 4u);
    EXPECT_EQ(hookedBytes[0], 99);

    HookCalls().clear();
    ReadFields(holder.Get(), itemBytes);
    auto fresh = objrt::New<Hooked>();
    ReadFields(fresh.Get(), hookedBytes);
    // After the last field is read.
    EXPECT_EQ(HookCalls(), (std::vector<std::string>{"HookedItem.after", "Hooked.after 99"}));

    HookCalls().clear();
    DescribeFields(Hooked::StaticClass(), hooked.Get());
    DescribeFields(HookedHolder::StaticClass(), holder.Get());
    EXPECT_TRUE(HookCalls().empty());

    SwapIDs keep;
    HookCalls().clear();
    Remap(hooked.Get(), keep, false);
    EXPECT_EQ(HookCalls(), (std::vector<std::string>{"Hooked.before"}));
    HookCalls().clear();
    Remap(hooked.Get(), keep, true);
    EXPECT_EQ(HookCalls(), (std::vector<std::string>{"Hooked.before", "Hooked.after 99"}));
}

TEST_F(ScriptFieldTest, SerializationCallbacksRunOnStructsWorkedOnInPlace)
{
    auto holder = objrt::New<HookedStructHolder>();
    holder->before = 5;
    holder->item.value = 1;
    holder->items = objrt::Array<HookedStruct>::New(2);
    holder->after = 6;

    HookCalls().clear();
    Bytes bytes = WriteFields(holder.Get());
    EXPECT_EQ(HookCalls(),
              (std::vector<std::string>{"HookedStruct.before", "HookedStruct.before", "HookedStruct.before"}));
    // What the callback changed lands in the field before it is written.
    EXPECT_EQ(holder->item.value, 77);
    EXPECT_EQ((*holder->items)[1].value, 77);
    // before, item {value}, items {count, 2 values}, after
    ASSERT_EQ(bytes.size(), 4u * 6);
    int32_t written[6];
    std::memcpy(written, bytes.data(), sizeof written);
    EXPECT_EQ(written[0], 5);
    EXPECT_EQ(written[1], 77);
    EXPECT_EQ(written[2], 2);
    EXPECT_EQ(written[3], 77);
    EXPECT_EQ(written[4], 77);
    EXPECT_EQ(written[5], 6);

    HookCalls().clear();
    auto read = objrt::New<HookedStructHolder>();
    ReadFields(read.Get(), bytes);
    EXPECT_EQ(HookCalls(), (std::vector<std::string>{"HookedStruct.after 77", "HookedStruct.after 77",
                                                     "HookedStruct.after 77"}));
    EXPECT_EQ(read->before, 5);
    EXPECT_EQ(read->item.value, 78);
    ASSERT_TRUE(read->items);
    ASSERT_EQ(read->items->Length(), 2);
    EXPECT_EQ((*read->items)[0].value, 78);
    EXPECT_EQ(read->after, 6);

    HookCalls().clear();
    DescribeFields(HookedStructHolder::StaticClass(), read.Get());
    EXPECT_TRUE(HookCalls().empty());
}

// ---------------------------------------------------------------------------
// Damaged streams

Ref<Mixed> MakeMixed(Texture2D* target)
{
    auto mixed = objrt::New<Mixed>();
    mixed->id = 42;
    mixed->enabled = true;
    mixed->speed = 2.5f;
    mixed->name = Text("mixed object");
    mixed->position = {1, 2, 3};
    mixed->scores = MakeArray<int32_t>({10, 20, 30});
    mixed->tags = MakeArray<Ref<String>>({Text("red"), Text("green")});
    mixed->bytes = MakeList<uint8_t>({1, 2, 3, 4, 5});
    mixed->pair = {9, 0.5f};
    mixed->pairs = MakeArray<Pair>({{1, 1}, {2, 2}});
    mixed->item = objrt::New<Item>();
    mixed->item->label = Text("item");
    mixed->matrix.m[0] = 1;
    mixed->path = MakeArray<Vector3>({{1, 1, 1}});
    mixed->items = MakeArray<Ref<Item>>({objrt::New<Item>()});
    mixed->curve = objrt::New<field_test::AnimationCurve>();
    static_cast<::AnimationCurve*>(mixed->curve->m_Ptr)->InsertKey(::Keyframe(1, 1));
    mixed->small = Small::Some;
    mixed->target = target;
    return mixed;
}

TEST_F(ScriptFieldTest, EveryTruncationReadsAsZerosWithOneCorruptionMessage)
{
    WrappedObject target("target");
    Bytes bytes = WriteFields(MakeMixed(target.wrapper.Get()).Get());
    ASSERT_GT(bytes.size(), 200u);
    for (size_t length = 0; length < bytes.size(); ++length)
    {
        // Into a new object, and into one holding what was written (its arrays of the
        // counts read, its strings of the texts read).
        for (bool held : {false, true})
        {
            SCOPED_TRACE(testing::Message() << length << (held ? " held" : " new"));
            LogCapture capture;
            auto read = held ? MakeMixed(target.wrapper.Get()) : objrt::New<Mixed>();
            ReadFields(read.Get(), bytes.data(), length);
            EXPECT_EQ(capture.All().size(), 1u);
            if (!capture.All().empty())
            {
                EXPECT_NE(capture.All()[0].text.find("is corrupted"), std::string::npos);
            }
            EXPECT_EQ(read->id, length >= 4 ? 42 : 0);
            // The last field is the reference {m_FileID, m_PathID}.
            EXPECT_EQ(read->target.Get(), length >= bytes.size() - 4 ? target.wrapper.Get() : nullptr);
            ASSERT_NE(read->tags.Get(), nullptr);
            for (int i = 0; i < read->tags->Length(); ++i)
                EXPECT_NE((*read->tags)[i].Get(), nullptr);
            // The scores follow id, enabled, speed, the name and the position: whole or none.
            const size_t scoresEnd = 4 + 4 + 4 + 4 + 12 + 12 + 4 + 12;
            ASSERT_NE(read->scores.Get(), nullptr);
            EXPECT_EQ(read->scores->Length(), length >= scoresEnd ? 3 : 0);
        }
    }
    // An impossible count is refused before anything is made for it.
    Bytes huge = bytes;
    const size_t scoresAt = 4 + 4 + 4 + 4 + 12 + 12; // id, enabled, speed, name "mixed object" (4 + 12), position
    uint32_t count = 0x7FFFFFF0;
    std::memcpy(huge.data() + scoresAt, &count, 4);
    LogCapture capture;
    auto read = objrt::New<Mixed>();
    ReadFields(read.Get(), huge);
    EXPECT_EQ(read->scores->Length(), 0);
    EXPECT_GE(capture.All().size(), 1u);
}

// Reads with the whole stream in the reader and a readable range of `rangeLength`
// bytes from its start.
size_t ReadFieldsInRange(ScriptingObject* instance, const Bytes& bytes, size_t rangeLength)
{
    DynamicArray<uint8_t> buffer;
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader reader(buffer);
    ReadTransfer transfer;
    transfer.GetCache().InitRead(reader, 0, rangeLength);
    TransferScriptFields(instance, instance->klass(), transfer);
    return transfer.GetCache().EndRead();
}

// A name long enough that the fields after it lie in later blocks of the reader, where
// the block's bytes go on past the end of the range.
Ref<Mixed> MakeLongMixed(Texture2D* target, size_t nameLength)
{
    Ref<Mixed> mixed = MakeMixed(target);
    mixed->name = Text(std::string(nameLength, 'n').c_str());
    mixed->items = MakeArray<Ref<Item>>({objrt::New<Item>(), objrt::New<Item>()});
    (*mixed->items)[1]->label = Text("second item");
    mixed->padding = objrt::New<field_test::RectOffset>();
    return mixed;
}

// A string or an element count whose bytes run past the end of the readable range is
// refused, with one message, even where the reader's block holds those bytes.
TEST_F(ScriptFieldTest, LengthsRunningPastTheRangeAreRefusedWhereTheBlockHoldsTheBytes)
{
    const std::string longText(300, 'x');
    auto strings = objrt::New<StringArrayHolder>();
    strings->items = MakeArray<Ref<String>>({Text(longText.c_str()), Text("abcdefgh")});
    const Bytes stringBytes = WriteFields(strings.Get());
    // count, the long text, then the second text's length and bytes, in the reader's second block.
    const size_t secondAt = 4 + 4 + longText.size();
    ASSERT_GT(secondAt, MemoryCacheReader::kBlockSize);
    ASSERT_EQ(stringBytes.size(), secondAt + 4 + 8);

    WrappedObject target("target");
    const Bytes mixedBytes = WriteFields(MakeLongMixed(target.wrapper.Get(), 300).Get());
    // id, enabled, speed, the name (4 + 300), position: then the scores' count and three elements.
    const size_t scoresAt = 4 + 4 + 4 + 4 + 300 + 12;
    ASSERT_GT(scoresAt, MemoryCacheReader::kBlockSize);

    for (size_t cut : {size_t{0}, size_t{1}, size_t{7}})
    {
        SCOPED_TRACE(cut);
        {
            LogCapture capture;
            auto read = objrt::New<StringArrayHolder>();
            read->items = MakeArray<Ref<String>>({Text(longText.c_str()), Text("abcdefgh")});
            ReadFieldsInRange(read.Get(), stringBytes, secondAt + 4 + cut);
            ASSERT_EQ(read->items->Length(), 2);
            EXPECT_EQ(Utf8((*read->items)[0]), longText);
            EXPECT_EQ(Utf8((*read->items)[1]), "");
            EXPECT_EQ(capture.All().size(), 1u);
        }
        {
            LogCapture capture;
            // Holding as many scores as the stream counts, so that only the range refuses them.
            auto read = objrt::New<Mixed>();
            read->scores = MakeArray<int32_t>({0, 0, 0});
            ReadFieldsInRange(read.Get(), mixedBytes, scoresAt + 4 + cut);
            EXPECT_EQ(read->id, 42);
            EXPECT_EQ(Utf8(read->name), std::string(300, 'n'));
            ASSERT_NE(read->scores.Get(), nullptr);
            EXPECT_EQ(read->scores->Length(), 0);
            EXPECT_EQ(capture.All().size(), 1u);
        }
    }
    // The whole range reads everything, with nothing reported.
    LogCapture capture;
    auto whole = objrt::New<Mixed>();
    EXPECT_EQ(ReadFieldsInRange(whole.Get(), mixedBytes, mixedBytes.size()), mixedBytes.size());
    EXPECT_TRUE(capture.All().empty());
    EXPECT_EQ(WriteFields(whole.Get()), mixedBytes);
}

// Every field in turn lies across the end of a block of the reader as the name before
// it grows, with arrays of numbers of every length up to a few words; a read into a new
// object and one into the object read before come out whole.
TEST_F(ScriptFieldTest, FieldsAcrossTheReadersBlocksReadBackWhole)
{
    WrappedObject target("target");
    auto read = objrt::New<Mixed>();
    for (size_t nameLength = 0; nameLength < MemoryCacheReader::kBlockSize + 8; ++nameLength)
    {
        SCOPED_TRACE(nameLength);
        Ref<Mixed> written = MakeLongMixed(target.wrapper.Get(), nameLength);
        written->bytes = objrt::New<List<uint8_t>>();
        for (size_t i = 0; i < nameLength % 37; ++i)
            written->bytes->Add(static_cast<uint8_t>(i + 1));
        written->scores = Array<int32_t>::New(static_cast<int32_t>(nameLength % 19));
        for (int32_t i = 0; i < written->scores->Length(); ++i)
            (*written->scores)[i] = i * 1000 + 7;
        const Bytes bytes = WriteFields(written.Get());
        auto fresh = objrt::New<Mixed>();
        EXPECT_EQ(ReadFields(fresh.Get(), bytes), bytes.size());
        EXPECT_EQ(WriteFields(fresh.Get()), bytes);
        EXPECT_EQ(ReadFields(read.Get(), bytes), bytes.size());
        EXPECT_EQ(WriteFields(read.Get()), bytes);
    }
}

// ---------------------------------------------------------------------------
// Publication

TEST_F(ScriptFieldTest, ThreadsBuildingTheFirstListsAtOnceShareThePublishedOnes)
{
    for (int round = 0; round < 20; ++round)
    {
        SerializationCommandCacheSlot slot{nullptr};
        std::atomic<int> ready{0};
        const DynamicArray<SerializationCommand>* found[2] = {};
        auto build = [&](int index) {
            ScriptingObject* thread = ScriptingThreadAttach();
            ready.fetch_add(1);
            while (ready.load() < 2)
            {
            }
            bool limitReported = false;
            found[index] =
                GetSerializationCommands(slot, Inventory::StaticClass(), {kScriptFieldRead, 0}, limitReported);
            ScriptingThreadDetach(thread);
        };
        std::thread first(build, 0);
        std::thread second(build, 1);
        first.join();
        second.join();
        ASSERT_NE(found[0], nullptr);
        EXPECT_EQ(found[0], found[1]);
        EXPECT_EQ(&slot.load()->entries[0].commands, found[0]);
        DestroySerializationCommandCache(slot.load());
    }
}
}
