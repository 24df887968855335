// Invocations from engine code into script code, and script exceptions raised from
// native code and logged by the engine.
#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/tests/ScriptingTestClasses.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using vanta::test::LogCapture;

ScriptingClass* LoudGreeter()
{
    return ScriptingFindClass("scripting-tests.dll", "ScriptingTests", "LoudGreeter");
}

ScriptingMethodHandle Method(const char* name)
{
    return ScriptingFindMethod(LoudGreeter(), name);
}

// The value lies straight behind the object header. The type is not checked, so pass only a boxed
// 32-bit integer.
int32_t UnboxInt(ScriptingObject* boxed)
{
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const char*>(boxed) + objrt::kObjectHeaderSize, sizeof value);
    return value;
}

// The cast is unchecked: pass only exception objects.
std::string MessageOf(ScriptingObject* exception)
{
    return objrt::ToUtf8(static_cast<System::Exception*>(exception)->_message);
}

// The name includes the namespace, so comparisons tell classes of the same short name apart.
std::string ClassNameOf(ScriptingObject* exception)
{
    return ScriptingObjectGetClass(exception)->FullName();
}

// The engine object on whose behalf the calls are made.
class InvocationTest : public ::testing::Test
{
protected:
    // The object model has to be started with the built-in classes before the game object can be
    // produced.
    InvocationTest()
    {
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        context = Object::Produce(kClassGameObject, 0, kMemBaseObject, kCreateObjectDefault);
    }
    ~InvocationTest() override { DestroyObjectNow(context); }

    // Tests put its instance id into the invocation and expect the captured log entry to lead back
    // to this pointer.
    Object* context = nullptr;
};

TEST_F(InvocationTest, AThrowingMethodReturnsNullKeepsTheExceptionAndLogsOnceWithTheContext)
{
    LogCapture capture;
    ScriptingInvocation invocation(LoudGreeter(), "Fail");
    // An assertion rather than an expectation, because Invoke goes through the handle without
    // testing it.
    ASSERT_TRUE(invocation.method);
    invocation.target = ScriptingObjectNew(LoudGreeter());
    invocation.contextInstanceID = context->GetInstanceID();
    ScriptingObject* exception = nullptr;
    EXPECT_EQ(invocation.Invoke(&exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(invocation.lastException, exception);
    EXPECT_EQ(ClassNameOf(exception), "System.InvalidOperationException");
    EXPECT_EQ(MessageOf(exception), "failed on purpose");
    // One entry shows that the exception is logged by the invocation and not a second time on the
    // way out.
    ASSERT_EQ(capture.All().size(), 1u);
    EXPECT_EQ(capture.All()[0].mode, 0x20104);
    EXPECT_EQ(capture.All()[0].context, context);
    EXPECT_EQ(capture.All()[0].line, -1);

    // With the log flag cleared the caller handles it alone.
    capture.Clear();
    // The flag is read when a call throws, so the same invocation can be reused with it changed.
    invocation.logException = false;
    exception = nullptr;
    EXPECT_EQ(invocation.Invoke(&exception), nullptr);
    EXPECT_NE(exception, nullptr);
    EXPECT_TRUE(capture.All().empty());
}

// A false answer has two causes, a false result and a throw; only the exception slot tells them
// apart.
TEST_F(InvocationTest, BooleanInvocationAnswersOnlyForATrueResult)
{
    LogCapture capture;
    struct Case
    {
        const char* method;
        bool expected;
        bool throws;
    };
    const Case cases[] = {{"ReturnsFalse", false, false}, {"Throws", false, true}, {"ReturnsTrue", true, false}};
    for (const Case& c : cases)
    {
        // A fresh invocation for each case starts with a null lastException, which must still be
        // null after the calls that do not throw.
        ScriptingInvocation invocation(Method(c.method));
        ScriptingObject* exception = nullptr;
        EXPECT_EQ(InvokeAndReturnBool(invocation, &exception), c.expected) << c.method;
        EXPECT_EQ(exception != nullptr, c.throws) << c.method;
        EXPECT_EQ(invocation.lastException, exception) << c.method;
    }
    EXPECT_EQ(capture.All().size(), 1u); // the throwing one
}

// Pushes a string, an integer, a float and a boolean into one call; the joined text shows that
// order and values both arrived.
TEST_F(InvocationTest, TypedArgumentsAndStaticCalls)
{
    ScriptingInvocation concat(Method("Concat"));
    concat.arguments.PushString("hi");
    concat.arguments.PushInt(5);
    concat.arguments.PushFloat(1.5f);
    bool two = static_cast<bool>(2);
    concat.arguments.PushBoolean(two);
    // The index is shared by all kinds of argument: the boolean is the fourth push, so it uses
    // values[3], while the string at index 0 leaves values[0] unused.
    EXPECT_EQ(concat.arguments.values[3], 1);
    EXPECT_EQ(concat.arguments.types[0], kInvocationString);
    EXPECT_EQ(concat.arguments.types[3], kInvocationBoolean);
    ASSERT_TRUE(concat.Check());
    ScriptingObject* result = InvokeIgnoringException(concat);
    // The fraction survives because the float's bits were copied into its integer slot.
    EXPECT_EQ(ScriptingStringToUTF8(static_cast<ScriptingString*>(result)), "hi|5|1.500000|true");

    // A static method with a null target; the raw form logs nothing either way.
    ScriptingInvocation twice(Method("Twice"));
    twice.arguments.PushInt(21);
    ScriptingObject* exception = nullptr;
    // The boxed result of 21 doubled, read back from behind the header.
    EXPECT_EQ(UnboxInt(ScriptingInvokeMethod(twice.method, nullptr, twice.arguments, &exception)), 42);
    EXPECT_EQ(exception, nullptr);

    // By the assembly, namespace and class names; an unknown class gives the empty handle.
    EXPECT_TRUE(ScriptingInvocation("scripting-tests.dll", "ScriptingTests", "LoudGreeter", "Twice").method);
    // The failed class lookup passes a null class on to the other constructor, and no method is
    // searched for.
    EXPECT_FALSE(ScriptingInvocation("scripting-tests.dll", "ScriptingTests", "Nobody", "Twice").method);
}

// Two arguments for a method with one parameter: the count check has to stop the call until the
// surplus is dropped.
TEST_F(InvocationTest, ExtraArgumentsAreRefusedUntilClamped)
{
    ScriptingInvocation invocation(Method("TakesOne"));
    invocation.arguments.PushInt(1);
    invocation.arguments.PushInt(2);
    EXPECT_FALSE(invocation.Check());
    // Null here means that no call was made, since Check comes first.
    EXPECT_EQ(InvokeIfChecked(invocation), nullptr);
    EXPECT_EQ(ClampArgumentCount(invocation), 1);
    EXPECT_EQ(invocation.arguments.count, 1);
    // Clamping cuts from the end, so the first argument, 1, is the one that remains and gives 101.
    ScriptingObject* result = InvokeIfChecked(invocation);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(UnboxInt(result), 101);
}

// Engine resources of an internal call, owned by scope-bound objects.
int g_GuardsReleased = 0;
// Its destructor counts, which makes the unwinding of the native frame visible to the test.
struct ReleaseGuard
{
    ~ReleaseGuard() { ++g_GuardsReleased; }
};

// Stands for an internal call that holds resources when it raises. No return statement is needed,
// as the raising function never returns.
int32_t RaisingInternalCall(int32_t value)
{
    ReleaseGuard guard;
    auto buffer = std::make_unique<std::vector<int>>(4096, value);
    std::string owned(256, 'x');
    // 4096 elements plus 256 characters minus 4352 is 0, so the message for 7 reads "bad value 7
    // (0)". The sum reads both owners, which are therefore still alive when the exception is
    // raised.
    ScriptingRaiseArgumentException("bad value %d (%zu)", value, buffer->size() + owned.size() - 4352);
}

// The path is engine to script to native code and back: the native raise must pass through the
// script frame and end in the invocation's exception slot.
TEST_F(InvocationTest, AnExceptionRaisedInAnInternalCallUnwindsToTheInvocation)
{
    // Registered before the invocation, because the script method reaches the native function by
    // this name.
    objrt::icalls::Add("ScriptingTests.LoudGreeter::Raising", &RaisingInternalCall);
    // The counter is global, so it is reset to keep a repeated run from adding to an earlier
    // count.
    g_GuardsReleased = 0;
    LogCapture capture;
    ScriptingInvocation invocation(Method("CallRaising"));
    invocation.arguments.PushInt(7);
    invocation.contextInstanceID = context->GetInstanceID();
    ScriptingObject* exception = nullptr;
    EXPECT_EQ(invocation.Invoke(&exception), nullptr);
    ASSERT_NE(exception, nullptr);
    EXPECT_EQ(ClassNameOf(exception), "System.ArgumentException");
    EXPECT_EQ(MessageOf(exception), "bad value 7 (0)");
    // Exactly one release: the guard's destructor ran during unwinding, and ran once.
    EXPECT_EQ(g_GuardsReleased, 1);
    ASSERT_EQ(capture.All().size(), 1u);
    EXPECT_EQ(capture.All()[0].context, context);
}

// Calls the raising functions with no script frame in between, so the C++ exception is caught here
// directly.
TEST(ScriptingRaiseTest, MessagesClassesAndTheBufferLimit)
{
    // Runs the callable and returns the managed object carried by the exception.
    auto raised = [](auto&& raise) -> ScriptingObject* {
        try
        {
            raise();
        }
        catch (const objrt::ManagedException& e)
        {
            return e.Object();
        }
        // Reached only when nothing was raised; the null then fails the assertions below.
        return nullptr;
    };
    struct Case
    {
        ScriptingObject* exception;
        const char* className;
        const char* message;
    };
    // All the raises happen while this array is being filled, before the first comparison. It
    // lives on the stack, where managed references may be held.
    const Case cases[] = {
        {raised([] { ScriptingRaiseNullReference("gone %s", "away"); }), "System.NullReferenceException", "gone away"},
        {raised([] { ScriptingRaiseNullReferenceForObject(nullptr); }), "System.NullReferenceException", ""},
        {raised([] { ScriptingNotNull(static_cast<void*>(nullptr)); }), "System.NullReferenceException", "(null)"},
        {raised([] { ScriptingNotNull(0); }), "System.NullReferenceException", "(null)"},
        {raised([] { ScriptingRaiseIndexOutOfRange("index %d", 3); }), "System.IndexOutOfRangeException", "index 3"},
        {raised([] { ScriptingRaiseSecurityException("no"); }), "System.Security.SecurityException", "no"},
        {raised([] { ScriptingRaiseException("System", "InvalidOperationException", "%s", "named"); }),
         "System.InvalidOperationException", "named"},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(c.exception, nullptr) << c.className;
        EXPECT_EQ(ClassNameOf(c.exception), c.className);
        EXPECT_EQ(MessageOf(c.exception), c.message);
    }
    // A value that is not zero comes back unchanged.
    EXPECT_EQ(ScriptingNotNull(5), 5);

    // Longer than the 5120-byte buffer, so 5119 characters are left and the last byte ends the
    // string.
    std::string longText(6000, 'a');
    ScriptingObject* cut = raised([&] { ScriptingRaiseArgumentException("%s", longText.c_str()); });
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(MessageOf(cut), std::string(kScriptingExceptionMessageBufferSize - 1, 'a'));
}

TEST_F(InvocationTest, LoggingWithoutTheStackTraceClassKeepsTheStartingRecord)
{
    // No script registry: the record keeps an empty message and trace.
    ScriptingObject* exception = objrt::exceptions::CreateByName(nullptr, "System", "Exception", "x").Raw();
    // The exception was created with the message "x", yet the record's message stays empty:
    // without the script class nothing copies it over.
    ScriptExceptionRecord record;
    ExtractScriptExceptionRecord(exception, record);
    EXPECT_EQ(record.message, "");
    EXPECT_EQ(record.errorNum, 0);
    EXPECT_EQ(record.line, -1);
    // The record's own default is an empty string, so this text is set by the extraction even when
    // it finds no script class.
    EXPECT_EQ(record.file, "currently not available on quillan");

    LogCapture capture;
    LogScriptingException(exception, 0, "Prefix: ");
    ASSERT_EQ(capture.All().size(), 1u);
    // The prefix stands alone because the message behind it is empty. An entry is still logged, so
    // a failed extraction does not hide the exception.
    EXPECT_EQ(capture.All()[0].text, "Prefix: ");
    EXPECT_EQ(capture.All()[0].context, nullptr);
}
}
