#pragma once
// The battle's stages: one per wave of the quest, the current one, and the
// quest's battle set-up.
#include "api/Behaviours.h"
#include "game/battle/data/StageData.h"
#include "game/data/player/BattleData.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class StageHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(StageHandler, VantaEngine::RiziBehaviour)

public:
    using Stages = System::Collections::Generic::List<objrt::Ref<StageData>>;

    objrt::Ref<Stages> m_stageDataList;
    objrt::Ref<System::String> m_stageBGM;
    objrt::Ref<System::String> m_bossBGM;
    int32_t m_currentStageIndex;
    objrt::Ref<BattleData> m_battleSetupData;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() { initStageData(); }
    // Builds the stages from the quest's waves; none until the quest set-up is read.
    virtual void initStageData() {}

    objrt::Ref<BattleData> get_battleSetupData() { return m_battleSetupData; }
    void set_battleSetupData(objrt::Ref<BattleData> value) { m_battleSetupData = value; }
    objrt::Ref<Stages> get_stageDataList() { return m_stageDataList; }
    void set_stageDataList(objrt::Ref<Stages> value) { m_stageDataList = value; }
    int32_t get_currentStageIndex() { return m_currentStageIndex; }
    void set_currentStageIndex(int32_t value) { m_currentStageIndex = value; }
};
}
