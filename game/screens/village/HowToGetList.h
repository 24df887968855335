#pragma once
// Where something can be obtained: a column of stage rows, each naming a stage by chapter
// and node and by its name, tagging heroic stages with the elite tries left, and greyed
// while the stage is locked. Tapping an unlocked row goes home, which then opens that
// stage's dungeon confirmation.
#include "game/data/player/GamePlayer.h"
#include "game/screens/menus/InventoryListHandler.h"

namespace game
{
class UIButton;
class UILabel;

class HowToGetListMenu : public InventoryListHandler
{
    OBJRT_CLASS(HowToGetListMenu, InventoryListHandler)

public:
    using Stages = System::Collections::Generic::List<HowToGetData>;

    void ctor() { InventoryListHandler::ctor(); }
    void CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool isloop)
    {
        UIObjectList::CreateList(displayCount, realCount, m_displaySize + m_gapSize, listType, isloop);
    }
};

class HowToGetListItem : public InventoryMenuItem
{
    OBJRT_CLASS(HowToGetListItem, InventoryMenuItem)

public:
    // The tries an elite stage gives before it must refill.
    static constexpr int32_t kEliteTries = 3;

    objrt::Ref<UIButton> m_button;
    objrt::Ref<UILabel> m_dungeonTitleLabel;
    objrt::Ref<UILabel> m_dungeonDescLabel;
    objrt::Ref<UILabel> m_heroicDungeonLabel;
    objrt::Ref<UILabel> m_clearedStarsLabel;
    objrt::Ref<HowToGetListMenu::Stages> m_ZoneList;

    void ctor() { InventoryMenuItem::ctor(); }
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void UpdateItem(int32_t) override {}
    void PopulateDataToItem(int32_t index);
    void OnZoneClicked();
};
}
