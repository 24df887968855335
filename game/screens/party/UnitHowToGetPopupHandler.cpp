/*
 * Shows how many shards of a unit are held against a target, then picks one of two views for their
 * source: a dungeon list or a line of text. Each fill starts with the text view; only the dungeon
 * source with at least one dungeon switches to the list. The handler keeps nothing of the unit
 * between calls, so calling it again with another unit refills the popup.
 */
#include "game/base/Alive.h"
#include "game/screens/party/UnitHowToGetPopupHandler.h"

#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/SqlText.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/PlayableUnitRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <algorithm>
#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{
// Writes the localized text of a key into a label, with no format arguments, and skips a label
// that is not alive.
void Key(const Ref<UILabel>& label, const char* key, bool fit)
{
    if (Alive(label))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, String::NewUtf8(key), fit, nullptr);
}
}

void UnitHowToGetPopupHandler::InitUnitHowToGet(Ref<Unit> unit)
{
    if (!unit)
        return;
    if (Alive(m_unitNameLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_unitNameLabel, unit, true);
    if (Alive(m_UnitTexture))
        MorvaCommon::SetUnitIconTexture(m_UnitTexture, unit->unit_id, false);
    Key(m_UnitHeaderLabel, "GACHA_DUPLICATE_UNIT_TITLE", true);
    Key(m_HowToGetLabel, "UNIT_HOW_TO_GET_TEXT", true);
    Key(m_okButtonLabel, "OK_TEXT", true);

    // The target depends on ownership: the next evolution for an owned unit, the summon for one
    // not owned. With 30 shards and a target of 50 the label reads "30 / 50" and the slider stands
    // at 0.6.
    const int32_t target = unit->is_aquired ? unit->get_ShardNeededForNextEvolve() : unit->get_ShardToSummon();
    if (Alive(m_shardCountLabel))
    {
        m_shardCountLabel->set_text(
            String::NewUtf8(std::to_string(unit->shard_count) + " / " + std::to_string(target)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_shardCountLabel, 0, 0);
    }
    // Both counts are turned into floats before dividing, since 30 / 50 in integers would be 0.
    if (Alive(m_shardCountProgress))
    {
        // A target of 0 counts as full rather than dividing by zero.
        const float ratio = target > 0 ? static_cast<float>(unit->shard_count) / static_cast<float>(target) : 1.0f;
        // Surplus shards are capped on the slider only: 80 of 50 gives 1.6 and is shown as 1.0,
        // while the label still reads "80 / 50".
        m_shardCountProgress->set_sliderValue(std::min(ratio, 1.0f));
    }

    // Switches the list and the text label in opposite directions, so one call never turns both
    // on.
    auto showList = [this](bool on) {
        if (Alive(m_howToGetList))
            m_howToGetList->get_gameObject()->SetActive(on);
        if (Alive(m_otherPlaceObtainableLabel))
            m_otherPlaceObtainableLabel->get_gameObject()->SetActive(!on);
    };
    // Resets the view first, so a list left from an earlier unit is hidden on the paths that
    // return with text.
    showList(false);
    Ref<MPlayerUnitData> data = unit->getMetaUnitData();
    // Missing master data counts as 0, which is None. A number outside the enum matches neither
    // branch below and also ends at the last line of text.
    const auto source = static_cast<UnitShardLocation>(data ? data->get_ShardLocation() : 0);
    if (source == UnitShardLocation::Arena)
    {
        if (Alive(m_otherPlaceObtainableLabel))
        {
            // The arena's own localized name is the single argument of the "redeemable at" text.
            auto args = objrt::Array<Ref<System::Object>>::New(1);
            (*args)[0] = VantaExtensions::MorvaExtensions::LoadSqlText(String::NewUtf8("ARENA_TEXT"), get_gameObject());
            VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
                m_otherPlaceObtainableLabel, String::NewUtf8("UNIT_REDEEMABLE_AT_TEXT"), false, args);
        }
        // Without this return the last line of the method would overwrite the arena text.
        return;
    }
    if (source == UnitShardLocation::Dungeon)
    {
        auto dungeons = GameUtility::GetDungeonListByUnitId(unit->unit_id);
        // A null or empty result falls through to the text for no source, so an empty list is not
        // shown.
        if (dungeons && dungeons->get_Count() > 0)
        {
            showList(true);
            if (Alive(m_howToGetList))
            {
                // The list menu takes an array of data sets; the whole dungeon list goes into slot
                // 0. This local hides the master data of the same name. With 4 dungeons,
                // CreateList gets 4 for both counts.
                auto data = ListRecycling::Data::New(1);
                (*data)[0] = dungeons;
                m_howToGetList->SetData(data);
                m_howToGetList->CreateList(dungeons->get_Count(), dungeons->get_Count(), ListType::Vertical, false);
            }
            return;
        }
    }
    // Reached for None, for Guild to Daily, and for Dungeon when no dungeon was found.
    Key(m_otherPlaceObtainableLabel, "SHARD_LOCATION_NONE", false);
}

// Closes whichever popup is topmost, so it relies on this one being on top. The close button takes
// the same path.
void UnitHowToGetPopupHandler::OnOkButtonClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UnitHowToGetPopupHandler::UnitShardLocation, "", "UnitShardLocation")
{
    // These names and numbers repeat the enum in the header and must stay equal to it.
    c.Enum({{"None", 0},
            {"Dungeon", 1},
            {"Arena", 2},
            {"Guild", 3},
            {"Merchant", 4},
            {"Godfather", 5},
            {"Frontier", 6},
            {"Events", 7},
            {"Daily", 8}});
}

OBJRT_REGISTER(game::UnitHowToGetPopupHandler, "", "UnitHowToGetPopupHandler")
{
    using T = game::UnitHowToGetPopupHandler;
    c.Field("m_howToGetList", &T::m_howToGetList, Public);
    c.Field("m_unitNameLabel", &T::m_unitNameLabel, Public);
    c.Field("m_UnitHeaderLabel", &T::m_UnitHeaderLabel, Public);
    c.Field("m_HowToGetLabel", &T::m_HowToGetLabel, Public);
    c.Field("m_UnitTexture", &T::m_UnitTexture, Public);
    c.Field("m_okButtonLabel", &T::m_okButtonLabel, Public);
    c.Field("m_shardCountLabel", &T::m_shardCountLabel, Public);
    c.Field("m_shardCountProgress", &T::m_shardCountProgress, Public);
    c.Field("m_otherPlaceObtainableLabel", &T::m_otherPlaceObtainableLabel, Public);
    c.Ctor(&T::ctor);
    c.Method("InitUnitHowToGet", &T::InitUnitHowToGet, Public);
    c.Method("OnOkButtonClicked", &T::OnOkButtonClicked, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
}
