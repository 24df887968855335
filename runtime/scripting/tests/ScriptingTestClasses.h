#pragma once
// Classes of the bridge's tests, registered in image "scripting-tests.dll".
#include "objrt/register.h"
#include "objrt/string.h"

namespace scripting_test
{
using objrt::Ref;
using System::String;

class Greeter : public System::Object
{
    OBJRT_CLASS(Greeter, System::Object)

public:
    int32_t m_Calls;

    // Declared by the parent only.
    int32_t Inherited() { return 1; }
    virtual Ref<String> Describe();
};

class LoudGreeter : public Greeter
{
    OBJRT_CLASS(LoudGreeter, Greeter)

public:
    // Overloads of Greet: with a parameter first, without one later.
    int32_t Greet(int32_t times) { return times; }
    int32_t Greet() { return -1; }
    static int32_t Twice(int32_t value) { return value * 2; }
    Ref<String> Describe() override;

    // Invocation outcomes.
    static bool ReturnsFalse() { return false; }
    static bool ReturnsTrue() { return true; }
    static bool Throws();
    void Fail();
    // Calls the test internal call that raises from native code.
    static int32_t CallRaising(int32_t value);
    static int32_t TakesOne(int32_t value) { return value + 100; }
    static Ref<String> Concat(Ref<String> text, int32_t number, float scale, bool flag);
};

// A class in the engine's script namespace with a static method the shell's deferred
// callbacks can call.
class DeferredProbe : public System::Object
{
    OBJRT_CLASS(DeferredProbe, System::Object)

public:
    static void Fire() { ++s_Fired; }
    static inline int s_Fired = 0;
};

// A script class that stands for a native record: its first field holds the record's address.
class TrackedProbe : public System::Object
{
    OBJRT_CLASS(TrackedProbe, System::Object)

public:
    void* m_Record;
};
}
