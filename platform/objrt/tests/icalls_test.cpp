// The internal-call registry.
#include <gtest/gtest.h>

#include "TestClasses.h"
#include "objrt/icalls.h"

namespace
{
// One and Two share a signature and differ only in the number they return, so the result of a call
// tells which registration the lookup found.
int32_t One(int32_t)
{
    return 1;
}
int32_t Two(int32_t)
{
    return 2;
}
// Only the signature matters here: it differs from the int32_t(int32_t) that the stub in the last
// check asks for.
float Other(float)
{
    return 0;
}
}

TEST(InternalCalls, ResolveExactThenWithoutParameters)
{
    namespace ic = objrt::icalls;
    ic::Add("Zoo.Animal::Exact(System.Int32)", &One);
    ic::Add("Zoo.Animal::Prefix", &Two);
    struct Row
    {
        const char* name;
        int32_t expected;   // 0: not found
    };
    const Row rows[] = {
        {"Zoo.Animal::Exact(System.Int32)", 1},
        {"Zoo.Animal::Prefix(System.Int32)", 2},   // fallback to the part before "("
        {"Zoo.Animal::Prefix", 2},
        {"Zoo.Animal::Exact", 0},                  // no "(": no second lookup
        {"Zoo.Animal::Exact(System.Single)", 0},
        {"Zoo.Animal::Missing()", 0},
    };
    for (const Row& r : rows)
    {
        // Resolve gives an untyped pointer, so the cast must repeat the registered signature. A
        // null result becomes 0, which neither function returns.
        auto fn = reinterpret_cast<int32_t (*)(int32_t)>(ic::Resolve(r.name));
        EXPECT_EQ(fn ? fn(0) : 0, r.expected) << r.name;
    }
    ic::Add("Zoo.Animal::Prefix", &One);   // a repeated name replaces
    EXPECT_EQ(reinterpret_cast<int32_t (*)(int32_t)>(ic::Resolve("Zoo.Animal::Prefix"))(0), 1);
}

TEST(InternalCalls, StubsCheckPresenceAndSignature)
{
    objrt::icalls::Add("Zoo.Animal::Typed", &Two);
    objrt::icalls::ICall<int32_t(int32_t)> typed("Zoo.Animal::Typed");
    EXPECT_EQ(typed(5), 2);
    // Constructing a stub for an unknown name succeeds; the exception comes from calling it.
    objrt::icalls::ICall<int32_t(int32_t)> missing("Zoo.Animal::NotThere");
    EXPECT_FALSE(missing.IsResolved());
    try
    {
        missing(1);
        FAIL() << "no exception";
    }
    catch (const objrt::Thrown<System::MissingMethodException>& e)
    {
        EXPECT_EQ(e.Object()->_message->ToUtf8(), "Internal call not found: Zoo.Animal::NotThere");
    }
    objrt::icalls::Add("Zoo.Animal::Float", &Other);
    GTEST_FLAG_SET(death_test_style, "threadsafe");   // the collector runs marker threads
    // Here construction alone must end the process. The statement runs in a child process, and the
    // text is matched against what that child writes to stderr.
    EXPECT_DEATH(objrt::icalls::ICall<int32_t(int32_t)>("Zoo.Animal::Float"), "another signature");
}
