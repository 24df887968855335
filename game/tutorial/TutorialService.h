#pragma once
// The tutorial service as far as the button handlers reach it: no tutorial step
// runs yet, so it is always idle.
#include "game/base/Service.h"

namespace game
{
class TutorialService : public UlviBase::CSingleton
{
    OBJRT_CLASS(TutorialService, UlviBase::CSingleton)

public:
    bool IsIdle() { return true; }
};
}
