#include "game/base/Alive.h"
#include "game/screens/party/UnitEvolvePopupHandler.h"

#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/online/AnalyticsManager.h"
#include "game/ui/UnitRarityControlNew.h"
#include "game/screens/party/UnitStepPopupText.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
void Key(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), true, nullptr);
}
void Put(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(String::NewUtf8(text));
}
}

void UnitEvolvePopupHandler::Init(Ref<Unit> unit)
{
    m_unit = unit;
    if (!unit)
        return;
    if (Alive(m_UnitTexture))
        MorvaCommon::SetUnitIconTexture(m_UnitTexture, unit->unit_id, false);
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const uint32_t gold = player ? player->GetGold() : 0;
    m_priceForEvolve = unit->get_GoldNeededForNextEvolve();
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
    const bool ranked = unit->rank > 1;
    if (Alive(m_promotionBackground))
        m_promotionBackground->SetActive(ranked);
    Put(m_framePromotionLabel,
        ranked ? objrt::ToUtf8(unit->GetPromoRankColor()) + "+" + std::to_string(unit->rank - 1) : std::string());
    if (Alive(m_evolveFromRarity))
        m_evolveFromRarity->SetRarity(unit->GetRarity(), true);
    if (Alive(m_evolveToRarity))
        m_evolveToRarity->SetRarity(unit->GetRarity() + 1, true);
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
    if (player && (m_priceForEvolve < 0 || gold >= static_cast<uint32_t>(m_priceForEvolve)))
    {
        if (m_priceForEvolve >= 0 && player->DeductGold(static_cast<uint32_t>(m_priceForEvolve)))
        {
            AnalyticsManager::trackResourceSpending(AnalyticsManager::SPEND_EVENT::EVOLVE_UNIT,
                                                    AnalyticsManager::RESOURCE_TYPE::GOLD, m_priceForEvolve);
            if (popups)
                popups->CloseTopestAnimatedPopup(true, false);
            auto args = objrt::Array<Ref<System::Object>>::New(1);
            (*args)[0] = m_unit;
            VantaExtensions::DelegateExtensions::InvokeEvent(S().OnEvolvePopupClickedEvent, args);
        }
        else
            VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInsufficientGoldEvent, none);
        return;
    }
    if (popups)
        popups->ShowGeneralInfoPopup(
            SqlText::LoadSqlText(String::NewUtf8("VILLAGE_INSUFFICIENT_GOLD_TEXT"), get_gameObject()),
            SqlText::LoadSqlText(String::NewUtf8("NOT_ENOUGH_GOLD_TEXT"), get_gameObject()), String::Empty(), true,
            nullptr, false);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnInsufficientGoldEvent, none);
}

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
    c.StaticField("OnEvolvePopupClickedEvent", &T::Statics::OnEvolvePopupClickedEvent, Public);
    c.StaticField("OnInsufficientGoldEvent", &T::Statics::OnInsufficientGoldEvent, Public);
    c.Field("m_HeaderLabel", &T::m_HeaderLabel, Public);
    c.Field("m_UnitNameLabel", &T::m_UnitNameLabel, Public);
    c.Field("m_UnitTexture", &T::m_UnitTexture, Public);
    c.Field("m_yesButtonLabel", &T::m_yesButtonLabel, Public);
    c.Field("m_noButtonLabel", &T::m_noButtonLabel, Public);
    c.Field("m_rarityControl", &T::m_rarityControl, Public);
    c.Field("m_levelLabel", &T::m_levelLabel, Public);
    c.Field("m_framePromotionLabel", &T::m_framePromotionLabel, Public);
    c.Field("m_promotionBackground", &T::m_promotionBackground, Public);
    c.Field("m_StatHp", &T::m_StatHp, Public);
    c.Field("m_StatAtk", &T::m_StatAtk, Public);
    c.Field("m_StatDef", &T::m_StatDef, Public);
    c.Field("m_StatDex", &T::m_StatDex, Public);
    c.Field("m_StatRec", &T::m_StatRec, Public);
    c.Field("m_StatHpValue", &T::m_StatHpValue, Public);
    c.Field("m_StatAtkValue", &T::m_StatAtkValue, Public);
    c.Field("m_StatDefValue", &T::m_StatDefValue, Public);
    c.Field("m_StatDexValue", &T::m_StatDexValue, Public);
    c.Field("m_StatRecValue", &T::m_StatRecValue, Public);
    c.Field("m_promoUnitLabel", &T::m_promoUnitLabel, Public);
    c.Field("m_evolveFromRarity", &T::m_evolveFromRarity, Public);
    c.Field("m_evolveToRarity", &T::m_evolveToRarity, Public);
    c.Field("m_evolveBtn", &T::m_evolveBtn, Public);
    c.Field("m_unit", &T::m_unit, Private | NotSerialized);
    c.Field("m_priceForEvolve", &T::m_priceForEvolve, Private | NotSerialized);
    c.Field("m_isEnoughGoldForEvolve", &T::m_isEnoughGoldForEvolve, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public);
    c.Method("OnYesButtonClicked", &T::OnYesButtonClicked, Public);
    c.Method("OnNoButtonClicked", &T::OnNoButtonClicked, Public);
    c.Method("GetYesButton", &T::GetYesButton, Public);
}
