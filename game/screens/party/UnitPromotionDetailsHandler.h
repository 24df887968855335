#pragma once
// The promotion confirmation popup: the unit with its stats and the gains of the step,
// the promotion (or evolution) rank before and after, and the gold price. "Yes" pays,
// raises the unit, runs the opener's action and tells the unit hub to refresh.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/screens/party/UnitStepPopupFields.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Unit;

class UnitPromotionDetailsHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitPromotionDetailsHandler, VantaEngine::RiziBehaviour)

public:
    using Label = objrt::Ref<UILabel>;
    struct Statics
    {
        // No payload, after the step.
        objrt::Ref<UlviAction> RefreshListAction;
        // No payload, when the payment fails.
        objrt::Ref<UlviAction> OnTutorialInsufficientGoldPromote;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitPromotionDetailsHandler>(); }

    MORVA_UNIT_STEP_POPUP_FIELDS
    Label m_promoteFromLabel, m_promoteToLabel;
    Label m_evolveFromLabel, m_evolveToLabel;
    objrt::Ref<VantaEngine::GameObject> m_yesButton;
    objrt::Ref<Unit> m_unit;
    objrt::Bool m_isPromotion;
    objrt::Ref<UlviAction> m_yesAction;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Init(objrt::Ref<Unit> unit, bool isPromotion, objrt::Ref<UlviAction> yesAction);
    void OnYesButtonCliked();
    void OnNoButtonCliked();
    objrt::Ref<VantaEngine::GameObject> GetYesButton() { return m_yesButton; }
    int32_t Price();
};
}
