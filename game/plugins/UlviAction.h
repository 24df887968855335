#pragma once
// The game's callback types: UlviAction (completion callbacks of server calls,
// screen events and popup actions; one argument, an array of objects) and the
// parameterless UlviSoundEvent.
#include "objrt/delegate.h"
#include "objrt/prelude.h"

class UlviAction : public objrt::DelegateOf<void(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>)>
{
    OBJRT_CLASS(UlviAction, objrt::DelegateOf<void(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>)>)
};

class UlviSoundEvent : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(UlviSoundEvent, objrt::DelegateOf<void()>)
};
