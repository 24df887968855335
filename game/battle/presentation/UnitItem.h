#pragma once
// A squad shown as animated unit models: one list item per unit, standing the unit's
// battle model idle on the item, playing its attack on a tap and its special move on
// request, and marking the leader or the friend slot; the list lays its items three
// to a row. The battle confirmation's variant adds the element icon and the rarity
// platform under the model.
#include "api/values/Geometry.h"
#include "game/battle/data/Squad.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"
#include "objrt/coro.h"

namespace game
{
class PlayerSquadData;
class Unit;

class UnitItem : public UIObjectListItem
{
    OBJRT_CLASS(UnitItem, UIObjectListItem)

public:
    // A press held longer than this is not a tap.
    static constexpr float PRESS_HOLD_INTERVAL = 1.0f;

    struct Statics
    {
        // Declared for the items derived from this one; not raised here.
        objrt::Ref<UlviAction> OnUnitClicked;
        objrt::Ref<UlviAction> OnEmptyUnitClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitItem>(); }

    int32_t m_curIdx;
    objrt::Ref<VantaEngine::GameObject> m_leaderIndicator;
    objrt::Ref<VantaEngine::GameObject> m_unitModel;
    int32_t m_unitID;
    int32_t m_unitAssetID;
    objrt::Ref<Unit> m_unit;
    objrt::Ref<VantaEngine::GameObject> m_unitObj;
    Vector3 m_oriPos;
    float m_lastPressedTime;
    objrt::Bool m_isFriend;
    objrt::Bool m_isLeader;
    objrt::Bool m_isPlayingAnim;

    void ctor() { UIObjectListItem::ctor(); }

    // data[0] the unit id (boxed), data[1] the unit; the item's place is kept from here on.
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void LateUpdate() override;
    void OnEnable() override {}
    void OnDisable() override {}
    void OnPress(bool pressed);
    void Update();
    void UnitClicked();
    objrt::Coro PlaySpecialAnimation();
    objrt::Coro PlayAttackAnimation();

    virtual void setLeaderUnit(bool isLeader);
    virtual void setFriendUnit(bool isFriend);
    virtual objrt::Coro loadUnitCoroutine(int32_t unitAssetId);
    // Replaces the model by the unit's (none for no unit).
    virtual void initUnit(objrt::Ref<Unit> unit);
    virtual void PopuplateUnitData(objrt::Ref<Unit>) {}

    int32_t get_Index() { return m_curIdx; }
    int32_t get_UnitID() { return m_unitID; }
    void set_UnitID(int32_t value) { m_unitID = value; }
    int32_t get_UnitAssetID() { return m_unitAssetID; }
    void set_UnitAssetID(int32_t value) { m_unitAssetID = value; }
    objrt::Ref<Unit> get_ThisUnit() { return m_unit; }

private:
    objrt::Coro PlayThenIdle(int32_t animation, bool unlessPlaying);
};

class BattleConfirmUnitItem : public UnitItem
{
    OBJRT_CLASS(BattleConfirmUnitItem, UnitItem)

public:
    objrt::Bool m_isPressed;
    objrt::Ref<VantaEngine::GameObject> m_platform;
    objrt::Ref<VantaEngine::GameObject> m_atrIcon;

    void ctor() { UnitItem::ctor(); }
    void OnEnable() override {}
    void OnDisable() override {}
    void SetData(objrt::Ref<ListRecycling::Data>) override {}
    void initUnit(objrt::Ref<Unit> unit) override;
};

class UnitListHandler : public UIObjectList
{
    OBJRT_CLASS(UnitListHandler, UIObjectList)

public:
    using Ids = objrt::Array<int32_t>;
    using Units = objrt::Array<objrt::Ref<Unit>>;

    struct Statics
    {
        int32_t CLIP_CELL_NUM;
        int32_t MAX_CELL_NUM;
        // Declared for the users of the list.
        objrt::Ref<UlviAction> onSetLeaderClicked;
        static void Init(Statics& s)
        {
            s.CLIP_CELL_NUM = 5;
            s.MAX_CELL_NUM = s.CLIP_CELL_NUM + 1;
        }
    };
    static Statics& S() { return objrt::StaticsOf<UnitListHandler>(); }

    int32_t m_itemPerRow;
    int32_t displayCellW;
    int32_t m_gapWidth;
    int32_t displayCellH;
    int32_t m_gapHeight;
    VantaEngine::Vector4 m_initClipRange;
    VantaEngine::Vector4 m_defClipRange;
    int32_t realCellNum;
    objrt::Ref<Ids> m_unitIds;
    objrt::Ref<Units> m_units;
    int32_t m_leaderId;
    int32_t m_friendPosIdx;
    objrt::Ref<PlayerSquadData> m_squadData;

    void ctor();
    void Init() override;
    // data[0] is the squad; one item per unit of it.
    void createListWithData(objrt::Ref<ListRecycling::Data> data);
    void RefreshListContent(int32_t index) override;
    void destroyList();
    int32_t get_CurrentSquadSize() { return m_unitIds ? m_unitIds->Length() : 0; }

protected:
    objrt::Ref<Squad> SquadOfData();
    // Gives the item at the index the unit id and unit, marks it and starts it.
    void ShowUnit(objrt::Ref<UnitItem> item, int32_t index, int32_t unitId, objrt::Ref<Unit> unit, bool friendSlot);
};
}
