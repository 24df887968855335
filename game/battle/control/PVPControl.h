#pragma once
// The arena battle's controller: its first flow state, the time-out and the two
// records of a finished battle (the arena data sent to the game server and the
// result shown by the arena result popup).
#include "game/base/Records.h"
#include "game/battle/control/BattleControl.h"
#include "System/Collections/Generic/Dictionary.h"

namespace game
{
class PlayerStatisticData;

enum class PVPRESULT : int32_t
{
    DRAW = 0,
    WIN = 1,
    LOSE = 2,
    EXPIRE = 3,
    GIVE_UP = 4,
    TIME_OUT_WIN = 5,
    TIME_OUT_LOSE = 6,
};

class PVPControl : public BattleControl
{
    OBJRT_CLASS(PVPControl, BattleControl)

public:
    using Record = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<System::Object>>;
    using Keys = System::Collections::Generic::List<objrt::Ref<System::String>>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnPlayerKO;
        // The arena data's keys, made once: the data is built for every end request.
        objrt::Ref<Keys> s_arenaKeys;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<PVPControl>(); }

    void ctor() { BattleControl::ctor(); }
    void init() override;
    void onPlayerKO(objrt::Ref<VantaEngine::GameObject> player) override;
    void onPassiveSkillTriggered(objrt::Ref<UlviBase::Task> passiveSkillTask) override;
    // The squads and assets of a scene opened outside the scene service.
    objrt::Coro debugLoadingFlow();
    // The arena's time limit has run out.
    void PVPTimeout();
    // The outcome by the sides' HP totals: a tie counts as a loss.
    PVPRESULT arenaResult();
    objrt::Ref<UlviBase::Dict> createArenaData();
    objrt::Ref<Record> CreatePVPResult();

    // The object's statistics component as last found, kept while it lives: the arena
    // data is built for every end request.
    objrt::Ref<PlayerStatisticData> m_statistics;

private:
    // The first statistics component of the object (GetComponent), or null.
    objrt::Ref<PlayerStatisticData> Statistics();
};
}
