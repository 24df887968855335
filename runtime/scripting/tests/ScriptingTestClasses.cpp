/*
 * Supplies script classes with fixed, easily told results for the bridge's tests: plain values,
 * overloads, an override, exceptions and a call back into native code. The registrations bind them
 * by namespace and name, and a method can be looked up by name only if it is listed there.
 */
#include "runtime/scripting/tests/ScriptingTestClasses.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"

#include <string>

namespace scripting_test
{
Ref<String> Greeter::Describe()
{
    return String::NewUtf8("greeter");
}

Ref<String> LoudGreeter::Describe()
{
    return String::NewUtf8("LOUD GREETER");
}

bool LoudGreeter::Throws()
{
    // Leaves by exception, so the declared bool is never produced.
    objrt::ThrowInvalidOperation("no answer");
}

void LoudGreeter::Fail()
{
    objrt::ThrowInvalidOperation("failed on purpose");
}

int32_t LoudGreeter::CallRaising(int32_t value)
{
    static auto raising = OBJRT_ICALL(int32_t(int32_t), "ScriptingTests.LoudGreeter::Raising(System.Int32)");
    // The added 1 shows that control came back here; when the internal call raises, it is not
    // reached.
    return raising(value) + 1;
}

Ref<String> LoudGreeter::Concat(Ref<String> text, int32_t number, float scale, bool flag)
{
    // std::to_string prints a float with six decimals: "a", 7, 1.5 and true give
    // "a|7|1.500000|true".
    std::string out = objrt::ToUtf8(text) + "|" + std::to_string(number) + "|" + std::to_string(scale) + "|" +
                      (flag ? "true" : "false");
    return String::NewUtf8(out);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(scripting_test::Greeter, "ScriptingTests", "Greeter")
{
    using T = scripting_test::Greeter;
    c.Field("m_Calls", &T::m_Calls, Public);
    c.Method("Inherited", &T::Inherited, Public);
    c.Method("Describe", &T::Describe, Public | Virtual);
}

OBJRT_REGISTER(scripting_test::LoudGreeter, "ScriptingTests", "LoudGreeter")
{
    using T = scripting_test::LoudGreeter;
    // The explicit signature picks the overload; &T::Greet alone would be ambiguous.
    c.Method<int32_t(int32_t)>("Greet", &T::Greet, Public);
    c.Method<int32_t()>("Greet", &T::Greet, Public);
    c.Method("Twice", &T::Twice, Public);
    c.Method("Describe", &T::Describe, Public | Virtual);
    c.Method("ReturnsFalse", &T::ReturnsFalse, Public);
    c.Method("ReturnsTrue", &T::ReturnsTrue, Public);
    c.Method("Throws", &T::Throws, Public);
    c.Method("Fail", &T::Fail, Public);
    c.Method("CallRaising", &T::CallRaising, Public);
    c.Method("TakesOne", &T::TakesOne, Public);
    c.Method("Concat", &T::Concat, Public);
}

OBJRT_REGISTER(scripting_test::DeferredProbe, "VantaEngine", "DeferredProbe")
{
    c.Method("Fire", &scripting_test::DeferredProbe::Fire, Public);
}

OBJRT_REGISTER(scripting_test::TrackedProbe, "ScriptingTests", "TrackedProbe")
{
}
