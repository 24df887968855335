#pragma once
// The results of battles finished with pass tickets.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class StageResult;

class MorvaPassBattleResultHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaPassBattleResultHandler, VantaEngine::RiziBehaviour)

public:
    void Init(objrt::Ref<System::Collections::Generic::List<objrt::Ref<StageResult>>> /*stageResults*/) {}
};
}
