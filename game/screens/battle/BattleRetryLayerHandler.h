#pragma once
// The layer a lost quest or event battle opens: a paid revive through the game
// server (every player unit back at full HP and MP, the battle going on), a retry
// that reopens the dungeon from the dungeon selection, and a confirmed quit.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;
class StageResult;

class BattleRetryLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleRetryLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // The gem shortage popup's action (opening the shop), made once.
        objrt::Ref<UlviAction> gemRefillAction;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<BattleRetryLayerHandler>(); }

    objrt::Ref<UILabel> m_labelDefeat;
    objrt::Ref<UILabel> m_labelMsg;
    objrt::Ref<UILabel> m_labelReviveBtn;
    objrt::Ref<UILabel> m_labelQuitBtn;
    objrt::Ref<StageResult> m_stageResult;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void Init() { InitLocalizedText(); }

    // Buttons.
    void RevivePlayer();
    void OnRetryButtonClicked() { RetryBattle(); }
    void OnQuitButtonClicked();

    // The revive request's completion: element 0 is the server's answer.
    void RetryBattleRequestCompleted(Args param);
    void ShowConnectionErrorPopup();
    void ShowGemRefillPopup();
    // Leaves the battle for the screen it came from and forgets its result.
    void ReturnToPreviousScene();
    // Leaves the battle for the dungeon selection (the vortex for an event battle)
    // with the dungeon marked to open again at once.
    void RetryBattle();

    void OnQuitConfirmed(Args);

private:
    void InitLocalizedText();
};
}
