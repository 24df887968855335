#include "game/tutorial/TutorialService.h"

#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/ui/SceneService.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"

namespace game
{
bool TutorialService::IsTriggerCompleted(int32_t point)
{
    objrt::Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    return player && player->tutorialTriggerList && player->tutorialTriggerList->Contains(point);
}

void TutorialService::InitSummonTrigger(uint32_t unitId)
{
    InitTrigger(kSummonTriggerPoint, GameConstant::KEY_SUMMON_TRIGGER_UNITID, unitId);
}

void TutorialService::InitEvolveTrigger(uint32_t unitId)
{
    InitTrigger(kEvolveTriggerPoint, GameConstant::KEY_EVOLVE_TRIGGER_UNITID, unitId);
}

void TutorialService::QueuePoint(int32_t point, int32_t type, bool)
{
    if (!m_queuedPoints)
    {
        m_queuedPoints = objrt::New<IntList>();
        m_queuedTypes = objrt::New<IntList>();
    }
    m_queuedPoints->Add(point);
    m_queuedTypes->Add(type);
}

void TutorialService::InitTrigger(int32_t point, const char* settingKey, uint32_t unitId)
{
    if (IsTriggerCompleted(point))
        return;
    if (objrt::Ref<GamePlayer> player = GameUtility::GetGamePlayer())
        player->SaveSetting(System::String::NewUtf8(settingKey), static_cast<int32_t>(unitId));
    if (!m_queuedPoints)
    {
        m_queuedPoints = objrt::New<IntList>();
        m_queuedTypes = objrt::New<IntList>();
    }
    m_queuedPoints->Add(point);
    m_queuedTypes->Add(static_cast<int32_t>(TutorialTriggerType::TRIGGER));
}
}

namespace game
{
void TutorialService::InitTutorialCheckpoint()
{
    objrt::Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    int32_t checkpoint = player ? player->GetLastCompletedTutorialStep() : 0;
    VantaEngine::Debug::Log(
        System::String::NewUtf8("[TutorialService]: InitTutorialCheckpoint - " + std::to_string(checkpoint)));
    // No tutorial step runs yet: every player goes to the home screen (a bundle
    // without it stays where it is).
    objrt::Ref<SceneService> scenes = UlviBase::Service::Get<SceneService>();
    if (scenes && VantaEngine::Application::CanStreamedLevelBeLoaded(SceneService::get_MainScreenScene()))
        scenes->EnterMainScreen(true);
}

void TutorialService::EndStartSceneSequence()
{
    VantaEngine::Debug::Log(System::String::NewUtf8("[TutorialService]: StartSceneSeqState EndState"));
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::TutorialService, "", "TutorialService")
{
    using T = game::TutorialService;
    c.Field("m_queuedPoints", &T::m_queuedPoints, Public);
    c.Field("m_queuedTypes", &T::m_queuedTypes, Public);
    c.StaticField("gachaStage", &T::Statics::gachaStage, Private);
    c.Method("IsIdle", &T::IsIdle, Public);
    c.Method("IsRegularGacha_TutorialStage", &T::IsRegularGacha_TutorialStage, Public | Static);
    c.Method("IsPremiumGacha_TutorialStage", &T::IsPremiumGacha_TutorialStage, Public | Static);
    c.Method("IsGacha_TutorialStage", &T::IsGacha_TutorialStage, Public | Static);
    c.Method("InitSummonTrigger", &T::InitSummonTrigger, Public);
    c.Method("InitEvolveTrigger", &T::InitEvolveTrigger, Public);
    c.Method("InitArenaTrigger", &T::InitArenaTrigger, Public);
    c.Method("InitVortexTrigger", &T::InitVortexTrigger, Public);
    c.Method("InitGemConverterTrigger", &T::InitGemConverterTrigger, Public);
    c.Method("InitSkillUpgradeTrigger", &T::InitSkillUpgradeTrigger, Public);
    c.Method("InitTutorialCheckpoint", &T::InitTutorialCheckpoint, Public);
}
