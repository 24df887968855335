#pragma once
// The friend hub: three tabs over the player's social data. Friends lists the
// friends, favourites first, with the count against the friend limit; Requests asks
// the game server for the requests the player holds, merges them into the player
// data and lists them with accept and reject per row; Add friends is the search by
// player key. The leader units' content is checked (and fetched) before a list is
// built; the blocking overlay covers every rebuild. The popup's and the request rows'
// static events rebuild the lists.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Downloader.h"
#include "game/plugins/UlviAction.h"
#include "game/screens/social/SocialFriendPopupHandler.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class SocialPlayer;
class UILabel;
class UITexture;
class SocialFriendListHandler;
class SocialRequestListHandler;
class SocialAddFriendListHandler;
class SocialGiftPanelHandler;

using SocialPlayers = System::Collections::Generic::List<objrt::Ref<SocialPlayer>>;

class SocialFriendLayerHandler : public VantaEngine::RiziBehaviour, public UlviBase::IMultiDownloader
{
    OBJRT_CLASS(SocialFriendLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using GOList = System::Collections::Generic::List<GO>;
    using Label = objrt::Ref<UILabel>;
    struct Statics
    {
        objrt::Ref<UlviAction> OnDLCDownloadComplete;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SocialFriendLayerHandler>(); }

    // What the hub always asks the server for.
    static constexpr uint32_t kRequestNumber = 5;
    static constexpr int64_t kRequestTime = 0;

    GO m_friendTab;
    GO m_requestTab;
    GO m_addFriendTab;
    GO m_friendActiveLabelObj;
    GO m_friendInactiveLabelObj;
    GO m_requestActiveLabelObj;
    GO m_requestInactiveLabelObj;
    GO m_addFriendActiveLabelObj;
    GO m_addFriendInactiveLabelObj;
    GO m_friendPanel;
    GO m_requestListPanel;
    GO m_addFriendListPanel;
    GO m_noFriendsPanel;
    GO m_noRequestPanel;
    GO m_friendCountLabel;
    GO m_requestCountLabel;
    GO m_requestRefreshBtn;
    objrt::Ref<SocialFriendListHandler> m_socialFriendListHandler;
    objrt::Ref<SocialRequestListHandler> m_requestListHandler;
    objrt::Ref<SocialAddFriendListHandler> m_addFriendListHandler;
    Label m_noFriendsLabel;
    Label m_noRequestsLabel;
    Label m_addFriendsBtnLabel;
    Label m_acceptRequestBtnLabel;
    Label m_rejectRequestBtnLabel;
    // The gift panel's places in the hub: no operation of the hub shows or fills them.
    objrt::Ref<SocialGiftPanelHandler> m_giftPanelHandler;
    GO m_giftListPanel;

    objrt::Ref<GOList> m_activeTabLabelList;
    objrt::Ref<GOList> m_inActivetabLabelList;
    objrt::Ref<GOList> m_tabList;
    objrt::Ref<GOList> m_panelList;
    objrt::Ref<System::String> m_friendsText;
    objrt::Ref<System::String> m_totalRequestText;
    SocialTabType m_screenType;
    objrt::Ref<UlviBase::MultiDownloader> m_downloader;
    int32_t m_retryCount;
    objrt::Ref<UlviAction> m_onRefreshFriends;
    objrt::Ref<UlviAction> m_onAcceptReject;
    objrt::Ref<UlviAction> m_onDLCComplete;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void InitLocalizedText();
    void SetActiveTab(GO tab, GO activeLabel);
    void SetActivePanel(GO panel);
    void OnTabClicked(GO tab);
    void OnAddFriendsClicked() { OnTabClicked(m_addFriendTab); }
    void OnRefreshRequestClicked() { PopulateRequestFromServer(); }
    void RefreshRequestList(Args) { PopulateRequestFromServer(); }
    void RefreshFriendList(Args);
    void OnDLCComplete(Args);
    void HideAllCountItems();
    void InitList(SocialTabType type);
    objrt::Coro CheckResources();
    objrt::Coro InitFriendList();
    objrt::Coro InitRequestList();
    objrt::Coro LoadUnitThumbnailData(objrt::Ref<SocialPlayers> players);
    objrt::Coro LoadParallelTask(objrt::Ref<System::Collections::Generic::List<objrt::Ref<UlviBase::Task>>> tasks);
    // Favourites first, each group in the list's order.
    static objrt::Ref<SocialPlayers> SortFavouritesFirst(objrt::Ref<SocialPlayers> friends);
    // The count label's text and the friend list's rows (the hub's step after the
    // thumbnails).
    void ShowFriendRows(objrt::Ref<SocialPlayers> friends, int32_t limit);

    void PopulateRequestFromServer();
    void GetFriendRequestsResponse(Args param);
    void AcceptRejectFriendList(Args param);
    void AcceptRejectFriendRequest(objrt::Ref<System::String> playerKey);

    void SingleDownloadSuccess(objrt::Ref<UlviBase::Downloader> downloader, objrt::Ref<VantaEngine::WWW>,
                               objrt::Ref<System::String>) override;
    void SingleDownloadFailed(objrt::Ref<UlviBase::Downloader>, objrt::Ref<VantaEngine::WWW>) override {}
    void AllDownloadComplete(int32_t failCount) override;
    void DownloadProgress(int32_t, int32_t, int32_t) override {}

private:
    // Without a network the server service never calls back: the overlay goes and the
    // player is told; true when the request may be sent.
    bool NetworkOrTell();
};

class SocialFriendListHandler : public UIObjectList
{
    OBJRT_CLASS(SocialFriendListHandler, UIObjectList)

public:
    int32_t m_displayHeight;
    int32_t m_gapHeight;
    int32_t m_selectedItemIndex;

    void ctor();
    void Init() override {}
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void ClearAllItems();
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }
};

class SocialFriendMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(SocialFriendMenuItemHandler, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_playerName;
    objrt::Ref<UILabel> m_level;
    objrt::Ref<UILabel> m_onlineStatus;
    objrt::Ref<VantaEngine::GameObject> m_favouriteIcon;
    objrt::Ref<VantaEngine::GameObject> m_selectedBgObj;
    objrt::Ref<UITexture> m_avatarTexture;

    objrt::Ref<SocialPlayers> m_friendListData;
    objrt::Ref<SocialPlayer> m_friendData;
    objrt::Ref<System::String> m_friendName;
    objrt::Ref<System::String> m_friendPlayerID;
    int32_t m_friendLevel;
    objrt::Bool m_isFavouriteFriend;
    objrt::Bool m_isExpanded;
    int32_t m_selectIdx;

    void ctor();
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateData();
    // "[FFFFFF]" and the last-login caption on a line of their own, then the elapsed time.
    static objrt::Ref<System::String> FormatTimeText(int64_t lastLogin);
    void OnThisItemSelected();

    objrt::Ref<System::String> get_FriendID() { return m_friendPlayerID; }
    objrt::Ref<System::String> get_FriendName() { return m_friendName; }
    bool get_IsFriend() { return true; }
    int32_t get_FriendLevel() { return m_friendLevel; }
    int32_t get_FriendHonor() { return 0; }
    bool get_isExpanded() { return m_isExpanded; }
    void set_isExpanded(bool v) { m_isExpanded = v; }
    int32_t get_selectIdx() { return m_selectIdx; }
    void set_selectIdx(int32_t v) { m_selectIdx = v; }
};

class SocialRequestListHandler : public UIObjectList
{
    OBJRT_CLASS(SocialRequestListHandler, UIObjectList)

public:
    int32_t m_displayHeight;
    int32_t m_gapHeight;
    int32_t m_selectedItemIndex;

    void ctor();
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void ClearAllItems();
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }
};

class SocialRequestMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(SocialRequestMenuItemHandler, UIObjectListItem)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    struct Statics
    {
        // [the requester's player key], after the player data accepted or rejected.
        objrt::Ref<UlviAction> OnAcceptOrRejectRequest;
        objrt::Ref<UlviAction> OnItemIsSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SocialRequestMenuItemHandler>(); }

    objrt::Ref<UILabel> m_playerName;
    objrt::Ref<UILabel> m_level;
    objrt::Ref<UITexture> m_avatarTexture;
    objrt::Ref<VantaEngine::GameObject> m_selectedBgObj;

    objrt::Ref<SocialPlayers> m_requestListData;
    objrt::Ref<SocialPlayer> m_requestData;
    objrt::Ref<System::String> m_friendName;
    objrt::Ref<System::String> m_friendPlayerID;
    int32_t m_friendLevel;
    objrt::Bool m_isFriend;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateData();
    void OnThisItemSelected();
    void OnAcceptFriendClicked();
    void OnRemoveFriendClicked();

    objrt::Ref<System::String> get_FriendID() { return m_friendPlayerID; }
    objrt::Ref<System::String> get_FriendName() { return m_friendName; }
    bool get_IsFriend() { return m_isFriend; }
    int32_t get_FriendLevel() { return m_friendLevel; }

private:
    // The decision's outcome: the event on success, else the connection-error popup.
    void Decided(bool done);
};
}
