/*
 * Runs a confirmation in two steps: InitUnitSummon stores the unit and writes the texts, and the
 * yes handler checks that stored unit again before it charges gold and summons. Both steps take
 * the gold decision from the same base-rarity helper, which keeps the wording in line with the
 * charge. Outcomes leave through two static events, one for refusals and one for list refreshes,
 * besides the popup service and analytics.
 */
#include "game/screens/units/UnitSummonPopupHandler.h"

#include "game/base/Alive.h"
#include "api/GameObject.h"
#include "game/base/AnalyticsFileManager.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/online/AnalyticsManager.h"
#include "game/ui/UnitRarityControlNew.h"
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

namespace unit_summon
{
// A label that is not alive is skipped, so a layout may omit some of them. The args array carries
// the values for the text and is null when there are none.
void SummonText(const Ref<UILabel>& label, const char* key, bool fit, Ref<objrt::Array<Ref<System::Object>>> args)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), fit, args);
}

// A missing unit or missing metadata yields 0, which falls below the threshold of 2 used for both
// the text and the charge.
int32_t BaseRarityOf(const Ref<Unit>& unit)
{
    Ref<MPlayerUnitData> meta = unit ? unit->getMetaUnitData() : nullptr;
    return meta ? meta->get_BaseRarity() : 0;
}

// This only notifies listeners; the caller must still return by itself to stop the summon.
void Refused()
{
    VantaExtensions::DelegateExtensions::InvokeEvent(UnitSummonPopupHandler::S().OnInsufficientGoldEvent,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}
}
using namespace unit_summon;

void UnitSummonPopupHandler::InitUnitSummon(Ref<Unit> unit)
{
    // Returning here keeps the previously stored unit and texts, so a null unit does not clear the
    // popup.
    if (!unit)
        return;
    if (Alive(m_UnitNameLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_UnitNameLabel, unit, true);
    if (Alive(m_UnitTexture))
        MorvaCommon::SetUnitIconTexture(m_UnitTexture, unit->unit_id, false);
    if (Alive(m_rarityControl))
        m_rarityControl->SetRarity(unit->GetRarity(), true);
    m_unitToBeSummoned = unit;
    // Base rarity 1 gets the plain detail text; base rarity 2 gets the price text with the gold
    // amount as its single value.
    if (BaseRarityOf(unit) < 2)
        SummonText(m_SummonConfirmLabel, "UNIT_SUMMON_POPUP_DETAIL_TEXT", true, nullptr);
    else
    {
        auto args = objrt::Array<Ref<System::Object>>::New(1);
        (*args)[0] = objrt::Box(unit->get_GoldNeededForNextEvolve());
        SummonText(m_SummonConfirmLabel, "UNIT_SUMMON_POPUP_PRICE_TEXT", false, args);
    }
    SummonText(m_title, "SUMMON_TEXT", true, nullptr);
    SummonText(m_yesButtonLabel, "YES_TEXT", true, nullptr);
    SummonText(m_noButtonLabel, "NO_TEXT", true, nullptr);
    // The level shown is the constant 1, not a value read from the unit.
    auto level = objrt::Array<Ref<System::Object>>::New(1);
    (*level)[0] = objrt::Box(1);
    SummonText(m_levelLabel, "UNIT_LEVEL_TINY_TEXT", false, level);
}

void UnitSummonPopupHandler::OnYesButtonCliked()
{
    Ref<Unit> unit = m_unitToBeSummoned;
    // The state is tested again at the click, not taken from when the popup was filled. An exact
    // shard count is enough: with 30 needed, 30 passes and 29 is refused.
    if (!unit || unit->is_aquired || unit->shard_count < unit->get_ShardToSummon())
    {
        Refused();
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // The order of the two operands matters: below base rarity 2 DeductGold is not called at all.
    // It is also the last check, so no later refusal can follow once gold has been taken.
    if (BaseRarityOf(unit) >= 2 && !player->DeductGold(static_cast<uint32_t>(unit->get_GoldNeededForNextEvolve())))
    {
        Refused();
        return;
    }
    player->SummonUnit(unit->get_ID());
    Ref<PopupService> popups = Popups();
    if (popups)
    {
        // Closing acts on the topmost popup, so it has to come before the result popup opens; the
        // other way round, the new popup would be the one on top.
        popups->CloseTopestAnimatedPopup(true, false);
        popups->ShowGachaUnitPopup(unit->unit_id, unit->is_aquired);
    }
    // Invoked after SummonUnit, so listeners that rebuild their lists run once the summon call has
    // been made. The action may be unset.
    if (Ref<UlviAction> refresh = S().RefreshListAction)
        refresh->Invoke(objrt::Array<Ref<System::Object>>::New(0));
    AnalyticsManager::trackResourceSpending(UlviBase::Analytics::SPEND_EVENT::UNIT_SHARD_SUMMON,
                                            UlviBase::Analytics::RESOURCE_TYPE::GOLD,
                                            unit->get_GoldNeededForNextEvolve());
}

void UnitSummonPopupHandler::OnNoButtonCliked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

#include "api/CommonClasses.h"

using namespace objrt::attrs;

// The registered names are strings separate from the C++ identifiers, so renaming a member does
// not change the name it is registered under.
OBJRT_REGISTER(game::UnitSummonPopupHandler, "", "UnitSummonPopupHandler")
{
    using T = game::UnitSummonPopupHandler;
    c.StaticField("RefreshListAction", &T::Statics::RefreshListAction, Public);
    c.StaticField("OnInsufficientGoldEvent", &T::Statics::OnInsufficientGoldEvent, Public);
    c.Field("m_UnitNameLabel", &T::m_UnitNameLabel, Public);
    c.Field("m_SummonConfirmLabel", &T::m_SummonConfirmLabel, Public);
    c.Field("m_levelLabel", &T::m_levelLabel, Public);
    c.Field("m_title", &T::m_title, Public);
    c.Field("m_yesButtonLabel", &T::m_yesButtonLabel, Public);
    c.Field("m_noButtonLabel", &T::m_noButtonLabel, Public);
    c.Field("m_UnitTexture", &T::m_UnitTexture, Public);
    c.Field("m_rarityControl", &T::m_rarityControl, Public);
    c.Field("m_summonYesButton", &T::m_summonYesButton, Public);
    c.Field("m_unitToBeSummoned", &T::m_unitToBeSummoned, Private | NotSerialized);
    c.Method("InitUnitSummon", &T::InitUnitSummon, Public);
    c.Method("OnYesButtonCliked", &T::OnYesButtonCliked, Public);
    c.Method("OnNoButtonCliked", &T::OnNoButtonCliked, Public);
    c.Property("GetYesButton", &T::get_GetYesButton, nullptr, Public);
}
