#pragma once
// A row of the achievement list as far as the home screen's dial reaches it: the
// static event raised, with [the row's AchievementData], when the player taps the
// shortcut of an ongoing achievement. The row itself comes with the achievement
// screen.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class AchievementListItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(AchievementListItem, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> onOngoingClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<AchievementListItem>(); }

    objrt::Ref<VantaEngine::GameObject> m_claimButton;
    objrt::Bool m_isCompleted;
    objrt::Bool m_isClaimed;

    // The claim button shows only for a completed achievement not yet claimed.
    bool IsClaimButtonAvailable() { return m_isCompleted && !m_isClaimed; }
    objrt::Ref<VantaEngine::GameObject> get_GetClaimButton() { return m_claimButton; }

    static void add_onOngoingClicked(objrt::Ref<UlviAction> handler) { objrt::AddHandler(S().onOngoingClicked, handler); }
    static void remove_onOngoingClicked(objrt::Ref<UlviAction> handler)
    {
        objrt::RemoveHandler(S().onOngoingClicked, handler);
    }
};
}
