#pragma once
// The notice that a new area opened; OK closes it and raises its event.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;

class UnlockNewAreaPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnlockNewAreaPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnUnlockNewAreaPopupClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnlockNewAreaPopupHandler>(); }

    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelMessage;
    objrt::Ref<UILabel> m_okBtnLabel;

    void InitPopupWithData();
    void OnOkClicked();
};
}
