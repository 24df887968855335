/*
 * Fills the evolution confirmation popup from one unit and answers its Yes and No buttons. Init
 * comes first, since it stores the unit and the price that the Yes handler later charges. Yes
 * reads the player's gold again, deducts the price, closes the popup and sends the unit out
 * through a static event; a payment that fails raises the insufficient gold event instead. The
 * evolution itself is not carried out here, only paid for and announced.
 */
#include "game/screens/party/UnitEvolvePopupHandler.h"

#include "game/screens/party/UnitStepPopupCommon.h"
#include "objrt/box.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
using UnitStepPopup::Key;
using UnitStepPopup::Put;
}

void UnitEvolvePopupHandler::Init(Ref<Unit> unit)
{
    // Stored before the null check, so a null call clears the unit but leaves the widgets and the
    // price as they were.
    m_unit = unit;
    if (!unit)
        return;
    // Each widget is checked on its own, so an absent one skips only its own part of the popup.
    if (Alive(m_UnitTexture))
        MorvaCommon::SetUnitIconTexture(m_UnitTexture, unit->unit_id, false);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Without a player the gold counts as 0, so a price above 0 is then not affordable.
    const uint32_t gold = player ? player->GetGold() : 0;
    m_priceForEvolve = unit->get_GoldNeededForNextEvolve();
    // The sign is tested before the cast, because -1 as uint32_t would be 4294967295. A price of
    // 500 gives false with 499 gold and true with 500.
    m_isEnoughGoldForEvolve = m_priceForEvolve < 0 || gold >= static_cast<uint32_t>(m_priceForEvolve);
    const std::string price = UnitStepPopupText::Price(m_priceForEvolve, gold);
    if (Alive(m_UnitNameLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_UnitNameLabel, unit, true);
    Key(m_yesButtonLabel, "YES_TEXT");
    Key(m_noButtonLabel, "NO_TEXT");
    Key(m_StatHp, "HP_TEXT");
    Key(m_StatAtk, "ATK_TEXT");
    Key(m_StatDef, "DEF_TEXT");
    Key(m_StatDex, "DEX_TEXT");
    Key(m_StatRec, "REC_TEXT");
    // Each stat line pairs the unit's present total with the matching next-rarity figure; Stat
    // turns the two into one text.
    Put(m_StatHpValue, UnitStepPopupText::Stat(unit->GetTotalHP(), unit->GetNextRarityHP()));
    Put(m_StatAtkValue, UnitStepPopupText::Stat(unit->GetTotalAttack(), unit->GetNextRarityAtk()));
    Put(m_StatDefValue, UnitStepPopupText::Stat(unit->GetTotalDefense(), unit->GetNextRarityDef()));
    Put(m_StatDexValue, UnitStepPopupText::Stat(unit->GetTotalDex(), unit->GetNextRarityDex()));
    Put(m_StatRecValue, UnitStepPopupText::Stat(unit->GetTotalRecovery(), unit->GetNextRarityRec()));
    if (Alive(m_rarityControl))
        m_rarityControl->SetRarity(unit->GetRarity(), true);
    if (Alive(m_levelLabel))
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(unit->GetCurrentLevel());
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_levelLabel, String::NewUtf8("UNIT_LEVEL_TINY_TEXT"),
                                                              false, args);
    }
    // Rank 1 is the base and shows no badge. Rank 3 gives the rank colour followed by "+2". For
    // rank 1 the label is set to an empty text, so a refilled popup does not keep the previous
    // unit's badge.
    const bool ranked = unit->rank > 1;
    if (Alive(m_promotionBackground))
        m_promotionBackground->SetActive(ranked);
    Put(m_framePromotionLabel,
        ranked ? objrt::ToUtf8(unit->GetPromoRankColor()) + "+" + std::to_string(unit->rank - 1) : std::string());
    if (Alive(m_evolveFromRarity))
        m_evolveFromRarity->SetRarity(unit->GetRarity(), true);
    // A unit of rarity 3 shows 3 in the first control and 4 here.
    if (Alive(m_evolveToRarity))
        m_evolveToRarity->SetRarity(unit->GetRarity() + 1, true);
    // The spaces, full stop, line break and question mark are added here, so the two localized
    // texts should not bring their own.
    Put(m_promoUnitLabel,
        objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8("UNIT_PROMOTE_REQUIRES_TEXT"), get_gameObject())) + " " +
            price + " " + objrt::ToUtf8(MorvaConstant::S().GOLD_ICON_TEXT) + ". \n" +
            objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8("UNIT_PROMOTE_PROCEED_TEXT"), get_gameObject())) + "?");
    Key(m_HeaderLabel, "HEADER_UNIT_EVOLVE_TEXT");
}

void UnitEvolvePopupHandler::OnYesButtonClicked()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<PopupService> popups = UlviBase::Service::Get<PopupService>();
    const uint32_t gold = player ? player->GetGold() : 0;
    auto none = objrt::Array<Ref<System::Object>>::New(0);
    // The price is the one Init stored, but the gold is read afresh because it can change while
    // the popup is open.
    if (player && (m_priceForEvolve < 0 || gold >= static_cast<uint32_t>(m_priceForEvolve)))
    {
        // A negative price (bad master data) goes to the deduction as well, which refuses it.
        if (player->DeductGold(static_cast<uint32_t>(m_priceForEvolve)))
        {
            // Spending is reported only after the deduction has succeeded.
            AnalyticsManager::trackResourceSpending(AnalyticsManager::SPEND_EVENT::EVOLVE_UNIT,
                                                    AnalyticsManager::RESOURCE_TYPE::GOLD, m_priceForEvolve);
            // The popup closes before the event goes out. In the other order, a popup opened by a
            // listener would be the topmost one and would be closed in place of this one.
            if (popups)
                popups->CloseTopestAnimatedPopup(true, false);
            auto args = objrt::Array<Ref<System::Object>>::New(1);
            (*args)[0] = m_unit;
            VantaExtensions::DelegateExtensions::InvokeEvent(S().OnEvolvePopupClickedEvent, args);
        }
        else
            VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInsufficientGoldEvent, none);
        // Both results of the deduction end here, so the info popup below appears only when there
        // is no player or too little gold.
        return;
    }
    if (popups)
        popups->ShowGeneralInfoPopup(
            SqlText::LoadSqlText(String::NewUtf8("VILLAGE_INSUFFICIENT_GOLD_TEXT"), get_gameObject()),
            SqlText::LoadSqlText(String::NewUtf8("NOT_ENOUGH_GOLD_TEXT"), get_gameObject()), String::Empty(), true,
            nullptr, false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInsufficientGoldEvent, none);
}

// Nothing has been charged at this point, so closing is all that is needed.
void UnitEvolvePopupHandler::OnNoButtonClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitEvolvePopupHandler, "", "UnitEvolvePopupHandler")
{
    using T = game::UnitEvolvePopupHandler;
    // The events are static, so a listener can subscribe without holding a popup instance.
    c.StaticField("OnEvolvePopupClickedEvent", &T::Statics::OnEvolvePopupClickedEvent, Public);
    c.StaticField("OnInsufficientGoldEvent", &T::Statics::OnInsufficientGoldEvent, Public);
    // Registers the fields that the header takes from MORVA_UNIT_STEP_POPUP_FIELDS; the macro and
    // this function have to change together.
    game::RegisterUnitStepPopupFields<T>(c);
    c.Field("m_evolveFromRarity", &T::m_evolveFromRarity, Public);
    c.Field("m_evolveToRarity", &T::m_evolveToRarity, Public);
    c.Field("m_evolveBtn", &T::m_evolveBtn, Public);
    // The unit, price and gold flag are run-time state written by Init, hence NotSerialized.
    c.Field("m_unit", &T::m_unit, Private | NotSerialized);
    c.Field("m_priceForEvolve", &T::m_priceForEvolve, Private | NotSerialized);
    c.Field("m_isEnoughGoldForEvolve", &T::m_isEnoughGoldForEvolve, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("OnYesButtonClicked", &T::OnYesButtonClicked, Public);
    c.Method("OnNoButtonClicked", &T::OnNoButtonClicked, Public);
    c.Method("GetYesButton", &T::GetYesButton, Public);
}
