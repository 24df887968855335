#pragma once
// The event menus of the vortex scene: the carousel of event cards in its centring
// drag panel, the bounty list and its rows, the fixed entries of the event kinds
// and the eight-button vortex menu. Cards, rows and entries count their event's
// time down every frame and follow its lock.
#include <cstdint>
#include "System/Collections/Generic/List.h"
#include "api/values/Geometry.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/MXDraggablePanel.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class MEventData;
class UILabel;
class UISprite;
class UITexture;
class UIWidget;

// The kind of a fixed entry.
enum class VORTEX_EVENT_TYPE : int32_t
{
    GOLD = 0,
    EXP = 1,
    FIRE = 2,
    EARTH = 3,
    WATER = 4,
    AIR = 5,
    LIGHT = 6,
    DARK = 7,
};

namespace vortex
{
using Events = System::Collections::Generic::List<objrt::Ref<MEventData>>;
// "hh:mm:ss" of a span of seconds: the hours part only (whole days dropped), each
// part at least two digits, every non-zero part of a negative span signed.
std::string SpanText(int64_t seconds);
// The span's text on the label (nothing for a missing one), unless the label still
// holds the text last written there for the same span: a timer asks every frame and
// its text changes once a second. `shownText` and `shownSeconds` are the caller's
// record of the last text written.
void ShowSpan(const objrt::Ref<UILabel>& label, int64_t seconds, objrt::Ref<System::String>& shownText,
              int64_t& shownSeconds);
// The text key of an entry past its end, and the span recorded as shown with it.
constexpr const char* kEndedTextKey = "EVENT_ENDED_TEXT";
constexpr int64_t kEndedSpan = INT64_MIN;
// The localized "Ended" on the label, written once while the label keeps it.
void ShowEnded(const objrt::Ref<UILabel>& label, objrt::Ref<System::String>& shownText, int64_t& shownSeconds);
// The name with every "Event" removed.
objrt::Ref<System::String> StripEvent(objrt::Ref<System::String> name);
// Grey (0.5, 0.5, 0.5, 1) or white on a widget; nothing for a missing one.
void Tint(const objrt::Ref<UIWidget>& widget, bool grey);
// The texture "Textures/Vortex/dungeon_{id}" on the widget, pixel-perfect.
void SetCreatureTexture(const objrt::Ref<UITexture>& texture, int32_t imageID);
// The enabled flag of the object's collider, when it has one.
void SetCollider(const objrt::Ref<VantaEngine::GameObject>& object, bool enabled);
}

class VortexMenuListHandler : public UIObjectList
{
    OBJRT_CLASS(VortexMenuListHandler, UIObjectList)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    int32_t m_displayW;
    int32_t m_gapW;
    int32_t m_selectedIdx;
    objrt::Ref<UlviAction> m_onSelected;

    void ctor();
    void Init() override {}
    void CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool loop);
    // Moves the selection one card (wrapping forward past the last), springs the
    // panel to it and announces it.
    void ScrollByOne(int32_t step);
    void OnVortexSelected(Args param);
    void OnEnable();
    void OnDisable();
    int32_t get_createdItemCount() { return m_createdItemCnt; }
    objrt::Ref<ListRecycling::Items> get_createditmes() { return m_createdItems; }
};

class VortexMenuItem : public UIObjectListItem
{
    OBJRT_CLASS(VortexMenuItem, UIObjectListItem)

public:
    struct Statics
    {
        // [card object, open (bool), event id, selected index (int)].
        objrt::Ref<UlviAction> OnVortexMenuSelected;
        // [card object].
        objrt::Ref<UlviAction> OnVortexHuntClicked;
        objrt::Ref<UlviAction> OnVortexMenuUnselected;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<VortexMenuItem>(); }

    objrt::Ref<vortex::Events> m_eventDataList;
    objrt::Ref<MEventData> m_eventData;
    int32_t m_curIdx;
    int32_t m_selectedIdx;
    int32_t m_imageID;
    objrt::Ref<System::String> m_eventName;
    objrt::Ref<System::String> m_eventID;
    objrt::Bool m_isUnlocked;
    objrt::Bool m_isDailyEvent;
    objrt::Bool m_isExpired;
    int32_t m_timeRemaining;
    // The last time text written and its span.
    objrt::Ref<System::String> m_shownSpanText;
    int64_t m_shownSpan;
    objrt::Ref<VantaEngine::GameObject> m_lockItemsPanel;
    objrt::Ref<VantaEngine::GameObject> m_unlockItemsPanel;
    objrt::Ref<VantaEngine::GameObject> m_huntButtonObject;
    objrt::Ref<UITexture> m_creatureSprite;
    objrt::Ref<UILabel> m_eventNameLabel;
    objrt::Ref<UILabel> m_eventSubNameLabel;
    objrt::Ref<UILabel> m_timeLeftLabel;
    objrt::Ref<UILabel> m_lockTimeLeftLabel;
    objrt::Ref<VantaEngine::GameObject> m_newLabelObj;
    objrt::Ref<UILabel> m_timeLeftHeaderLabel;
    objrt::Ref<VantaEngine::GameObject> m_bgSprite;
    objrt::Ref<VantaEngine::GameObject> m_selectorObj;
    objrt::Ref<VantaEngine::GameObject> m_tweenPos;
    objrt::Ref<VantaEngine::GameObject> m_tweenScale;
    Vector3 m_worldPos;

    void ctor();
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void LateUpdate() override {}
    void Update();
    void OnHuntVortexClicked();
    void SetEventLock(bool locked);
    bool IsSelected() { return true; }
    bool get_isUnlock() { return m_isUnlocked; }
    int32_t get_ImageID() { return m_imageID; }
    objrt::Ref<System::String> get_EventID() { return m_eventID; }
    objrt::Ref<System::String> get_EventName() { return m_eventName; }

private:
    void ChoosePicture(int32_t index);
    void PopulateData();
};

// The carousel's panel: it always settles with the selected card in the centre.
class VortexMenuDraggablePanel : public MXDraggablePanel
{
    OBJRT_CLASS(VortexMenuDraggablePanel, MXDraggablePanel)

public:
    using Args = objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>;

    Vector3 m_constraint;
    objrt::Ref<UlviAction> m_onSelected;

    void ctor() { MXDraggablePanel::ctor(); }
    void OnEnable() override;
    void OnDisable() override;
    bool RestrictWithinBounds(bool instant) override;
    void CalculateConstrain(Args args);
    void CalculateConstrain(float x) { m_constraint = Vector3(-x, 0.0f, 0.0f); }
};

class BountyListHandler : public UIObjectList
{
    OBJRT_CLASS(BountyListHandler, UIObjectList)

public:
    int32_t m_itemHeight;
    int32_t m_itemGap;
    int32_t m_displayItemCnt;
    objrt::Ref<vortex::Events> m_eventDataList;

    void ctor() { UIObjectList::ctor(); }
    void InitList(int32_t count, ListType listType, bool loop);
    void RefreshListContent(int32_t index) override;
    objrt::Ref<vortex::Events> get_EventDataList() { return m_eventDataList; }
};

class BountyMenuItem : public UIObjectListItem
{
    OBJRT_CLASS(BountyMenuItem, UIObjectListItem)

public:
    objrt::Ref<UILabel> m_labelTitle;
    objrt::Ref<UILabel> m_labelTimeLabel;
    objrt::Ref<UILabel> m_labelTimeValue;
    objrt::Ref<UITexture> m_textureIcon;
    objrt::Ref<BountyListHandler> m_bountyListHandler;
    objrt::Ref<MEventData> m_eventData;
    int32_t m_timeRemaining;
    // The last time text written and its span.
    objrt::Ref<System::String> m_shownSpanText;
    int64_t m_shownSpan;
    // The lock the look shows: -1 before the first, else 0 or 1.
    int32_t m_lockShown;

    void ctor()
    {
        UIObjectListItem::ctor();
        m_lockShown = -1;
    }
    void SetData(objrt::Ref<ListRecycling::Data> data) override;
    void InitItem(Vector3 parentStartPos, int32_t index, int32_t totalCreatedItem, int32_t totalRealItem,
                  int32_t itemSize, ListType listType, bool loop) override;
    void UpdateItem(int32_t index) override;
    void Start();
    void Update();
    void SetLock(bool locked);
    objrt::Ref<MEventData> get_EventData() { return m_eventData; }

private:
    void PopulateData(int32_t index);
};

// A fixed entry of one kind of event: grey while locked; the scene refuses its taps
// then.
class VortexEventItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VortexEventItem, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_titleLabel;
    objrt::Ref<UILabel> m_timeLabel;
    objrt::Ref<UILabel> m_timeValueLabel;
    objrt::Ref<UISprite> m_icon;
    objrt::Ref<MEventData> m_eventData;
    int32_t m_timeRemaining;
    // The last time text written and its span.
    objrt::Ref<System::String> m_shownSpanText;
    int64_t m_shownSpan;
    objrt::Bool m_isDailyEvent;
    objrt::Bool m_isExpired;
    objrt::Bool m_locked;
    VORTEX_EVENT_TYPE m_eventType;
    // The lock the look shows: -1 before the first, else 0 or 1.
    int32_t m_lockShown;

    void ctor()
    {
        VantaEngine::RiziBehaviour::ctor();
        m_lockShown = -1;
    }
    void Awake();
    void Update();
    void SetLock(bool locked);
    void SetData(objrt::Ref<MEventData> eventData) { m_eventData = eventData; }
    void Init();
    bool IsLock() { return m_locked; }
    bool get_IsLock() { return m_locked; }
    VORTEX_EVENT_TYPE get_EventType() { return m_eventType; }
    VORTEX_EVENT_TYPE get_geteventtype() { return m_eventType; }
    objrt::Ref<MEventData> get_EventData() { return m_eventData; }
};

// The eight-button vortex menu layer. Its buttons only log: the difficulty popup
// needs an event, which these buttons do not have.
class VortexMenu : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VortexMenu, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UILabel> m_title;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() {}
    void InitLocalizedText() {}
    void OnGoldVortexClicked();
    void OnShardVortexClicked();
    void OnFireMaterialClicked();
    void OnEarthMaterialClicked();
    void OnDarkMaterialClicked();
    void OnWaterMaterialClicked();
    void OnAirMaterialClicked();
    void OnLightMaterialClicked();
};
}
