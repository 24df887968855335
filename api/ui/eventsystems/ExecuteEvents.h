/*
 * Routes one event to the components on a game object that implement the matching handler
 * interface. A caller picks an interface T and its shared callback from ExecuteEvents; Execute
 * collects the enabled components implementing T into a pooled list and invokes the callback on
 * each. ExecuteHierarchy and GetEventHandler both walk from an object up through its parents, the
 * first delivering the event, the second just looking for a receiver. The callbacks, the list pool
 * and the ancestor list are statics shared by all dispatches. EventTrigger sits at the receiving
 * end and maps each handler call to an EventTriggerType.
 */
#pragma once
// Event dispatch of the UI library, in VantaEngine.EventSystems: the seventeen handler
// interfaces script components implement, ExecuteEvents, which finds the handler
// components on a game object (or up its parents) and calls them with one event-data
// object, and EventTrigger, which forwards every event to configurable callback lists.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/events/VantaEvent.h"
#include "api/services/Debug.h"
#include "api/ui/Collections.h"
#include "api/ui/eventsystems/EventData.h"
#include "objrt/delegate.h"
#include "objrt/exceptions.h"
#include "objrt/interfaces.h"

namespace VantaEngine::EventSystems
{
// Carries no methods of its own. It is the common base that lets one HandlerList hold handlers of
// any event type, so a new handler interface has to derive from it to pass through GetEventList.
class IEventSystemHandler : public objrt::Interface
{
    OBJRT_INTERFACE(IEventSystemHandler)
};


// HandlePointerExitAndEnter sends this to the new target and then to each parent below the common
// root with the old target, so a parent also gets it when the pointer enters one of its children
// from outside.
class IPointerEnterHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IPointerEnterHandler)

public:
    virtual void OnPointerEnter(objrt::Ref<PointerEventData> eventData) = 0;
};

// On a move this goes from the old target upward, before the enter events of the same move.
// Objects that contain both the old and the new target get neither event.
class IPointerExitHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IPointerExitHandler)

public:
    virtual void OnPointerExit(objrt::Ref<PointerEventData> eventData) = 0;
};

// The first object upward that has this handler becomes the pressed object. That object later gets
// OnPointerUp, even when the pointer has left it by then.
class IPointerDownHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IPointerDownHandler)

public:
    virtual void OnPointerDown(objrt::Ref<PointerEventData> eventData) = 0;
};

// Goes to the object stored as pointerPress, not to the one under the pointer. It comes early,
// during a drag, when the dragged object differs from the pressed one.
class IPointerUpHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IPointerUpHandler)

public:
    virtual void OnPointerUp(objrt::Ref<PointerEventData> eventData) = 0;
};

// Called after OnPointerUp when the release finds the same click handler that the press stored. A
// child with a down handler but no click handler takes the press, so its parent's click handler no
// longer matches and gets no click.
class IPointerClickHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IPointerClickHandler)

public:
    virtual void OnPointerClick(objrt::Ref<PointerEventData> eventData) = 0;
};

// Called on press, once a drag target is found and before any movement. The press has just set
// useDragThreshold to true, so a handler that clears it lets the drag begin at the first movement.
class IInitializePotentialDragHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IInitializePotentialDragHandler)

public:
    virtual void OnInitializePotentialDrag(objrt::Ref<PointerEventData> eventData) = 0;
};

// Called when the pointer has moved far enough, on the target found through IDragHandler. An
// object that implements this interface without IDragHandler is not picked as drag target.
class IBeginDragHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IBeginDragHandler)

public:
    virtual void OnBeginDrag(objrt::Ref<PointerEventData> eventData) = 0;
};

// This interface decides what is dragged: the nearest object at or above the pressed one that
// implements it becomes pointerDrag.
class IDragHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IDragHandler)

public:
    virtual void OnDrag(objrt::Ref<PointerEventData> eventData) = 0;
};

// Called on release on the dragged object, after any OnDrop, provided that dragging had begun.
class IEndDragHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IEndDragHandler)

public:
    virtual void OnEndDrag(objrt::Ref<PointerEventData> eventData) = 0;
};

// Goes to the object under the pointer, or its nearest parent with this handler, when the release
// makes no click and a drag target exists. It runs before OnEndDrag, while pointerDrag still names
// the dragged object.
class IDropHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IDropHandler)

public:
    virtual void OnDrop(objrt::Ref<PointerEventData> eventData) = 0;
};

class IScrollHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IScrollHandler)

public:
    virtual void OnScroll(objrt::Ref<PointerEventData> eventData) = 0;
};

// StandaloneInputModule sends this to the selected object in each Process, ahead of navigation.
// Marking the event used suppresses move, submit and cancel for that pass.
class IUpdateSelectedHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IUpdateSelectedHandler)

public:
    virtual void OnUpdateSelected(objrt::Ref<BaseEventData> eventData) = 0;
};

// Implementing this also affects deselection: a press clears the selection when the nearest
// ISelectHandler at or above the pressed object is not the selected object.
class ISelectHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(ISelectHandler)

public:
    virtual void OnSelect(objrt::Ref<BaseEventData> eventData) = 0;
};

class IDeselectHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IDeselectHandler)

public:
    virtual void OnDeselect(objrt::Ref<BaseEventData> eventData) = 0;
};

// moveDir can be None while moveVector is not zero: StandaloneInputModule applies the dead zone to
// the direction but sends the event for any vector that is not about zero.
class IMoveHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(IMoveHandler)

public:
    virtual void OnMove(objrt::Ref<AxisEventData> eventData) = 0;
};

class ISubmitHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(ISubmitHandler)

public:
    virtual void OnSubmit(objrt::Ref<BaseEventData> eventData) = 0;
};

// Within one pass submit and cancel handlers receive the same event-data object, submit first, so
// a used mark set by one is visible to the other.
class ICancelHandler : public IEventSystemHandler
{
    OBJRT_INTERFACE(ICancelHandler)

public:
    virtual void OnCancel(objrt::Ref<BaseEventData> eventData) = 0;
};


enum class EventHandle : int32_t
{
    Unused = 0,
    Used = 1,
};

// The values are spelled out and do not follow the order of the interfaces above: Drag is 5 but
// BeginDrag is 13. Renumbering one changes what an eventID already held by an Entry stands for.
enum class EventTriggerType : int32_t
{
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

namespace detail
{
objrt::ClassInfo* EventFunctionDefinition();
// "Namespace.Name" of a class.
std::string TypeText(const objrt::ClassInfo* klass);
// Does not return, so ValidateEventData reaches its cast with data of the expected type.
[[noreturn]] void ThrowInvalidEventData(System::Object* eventData, const objrt::ClassInfo* expected);
void LogHandlerTypeMismatch(const objrt::ClassInfo* expected, System::Object* handler);
// The argument error of a missing result list, naming its parameter "results".
[[noreturn]] void ThrowResultsArrayNull();
// Runs inside the catch block of Execute. An exception leaving this function would end the loop
// and skip the remaining handlers.
void LogHandlerException(const objrt::ManagedException& e);
}

// The callback that calls one handler method: ExecuteEvents.EventFunction`1.
template <class T> class EventFunction : public objrt::DelegateOf<void(objrt::Ref<T>, objrt::Ref<BaseEventData>)>
{
public:
    using Base = objrt::DelegateOf<void(objrt::Ref<T>, objrt::Ref<BaseEventData>)>;
    // Each handler type T gets its own class under the same registered name. The registrar is a
    // function-local static, so it is built once, on first use, and it has to exist before
    // RegisterNow can produce the class from it.
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::detail::Registrar registrar = objrt::detail::MakeRegistrar<EventFunction>(
            objrt::kEngineUIImage, "VantaEngine.EventSystems", "EventFunction`1", &Register);
        static objrt::ClassInfo* const klass = objrt::detail::RegisterNow(registrar);
        return klass;
    }

private:
    static void Register(objrt::ClassBuilder<EventFunction>& c);
};

class ExecuteEvents : public System::Object
{
    OBJRT_CLASS(ExecuteEvents, System::Object)

public:
    using HandlerList = System::Collections::Generic::List<objrt::Ref<IEventSystemHandler>>;
    using HandlerListPool = UI::ObjectPool<objrt::Ref<HandlerList>>;
    using TransformList = System::Collections::Generic::List<objrt::Ref<Transform>>;

    // One callback per handler interface, handed out by the getters below, plus two scratch
    // containers that spare a new list for each dispatch.
    struct Statics
    {
        objrt::Ref<EventFunction<IPointerEnterHandler>> s_PointerEnterHandler;
        objrt::Ref<EventFunction<IPointerExitHandler>> s_PointerExitHandler;
        objrt::Ref<EventFunction<IPointerDownHandler>> s_PointerDownHandler;
        objrt::Ref<EventFunction<IPointerUpHandler>> s_PointerUpHandler;
        objrt::Ref<EventFunction<IPointerClickHandler>> s_PointerClickHandler;
        objrt::Ref<EventFunction<IInitializePotentialDragHandler>> s_InitializePotentialDragHandler;
        objrt::Ref<EventFunction<IBeginDragHandler>> s_BeginDragHandler;
        objrt::Ref<EventFunction<IDragHandler>> s_DragHandler;
        objrt::Ref<EventFunction<IEndDragHandler>> s_EndDragHandler;
        objrt::Ref<EventFunction<IDropHandler>> s_DropHandler;
        objrt::Ref<EventFunction<IScrollHandler>> s_ScrollHandler;
        objrt::Ref<EventFunction<IUpdateSelectedHandler>> s_UpdateSelectedHandler;
        objrt::Ref<EventFunction<ISelectHandler>> s_SelectHandler;
        objrt::Ref<EventFunction<IDeselectHandler>> s_DeselectHandler;
        objrt::Ref<EventFunction<IMoveHandler>> s_MoveHandler;
        objrt::Ref<EventFunction<ISubmitHandler>> s_SubmitHandler;
        objrt::Ref<EventFunction<ICancelHandler>> s_CancelHandler;
        // A pool rather than one list, because a callback may dispatch another event while the
        // outer Execute is still looping over its own list.
        objrt::Ref<HandlerListPool> s_HandlerListPool;
        // One shared list is enough here, since ExecuteHierarchy stops reading it as soon as a
        // callback has run.
        objrt::Ref<TransformList> s_InternalTransformList;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<ExecuteEvents>(); }

    // The getter has to match the interface passed to Execute, whose parameter is
    // EventFunction<T>: IDropHandler goes with get_dropHandler.
    static objrt::Ref<EventFunction<IPointerEnterHandler>> get_pointerEnterHandler() { return S().s_PointerEnterHandler; }
    static objrt::Ref<EventFunction<IPointerExitHandler>> get_pointerExitHandler() { return S().s_PointerExitHandler; }
    static objrt::Ref<EventFunction<IPointerDownHandler>> get_pointerDownHandler() { return S().s_PointerDownHandler; }
    static objrt::Ref<EventFunction<IPointerUpHandler>> get_pointerUpHandler() { return S().s_PointerUpHandler; }
    static objrt::Ref<EventFunction<IPointerClickHandler>> get_pointerClickHandler() { return S().s_PointerClickHandler; }
    static objrt::Ref<EventFunction<IInitializePotentialDragHandler>> get_initializePotentialDrag() { return S().s_InitializePotentialDragHandler; }
    static objrt::Ref<EventFunction<IBeginDragHandler>> get_beginDragHandler() { return S().s_BeginDragHandler; }
    static objrt::Ref<EventFunction<IDragHandler>> get_dragHandler() { return S().s_DragHandler; }
    static objrt::Ref<EventFunction<IEndDragHandler>> get_endDragHandler() { return S().s_EndDragHandler; }
    static objrt::Ref<EventFunction<IDropHandler>> get_dropHandler() { return S().s_DropHandler; }
    static objrt::Ref<EventFunction<IScrollHandler>> get_scrollHandler() { return S().s_ScrollHandler; }
    static objrt::Ref<EventFunction<IUpdateSelectedHandler>> get_updateSelectedHandler() { return S().s_UpdateSelectedHandler; }
    static objrt::Ref<EventFunction<ISelectHandler>> get_selectHandler() { return S().s_SelectHandler; }
    static objrt::Ref<EventFunction<IDeselectHandler>> get_deselectHandler() { return S().s_DeselectHandler; }
    static objrt::Ref<EventFunction<IMoveHandler>> get_moveHandler() { return S().s_MoveHandler; }
    static objrt::Ref<EventFunction<ISubmitHandler>> get_submitHandler() { return S().s_SubmitHandler; }
    static objrt::Ref<EventFunction<ICancelHandler>> get_cancelHandler() { return S().s_CancelHandler; }

    // Calls the callback for every handler of type T on the target (enabled behaviours
    // only, in component order; one failing does not stop the others); true when at
    // least one was found.
    template <class T>
    static bool Execute(objrt::Ref<GameObject> target, objrt::Ref<BaseEventData> eventData,
                        objrt::Ref<EventFunction<T>> functor)
    {
        // All handlers are gathered before the first call. A component that an earlier callback
        // disables therefore still receives this event, and one added by a callback does not.
        objrt::Ref<HandlerList> internalHandlers = S().s_HandlerListPool->Get();
        GetEventList<T>(target, internalHandlers);
        const int32_t count = internalHandlers->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            objrt::Ref<IEventSystemHandler> handler = internalHandlers->get_Item(i);
            // GetEventList has already filtered by T, so this guards the cast below; a mismatch is
            // logged and the loop goes on.
            if (!handler.template Is<T>())
            {
                detail::LogHandlerTypeMismatch(objrt::ClassOf<T>(), handler.Raw());
                continue;
            }
            try
            {
                functor->Invoke(objrt::Ref<T>::FromRaw(handler.Raw()), eventData);
            }
            catch (const objrt::ManagedException& e)
            {
                detail::LogHandlerException(e);
            }
        }
        S().s_HandlerListPool->Release(internalHandlers);
        // Handlers that threw or were skipped still count, so ExecuteHierarchy stops at their
        // object too.
        return count > 0;
    }
    // The first object from the root upward with a handler of type T receives the event.
    template <class T>
    static objrt::Ref<GameObject> ExecuteHierarchy(objrt::Ref<GameObject> root, objrt::Ref<BaseEventData> eventData,
                                                   objrt::Ref<EventFunction<T>> callbackFunction)
    {
        objrt::Ref<TransformList> chain = S().s_InternalTransformList;
        GetEventChain(root, chain);
        for (int32_t i = 0; i < chain->get_Count(); ++i)
        {
            objrt::Ref<GameObject> transform = chain->get_Item(i)->get_gameObject();
            // True means a handler exists here, whatever it did with the event, so parents further
            // up do not see it. A nested dispatch may reuse the chain list during the callback,
            // but the loop ends here without reading it again.
            if (Execute<T>(transform, eventData, callbackFunction))
                return transform;
        }
        return nullptr;
    }
    // Runs the same search as Execute without calling anything, so the answer also depends on the
    // object being active and the component enabled.
    template <class T> static bool CanHandleEvent(objrt::Ref<GameObject> go)
    {
        objrt::Ref<HandlerList> internalHandlers = S().s_HandlerListPool->Get();
        GetEventList<T>(go, internalHandlers);
        // Read before Release, because the list no longer belongs to this call afterwards.
        const int32_t count = internalHandlers->get_Count();
        S().s_HandlerListPool->Release(internalHandlers);
        return count != 0;
    }
    // Finds the nearest object, starting with root itself, that would receive the event. For a
    // label inside a button, asking for IPointerClickHandler on the label gives the button.
    template <class T> static objrt::Ref<GameObject> GetEventHandler(objrt::Ref<GameObject> root)
    {
        if (!root)
            return nullptr;
        for (objrt::Ref<Transform> t = root->get_transform(); t; t = t->get_parent())
            if (CanHandleEvent<T>(t->get_gameObject()))
                return t->get_gameObject();
        return nullptr;
    }

    // The event data as the handler's type; wrong data raises an argument error.
    template <class T> static objrt::Ref<T> ValidateEventData(objrt::Ref<BaseEventData> data)
    {
        // Missing data and data of the wrong type raise different errors, so null is tested first.
        if (!data)
            objrt::ThrowNullReference();
        if (!data.template Is<T>())
            detail::ThrowInvalidEventData(data.Raw(), objrt::ClassOf<T>());
        return objrt::Ref<T>::FromRaw(data.Raw());
    }

private:
    template <class T> static bool ShouldSendToComponent(objrt::Ref<Component> component)
    {
        if (!component.template Is<T>())
            return false;
        // Components that are not Behaviours have no enabled state and pass once they implement T.
        if (objrt::Ref<Behaviour> behaviour = component.template As<Behaviour>())
            return behaviour->get_enabled() && behaviour->get_isActiveAndEnabled();
        return true;
    }
    // Appends to results and keeps the component order. A missing list is an error, while a
    // missing or inactive object just adds nothing.
    template <class T> static void GetEventList(objrt::Ref<GameObject> go, objrt::Ref<HandlerList> results)
    {
        if (!results)
            detail::ThrowResultsArrayNull();
        // This is why Execute accepts a null target: the list stays empty and the result is false.
        if (!go || !go->get_activeInHierarchy())
            return;
        objrt::Ref<UI::ComponentListPool::ComponentList> components = UI::ComponentListPool::Get();
        go->GetComponents<Component>(components);
        for (int32_t i = 0; i < components->get_Count(); ++i)
        {
            objrt::Ref<Component> component = components->get_Item(i);
            if (ShouldSendToComponent<T>(component))
                results->Add(objrt::Ref<IEventSystemHandler>::FromRaw(component.Raw()));
        }
        UI::ComponentListPool::Release(components);
    }
    // ExecuteHierarchy passes the shared list without clearing it and reads it from index 0, so it
    // relies on this method to discard the previous chain and on the order of entries to decide
    // who gets the event.
    static void GetEventChain(objrt::Ref<GameObject> root, objrt::Ref<TransformList> eventChain);
};

// Every event forwarded to the callback lists of its entries, in list order.
class EventTrigger : public RiziBehaviour,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IDragHandler,
                     public IDropHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public ISelectHandler,
                     public IDeselectHandler,
                     public IScrollHandler,
                     public IMoveHandler,
                     public IUpdateSelectedHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IEndDragHandler,
                     public ISubmitHandler,
                     public ICancelHandler
{
    OBJRT_CLASS(EventTrigger, RiziBehaviour)

public:
    class TriggerEvent : public Events::VantaEventOf<objrt::Ref<BaseEventData>>
    {
        OBJRT_CLASS(TriggerEvent, Events::VantaEventOf<objrt::Ref<BaseEventData>>)

    public:
        void ctor() { VantaEventOf::ctor(); }
    };
    // Pairs one event type with the callbacks to run for it.
    class Entry : public System::Object
    {
        OBJRT_CLASS(Entry, System::Object)

    public:
        EventTriggerType eventID;
        objrt::Ref<TriggerEvent> callback;
        void ctor()
        {
            System::Object::ctor();
            // A new entry reacts to clicks until eventID is changed, and its callback list exists
            // from the start.
            eventID = EventTriggerType::PointerClick;
            callback = objrt::New<TriggerEvent>();
        }
    };

    objrt::Ref<System::Collections::Generic::List<objrt::Ref<Entry>>> delegates;

    void ctor();

    // Because this class implements every handler interface, an enabled EventTrigger ends the
    // upward search for all of these events. Parents then do not receive them, even when no entry
    // here has the matching eventID.
    void OnPointerEnter(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerEnter, eventData); }
    void OnPointerExit(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerExit, eventData); }
    void OnDrag(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::Drag, eventData); }
    void OnDrop(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::Drop, eventData); }
    void OnPointerDown(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerDown, eventData); }
    void OnPointerUp(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerUp, eventData); }
    void OnPointerClick(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::PointerClick, eventData); }
    void OnSelect(objrt::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Select, eventData); }
    void OnDeselect(objrt::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Deselect, eventData); }
    void OnScroll(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::Scroll, eventData); }
    void OnMove(objrt::Ref<AxisEventData> eventData) override { Execute(EventTriggerType::Move, eventData); }
    void OnUpdateSelected(objrt::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::UpdateSelected, eventData); }
    void OnInitializePotentialDrag(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::InitializePotentialDrag, eventData); }
    void OnBeginDrag(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::BeginDrag, eventData); }
    void OnEndDrag(objrt::Ref<PointerEventData> eventData) override { Execute(EventTriggerType::EndDrag, eventData); }
    void OnSubmit(objrt::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Submit, eventData); }
    void OnCancel(objrt::Ref<BaseEventData> eventData) override { Execute(EventTriggerType::Cancel, eventData); }

private:
    // Takes the data as BaseEventData, so callbacks that need pointer or axis details have to
    // convert it back.
    void Execute(EventTriggerType id, objrt::Ref<BaseEventData> eventData);
};
} // namespace VantaEngine::EventSystems
