/*
 * Returns the used memory size as a 32-bit number through a native call, bound once on first use.
 */
#include "game/battle/hud/NativePlugin.h"

#include "objrt/icalls.h"

namespace game
{
int32_t NativePlugin::GetUsedMemorySize()
{
    static auto call = OBJRT_ICALL(int32_t(), "NativePlugin::GetUsedMemorySize()");
    return call();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::NativePlugin, "", "NativePlugin")
{
    using T = game::NativePlugin;
    c.Method("GetUsedMemorySize", &T::GetUsedMemorySize, Public);
}
