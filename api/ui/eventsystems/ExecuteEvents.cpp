/*
 * Connects UI events to the handler interfaces that receive them. Each interface has a small
 * static function that calls its method, and Statics::Init wraps that function in one shared
 * delegate, which the getters hand to senders such as EventSystem. The detail functions build the
 * error texts and log entries for failed checks and handler exceptions. EventTrigger takes the
 * other route: it implements the interfaces itself and runs the callbacks of the entries whose id
 * matches. A new event type therefore needs a function, an instantiation, a static slot with its
 * line in Init, and registrations at the end.
 */
#include "api/ui/eventsystems/ExecuteEvents.h"

#include "objrt/fmt.h"
#include "objrt/string.h"

namespace VantaEngine::EventSystems
{
namespace
{
// Stands for the open generic type, before a handler type is filled in. It adds no members; the
// concrete EventFunction classes only point to it as their definition.
class EventFunctionGeneric : public System::MulticastDelegate
{
    OBJRT_CLASS(EventFunctionGeneric, System::MulticastDelegate)
};

// The methods the callbacks are bound to: the event data checked for the handler's type.
void ExecutePointerEnterHandler(objrt::Ref<IPointerEnterHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    // The check is an argument of the call, so it is finished before the handler is entered. The
    // pointer functions that follow use the same form.
    handler->OnPointerEnter(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
void ExecutePointerExitHandler(objrt::Ref<IPointerExitHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnPointerExit(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
void ExecutePointerDownHandler(objrt::Ref<IPointerDownHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnPointerDown(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
void ExecutePointerUpHandler(objrt::Ref<IPointerUpHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnPointerUp(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
// Looks neither at the click eligibility nor at the dragging flag in the data. Whether a press
// counts as a click has to be settled before this delegate is executed.
void ExecutePointerClickHandler(objrt::Ref<IPointerClickHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnPointerClick(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
void ExecuteInitializePotentialDragHandler(objrt::Ref<IInitializePotentialDragHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnInitializePotentialDrag(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
void ExecuteBeginDragHandler(objrt::Ref<IBeginDragHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnBeginDrag(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
// Keeps no record of an earlier begin-drag call; the order of begin, drag, end and drop is up to
// the sender.
void ExecuteDragHandler(objrt::Ref<IDragHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnDrag(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
void ExecuteEndDragHandler(objrt::Ref<IEndDragHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnEndDrag(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
void ExecuteDropHandler(objrt::Ref<IDropHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnDrop(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
// Scrolling travels in pointer data too, in m_ScrollDelta, so the expected type is the same as for
// a press.
void ExecuteScrollHandler(objrt::Ref<IScrollHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnScroll(ExecuteEvents::ValidateEventData<PointerEventData>(eventData));
}
// Passes the data on without a type check, because the handler accepts the base type. This is what
// lets a selection be made with pointer data, axis data or the plain cached object of EventSystem.
void ExecuteUpdateSelectedHandler(objrt::Ref<IUpdateSelectedHandler> handler, objrt::Ref<BaseEventData> eventData) { handler->OnUpdateSelected(eventData); }
void ExecuteSelectHandler(objrt::Ref<ISelectHandler> handler, objrt::Ref<BaseEventData> eventData) { handler->OnSelect(eventData); }
void ExecuteDeselectHandler(objrt::Ref<IDeselectHandler> handler, objrt::Ref<BaseEventData> eventData) { handler->OnDeselect(eventData); }
// The one function here that expects axis data; handing it pointer data is a type error, although
// both derive from BaseEventData.
void ExecuteMoveHandler(objrt::Ref<IMoveHandler> handler, objrt::Ref<BaseEventData> eventData)
{
    handler->OnMove(ExecuteEvents::ValidateEventData<AxisEventData>(eventData));
}
// Submit and cancel need no details beyond the base data, so they skip the check as the selection
// functions do.
void ExecuteSubmitHandler(objrt::Ref<ISubmitHandler> handler, objrt::Ref<BaseEventData> eventData) { handler->OnSubmit(eventData); }
void ExecuteCancelHandler(objrt::Ref<ICancelHandler> handler, objrt::Ref<BaseEventData> eventData) { handler->OnCancel(eventData); }
} // namespace

namespace detail
{
// The class sits in the unnamed namespace, which other translation units cannot name; this
// function gives them its class record instead.
objrt::ClassInfo* EventFunctionDefinition() { return objrt::ClassOf<EventFunctionGeneric>(); }

// Builds the full name of a type by walking outwards through the types that enclose it. For Entry,
// the name grows to EventTrigger+Entry and then gets the namespace in front:
// VantaEngine.EventSystems.EventTrigger+Entry.
std::string TypeText(const objrt::ClassInfo* klass)
{
    std::string name = klass->name;
    for (const objrt::ClassInfo* outer = klass->declaringClass; outer; outer = outer->declaringClass)
    {
        name = std::string(outer->name) + "+" + name;
        // Only the outermost type supplies the namespace, so it is added once and not at each
        // level.
        if (!outer->declaringClass && !outer->nameSpace.empty())
            return outer->nameSpace + "." + name;
    }
    // Serves types that are not nested, and nested ones whose outermost type has no namespace.
    // Without a namespace the bare name is returned, with no leading dot.
    return klass->nameSpace.empty() ? name : klass->nameSpace + "." + name;
}

// Needs a real object, since it asks eventData for its class. The text names the type the object
// has at run time, for example axis data passed where pointer data was expected, and not the
// declared base type, which would tell the reader nothing.
void ThrowInvalidEventData(System::Object* eventData, const objrt::ClassInfo* expected)
{
    std::string message = "Invalid type: " + TypeText(eventData->klass()) + " passed to event expecting " + TypeText(expected);
    objrt::ThrowArgument(message.c_str());
}

void ThrowResultsArrayNull()
{
    // An argument error's message names its parameter on a line of its own.
    objrt::ThrowArgument("Results array is null\nParameter name: results");
}

// Logs and returns where ThrowInvalidEventData throws, so the caller regains control after a
// mismatched handler. The handler must not be null, because its class is read for the message.
void LogHandlerTypeMismatch(const objrt::ClassInfo* expected, System::Object* handler)
{
    std::string message = "Type " + TypeText(expected) + " expected " + TypeText(handler->klass()) + " received.";
    // The failed conversion rides along as the inner error.
    objrt::Ref<System::Exception> conversion =
        objrt::New<System::InvalidCastException>(System::String::NewUtf8("Specified cast is not valid."));
    // The outer error carries the two type names, which the fixed text of the inner one lacks.
    objrt::Ref<System::Exception> error =
        objrt::New<System::Exception>(System::String::NewUtf8(message.c_str()), conversion);
    Debug::LogException(error);
}

void LogHandlerException(const objrt::ManagedException& e)
{
    // Logs the managed exception object held by the C++ wrapper, so the entry shows the handler's
    // own error. Control then goes back to the caller.
    Debug::LogException(e.Object());
}
} // namespace detail

// Describes one concrete delegate type, such as the one for IDragHandler, to the runtime. It must
// be tied to the open definition and to its argument, or the runtime would see unrelated classes
// instead of instances of one generic type.
template <class T> void EventFunction<T>::Register(objrt::ClassBuilder<EventFunction>& c)
{
    c.GenericInstanceOf(detail::EventFunctionDefinition(), {objrt::detail::TypeRecordFor<objrt::Ref<T>>()});
    // The word template is required because the type of c depends on T; without it the angle
    // bracket would be parsed as a less-than sign.
    c.template Nested<ExecuteEvents>();
    objrt::RegisterDelegateClass(c);
}

// The body of Register is defined in this translation unit, so the instances have to be created
// here. A handler interface left out of this list would leave the linker without the Register of
// its delegate type wherever that is used.
template class EventFunction<IPointerEnterHandler>;
template class EventFunction<IPointerExitHandler>;
template class EventFunction<IPointerDownHandler>;
template class EventFunction<IPointerUpHandler>;
template class EventFunction<IPointerClickHandler>;
template class EventFunction<IInitializePotentialDragHandler>;
template class EventFunction<IBeginDragHandler>;
template class EventFunction<IDragHandler>;
template class EventFunction<IEndDragHandler>;
template class EventFunction<IDropHandler>;
template class EventFunction<IScrollHandler>;
template class EventFunction<IUpdateSelectedHandler>;
template class EventFunction<ISelectHandler>;
template class EventFunction<IDeselectHandler>;
template class EventFunction<IMoveHandler>;
template class EventFunction<ISubmitHandler>;
template class EventFunction<ICancelHandler>;

// Makes each delegate once, so sending an event allocates none. Interface, function and slot must
// agree on every line, as the getters return the slots by name.
void ExecuteEvents::Statics::Init(Statics& s)
{
    s.s_PointerEnterHandler = objrt::NewDelegate<EventFunction<IPointerEnterHandler>>(&ExecutePointerEnterHandler);
    s.s_PointerExitHandler = objrt::NewDelegate<EventFunction<IPointerExitHandler>>(&ExecutePointerExitHandler);
    s.s_PointerDownHandler = objrt::NewDelegate<EventFunction<IPointerDownHandler>>(&ExecutePointerDownHandler);
    s.s_PointerUpHandler = objrt::NewDelegate<EventFunction<IPointerUpHandler>>(&ExecutePointerUpHandler);
    s.s_PointerClickHandler = objrt::NewDelegate<EventFunction<IPointerClickHandler>>(&ExecutePointerClickHandler);
    s.s_InitializePotentialDragHandler = objrt::NewDelegate<EventFunction<IInitializePotentialDragHandler>>(&ExecuteInitializePotentialDragHandler);
    s.s_BeginDragHandler = objrt::NewDelegate<EventFunction<IBeginDragHandler>>(&ExecuteBeginDragHandler);
    s.s_DragHandler = objrt::NewDelegate<EventFunction<IDragHandler>>(&ExecuteDragHandler);
    s.s_EndDragHandler = objrt::NewDelegate<EventFunction<IEndDragHandler>>(&ExecuteEndDragHandler);
    s.s_DropHandler = objrt::NewDelegate<EventFunction<IDropHandler>>(&ExecuteDropHandler);
    s.s_ScrollHandler = objrt::NewDelegate<EventFunction<IScrollHandler>>(&ExecuteScrollHandler);
    s.s_UpdateSelectedHandler = objrt::NewDelegate<EventFunction<IUpdateSelectedHandler>>(&ExecuteUpdateSelectedHandler);
    s.s_SelectHandler = objrt::NewDelegate<EventFunction<ISelectHandler>>(&ExecuteSelectHandler);
    s.s_DeselectHandler = objrt::NewDelegate<EventFunction<IDeselectHandler>>(&ExecuteDeselectHandler);
    s.s_MoveHandler = objrt::NewDelegate<EventFunction<IMoveHandler>>(&ExecuteMoveHandler);
    s.s_SubmitHandler = objrt::NewDelegate<EventFunction<ISubmitHandler>>(&ExecuteSubmitHandler);
    s.s_CancelHandler = objrt::NewDelegate<EventFunction<ICancelHandler>>(&ExecuteCancelHandler);
    // Emptying a list in place keeps its capacity, so a pooled list can be filled again without
    // growing from nothing. It also drops the references to the handlers, which would otherwise
    // turn up in the next use of the list.
    auto clear = [](objrt::Ref<HandlerList> list) { list->Clear(); };
    s.s_HandlerListPool = objrt::New<HandlerListPool>(nullptr, objrt::NewDelegate<HandlerListPool::Action>(clear));
    // The 30 is a starting capacity and no limit: a longer chain of parents makes the list grow.
    // One list serves as scratch space, so its contents last only until the next fill.
    s.s_InternalTransformList = objrt::New<TransformList>(30);
}

// Lists the object's own transform first and then its parents up to the top: a button inside a
// panel inside a canvas gives button, panel, canvas. Walking the list from the front therefore
// reaches the nearest candidate first.
void ExecuteEvents::GetEventChain(objrt::Ref<GameObject> root, objrt::Ref<TransformList> eventChain)
{
    // Comes before the null test on purpose of the result: a null root yields an empty chain and
    // not the one left from the previous call.
    eventChain->Clear();
    if (!root)
        return;
    for (objrt::Ref<Transform> t = root->get_transform(); t; t = t->get_parent())
        eventChain->Add(t);
}

void EventTrigger::ctor()
{
    // The base has to be set up by an explicit call, since ctor is a plain method here.
    RiziBehaviour::ctor();
    // Starts with an empty list, so a new trigger ignores events until entries are added.
    delegates = objrt::New<System::Collections::Generic::List<objrt::Ref<Entry>>>();
}

// Runs the callback of every entry with this id, in list order and without stopping at the first.
// With entries for Drag, Drop and Drag, a Drag event invokes the first and the third.
void EventTrigger::Execute(EventTriggerType id, objrt::Ref<BaseEventData> eventData)
{
    // The field is public and can be set to null from outside, so the list made in ctor cannot be
    // relied on.
    if (!delegates)
        return;
    // Read once, so entries that a callback appends wait for the next event. A callback must not
    // shorten the list, as the index still runs to the old count.
    const int32_t count = delegates->get_Count();
    for (int32_t i = 0; i < count; ++i)
    {
        objrt::Ref<Entry> entry = delegates->get_Item(i);
        // An entry without a callback is passed over, so a half-configured trigger does no harm to
        // the entries after it.
        if (entry->eventID == id && entry->callback)
            entry->callback->Invoke(eventData);
    }
}
} // namespace VantaEngine::EventSystems

using namespace objrt::attrs;

// The 1 at the end of the name is the runtime's way of writing one type parameter, and it has to
// agree with the count given to GenericDefinition.
OBJRT_REGISTER(VantaEngine::EventSystems::EventFunctionGeneric, "VantaEngine.EventSystems", "EventFunction`1")
{
    c.Nested<VantaEngine::EventSystems::ExecuteEvents>();
    c.GenericDefinition(1).Sealed();
}
// Has no methods of its own. The handler interfaces below all implement it, which gives code a
// common type for any kind of handler.
OBJRT_REGISTER(VantaEngine::EventSystems::IEventSystemHandler, "VantaEngine.EventSystems", "IEventSystemHandler")
{
    c.Interface();
}
// Sets the pattern for the handler interfaces down to ICancelHandler: the common base, then a
// single method. Abstract and Virtual together mean that the implementing class supplies the body.
OBJRT_REGISTER(VantaEngine::EventSystems::IPointerEnterHandler, "VantaEngine.EventSystems", "IPointerEnterHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnPointerEnter", &VantaEngine::EventSystems::IPointerEnterHandler::OnPointerEnter, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IPointerExitHandler, "VantaEngine.EventSystems", "IPointerExitHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnPointerExit", &VantaEngine::EventSystems::IPointerExitHandler::OnPointerExit, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IPointerDownHandler, "VantaEngine.EventSystems", "IPointerDownHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnPointerDown", &VantaEngine::EventSystems::IPointerDownHandler::OnPointerDown, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IPointerUpHandler, "VantaEngine.EventSystems", "IPointerUpHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnPointerUp", &VantaEngine::EventSystems::IPointerUpHandler::OnPointerUp, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IPointerClickHandler, "VantaEngine.EventSystems", "IPointerClickHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnPointerClick", &VantaEngine::EventSystems::IPointerClickHandler::OnPointerClick, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IInitializePotentialDragHandler, "VantaEngine.EventSystems", "IInitializePotentialDragHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnInitializePotentialDrag", &VantaEngine::EventSystems::IInitializePotentialDragHandler::OnInitializePotentialDrag, Public | Virtual | Abstract);
}
// Begin, drag and end are separate interfaces that do not extend one another, so a component can
// follow a drag without implementing its start or finish.
OBJRT_REGISTER(VantaEngine::EventSystems::IBeginDragHandler, "VantaEngine.EventSystems", "IBeginDragHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnBeginDrag", &VantaEngine::EventSystems::IBeginDragHandler::OnBeginDrag, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IDragHandler, "VantaEngine.EventSystems", "IDragHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnDrag", &VantaEngine::EventSystems::IDragHandler::OnDrag, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IEndDragHandler, "VantaEngine.EventSystems", "IEndDragHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnEndDrag", &VantaEngine::EventSystems::IEndDragHandler::OnEndDrag, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IDropHandler, "VantaEngine.EventSystems", "IDropHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnDrop", &VantaEngine::EventSystems::IDropHandler::OnDrop, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IScrollHandler, "VantaEngine.EventSystems", "IScrollHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnScroll", &VantaEngine::EventSystems::IScrollHandler::OnScroll, Public | Virtual | Abstract);
}
// From here on the handlers are about the selected object and its commands. Apart from OnMove,
// they are given the event data as it came, without a check for a derived type.
OBJRT_REGISTER(VantaEngine::EventSystems::IUpdateSelectedHandler, "VantaEngine.EventSystems", "IUpdateSelectedHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnUpdateSelected", &VantaEngine::EventSystems::IUpdateSelectedHandler::OnUpdateSelected, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::ISelectHandler, "VantaEngine.EventSystems", "ISelectHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnSelect", &VantaEngine::EventSystems::ISelectHandler::OnSelect, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::IDeselectHandler, "VantaEngine.EventSystems", "IDeselectHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnDeselect", &VantaEngine::EventSystems::IDeselectHandler::OnDeselect, Public | Virtual | Abstract);
}
// The exception in this group: its function above insists on AxisEventData, where the direction
// and the vector are stored.
OBJRT_REGISTER(VantaEngine::EventSystems::IMoveHandler, "VantaEngine.EventSystems", "IMoveHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnMove", &VantaEngine::EventSystems::IMoveHandler::OnMove, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::ISubmitHandler, "VantaEngine.EventSystems", "ISubmitHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnSubmit", &VantaEngine::EventSystems::ISubmitHandler::OnSubmit, Public | Virtual | Abstract);
}
OBJRT_REGISTER(VantaEngine::EventSystems::ICancelHandler, "VantaEngine.EventSystems", "ICancelHandler")
{
    c.Implements<VantaEngine::EventSystems::IEventSystemHandler>();
    c.Method("OnCancel", &VantaEngine::EventSystems::ICancelHandler::OnCancel, Public | Virtual | Abstract);
}
// The names and numbers are written out by hand, so a change to the C++ enum has to be repeated
// here.
OBJRT_REGISTER(VantaEngine::EventSystems::EventHandle, "VantaEngine.EventSystems", "EventHandle")
{
    c.Enum({{"Unused", 0}, {"Used", 1}});
}
// Entry stores one of these numbers in a serializable object, so they must stay fixed: a saved 5
// means Drag, and renumbering would attach old callbacks to other events. New values belong after
// 16. The order differs from that of the interfaces above; InitializePotentialDrag, for one, comes
// after Move.
OBJRT_REGISTER(VantaEngine::EventSystems::EventTriggerType, "VantaEngine.EventSystems", "EventTriggerType")
{
    c.Enum({{"PointerEnter", 0}, {"PointerExit", 1}, {"PointerDown", 2}, {"PointerUp", 3}, {"PointerClick", 4}, {"Drag", 5}, {"Drop", 6}, {"Scroll", 7}, {"UpdateSelected", 8}, {"Select", 9}, {"Deselect", 10}, {"Move", 11}, {"InitializePotentialDrag", 12}, {"BeginDrag", 13}, {"EndDrag", 14}, {"Submit", 15}, {"Cancel", 16}});
}
OBJRT_REGISTER(VantaEngine::EventSystems::ExecuteEvents, "VantaEngine.EventSystems", "ExecuteEvents")
{
    using T = VantaEngine::EventSystems::ExecuteEvents;
    // Describes a static class: the delegates and lists belong to the class, and no constructor is
    // registered.
    c.Abstract().Sealed();
    // InitOnly matches the way Init fills the slots once. Replacing a delegate later would change
    // an event for the whole UI.
    c.StaticField("s_PointerEnterHandler", &T::Statics::s_PointerEnterHandler, Private | InitOnly);
    c.StaticField("s_PointerExitHandler", &T::Statics::s_PointerExitHandler, Private | InitOnly);
    c.StaticField("s_PointerDownHandler", &T::Statics::s_PointerDownHandler, Private | InitOnly);
    c.StaticField("s_PointerUpHandler", &T::Statics::s_PointerUpHandler, Private | InitOnly);
    c.StaticField("s_PointerClickHandler", &T::Statics::s_PointerClickHandler, Private | InitOnly);
    c.StaticField("s_InitializePotentialDragHandler", &T::Statics::s_InitializePotentialDragHandler, Private | InitOnly);
    c.StaticField("s_BeginDragHandler", &T::Statics::s_BeginDragHandler, Private | InitOnly);
    c.StaticField("s_DragHandler", &T::Statics::s_DragHandler, Private | InitOnly);
    c.StaticField("s_EndDragHandler", &T::Statics::s_EndDragHandler, Private | InitOnly);
    c.StaticField("s_DropHandler", &T::Statics::s_DropHandler, Private | InitOnly);
    c.StaticField("s_ScrollHandler", &T::Statics::s_ScrollHandler, Private | InitOnly);
    c.StaticField("s_UpdateSelectedHandler", &T::Statics::s_UpdateSelectedHandler, Private | InitOnly);
    c.StaticField("s_SelectHandler", &T::Statics::s_SelectHandler, Private | InitOnly);
    c.StaticField("s_DeselectHandler", &T::Statics::s_DeselectHandler, Private | InitOnly);
    c.StaticField("s_MoveHandler", &T::Statics::s_MoveHandler, Private | InitOnly);
    c.StaticField("s_SubmitHandler", &T::Statics::s_SubmitHandler, Private | InitOnly);
    c.StaticField("s_CancelHandler", &T::Statics::s_CancelHandler, Private | InitOnly);
    // InitOnly fixes the reference and not the contents: the pool and the transform list below are
    // still filled and emptied in use. Neither has a property, so they stay internal.
    c.StaticField("s_HandlerListPool", &T::Statics::s_HandlerListPool, Private | InitOnly);
    c.StaticField("s_InternalTransformList", &T::Statics::s_InternalTransformList, Private | InitOnly);
    // A null setter makes the property read-only. The same holds for the other delegates, which
    // callers can fetch and pass on but not replace.
    c.Property("pointerEnterHandler", &T::get_pointerEnterHandler, nullptr, Public | Static);
    c.Property("pointerExitHandler", &T::get_pointerExitHandler, nullptr, Public | Static);
    c.Property("pointerDownHandler", &T::get_pointerDownHandler, nullptr, Public | Static);
    c.Property("pointerUpHandler", &T::get_pointerUpHandler, nullptr, Public | Static);
    c.Property("pointerClickHandler", &T::get_pointerClickHandler, nullptr, Public | Static);
    // Unlike its neighbours, this name has no Handler at the end, which matters to code that looks
    // the property up by its text.
    c.Property("initializePotentialDrag", &T::get_initializePotentialDrag, nullptr, Public | Static);
    c.Property("beginDragHandler", &T::get_beginDragHandler, nullptr, Public | Static);
    c.Property("dragHandler", &T::get_dragHandler, nullptr, Public | Static);
    c.Property("endDragHandler", &T::get_endDragHandler, nullptr, Public | Static);
    c.Property("dropHandler", &T::get_dropHandler, nullptr, Public | Static);
    c.Property("scrollHandler", &T::get_scrollHandler, nullptr, Public | Static);
    c.Property("updateSelectedHandler", &T::get_updateSelectedHandler, nullptr, Public | Static);
    c.Property("selectHandler", &T::get_selectHandler, nullptr, Public | Static);
    c.Property("deselectHandler", &T::get_deselectHandler, nullptr, Public | Static);
    c.Property("moveHandler", &T::get_moveHandler, nullptr, Public | Static);
    c.Property("submitHandler", &T::get_submitHandler, nullptr, Public | Static);
    c.Property("cancelHandler", &T::get_cancelHandler, nullptr, Public | Static);
}
// Nested in EventTrigger, with the rest of its description left to the helper shared by event
// classes.
OBJRT_REGISTER(VantaEngine::EventSystems::EventTrigger::TriggerEvent, "VantaEngine.EventSystems", "TriggerEvent")
{
    c.Nested<VantaEngine::EventSystems::EventTrigger>();
    VantaEngine::Events::RegisterEventClass(c);
}
// Pairs an event id with the callback to run. Being serializable with public fields, it can be
// stored along with the trigger that lists it.
OBJRT_REGISTER(VantaEngine::EventSystems::EventTrigger::Entry, "VantaEngine.EventSystems", "Entry")
{
    using T = VantaEngine::EventSystems::EventTrigger::Entry;
    c.Nested<VantaEngine::EventSystems::EventTrigger>();
    c.Serializable();
    // Execute compares this with the id of the incoming event. Several entries may share an id,
    // and then each of them runs.
    c.Field("eventID", &T::eventID, Public);
    c.Field("callback", &T::callback, Public);
    c.Ctor(&T::ctor);
}
// Implements all seventeen handler interfaces, so a search by interface finds the component for
// any of these events, even one that has no entry. Execute then matches nothing and no callback
// runs. An object that should take part in only a few events is better served by a component with
// just those interfaces.
OBJRT_REGISTER(VantaEngine::EventSystems::EventTrigger, "VantaEngine.EventSystems", "EventTrigger")
{
    using T = VantaEngine::EventSystems::EventTrigger;
    c.Implements<VantaEngine::EventSystems::IPointerEnterHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerExitHandler>();
    c.Implements<VantaEngine::EventSystems::IDragHandler>();
    c.Implements<VantaEngine::EventSystems::IDropHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerDownHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerUpHandler>();
    c.Implements<VantaEngine::EventSystems::IPointerClickHandler>();
    c.Implements<VantaEngine::EventSystems::ISelectHandler>();
    c.Implements<VantaEngine::EventSystems::IDeselectHandler>();
    c.Implements<VantaEngine::EventSystems::IScrollHandler>();
    c.Implements<VantaEngine::EventSystems::IMoveHandler>();
    c.Implements<VantaEngine::EventSystems::IUpdateSelectedHandler>();
    c.Implements<VantaEngine::EventSystems::IInitializePotentialDragHandler>();
    c.Implements<VantaEngine::EventSystems::IBeginDragHandler>();
    c.Implements<VantaEngine::EventSystems::IEndDragHandler>();
    c.Implements<VantaEngine::EventSystems::ISubmitHandler>();
    c.Implements<VantaEngine::EventSystems::ICancelHandler>();
    // The list that Execute walks. Code may fill or replace it directly, and null is accepted
    // there as having no entries.
    c.Field("delegates", &T::delegates, Public);
    c.Ctor(&T::ctor);
    // The seventeen methods answer the seventeen interfaces above, so the two groups have to be
    // changed together. They are virtual, which lets a derived trigger replace the reaction to one
    // event and keep the others.
    c.Method("OnPointerEnter", &T::OnPointerEnter, Public | Virtual);
    c.Method("OnPointerExit", &T::OnPointerExit, Public | Virtual);
    c.Method("OnDrag", &T::OnDrag, Public | Virtual);
    c.Method("OnDrop", &T::OnDrop, Public | Virtual);
    c.Method("OnPointerDown", &T::OnPointerDown, Public | Virtual);
    c.Method("OnPointerUp", &T::OnPointerUp, Public | Virtual);
    c.Method("OnPointerClick", &T::OnPointerClick, Public | Virtual);
    c.Method("OnSelect", &T::OnSelect, Public | Virtual);
    c.Method("OnDeselect", &T::OnDeselect, Public | Virtual);
    c.Method("OnScroll", &T::OnScroll, Public | Virtual);
    c.Method("OnMove", &T::OnMove, Public | Virtual);
    c.Method("OnUpdateSelected", &T::OnUpdateSelected, Public | Virtual);
    c.Method("OnInitializePotentialDrag", &T::OnInitializePotentialDrag, Public | Virtual);
    c.Method("OnBeginDrag", &T::OnBeginDrag, Public | Virtual);
    c.Method("OnEndDrag", &T::OnEndDrag, Public | Virtual);
    c.Method("OnSubmit", &T::OnSubmit, Public | Virtual);
    c.Method("OnCancel", &T::OnCancel, Public | Virtual);
}
