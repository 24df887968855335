#pragma once
// The older unit screen's browser and panel switches: the layer that lists every unit,
// previews the one under the cursor and opens the single-unit viewer for a tapped one;
// its draggable cells; the back button's walk between the screen's panels; the sort
// button that cycles the grid's eight keys; the not-enough-gold panel's close.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/DragBases.h"

#include <string>

namespace game
{
class MXDraggablePanel;
class UIUnitDragListHandler;
class UILabel;
class UISprite;
class UITexture;
class Unit;
class UnitMasterScrollList;
class UnitRarityControl;
class UnitSoloDisplay;

// A draggable unit cell of the browser's grid.
class UnitDragContent : public DDragContent
{
    OBJRT_CLASS(UnitDragContent, DDragContent)

public:
    struct Statics
    {
        // [true, the cell, the unit].
        objrt::Ref<UlviAction> OnUnitSelected;
        // [the cell's game object, the unit].
        objrt::Ref<UlviAction> OnUnitlUnSelected;
        // [drag delta].
        objrt::Ref<UlviAction> OnUnitDragged;
        objrt::Bool m_bFirstItemSelected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UnitDragContent>(); }

    objrt::Ref<VantaEngine::GameObject> m_imgHightlight;
    int32_t index;

    void ctor() { DDragContent::ctor(); }
    int32_t get_Index() { return index; }
    void set_Index(int32_t value) { index = value; }
    void Start();
    void OnPress(bool pressed) override;
    void OnDrag(VantaEngine::Vector2 delta) override;
    // Shows or hides the cell's highlight.
    void SetSelected(bool selected);
    objrt::Ref<Unit> CellUnit();
};

class UnitAllControlLayer : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitAllControlLayer, VantaEngine::RiziBehaviour)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    objrt::Ref<UnitMasterScrollList> m_ums;
    objrt::Ref<UnitSoloDisplay> m_usd;
    objrt::Ref<VantaEngine::GameObject> m_unitsololayer;
    objrt::Ref<UnitRarityControl> m_rarity;
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<VantaEngine::GameObject> m_unitpreview;
    objrt::Ref<UILabel> m_labelUnitID;
    objrt::Ref<UILabel> m_labelUnitName;
    objrt::Ref<UISprite> m_imgElement;
    objrt::Ref<UITexture> m_imgUnitBackground;
    objrt::Ref<UITexture> m_imgUnitAvatar;
    objrt::Ref<VantaEngine::GameObject> m_scrollListUnit;
    objrt::Ref<UIUnitDragListHandler> m_unitDragListHandler;
    objrt::Ref<MXDraggablePanel> m_dragPanel;
    objrt::Bool m_bDragging;
    objrt::Ref<VantaEngine::GameObject> m_curSelUnit;
    objrt::Ref<VantaEngine::GameObject> m_prevSelUnit;
    objrt::Ref<UnitDragContent> m_prev;
    int32_t m_index;
    objrt::Ref<Unit> m_currentUnit;
    float m_lastPressedTime;
    objrt::Ref<UlviAction> m_onUnSelected, m_onDrag;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void OnEnable();
    void OnDisable();
    void Init();
    void PopulateUnitList();
    void SelectDefaultUnit();
    void OnUnitClicked(objrt::Ref<VantaEngine::GameObject> item);
    void SetUsed(bool b);
    void OnUnitUnSelected(Args args);
    void OnUnitDetailButtonClicked();
    void Drag(Args args);
    void OnDragStarted() { m_bDragging = true; }
    void OnDragEnded() { m_bDragging = false; }
    void InitUnitPreview(objrt::Ref<Unit> unit);
    void SetUnitBackgroundImage(uint32_t id);
    void SetUnitAvatarImage(uint32_t id);
    void SetElementImage(objrt::Ref<Unit> unit);
    // The sort button: the grid sorted and rebuilt, its first item selected again.
    void OnSortClicked();
    // A unit's texture name: "0" and its master id, padded with "0" to four characters.
    static std::string TextureName(uint32_t id);

private:
    void Wire(bool add);
};

class UnitPanelControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitPanelControl, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_allUnitLayer;
    objrt::Ref<VantaEngine::GameObject> m_manageSellLayer;
    objrt::Ref<VantaEngine::GameObject> m_enhanceLayer;
    objrt::Ref<VantaEngine::GameObject> m_evolveLayer;
    objrt::Ref<VantaEngine::GameObject> m_equipLayer;
    objrt::Ref<VantaEngine::GameObject> m_soloLayer;
    objrt::Ref<UILabel> headerText;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake() { Init(); }
    void Init();
    void BackButtonClicked();
};

class UnitFusionLayer;

class UnitScreenSort : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitScreenSort, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UnitMasterScrollList> ums;
    objrt::Ref<UILabel> label;
    int32_t choice;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start();
    void OnClicked();
    static const char* Caption(int32_t key);
};

class UnitNotEnoughGold : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitNotEnoughGold, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_currentLayer;
    objrt::Ref<VantaEngine::GameObject> m_nextLayer;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Cancel();
};

// Skips a result panel: hides it, shows the next one and starts the level-up layer
// afresh.
class UnitResultLayerHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UnitResultLayerHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::GameObject> m_thisLayer;
    objrt::Ref<VantaEngine::GameObject> m_nextLayer;
    objrt::Ref<UnitFusionLayer> m_unitFusionLayer;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void onSkipClicked();
};
}
