#pragma once
// The record from which an interrupted battle resumes, in its least form: the
// battle scenes that fill it are not built yet, so its dictionary form is empty.
#include "game/base/Records.h"

namespace game
{
class BattleResumeData : public System::Object
{
    OBJRT_CLASS(BattleResumeData, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    objrt::Ref<UlviBase::Dict> ToDict() { return objrt::New<UlviBase::Dict>(); }
};
}
