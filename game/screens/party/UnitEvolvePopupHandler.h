#pragma once
// The evolution confirmation popup: the unit with its stats and the gains of one more
// star, the stars before and after, and the gold price. "Yes" pays and announces the
// payment to the unit hub; without enough gold it tells the player so.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UILabel;
class UITexture;
class Unit;
class UnitRarityControlNew;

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

    Label m_HeaderLabel;
    Label m_UnitNameLabel;
    objrt::Ref<UITexture> m_UnitTexture;
    Label m_yesButtonLabel;
    Label m_noButtonLabel;
    objrt::Ref<UnitRarityControlNew> m_rarityControl;
    Label m_levelLabel;
    Label m_framePromotionLabel;
    objrt::Ref<VantaEngine::GameObject> m_promotionBackground;
    Label m_StatHp, m_StatAtk, m_StatDef, m_StatDex, m_StatRec;
    Label m_StatHpValue, m_StatAtkValue, m_StatDefValue, m_StatDexValue, m_StatRecValue;
    Label m_promoUnitLabel;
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
