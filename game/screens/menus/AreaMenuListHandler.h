/*
 * Declares the list, the card and the drag panel that together make up the strip, plus a small
 * record that pairs an effect prefab with an item index and a position. The list and the card
 * build on the shared list classes, so cards are set up through InitItem and rebound to another
 * data index through UpdateItem. Selection is passed on by UlviAction delegates: a static one on
 * the card type, and an instance field on both the list and the panel. Handlers receive an Args
 * array, so the element order noted at the static delegate is a contract between sender and
 * receivers.
 */
#pragma once
// The area-select strip: large cards of the world's areas dragged sideways; the card
// nearest the centre marker lifts, grows and announces its area; the panel springs so
// the selected card sits at its origin; the scene moves the strip card by card.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/values/Geometry.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class ParentZone;
class UITexture;
class TweenPosition;
class TweenScale;

// One area item that shows an effect, and where.
class AreaFx : public System::Object
{
    OBJRT_CLASS(AreaFx, System::Object)

public:
    int32_t m_selectedIndex;
    objrt::Ref<VantaEngine::GameObject> m_fxPrefab;
    VantaEngine::Vector3 m_fxLocation;

    void ctor() { System::Object::ctor(); }
    int32_t get_SelectedIndex() { return m_selectedIndex; }
    objrt::Ref<VantaEngine::GameObject> get_FxPrefab() { return m_fxPrefab; }
    VantaEngine::Vector3 get_FxLocation() { return m_fxLocation; }
};

class AreaMenuListHandler : public UIObjectList
{
    OBJRT_CLASS(AreaMenuListHandler, UIObjectList)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    int32_t m_displayW;
    int32_t m_gapW;
    int32_t m_selectedIdx;
    int32_t m_displayCount;
    objrt::Ref<UlviAction> m_onSelected;

    void ctor();
    // This three-argument form hides the base class's CreateList by C++ name lookup, so the base
    // version has to be called with its UIObjectList:: prefix.
    void CreateList(int32_t dataCount, ListType listType, bool loop);
    // Moves the strip by `step` cards (no bound check: the caller keeps it in the data).
    void ScrollByOne(int32_t step, bool instant);
    void ScrollToIndex(int32_t index);
    void OnAreaSelected(Args args);
    void OnEnable();
    void OnDisable();
    void Init() override {}
    int32_t get_createdItemCount() { return m_createdItemCnt; }
    // Hands out the reference the list itself holds, not a copy, so adding or removing items
    // through it changes the list's own collection.
    objrt::Ref<ListRecycling::Items> get_CreatedItemsList() { return m_createdItems; }

private:
    void MovePanel(bool instant);
};

class AreaMenuItem : public UIObjectListItem
{
    OBJRT_CLASS(AreaMenuItem, UIObjectListItem)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;
    using ZoneIds = System::Collections::Generic::List<objrt::Ref<System::String>>;
    using Fxs = System::Collections::Generic::List<objrt::Ref<AreaFx>>;
    using ZoneMap = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<ParentZone>>;
    // One set of statics serves every card, so a subscriber hears all cards through a single
    // delegate and tells them apart by the array's contents. The delegate outlives any one card,
    // so a receiver that goes away has to remove its handler.
    struct Statics
    {
        // [card object, unlocked (bool), zone id (string), data index (int)].
        objrt::Ref<UlviAction> OnAreaMenuSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<AreaMenuItem>(); }

    objrt::Ref<System::String> m_thisZoneID;
    objrt::Ref<ZoneIds> m_zoneIdList;
    objrt::Ref<Fxs> m_areaFxList;
    objrt::Ref<ZoneMap> m_unlockedZoneMap;
    objrt::Ref<VantaEngine::GameObject> m_activateObj;
    objrt::Ref<VantaEngine::GameObject> m_lockObj;
    objrt::Ref<UITexture> m_activeTextureBg;
    objrt::Ref<UITexture> m_lockTextureBg;
    objrt::Ref<VantaEngine::GameObject> m_selectorObj;
    int32_t m_curIdx;
    int32_t m_selectedIdx;
    objrt::Ref<TweenPosition> m_tweenPos;
    objrt::Ref<TweenScale> m_tweenScale;
    objrt::Ref<VantaEngine::GameObject> m_activeBgSpriteObj;
    objrt::Ref<VantaEngine::GameObject> m_lockBgSpriteObj;
    Vector3 m_worldPos;
    objrt::Bool m_isUnlocked;
    objrt::Ref<VantaEngine::GameObject> m_fxObj;

    void ctor();
    void SetData(objrt::Ref<ListRecycling::Data> args) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t dataIndex) override;
    void LateUpdate() override;
    void InitFX(objrt::Ref<AreaFx> fx);
    bool get_isUnlock() { return m_isUnlocked; }
    objrt::Ref<System::String> get_zoneID() { return m_thisZoneID; }
    void SetItemBgSprite(int32_t dataIndex);
    void isUnlocked();
    void IsSelected();

private:
    void Bind(int32_t dataIndex);
};

class AreaMenuDraggablePanel : public MXDraggablePanel
{
    OBJRT_CLASS(AreaMenuDraggablePanel, MXDraggablePanel)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    Vector3 m_constraint;
    objrt::Ref<UlviAction> m_onSelected;

    void ctor() { MXDraggablePanel::ctor(); }
    void OnEnable() override;
    void OnDisable() override;
    bool RestrictWithinBounds(bool instant) override;
    // Its Args parameter has the shape of a UlviAction handler, which the float overload lacks.
    void CalculateConstrain(Args args);
    // Negates a position to get the panel offset that brings it to the origin: x = 640 gives
    // (-640, 0, 0) and x = -320 gives (320, 0, 0). The old constraint is replaced, not added to.
    void CalculateConstrain(float x) { m_constraint = Vector3(-x, 0.0f, 0.0f); }
};
}
