/*
 * Shows one VIP rank at a time with its benefits and lets the player step between ranks. Start
 * loads the vip_info records, sorts them by _id and picks a rank; Init then wraps that single
 * record in a new list and hands it to the horizontal list. The cell works out the rank's title,
 * gem requirement and benefit lines, and feeds those lines to a second, vertical list inside
 * itself. Data travels in one-element arrays: slot 0 holds a whole list when given to a list
 * handler, and a single record when given to a cell. Paging repeats the path from Init, with
 * m_nextVipRank as the shared position.
 */
#include "game/screens/shop/VipBenefit.h"

#include "api/services/Debug.h"
#include "game/base/D.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/meta/MetaTable.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/records/VipRecords.h"
#include "game/screens/shop/ShopIAPLayerHandler.h"
#include "game/screens/shop/ShopWidgets.h"

#include <algorithm>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
using namespace shopui;

namespace
{
// Boxes the number because the format arguments are passed as object references, side by side with
// strings.
Ref<System::Object> Num(int32_t value)
{
    return objrt::Box(value);
}

// The created cell at a place of the list, when there is one.
template <class Item> Ref<Item> CellAt(UIObjectList& list, int32_t index)
{
    // The index counts created cells, not data rows, so a row beyond the created cells gives null
    // and callers have to test the result.
    if (!list.m_createdItems || index < 0 || index >= list.m_createdItems->get_Count())
        return nullptr;
    Ref<VantaEngine::GameObject> cell = list.m_createdItems->get_Item(index);
    return Alive(cell) ? cell->GetComponent<Item>() : nullptr;
}

// The list's rows of the first element of its data, or none.
template <class L> Ref<L> FirstOfData(UIObjectList& list)
{
    // The array, its length and its first slot are tested in that order, so an absent or empty
    // array gives null instead of an out-of-range read.
    return list.m_data && list.m_data->Length() > 0 && (*list.m_data)[0] ? (*list.m_data)[0].As<L>() : nullptr;
}
}

void VipBenefitInfoData::ctor()
{
    System::Object::ctor();
    m_string = String::Empty();
}

// Keeps the raw number beside the finished text; the cell displays only the text.
void VipBenefitInfoData::ctor(Ref<String> str, int32_t data)
{
    System::Object::ctor();
    m_string = str;
    m_data = data;
}

int32_t SortVipRankByID::Compare(Ref<MVIPData> lhs, Ref<MVIPData> rhs)
{
    return lhs->_id < rhs->_id ? -1 : 1;
}

// Builds the localisation key from the number, so rank 3 looks up VIP_RANK_3. Ranks here count
// from 0, while record ids are one higher.
std::string VipBenefitLayerHandler::RankName(int32_t rank)
{
    return Localized(("VIP_RANK_" + std::to_string(rank)).c_str());
}

void VipBenefitListHandler::ctor()
{
    UIObjectList::ctor();
    // Together these give a pitch of 270 per cell, the sum passed to the base list whenever it is
    // created.
    m_displayWidth = 260;
    m_gapWidth = 10;
}

void VipBenefitListHandler::CreateList(int32_t realCount, ListType listType, bool isloop)
{
    UIObjectList::CreateList(m_displayCount, realCount, m_displayWidth + m_gapWidth, listType, isloop);
    m_curIndex = 0;
}

// Binds one created cell to its data. The row list is taken again from m_data first, because the
// cell reads its rows back through the list handler; while m_data is null the earlier list stays
// in use.
void VipBenefitListHandler::RefreshListContent(int32_t index)
{
    if (m_data)
        m_vipBenefitList = FirstOfData<VipRanks>(*this);
    Ref<VipBenefitItemHandler> cell = CellAt<VipBenefitItemHandler>(*this, index);
    if (!Alive(cell) || !m_vipBenefitList || index < 0 || index >= m_vipBenefitList->get_Count())
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_vipBenefitList->get_Item(index);
    // SetData has to come before InitItem, which populates the cell at once. InitItem looks up row
    // index + m_startIndex, and when that row exists its record replaces the one set here; with
    // m_startIndex at 0 both are the same row.
    cell->SetData(data);
    cell->InitItem(m_startPos, index + m_startIndex, m_createdItemCnt, m_dataCount, m_size, m_listType, m_loop);
}

void VipBenefitListHandler::UpdateVipInfo(int32_t index)
{
    m_curIndex = index;
    // Cells are picked by remainder, so row 4 goes to cell 1 and row 5 to cell 2, while the cell
    // itself still receives the full row number. A negative index gives a negative remainder or
    // cell 0, and row lookup then rejects it.
    if (Ref<VipBenefitItemHandler> cell = CellAt<VipBenefitItemHandler>(*this, index % 3); Alive(cell))
        cell->UpdateItem(index);
}

void VipBenefitInfoListHandler::ctor()
{
    UIObjectList::ctor();
    m_displayWidth = 260;
    m_gapWidth = 10;
}

void VipBenefitInfoListHandler::CreateList(int32_t realCount, ListType listType, bool isloop)
{
    UIObjectList::CreateList(m_displayCount, realCount, m_displayWidth + m_gapWidth, listType, isloop);
    m_curIndex = 0;
}

// Works like the rank list's refresh, with benefit lines as rows: the list is read from slot 0 of
// m_data, then the cell gets its own line in a one-element array.
void VipBenefitInfoListHandler::RefreshListContent(int32_t index)
{
    if (m_data)
        m_benefitInfoList = FirstOfData<VipBenefitLines>(*this);
    Ref<VipBenefitInfoItemHandler> cell = CellAt<VipBenefitInfoItemHandler>(*this, index);
    if (!Alive(cell) || !m_benefitInfoList || index < 0 || index >= m_benefitInfoList->get_Count())
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = m_benefitInfoList->get_Item(index);
    cell->SetData(data);
    cell->InitItem(m_startPos, index + m_startIndex, m_createdItemCnt, m_dataCount, m_size, m_listType, m_loop);
}

void VipBenefitItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    // A null array is logged and leaves the previous record in place, whereas an empty array or a
    // null first slot clears the record.
    if (!data)
    {
        ::D::Error(Text("--VipBenefitItemHandler no data"), false);
        return;
    }
    m_vipBenefitData = data->Length() > 0 && (*data)[0] ? (*data)[0].As<MVIPData>() : nullptr;
}

void VipBenefitItemHandler::InitItem(Vector3 startPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                                     int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(startPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // The base call comes first so that the item is set up for this index before its labels are
    // filled.
    PopulateData(index);
}

void VipBenefitItemHandler::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

// Fills the cell from the handler's list, not from what SetData stored. An index outside the list,
// or a handler that is gone, returns early and leaves the labels as they were.
void VipBenefitItemHandler::PopulateData(int32_t itemIndex)
{
    Ref<VipRanks> ranks = Alive(m_ListHandler) ? m_ListHandler->get_VipBenefitList() : nullptr;
    if (!ranks || itemIndex < 0 || itemIndex >= ranks->get_Count())
        return;
    m_vipBenefitData = ranks->get_Item(itemIndex);
    if (!m_vipBenefitData)
        return;
    // The rank comes from the record and not from itemIndex, because the page passes a list of
    // one, where the index is 0 for whichever rank is shown. A record with _id 4 is titled as rank
    // 3.
    const int32_t rank = static_cast<int32_t>(m_vipBenefitData->_id) - 1;
    const std::string name = VipBenefitLayerHandler::RankName(rank);
    Put(m_titleLabel, name);
    if (Alive(m_gemRequirementLabel))
        m_gemRequirementLabel->set_text(Text(Formatted("VIP_BENEFIT_INFO_DESCRIPTION_TEXT",
                                                       {Num(m_vipBenefitData->get_RequiredDiamond()), Text(name)})));
    PopulateBenefitInfo();
}

// Turns a record into display lines, in the order of the table below. A null record gives an empty
// list, never null, so the caller can count it directly.
Ref<VipBenefitLines> VipBenefitItemHandler::BenefitLines(Ref<MVIPData> r)
{
    auto lines = objrt::New<VipBenefitLines>();
    if (!r)
        return lines;
    // Each pair ties a value of the record to the localised sentence that takes it as its
    // argument. A new benefit needs one more pair here, and its position decides where it appears.
    const std::pair<int32_t, const char*> kinds[] = {
        {r->bd, "VIP_BENEFIT_INFO_BONUSDIAMOND_TEXT"},
        {r->bdr, "VIP_BENEFIT_INFO_BONUSDROPRATE_TEXT"},
        {r->enc, "VIP_BENEFIT_INFO_ENHANCECOST_TEXT"},
        {r->evc, "VIP_BENEFIT_INFO_EVOLVECOST_TEXT"},
        {r->wp, "VIP_BENEFIT_INFO_FREEMORVAPASS_TEXT"},
        {r->st, "VIP_BENEFIT_INFO_REFILLSTAMINA_TEXT"},
        {r->ae, "VIP_BENEFIT_INFO_REFILL_ARENA_ENERGY_TEXT"},
        {r->edr, "VIP_BENEFIT_INFO_ELITE_DUNGEON_RESET_TEXT"},
        {r->ce, "VIP_BENEFIT_INFO_REFILL_COLOSSUEM_ENERGY_TEXT"},
        {r->fr, "VIP_BENEFIT_INFO_FRONTIER_WAR_RESET_TEXT"},
        {r->uvs, "VIP_BENEFIT_INFO_UNLOCK_VIP_SUMMON_TEXT"},
        {r->sp, "VIP_BENEFIT_INFO_CHANCE_SHOP_PEDDLER_TEXT"},
        {r->bmp, "VIP_BENEFIT_INFO_CHANCE_BLACK_MARKET_TEXT"},
        {r->trb, "VIP_BENEFIT_INFO_DAILY_TASK_REWARD_BONUS_TEXT"},
        {r->gcl, "VIP_BENEFIT_INFO_GOLD_CONVERSION_LIMIT_TEXT"},
        {r->scl, "VIP_BENEFIT_INFO_SHARD_CONVERSION_LIMIT_TEXT"},
    };
    for (const auto& [value, key] : kinds)
        if (value >= 1)
            lines->Add(objrt::New<VipBenefitInfoData>(Text(Formatted(key, {Num(value)})), value));
    return lines;
}

// Rebuilds the nested list for the current record. With no lines it returns before touching that
// list.
void VipBenefitItemHandler::PopulateBenefitInfo()
{
    Ref<VipBenefitLines> lines = BenefitLines(m_vipBenefitData);
    if (lines->get_Count() == 0 || !Alive(m_benefitInfoListHandler))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = lines;
    m_benefitInfoListHandler->SetData(data);
    // The handler declares its own CreateList with fewer parameters, which hides the base one, so
    // the call must name the base. That also bypasses the handler's reset of its index, which is
    // why the index is set separately afterwards.
    m_benefitInfoListHandler->UIObjectList::CreateList(
        m_benefitInfoListHandler->m_displayCount, lines->get_Count(),
        m_benefitInfoListHandler->m_displayWidth + m_benefitInfoListHandler->m_gapWidth, ListType::Vertical, false);
    m_benefitInfoListHandler->set_CurrentIndex(0);
}

void VipBenefitItemHandler::SetBenefitLabel(Ref<UILabel> label)
{
    // Unlike BenefitLines, this writes the sentence for a value of 0 too; a value of 3 reads
    // "Receive 3 Pass Cards per day".
    if (Alive(label) && m_vipBenefitData)
        label->set_text(Text("Receive " + std::to_string(m_vipBenefitData->wp) + " Pass Cards per day"));
}

void VipBenefitInfoItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (!data)
    {
        ::D::Error(Text("--m_benefitInfoData no data"), false);
        return;
    }
    m_benefitInfoData = data->Length() > 0 && (*data)[0] ? (*data)[0].As<VipBenefitInfoData>() : nullptr;
}

void VipBenefitInfoItemHandler::InitItem(Vector3 startPos, int32_t index, int32_t totalCreatedItem,
                                         int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    UIObjectListItem::InitItem(startPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

void VipBenefitInfoItemHandler::UpdateItem(int32_t index)
{
    UIObjectListItem::UpdateItem(index);
    PopulateData(index);
}

// Reads the line back through the nested list handler, so that handler must already have taken its
// rows from m_data. The text was formatted when the line was built and is only copied here.
void VipBenefitInfoItemHandler::PopulateData(int32_t itemIndex)
{
    Ref<VipBenefitLines> lines = Alive(m_benefitInfoListHandler) ? m_benefitInfoListHandler->get_BenefitInfoList() : nullptr;
    if (!lines || itemIndex < 0 || itemIndex >= lines->get_Count())
        return;
    m_benefitInfoData = lines->get_Item(itemIndex);
    if (m_benefitInfoData && Alive(m_description))
        m_description->set_text(m_benefitInfoData->m_string);
}

void VipBenefitLayerHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_dataList = objrt::New<VipRanks>();
}

void VipBenefitLayerHandler::Start()
{
    // Emptied first so that a second run does not append the same ranks again.
    m_dataList->Clear();
    Ref<GameMetaManager> manager = GameUtility::GetMetaManager();
    Ref<UlviBase::MetaTable<MVIPData>> table =
        manager ? manager->GetMetaTable(Text("vip_info")).As<UlviBase::MetaTable<MVIPData>>() : nullptr;
    std::vector<Ref<MVIPData>> records;
    if (table && table->data)
        for (auto entry : *table->data)
            if (entry.value)
                records.push_back(entry.value);
    // Sorting makes the position in m_dataList usable as the rank. This relies on ids running 1,
    // 2, 3 and so on without gaps, so that position 4 holds _id 5.
    std::sort(records.begin(), records.end(),
              [](const Ref<MVIPData>& a, const Ref<MVIPData>& b) { return a->_id < b->_id; });
    for (const Ref<MVIPData>& record : records)
        m_dataList->Add(record);
    // This is a count, so the last valid rank is one less. With 8 records, a player at rank 3
    // starts on 4, and one at rank 7 stays on 7, since min(8, 7) is 7.
    m_maxVipRank = m_dataList->get_Count();
    // Without a rank above 0 there is nothing to page through: the page stays empty.
    if (m_maxVipRank < 2)
    {
        VantaEngine::Debug::LogWarning(Text("vip_info holds no rank above 0"));
        SetActive(m_leftButton, false);
        SetActive(m_rightButton, false);
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    // Without a player the rank counts as 0, and the page opens on rank 1.
    const int32_t rank = player ? player->vip_rank : 0;
    // The rank above the player's, at most the last; Init shows nothing for a rank below 0.
    m_nextVipRank = std::min(rank + 1, m_maxVipRank - 1);
    Init();
    // Rank 1 is the lowest page the buttons reach, so the left button appears only above it.
    if (m_nextVipRank > 1)
    {
        SetActive(m_leftButton, true);
        SetActive(m_rightButton, rank < m_maxVipRank);
    }
    else
    {
        SetActive(m_leftButton, false);
        SetActive(m_rightButton, true);
    }
}

// Redraws the page for m_nextVipRank; callers change that field first and then call this. A value
// outside the list returns before anything is drawn, so the old page remains.
void VipBenefitLayerHandler::Init()
{
    if (m_nextVipRank < 0 || m_nextVipRank >= m_dataList->get_Count())
        return;
    // A fresh one-element list is made for each page, which keeps m_dataList whole for later
    // paging.
    auto one = objrt::New<VipRanks>();
    one->Add(m_dataList->get_Item(m_nextVipRank));
    PopulateData(one);
    if (Alive(m_vipTitleLabel))
    {
        // The page title uses the list position while the cell's title uses _id - 1; the two agree
        // as long as the ids have no gaps.
        m_vipTitleLabel->set_text(Text(RankName(m_nextVipRank)));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_vipTitleLabel, 0, 0);
    }
    Key(m_okButtonLabel, "OK_TEXT");
}

// Hands the list over in slot 0, then creates the cells. The data must be set before the list is
// created, as the cells are filled from it.
void VipBenefitLayerHandler::PopulateData(Ref<VipRanks> dataList)
{
    if (!dataList || dataList->get_Count() == 0 || !Alive(m_vipBenefitListHandler))
        return;
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = dataList;
    m_vipBenefitListHandler->SetData(data);
    m_vipBenefitListHandler->UIObjectList::CreateList(
        m_vipBenefitListHandler->m_displayCount, dataList->get_Count(),
        m_vipBenefitListHandler->m_displayWidth + m_vipBenefitListHandler->m_gapWidth, ListType::Horizontal, false);
    m_vipBenefitListHandler->set_CurrentIndex(0);
}

void VipBenefitLayerHandler::OnLeftClicked()
{
    if (m_maxVipRank < 2)
        return;
    m_nextVipRank -= 1;
    // Clamps at 1, so rank 0 is never paged to: going from 2 to 1 hides the button, and a further
    // call stays on 1.
    if (m_nextVipRank <= 1)
    {
        m_nextVipRank = 1;
        SetActive(m_leftButton, false);
    }
    else
        SetActive(m_leftButton, true);
    SetActive(m_rightButton, true);
    Init();
}

void VipBenefitLayerHandler::OnRightClicked()
{
    if (m_maxVipRank < 2)
        return;
    m_nextVipRank += 1;
    // Clamps at the last record. With 8 records, stepping from 6 to 7 hides the button, and
    // another call would leave the rank at 7. Init comes after the clamp because it uses the rank
    // as an index.
    if (m_nextVipRank >= m_maxVipRank - 1)
    {
        m_nextVipRank = m_maxVipRank - 1;
        SetActive(m_rightButton, false);
    }
    else
        SetActive(m_rightButton, true);
    SetActive(m_leftButton, true);
    Init();
}

// Closes whichever popup is on top rather than naming this one, so it relies on this page being
// topmost when clicked.
void VipBenefitLayerHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = Popups())
        popups->CloseTopestAnimatedPopup(true, false);
}

// Only dismisses the page; no purchase starts here.
void VipBenefitLayerHandler::OnBuyClicked()
{
    OnCloseClicked();
}
}

using namespace objrt::attrs;

// The name strings are separate from the C++ identifiers, so renaming a member does not change its
// registered name.
OBJRT_REGISTER(game::VipBenefitInfoData, "", "VipBenefitInfoData")
{
    using T = game::VipBenefitInfoData;
    c.Field("m_string", &T::m_string, Public);
    c.Field("m_data", &T::m_data, Public);
    // The constructor is overloaded, so each registration spells out the signature to select one.
    c.Ctor<void()>(&T::ctor);
    c.Ctor<void(objrt::Ref<System::String>, int32_t)>(&T::ctor);
}

OBJRT_REGISTER(game::SortVipRankByID, "", "SortVipRankByID")
{
    using T = game::SortVipRankByID;
    c.Ctor(&T::ctor);
    c.Method("Compare", &T::Compare, Public);
}

OBJRT_REGISTER(game::VipBenefitListHandler, "", "VipBenefitListHandler")
{
    using T = game::VipBenefitListHandler;
    c.Field("m_displayWidth", &T::m_displayWidth, Public);
    c.Field("m_gapWidth", &T::m_gapWidth, Public);
    c.Field("m_displayCount", &T::m_displayCount, Public);
    c.Field("m_layerHandler", &T::m_layerHandler, Public);
    // Kept out of serialization because RefreshListContent takes it from m_data again.
    c.Field("m_vipBenefitList", &T::m_vipBenefitList, Private | NotSerialized);
    c.Field("m_curIndex", &T::m_curIndex, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("UpdateVipInfo", &T::UpdateVipInfo, Public);
    c.Property("VipBenefitList", &T::get_VipBenefitList, nullptr, Public);
    c.Property("CurrentIndex", &T::get_CurrentIndex, &T::set_CurrentIndex, Public);
}

OBJRT_REGISTER(game::VipBenefitInfoListHandler, "", "VipBenefitInfoListHandler")
{
    using T = game::VipBenefitInfoListHandler;
    c.Field("m_displayWidth", &T::m_displayWidth, Public);
    c.Field("m_gapWidth", &T::m_gapWidth, Public);
    c.Field("m_displayCount", &T::m_displayCount, Public);
    c.Field("m_benefitInfoList", &T::m_benefitInfoList, Private | NotSerialized);
    c.Field("m_curIndex", &T::m_curIndex, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("BenefitInfoList", &T::get_BenefitInfoList, nullptr, Public);
    c.Property("CurrentIndex", &T::get_CurrentIndex, &T::set_CurrentIndex, Public);
}

OBJRT_REGISTER(game::VipBenefitItemHandler, "", "VipBenefitItemHandler")
{
    using T = game::VipBenefitItemHandler;
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_gemRequirementLabel", &T::m_gemRequirementLabel, Public);
    c.Field("m_BenefitTitleLabel", &T::m_BenefitTitleLabel, Public);
    c.Field("m_BenefitDescLabel", &T::m_BenefitDescLabel, Public);
    c.Field("m_ListHandler", &T::m_ListHandler, Public);
    c.Field("m_benefitInfoListHandler", &T::m_benefitInfoListHandler, Public);
    // Runtime state: SetData and PopulateData assign it.
    c.Field("m_vipBenefitData", &T::m_vipBenefitData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
    c.Method("SetBenefitLabel", &T::SetBenefitLabel, Public);
}

OBJRT_REGISTER(game::VipBenefitInfoItemHandler, "", "VipBenefitInfoItemHandler")
{
    using T = game::VipBenefitInfoItemHandler;
    c.Field("m_description", &T::m_description, Public);
    c.Field("m_benefitInfoListHandler", &T::m_benefitInfoListHandler, Public);
    c.Field("m_benefitInfoData", &T::m_benefitInfoData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public);
    c.Method("UpdateItem", &T::UpdateItem, Public);
}

OBJRT_REGISTER(game::VipBenefitLayerHandler, "", "VipBenefitLayerHandler")
{
    using T = game::VipBenefitLayerHandler;
    c.Field("m_vipBenefitListHandler", &T::m_vipBenefitListHandler, Public);
    c.Field("m_rightButton", &T::m_rightButton, Public);
    c.Field("m_leftButton", &T::m_leftButton, Public);
    c.Field("m_vipTitleLabel", &T::m_vipTitleLabel, Public);
    c.Field("m_okButtonLabel", &T::m_okButtonLabel, Public);
    // The rank, the count and the record list are all worked out again by Start, so none of them
    // is serialized.
    c.Field("m_nextVipRank", &T::m_nextVipRank, Private | NotSerialized);
    c.Field("m_maxVipRank", &T::m_maxVipRank, Private | NotSerialized);
    c.Field("m_dataList", &T::m_dataList, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Start", &T::Start, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("OnLeftClicked", &T::OnLeftClicked, Private);
    c.Method("OnRightClicked", &T::OnRightClicked, Private);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Private);
    c.Method("OnBuyClicked", &T::OnBuyClicked, Private);
}
