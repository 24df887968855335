/*
 * Shows the evolution materials as a grid and decides what a tap on one of them opens. The layer's
 * Awake has the grid load the table, sort it by id and create its cells, which all read the same
 * list object. A tapped cell sends its data index through a static event, and the grid takes the
 * material one row above as the ingredient. The sort order and the row width are therefore part of
 * the crafting rule and not just layout. A successful combination rebuilds the whole grid, which
 * also refreshes the amounts.
 */
#include "game/screens/village/MaterialHouseLayerHandler.h"

#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/base/GameLoader.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/content/MorvaExtensions.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/EvolutionMaterialRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/screens/village/EvoMaterialCraftPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
Ref<String> Str(const std::string& text)
{
    return String::NewUtf8(text);
}

// Gives null while there is no loader; InitMasterList treats that like a missing table.
Ref<GameMetaManager> MetaManager()
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::get_Instance();
    return loader ? loader->get_MetaDataManager().As<GameMetaManager>() : Ref<GameMetaManager>(nullptr);
}
} // namespace

// ---------------------------------------------------------------- the grid

int32_t MaterialMasterScrollList::GetCurrentItemAmount(Ref<MEvolutionMaterial> evoItem)
{
    // Uses the craft popup's own count, so the grid and the popup cannot disagree about what is
    // owned.
    return EvoMaterialCraftPopupHandler::GetCurrentItemAmount(evoItem);
}

bool MaterialMasterScrollList::IsItemCraftable(Ref<MEvolutionMaterial> requiredEvoMat)
{
    // Ten pieces make one: 37 owned gives 3 and is craftable, 9 gives 0 and is not. The upper
    // limit 99999 is excluded too, and OnItemSelected applies the same two exclusions.
    const int32_t combinable = std::clamp(GetCurrentItemAmount(requiredEvoMat) / 10, 0, 99999);
    return combinable >= 1 && combinable != 99999;
}

// Runs on Awake and again after each successful combination, so it has to work on a grid that is
// already filled.
void MaterialMasterScrollList::InitMasterList()
{
    SetDefaultValues();
    // The list is emptied and refilled, not replaced, because the cells keep a reference to this
    // very object. Without the clear, a rebuild would add every material a second time.
    m_evoMaterialList->Clear();
    // Without a player the list stays empty and no data is handed out, yet the grid is still
    // created, with a count of 0.
    if (GameUtility::GetGamePlayer())
    {
        Ref<GameMetaManager> manager = MetaManager();
        Ref<UlviBase::MetaTable<MEvolutionMaterial>> table =
            manager ? manager->GetMetaTable<UlviBase::MetaTable<MEvolutionMaterial>>("evo_material_list") : nullptr;
        // A missing table is only warned about, and the code goes on with an empty list. Null
        // entries are left out while filling, which the sort depends on because its comparers read
        // each entry without a check.
        if (!table || !table->data)
            ::D::Warn(Str("No evo_material_list table: the material house is empty"), false);
        else
            for (auto entry : *table->data)
                if (entry.value)
                    m_evoMaterialList->Add(entry.value);
        // The cells expect this shape: an array whose slot 0 is the material list, as read in
        // MaterialScrollListItem::SetData.
        auto data = ListRecycling::Data::New(1);
        (*data)[0] = m_evoMaterialList;
        SetData(data);
    }
    // With 32 materials the count becomes 25, while the list itself keeps all 32. It must be set
    // before SortListOrder, which passes it on to CreateList.
    m_realDataCount = std::min(m_evoMaterialList->get_Count(), kMaxCells);
    m_sortType = OrderType::ID;
    SortListOrder(m_evoMaterialList, OrderType::ID);
}

int32_t SortEvolveMatByID::Compare(Ref<MEvolutionMaterial> left, Ref<MEvolutionMaterial> right)
{
    // The ids are compared, not subtracted: they are unsigned, so 3 - 5 would wrap to a huge
    // positive number and turn the order round.
    const uint32_t l = left->get_ID();
    const uint32_t r = right->get_ID();
    return r < l ? 1 : l < r ? -1 : 0;
}

int32_t SortEvolveMatByTierLevel::Compare(Ref<MEvolutionMaterial> left, Ref<MEvolutionMaterial> right)
{
    // Materials of one tier compare as equal, and std::sort promises no particular order among
    // them.
    const int32_t l = left->get_Tier();
    const int32_t r = right->get_Tier();
    return r < l ? 1 : l < r ? -1 : 0;
}

// Sorts the list in place and then creates the grid. A null list or another order value skips the
// sorting but not the creation.
void MaterialMasterScrollList::SortListOrder(Ref<Materials> targetList, OrderType orderType)
{
    if (targetList && (orderType == OrderType::ID || orderType == OrderType::Tier))
    {
        // The entries are parked here while the list is cleared, then added back in order, so the
        // list object the cells share stays the same.
        std::vector<objrt::Handle<MEvolutionMaterial>> held;
        for (int32_t i = 0; i < targetList->get_Count(); ++i)
            held.emplace_back(targetList->get_Item(i));
        Ref<SortEvolveMatByID> byId = objrt::New<SortEvolveMatByID>();
        Ref<SortEvolveMatByTierLevel> byTier = objrt::New<SortEvolveMatByTierLevel>();
        // std::sort needs a strict order, so only a negative result counts as smaller; equal keys
        // must give false.
        std::sort(held.begin(), held.end(), [&](const auto& a, const auto& b) {
            return (orderType == OrderType::ID ? byId->Compare(a.Target(), b.Target())
                                               : byTier->Compare(a.Target(), b.Target())) < 0;
        });
        targetList->Clear();
        for (const auto& h : held)
            targetList->Add(h.Target());
    }
    // The first argument is a full screen of cells, such as 5 per row times 6 rows for 30, and the
    // second is the number of materials to show, capped at 25.
    CreateList(m_numItemPerRow * m_visibleRow, m_realDataCount, m_numItemPerRow, m_widthGap, m_heightGap,
               ListType::Vertical, false);
}

void MaterialMasterScrollList::RefreshListContent(int32_t index)
{
    // The cell is placed first, then given the data, then the base fills it again.
    Ref<VE::GameObject> go = ListRecycling::At(m_createdItems, index);
    Ref<MultiDimensionListItem> item =
        VE::Object::op_Implicit(go) ? go->GetComponent<MultiDimensionListItem>() : Ref<MultiDimensionListItem>(nullptr);
    if (VE::Object::op_Implicit(item))
    {
        // InitItem already tries to fill the cell. A new cell still has its own empty list at that
        // point, so PopulateData warns and returns until SetData has supplied the shared one.
        item->InitItem(m_startPos, index, m_visibleRow, m_numItemPerRow, m_dataCount, m_widthGap, m_heightGap,
                       m_listType, m_loop);
        if (m_data)
            item->SetData(m_data);
    }
    MultiDimensionList::RefreshListContent(index);
}

void MaterialMasterScrollList::OnItemSelected(Args param)
{
    // The event carries an untyped array, so a missing or empty one is dropped before the index is
    // unboxed.
    if (!param || param->Length() < 1 || !(*param)[0])
        return;
    const int32_t i = objrt::Unbox<int32_t>((*param)[0]);
    const int32_t n = m_evoMaterialList->get_Count();
    const int32_t c = m_numItemPerRow;
    Ref<PopupService> popups = Popups();
    // The first row has nothing above it, and an incomplete last row is refused. With 23 materials
    // in rows of 5 the limit is 23 - 1 - 3 = 19, so indexes 5 to 19 pass; with 25 it is 24. The
    // test for c below 1 comes first and keeps the modulo from dividing by zero.
    if (c < 1 || i < c || i > n - 1 - (n % c))
    {
        if (popups)
            popups->ShowGeneralInfoPopup(Str("Invalid Evolution"), Str("This item cannot be combined"), nullptr, false,
                                         nullptr, false);
        return;
    }
    if (i - c >= n)
    {
        ::D::Error(Str("Evo Material Index out of bounds!"), false);
        return;
    }
    // One row up is the ingredient: in rows of 5, tapping index 12 makes that material out of the
    // one at index 7.
    Ref<MEvolutionMaterial> required = m_evoMaterialList->get_Item(i - c);
    Ref<MEvolutionMaterial> target = m_evoMaterialList->get_Item(i);
    const int32_t owned = GetCurrentItemAmount(required);
    // The ingredient's amount decides, not the tapped material's: 34 owned allow 3 combinations
    // and open the combine popup, 9 allow none.
    const int32_t combinable = std::clamp(owned / 10, 0, 99999);
    if (!popups)
        return;
    // This popup also gets the owned amount and the 10 needed; the combine popup gets the two
    // materials only.
    if (combinable == 0 || combinable == 99999)
        popups->ShowInsufficientCraftPopup(target, required, owned, 10);
    else
        popups->ShowEvoMaterialCombinePopup(target, required);
}

void MaterialMasterScrollList::OnEnable()
{
    Ref<MaterialMasterScrollList> self(this);
    // The delegates are kept in fields so that OnDisable can remove the same ones it added. The
    // events are static and outlive this grid, so a handler left behind would still be called.
    m_onSelected = objrt::NewDelegate<UlviAction>(self, &MaterialMasterScrollList::OnItemSelected);
    m_onCombined = objrt::NewDelegate<UlviAction>(self, &MaterialMasterScrollList::OnCraftSuccess);
    objrt::AddHandler(MaterialScrollListItem::S().OnEvoMaterialSelected, m_onSelected);
    objrt::AddHandler(EvoMaterialCraftPopupHandler::S().OnEvoMaterialCombineSuccess, m_onCombined);
}

void MaterialMasterScrollList::OnDisable()
{
    // While disabled the grid hears neither taps nor combinations, so a combination finished in
    // that time does not rebuild it.
    objrt::RemoveHandler(MaterialScrollListItem::S().OnEvoMaterialSelected, m_onSelected);
    objrt::RemoveHandler(EvoMaterialCraftPopupHandler::S().OnEvoMaterialCombineSuccess, m_onCombined);
}

// ---------------------------------------------------------------- a cell

void MaterialScrollListItem::SetData(Ref<ListRecycling::Data> data)
{
    // Data that is null, empty or of another type is ignored, and the cell keeps the list it had.
    if (data && data->Length() > 0 && (*data)[0])
        if (Ref<Materials> list = (*data)[0].As<Materials>())
            m_itemList = list;
}

void MaterialScrollListItem::InitItem(Vector3 startPos, int32_t index, int32_t poolRows, int32_t itemsPerRow,
                                      int32_t dataCount, int32_t widthGap, int32_t heightGap, ListType listType,
                                      bool loop)
{
    // The base sets up the cell first; the material is filled in afterwards.
    MultiDimensionListItem::InitItem(startPos, index, poolRows, itemsPerRow, dataCount, widthGap, heightGap, listType,
                                     loop);
    PopulateData(index);
}

void MaterialScrollListItem::UpdateItem(int32_t index)
{
    // This index is what a tap reports, so it has to follow the cell whenever it is recycled.
    m_dataIndex = index;
    // Index 12 in 5 columns lies in row 2. With no columns set the row is 0, which avoids a
    // division by zero.
    m_currentRow = m_realCol > 0 ? index / m_realCol : 0;
    // A cell recycled past the grid's last material is blank, as the grid's other cells
    // past their data are; it would go on showing the material it showed before.
    setEmpty(index >= m_totalRealItem);
    PopulateData(index);
}

void MaterialScrollListItem::PopulateData(int32_t currentIndex)
{
    // The index is checked against the whole list, not the capped count. Outside it the method
    // returns early, so m_item and the widgets keep what they had.
    if (!m_itemList || currentIndex < 0 || currentIndex >= m_itemList->get_Count())
    {
        ::D::Warn(Str("No Evolution materials data"), false);
        return;
    }
    m_item = m_itemList->get_Item(currentIndex);
    if (!m_item)
        return;
    if (Alive(m_itemTitleLabel))
    {
        // The title object is switched off, yet its text is still set, so the hidden label matches
        // the material.
        m_itemTitleLabel->get_gameObject()->SetActive(false);
        if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
            texts->SetLocalizedEvolutionMaterialName(m_itemTitleLabel, m_item->get_ID(), true);
    }
    if (Alive(m_ImageObj))
        m_ImageObj->get_gameObject()->SetActive(true);
    MorvaCommon::SetItemIconTexture(m_ImageObj, m_item->get_ID(), false);
    if (Alive(m_itemQtyLabel))
    {
        m_itemQtyLabel->get_gameObject()->SetActive(true);
        // The amount is read once, at fill time. It does not follow later changes by itself, which
        // is why a combination has to rebuild the grid.
        m_itemQtyLabel->set_text(Str(std::to_string(MaterialMasterScrollList::GetCurrentItemAmount(m_item))));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_itemQtyLabel, 0, 0);
    }
}

void MaterialScrollListItem::OnEvoMaterialClicked()
{
    // The index is sent instead of the material because the grid finds the ingredient by position.
    // It must be boxed as an int, the type OnItemSelected unboxes.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(m_dataIndex);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnEvoMaterialSelected, args);
}

// ---------------------------------------------------------------- the layer

void MaterialHouseLayerHandler::Awake()
{
    InitLocalizedText();
    // Without a live grid the layer still shows its texts.
    if (Alive(m_materialMasterScroll))
        m_materialMasterScroll->InitMasterList();
}

void MaterialHouseLayerHandler::InitLocalizedText()
{
    if (Alive(m_titleLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(m_titleLabel, Str("VILLAGE_TOOLSHED_TEXT"), true, nullptr);
    if (Alive(m_materialHouseDescriptionLabel))
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(
            m_materialHouseDescriptionLabel, Str("VILLAGE_MATERIALHOUSEDESCRIPTION_TEXT"), true, nullptr);
}

void MaterialHouseLayerHandler::OnCloseClicked()
{
    // Without a popup service the click does nothing. Otherwise the navigation layer is brought
    // back before the popup is closed.
    if (Ref<PopupService> popups = Popups())
    {
        popups->ShowNavigationLayer(true);
        popups->CloseTopestAnimatedPopup(true, false);
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SortEvolveMatByID, "", "SortEvolveMatByID")
{
    using T = game::SortEvolveMatByID;
    c.Ctor(&T::ctor);
    c.Method("Compare", &T::Compare, Public);
}

OBJRT_REGISTER(game::SortEvolveMatByTierLevel, "", "SortEvolveMatByTierLevel")
{
    using T = game::SortEvolveMatByTierLevel;
    c.Ctor(&T::ctor);
    c.Method("Compare", &T::Compare, Public);
}

// The grid's list, counts and delegates are NotSerialized, as they are built at run time.
OBJRT_REGISTER(game::MaterialMasterScrollList, "", "MaterialMasterScrollList")
{
    using T = game::MaterialMasterScrollList;
    c.Field("m_realDataCount", &T::m_realDataCount, Private | NotSerialized);
    c.Field("m_lastChoice", &T::m_lastChoice, Private | NotSerialized);
    c.Field("m_soloItem", &T::m_soloItem, Public);
    c.Field("m_evoMaterialList", &T::m_evoMaterialList, Private | NotSerialized);
    c.Field("m_sortType", &T::m_sortType, Private | NotSerialized);
    c.Field("m_onSelected", &T::m_onSelected, Private | NotSerialized);
    c.Field("m_onCombined", &T::m_onCombined, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitMasterList", &T::InitMasterList, Public);
    c.Method("OnItemSelected", &T::OnItemSelected, Public);
    c.Method("OnCraftSuccess", &T::OnCraftSuccess, Public);
    c.Method("OnEnable", &T::OnEnable, Public);
    c.Method("OnDisable", &T::OnDisable, Public);
}

OBJRT_REGISTER(game::MaterialScrollListItem, "", "MaterialScrollListItem")
{
    using T = game::MaterialScrollListItem;
    c.StaticField("OnItemScrollMenuSelected", &T::Statics::OnItemScrollMenuSelected, Public);
    c.StaticField("OnItemScrollMenuUnSelected", &T::Statics::OnItemScrollMenuUnSelected, Public);
    c.StaticField("OnEvoMaterialSelected", &T::Statics::OnEvoMaterialSelected, Public);
    c.Field("m_itemTitleLabel", &T::m_itemTitleLabel, Public);
    c.Field("m_itemQtyLabel", &T::m_itemQtyLabel, Public);
    c.Field("m_ImageObj", &T::m_ImageObj, Public);
    c.Field("m_itemList", &T::m_itemList, Private | NotSerialized);
    c.Field("m_item", &T::m_item, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Public);
    c.Method("OnEvoMaterialClicked", &T::OnEvoMaterialClicked, Public);
}

OBJRT_REGISTER(game::MaterialHouseLayerHandler, "", "MaterialHouseLayerHandler")
{
    using T = game::MaterialHouseLayerHandler;
    c.Field("m_materialMasterScroll", &T::m_materialMasterScroll, Public);
    c.Field("m_titleLabel", &T::m_titleLabel, Public);
    c.Field("m_materialHouseDescriptionLabel", &T::m_materialHouseDescriptionLabel, Public);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("InitLocalizedText", &T::InitLocalizedText, Public);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}

// The numbers must match the values of OrderType in the header.
OBJRT_REGISTER(game::MaterialMasterScrollList::OrderType, "", "OrderType")
{
    c.Enum({{"ID", 0}, {"Tier", 1}});
}
