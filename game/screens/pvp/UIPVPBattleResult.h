#pragma once
// The result of an arena battle.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class UIPVPBattleResult : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIPVPBattleResult, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>> /*pvpResult*/) {}
};
}
