#pragma once
// The squads before a battle as a row of pages that slides sideways: one page per
// squad (SquadItemHandler), each a row of unit slots. The list shows the current
// squad with its number and page arrows and turns taps on the unit list, drops on
// slots and drops back on the unit list into squad-edit events for its host.
#include "System/Collections/Generic/List.h"
#include "api/GameObject.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class PlayerSquadData;
class Squad;
class Unit;
class UILabel;
class UITexture;
class UnitSelectListHandler;
class SquadListDragHandler;

class SquadItemHandler : public UIObjectListItem
{
    OBJRT_CLASS(SquadItemHandler, UIObjectListItem)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Slots = System::Collections::Generic::List<GO>;
    using Squads = System::Collections::Generic::List<objrt::Ref<Squad>>;

    objrt::Ref<SquadListDragHandler> m_squadDragListHandler;
    objrt::Ref<Slots> m_squadUnitList;
    int32_t m_currentSquadIndex;
    bool m_isPVP;
    objrt::Ref<Squads> m_squadList;
    objrt::Ref<PlayerSquadData> m_squadData;
    // The slots' world positions as the last drop found them, in blocks of four slots:
    // their four x, then y, then z (a missing slot and the lanes past the last one hold
    // NaN); null before the first drop.
    objrt::Ref<objrt::Array<float>> m_slotPositions;
    // The number of slots the kept positions are of.
    int32_t m_slotPositionCount;
    static constexpr int32_t kSlotLanes = 4;
    static constexpr int32_t kSlotBlockFloats = 3 * kSlotLanes;

    void ctor();
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void PopulateSquadData(int32_t index);
    void SetUnitData(int32_t slot, objrt::Ref<Unit> unit);
    void HideUnitData(int32_t slot);
    // Redraws one slot from the first squad of the list, whatever squad the page shows.
    void UpdateUnitItem(int32_t slot);
    GO GetUnitItemByIndex(int32_t slot);
    int32_t GetNextEmptySlot();
    bool IsSquadMaxed();
    objrt::Coro LoadUnitThumbnail(uint32_t unitId, objrt::Ref<UITexture> texture);
    // Reads the slots' world positions now into m_slotPositions.
    void TakeSlotPositions();
    // The slots' positions as they stand now (a drop is judged where the slots are).
    const objrt::Ref<objrt::Array<float>>& SlotPositions();

    objrt::Ref<PlayerSquadData> get_GetCurrentSquadData() { return m_squadData; }
    objrt::Ref<Slots> get_SquadUnitList() { return m_squadUnitList; }
};

class SquadListDragHandler : public UIObjectList
{
    OBJRT_CLASS(SquadListDragHandler, UIObjectList)

public:
    using GO = objrt::Ref<VantaEngine::GameObject>;
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using Positions = System::Collections::Generic::List<VantaEngine::Vector3>;
    // The farthest a drop may land from a slot and still count for it.
    static constexpr float kDropReach = 0.65f;
    // How near the unit-list marker a squad unit must be dropped to leave the squad.
    static constexpr float kUnitListReach = 1.0f;
    struct Statics
    {
        // [unit, false, slot index]
        objrt::Ref<UlviAction> OnMoveOrSwitchUnit;
        // [unit, unit is in the squad, slot index]
        objrt::Ref<UlviAction> OnUnitSelectedClicked;
        // [source slot, target slot]
        objrt::Ref<UlviAction> OnUnitSwapProcessEvent;
        objrt::Ref<UlviAction> OnTutorialUnitSwapSuccessEvent;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SquadListDragHandler>(); }
    // The slot of a page nearest a drop, the first of equally near ones, and the square
    // of its distance; -1 and -1 for a page without slots.
    struct Nearest
    {
        int32_t index = -1;
        float squared = -1.0f;
        // A slot whose distance (the root of the square) is at most kDropReach.
        bool InReach() const;
    };
    static Nearest NearestSlot(const VantaEngine::Vector3& position, const objrt::Ref<SquadItemHandler>& page);

    objrt::Ref<UnitSelectListHandler> m_unitSelectListHandler;
    int32_t m_displayWidthSize;
    int32_t m_displayWidthGap;
    GO m_leftArrowBtn;
    GO m_rightArrowBtn;
    GO m_itemTemplate;
    GO m_refUnitListPosition;
    int32_t m_currentSelectedSquadIndex;
    int32_t m_maxSquadCount;
    bool m_isSpringEffect;
    bool m_isSlowSpring;
    bool m_isTweening;
    bool m_isPVP;
    VantaEngine::Vector3 m_squadDragVector;
    VantaEngine::Vector3 m_originalPosition;
    objrt::Ref<Positions> m_vectorPositionList;
    objrt::Ref<UILabel> m_squadLabel;
    objrt::Ref<PlayerSquadData> m_squadData;
    bool m_isDragging;
    objrt::Ref<UlviAction> m_onUnitSelected;
    objrt::Ref<UlviAction> m_onDropUnitSelected;
    objrt::Ref<UlviAction> m_onDropUnitToSwap;
    // The page objects CurrentPage looked up, by page index, and their page components.
    objrt::Ref<objrt::Array<GO>> m_pageObjects;
    objrt::Ref<objrt::Array<objrt::Ref<SquadItemHandler>>> m_pageItems;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();
    void Init() override {}
    void CreateList(int32_t createCount, int32_t dataCount, ListType listType, bool loop);
    void ChangeSquadUI(int32_t index, bool springEffect, bool slowSpring);
    void RefreshListContent(int32_t index) override;
    GO GetSquadUnitForIndex(int32_t slot);
    void ShowSwapUnitsArrow() { SetSwapArrows(true); }
    void HideSwapUnitsArrow() { SetSwapArrows(false); }
    void SetPVP(bool pvp) { m_isPVP = pvp; }

    void OnUnitSelected(Args param);
    void OnUnitTweenComplete(objrt::Ref<System::Object> param);
    void OnDropUnitSelected(Args param);
    // [thumbnail world position, the slot's unit, true, source slot]
    void OnDropUnitToSwap(Args param);

    int32_t get_MaxSquadCount() { return m_maxSquadCount; }
    int32_t get_GetCurrentSquadIndex() { return m_currentSelectedSquadIndex; }
    objrt::Ref<UILabel> get_SquadLabel() { return m_squadLabel; }
    void set_SquadLabel(objrt::Ref<UILabel> label) { m_squadLabel = label; }
    objrt::Ref<ListRecycling::Items> get_GetCreatedItems() { return m_createdItems; }
    bool get_IsPVP() { return m_isPVP; }
    objrt::Ref<UnitSelectListHandler> get_GetUnitSelectList() { return m_unitSelectListHandler; }

    // The page shown, null before any page exists.
    objrt::Ref<SquadItemHandler> CurrentPage();

private:
    void SetSwapArrows(bool shown);
    void DoInstantSpringEffect();
};
}
