#pragma once
// Script classes of the api tests, registered in image "api-tests.dll".
#include "objrt/register.h"
#include "objrt/string.h"

namespace api_test
{
using objrt::Ref;

class Nested : public System::Object
{
    OBJRT_CLASS(Nested, System::Object)

public:
    [[gnu::noinline]] static Ref<System::String> Outer(int32_t depth);
    [[gnu::noinline]] static Ref<System::String> Inner();
    // Logs an engine message from script code (mode as given).
    [[gnu::noinline]] static void LogFromScript(int32_t mode);
    // Calls itself `depth` times, then logs as LogFromScript does.
    [[gnu::noinline]] static void LogNested(int32_t depth, int32_t mode);
    [[gnu::noinline]] static void Fail();
};

// A class of the global namespace.
class Player : public System::Object
{
    OBJRT_CLASS(Player, System::Object)

public:
    [[gnu::noinline]] static Ref<System::String> Update();
};
}
