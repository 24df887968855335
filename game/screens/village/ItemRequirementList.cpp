/*
 * Fills the material cells of a requirement row and lays the row out. The menu's Init counts the
 * requests in its data and creates that many cells; each cell takes the request list in SetData
 * and then, in InitItem, looks up its own index to show name, icon and owned against required
 * count. A tap sends the cell's stored id and count through a static event. CenterInventoryRow
 * works on cells that already exist, so it has to run after Init.
 */
#include "game/screens/village/ItemRequirementList.h"

#include "api/GameObject.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/LocalizationService.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/data/records/RecipeRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/UITexture.h"

#include <algorithm>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

// Having exactly the required number counts as enough: 3 of 5 gives "[FF5500]3[FFFFFF]/5", while 5
// of 5 gives "[2AFF00]5[FFFFFF]/5". The second tag returns the slash and the required number to
// white.
Ref<String> ItemRequirementListItem::CountText(int32_t owned, int32_t required)
{
    return String::NewUtf8(std::string(owned < required ? "[FF5500]" : "[2AFF00]") + std::to_string(owned) +
                           "[FFFFFF]/" + std::to_string(required));
}

void ItemRequirementListItem::SetData(Ref<ListRecycling::Data> data)
{
    // Null data leaves the earlier list in place, whereas an empty array or a null first element
    // clears it.
    if (!data)
        return;
    m_resourceReqList = data->Length() > 0 && (*data)[0] ? (*data)[0].As<Requests>() : nullptr;
}

// The cell needs its list from SetData before this runs, since the content is filled in first and
// the base class then does its own set-up.
void ItemRequirementListItem::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                       int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    PopulateDataToItem(index);
    InventoryMenuItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}

void ItemRequirementListItem::PopulateDataToItem(int32_t index)
{
    // An index outside the list returns before anything is cleared, so the cell keeps its former
    // content and id.
    if (!m_resourceReqList || index < 0 || index >= m_resourceReqList->get_Count())
        return;
    Ref<MMaterialRequestData> request = m_resourceReqList->get_Item(index);
    // A null request also ends in a null material, so the blank branch below covers both cases and
    // the request can be used freely after it.
    Ref<MItemMaterial> material = request ? request->GetMaterial() : nullptr;
    // A cell shown again for a material without a record is blank: it keeps nothing, not even
    // the id a tap would report, of the material it showed before.
    m_itemid = 0;
    m_count = 0;
    if (Alive(m_ImageObj))
        m_ImageObj->get_gameObject()->SetActive(material != nullptr);
    if (!material)
    {
        for (const Ref<UILabel>& label : {m_labelName, m_valueCount})
            if (Alive(label))
                label->set_text(String::NewUtf8(""));
        return;
    }
    if (Ref<LocalizationService> texts = UlviBase::Service::Get<LocalizationService>())
        texts->SetLocalizedItemName(m_labelName, material->get_ID(), true);
    // With no player, or no stack of this material in the inventory, the owned count is 0 and the
    // cell still shows, for example, 0/5.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<Item> held = player ? player->GetItemFromInventory(material->get_ID()) : nullptr;
    const int32_t owned = held ? held->amount : 0;
    if (Alive(m_valueCount))
    {
        m_valueCount->set_text(CountText(owned, request->get_RequestValue()));
        VantaExtensions::GeneralExtensions::ConstraintSize(m_valueCount, 0, 0);
    }
    // Name, owned count and icon are looked up by the record's id; the id that a tap reports is
    // read from the request.
    MorvaCommon::SetItemIconTexture(m_ImageObj, material->get_ID(), false);
    // The cell reports what it shows: a tap names its material and the count needed.
    m_itemid = request->get_MaterialId();
    m_count = request->get_RequestValue();
}

// Slot 0 of the arguments stays null, so handlers must read from slot 1 on. A blank cell still
// raises the event, with id 0 and count 0. The id is boxed as an unsigned integer and must be
// unboxed as one.
void ItemRequirementListItem::OnMaterialClicked()
{
    if (!S().OnReqClickedAction)
        return;
    // The cell itself goes last: a screen tells its own cells from those of a popup over it.
    auto args = objrt::Array<Ref<System::Object>>::New(4);
    (*args)[1] = objrt::Box(m_itemid);
    (*args)[2] = objrt::Box(m_count);
    (*args)[3] = Ref<ItemRequirementListItem>(this);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnReqClickedAction, args);
}

void ItemRequirementListMenu::Init()
{
    // The row never has more cells than m_inventorySize: with a size of 4 and 6 requests it
    // creates 4. Missing data or a null list gives 0, and a negative size is raised to 0 below.
    int32_t n = 0;
    if (m_data && m_data->Length() > 0)
        if (auto requests = (*m_data)[0].As<ItemRequirementListItem::Requests>())
            n = std::min(m_inventorySize, requests->get_Count());
    InitHorizontal(std::max(0, n));
}

void ItemRequirementListMenu::CenterList() { CenterInventoryRow(*this); }

// Shifts the cells from where they stand now, so a second call on the same row would move them
// again. Call it once after each creation of the cells.
void CenterInventoryRow(InventoryListHandler& list)
{
    const int32_t cells = list.m_createdItems ? list.m_createdItems->get_Count() : 0;
    // The gap is counted between cells and not after the last. Three cells of 100 with a gap of 10
    // are 3 * 110 - 10 = 320 wide; in a clip width of 500 the offset is (500 - 320) / 2 = 90.
    const float width = static_cast<float>(list.m_displaySize + list.m_gapSize) * static_cast<float>(cells) -
                        static_cast<float>(list.m_gapSize);
    Ref<UIPanel> panel = list.GetComponent<UIPanel>();
    // Without a panel the clip width is 0, so a row with a positive width gets a negative offset
    // and is left alone.
    const float clip = Alive(panel) ? panel->get_clipRange().z : 0.0f;
    const float offset = (clip - width) * 0.5f;
    // Written as a negated comparison so that a NaN offset also returns here.
    if (!(offset > 0.0f))
        return;
    if (Ref<InventoryMenuDraggablePanel> drag = list.GetComponent<InventoryMenuDraggablePanel>(); Alive(drag))
        drag->set_enabled(false);
    for (int32_t i = 0; i < cells; ++i)
        if (Ref<VE::GameObject> cell = list.m_createdItems->get_Item(i); Alive(cell))
        {
            VantaEngine::Vector3 at = cell->get_transform()->get_localPosition();
            at.x += offset;
            cell->get_transform()->set_localPosition(at);
        }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ClickItemType, "", "ClickItemType")
{
    c.Enum({{"MainPanel", 0}, {"LinksPanel", 1}, {"BreadCrumb", 2}});
}

// Binds the names in quotes to the members, so a member renamed in C++ keeps its registered name
// only if the string is left as it is.
OBJRT_REGISTER(game::ItemRequirementListItem, "", "ItemRequirementListItem")
{
    using T = game::ItemRequirementListItem;
    c.StaticField("OnReqClickedAction", &T::Statics::OnReqClickedAction, Public);
    c.StaticField("OnReqResMatched", &T::Statics::OnReqResMatched, Public);
    c.StaticField("OnReqResUnMatched", &T::Statics::OnReqResUnMatched, Public);
    c.Field("m_valueCount", &T::m_valueCount, Public);
    c.Field("m_labelName", &T::m_labelName, Public);
    c.Field("m_ImageObj", &T::m_ImageObj, Public);
    // The list, the id and the count are run-time state set by SetData and PopulateDataToItem,
    // hence kept out of serialization, unlike the widget references above.
    c.Field("m_resourceReqList", &T::m_resourceReqList, Private | NotSerialized);
    c.Field("m_ItemType", &T::m_ItemType, Public);
    c.Field("m_itemid", &T::m_itemid, Private | NotSerialized);
    c.Field("m_count", &T::m_count, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("SetData", &T::SetData, Public | Virtual);
    // UpdateItem is an empty override in this class: a new index does not refill the cell through
    // it, only through InitItem or PopulateDataToItem.
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateDataToItem", &T::PopulateDataToItem, Public);
    c.Method("OnMaterialClicked", &T::OnMaterialClicked, Public);
    c.Method("get_ID", &T::get_ID, Public);
    c.Method("set_ID", &T::set_ID, Public);
    c.Method("get_count", &T::get_count, Public);
    c.Method("set_count", &T::set_count, Public);
    c.Method("GetLabelCount", &T::GetLabelCount, Public);
    c.Method("GetImageTexture", &T::GetImageTexture, Public);
}

OBJRT_REGISTER(game::ItemRequirementListMenu, "", "ItemRequirementListMenu")
{
    using T = game::ItemRequirementListMenu;
    c.Ctor(&T::ctor);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("CenterList", &T::CenterList, Public);
}
