#pragma once
// The event menus of the vortex scene: the scrolling menu of the vortex events and
// its items, the bounty list and its items, and the resource tiles. The vortex
// scene fills and routes them; their own drawing is filled in with the menus.
#include "System/Collections/Generic/List.h"
#include "game/plugins/UlviAction.h"
#include "game/ui/lists/UIObjectList.h"

namespace game
{
class MEventData;

// The type of a resource tile.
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

class VortexMenuListHandler : public UIObjectList
{
    OBJRT_CLASS(VortexMenuListHandler, UIObjectList)

public:
    int32_t m_lastCreateCount;
    int32_t m_lastScroll;

    void ctor() { UIObjectList::ctor(); }
    void CreateList(int32_t displayCount, int32_t realCount, ListType listType, bool loop)
    {
        m_lastCreateCount = realCount;
        (void)displayCount;
        (void)listType;
        (void)loop;
    }
    void ScrollByOne(int32_t step) { m_lastScroll = step; }
};

class VortexMenuItem : public UIObjectListItem
{
    OBJRT_CLASS(VortexMenuItem, UIObjectListItem)

public:
    struct Statics
    {
        // [item object, open (bool), event name, index (int)].
        objrt::Ref<UlviAction> OnVortexMenuSelected;
        // [item object].
        objrt::Ref<UlviAction> OnVortexHuntClicked;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<VortexMenuItem>(); }

    objrt::Bool m_isUnlock;
    int32_t m_imageID;
    objrt::Ref<System::String> m_eventName;

    void ctor() { UIObjectListItem::ctor(); }
    bool get_isUnlock() { return m_isUnlock; }
    int32_t get_ImageID() { return m_imageID; }
    objrt::Ref<System::String> get_EventName() { return m_eventName; }
};

class BountyListHandler : public UIObjectList
{
    OBJRT_CLASS(BountyListHandler, UIObjectList)

public:
    int32_t m_lastCount;

    void ctor() { UIObjectList::ctor(); }
    void InitList(int32_t count, ListType listType, bool loop)
    {
        m_lastCount = count;
        (void)listType;
        (void)loop;
    }
};

class BountyMenuItem : public UIObjectListItem
{
    OBJRT_CLASS(BountyMenuItem, UIObjectListItem)

public:
    objrt::Ref<MEventData> m_eventData;

    void ctor() { UIObjectListItem::ctor(); }
    objrt::Ref<MEventData> get_EventData() { return m_eventData; }
};

// A resource tile of one kind of event: grey and deaf while locked.
class VortexEventItem : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(VortexEventItem, VantaEngine::RiziBehaviour)

public:
    VORTEX_EVENT_TYPE m_eventType;
    objrt::Bool m_isLock;
    objrt::Ref<MEventData> m_eventData;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void SetLock(bool locked) { m_isLock = locked; }
    void SetData(objrt::Ref<MEventData> eventData) { m_eventData = eventData; }
    // Unlocks the tile unless its event has not started.
    void Init();
    bool get_IsLock() { return m_isLock; }
    VORTEX_EVENT_TYPE get_EventType() { return m_eventType; }
    objrt::Ref<MEventData> get_EventData() { return m_eventData; }
};
}
