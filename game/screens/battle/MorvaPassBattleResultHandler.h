#pragma once
// The results of battles finished with pass tickets.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "System/Collections/Generic/List.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class StageResult;

class MorvaPassBattleResultHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MorvaPassBattleResultHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Raised by the popup's OK button; the dungeon confirmation refreshes on it.
        objrt::Ref<UlviAction> OnOKClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<MorvaPassBattleResultHandler>(); }

    objrt::Ref<System::Collections::Generic::List<objrt::Ref<StageResult>>> m_stageResults;

    void Init(objrt::Ref<System::Collections::Generic::List<objrt::Ref<StageResult>>> stageResults)
    {
        m_stageResults = stageResults;
    }
};
}
