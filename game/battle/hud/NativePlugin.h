#pragma once
// The device queries the debug overlay shows: the process's resident memory.
#include "objrt/register.h"

namespace game
{
class NativePlugin : public System::Object
{
    OBJRT_CLASS(NativePlugin, System::Object)

public:
    // The resident memory of the process, in bytes.
    static int32_t GetUsedMemorySize();
};
}
