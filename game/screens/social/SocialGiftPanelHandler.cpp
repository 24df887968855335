/*
 * Switches between the panels of the gift screen and fills its lists. SocialGiftPanelHandler shows
 * one view at a time and remembers in m_currentGiftInventoryType what an item click means. The
 * inventory layer turns the player's items into one entry per grid cell and passes them to
 * SocialGiftInventoryListHandler, which sets the data, creates the cells and lays them out. A
 * click on an item comes back through a static event of ItemScrollListItem and, in the
 * gift-sending mode, leads on to the friend list. The gift and friend lists are built with a fixed
 * number of placeholder rows.
 */
#include "game/screens/social/SocialGiftPanelHandler.h"

#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/PlayerRecords.h"
#include "game/data/records/ItemRecords.h"
#include "game/screens/village/ItemScrollListItem.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/delegate.h"

#include <algorithm>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Panels and buttons that are not alive are skipped, so the views below can list their objects
// without checking each one.
void Show(const Ref<VE::GameObject>& object, bool shown)
{
    if (Alive(object))
        object->SetActive(shown);
}
}

// ---- the panel

void SocialGiftPanelHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    m_currentGiftInventoryType = GiftInventoryType::GIFT_FRIEND;
}

void SocialGiftPanelHandler::OnEnable()
{
    // Created once and kept, so that OnDisable removes the same delegate that was added.
    if (!m_onItemClicked)
        m_onItemClicked = objrt::NewDelegate<UlviAction>(this, &SocialGiftPanelHandler::SendGiftToFriend);
    // The click event belongs to the item class, not to one list, so clicks from any list of such
    // items arrive here. SendGiftToFriend filters them by the current mode.
    objrt::AddHandler(ItemScrollListItem::S().OnItemHouseItemClicked, m_onItemClicked);
}

void SocialGiftPanelHandler::OnDisable()
{
    // Stops a disabled panel from reacting to item clicks made elsewhere, and keeps a later enable
    // from adding the handler twice.
    objrt::RemoveHandler(ItemScrollListItem::S().OnItemHouseItemClicked, m_onItemClicked);
}

// Sets the start view: wish list, gift list and the two gift buttons on, the three follow-up
// panels off. The inventory mode is not touched, as the two methods that open an inventory set it.
void SocialGiftPanelHandler::Init()
{
    for (const GO& shown : {m_wishListPanel, m_giftListPanel, m_receiveGiftBtn, m_sendGiftBtn})
        Show(shown, true);
    for (const GO& hidden : {m_giftInventoryPanel, m_giftFriendPanel, m_sendGiftPanel})
        Show(hidden, false);
    // The same number is passed as created rows and as data rows, so each placeholder entry has a
    // row object of its own.
    if (Alive(m_giftListHandler))
        m_giftListHandler->CreateList(kPlaceholderRows, kPlaceholderRows, ListType::Vertical, false);
}

// Opens the inventory to pick an item for the wish list. The wish list panel is not among the
// hidden objects and keeps its current state.
void SocialGiftPanelHandler::InitGiftInventory()
{
    for (const GO& hidden : {m_receiveGiftBtn, m_sendGiftBtn, m_giftListPanel, m_sendGiftPanel, m_giftFriendPanel})
        Show(hidden, false);
    // Set before the inventory is shown, so that a click on one of its items is already judged by
    // the new mode and does not open the friend list.
    m_currentGiftInventoryType = GiftInventoryType::WISHLIST;
    Show(m_giftInventoryPanel, true);
    if (Alive(m_giftInventoryHandler))
        m_giftInventoryHandler->Init();
}

void SocialGiftPanelHandler::InitSendGift()
{
    // Hides all panels, including the one shown again below, so the result does not depend on the
    // view that was open before.
    for (const GO& hidden : {m_giftListPanel, m_sendGiftPanel, m_giftInventoryPanel, m_wishListPanel, m_giftFriendPanel,
                             m_sendGiftBtn, m_receiveGiftBtn})
        Show(hidden, false);
    // This mode is what lets SendGiftToFriend carry on to the friend list after an item click.
    m_currentGiftInventoryType = GiftInventoryType::GIFT_FRIEND;
    Show(m_sendGiftPanel, true);
    if (Alive(m_sendGiftInventoryHandler))
        m_sendGiftInventoryHandler->Init();
}

// Second step of sending a gift. It swaps only two panels and relies on InitSendGift having hidden
// the others.
void SocialGiftPanelHandler::InitSendFriendGift()
{
    Show(m_sendGiftPanel, false);
    Show(m_giftFriendPanel, true);
    if (Alive(m_giftFriendListHandler))
        m_giftFriendListHandler->CreateList(kPlaceholderRows, kPlaceholderRows, ListType::Vertical, false);
}

void SocialGiftPanelHandler::SendGiftToFriend(Args)
{
    // In the WISHLIST mode the click is ignored here, although the same event is raised.
    if (m_currentGiftInventoryType == GiftInventoryType::GIFT_FRIEND)
        InitSendFriendGift();
}

// The two objects stand for one wish list slot, filled or still to be chosen, so one goes off as
// the other comes on.
void SocialGiftPanelHandler::CloseWish(const GO& wish, const GO& select)
{
    Show(wish, false);
    Show(select, true);
}

// ---- the inventory views

void SocialGiftInventoryLayerHandler::ctor()
{
    VE::RiziBehaviour::ctor();
    // Created once; Init empties and refills this same list instead of making a new one.
    m_inventoryList = objrt::New<Items>();
}

// Number of grid cells one item takes: its amount divided by the stack size, rounded up and
// limited by cap. An amount of 250 with stacks of 99 gives (250 + 98) / 99 = 3 cells, or 2 if cap
// is 2.
int32_t SocialGiftInventoryLayerHandler::CellsOf(int32_t amount, int32_t stackSize, int32_t cap)
{
    if (amount <= 0 || cap <= 0)
        return 0;
    // A stack size below 1 cannot be divided by, so the item gets a single cell. The check above
    // has already made sure that cap allows one.
    if (stackSize < 1)
        return 1;
    // Calculated in 64 bits because the rounding term could push an amount near the 32-bit maximum
    // over the limit.
    const int64_t cells = (static_cast<int64_t>(amount) + stackSize - 1) / stackSize;
    // Limited before narrowing: the result is at most cap, which is itself a 32-bit value, so the
    // cast loses nothing.
    return static_cast<int32_t>(std::min<int64_t>(cells, cap));
}

// Rebuilds the cell list from the player's inventory and passes it to the grid. With no player or
// no inventory the list is empty but still passed on, so the grid is set up with zero entries.
void SocialGiftInventoryLayerHandler::Init()
{
    m_inventoryList->Clear();
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (player && player->item_inventory)
    {
        // At least 1, so a limit of zero or less does not make CellsOf return 0 for everything.
        // The cap applies to each inventory entry separately, not to the sum of all cells.
        const int32_t cap = std::max(1, player->GetCurrentItemInventoryLimit());
        for (auto entry : *player->item_inventory)
        {
            Ref<Item> item = entry.value;
            if (!item)
                continue;
            Ref<MItemMaterial> record = item->getMetaItem();
            // An item without a record counts as not stackable: an amount of 4 takes 4 cells,
            // within the cap.
            const int32_t cells = CellsOf(item->amount, record ? record->get_StackCount() : 1, cap);
            // The cells hold repeated references to one Item, not copies with a share of the
            // amount. Whoever reads the amount from a cell gets the item's total.
            for (int32_t i = 0; i < cells; ++i)
                m_inventoryList->Add(item);
        }
    }
    if (Alive(m_itemHouseInvenItemListHandler))
        m_itemHouseInvenItemListHandler->InitMasterList(m_inventoryList);
}

void SocialGiftInventoryListHandler::ctor()
{
    // The base constructor runs first, so that the grid values assigned below are the ones that
    // stay.
    MultiDimensionList::ctor();
    m_widthGap = 56;
    m_heightGap = 56;
    // Five cells per row and two visible rows: Fill and SortListOrder multiply them and ask for 10
    // cell objects.
    m_numItemPerRow = 5;
    m_visibleRow = 2;
    m_realDataCount = 0;
    m_invenSlotCount = 0;
    m_lastChoice = 0;
}

// First fill of the grid. It differs from RefreshList only in that Fill also calls
// SetDefaultValues.
void SocialGiftInventoryListHandler::InitMasterList(Ref<SocialGiftInventoryLayerHandler::Items> cells)
{
    Fill(cells, true);
}

void SocialGiftInventoryListHandler::RefreshList(Ref<SocialGiftInventoryLayerHandler::Items> cells)
{
    Fill(cells, false);
}

// Common path of the first fill and the refresh. The data are set before the cells are created,
// and SortListOrder finishes by initializing the list.
void SocialGiftInventoryListHandler::Fill(Ref<SocialGiftInventoryLayerHandler::Items> cells, bool resetDefaults)
{
    // A null list counts as zero entries. Both counters get the same number, and the slot count is
    // what CreateList receives as data size.
    m_realDataCount = m_invenSlotCount = cells ? cells->get_Count() : 0;
    // The list base takes an array of data sources; this grid uses one, so the array has a single
    // slot holding the whole cell list.
    auto data = ListRecycling::Data::New(1);
    (*data)[0] = cells;
    SetData(data);
    if (resetDefaults)
        SetDefaultValues();
    ResetPosition();
    // The first argument is the number of cell objects, the second the number of entries. With 23
    // entries the default grid still asks for only 10 objects.
    CreateList(m_numItemPerRow * m_visibleRow, m_invenSlotCount, m_numItemPerRow, m_widthGap, m_heightGap,
               ListType::Vertical, false);
    // Ends every fill with choice 0, so after a refresh lastChoice is 0 again whatever was chosen
    // before.
    SortListOrder(0);
}

// Remembers the choice for the lastChoice property, then initializes the cells again and returns
// to the start position. The order of the entries in the data is left as it is.
void SocialGiftInventoryListHandler::SortListOrder(int32_t choice)
{
    D::Log(String::NewUtf8("Choice: " + std::to_string(choice)), false);
    m_lastChoice = choice;
    InitializeList(m_numItemPerRow * m_visibleRow, m_numItemPerRow);
    ResetPosition();
}

// The index refers to the created cell objects, 0 to 9 in the default grid, not to the entries of
// the inventory.
void SocialGiftInventoryListHandler::RefreshListContent(int32_t index)
{
    // The cell is placed with the grid's layout first, then given the data; the base
    // refresh fills it again.
    if (m_createdItems && index >= 0 && index < m_createdItems->get_Count())
        if (Ref<VE::GameObject> cell = m_createdItems->get_Item(index); Alive(cell))
            if (Ref<ItemScrollListItem> item = cell->GetComponent<ItemScrollListItem>(); Alive(item))
            {
                item->InitItem(m_startPos, index, m_visibleRow, m_numItemPerRow, m_dataCount, m_widthGap, m_heightGap,
                               m_listType, m_loop);
                // Without data the cell is still placed by the call above but gets no content
                // here.
                if (m_data)
                    item->SetData(m_data);
            }
    // Runs in every case, even for an index outside the created cells or a cell without the item
    // component; the checks above guard only the extra work of this class.
    MultiDimensionList::RefreshListContent(index);
}

// ---- the placeholder lists

void SocialGiftListHandler::ctor()
{
    UIObjectList::ctor();
    // Height and gap together make the distance from row to row: 160 + 10 = 170.
    m_displayHeight = 160;
    m_gapHeight = 10;
    m_selectedItemIndex = 0;
}

// Saves callers from knowing the row size: it adds the 170 and calls the base version, which takes
// the size as its third argument. The qualified name is needed to reach that version, since this
// one hides it.
void SocialGiftListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayHeight + m_gapHeight, listType, loop);
}

void SocialGiftFriendListHandler::ctor()
{
    UIObjectList::ctor();
    // The same spacing as in the gift list, but held in separate fields, so a change there does
    // not reach this list.
    m_displayHeight = 160;
    m_gapHeight = 10;
}

void SocialGiftFriendListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayHeight + m_gapHeight, listType, loop);
}

void SocialGiftMenuItemHandler::ctor()
{
    UIObjectListItem::ctor();
    // Lies outside the valid row indices, which start at 0, so a new row does not pass for the
    // selected first one.
    m_selectIdx = -1;
}

void SocialGiftMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                         int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // The row is named by its index before the base places it; the arguments then go on unchanged.
    NameAfter(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}

void SocialGiftFriendMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                               int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    // Same two steps as in the gift row, repeated because the two row classes have separate
    // overrides.
    NameAfter(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::GiftInventoryType, "", "GiftInventoryType")
{
    // The numbers must match the GiftInventoryType enum, whose values the panel compares to decide
    // what an item click does.
    c.Enum({{"GIFT_FRIEND", 0}, {"WISHLIST", 1}});
}

OBJRT_REGISTER(game::SocialGiftPanelHandler, "", "SocialGiftPanelHandler")
{
    using T = game::SocialGiftPanelHandler;
    c.Ctor(&T::ctor);
    c.Field("m_giftListHandler", &T::m_giftListHandler, Public);
    c.Field("m_giftInventoryHandler", &T::m_giftInventoryHandler, Public);
    c.Field("m_sendGiftInventoryHandler", &T::m_sendGiftInventoryHandler, Public);
    c.Field("m_giftFriendListHandler", &T::m_giftFriendListHandler, Public);
    c.Field("m_receiveGiftBtn", &T::m_receiveGiftBtn, Public);
    c.Field("m_sendGiftBtn", &T::m_sendGiftBtn, Public);
    c.Field("m_wishListPanel", &T::m_wishListPanel, Public);
    c.Field("m_giftListPanel", &T::m_giftListPanel, Public);
    c.Field("m_giftInventoryPanel", &T::m_giftInventoryPanel, Public);
    c.Field("m_sendGiftPanel", &T::m_sendGiftPanel, Public);
    c.Field("m_giftFriendPanel", &T::m_giftFriendPanel, Public);
    c.Field("m_wishList_1", &T::m_wishList_1, Public);
    c.Field("m_wishListSelectGift_1", &T::m_wishListSelectGift_1, Public);
    c.Field("m_wishList_2", &T::m_wishList_2, Public);
    c.Field("m_wishListSelectGift_2", &T::m_wishListSelectGift_2, Public);
    c.Field("m_wishList_3", &T::m_wishList_3, Public);
    c.Field("m_wishListSelectGift_3", &T::m_wishListSelectGift_3, Public);
    // Runtime state, set by the constructor, the inventory methods and OnEnable, and therefore not
    // serialized like the references above.
    c.Field("m_currentGiftInventoryType", &T::m_currentGiftInventoryType, Private | NotSerialized);
    c.Field("m_onItemClicked", &T::m_onItemClicked, Private | NotSerialized);
    // InitGiftInventory, InitSendGift, InitSendFriendGift and CloseWish have no entry here; they
    // are called as ordinary C++ methods.
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("Init", &T::Init, Public);
    c.Method("SendGiftToFriend", &T::SendGiftToFriend, Private);
    c.Method("OnSendGiftClicked", &T::OnSendGiftClicked, Public);
    c.Method("OnCloseSendGiftPanel", &T::OnCloseSendGiftPanel, Public);
    c.Method("OnCloseWishListPanel", &T::OnCloseWishListPanel, Public);
    c.Method("OnSelectWishList1Clicked", &T::OnSelectWishList1Clicked, Public);
    c.Method("OnSelectWishList2Clicked", &T::OnSelectWishList2Clicked, Public);
    c.Method("OnSelectWishList3Clicked", &T::OnSelectWishList3Clicked, Public);
    c.Method("OnCloseWishList1", &T::OnCloseWishList1, Public);
    c.Method("OnCloseWishList2", &T::OnCloseWishList2, Public);
    c.Method("OnCloseWishList3", &T::OnCloseWishList3, Public);
    c.Method("OnReceiveAllClicked", &T::OnReceiveAllClicked, Public);
}

OBJRT_REGISTER(game::SocialGiftInventoryLayerHandler, "", "SocialGiftInventoryLayerHandler")
{
    using T = game::SocialGiftInventoryLayerHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnRefreshInventory", &T::Statics::OnRefreshInventory, Public);
    c.Field("m_itemHouseInvenItemListHandler", &T::m_itemHouseInvenItemListHandler, Public);
    // Not serialized, because Init rebuilds the list from the player's inventory.
    c.Field("m_inventoryList", &T::m_inventoryList, Private | NotSerialized);
    c.Method("Init", &T::Init, Public);
}

OBJRT_REGISTER(game::SocialGiftInventoryListHandler, "", "SocialGiftInventoryListHandler")
{
    using T = game::SocialGiftInventoryListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_realDataCount", &T::m_realDataCount, Private | NotSerialized);
    c.Field("m_invenSlotCount", &T::m_invenSlotCount, Private | NotSerialized);
    c.Field("m_lastChoice", &T::m_lastChoice, Private | NotSerialized);
    c.Field("m_countText", &T::m_countText, Public);
    c.Field("m_itemCountObj", &T::m_itemCountObj, Public);
    c.Method("InitMasterList", &T::InitMasterList, Public);
    c.Method("RefreshList", &T::RefreshList, Public);
    c.Method("SortListOrder", &T::SortListOrder, Public);
    // Marked virtual as it overrides the base refresh, so a call made through the base list
    // reaches the version that also places the cell.
    c.Method("RefreshListContent", &T::RefreshListContent, Public | Virtual);
    // The null setter makes the property read-only to the runtime; the value changes only through
    // SortListOrder.
    c.Property("lastChoice", &T::get_lastChoice, nullptr, Public);
}

OBJRT_REGISTER(game::SocialGiftListHandler, "", "SocialGiftListHandler")
{
    using T = game::SocialGiftListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayHeight", &T::m_displayHeight, Private | NotSerialized);
    c.Field("m_gapHeight", &T::m_gapHeight, Private | NotSerialized);
    c.Field("m_selectedItemIndex", &T::m_selectedItemIndex, Private | NotSerialized);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnGiftItemSelected", &T::OnGiftItemSelected, Private);
    c.Method("CreateList", &T::CreateList, Public);
    c.Property("SelectedItemIndex", &T::get_SelectedItemIndex, nullptr, Public);
}

OBJRT_REGISTER(game::SocialGiftFriendListHandler, "", "SocialGiftFriendListHandler")
{
    using T = game::SocialGiftFriendListHandler;
    c.Ctor(&T::ctor);
    c.Field("m_displayHeight", &T::m_displayHeight, Private | NotSerialized);
    c.Field("m_gapHeight", &T::m_gapHeight, Private | NotSerialized);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("CreateList", &T::CreateList, Public);
}

OBJRT_REGISTER(game::SocialGiftMenuItemHandler, "", "SocialGiftMenuItemHandler")
{
    using T = game::SocialGiftMenuItemHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnItemIsSelected", &T::Statics::OnItemIsSelected, Public);
    c.Field("m_giftName", &T::m_giftName, Public);
    c.Field("m_giftReceiveDate", &T::m_giftReceiveDate, Public);
    c.Field("m_giftReceiveTime", &T::m_giftReceiveTime, Public);
    c.Field("m_selectIdx", &T::m_selectIdx, Private | NotSerialized);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("OnReceiveGiftClicked", &T::OnReceiveGiftClicked, Public);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    // Has a setter as well, unlike SelectedItemIndex of the list, so the index of a row can be
    // assigned from outside.
    c.Property("selectIdx", &T::get_selectIdx, &T::set_selectIdx, Public);
}

OBJRT_REGISTER(game::SocialGiftFriendMenuItemHandler, "", "SocialGiftFriendMenuItemHandler")
{
    using T = game::SocialGiftFriendMenuItemHandler;
    c.Ctor(&T::ctor);
    c.Field("m_avatar", &T::m_avatar, Public);
    c.Field("m_giftName", &T::m_giftName, Public);
    c.Field("m_playerLevel", &T::m_playerLevel, Public);
    c.Field("m_playerRank", &T::m_playerRank, Public);
    c.Field("m_wishListItem_1", &T::m_wishListItem_1, Public);
    c.Field("m_wishListItem_2", &T::m_wishListItem_2, Public);
    c.Field("m_wishListItem_3", &T::m_wishListItem_3, Public);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
}

// Registers fields only: this type adds no constructor or method entries.
OBJRT_REGISTER(game::SocialGiftMenuItemHandler1, "", "SocialGiftMenuItemHandler1")
{
    using T = game::SocialGiftMenuItemHandler1;
    c.Field("m_selectedGift", &T::m_selectedGift, Public);
    c.Field("m_checkBox", &T::m_checkBox, Public);
    c.Field("m_selectedGiftLabel", &T::m_selectedGiftLabel, Public);
}
