#pragma once
// The holder layer of an event battle's setup: quest music, the battle setup layer
// on top, and where the header's back button leads.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class BattleConfirmSceneHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(BattleConfirmSceneHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Bool m_isBattleConfirmOn;
    objrt::Ref<UlviAction> m_backHandler;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() { init(); }
    void init();
    void onPopupClosed();
    void OnEnable();
    void OnDisable();
    void onBackButtonClicked(Args);
};
}
