#pragma once
// The squad carousel: one cell per squad of the squad data component on the same game
// object, one squad centred at a time inside a draggable panel. The arrows glide by one
// squad, a drag recentres on the nearest squad, and the centred squad becomes the
// current squad; its slots show their selection effects, hidden while the list moves.
#include "game/battle/data/Squad.h"
#include "game/ui/lists/UIObjectList.h"
#include "System/Collections/Generic/List.h"

namespace game
{
class PlayerSquadData;
class SquadUniItem;
class UnitListHandler;

// One cell of the carousel: a squad and its six slots, drawn by the unit list below it.
class SquadItem : public UIObjectListItem
{
    OBJRT_CLASS(SquadItem, UIObjectListItem)

public:
    using Squads = System::Collections::Generic::List<objrt::Ref<Squad>>;

    objrt::Ref<Squads> m_squadDataList;
    objrt::Ref<Squad> m_squad;

    void ctor();
    // data[0] is the list of squads; an empty list changes nothing.
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void createSquadWithIndex(int32_t index);
    // The cell's slot items, in slot order (none before the unit list built them).
    objrt::Ref<objrt::Array<objrt::Ref<SquadUniItem>>> Slots();
    objrt::Ref<UnitListHandler> UnitList();
};

class SquadListHandler : public UIObjectList
{
    OBJRT_CLASS(SquadListHandler, UIObjectList)

public:
    struct Statics
    {
        int32_t CLIP_CELL_NUM;
        int32_t MAX_CELL_NUM;
        static void Init(Statics& s)
        {
            s.CLIP_CELL_NUM = 1;
            s.MAX_CELL_NUM = s.CLIP_CELL_NUM + 1;
        }
    };
    static Statics& S() { return objrt::StaticsOf<SquadListHandler>(); }

    static constexpr float kScrollTime = 0.3f;

    int32_t m_displayCellW;
    int32_t m_gapWidth;
    int32_t realCellNum;
    int32_t m_selectedSquadFormation;
    objrt::Bool m_isDragStart;
    objrt::Ref<UlviBase::Task> m_scrollTask;
    objrt::Ref<System::Object> m_onDragStarted, m_onDragFinished, m_onRecentered;

    void ctor();
    void OnEnable() { Wire(true); }
    void OnDisable() { Wire(false); }
    void Init() override;
    void createSquad();
    void OnLeftButtonClicked();
    void OnRightButtonClicked();
    objrt::Coro ScrollCoroutine(int32_t direction);
    void OnDragStarted();
    void OnDragFinished();
    void OnRecentered();

    // The created cell that shows the squad at the index, or none.
    objrt::Ref<SquadItem> ItemAt(int32_t index);
    // Shows or hides the selection-effect roots of the cell at the index.
    void ShowEffects(int32_t index, bool on);
    objrt::Ref<PlayerSquadData> SquadData();
    int32_t Step() { return m_displayCellW + m_gapWidth; }

private:
    void Wire(bool add);
    bool Scrolling();
    bool PanelReady();
};
}
