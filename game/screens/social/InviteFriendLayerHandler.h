#pragma once
// The invitation of social-network contacts: the player's friends on the social network
// who do not play yet (the first page of the graph's friend list), less those invited
// in the last seven days, one row each with the name, the picture and an invite button
// that opens the feed dialog addressed to that friend. A posted invitation keeps the
// friend off the list for seven days (the player data's "Social" / "FbFriends").
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/base/Records.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

#include <string_view>

namespace game
{
class FacebookFriend;
class FBResult;
class UILabel;
class UITexture;
class InviteFriendListHandler;

using FacebookFriends = System::Collections::Generic::List<objrt::Ref<FacebookFriend>>;

class InviteFriendLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(InviteFriendLayerHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    static constexpr const char* kFriendsQuery =
        "/me/friends?fields=id,name,picture.width(320).height(320).type(square),scores";
    static constexpr int32_t kRows = 5;
    static constexpr int32_t kItemSize = 270;

    objrt::Ref<InviteFriendListHandler> m_listHandler;
    objrt::Ref<System::String> m_currUrl;
    objrt::Ref<System::String> m_nextUrl;
    objrt::Ref<System::String> m_previousUrl;
    objrt::Ref<FacebookFriend> m_currFriendToInvite;
    objrt::Ref<UlviBase::Dict> m_previousInvitedData;
    objrt::Ref<FacebookFriends> m_invitableFriends;
    objrt::Ref<UlviAction> m_onInvitePressed;

    void ctor();
    void OnEnable();
    void OnDisable();
    void OnCloseClicked();
    void InitPopupWithData();
    void GetData(objrt::Ref<System::String> query);
    void CallFBInit();
    // The social network's SDK hides or shows the game: logged ("Is game showing? " and
    // True or False).
    void OnHideVanta(bool isGameShown);
    void OnInitCompleteLogin();
    void CallFBLogin();
    void LoginCallback(objrt::Ref<FBResult> result);
    void GetFacebookFriendsData(objrt::Ref<FBResult> result);
    void FilterAndDisplayFriends();
    void InviteFriendButtonPressed(Args param);
    void FeedFriendResponse(objrt::Ref<FBResult> result);
    void SaveInviteTime(objrt::Ref<FacebookFriend> friendToInvite);

    // The saved invitation record without the entries that lapsed before `now`; an
    // entry whose value is no 64-bit integer is dropped too.
    static objrt::Ref<UlviBase::Dict> CurrentInvitations(objrt::Ref<UlviBase::Dict> saved, int64_t now);
    // The graph answer's friends into the two lists (invitable, already playing); a
    // member of another type than expected leaves out that friend or that field.
    // False for text that is no JSON object.
    static bool ReadFriends(std::string_view answer, std::string_view appId, objrt::Ref<FacebookFriends> invitable,
                            objrt::Ref<FacebookFriends> playing, std::string* next, std::string* previous);
};

class InviteFriendListHandler : public UIObjectList
{
    OBJRT_CLASS(InviteFriendListHandler, UIObjectList)

public:
    objrt::Ref<FacebookFriends> m_friendListData;

    void ctor() { UIObjectList::ctor(); }
    void Init() override {}
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void RefreshListContent(int32_t index) override;
};

class InviteFriendItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(InviteFriendItemHandler, UIObjectListItem)

public:
    struct Statics
    {
        // [row index, friend]
        objrt::Ref<UlviAction> OnInviteFriendButtonPressed;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<InviteFriendItemHandler>(); }

    objrt::Ref<UILabel> m_nameLabel;
    objrt::Ref<UITexture> m_displayPic;
    objrt::Ref<FacebookFriends> m_friendListData;

    void ctor() { UIObjectListItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t index) override;
    void PopulateDataToIndex(int32_t index);
    void Init(objrt::Ref<FacebookFriend> friendData);
    // The picture at the URL into the row; a failed download leaves the row's picture.
    objrt::Coro GetImage(objrt::Ref<System::String> url);
    void OnInviteFriendButtonClicked();
};
}
