#pragma once
// The evolution confirmation popup: the unit with its stats and the gains of one more
// star, the stars before and after, and the gold price. "Yes" pays and announces the
// payment to the unit hub; without enough gold it tells the player so.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/screens/party/UnitStepPopupFields.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Unit;

class UnitEvolvePopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitEvolvePopupHandler, VantaEngine::RiziBehaviour)

public:
    using Label = objrt::Ref<UILabel>;
    struct Statics
    {
        // [the unit], after the payment.
        objrt::Ref<UlviAction> OnEvolvePopupClickedEvent;
        // No payload, when the payment fails.
        objrt::Ref<UlviAction> OnInsufficientGoldEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitEvolvePopupHandler>(); }

    MORVA_UNIT_STEP_POPUP_FIELDS
    objrt::Ref<UnitRarityControlNew> m_evolveFromRarity;
    objrt::Ref<UnitRarityControlNew> m_evolveToRarity;
    objrt::Ref<VantaEngine::GameObject> m_evolveBtn;
    objrt::Ref<Unit> m_unit;
    int32_t m_priceForEvolve;
    objrt::Bool m_isEnoughGoldForEvolve;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Init(objrt::Ref<Unit> unit);
    void OnYesButtonClicked();
    void OnNoButtonClicked();
    objrt::Ref<VantaEngine::GameObject> GetYesButton() { return m_evolveBtn; }
};
}
