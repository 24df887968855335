/*
 * Shows a player found by the add-friend search in one row and answers the row's buttons. SetData
 * takes in the player, InitItem names and places the row, and PopulateData then copies the
 * player's fields into members and labels, so SetData has to come before InitItem for the row to
 * show anything new. The buttons work on the same m_friendData: adding passes it to the GamePlayer
 * and reports the result in a popup, while cancelling returns control to the tab through the list
 * handler's Init.
 */
#include "game/screens/social/SocialAddFriendMenuItemHandler.h"

#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/battle/data/MorvaCommon.h"
#include "game/content/SqlText.h"
#include "game/data/meta/GameMetaManager.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/SocialData.h"
#include "game/data/player/WaveData.h"
#include "game/data/records/UnitStatRecords.h"
#include "game/screens/social/SocialAddFriendListHandler.h"
#include "game/screens/social/SocialFriendPopupHandler.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UITexture.h"
#include "objrt/box.h"

#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;

namespace
{
// Falls back to the key itself when no text is found, so a missing entry shows up on screen as,
// say, ID_TEXT instead of a blank.
std::string Localized(const char* key)
{
    Ref<String> text = SqlText::LoadSqlText(String::NewUtf8(key), nullptr);
    return text ? objrt::ToUtf8(text) : std::string(key);
}

// A label that is not alive is skipped, so PopulateData can go through its labels without checking
// each one.
void SetText(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(String::NewUtf8(text));
}
}

void SocialAddFriendMenuItemHandler::ctor()
{
    UIObjectListItem::ctor();
    m_selectIdx = -1;
}

// Slot 0 holds the player itself, not a list to be indexed as in the friend and request rows. A
// null or empty array leaves the earlier player in place.
void SocialAddFriendMenuItemHandler::SetData(Ref<ListRecycling::Data> data)
{
    if (data && data->Length() > 0)
        m_friendData = (*data)[0].As<SocialPlayer>();
}

void SocialAddFriendMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                              int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    NameAfter(index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData();
}

// Renaming is enough here: PopulateData reads m_friendData and never m_dataIndex, so a new index
// does not change what the row shows.
void SocialAddFriendMenuItemHandler::UpdateItem(int32_t index)
{
    NameAfter(index);
}

// The elapsed time is measured against the clock at the moment of the call, so the text stands
// still until PopulateData runs again.
Ref<String> SocialAddFriendMenuItemHandler::FormatTimeText(int64_t lastLogin)
{
    return String::NewUtf8("[FFFFFF]" + Localized("LAST_LOGIN_TEXT") + "\n" +
                           SocialElapsedText(lastLogin, UlviBase::UlviBaseUtilities::CurrentTimeStamp()));
}

// Without a player it returns before touching any label, and the row keeps the texts it had.
void SocialAddFriendMenuItemHandler::PopulateData()
{
    if (!m_friendData)
        return;
    m_friendLevel = m_friendData->playerLevel;
    m_friendPlayerID = m_friendData->playerKey;
    m_friendName = m_friendData->get_name();
    // A null key becomes an empty text, which leaves m_type blank and m_playerID with just its
    // "ID: " prefix.
    const std::string key = m_friendPlayerID ? objrt::ToUtf8(m_friendPlayerID) : std::string();
    SetText(m_playerName, m_friendName ? objrt::ToUtf8(m_friendName) : std::string());
    SetText(m_level, std::to_string(m_friendLevel));
    if (Alive(m_onlineStatus))
        m_onlineStatus->set_text(FormatTimeText(m_friendData->lastLoginTime));
    SetText(m_type, key);
    // A player without a leader unit skips this whole block, so the unit's labels and icon stay as
    // they were.
    if (Ref<Unit> leader = m_friendData->leaderCard)
    {
        Ref<MUnit> record = leader->getMetaUnit();
        if (record)
        {
            // This label takes the record's numeric ID. The four values below are the record's
            // maxima, not figures read from the leader card.
            SetText(m_unitName, std::to_string(record->get_ID()));
            SetText(m_hpValue, std::to_string(record->get_MaxHP()));
            SetText(m_defValue, std::to_string(record->get_MaxDefence()));
            SetText(m_attackValue, std::to_string(record->get_MaxAttack()));
            SetText(m_recoveryValue, std::to_string(record->get_MaxRecovery()));
        }
        // The icon needs only the leader's unit_id, so it is set even when the leader has no
        // record to take stats from.
        if (Alive(m_avatarTexture))
        {
            MorvaCommon::SetUnitIconTexture(m_avatarTexture, leader->unit_id, false);
            // White at full alpha leaves the icon's own colours unchanged, whatever tint or
            // transparency the widget had before.
            m_avatarTexture->set_color(VE::Color(1, 1, 1, 1));
        }
    }
    SetText(m_playerID, "ID: " + key);
}

// AddFriend's result picks the popup: true says that the request was sent and gives name and key,
// false says that the friend already exists.
void SocialAddFriendMenuItemHandler::OnAddFriendClicked()
{
    if (!m_friendData)
    {
        D::Error(String::NewUtf8("Friend data shouldn't be EMPTY  <ADD FRIENDS>"), false);
        return;
    }
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    Ref<PopupService> popups = Popups();
    if (!player)
        return;
    // The add comes before the popup service is checked, so the friend is still added when there
    // is nothing to show the result with.
    const bool added = player->AddFriend(m_friendData);
    const std::string key = m_friendData->playerKey ? objrt::ToUtf8(m_friendData->playerKey) : std::string();
    const std::string name = m_friendData->get_name() ? objrt::ToUtf8(m_friendData->get_name()) : std::string();
    if (!popups)
        return;
    // With the key AB12 the success text ends in a second line made of the ID_TEXT caption, AB12
    // and a full stop. The other popup puts AB12 on its first line and the message below it.
    if (added)
        popups->ShowGeneralInfoPopup(String::NewUtf8(Localized("REQUEST_SENT_TEXT")),
                                     String::NewUtf8(Localized("REQUEST_SENT_DESCRIPTION_TEXT") + name + "\n" +
                                                     Localized("ID_TEXT") + key + "."),
                                     String::Empty(), true, nullptr, false);
    else
        popups->ShowGeneralInfoPopup(String::NewUtf8(Localized("FRIEND_ALREADY_EXIST_TEXT")),
                                     String::NewUtf8(key + "\n" + Localized("FRIEND_ALREADY_EXIST_TEXT")),
                                     String::Empty(), true, nullptr, false);
}

// Leaves the found player and the friend list as they are and only restarts the add-friends tab.
void SocialAddFriendMenuItemHandler::OnCancelFriendClicked()
{
    if (Alive(m_addFriendListHandler))
        m_addFriendListHandler->Init();
}

// The event carries an object array, so the index is boxed into slot 0 and a listener has to unbox
// it as a 32-bit integer.
void SocialAddFriendMenuItemHandler::OnThisItemSelected()
{
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(m_dataIndex);
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnItemIsSelected, args);
}
}

using namespace objrt::attrs;

// The strings are the names under which the runtime knows these members, so renaming a C++ member
// does not rename its entry. The fields marked NotSerialized are run-time state, filled by the
// constructor, SetData and PopulateData.
OBJRT_REGISTER(game::SocialAddFriendMenuItemHandler, "", "SocialAddFriendMenuItemHandler")
{
    using T = game::SocialAddFriendMenuItemHandler;
    c.Ctor(&T::ctor);
    c.StaticField("OnItemIsSelected", &T::Statics::OnItemIsSelected, Public);
    c.Field("m_addFriendListHandler", &T::m_addFriendListHandler, Public);
    c.Field("m_playerName", &T::m_playerName, Public);
    c.Field("m_onlineStatus", &T::m_onlineStatus, Public);
    c.Field("m_level", &T::m_level, Public);
    c.Field("m_type", &T::m_type, Public);
    c.Field("m_unitName", &T::m_unitName, Public);
    c.Field("m_hpValue", &T::m_hpValue, Public);
    c.Field("m_recoveryValue", &T::m_recoveryValue, Public);
    c.Field("m_attackValue", &T::m_attackValue, Public);
    c.Field("m_defValue", &T::m_defValue, Public);
    c.Field("m_playerID", &T::m_playerID, Public);
    c.Field("m_avatarTexture", &T::m_avatarTexture, Public);
    c.Field("m_friendData", &T::m_friendData, Private | NotSerialized);
    c.Field("m_friendPlayerID", &T::m_friendPlayerID, Private | NotSerialized);
    c.Field("m_friendName", &T::m_friendName, Private | NotSerialized);
    c.Field("m_friendLevel", &T::m_friendLevel, Private | NotSerialized);
    c.Field("m_selectIdx", &T::m_selectIdx, Private | NotSerialized);
    c.Field("m_isExpanded", &T::m_isExpanded, Private | NotSerialized);
    c.Method("Awake", &T::Awake, Private);
    c.Method("SetData", &T::SetData, Public | Virtual);
    c.Method("InitItem", &T::InitItem, Public | Virtual);
    c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);
    c.Method("PopulateData", &T::PopulateData, Private);
    c.Method("OnAddFriendClicked", &T::OnAddFriendClicked, Public);
    c.Method("OnCancelFriendClicked", &T::OnCancelFriendClicked, Public);
    c.Method("OnThisItemSelected", &T::OnThisItemSelected, Public);
    c.Property("isExpanded", &T::get_isExpanded, &T::set_isExpanded, Public);
}
