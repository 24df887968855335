// Handles and queries over the object runtime, on the classes of the test image.
#include "objrt/exceptions.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/tests/ScriptingTestClasses.h"

#include <gtest/gtest.h>

namespace
{
// Names the image and the namespace for every lookup of a test class. A null result is passed on,
// because the ASSERT macros need a function returning void; a test can check the class itself.
ScriptingClass* TestClass(const char* name)
{
    return ScriptingFindClass("scripting-tests.dll", "ScriptingTests", name);
}

TEST(ScriptingFindMethodTest, FlagsFilterAsTheBridgeNeedsThem)
{
    ScriptingClass* loud = TestClass("LoudGreeter");
    ASSERT_NE(loud, nullptr);

    // Without flags the first overload in declaration order wins; with flag 4 the
    // parameterless one, although it is declared later.
    ScriptingMethodHandle first = ScriptingFindMethod(loud, "Greet");
    ASSERT_TRUE(first);
    EXPECT_EQ(ScriptingMethodGetParamCount(first), 1);
    ScriptingMethodHandle noParameters = ScriptingFindMethod(loud, "Greet", -1, kScriptingMethodNoParameters);
    ASSERT_TRUE(noParameters);
    EXPECT_EQ(ScriptingMethodGetParamCount(noParameters), 0);
    // A parameter count of 0 is a second way to ask for the parameterless overload, and must pick
    // the very same method as flag 4.
    EXPECT_EQ(ScriptingFindMethod(loud, "Greet", 0), noParameters);

    // A method only the parent declares: found through the chain, not with flag 8.
    EXPECT_TRUE(ScriptingFindMethod(loud, "Inherited"));
    EXPECT_FALSE(ScriptingFindMethod(loud, "Inherited", -1, kScriptingMethodDeclaredOnly));
    EXPECT_EQ(ScriptingMethodGetClass(ScriptingFindMethod(loud, "Inherited")), TestClass("Greeter"));

    // Instance and static filters.
    EXPECT_FALSE(ScriptingFindMethod(loud, "Twice", -1, kScriptingMethodInstanceOnly));
    // Twice is static, so the same lookup succeeds or fails on the flag alone; -1 leaves the
    // parameter count out of the test.
    EXPECT_TRUE(ScriptingFindMethod(loud, "Twice", -1, kScriptingMethodStaticOnly));
    EXPECT_FALSE(ScriptingFindMethod(loud, "Fail", -1, kScriptingMethodStaticOnly));
    EXPECT_FALSE(ScriptingFindMethod(loud, "NoSuchMethod"));
    // The name exists with one and with no parameter, but the count must match exactly: asking for
    // 2 gives the empty handle, not the nearest overload.
    EXPECT_FALSE(ScriptingFindMethod(loud, "Greet", 2));
}

TEST(ScriptingFindMethodTest, NeverAnUninstantiatedGenericDefinition)
{
    // Across every class of the runtime (generic class definitions included), no
    // lookup by name yields a generic method definition.
    int lookups = 0;
    for (ScriptingImage* image : ScriptingGetRootDomain()->Images())
        for (ScriptingClass* klass : image->classes)
            for (const ScriptingMethod* method : klass->methods)
            {
                // The search goes by name only, so it may answer another overload than the one the
                // loop stands on. That is why the result is checked for its kind and not compared
                // with method.
                ScriptingMethodHandle found = ScriptingFindMethod(klass, method->name.c_str());
                ASSERT_TRUE(found) << klass->FullName() << "." << method->name;
                // A generic method that is also inflated has its type arguments filled in and is
                // allowed; only the open definition is refused.
                EXPECT_FALSE(found.method->IsGeneric() && !found.method->IsInflated());
                ++lookups;
            }
    // Without this the test would also pass when the images held no classes and the loops never
    // ran.
    EXPECT_GT(lookups, 100);
}

TEST(ScriptingFindMethodTest, CollectAndVirtualResolution)
{
    ScriptingClass* loud = TestClass("LoudGreeter");
    std::vector<ScriptingMethodHandle> own, all;
    ScriptingCollectMethods(loud, own, kScriptingMethodDeclaredOnly);
    ScriptingCollectMethods(loud, all, 0);
    // With flag 8 the count must equal the class's own method table, so the flag drops the
    // parents' methods and none of the declared ones; without it the parents add theirs.
    EXPECT_EQ(own.size(), loud->methods.size());
    EXPECT_GT(all.size(), own.size());

    // The parent's Describe called on a LoudGreeter runs the override.
    ScriptingMethodHandle describe = ScriptingFindMethod(TestClass("Greeter"), "Describe");
    ScriptingObject* object = ScriptingObjectNew(loud);
    ScriptingMethodHandle out;
    ScriptingMethodHandle resolved = ScriptingObjectGetVirtualMethod(object, describe, &out);
    EXPECT_EQ(ScriptingMethodGetClass(resolved), loud);
    EXPECT_EQ(out, resolved);
}

TEST(ScriptingStringsAndArraysTest, NullsAndLayout)
{
    EXPECT_EQ(ScriptingStringToUTF8(nullptr), "");
    ScriptingString* nullArgument = nullptr;
    EXPECT_EQ(ScriptingStringArgToUTF8(&nullArgument), "");
    EXPECT_TRUE(ScriptingStringArgIsNull(&nullArgument));
    EXPECT_EQ(ScriptingArrayGetLength(nullptr), 0);

    // The accented letter takes two bytes in UTF-8 and one UTF-16 unit: 6 bytes go in, Length() is
    // 5, and the way back gives the same 6 bytes. The escape \xA9 ends at the l, which is no hex
    // digit.
    ScriptingString* text = ScriptingStringNew("h\xC3\xA9llo");
    EXPECT_EQ(text->Length(), 5);
    EXPECT_EQ(ScriptingStringToUTF8(text), "h\xC3\xA9llo");
    // The length counts bytes, and the input need not end there: 3 of the 6 bytes are taken,
    // giving abc.
    EXPECT_EQ(ScriptingStringToUTF8(ScriptingStringNewWithLength("abcdef", 3)), "abc");
    EXPECT_FALSE(ScriptingStringArgIsNull(&text));

    ScriptingClass* intClass = ScriptingFindClass("", "System", "Int32");
    ScriptingArray* numbers = ScriptingArrayNew(intClass, 4, 3);
    ASSERT_EQ(ScriptingArrayGetLength(numbers), 3);
    // Element 0 lies right after the header, bounds slot and length.
    EXPECT_EQ(static_cast<char*>(ScriptingArrayElementAddress(numbers, 0, 4)),
              reinterpret_cast<char*>(numbers) + objrt::kArrayDataOffset);
    *static_cast<int32_t*>(ScriptingArrayElementAddress(numbers, 2, 4)) = 7;
    // Index 2 with 4-byte elements is 8 bytes past the data start, the same place the typed
    // pointer reaches, so both ways of addressing agree.
    EXPECT_EQ(static_cast<int32_t*>(numbers->Data())[2], 7);

    ScriptingArray* strings = ScriptingArrayNew(ScriptingFindClass("", "System", "String"), 0, 2);
    ScriptingArraySetPtrElement(strings, 1, text);
    EXPECT_EQ(ScriptingArrayGetPtrElement(strings, 1), text);
    // Slot 0 was never written; a new array of references starts with nulls.
    EXPECT_EQ(ScriptingArrayGetPtrElement(strings, 0), nullptr);
}

TEST(ScriptingClassQueriesTest, ClassesFieldsAndListQueries)
{
    ScriptingClass* greeter = TestClass("Greeter");
    ScriptingClass* loud = TestClass("LoudGreeter");
    ScriptingClass* object = ScriptingFindClass("", "System", "Object");
    EXPECT_TRUE(ScriptingClassIsSubclassOf(loud, loud));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(loud, greeter));
    EXPECT_TRUE(ScriptingClassIsSubclassOf(loud, object));
    EXPECT_FALSE(ScriptingClassIsSubclassOf(greeter, loud));
    EXPECT_EQ(ScriptingClassGetParent(loud), greeter);
    EXPECT_STREQ(ScriptingClassGetImageName(loud), "scripting-tests.dll");
    EXPECT_STREQ(ScriptingClassGetNamespace(loud), "ScriptingTests");

    ScriptingObject* type = ScriptingClassGetSystemType(loud);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(type), loud);
    EXPECT_EQ(ScriptingClassGetSystemType(nullptr), nullptr);
    EXPECT_EQ(ScriptingClassFromSystemType(nullptr), nullptr);

    const ScriptingField* calls = ScriptingClassGetField(greeter, "m_Calls");
    ASSERT_NE(calls, nullptr);
    // Offsets count from the object start, so the first field of Greeter sits at the header size
    // and not at 0.
    EXPECT_EQ(ScriptingFieldGetOffset(calls), static_cast<int>(objrt::kObjectHeaderSize));
    EXPECT_EQ(ScriptingTypeGetKind(ScriptingFieldGetType(calls)), 8);
    EXPECT_TRUE(ScriptingFieldIsPublic(ScriptingFieldGetAttributes(calls)));
    // In ECMA-335 the access value 1 is private and 6 is public, so the access has to be compared
    // as a value, not tested as any set bit.
    EXPECT_FALSE(ScriptingFieldIsPublic(0x1));
    EXPECT_EQ(ScriptingClassGetField(loud, "m_Calls"), nullptr); // declared by the parent

    ScriptingClass* intClass = ScriptingFindClass("", "System", "Int32");
    EXPECT_EQ(ScriptingClassGetValueSize(intClass), 4);
    // Greeter is a reference class, so a field or element of it is a pointer, whatever the size of
    // the object.
    EXPECT_EQ(ScriptingClassGetValueSize(greeter), static_cast<int>(sizeof(void*)));
    ScriptingClass* intArray = ScriptingClassGetArrayClass(intClass, 1);
    ASSERT_NE(ScriptingClassGetElementType(intArray), nullptr);
    EXPECT_EQ(ScriptingTypeGetClass(ScriptingClassGetElementType(intArray)), intClass);

    // The serializer's list queries: List`1 of the core library, its second field.
    ScriptingClass* listOfInt = objrt::FindClassByName("System.Collections.Generic.List`1[[System.Int32]]");
    ASSERT_NE(listOfInt, nullptr);
    EXPECT_TRUE(ScriptingClassIsGenericList(listOfInt));
    const ScriptingField* items = ScriptingGetListItemsField(listOfInt);
    ASSERT_NE(items, nullptr);
    EXPECT_STREQ(ScriptingFieldGetName(items), "_items");
    EXPECT_FALSE(ScriptingClassIsGenericList(greeter));
    EXPECT_EQ(ScriptingGetListItemsField(greeter), nullptr);
}

TEST(ScriptingObjectsTest, NewWithoutConstructorAndGCHandles)
{
    ScriptingClass* greeter = TestClass("Greeter");
    ScriptingObject* object = ScriptingObjectNew(greeter);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(object), greeter);
    // Starts as a non-null dummy that must not be dereferenced. Finding null afterwards proves
    // that the call wrote the slot even though nothing was thrown.
    ScriptingObject* exception = reinterpret_cast<ScriptingObject*>(1);
    ScriptingObjectRunDefaultConstructor(object, &exception);
    EXPECT_EQ(exception, nullptr);
    ScriptingObjectConstruct(nullptr); // nothing for null

    ScriptingGCHandle handle = ScriptingGCHandleNewStrong(object);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(ScriptingGCHandleTarget(handle), object);
    // The engine's view goes through the hooks the bridge installed.
    EXPECT_TRUE(HasScriptingRuntime());
    EXPECT_EQ(ScriptingGCHandleGetTarget(handle), ToEngineScriptingObject(object));
    ScriptingGCHandleRelease(handle);
}

TEST(ScriptingObjectsTest, TrackedRecordsKeepOneScriptObject)
{
    ScriptingClass* probeClass = TestClass("TrackedProbe");
    ASSERT_NE(probeClass, nullptr);
    EXPECT_EQ(ScriptingTrackedObjectFor(nullptr, probeClass), nullptr);

    TrackedScriptReference record;
    ScriptingObject* first = ScriptingTrackedObjectFor(&record, probeClass);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ScriptingObjectGetClass(first), probeClass);
    EXPECT_EQ(static_cast<scripting_test::TrackedProbe*>(first)->m_Record, &record);
    EXPECT_NE(record.handle, 0u);
    // The same object while the handle holds it, whatever class is asked for.
    EXPECT_EQ(ScriptingTrackedObjectFor(&record, probeClass), first);
    // The class matters only when an object has to be created, so even null is fine while one is
    // held.
    EXPECT_EQ(ScriptingTrackedObjectFor(&record, nullptr), first);

    // A handle without a target is freed and replaced by a new object and handle.
    TrackedScriptReference other;
    // A handle to null stands for one whose object has gone: the record's handle is nonzero, yet
    // there is nothing to return.
    other.handle = ScriptingGCHandleNewStrong(nullptr);
    ScriptingObject* fresh = ScriptingTrackedObjectFor(&other, probeClass);
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, first);
    EXPECT_EQ(static_cast<scripting_test::TrackedProbe*>(fresh)->m_Record, &other);

    // Released records leave their script objects without an address.
    ReleaseTrackedScriptObject(&record);
    ReleaseTrackedScriptObject(&other);
    EXPECT_EQ(record.handle, 0u);
    // The objects are still reachable through the pointers in this function after the handles are
    // freed. A cleared m_Record keeps them from pointing at records that leave the scope.
    EXPECT_EQ(static_cast<scripting_test::TrackedProbe*>(first)->m_Record, nullptr);
    EXPECT_EQ(static_cast<scripting_test::TrackedProbe*>(fresh)->m_Record, nullptr);
    ReleaseTrackedScriptObject(&record); // nothing left to release

    // A class without room for the address gets no object.
    TrackedScriptReference empty;
    EXPECT_EQ(ScriptingTrackedObjectFor(&empty, ScriptingFindClass("", "System", "Object")), nullptr);
    EXPECT_EQ(empty.handle, 0u);
}
}
