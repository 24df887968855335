#include "game/screens/menus/ProfileRecordLists.h"

#include "game/base/Alive.h"
#include "game/data/player/GamePlayer.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "objrt/box.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
constexpr const char* kArenaTitles[] = {"Match Participated", "Match Won",    "Match Loss",        "Number of Players Met",
                                        "Units Loss",         "Units Killed", "Match Participated"};
constexpr const char* kOverallTitles[] = {"Days Logged In",       "Consecutive Logins",   "Gold Acquired",
                                          "Gold from Units Sold", "Gold from Items Sold", "Total Karma Acquired"};

template <size_t N> const char* TitleOf(const char* const (&titles)[N], int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < N ? titles[index] : nullptr;
}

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
    if (Alive(background))
        VantaExtensions::GeneralExtensions::SetSprite(
            background, String::NewUtf8(index % 2 == 0 ? "division1" : "division2"), false, 0);
}

void Rename(UIObjectListItem* item, int32_t index)
{
    item->m_dataIndex = index;
    item->get_gameObject()->set_name(objrt::Box(index)->ToString());
}
}

void ArenaRecordListHandler::ctor()
{
    UIObjectList::ctor();
    m_displayHeight = 60;
    m_gapHeight = 0;
}

void ArenaRecordListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, m_displayHeight + m_gapHeight, listType, loop);
}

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

void PlayerProfileListHandler::CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop)
{
    UIObjectList::CreateList(createCount, dataCount, 0, listType, loop);
}

const char* ArenaRecordMenuItemHandler::Title(int32_t index) { return TitleOf(kArenaTitles, index); }

void ArenaRecordMenuItemHandler::SetData(Ref<ListRecycling::Data> data) { m_playerData = PlayerOf(data); }

void ArenaRecordMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                          int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    Rename(this, index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

void ArenaRecordMenuItemHandler::UpdateItem(int32_t index) { Rename(this, index); }

void ArenaRecordMenuItemHandler::PopulateData(int32_t index)
{
    if (m_playerData)
        Fill(m_titleLabel, m_bgSprite, Title(index), index);
}

const char* OverallRecordMenuItemHandler::Title(int32_t index) { return TitleOf(kOverallTitles, index); }

void OverallRecordMenuItemHandler::SetData(Ref<ListRecycling::Data> data) { m_playerData = PlayerOf(data); }

void OverallRecordMenuItemHandler::InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem,
                                            int32_t totalRealItem, int32_t itemSize, ListType listType, bool loop)
{
    Rename(this, index);
    UIObjectListItem::InitItem(parentStartPos, index, totalCreatedItem, totalRealItem, itemSize, listType, loop);
    PopulateData(index);
}

void OverallRecordMenuItemHandler::UpdateItem(int32_t index) { Rename(this, index); }

void OverallRecordMenuItemHandler::PopulateData(int32_t index)
{
    if (m_playerData)
        Fill(m_titleLabel, m_bgSprite, Title(index), index);
}
}

using namespace objrt::attrs;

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
