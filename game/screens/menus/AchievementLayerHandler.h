#pragma once
// The achievements screen showing one of its lists.
// The popup service opens it and calls its initialisation; the screen itself
// fills the bodies in.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/achievements/AchievementListHandler.h"

namespace game
{

// The lists of the achievements screen.
enum class ACHIEVEMENT_LIST_TYPE : int32_t
{
    DAILY = 0,
    REPEATABLE = 1,
    TROPHIES = 2,
    COUNT = 3,
};

class AchievementLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AchievementLayerHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: a reward was claimed.
        objrt::Ref<UlviAction> OnAchievementClaim;
        // The "go" button of an achievement in progress: a value and the achievement type.
        objrt::Ref<UlviAction> OnAchievementOnGoingClick;
        // No arguments: the screen closed.
        objrt::Ref<UlviAction> OnCloseAchievementPopupEvent;
        // No arguments: the shown list has made its rows.
        objrt::Ref<UlviAction> OnAchievementListInitComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<AchievementLayerHandler>(); }

    objrt::Ref<AchievementListHandler> m_dailyAchievementList;
    objrt::Ref<VantaEngine::GameObject> m_closeButton;

    void Init(ACHIEVEMENT_LIST_TYPE /*currentShowList*/) {}
    objrt::Ref<AchievementListHandler> get_GetDailyAchievementList() { return m_dailyAchievementList; }
    objrt::Ref<VantaEngine::GameObject> get_GetCloseButton() { return m_closeButton; }
};
}
