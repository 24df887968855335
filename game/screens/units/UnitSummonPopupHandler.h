#pragma once
// The yes/no popup that summons a unit the player knows only by its shards: it shows
// the unit and its price (units of base rarity 2 and above cost gold), and on yes
// turns the shards into the unit and shows the unit-obtained popup. A refused summon
// (too few shards, already owned, too little gold) leaves the popup open.
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class Unit;
class UILabel;
class UITexture;
class UnitRarityControlNew;

class UnitSummonPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitSummonPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        // Fired, without values, after a unit was summoned from its shards.
        objrt::Ref<UlviAction> RefreshListAction;
        // Fired, without values, when a summon was refused.
        objrt::Ref<UlviAction> OnInsufficientGoldEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitSummonPopupHandler>(); }

    objrt::Ref<UILabel> m_UnitNameLabel;
    objrt::Ref<UILabel> m_SummonConfirmLabel;
    objrt::Ref<UILabel> m_levelLabel;
    objrt::Ref<UILabel> m_title;
    objrt::Ref<UILabel> m_yesButtonLabel;
    objrt::Ref<UILabel> m_noButtonLabel;
    objrt::Ref<UITexture> m_UnitTexture;
    objrt::Ref<UnitRarityControlNew> m_rarityControl;
    objrt::Ref<VantaEngine::GameObject> m_summonYesButton;
    objrt::Ref<Unit> m_unitToBeSummoned;

    void InitUnitSummon(objrt::Ref<Unit> unit);
    void OnYesButtonCliked();
    void OnNoButtonCliked();
    objrt::Ref<VantaEngine::GameObject> get_GetYesButton() { return m_summonYesButton; }
};
}
