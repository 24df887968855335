/*
 * Turns the quest set-up's waves into a list of stages and moves an index through it.
 * initStageData has to run first, since the other methods read the list, index and set-up it
 * stores. The index is raised without a check, and the stage getters answer null once it leaves
 * the list.
 */
#include "game/battle/control/StageHandler.h"
#include "game/screens/battle/BattleMainMenuLayerHandler.h"

#include "game/base/Service.h"
#include "game/content/BattleAssetLoadingServices.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/DungeonRecords.h"

namespace game
{
using objrt::Ref;

void StageHandler::initStageData()
{
    Ref<BattleData> setup = UlviBase::Service::Get<PVEAssetLoadingService>()->get_battleSetupData();
    if (!setup)
        return;
    m_battleSetupData = setup;
    // curr_wave counts from 1, the index from 0: wave 1 is stage 0.
    m_currentStageIndex = setup->curr_wave - 1;
    if (Ref<MDungeonData> dungeon = setup->GetDungeonData())
    {
        m_bossBGM = dungeon->get_BgmBoss();
        m_stageBGM = dungeon->get_BgmNormal();
    }
    m_stageDataList = objrt::New<Stages>();
    Ref<BattleData::Waves> waves = setup->get_waveList();
    const int32_t count = waves ? waves->get_Count() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<StageData> stage = objrt::New<StageData>();
        // Of 3 waves, i = 2 is the final boss; a single wave is one at once.
        stage->m_stageType = count == i + 1 ? StageType::FINAL_BOSS : StageType::MINIONS;
        Ref<WaveData> wave = waves->get_Item(i);
        stage->m_mobUnitList = wave ? wave->mobUnits : nullptr;
        m_stageDataList->Add(stage);
    }
}

Ref<StageData> StageHandler::getCurrentStageData()
{
    if (!m_stageDataList || m_currentStageIndex < 0 || m_currentStageIndex >= m_stageDataList->get_Count())
        return nullptr;
    return m_stageDataList->get_Item(m_currentStageIndex);
}

Ref<StageData> StageHandler::getNextStageData()
{
    // With 3 stages, index 1 still gives stage 2, while index 2 gives null.
    if (!m_stageDataList || m_currentStageIndex + 1 < 0 || m_currentStageIndex >= m_stageDataList->get_Count() - 1)
        return nullptr;
    return m_stageDataList->get_Item(m_currentStageIndex + 1);
}

bool StageHandler::get_isBossStage()
{
    Ref<BattleData::Waves> waves = m_battleSetupData ? m_battleSetupData->get_waveList() : nullptr;
    // Compares with the set-up's waves, not the built stages; false without a set-up.
    return waves && waves->get_Count() == m_currentStageIndex + 1;
}

void StageHandler::increaseStageIndex()
{
    ++m_currentStageIndex;
    BattleMainMenuLayerHandler::WaveEnded();
}
}
