#pragma once
// The offer to befriend the battle's helper: the helper's name and leader icon, the
// window sliding in after a second; yes adds the helper to the friends, and either
// answer raises the event the reward scene waits on and closes the popup.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"

namespace game
{
class StageResult;
class UILabel;
class UITexture;

class BattleAddfriendPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleAddfriendPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // No arguments: the offer was answered.
        objrt::Ref<UlviAction> OnAddFriendComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleAddfriendPopupHandler>(); }

    objrt::Ref<UILabel> m_addfriendTitleLabel;
    objrt::Ref<UILabel> m_addfriendDescriptionLabel;
    objrt::Ref<UILabel> m_btnYesLabel;
    objrt::Ref<UILabel> m_btnNoLabel;
    objrt::Ref<UILabel> m_friendName;
    objrt::Ref<UITexture> m_iconTexture;
    objrt::Ref<VantaEngine::GameObject> m_animatedWindow;
    float m_delayToSlidePanel;
    objrt::Ref<StageResult> m_lastStageResult;

    void ctor();
    void Awake();
    void InitPopupwithData(objrt::Ref<StageResult> lastStageResult);
    void OnYesButtonClicked();
    void OnNoButtonClicked();
    objrt::Coro DoSlidePanelAnimation();

private:
    void Answered();
};
}
