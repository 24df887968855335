#pragma once
// VantaEngine.EventSystems.EventSystem: owns the input modules on its game object,
// chooses once a frame which one is active and lets it process input, keeps the
// selected object (with the select and deselect events a change sends), and casts a
// pointer through every enabled raycaster, ordering the hits so that the first is the
// object that receives the pointer. RaycasterManager is the registry of the enabled
// raycasters.
#include "api/ui/eventsystems/EventData.h"
#include "api/ui/eventsystems/UIBehaviour.h"

#include <System/Collections/Generic/List.h>

namespace VantaEngine::EventSystems
{
class BaseInputModule;
class BaseRaycaster;

class EventSystem : public UIBehaviour
{
    OBJRT_CLASS(EventSystem, UIBehaviour)

public:
    using ModuleList = System::Collections::Generic::List<objrt::Ref<BaseInputModule>>;
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    objrt::Ref<ModuleList> m_SystemInputModules;
    objrt::Ref<BaseInputModule> m_CurrentInputModule;
    objrt::Ref<GameObject> m_FirstSelected;
    objrt::Bool m_sendNavigationEvents;
    int32_t m_DragThreshold;
    objrt::Ref<GameObject> m_CurrentSelected;
    objrt::Bool m_SelectionGuard;
    objrt::Ref<BaseEventData> m_DummyData;

    struct Statics
    {
        objrt::Ref<System::Comparison<RaycastResult>> s_RaycastComparer;
        objrt::Ref<EventSystem> current;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<EventSystem>(); }

    void ctor();

    static objrt::Ref<EventSystem> get_current() { return S().current; }
    static void set_current(objrt::Ref<EventSystem> value) { S().current = value; }
    bool get_sendNavigationEvents() { return m_sendNavigationEvents; }
    void set_sendNavigationEvents(bool value) { m_sendNavigationEvents = value; }
    int32_t get_pixelDragThreshold() { return m_DragThreshold; }
    void set_pixelDragThreshold(int32_t value) { m_DragThreshold = value; }
    objrt::Ref<GameObject> get_firstSelectedGameObject() { return m_FirstSelected; }
    void set_firstSelectedGameObject(objrt::Ref<GameObject> value) { m_FirstSelected = value; }
    objrt::Ref<BaseInputModule> get_currentInputModule() { return m_CurrentInputModule; }
    objrt::Ref<GameObject> get_currentSelectedGameObject() { return m_CurrentSelected; }
    objrt::Ref<GameObject> get_lastSelectedGameObject() { return nullptr; }
    bool get_alreadySelecting() { return m_SelectionGuard; }

    void UpdateModules();
    void SetSelectedGameObject(objrt::Ref<GameObject> selected, objrt::Ref<BaseEventData> pointer);
    void SetSelectedGameObject(objrt::Ref<GameObject> selected) { SetSelectedGameObject(selected, get_baseEventDataCache()); }
    void RaycastAll(objrt::Ref<PointerEventData> eventData, objrt::Ref<ResultList> raycastResults);
    bool IsPointerOverGameObject() { return IsPointerOverGameObject(-1); }
    bool IsPointerOverGameObject(int32_t pointerId);

    void OnEnable() override;
    void OnDisable() override;
    virtual void Update();
    objrt::Ref<System::String> ToString() override;

    // The ordering of two hits: negative when lhs goes first.
    static int32_t RaycastComparer(RaycastResult lhs, RaycastResult rhs);

private:
    objrt::Ref<BaseEventData> get_baseEventDataCache();
    void TickModules();
    void ChangeEventModule(objrt::Ref<BaseInputModule> module);
};

class RaycasterManager : public System::Object
{
    OBJRT_CLASS(RaycasterManager, System::Object)

public:
    using RaycasterList = System::Collections::Generic::List<objrt::Ref<BaseRaycaster>>;
    struct Statics
    {
        objrt::Ref<RaycasterList> s_Raycasters;
        static void Init(Statics& s) { s.s_Raycasters = objrt::New<RaycasterList>(); }
    };
    static Statics& S() { return objrt::StaticsOf<RaycasterManager>(); }

    static void AddRaycaster(objrt::Ref<BaseRaycaster> baseRaycaster);
    static void RemoveRaycasters(objrt::Ref<BaseRaycaster> baseRaycaster);
    // The list itself: callers read it and do not change it.
    static objrt::Ref<RaycasterList> GetRaycasters() { return S().s_Raycasters; }
};
} // namespace VantaEngine::EventSystems
