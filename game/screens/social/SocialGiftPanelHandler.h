/*
 * Drives the gift and wish-list screens from one panel handler and the lists under it. Each click
 * handler of the panel ends in one of a few entry calls: closing a sub-panel goes back to Init,
 * choosing a wish opens the gift inventory, and closing a wish works on that slot's two objects.
 * The inventory layer class supplies the cell list type that the inventory grid takes, and the two
 * row lists build UIObjectListItem rows. The click and refresh events of the layer and of the gift
 * row are static, so they belong to the class and not to an instance.
 */
#pragma once
// The gift panel and wish list: a flow of sub-panels on the device alone. It lists
// received gifts and friends to give to as four empty rows each, shows the item
// inventory (one cell per stack) to choose a gift or a wish, and moves between its
// sub-panels; nothing is sent, received or stored.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/MultiDimensionList.h"

namespace game
{
// Forward declarations are enough for the panel, which names these types only inside Ref. The
// layer and list classes among them are defined further down.
class Item;
class UILabel;
class UISprite;
class SocialGiftListHandler;
class SocialGiftFriendListHandler;
class SocialGiftInventoryLayerHandler;
class SocialGiftInventoryListHandler;

// Says what a choice in the inventory is for, since the same kind of item grid serves both a gift
// to a friend and a wish.
enum class GiftInventoryType : int32_t
{
    GIFT_FRIEND = 0,
    WISHLIST = 1,
};

class SocialGiftPanelHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SocialGiftPanelHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    // The received-gift and friend lists always show this many rows.
    static constexpr int32_t kPlaceholderRows = 4;

    objrt::Ref<SocialGiftListHandler> m_giftListHandler;
    // Two separate layers of the same class, one for the gift inventory and one for the send-gift
    // panel, so each keeps its own grid and item list.
    objrt::Ref<SocialGiftInventoryLayerHandler> m_giftInventoryHandler;
    objrt::Ref<SocialGiftInventoryLayerHandler> m_sendGiftInventoryHandler;
    objrt::Ref<SocialGiftFriendListHandler> m_giftFriendListHandler;
    GO m_receiveGiftBtn;
    GO m_sendGiftBtn;
    GO m_wishListPanel;
    GO m_giftListPanel;
    GO m_giftInventoryPanel;
    GO m_sendGiftPanel;
    GO m_giftFriendPanel;
    // The wish slots come in pairs: m_wishList_n belongs with m_wishListSelectGift_n. The
    // OnCloseWishList methods pass both objects of a pair, so the numbers must stay matched.
    GO m_wishList_1;
    GO m_wishListSelectGift_1;
    GO m_wishList_2;
    GO m_wishListSelectGift_2;
    GO m_wishList_3;
    GO m_wishListSelectGift_3;
    GiftInventoryType m_currentGiftInventoryType;
    objrt::Ref<UlviAction> m_onItemClicked;

    void ctor();
    void OnEnable();
    void OnDisable();
    void Init();
    void InitGiftInventory();
    void InitSendGift();
    void InitSendFriendGift();
    // Has the argument-array signature that UlviAction handlers use, so it can be subscribed to
    // such an event.
    void SendGiftToFriend(Args);

    void OnSendGiftClicked() { InitSendGift(); }
    // Closing a sub-panel runs Init again rather than hiding one object, so Init has to work on a
    // panel that is already set up, not just on the first opening.
    void OnCloseSendGiftPanel() { Init(); }
    void OnCloseWishListPanel() { Init(); }
    // The three slots make the same call and pass no slot number, so InitGiftInventory cannot tell
    // from its arguments which one was clicked.
    void OnSelectWishList1Clicked() { InitGiftInventory(); }
    void OnSelectWishList2Clicked() { InitGiftInventory(); }
    void OnSelectWishList3Clicked() { InitGiftInventory(); }
    void OnCloseWishList1() { CloseWish(m_wishList_1, m_wishListSelectGift_1); }
    void OnCloseWishList2() { CloseWish(m_wishList_2, m_wishListSelectGift_2); }
    void OnCloseWishList3() { CloseWish(m_wishList_3, m_wishListSelectGift_3); }
    void OnReceiveAllClicked() {}

private:
    // Static, so it can touch only the two objects it is given; the slot is chosen entirely by the
    // caller.
    static void CloseWish(const GO& wish, const GO& select);
};

class SocialGiftInventoryLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SocialGiftInventoryLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Items = System::Collections::Generic::List<objrt::Ref<Item>>;
    struct Statics
    {
        // One event for the class: the panel's two layers share it, and raising it reaches the
        // subscribers of both.
        objrt::Ref<UlviAction> OnRefreshInventory;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SocialGiftInventoryLayerHandler>(); }

    objrt::Ref<SocialGiftInventoryListHandler> m_itemHouseInvenItemListHandler;
    // The elements are plain item references without a piece count, so two stacks of one item
    // differ only by their position in the list.
    objrt::Ref<Items> m_inventoryList;

    void ctor();
    // One cell per stack of every item of the player's inventory, in its order; an
    // item whose stack size is below 1 takes one cell, and no item more cells than
    // the item limit.
    void Init();
    // The cells of `amount` pieces in stacks of `stackSize`, at most `cap`.
    static int32_t CellsOf(int32_t amount, int32_t stackSize, int32_t cap);
};

// Has to be defined after SocialGiftInventoryLayerHandler, because its signatures use that class's
// nested Items type, which a forward declaration cannot provide.
class SocialGiftInventoryListHandler : public MultiDimensionList
{
    OBJRT_CLASS(SocialGiftInventoryListHandler, MultiDimensionList)

public:
    int32_t m_realDataCount;
    int32_t m_invenSlotCount;
    int32_t m_lastChoice;
    objrt::Ref<UILabel> m_countText;
    objrt::Ref<VantaEngine::GameObject> m_itemCountObj;

    void ctor();
    void InitMasterList(objrt::Ref<SocialGiftInventoryLayerHandler::Items> cells);
    // InitMasterList with a new cell list, the grid's defaults kept.
    void RefreshList(objrt::Ref<SocialGiftInventoryLayerHandler::Items> cells);
    void SortListOrder(int32_t choice);
    void RefreshListContent(int32_t index) override;
    void CalculateConstrain() {}
    void SendGiftToFriend() {}
    int32_t get_lastChoice() { return m_lastChoice; }

private:
    // The common body of InitMasterList and RefreshList; resetDefaults is what separates them,
    // being false for a refresh.
    void Fill(objrt::Ref<SocialGiftInventoryLayerHandler::Items> cells, bool resetDefaults);
};

class SocialGiftListHandler : public UIObjectList
{
    OBJRT_CLASS(SocialGiftListHandler, UIObjectList)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    int32_t m_displayHeight;
    int32_t m_gapHeight;
    int32_t m_selectedItemIndex;

    void ctor();
    // Overrides the base Init with nothing, so creating rows is left to CreateList.
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
    void OnGiftItemSelected(Args) {}
    // Takes no row size, although the base CreateList needs one as its third argument; the heights
    // above are this class's own.
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }
};

class SocialGiftFriendListHandler : public UIObjectList
{
    OBJRT_CLASS(SocialGiftFriendListHandler, UIObjectList)

public:
    int32_t m_displayHeight;
    int32_t m_gapHeight;

    void ctor();
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
};

class SocialGiftMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(SocialGiftMenuItemHandler, UIObjectListItem)

public:
    struct Statics
    {
        // Shared by all gift rows, so a subscriber hears of every row through a single
        // subscription.
        objrt::Ref<UlviAction> OnItemIsSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SocialGiftMenuItemHandler>(); }

    objrt::Ref<UILabel> m_giftName;
    objrt::Ref<UILabel> m_giftReceiveDate;
    objrt::Ref<UILabel> m_giftReceiveTime;
    int32_t m_selectIdx;

    void ctor();
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    // A row reused for another index only passes that index to NameAfter; no label is filled here.
    void UpdateItem(int32_t index) override { NameAfter(index); }
    void OnReceiveGiftClicked() {}
    void OnThisItemSelected() {}
    int32_t get_selectIdx() { return m_selectIdx; }
    void set_selectIdx(int32_t v) { m_selectIdx = v; }
};

class SocialGiftFriendMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(SocialGiftFriendMenuItemHandler, UIObjectListItem)

public:
    objrt::Ref<UISprite> m_avatar;
    objrt::Ref<UILabel> m_giftName;
    objrt::Ref<UILabel> m_playerLevel;
    objrt::Ref<UILabel> m_playerRank;
    objrt::Ref<VantaEngine::GameObject> m_wishListItem_1;
    objrt::Ref<VantaEngine::GameObject> m_wishListItem_2;
    objrt::Ref<VantaEngine::GameObject> m_wishListItem_3;

    // ctor is an ordinary method of the object system, not a C++ constructor, so the base version
    // has to be called by hand.
    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override { NameAfter(index); }
};

// A wish-list cell's parts, without behaviour.
class SocialGiftMenuItemHandler1 : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SocialGiftMenuItemHandler1, VantaEngine::RiziBehaviour)

public:
    // Public because the class has no methods of its own through which these parts could be
    // changed.
    objrt::Ref<VantaEngine::GameObject> m_selectedGift;
    objrt::Ref<VantaEngine::GameObject> m_checkBox;
    objrt::Ref<UILabel> m_selectedGiftLabel;
};
}
