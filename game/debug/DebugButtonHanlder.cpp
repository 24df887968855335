#include "game/debug/DebugButtonHanlder.h"

#include "objrt/delegate.h"

namespace game
{
void DebugButtonHanlder::add_OnDebugModeOn(objrt::Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnDebugModeOn, handler);
}

void DebugButtonHanlder::remove_OnDebugModeOn(objrt::Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnDebugModeOn, handler);
}

void DebugButtonHanlder::add_OnDebugModeOff(objrt::Ref<UlviAction> handler)
{
    objrt::AddHandler(S().OnDebugModeOff, handler);
}

void DebugButtonHanlder::remove_OnDebugModeOff(objrt::Ref<UlviAction> handler)
{
    objrt::RemoveHandler(S().OnDebugModeOff, handler);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DebugButtonHanlder, "", "DebugButtonHanlder")
{
    using T = game::DebugButtonHanlder;
    c.StaticField("IsDebugMode", &T::Statics::IsDebugMode, Public);
    c.StaticField("OnDebugModeOn", &T::Statics::OnDebugModeOn, Private);
    c.StaticField("OnDebugModeOff", &T::Statics::OnDebugModeOff, Private);
    c.Method("add_OnDebugModeOn", &T::add_OnDebugModeOn, Public);
    c.Method("remove_OnDebugModeOn", &T::remove_OnDebugModeOn, Public);
    c.Method("add_OnDebugModeOff", &T::add_OnDebugModeOff, Public);
    c.Method("remove_OnDebugModeOff", &T::remove_OnDebugModeOff, Public);
}
