/*
 * Drives UI input once a frame and decides who receives it. Update ticks the listed modules, lets
 * the first willing one take control and calls Process on the active module, but only in frames
 * without a switch. An instance works only while it is the static current, which OnEnable claims
 * if it is free and OnDisable gives back. SetSelectedGameObject moves the selection under a guard
 * against nested calls. RaycastAll gathers hits from the raycasters held by RaycasterManager and
 * sorts them with RaycastComparer. The closing blocks make both classes known to the runtime by
 * name.
 */
#include "api/ui/eventsystems/EventSystem.h"

#include "api/CommonClasses.h"

#include "api/ui/eventsystems/ExecuteEvents.h"
#include "api/ui/eventsystems/InputModules.h"
#include "api/ui/eventsystems/Raycasters.h"

#include <string>

namespace VantaEngine::EventSystems
{
namespace
{
// Compares instead of subtracting, because a difference could overflow: the callers pass INT_MIN
// for a hit without a raycaster. CompareValues(2, 5) gives -1.
template <class V> int32_t CompareValues(V a, V b)
{
    // The three-way comparison of the class library: NaN sorts before every number.
    if constexpr (std::is_floating_point_v<V>)
    {
        if (a < b)
            return -1;
        if (a > b)
            return 1;
        if (a == b)
            return 0;
        // Reached only when at least one side is NaN, as the three tests above fail for it. Two
        // NaNs count as equal, which keeps the answer the same when the arguments are swapped.
        if (a != a)
            return b != b ? 0 : -1;
        // Only b is NaN here, so a number such as 3 sorts after it.
        return 1;
    }
    else
        return a < b ? -1 : (a > b ? 1 : 0);
}
}

void EventSystem::Statics::Init(Statics& s)
{
    // One delegate is made with the statics and reused by each RaycastAll, so sorting needs no new
    // delegate per call.
    s.s_RaycastComparer = objrt::NewDelegate<System::Comparison<RaycastResult>>(&EventSystem::RaycastComparer);
}

void EventSystem::ctor()
{
    m_SystemInputModules = objrt::New<ModuleList>();
    m_sendNavigationEvents = true;
    // Only a default: the field is serialized and has a public setter, so other code should read
    // pixelDragThreshold and not assume 5.
    m_DragThreshold = 5;
    UIBehaviour::ctor();
}

objrt::Ref<BaseEventData> EventSystem::get_baseEventDataCache()
{
    // Created on first use and then shared by the selections made without event data. A handler
    // that keeps a reference to it holds the same object that later selections pass around.
    if (!m_DummyData)
        m_DummyData = objrt::New<BaseEventData>(objrt::Ref<EventSystem>(this));
    return m_DummyData;
}

// Refills the existing list and drops inactive modules. The order that remains is the priority
// order, since Update takes the first match.
void EventSystem::UpdateModules()
{
    get_gameObject()->GetComponents<BaseInputModule>(m_SystemInputModules);
    // Runs backwards because RemoveAt shifts later items down. Going forwards, removing item 0
    // would move item 1 into its place and the loop would step over it.
    for (int32_t i = m_SystemInputModules->get_Count() - 1; i >= 0; --i)
    {
        objrt::Ref<BaseInputModule> module = m_SystemInputModules->get_Item(i);
        if (!module || !module->IsActive())
            m_SystemInputModules->RemoveAt(i);
    }
}

// Passing null clears the selection. The same event data goes to the object that loses the
// selection and to the one that gains it.
void EventSystem::SetSelectedGameObject(objrt::Ref<GameObject> selected, objrt::Ref<BaseEventData> pointer)
{
    // Handlers run inside this method and may call it again. Such a nested change is refused and
    // not queued; if it were let through during the deselect event, the assignment below would
    // overwrite it without telling the object just selected.
    if (m_SelectionGuard)
    {
        std::string text = "Attempting to select " + ObjectText(selected)->ToUtf8() + "while already selecting an object.";
        Debug::LogError(System::String::NewUtf8(text.c_str()));
        return;
    }
    m_SelectionGuard = true;
    if (selected == m_CurrentSelected)
    {
        // The guard must be released on this path too, or later selections would all be refused.
        m_SelectionGuard = false;
        return;
    }
    // Sent before the field changes, so a deselect handler that asks for the current selection
    // still sees the outgoing object, while the select handler below sees the new one.
    ExecuteEvents::Execute<IDeselectHandler>(m_CurrentSelected, pointer, ExecuteEvents::get_deselectHandler());
    m_CurrentSelected = selected;
    ExecuteEvents::Execute<ISelectHandler>(m_CurrentSelected, pointer, ExecuteEvents::get_selectHandler());
    m_SelectionGuard = false;
}

// Works through the keys from coarse to fine and stops at the first difference. Where the larger
// value should go first, the arguments are swapped: sorting orders 1 and 3 give CompareValues(3,
// 1), which is 1, so rhs leads.
int32_t EventSystem::RaycastComparer(RaycastResult lhs, RaycastResult rhs)
{
    if (lhs.module != rhs.module)
    {
        objrt::Ref<BaseRaycaster> lm = lhs.module;
        objrt::Ref<BaseRaycaster> rm = rhs.module;
        objrt::Ref<Camera> lc = lm ? lm->get_eventCamera() : nullptr;
        objrt::Ref<Camera> rc = rm ? rm->get_eventCamera() : nullptr;
        // The camera with the greater depth goes first: depths 0 and 1 give 1, putting rhs ahead.
        // If either camera is absent, the raycaster priorities decide.
        if (lc && rc && lc->get_depth() != rc->get_depth())
            return lc->get_depth() < rc->get_depth() ? 1 : -1;
        // INT_MIN puts a hit without a raycaster behind one with any higher priority; equal values
        // fall through to the next key.
        const int32_t lSort = lm ? lm->get_sortOrderPriority() : INT_MIN;
        const int32_t rSort = rm ? rm->get_sortOrderPriority() : INT_MIN;
        if (lSort != rSort)
            return CompareValues(rSort, lSort);
        const int32_t lRender = lm ? lm->get_renderOrderPriority() : INT_MIN;
        const int32_t rRender = rm ? rm->get_renderOrderPriority() : INT_MIN;
        if (lRender != rRender)
            return CompareValues(rRender, lRender);
    }
    // Hits of the same raycaster start here, as its camera and priorities could not tell them
    // apart.
    if (lhs.sortingLayer != rhs.sortingLayer)
        return CompareValues(rhs.sortingLayer, lhs.sortingLayer);
    if (lhs.sortingOrder != rhs.sortingOrder)
        return CompareValues(rhs.sortingOrder, lhs.sortingOrder);
    if (lhs.depth != rhs.depth)
        return CompareValues(rhs.depth, lhs.depth);
    // NaN differs from itself, so two NaN distances enter this branch as well and come out equal
    // without a look at index.
    if (lhs.distance != rhs.distance)
        return CompareValues(lhs.distance, rhs.distance);
    return CompareValues(lhs.index, rhs.index);
}

void EventSystem::RaycastAll(objrt::Ref<PointerEventData> eventData, objrt::Ref<ResultList> raycastResults)
{
    // Emptied first, so a caller can pass the same list each time without mixing in old hits.
    raycastResults->Clear();
    // The live registry and not a copy, which is why the loop reads the count again on each pass.
    objrt::Ref<RaycasterManager::RaycasterList> modules = RaycasterManager::GetRaycasters();
    for (int32_t i = 0; i < modules->get_Count(); ++i)
    {
        objrt::Ref<BaseRaycaster> module = modules->get_Item(i);
        if (!module || !module->IsActive())
            continue;
        module->Raycast(eventData, raycastResults);
    }
    // The comparer is no strict weak order (the camera test applies only when both
    // raycasters have cameras, and distances may be NaN): the list's merge sort stays
    // in bounds whatever it answers.
    raycastResults->Sort(S().s_RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int32_t pointerId)
{
    if (!m_CurrentInputModule)
        return false;
    return m_CurrentInputModule->IsPointerOverGameObject(pointerId);
}

void EventSystem::OnEnable()
{
    UIBehaviour::OnEnable();
    // The first system enabled keeps the role. A second one stays idle in Update until current is
    // given to it.
    if (!S().current)
        S().current = this;
}

void EventSystem::OnDisable()
{
    if (m_CurrentInputModule)
    {
        // The module is told before the reference goes. With the field empty, Update picks a
        // module afresh once the system is enabled again.
        m_CurrentInputModule->DeactivateModule();
        m_CurrentInputModule = nullptr;
    }
    // Only the holder gives the role up, so disabling an idle second system leaves the working one
    // in place.
    if (S().current == objrt::Ref<EventSystem>(this))
        S().current = nullptr;
    UIBehaviour::OnDisable();
}

void EventSystem::TickModules()
{
    // Ticks inactive modules as well as the active one, and does so before Update asks them
    // whether they want to take over.
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        if (objrt::Ref<BaseInputModule> module = m_SystemInputModules->get_Item(i))
            module->UpdateModule();
}

// Deactivates the old module before activating the new one, so the two are not active together.
// The field changes last: during both calls get_currentInputModule still returns the old module.
// Choosing the active module again does nothing.
void EventSystem::ChangeEventModule(objrt::Ref<BaseInputModule> module)
{
    if (m_CurrentInputModule == module)
        return;
    if (m_CurrentInputModule)
        m_CurrentInputModule->DeactivateModule();
    if (module)
        module->ActivateModule();
    m_CurrentInputModule = module;
}

void EventSystem::Update()
{
    if (S().current != objrt::Ref<EventSystem>(this))
        return;
    TickModules();

    bool changedModule = false;
    for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
    {
        objrt::Ref<BaseInputModule> module = m_SystemInputModules->get_Item(i);
        // List order beats the current holder: with modules A and B listed in that order and B
        // active, A takes over as soon as it asks, even if B also asks. If none asks, the active
        // module stays.
        if (module && module->IsModuleSupported() && module->ShouldActivateModule())
        {
            if (m_CurrentInputModule != module)
            {
                ChangeEventModule(module);
                changedModule = true;
            }
            break;
        }
    }

    // With no active module and none asking for control, the first supported one is taken without
    // consulting ShouldActivateModule, so input has a receiver.
    if (!m_CurrentInputModule)
    {
        for (int32_t i = 0; i < m_SystemInputModules->get_Count(); ++i)
        {
            objrt::Ref<BaseInputModule> module = m_SystemInputModules->get_Item(i);
            if (module && module->IsModuleSupported())
            {
                ChangeEventModule(module);
                changedModule = true;
                break;
            }
        }
        return;
    }

    // A module activated in this frame does its first Process in the next one.
    if (!changedModule && m_CurrentInputModule)
        m_CurrentInputModule->Process();
}

objrt::Ref<System::String> EventSystem::ToString()
{
    std::string text = "<b>Selected:</b>" + ObjectText(m_CurrentSelected)->ToUtf8() + "\n\n\n";
    text += m_CurrentInputModule ? m_CurrentInputModule->ToString()->ToUtf8() : std::string("No module");
    text += "\n";
    return System::String::NewUtf8(text.c_str());
}

void RaycasterManager::AddRaycaster(objrt::Ref<BaseRaycaster> baseRaycaster)
{
    objrt::Ref<RaycasterList> list = S().s_Raycasters;
    // Keeps entries unique by identity. A second entry would make RaycastAll query the same
    // raycaster twice and would survive a single removal.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (objrt::ReferenceEquals(list->get_Item(i), baseRaycaster))
            return;
    list->Add(baseRaycaster);
}

void RaycasterManager::RemoveRaycasters(objrt::Ref<BaseRaycaster> baseRaycaster)
{
    objrt::Ref<RaycasterList> list = S().s_Raycasters;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (objrt::ReferenceEquals(list->get_Item(i), baseRaycaster))
        {
            // Returning at once is enough because entries are unique, and it avoids going on with
            // an index into a list that has just shifted. An unknown raycaster changes nothing.
            list->RemoveAt(i);
            return;
        }
}
} // namespace VantaEngine::EventSystems

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::EventSystems::EventSystem, "VantaEngine.EventSystems", "EventSystem")
{
    using T = VantaEngine::EventSystems::EventSystem;
    // Fields marked NotSerialized are run-time state that is rebuilt or chosen again; the private
    // ones with SerializeField are settings to be stored. An Attr line belongs to the Field line
    // just above it.
    c.Field("m_SystemInputModules", &T::m_SystemInputModules, Private | NotSerialized);
    c.Field("m_CurrentInputModule", &T::m_CurrentInputModule, Private | NotSerialized);
    c.Field("m_FirstSelected", &T::m_FirstSelected, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_sendNavigationEvents", &T::m_sendNavigationEvents, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_DragThreshold", &T::m_DragThreshold, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("m_CurrentSelected", &T::m_CurrentSelected, Private | NotSerialized);
    c.Field("m_SelectionGuard", &T::m_SelectionGuard, Private | NotSerialized);
    c.Field("m_DummyData", &T::m_DummyData, Private | NotSerialized);
    c.StaticField("s_RaycastComparer", &T::Statics::s_RaycastComparer, Private | InitOnly);
    c.StaticField("<current>k__BackingField", &T::Statics::current, Private);
    c.Ctor(&T::ctor);
    c.Property("current", &T::get_current, &T::set_current, Public | Static);
    c.Property("sendNavigationEvents", &T::get_sendNavigationEvents, &T::set_sendNavigationEvents, Public);
    c.Property("pixelDragThreshold", &T::get_pixelDragThreshold, &T::set_pixelDragThreshold, Public);
    c.Property("currentInputModule", &T::get_currentInputModule, nullptr, Public);
    c.Property("firstSelectedGameObject", &T::get_firstSelectedGameObject, &T::set_firstSelectedGameObject, Public);
    c.Property("currentSelectedGameObject", &T::get_currentSelectedGameObject, nullptr, Public);
    c.Property("lastSelectedGameObject", &T::get_lastSelectedGameObject, nullptr, Public);
    c.Property("alreadySelecting", &T::get_alreadySelecting, nullptr, Public);
    c.Method("UpdateModules", &T::UpdateModules, Public);
    // The signature is spelled out to choose between the overloads; the bare member name would be
    // ambiguous. IsPointerOverGameObject below needs the same.
    c.Method<void(objrt::Ref<VantaEngine::GameObject>, objrt::Ref<VantaEngine::EventSystems::BaseEventData>)>(
        "SetSelectedGameObject", &T::SetSelectedGameObject, Public);
    c.Method<void(objrt::Ref<VantaEngine::GameObject>)>("SetSelectedGameObject", &T::SetSelectedGameObject, Public);
    c.Method("RaycastAll", &T::RaycastAll, Public);
    c.Method<bool()>("IsPointerOverGameObject", &T::IsPointerOverGameObject, Public);
    c.Method<bool(int32_t)>("IsPointerOverGameObject", &T::IsPointerOverGameObject, Public);
    c.Method("OnEnable", &T::OnEnable, Family | Virtual);
    c.Method("OnDisable", &T::OnDisable, Family | Virtual);
    c.Method("Update", &T::Update, Family | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
    c.Method("RaycastComparer", &T::RaycastComparer, Private | Static);
}
OBJRT_REGISTER(VantaEngine::EventSystems::RaycasterManager, "VantaEngine.EventSystems", "RaycasterManager")
{
    using T = VantaEngine::EventSystems::RaycasterManager;
    // Abstract and sealed together describe a static class: it can be neither created nor derived
    // from.
    c.Abstract().Sealed();
    c.StaticField("s_Raycasters", &T::Statics::s_Raycasters, Private | InitOnly);
    c.Method("AddRaycaster", &T::AddRaycaster, Public | Static);
    c.Method("RemoveRaycasters", &T::RemoveRaycasters, Public | Static);
    c.Method("GetRaycasters", &T::GetRaycasters, Public | Static);
}
