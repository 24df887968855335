// VantaEngine.Object on the script side: identity, null and equality of wrappers
// against live and destroyed engine objects.
#include "api/GUIStyle.h"
#include "api/VantaObject.h"
#include "objrt/exceptions.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/imgui/GUIStyle.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingInvocation.h"

#include <gtest/gtest.h>

namespace
{
using objrt::Ref;
using VantaEngine::Object;

// A wrapper of the engine object as the bridge makes one: id, and the pointer when bound.
Ref<Object> Wrap(::Object* engineObject, bool bind)
{
    Ref<Object> wrapper = objrt::New<Object>();
    wrapper->m_VantaRuntimeReferenceData.instanceID = engineObject->GetInstanceID();
    if (bind)
    {
        // Binding links both ways: the engine object learns its wrapper and the wrapper gets the
        // pointer. Without these two calls the wrapper knows its object by id alone.
        engineObject->SetManagedWrapper(ToEngineScriptingObject(wrapper.Raw()));
        ScriptingObjectSetCachedPtr(ToEngineScriptingObject(wrapper.Raw()), engineObject);
    }
    return wrapper;
}

::Object* NewEngineObject()
{
    // Runs on every call, and the equality test calls this function twice, so starting the object
    // model again must not disturb objects that already exist.
    objects_test::StartObjectModel(&RegisterBuiltinClasses);
    return ::Object::Produce(kClassGameObject, 0, kMemBaseObject, kCreateObjectDefault);
}

// Pins the layout the engine relies on: the reference data comes first after the object header,
// with the pointer one pointer size behind the id. On a 64-bit target that is a 4-byte id, 4 bytes
// of padding, then the pointer at 8.
TEST(VantaObjectTest, ReferenceDataFollowsTheHeader)
{
    ScriptingClass* klass = Object::StaticClass();
    const ScriptingField* field = ScriptingClassGetField(klass, "m_VantaRuntimeReferenceData");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(ScriptingFieldGetOffset(field), static_cast<int>(objrt::kObjectHeaderSize));
    ScriptingClass* data = ScriptingTypeGetClass(ScriptingFieldGetType(field));
    // Comparing the difference of the two offsets keeps the check independent of where the offsets
    // of a struct's fields start counting.
    EXPECT_EQ(ScriptingFieldGetOffset(ScriptingClassGetField(data, "cachedPtr")) -
                  ScriptingFieldGetOffset(ScriptingClassGetField(data, "instanceID")),
              static_cast<int>(sizeof(void*)));
    // The engine reads the same fields through its hooks.
    Ref<Object> wrapper = objrt::New<Object>();
    // Any recognisable number will do, since no engine object with this id is needed to read the
    // field back.
    wrapper->m_VantaRuntimeReferenceData.instanceID = 1234;
    EXPECT_EQ(ScriptingObjectGetInstanceID(ToEngineScriptingObject(wrapper.Raw())), 1234);
}

// Uses two wrappers of one object, one bound and one not, plus a wrapper of a second object. The
// same comparisons run before and after the first object is destroyed.
TEST(VantaObjectTest, TwoWrappersOfOneObjectAreEqualAndADestroyedOneEqualsNull)
{
    ::Object* engineObject = NewEngineObject();
    int32_t id = engineObject->GetInstanceID();
    Ref<Object> bound = Wrap(engineObject, true);
    Ref<Object> byID = Wrap(engineObject, false);
    Ref<Object> other = Wrap(NewEngineObject(), false);

    // The wrappers are different script objects and only one holds the engine pointer, so equality
    // cannot come from comparing either of those; the id has to count.
    EXPECT_TRUE(Object::op_Equality(bound, byID));
    EXPECT_FALSE(Object::op_Inequality(bound, byID));
    EXPECT_TRUE(bound->Equals(byID));
    EXPECT_FALSE(Object::op_Equality(bound, other));
    EXPECT_FALSE(Object::op_Equality(bound, nullptr));
    EXPECT_TRUE(Object::op_Implicit(byID));
    EXPECT_TRUE(static_cast<bool>(bound));
    EXPECT_TRUE(static_cast<bool>(byID)); // unbound: alive through its id
    EXPECT_EQ(bound->GetHashCode(), id);
    // The string compares as null and the object is still alive, so the answer is false here; the
    // same call gives true after the destruction below.
    EXPECT_FALSE(bound->Equals(System::String::NewUtf8("text")));

    DestroyObjectNow(engineObject);
    // The script references remain; they count as null now.
    ASSERT_NE(bound.Raw(), nullptr);
    // Destruction clears the pointer in the bound wrapper. Its liveness test therefore no longer
    // stops at cachedPtr and asks the engine, like that of byID.
    EXPECT_EQ(ScriptingObjectGetCachedPtr(ToEngineScriptingObject(bound.Raw())), nullptr);
    EXPECT_TRUE(Object::op_Equality(bound, nullptr));
    EXPECT_TRUE(Object::op_Equality(nullptr, byID));
    EXPECT_TRUE(Object::op_Equality(bound, byID)); // two destroyed objects
    EXPECT_FALSE(Object::op_Implicit(bound));
    EXPECT_FALSE(static_cast<bool>(byID));
    EXPECT_FALSE(static_cast<bool>(bound));
    EXPECT_TRUE(bound == nullptr);
    EXPECT_TRUE(bound->Equals(System::String::NewUtf8("text"))); // compared as null
    // The id outlives the engine object, so the hash code of a wrapper stays the same and hashed
    // collections can still find it.
    EXPECT_EQ(bound->GetInstanceID(), id);
    EXPECT_EQ(byID->GetHashCode(), id);
    // No pointer to the second engine object was kept, so it is looked up by the id in its wrapper
    // to be cleaned up.
    DestroyObjectNow(::Object::FindByInstanceID(other->GetInstanceID()));
}

TEST(VantaObjectTest, EqualityThroughInvocationAndNullArguments)
{
    ::Object* engineObject = NewEngineObject();
    Ref<Object> a = Wrap(engineObject, true);
    Ref<Object> b = Wrap(engineObject, false);
    // Finds the operator by its registered name, so this also covers the registration entry and
    // the argument passing, not just the C++ function.
    ScriptingInvocation equality(ScriptingFindMethod(Object::StaticClass(), "op_Equality"));
    equality.arguments.PushObject(a.Raw());
    equality.arguments.PushObject(b.Raw());
    EXPECT_TRUE(InvokeAndReturnBool(equality));
    DestroyObjectNow(engineObject);

    try
    {
        // The exception comes from CheckNullArgument before any engine call, so no engine object
        // is needed here.
        Object::Instantiate(nullptr);
        FAIL() << "no exception";
    }
    catch (const objrt::Thrown<System::ArgumentException>& e)
    {
        // The exact text also tells the overloads apart: the one with position and rotation says
        // "prefab" instead of "thing".
        EXPECT_EQ(objrt::ToUtf8(e.Object()->_message), "The thing you want to instantiate is null.");
    }
}
}

namespace
{
TEST(MarkerAttributesTest, AreFieldlessAttributesThatConstruct)
{
    ScriptingClass* attribute = ScriptingFindClass("", "System", "Attribute");
    ASSERT_NE(attribute, nullptr);
    // The classes are looked up by name at run time, which shows that they are registered.
    for (const char* name : {"WrapperlessIcall", "CanConvertToFlashAttribute", "WritableAttribute",
                             "AssemblyIsEditorAssembly"})
    {
        // Adds the class name to failure messages, which would otherwise look alike for all four
        // passes.
        SCOPED_TRACE(name);
        ScriptingClass* klass = ScriptingFindClass("", "VantaEngine", name);
        ASSERT_NE(klass, nullptr);
        EXPECT_EQ(ScriptingClassGetParent(klass), attribute);
        std::vector<const ScriptingField*> fields;
        ScriptingGetFields(klass, fields);
        EXPECT_TRUE(fields.empty());
        ScriptingObject* instance = ScriptingObjectNew(klass);
        // A constructor's exception is reported through this pointer, so it has to start as null
        // for the check below to mean anything.
        ScriptingObject* exception = nullptr;
        ScriptingObjectRunDefaultConstructor(instance, &exception);
        EXPECT_EQ(exception, nullptr);
    }
}
}

namespace
{
TEST(GUIStyleTest, OwnsANativeStyleFromConstructionToCleanup)
{
    objrt::Ref<VantaEngine::GUIStyle> style = objrt::New<VantaEngine::GUIStyle>();
    // An assertion that ends the test, because the lines below read through this pointer.
    ASSERT_NE(style->m_Ptr, nullptr);
    EXPECT_EQ(objrt::ToUtf8(style->get_name()), "");
    style->set_name(OBJRT_STR("button"));
    EXPECT_EQ(objrt::ToUtf8(style->get_name()), "button");
    // Reading the native style directly shows that set_name reached it and did not just store a
    // copy on the script side.
    EXPECT_EQ(static_cast<::GUIStyle*>(style->m_Ptr)->m_Name, "button");
    // The field serializer finds the native value through the first field.
    const ScriptingField* pointer = ScriptingClassGetField(VantaEngine::GUIStyle::StaticClass(), "m_Ptr");
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(ScriptingFieldGetOffset(pointer), static_cast<int>(objrt::kObjectHeaderSize));

    style->Cleanup();
    EXPECT_EQ(style->m_Ptr, nullptr);
    bool raised = false;
    try
    {
        style->get_name();
    }
    catch (const objrt::ManagedException& e)
    {
        // rfind with position 0 tests for a prefix, so whatever text follows the exception's type
        // name does not matter.
        raised = std::string(e.what()).rfind("System.NullReferenceException", 0) == 0;
    }
    EXPECT_TRUE(raised);
    style->Cleanup(); // nothing left to free
}
}
