#pragma once
// The knock-out of an enemy, queued on the unit's hit reaction when its last
// hit takes its last HP; hosted by the battle controller. Every friend of the
// fallen enemy may answer it, the enemy's own knock-out skill (a revive) runs
// first, then the death: the killers' MP and statuses, the kill counted, the
// death animation, the statuses removed and the enemy's rewards recorded and
// dropped as coins and treasure boxes. A boss with an epic death plays that
// ahead of the waiting actions instead.
#include "api/GameObject.h"
#include "game/base/CompositeTasks.h"
#include "objrt/coro.h"

namespace game
{
class MobKOTask : public UlviBase::LinkListTask
{
    OBJRT_CLASS(MobKOTask, UlviBase::LinkListTask)

public:
    // The coin worth used when the game variable is missing.
    static constexpr int32_t kDefaultCoinUnit = 100;
    // The most boxes one reward of several pieces drops.
    static constexpr int32_t kMaxBoxesPerReward = 99;

    objrt::Ref<VantaEngine::GameObject> m_battleManager;
    objrt::Ref<VantaEngine::GameObject> m_koUnit;
    objrt::Bool m_willRevive;

    void ctor(objrt::Ref<VantaEngine::GameObject> battleManager, objrt::Ref<VantaEngine::GameObject> koUnit);

    objrt::Coro onEnterFlow(objrt::Ref<UlviBase::LinkListTask> parent);
    objrt::Coro onEnterEpicBossDeathFlow(objrt::Ref<UlviBase::LinkListTask> parent);
    objrt::Ref<UlviBase::Task> generateDropRewardTask();
    objrt::Ref<UlviBase::Task> generateTestDropRewardTask();

    // The worth of one coin: the game variable's whole number when it is one
    // above 0; a variable that is none of that gives one coin of the whole
    // amount (`coins`); no variable gives 100.
    static int32_t CoinUnit(objrt::Ref<System::String> variable, bool present, int32_t coins);
    // The coins split into drops of `unit`, the last carrying the remainder: the
    // number of drops and the last one's worth.
    static void SplitCoins(int32_t coins, int32_t unit, int32_t* drops, int32_t* last);

private:
    objrt::Coro DeathFlow(objrt::Ref<UlviBase::LinkListTask> parent, bool epic);
};
}
