// The UI library's object pool, indexed set, property setters and destroy helpers.
#include "api/ui/Collections.h"
#include "api/ui/SetPropertyUtility.h"
#include "runtime/objects/Transform.h"
#include "objrt/box.h"
#include "objrt/reflection.h"
#include "objrt/string.h"
#include "tests/ui_events/UIEventsTestSupport.h"

namespace ui_test
{
namespace
{
using System::String;
using VantaEngine::UI::Collections::IndexedSet;
using StringList = System::Collections::Generic::List<Ref<String>>;
using StringListPool = VantaEngine::UI::ObjectPool<Ref<StringList>>;

// Adds no state to UIEventsTest: each test builds its own pool, set or values, and just the last
// one needs game objects and a frame from the base.
class UICollectionsTest : public UIEventsTest
{
};

Ref<String> S(const char* text) { return String::NewUtf8(text); }

// Joins the items in index order. With one-letter items a single string comparison checks content,
// count and order together; an empty set gives "".
std::string Items(Ref<IndexedSet<Ref<String>>> set)
{
    std::string out;
    for (int32_t i = 0; i < set->get_Count(); ++i)
        out += set->get_Item(i)->ToUtf8();
    return out;
}

TEST_F(UICollectionsTest, ADoubleReleaseIsLoggedButStillPushesTheObject)
{
    // The release callback counts its runs here through a reference, so the counter is declared
    // before the pool that holds the delegate.
    int cleared = 0;
    Ref<StringListPool> pool = objrt::New<StringListPool>(
        nullptr, objrt::NewDelegate<StringListPool::Action>([&cleared](Ref<StringList> list) {
            list->Clear();
            ++cleared;
        }));
    // Nothing has been released yet, so this Get has to make the list: one object in all, one
    // handed out.
    Ref<StringList> list = pool->Get();
    list->Add(S("x"));
    EXPECT_EQ(pool->get_countAll(), 1);
    EXPECT_EQ(pool->get_countActive(), 1);
    LogCapture log;
    pool->Release(list);
    EXPECT_TRUE(Logged(log).empty());
    // The list is already in the pool. The error is only logged and the release carries on, so the
    // callback runs a second time and the list is stored twice.
    pool->Release(list);
    EXPECT_EQ(Logged(log), (std::vector<std::string>{"Internal error. Trying to destroy object that is already released to pool."}));
    EXPECT_EQ(cleared, 2);
    EXPECT_EQ(list->get_Count(), 0);
    // Both pushes count: the next two gets hand out the same list and make nothing new.
    EXPECT_TRUE(objrt::ReferenceEquals(pool->Get(), list));
    // Takes the second stored entry, so two callers now hold one list. The total stays at 1
    // because it counts objects made, not objects handed out.
    EXPECT_TRUE(objrt::ReferenceEquals(pool->Get(), list));
    EXPECT_EQ(pool->get_countAll(), 1);
    // A list the pool never made: released in, it leaves the active count negative.
    pool->Release(objrt::New<StringList>());
    // The total is still 1, but two lists now lie in the pool, so the active count works out as 1
    // - 2 = -1.
    pool->Release(objrt::New<StringList>());
    EXPECT_EQ(pool->get_countActive(), -1);
}

TEST_F(UICollectionsTest, RemovalMovesTheLastItemIntoTheHole)
{
    Ref<IndexedSet<Ref<String>>> set = objrt::New<IndexedSet<Ref<String>>>();
    // The second "b" is dropped. S makes a new String on each call, so duplicates are recognised
    // by their text and not by reference.
    for (const char* item : {"a", "b", "c", "d", "b"})
        set->Add(S(item));
    EXPECT_EQ(Items(set), "abcd");
    // Removing index 1 of "abcd" puts the last item, "d", there and shortens the list to "adc".
    // Removing "b" again finds nothing and returns false.
    EXPECT_TRUE(set->Remove(S("b")));
    EXPECT_FALSE(set->Remove(S("b")));
    EXPECT_EQ(Items(set), "adc");
    // The index kept for a moved item has to follow it: "d" went from 3 to 1, and a stale 3 would
    // now lie past the end.
    EXPECT_EQ(set->IndexOf(S("d")), 1);
    EXPECT_EQ(set->IndexOf(S("b")), -1);
    EXPECT_TRUE(set->Contains(S("c")));
    // Index 2 is the last item, so nothing has to move and the order of the others stays.
    set->RemoveAt(2);
    EXPECT_EQ(Items(set), "ad");
    // Replacing an item must update the lookup as well as the list: "a" can no longer be found and
    // "e" is found at its index.
    set->set_Item(0, S("e"));
    EXPECT_EQ(Items(set), "ed");
    EXPECT_FALSE(set->Contains(S("a")));
    EXPECT_EQ(set->IndexOf(S("e")), 0);

    set->Add(S("f"));
    // The set holds "edf". A sweep that stepped on after each removal would drop "e", pull "f"
    // into index 0, drop "d" at index 1 and leave "f" behind; the count of 0 rules that out.
    set->RemoveAll([](Ref<String>) { return true; });
    EXPECT_EQ(set->get_Count(), 0);
    EXPECT_EQ(set->IndexOf(S("d")), -1);
}

TEST_F(UICollectionsTest, CopyToCopiesInListOrderAndRefusesTooLittleRoom)
{
    Ref<IndexedSet<Ref<String>>> set = objrt::New<IndexedSet<Ref<String>>>();
    for (const char* item : {"a", "b", "c"})
        set->Add(S(item));
    set->Remove(S("a")); // "c" moves to the front
    // Two items go into four slots from index 1, which leaves slot 0 before them and slot 3 after
    // them to show that nothing outside the range is written.
    Ref<objrt::Array<Ref<String>>> array = objrt::Array<Ref<String>>::New(4);
    (*array)[0] = S("x");
    set->CopyTo(array, 1);
    EXPECT_EQ(objrt::ToUtf8((*array)[0]), "x");
    EXPECT_EQ(objrt::ToUtf8((*array)[1]), "c");
    EXPECT_EQ(objrt::ToUtf8((*array)[2]), "b");
    EXPECT_FALSE((*array)[3]);
    // Two items from index 3 would need slots 3 and 4, but the last slot of this array is 3.
    EXPECT_THROW(set->CopyTo(array, 3), objrt::Thrown<System::ArgumentException>);
    EXPECT_THROW(set->CopyTo(array, -1), objrt::Thrown<System::ArgumentOutOfRangeException>);
    EXPECT_THROW(set->CopyTo(nullptr, 0), objrt::Thrown<System::ArgumentNullException>);
    EXPECT_FALSE((*array)[3]) << "a refused copy writes nothing";
}

TEST_F(UICollectionsTest, InsertionAndEnumerationAreRefused)
{
    Ref<IndexedSet<Ref<String>>> set = objrt::New<IndexedSet<Ref<String>>>();
    set->Add(S("a"));
    // A try block instead of EXPECT_THROW, since the message is compared too. ADD_FAILURE keeps
    // the test from passing if Insert returns normally.
    try
    {
        set->Insert(0, S("b"));
        ADD_FAILURE() << "Insert returned";
    }
    catch (const objrt::Thrown<System::NotSupportedException>& e)
    {
        EXPECT_EQ(e.Object()->get_Message()->ToUtf8(),
                  "Random Insertion is semantically invalid, since this structure does not guarantee ordering.");
    }
    // The refusal comes from the call itself, not from a first step of an enumerator, so callers
    // have to walk the set by index as Items does.
    EXPECT_THROW(set->GetEnumerator(), objrt::Thrown<System::NotImplementedException>);
    EXPECT_EQ(Items(set), "a");
}
TEST_F(UICollectionsTest, TheSetIsTheClassLibrarysGenericList)
{
    namespace Generic = System::Collections::Generic;
    using Set = IndexedSet<Ref<String>>;
    objrt::ClassInfo* setClass = objrt::ClassOf<Set>();
    objrt::ClassInfo* list = objrt::ClassOf<Generic::IList<Ref<String>>>();
    objrt::ClassInfo* collection = objrt::ClassOf<Generic::ICollection<Ref<String>>>();
    objrt::ClassInfo* enumerable = objrt::ClassOf<Generic::IEnumerable<Ref<String>>>();
    EXPECT_EQ(list->FullName(), "System.Collections.Generic.IList`1[System.String]");
    EXPECT_TRUE(list->isInterface && list->isGenericInst);
    EXPECT_EQ(list->genericDef, objrt::FindClass("System.Collections.Generic", "IList`1"));
    // Found by name, the instance is the one the set implements.
    EXPECT_EQ(objrt::FindClassByName("System.Collections.Generic.IList`1[[System.String, corlib]]"), list);
    // The set must count as a subclass of the inherited interfaces too, not just of IList, or
    // casts to those would fail.
    for (objrt::ClassInfo* iface : {list, collection, enumerable, objrt::ClassOf<System::Collections::IEnumerable>()})
    {
        SCOPED_TRACE(iface->FullName());
        EXPECT_TRUE(setClass->IsSubclassOf(iface));
    }

    // Through the interface, as a caller holding an IList<T> reaches it.
    Ref<Set> set = objrt::New<Set>();
    // Both references name one object, so what is added through the interface is seen by the later
    // checks on the set.
    Ref<Generic::IList<Ref<String>>> asList = set;
    for (const char* item : {"a", "b", "c"})
        asList->Add(S(item));
    EXPECT_EQ(asList->get_Count(), 3);
    EXPECT_TRUE(asList->Remove(S("a")));
    // Removing "a" from "abc" moves "c" to index 0 and leaves "b" at 1, the same rule as when the
    // set is called directly.
    EXPECT_EQ(asList->IndexOf(S("c")), 0);
    EXPECT_EQ(asList->get_Item(1)->ToUtf8(), "b");
    EXPECT_FALSE(asList->get_IsReadOnly());
    EXPECT_THROW(asList->Insert(0, S("x")), objrt::Thrown<System::NotSupportedException>);

    // Through reflection on the interface's methods, in its slot order.
    std::vector<std::string> names;
    // An interface lists just the methods it declares itself: Add, Remove and the count belong to
    // ICollection and don't appear under IList.
    for (const objrt::MethodInfo* m : list->methods)
        names.push_back(m->name);
    EXPECT_EQ(names, (std::vector<std::string>{"IndexOf", "Insert", "RemoveAt", "get_Item", "set_Item"}));
    names.clear();
    for (const objrt::MethodInfo* m : collection->methods)
        names.push_back(m->name);
    EXPECT_EQ(names, (std::vector<std::string>{"get_Count", "get_IsReadOnly", "Add", "Clear", "Contains", "CopyTo",
                                               "Remove"}));
    // Invoke hands back a thrown object through this pointer instead of throwing it, so a test has
    // to look here after a call.
    System::Object* exception = nullptr;
    const objrt::MethodInfo* count = objrt::reflection::FindMethod(collection, "get_Count", 0);
    ASSERT_NE(count, nullptr);
    // The interface's method is resolved against the object's class, and the one that would run
    // must belong to the set.
    EXPECT_EQ(objrt::reflection::GetVirtualMethod(set.Raw(), count)->klass, setClass);
    // The result comes back boxed. It is 2 because "a" was removed from the three items above.
    EXPECT_EQ(objrt::Unbox<int32_t>(Ref<System::Object>(count->Invoke(set.Raw(), nullptr, &exception))), 2);

    // Both enumerators are refused: the typed one and the untyped one.
    const objrt::MethodInfo* typed = objrt::reflection::FindMethod(enumerable, "GetEnumerator", 0);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->ret.klass, objrt::ClassOf<Generic::IEnumerator<Ref<String>>>());
    typed->Invoke(set.Raw(), nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->klass(), objrt::ClassOf<System::NotImplementedException>());
    // Reset so that the next check can't pass on the exception left by the typed call.
    exception = nullptr;
    // Both interfaces declare a GetEnumerator without parameters, so the untyped one is looked up
    // on IEnumerable's own class.
    const objrt::MethodInfo* untyped =
        objrt::reflection::FindMethod(objrt::ClassOf<System::Collections::IEnumerable>(), "GetEnumerator", 0);
    ASSERT_NE(untyped, nullptr);
    untyped->Invoke(set.Raw(), nullptr, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(exception->klass(), objrt::ClassOf<System::NotImplementedException>());
    objrt::ClassInfo* enumerator = objrt::ClassOf<Generic::IEnumerator<Ref<String>>>();
    EXPECT_TRUE(enumerator->IsSubclassOf(objrt::ClassOf<System::Collections::IEnumerator>()));
    EXPECT_TRUE(enumerator->IsSubclassOf(objrt::ClassOf<System::IDisposable>()));
}

TEST_F(UICollectionsTest, SettersStoreOnlyChangesAndReportThem)
{
    using VantaEngine::UI::SetPropertyUtility;
    float value = 2.0f;
    EXPECT_FALSE(SetPropertyUtility::SetStruct(value, 2.0f));
    EXPECT_TRUE(SetPropertyUtility::SetStruct(value, 3.0f));
    EXPECT_EQ(value, 3.0f);
    float nan = std::nanf("");
    // In C++ NaN compares unequal to itself; a setter built on the plain operator would report a
    // change each time the same NaN is set.
    EXPECT_TRUE(SetPropertyUtility::SetStruct(value, nan));
    EXPECT_FALSE(SetPropertyUtility::SetStruct(value, nan)) << "NaN equals NaN, as a value type's Equals has it";

    VantaEngine::Color color(1, 0.5f, 0, 1);
    EXPECT_FALSE(SetPropertyUtility::SetColor(color, VantaEngine::Color(1, 0.5f, 0, 1)));
    // Only alpha differs, which is enough to count as a change.
    EXPECT_TRUE(SetPropertyUtility::SetColor(color, VantaEngine::Color(1, 0.5f, 0, 0.5f)));
    EXPECT_EQ(color.a, 0.5f);

    Ref<String> text = nullptr;
    EXPECT_FALSE(SetPropertyUtility::SetClass(text, Ref<String>(nullptr))) << "none over none";
    EXPECT_TRUE(SetPropertyUtility::SetClass(text, S("a"))) << "an object over none";
    EXPECT_FALSE(SetPropertyUtility::SetClass(text, S("a"))) << "an equal string";
    EXPECT_TRUE(SetPropertyUtility::SetClass(text, Ref<String>(nullptr)));
    EXPECT_FALSE(static_cast<bool>(text));
}

TEST_F(UICollectionsTest, DestroyTakesAGameObjectFromItsParentAtOnceAndDestroysItAtTheFrameEnd)
{
    ::GameObject* parent = NewObject("parent");
    ::GameObject* child = NewObject("child", parent);
    // The ID is kept because the object can't be asked for it once the frame has destroyed it.
    const InstanceID childId = child->GetInstanceID();
    ASSERT_EQ(parent->GetTransformComponent()->GetChildrenCount(), 1);
    VantaEngine::UI::Misc::Destroy(Script(child));
    EXPECT_EQ(parent->GetTransformComponent()->GetChildrenCount(), 0) << "out of its parent at once";
    EXPECT_NE(Object::FindByInstanceID(childId), nullptr) << "destroyed at the end of the frame";
    Frame();
    EXPECT_EQ(Object::FindByInstanceID(childId), nullptr);
    // None is ignored by both.
    VantaEngine::UI::Misc::Destroy(nullptr);
    VantaEngine::UI::Misc::DestroyImmediate(nullptr);
}
} // namespace
} // namespace ui_test
