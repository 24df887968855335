/*
 * Builds the rows of the profile's arena and overall record lists. The list classes supply the row
 * size to the common list code; the row classes take the player from SetData and turn a row index
 * into a title, a stripe and a value. InitItem and UpdateItem both end in PopulateData, which
 * shows nothing until a player is set. Title tables and value functions share the row index as
 * their key, so a row that is moved or added must change in both.
 */
#include "game/screens/menus/ProfileRecordLists.h"

#include "game/base/Alive.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/data/player/NewsArenaRecords.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

#include <algorithm>
#include <set>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
// The position is the row index that ArenaValue switches on. The seventh entry repeats the first,
// and case 6 there gives it the same value.
constexpr const char* kArenaTitles[] = {"Match Participated", "Match Won",    "Match Loss",        "Number of Players Met",
                                        "Units Loss",         "Units Killed", "Match Participated"};
// The position is the row index that OverallValue switches on.
constexpr const char* kOverallTitles[] = {"Days Logged In",       "Consecutive Logins",   "Gold Acquired",
                                          "Gold from Units Sold", "Gold from Items Sold", "Total Karma Acquired"};

// N is deduced from the table, so the bound follows its length: with six titles index 5 gives the
// last one and 6 gives null, which Fill takes as "keep the text".
template <size_t N> const char* TitleOf(const char* const (&titles)[N], int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? titles[index] : nullptr;
}

// Slot 0 must hold the player, as the profile screen's ShowRecords arranges. Null or empty data
// gives null, and the row then stays as it is.
Ref<GamePlayer> PlayerOf(const Ref<ListRecycling::Data>& data)
{
    return data && data->Length() > 0 ? (*data)[0].As<GamePlayer>() : nullptr;
}

// The row of a record list at that index: its title (a row beyond the table keeps its
// text) and its stripe.
void Fill(const Ref<UILabel>& title, const Ref<UISprite>& background, const char* text, int32_t index)
{
    if (text && Alive(title))
        title->set_text(String::NewUtf8(text));
    // Even rows get "division1" and odd ones "division2", so rows 0, 1, 2 alternate. The stripe is
    // set even when the index has no title.
    if (Alive(background))
        VantaExtensions::GeneralExtensions::SetSprite(
            background, String::NewUtf8(index % 2 == 0 ? "division1" : "division2"), false, 0);
}

// The player's arena answer, when the arena was open this run.
Ref<PVPData> ArenaOf(const Ref<GamePlayer>& player)
{
    // The entry is looked up under the arena's main-data key. A null player gives null, so
    // ArenaValue needs just one test.
    return player ? player->GetPVPData(String::NewUtf8(GameConstant::KEY_PVP_MAIN_DATA)).As<PVPData>() : nullptr;
}

// The value of an arena record row, from the player's arena answer (0 without it): the
// matches fought and defended, those won and lost, the players met in the defence log;
// the units lost and killed are not kept by the answer.
std::string ArenaValue(const Ref<GamePlayer>& player, int32_t index)
{
    Ref<PVPData> arena = ArenaOf(player);
    if (!arena)
        return "0";
    // The sums are made in 64 bits so that two large 32-bit counts cannot wrap. The braces refuse
    // a signed field at compile time. With 3 attack and 2 defence wins, won is 5.
    const uint64_t won = uint64_t{arena->attack_win} + arena->defense_win;
    const uint64_t lost = uint64_t{arena->attack_lose} + arena->defense_lose;
    switch (index)
    {
    case 0:
    // Fights are counted as wins plus losses: 5 won and 4 lost show "9".
    case 6: return std::to_string(won + lost);
    case 1: return std::to_string(won);
    case 2: return std::to_string(lost);
    case 3:
    {
        // The set counts an opponent once however often they appear: keys A, B, A give "2".
        // Entries that are null or have no key are left out, and a missing log gives "0".
        std::set<std::string> met;
        if (arena->defense_data && arena->defense_data->data_list)
            for (Ref<PVPBattleLogItem> log : *arena->defense_data->data_list)
                if (log && log->player_key)
                    met.insert(objrt::ToUtf8(log->player_key));
        return std::to_string(met.size());
    }
    // Rows 4 and 5 end here, as does an index outside the table.
    default: return "0";
    }
}

// The value of an overall record row: the days of the daily-login cycle reached, the
// gold held; the rest are not kept on the player's record.
std::string OverallValue(const Ref<GamePlayer>& player, int32_t index)
{
    if (!player)
        return "0";
    switch (index)
    {
    case 0:
    // Both login rows show the same day count. A negative day is raised to 0.
    case 1: return std::to_string(std::max(player->GetDailyLoginDay(), 0));
    // The gold is boxed because Format takes an object; its text then replaces the plain digits
    // the other rows use.
    case 2: return objrt::ToUtf8(VantaExtensions::GeneralExtensions::Format(objrt::Box(player->GetGold())));
    default: return "0";
    }
}

// Writes the value column and skips a label that is gone.
void Value(const Ref<UILabel>& label, const std::string& text)
{
    if (Alive(label))
        label->set_text(String::NewUtf8(text));
}

// Keeps the item's data index and its object's name in step: row 3 is named "3". InitItem calls it
// before the base class's InitItem, so the index is already set when that runs.
void Rename(UIObjectListItem* item, int32_t index)
{
    item->m_dataIndex = index;
    item->get_gameObject()->set_name(objrt::Box(index)->ToString());
}
}

// The height and gap are set after the base constructor. Together they make the 60 that CreateList
// passes as the size of a row.
void ArenaRecordListHandler::ctor()
{
    UIObjectList::ctor();
    m_displayHeight = 60;
    m_gapHeight = 0;
}

// Adds the row size to the caller's four arguments and leaves the rest to the base list. Height
// and gap are read at this moment, so a later change does not reach rows already made. Six rows of
// 60 take 360.
void ArenaRecordListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayHeight + m_gapHeight, listType, loop);
}

// Has the same row size as the arena list but its own fields, so the two can be changed apart.
void OverallRecordListHandler::ctor()
{
    UIObjectList::ctor();
    m_displayHeight = 60;
    m_gapHeight = 0;
}

void OverallRecordListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayHeight + m_gapHeight, listType, loop);
}

// Passes 0 as the row size, since this list has no height and gap fields to add up.
void PlayerProfileListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, 0, listType, loop);
}

// Gives null outside 0 to 6, which leaves the label's text as it was.
const char* ArenaRecordMenuItemHandler::Title(int32_t index) { return TitleOf(kArenaTitles, index); }

// Has to come before InitItem, since PopulateData returns early without a player. Passing empty
// data clears the player but not the texts already shown.
void ArenaRecordMenuItemHandler::SetData(Ref<ListRecycling::Data> data) { m_playerData = PlayerOf(data); }

void ArenaRecordMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                          int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    Rename(this, index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    // Comes last, so the row is filled after the base class has set it up.
    PopulateData(index);
}

// Gives an existing row a new index: it renames and refills the row without going through the base
// InitItem again.
void ArenaRecordMenuItemHandler::UpdateItem(int32_t index)
{
    Rename(this, index);
    PopulateData(index);
}

// Reads the player's record anew at each call, but nothing here watches for changes, so a row
// shows the values of its last fill.
void ArenaRecordMenuItemHandler::PopulateData(int32_t index)
{
    if (!m_playerData)
        return;
    Fill(m_titleLabel, m_bgSprite, Title(index), index);
    Value(m_titleValue, ArenaValue(m_playerData, index));
}

// Gives null outside 0 to 5; unlike the arena table, this one has no seventh entry.
const char* OverallRecordMenuItemHandler::Title(int32_t index) { return TitleOf(kOverallTitles, index); }

// Keeps the player for later fills, as the arena row does.
void OverallRecordMenuItemHandler::SetData(Ref<ListRecycling::Data> data) { m_playerData = PlayerOf(data); }

// Same order as the arena row: index and name, base setup, then the content.
void OverallRecordMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                            int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    Rename(this, index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

void OverallRecordMenuItemHandler::UpdateItem(int32_t index)
{
    Rename(this, index);
    PopulateData(index);
}

// Differs from the arena row in its value function and title table. Without a player the row keeps
// its texts and stripe.
void OverallRecordMenuItemHandler::PopulateData(int32_t index)
{
    if (!m_playerData)
        return;
    Fill(m_titleLabel, m_bgSprite, Title(index), index);
    Value(m_titleValue, OverallValue(m_playerData, index));
}
}

using namespace objrt::attrs;

// Writes the same registration for both record lists. A type used with it needs its own height and
// gap fields, which is why PlayerProfileListHandler is registered by hand below.
#define RECORD_LIST_REGISTER(T_, NAME)                                                                               \
    OBJRT_REGISTER(T_, "", NAME)                                                                                     \
    {                                                                                                                \
        using T = T_;                                                                                                \
        c.Ctor(&T::ctor);                                                                                            \
        c.Field("m_displayHeight", &T::m_displayHeight, Public);                                                     \
        c.Field("m_gapHeight", &T::m_gapHeight, Public);                                                             \
        c.Method("CreateList", &T::CreateList, Public);                                                              \
        c.Method("Init", &T::Init, Public | Virtual);                                                                \
        c.Method("OnEnable", &T::OnEnable, Private);                                                                 \
        c.Method("OnDisable", &T::OnDisable, Private);                                                               \
    }
RECORD_LIST_REGISTER(game::ArenaRecordListHandler, "ArenaRecordListHandler")
RECORD_LIST_REGISTER(game::OverallRecordListHandler, "OverallRecordListHandler")

OBJRT_REGISTER(game::PlayerProfileListHandler, "", "PlayerProfileListHandler")
{
    using T = game::PlayerProfileListHandler;
    c.Ctor(&T::ctor);
    c.Method("CreateList", &T::CreateList, Public);
    c.Method("Init", &T::Init, Public | Virtual);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}

// Registers a row class with its three widgets. m_playerData is not serialized because SetData
// supplies it at run time. SetData, InitItem and UpdateItem are marked virtual, as the list code
// reaches them through the base item.
#define RECORD_ITEM_REGISTER(T_, NAME)                                                                               \
    OBJRT_REGISTER(T_, "", NAME)                                                                                     \
    {                                                                                                                \
        using T = T_;                                                                                                \
        c.Ctor(&T::ctor);                                                                                            \
        c.Field("m_titleLabel", &T::m_titleLabel, Public);                                                           \
        c.Field("m_titleValue", &T::m_titleValue, Public);                                                           \
        c.Field("m_bgSprite", &T::m_bgSprite, Public);                                                               \
        c.Field("m_playerData", &T::m_playerData, Private | NotSerialized);                                          \
        c.Method("SetData", &T::SetData, Public | Virtual);                                                          \
        c.Method("InitItem", &T::InitItem, Public | Virtual);                                                        \
        c.Method("UpdateItem", &T::UpdateItem, Public | Virtual);                                                    \
        c.Method("PopulateData", &T::PopulateData, Private);                                                         \
    }
RECORD_ITEM_REGISTER(game::ArenaRecordMenuItemHandler, "ArenaRecordMenuItemHandler")
RECORD_ITEM_REGISTER(game::OverallRecordMenuItemHandler, "OverallRecordMenuItemHandler")
