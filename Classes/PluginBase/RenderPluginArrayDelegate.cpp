/*
 * Turns render messages into virtual calls, and lets an array delegate repeat them to its
 * elements. A message enters through Perform, which switches on it and calls the matching method;
 * in the array those methods send the same message on through callSelectorOnArray, and each
 * element that responds dispatches it in the same way. RespondsTo answers from the set filled by
 * Implements, so overriding a method is not enough to be sent its message. Perform itself does not
 * consult that set: asking first is the sender's part.
 */
#include "Classes/PluginBase/RenderPluginDelegate.h"

#include "plat/process.h"

RenderPluginDelegateBase::RenderPluginDelegateBase()
{
    // Taken on behalf of all subclasses, because this message is what stores the surface and joins
    // the notifications. A subclass names only its further messages.
    Implements(RenderDelegateMessage::MainDisplayInited);
}

RenderPluginDelegateBase::~RenderPluginDelegateBase()
{
    // Finds nothing to remove if the surface message never came.
    UnregisterListener(this);
}

void RenderPluginDelegateBase::mainDisplayInited(VantaDisplaySurfaceBase* surface)
{
    mainDisplaySurface = surface;
    // Handlers must be filled in by now, for instance in the subclass's constructor, since empty
    // ones are skipped. An override has to call this method, or the delegate gets neither its
    // surface nor its notifications. Each call subscribes anew.
    RegisterLifeCycleListener(this);
}

bool RenderPluginDelegateBase::RespondsTo(RenderDelegateMessage message) const
{
    return m_Implemented.count(message) != 0;
}

bool RenderPluginDelegateBase::Perform(RenderDelegateMessage message)
{
    switch (message)
    {
    case RenderDelegateMessage::OnAfterMainDisplaySurfaceRecreate:
    case RenderDelegateMessage::OnFrameResolved:
    case RenderDelegateMessage::OnDidBecomeActive:
    case RenderDelegateMessage::OnWillResignActive:
    case RenderDelegateMessage::OnDidReceiveMemoryWarning:
    case RenderDelegateMessage::OnWillTerminate:
        Perform(message, 0);
        break;
    default:
        Perform(message, 0);
        break;
    }
    // True means that the message was dispatched; the methods themselves return nothing that could
    // be passed on.
    return true;
}

void RenderPluginDelegateBase::Perform(RenderDelegateMessage message, intptr_t argument)
{
    // The enumerators all have a case and there is no default, so a compiler that warns about
    // unhandled enum values will point here when a message is added.
    switch (message)
    {
    case RenderDelegateMessage::MainDisplayInited:
        // The integer carries the pointer's bits. Nothing here can check them, so the sender must
        // have cast from this same pointer type.
        mainDisplayInited(reinterpret_cast<VantaDisplaySurfaceBase*>(argument));
        break;
    case RenderDelegateMessage::OnBeforeMainDisplaySurfaceRecreate:
        onBeforeMainDisplaySurfaceRecreate(reinterpret_cast<RenderingSurfaceParams*>(argument));
        break;
    case RenderDelegateMessage::OnOrientationChange:
        onOrientationChange(static_cast<int>(argument));
        break;
    case RenderDelegateMessage::OnAfterMainDisplaySurfaceRecreate:
        onAfterMainDisplaySurfaceRecreate();
        break;
    case RenderDelegateMessage::OnFrameResolved:
        onFrameResolved();
        break;
    case RenderDelegateMessage::OnDidBecomeActive:
        onDidBecomeActive();
        break;
    case RenderDelegateMessage::OnWillResignActive:
        onWillResignActive();
        break;
    case RenderDelegateMessage::OnDidReceiveMemoryWarning:
        onDidReceiveMemoryWarning();
        break;
    case RenderDelegateMessage::OnWillTerminate:
        onWillTerminate();
        break;
    }
}

RenderPluginArrayDelegate::RenderPluginArrayDelegate()
{
    // With the surface message from the base constructor, the array claims every message whatever
    // its elements take. PerformOnRenderDelegate therefore returns true for it even when the array
    // is empty.
    Implements(RenderDelegateMessage::OnBeforeMainDisplaySurfaceRecreate);
    Implements(RenderDelegateMessage::OnAfterMainDisplaySurfaceRecreate);
    Implements(RenderDelegateMessage::OnOrientationChange);
    Implements(RenderDelegateMessage::OnFrameResolved);
    Implements(RenderDelegateMessage::OnDidBecomeActive);
    Implements(RenderDelegateMessage::OnWillResignActive);
    Implements(RenderDelegateMessage::OnDidReceiveMemoryWarning);
    Implements(RenderDelegateMessage::OnWillTerminate);
}

RenderPluginDelegate* RenderPluginArrayDelegate::Element(const std::shared_ptr<LifeCycleListener>& element,
                                                         int line) const
{
    // The cast gives null for a plain LifeCycleListener and also for an empty pointer, so both end
    // in the exception.
    auto* delegate = dynamic_cast<RenderPluginDelegate*>(element.get());
    if (!delegate)
    {
        const char* description = "only render delegates can be added to RenderPluginArrayDelegate";
        // The number also picks the selector text: 22 logs "callSelectorOnArray:", and 30 logs
        // "callSelectorOnArray:withArg:".
        plat::SystemLog("*** Assertion failure in -[RenderPluginArrayDelegate callSelectorOnArray:%s], "
                        "Classes/PluginBase/RenderPluginDelegate.mm:%d\n%s\n",
                        line == 22 ? "" : "withArg:", line, description);
        throw RenderPluginArrayError(description);
    }
    return delegate;
}

void RenderPluginArrayDelegate::callSelectorOnArray(RenderDelegateMessage message)
{
    // Elements ahead of a wrong one have already had the message when Element throws. An element
    // must not add to or remove from delegateArray while handling a message, as that would
    // invalidate the loop's iterators.
    for (const std::shared_ptr<LifeCycleListener>& element : delegateArray)
    {
        RenderPluginDelegate* delegate = Element(element, 22);
        if (delegate->RespondsTo(message))
            delegate->Perform(message);
    }
}

void RenderPluginArrayDelegate::callSelectorOnArray(RenderDelegateMessage message, intptr_t argument)
{
    for (const std::shared_ptr<LifeCycleListener>& element : delegateArray)
    {
        RenderPluginDelegate* delegate = Element(element, 30);
        if (delegate->RespondsTo(message))
            delegate->Perform(message, argument);
    }
}

void RenderPluginArrayDelegate::mainDisplayInited(VantaDisplaySurfaceBase* surface)
{
    // The array stores the surface and makes its own subscriptions before any element hears of the
    // surface.
    RenderPluginDelegateBase::mainDisplayInited(surface);
    callSelectorOnArray(RenderDelegateMessage::MainDisplayInited, reinterpret_cast<intptr_t>(surface));
}

void RenderPluginArrayDelegate::onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params)
{
    callSelectorOnArray(RenderDelegateMessage::OnBeforeMainDisplaySurfaceRecreate, reinterpret_cast<intptr_t>(params));
}

void RenderPluginArrayDelegate::onAfterMainDisplaySurfaceRecreate()
{
    callSelectorOnArray(RenderDelegateMessage::OnAfterMainDisplaySurfaceRecreate);
}

void RenderPluginArrayDelegate::onOrientationChange(int orientation)
{
    // The int widens to intptr_t and is cast back in the element's Perform, so 3 arrives as 3.
    callSelectorOnArray(RenderDelegateMessage::OnOrientationChange, orientation);
}

void RenderPluginArrayDelegate::onFrameResolved()
{
    callSelectorOnArray(RenderDelegateMessage::OnFrameResolved);
}

void RenderPluginArrayDelegate::onDidBecomeActive()
{
    // Reached by message or direct call. The activation notification runs the didBecomeActive
    // handler instead, which is a separate route.
    callSelectorOnArray(RenderDelegateMessage::OnDidBecomeActive);
}

void RenderPluginArrayDelegate::onWillResignActive()
{
    callSelectorOnArray(RenderDelegateMessage::OnWillResignActive);
}

void RenderPluginArrayDelegate::onDidReceiveMemoryWarning()
{
    callSelectorOnArray(RenderDelegateMessage::OnDidReceiveMemoryWarning);
}

void RenderPluginArrayDelegate::onWillTerminate()
{
    callSelectorOnArray(RenderDelegateMessage::OnWillTerminate);
}
