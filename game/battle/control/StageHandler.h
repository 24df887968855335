#pragma once
// The battle's stages: one per wave of the quest, the current one, and the
// quest's battle set-up and music.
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
    // Builds the stages from the quest set-up of the loading service: the index
    // from its current wave, the last wave the final boss. Without a set-up
    // nothing is built.
    virtual void initStageData();

    // Null at or past the end.
    objrt::Ref<StageData> getCurrentStageData();
    objrt::Ref<StageData> getNextStageData();
    // The next wave; the battle menu's wave path follows it.
    void increaseStageIndex();
    bool get_isBossStage();

    objrt::Ref<BattleData> get_battleSetupData() { return m_battleSetupData; }
    void set_battleSetupData(objrt::Ref<BattleData> value) { m_battleSetupData = value; }
    objrt::Ref<Stages> get_stageDataList() { return m_stageDataList; }
    void set_stageDataList(objrt::Ref<Stages> value) { m_stageDataList = value; }
    int32_t get_currentStageIndex() { return m_currentStageIndex; }
    void set_currentStageIndex(int32_t value) { m_currentStageIndex = value; }
    objrt::Ref<System::String> get_stageBGM() { return m_stageBGM; }
    void set_stageBGM(objrt::Ref<System::String> value) { m_stageBGM = value; }
    objrt::Ref<System::String> get_bossBGM() { return m_bossBGM; }
    void set_bossBGM(objrt::Ref<System::String> value) { m_bossBGM = value; }
};

// The arena's stage handler: no stages.
class PVPStageHandler : public StageHandler
{
    OBJRT_CLASS(PVPStageHandler, StageHandler)

public:
    void ctor() { StageHandler::ctor(); }
    void initStageData() override {}
};
}
