/*
 * Script methods that give the API tests known call frames, from which they take a stack trace,
 * log a message or throw. The empty asm statements after the calls keep those calls out of tail
 * position, so that the callers' frames are still on the stack when the trace is taken.
 */
#include "api/tests/ApiTestClasses.h"

#include "api/StackTraceUtility.h"
#include "runtime/core/files/Log.h"

namespace api_test
{
Ref<System::String> Nested::Outer(int32_t depth)
{
    Ref<System::String> trace = Inner();
    asm volatile("" ::"r"(depth) : "memory"); // keeps this frame (no tail call)
    return trace;
}

Ref<System::String> Nested::Inner()
{
    Ref<System::String> trace = VantaEngine::StackTraceUtility::ExtractStackTrace();
    asm volatile("" ::: "memory");
    return trace;
}

void Nested::LogFromScript(int32_t mode)
{
    LogEngineMessage("logged from a script", 0, "Script.cpp", 12, mode);
    asm volatile("" ::: "memory");
}

// Recurses before logging: depth 2 puts three LogNested frames on the stack, for 2, 1 and 0. A
// depth of zero or less logs at once.
void Nested::LogNested(int32_t depth, int32_t mode)
{
    if (depth > 0)
        LogNested(depth - 1, mode);
    else
        LogEngineMessage("logged from a nested script", 0, "Script.cpp", 14, mode);
    // Follows both branches, so the recursion can't be turned into a jump that reuses one frame.
    asm volatile("" ::: "memory");
}

void Nested::Fail()
{
    objrt::ThrowInvalidOperation("failed in script");
}

Ref<System::String> Player::Update()
{
    Ref<System::String> trace = VantaEngine::StackTraceUtility::ExtractStackTrace();
    asm volatile("" ::: "memory");
    return trace;
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(api_test::Nested, "ApiTests", "Nested")
{
    using T = api_test::Nested;
    c.Method("Outer", &T::Outer, Public);
    c.Method("Inner", &T::Inner, Public);
    c.Method("LogFromScript", &T::LogFromScript, Public);
    c.Method("LogNested", &T::LogNested, Public);
    c.Method("Fail", &T::Fail, Public);
}

OBJRT_REGISTER(api_test::Player, "", "Player")
{
    c.Method("Update", &api_test::Player::Update, Public);
}
