#pragma once
// The hub's add-friends tab: the player's own key, the key to search for and the
// search, which asks the game server for the player of that key (upper-cased), loads
// the found player's leader unit and opens the friend popup on the player (as the
// player's own record when the key is the player's own).
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

#include <string_view>

namespace game
{
class SocialPlayer;
class UILabel;
class UITexture;

class SocialAddFriendListHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SocialAddFriendListHandler, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<VantaEngine::GameObject> m_addFriendPanel;
    objrt::Ref<UILabel> m_playerUserID;
    objrt::Ref<UILabel> m_friendUserID;
    objrt::Ref<UILabel> m_yourUserIDLabel;
    objrt::Ref<UILabel> m_friendUserIDLabel;
    objrt::Ref<UILabel> m_searchBtnLabel;
    int32_t m_selectedItemIndex;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Init();
    void OnEnable() {}
    void OnDisable() {}
    void OnSearchClicked();
    void OnInviteFriendsClicked();
    void OnFriendsPlayingClicked();
    void SearchFriendRequestCompleted(Args param);
    objrt::Coro LoadFriendData(objrt::Ref<SocialPlayer> player);
    objrt::Coro LoadPlayerThumbNail(uint32_t unitId);
    void DisplayFriendData(objrt::Ref<SocialPlayer> player);
    int32_t get_SelectedItemIndex() { return m_selectedItemIndex; }

    // The search answer's player: null unless the text is one JSON object holding
    // "player_key" and "name" as texts and "level" and "last_login" as numbers, each
    // member of the type its field takes.
    static objrt::Ref<SocialPlayer> ReadFoundPlayer(std::string_view utf8);
    // The key as sent: ASCII letters upper-cased, everything else kept.
    static objrt::Ref<System::String> SearchKey(objrt::Ref<System::String> typed);
};
}
