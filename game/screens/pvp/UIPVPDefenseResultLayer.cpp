/*
 * Shows the defence battles as a list of rows, with a total and a popup on a league change. The
 * layer's `Init` writes the total and passes the battles to the list handler, wrapped in a
 * one-element data array. The list handler unpacks them into `m_defenseDataList` in
 * `RefreshListContent`, and each row then looks up its own battle there by index whenever it is
 * initialized or updated. The data therefore has to be set before the list is built, and a row
 * needs its reference to the list handler to show anything.
 */
#include "game/screens/pvp/UIPVPDefenseResultLayer.h"

#include "game/base/Service.h"
#include "game/base/Task.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/battle/data/UnitAssetCollection.h"
#include "game/battle/data/UnitDefinitions.h"
#include "game/content/UnitAssetService.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/screens/shop/ShopWidgets.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UITexture.h"

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using shopui::Text;
using shopui::Utf8;

namespace
{
// Builds the text key from the id, so league 3 reads the text of "ARENA_RANK_3". Each league id
// that can arrive needs such a key.
std::string LeagueName(int32_t leagueId, const Ref<VE::GameObject>& holder = nullptr)
{
    return shopui::Localized(("ARENA_RANK_" + std::to_string(leagueId)).c_str(), holder);
}
}

// The base constructor runs first so that it cannot overwrite the three values set after it.
void UIPVPDefenseResultListHandler::ctor()
{
    UIObjectList::ctor();
    m_itemHeight = 40;
    m_itemGap = 4;
    m_displayItemCnt = 5;
}

// The distance from one row to the next is height plus gap, 40 + 4 = 44 with the constructor's
// values. The number of rows on display is passed apart from the number of battles.
void UIPVPDefenseResultListHandler::InitList(int32_t count, ListType listType, bool isLoop)
{
    InitRows(m_displayItemCnt, count, m_itemHeight + m_itemGap, listType, isLoop);
}

// Takes the battles out of the data array when they are there, and otherwise goes on with the list
// it already has. An index outside the list shows nothing.
void UIPVPDefenseResultListHandler::RefreshListContent(int32_t index)
{
    if (Ref<Battles> battles = ListRecycling::FirstAs<Battles>(m_data))
        m_defenseDataList = battles;
    if (m_defenseDataList && index >= 0 && index < m_defenseDataList->get_Count())
        ShowEntryAt(index, m_defenseDataList->get_Item(index));
}

// The base sets up the row first, then the row fills itself from its index, without waiting for
// `SetData`.
void UIPVPDefenseResultItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                             int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

// Only stores the battle; the labels change in `PopulateData`. A null or empty array keeps the
// battle already held.
void UIPVPDefenseResultItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_defenseData = ListRecycling::FirstAs<PVPBattleLogItem>(data);
}

// A row can come to stand for another index, so its whole content is looked up again after the
// base update.
void UIPVPDefenseResultItemHandler::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

// Reads the battle from the list handler and not from `m_defenseData`, which is only brought up to
// date here. With no list handler, no list or an index out of range, the row keeps what it showed
// before.
void UIPVPDefenseResultItemHandler::PopulateData(int32_t index)
{
    Ref<UIPVPDefenseResultListHandler::Battles> battles =
        Alive(m_defenseResultListHandler) ? m_defenseResultListHandler->m_defenseDataList : nullptr;
    Ref<PVPBattleLogItem> battle =
        battles && index >= 0 && index < battles->get_Count() ? battles->get_Item(index) : Ref<PVPBattleLogItem>(nullptr);
    if (!battle)
        return;
    m_defenseData = battle;
    shopui::Put(m_labelName, Utf8(battle->name));
    if (Alive(m_labelLeagueInfo))
        VantaExtensions::GeneralExtensions::SetLocalizedText(m_labelLeagueInfo, Text(LeagueName(battle->league_id)), true,
                                                             nullptr);
    // The outcome is derived from the points alone, so 0 counts as a defeat: 5 gives the win text
    // and a green "+5 AP", 0 gives the lose text and a red "0 AP".
    const bool won = battle->arena_point >= 1;
    shopui::Key(m_labelBattleResult, won ? "ARENA_WIN" : "ARENA_LOSE");
    if (Alive(m_labelAPGainLose))
    {
        m_labelAPGainLose->set_text(Text(UIPVPDefenseResultLayer::PointsText(battle->arena_point)));
        m_labelAPGainLose->set_color(won ? VE::Color(0, 1, 0, 1) : VE::Color(1, 0, 0, 1));
    }
    // Rows are numbered from 1. The index is widened before the addition so that the largest
    // 32-bit index cannot overflow.
    shopui::Put(m_labelNumber, std::to_string(int64_t{index} + 1));
    MorvaCommon::ShowUnitThumbIcon(this, m_thumbLoad, m_thumbLoadKey, m_textureUnit, static_cast<uint32_t>(battle->leader_id), false);
}

// Waits for a load only when the asset service is there and does not hold the thumbnail yet; in
// the other cases the icon is set at once.
objrt::Coro UIPVPDefenseResultItemHandler::LoadUnitAndSetTexture(Ref<UITexture> texture, uint32_t id)
{
    // Held across the wait so that the object stays valid in memory. The row may still be
    // destroyed by the engine meanwhile, which is why `Alive` is asked again before the texture is
    // touched.
    Ref<UIPVPDefenseResultItemHandler> self(this);
    Ref<UnitAssetService> assets = UlviBase::Service::Get<UnitAssetService>();
    if (assets && !VE::Object::op_Implicit(assets->getAsset(id, UNIT_ASSET_TYPE::THUMB)))
        co_yield Ref<System::Object>(
            VantaExtensions::CoroutineExtensions::StartTask(
                self, Ref<System::Collections::IEnumerator>(
                          assets->loadSingleUnitFlow(id, static_cast<int32_t>(UNIT_ASSET_TYPE::THUMB))))
                ->get_UntilDone());
    if (Alive(self))
        MorvaCommon::SetUnitIconTexture(texture, id, false);
}

void UIPVPDefenseResultLayer::InitLocalizedText()
{
    shopui::Key(m_labelTitle, "ARENA_DEFENSERESULT_TITLE");
    shopui::Key(m_totalLabel, "TOTAL_TEXT");
}

// Used for the rows and for the total, so both read alike: 12 gives "+12 AP", 0 gives "0 AP" and
// -7 gives "-7 AP".
std::string UIPVPDefenseResultLayer::PointsText(int64_t points)
{
    return (points > 0 ? "+" : "") + std::to_string(points) + " AP";
}

// Null data is stored too, but then the total and the list stay as they were.
void UIPVPDefenseResultLayer::Init(Ref<PVPDefenseData> pvpDefenseData)
{
    m_pvpDefenseData = pvpDefenseData;
    if (!pvpDefenseData)
        return;
    const int32_t from = pvpDefenseData->old_league_id, to = pvpDefenseData->new_league_id;
    // A higher league id is the better league: 2 to 3 uses the promotion texts, 3 to 2 the
    // demotion texts, and both name the new league. Equal ids open no popup. The total and the
    // rows are filled in either case.
    if (from != to)
    {
        const bool up = to > from;
        const std::string message = shopui::Formatted(up ? "ARENA_LEAGUE_PROMOTION_MESSAGE" : "ARENA_LEAGUE_DEMOTED_MESSAGE",
                                                      {Text(LeagueName(to))});
        shopui::Info(shopui::Localized(up ? "ARENA_LEAGUE_PROMOTION_TITLE" : "ARENA_LEAGUE_DEMOTED_TITLE"), message,
                     true, false);
    }
    // The total comes with the data and is not added up from the rows.
    shopui::Put(m_labelTotalAPGainLostValue, PointsText(pvpDefenseData->total_ap));
    PopulateData(pvpDefenseData->data_list);
}

void UIPVPDefenseResultLayer::PopulateData(Ref<UIPVPDefenseResultListHandler::Battles> battles)
{
    if (!battles || !Alive(m_pvpDefenseResultListHandler))
        return;
    // The whole list travels as one element of the array, which is the form `RefreshListContent`
    // expects; adding the battles one by one would not be recognized there.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = battles;
    // The data goes in before the rows are set up, so that it is at hand when they ask for their
    // content.
    m_pvpDefenseResultListHandler->SetData(data);
    m_pvpDefenseResultListHandler->InitList(battles->get_Count(), ListType::Vertical, false);
}

void UIPVPDefenseResultLayer::OnCloseButtonClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIPVPDefenseResultListHandler, "", "UIPVPDefenseResultListHandler")
{
    using T = game::UIPVPDefenseResultListHandler;
    c.Field("m_itemHeight", &T::m_itemHeight, Public);
    c.Field("m_itemGap", &T::m_itemGap, Public);
    c.Field("m_displayItemCnt", &T::m_displayItemCnt, Public);
    c.Field("m_defenseDataList", &T::m_defenseDataList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitList", &T::InitList, Public);
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    // Registered without a setter: through the property the list can be read but not replaced.
    c.Property("DefenseDataList", &T::get_DefenseDataList, nullptr, Public);
}

OBJRT_REGISTER(game::UIPVPDefenseResultItemHandler, "", "UIPVPDefenseResultItemHandler")
{
    using T = game::UIPVPDefenseResultItemHandler;
    c.Field("m_labelNumber", &T::m_labelNumber, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_labelLeagueInfo", &T::m_labelLeagueInfo, Public);
    c.Field("m_labelBattleResult", &T::m_labelBattleResult, Public);
    c.Field("m_labelAPGainLose", &T::m_labelAPGainLose, Public);
    c.Field("m_textureUnit", &T::m_textureUnit, Public);
    c.Field("m_defenseResultListHandler", &T::m_defenseResultListHandler, Public);
    // The battle and the state of its thumbnail load belong to the running row, so these three
    // fields are not serialized.
    c.Field("m_defenseData", &T::m_defenseData, Private | NotSerialized);
    c.Field("m_thumbLoad", &T::m_thumbLoad, Private | NotSerialized);
    c.Field("m_thumbLoadKey", &T::m_thumbLoadKey, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("LoadUnitAndSetTexture", &T::LoadUnitAndSetTexture, Public);
}

OBJRT_REGISTER(game::UIPVPDefenseResultLayer, "", "UIPVPDefenseResultLayer")
{
    using T = game::UIPVPDefenseResultLayer;
    c.Field("m_labelTitle", &T::m_labelTitle, Public);
    c.Field("m_labelTotalAPGainLostValue", &T::m_labelTotalAPGainLostValue, Public);
    c.Field("m_totalLabel", &T::m_totalLabel, Public);
    c.Field("m_pvpDefenseResultListHandler", &T::m_pvpDefenseResultListHandler, Public);
    c.Field("m_pvpDefenseData", &T::m_pvpDefenseData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("Init", &T::Init, Public);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("OnCloseButtonClicked", &T::OnCloseButtonClicked, Public);
}
