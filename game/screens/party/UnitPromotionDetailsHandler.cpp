/*
 * Fills a confirmation popup for one step of a unit and carries that step out when it is accepted.
 * Init keeps the unit, the kind of step and the opener's action in fields, then writes the labels;
 * the yes handler works from those same fields, so Init has to run first. Price picks the gold
 * amount for both the text and the payment. After a paid step control goes to the opener's action,
 * then to the popup service and last to the static refresh event, while a failed payment leaves
 * the popup open.
 */
#include "game/screens/party/UnitPromotionDetailsHandler.h"

#include "api/Transform.h"
#include "game/screens/party/UnitStepPopupCommon.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
using UnitStepPopup::Key;
using UnitStepPopup::Put;
// The parent object of the label: the group it stands in.
void ShowGroupOf(const Ref<UILabel>& label, bool on)
{
    if (!Alive(label))
        return;
    // A transform at the top of the hierarchy has no parent, so in that case nothing is switched.
    Ref<VE::Transform> parent = label->get_transform()->get_parent();
    if (parent)
        parent->get_gameObject()->SetActive(on);
}
// Builds the rank mark for a label: the colour text for the level, a plus sign with the number,
// and the closing "[-]". Level 2 gives its colour text followed by "+2[-]".
std::string Rank(int32_t level)
{
    return objrt::ToUtf8(GameUtility::GetUnitColorForPromotionLevel(level)) + "+" + std::to_string(level) + "[-]";
}
}

// Reads the price from the unit at the moment of the call, so the result follows the unit's
// present state and the kind of step given to Init. Without a unit it is 0.
int32_t UnitPromotionDetailsHandler::Price()
{
    if (!m_unit)
        return 0;
    return m_isPromotion ? m_unit->get_GoldNeededForNextPromotion() : m_unit->get_GoldNeededForNextEvolve();
}

void UnitPromotionDetailsHandler::Init(Ref<Unit> unit, bool isPromotion, Ref<UlviAction> yesAction)
{
    // The three fields are replaced before the null check, so an Init without a unit also drops
    // the previous unit and Price returns 0 afterwards. The labels keep whatever they showed.
    m_unit = unit;
    m_isPromotion = isPromotion;
    m_yesAction = yesAction;
    if (!unit)
        return;
    if (Alive(m_UnitTexture))
        MorvaCommon::SetUnitIconTexture(m_UnitTexture, unit->unit_id, false);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The player's gold goes in beside the price; a missing player counts as holding 0 gold. The
    // finished text is used in the last label below.
    const std::string price = UnitStepPopupText::Price(Price(), player ? player->GetGold() : 0);
    if (Alive(m_UnitNameLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_UnitNameLabel, unit, true);
    Key(m_yesButtonLabel, "YES_TEXT");
    Key(m_noButtonLabel, "NO_TEXT");
    Key(m_StatHp, "HP_TEXT");
    Key(m_StatAtk, "ATK_TEXT");
    Key(m_StatDef, "DEF_TEXT");
    Key(m_StatDex, "DEX_TEXT");
    Key(m_StatRec, "REC_TEXT");
    Key(m_HeaderLabel, "ENHANCE_TEXT");
    Put(m_StatHpValue, UnitStepPopupText::Stat(unit->GetTotalHP(), unit->GetNextPromoRankHP()));
    Put(m_StatAtkValue, UnitStepPopupText::Stat(unit->GetTotalAttack(), unit->GetNextPromoRankAtk()));
    Put(m_StatDefValue, UnitStepPopupText::Stat(unit->GetTotalDefense(), unit->GetNextPromoRankDef()));
    Put(m_StatDexValue, UnitStepPopupText::Stat(unit->GetTotalDex(), unit->GetNextPromoRankDex()));
    Put(m_StatRecValue, UnitStepPopupText::Stat(unit->GetTotalRecovery(), unit->GetNextPromoRankRec()));
    if (Alive(m_rarityControl))
        m_rarityControl->SetRarity(unit->GetRarity(), true);
    Put(m_levelLabel, std::to_string(unit->GetCurrentLevel()));
    // Ranks are stored from 1 but shown from 0: rank 1 hides the background and empties the label,
    // while rank 3 shows "+2".
    const bool ranked = unit->rank > 1;
    if (Alive(m_promotionBackground))
        m_promotionBackground->SetActive(ranked);
    Put(m_framePromotionLabel,
        ranked ? objrt::ToUtf8(unit->GetPromoRankColor()) + "+" + std::to_string(unit->rank - 1) : std::string());
    // Both groups go dark before one is lit, so calling Init again for the other kind of step
    // doesn't leave the earlier group visible.
    ShowGroupOf(m_promoteToLabel, false);
    ShowGroupOf(m_evolveFromLabel, false);
    if (isPromotion)
    {
        ShowGroupOf(m_promoteToLabel, true);
        // The next rank is also one above the shown number, so the target is k - 1 and the present
        // one k - 2. With k = 4 the labels read +2 and +3; with k = 2 the present level would be
        // 0, which is written as a plain "+0" without a colour.
        const int32_t k = unit->get_GetNextPromoteRank();
        if (k - 2 > 0)
        {
            if (Alive(m_promoteFromLabel))
                m_promoteFromLabel->get_gameObject()->SetActive(true);
            Put(m_promoteFromLabel, Rank(k - 2));
        }
        else
            Put(m_promoteFromLabel, "+0");
        Put(m_promoteToLabel, Rank(k - 1));
    }
    else
    {
        ShowGroupOf(m_evolveFromLabel, true);
        // Evolution ranks are shown as they are, without the shift used for promotion: a next rank
        // of 4 gives 3 and 4.
        Put(m_evolveFromLabel, std::to_string(unit->get_GetNextEvolveRank() - 1));
        Put(m_evolveToLabel, std::to_string(unit->get_GetNextEvolveRank()));
    }
    Put(m_promoUnitLabel,
        objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8("UNIT_PROMOTE_REQUIRES_TEXT"), get_gameObject())) + " " +
            price + " " + objrt::ToUtf8(MorvaConstant::S().GOLD_ICON_TEXT) + ". \n" +
            objrt::ToUtf8(SqlText::LoadSqlText(String::NewUtf8("UNIT_PROMOTE_PROCEED_TEXT"), get_gameObject())) + "?");
}

void UnitPromotionDetailsHandler::OnYesButtonCliked()
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Taken once before the unit changes, so the amount deducted and the amount reported to
    // analytics are the same.
    const int32_t price = Price();
    auto none = objrt::Array<Ref<System::Object>>::New(0);
    // The price goes to the deduction unchecked; a negative one (bad master data) reads as
    // more gold than anyone holds and is refused.
    const bool paid = player && player->DeductGold(static_cast<uint32_t>(price));
    // Payment comes before the step, and a refusal returns here: the unit isn't raised, the
    // opener's action doesn't run and the popup isn't closed. A missing player or unit ends on the
    // same path.
    if (!paid || !m_unit)
    {
        VantaExtensions::DelegateExtensions::InvokeEvent(S().OnTutorialInsufficientGoldPromote, none);
        return;
    }
    if (m_isPromotion)
    {
        // Only promotions are tracked as gold spending; the evolve branch sends no such event.
        AnalyticsManager::trackResourceSpending(AnalyticsManager::SPEND_EVENT::UNIT_PROMO,
                                                AnalyticsManager::RESOURCE_TYPE::GOLD, price);
        m_unit->Promote();
    }
    else
        m_unit->Evolve();
    // Runs after the unit has been raised and before the popup is told to close, so the opener's
    // action already finds the new rank.
    if (m_yesAction)
        m_yesAction->Invoke(none);
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
    if (S().RefreshListAction)
        S().RefreshListAction->Invoke(none);
}

void UnitPromotionDetailsHandler::OnNoButtonCliked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitPromotionDetailsHandler, "", "UnitPromotionDetailsHandler")
{
    using T = game::UnitPromotionDetailsHandler;
    c.StaticField("RefreshListAction", &T::Statics::RefreshListAction, Public);
    c.StaticField("OnTutorialInsufficientGoldPromote", &T::Statics::OnTutorialInsufficientGoldPromote, Public);
    // Registers the fields that the header brings in through its shared macro; the ones listed
    // below belong to this popup alone.
    game::RegisterUnitStepPopupFields<T>(c);
    c.Field("m_promoteFromLabel", &T::m_promoteFromLabel, Public);
    c.Field("m_promoteToLabel", &T::m_promoteToLabel, Public);
    c.Field("m_evolveFromLabel", &T::m_evolveFromLabel, Public);
    c.Field("m_evolveToLabel", &T::m_evolveToLabel, Public);
    c.Field("m_yesButton", &T::m_yesButton, Public);
    // Init supplies these three at run time, so they are kept out of the serialized data.
    c.Field("m_unit", &T::m_unit, Private | NotSerialized);
    c.Field("m_isPromotion", &T::m_isPromotion, Private | NotSerialized);
    c.Field("m_yesAction", &T::m_yesAction, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("OnYesButtonCliked", &T::OnYesButtonCliked, Public);
    c.Method("OnNoButtonCliked", &T::OnNoButtonCliked, Public);
    c.Method("GetYesButton", &T::GetYesButton, Public);
}
