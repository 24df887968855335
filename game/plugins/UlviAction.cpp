/*
 * Registers both callback types with the runtime as delegate classes.
 */
#include "game/plugins/UlviAction.h"

OBJRT_REGISTER(UlviAction, "", "UlviAction")
{
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(UlviSoundEvent, "", "UlviSoundEvent")
{
    objrt::RegisterDelegateClass(c);
}
