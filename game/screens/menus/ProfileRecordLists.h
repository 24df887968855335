#pragma once
// The player's record lists of the profile screen: the arena records and the overall
// records, one row per record (its title over a striped background, the value beside
// it), over the player's record (element 0 of the list data); and the profile's plain
// list, which lays its rows out at no pitch.
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class GamePlayer;
class UILabel;
class UISprite;

class ArenaRecordListHandler : public UIObjectList
{
    OBJRT_CLASS(ArenaRecordListHandler, UIObjectList)

public:
    int32_t m_displayHeight;
    int32_t m_gapHeight;

    void ctor();
    // The list base's list, items `m_displayHeight` + `m_gapHeight` apart.
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
};

class OverallRecordListHandler : public UIObjectList
{
    OBJRT_CLASS(OverallRecordListHandler, UIObjectList)

public:
    int32_t m_displayHeight;
    int32_t m_gapHeight;

    void ctor();
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
};

class PlayerProfileListHandler : public UIObjectList
{
    OBJRT_CLASS(PlayerProfileListHandler, UIObjectList)

public:
    void ctor() { UIObjectList::ctor(); }
    // The list base's list at item size 0.
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void Init() override {}
    void OnEnable() {}
    void OnDisable() {}
};

// One record row: the title of its index (the arena's or the overall table's), the
// background "division1" on even rows and "division2" on odd ones, and the value of the
// player's record beside it ("0" for a record the player's data do not keep).
class ArenaRecordMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(ArenaRecordMenuItemHandler, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_titleValue;
    objrt::Ref<UISprite> m_bgSprite;
    objrt::Ref<GamePlayer> m_playerData;

    void ctor() { UIObjectListItem::ctor(); }
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t index);
    // The row titles, by index.
    static const char* Title(int32_t index);
};

class OverallRecordMenuItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(OverallRecordMenuItemHandler, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_titleValue;
    objrt::Ref<UISprite> m_bgSprite;
    objrt::Ref<GamePlayer> m_playerData;

    void ctor() { UIObjectListItem::ctor(); }
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateData(int32_t index);
    static const char* Title(int32_t index);
};
}
