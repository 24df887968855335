#pragma once
// The application controller's render delegate: a native rendering plug-in that is
// told about the main display's surface, its recreation, orientation changes and the
// end of each frame. Messages are sent by name, and an optional one only when the
// delegate responds to it.
#include "Classes/PluginBase/LifeCycleListener.h"

#include <cstdint>

enum class RenderDelegateMessage
{
    MainDisplayInited,                 // argument: the main display's surface
    OnBeforeMainDisplaySurfaceRecreate, // argument: the new surface parameters
    OnAfterMainDisplaySurfaceRecreate,
    OnOrientationChange, // argument: the engine's screen orientation, 1..4
    OnFrameResolved,
};

class RenderPluginDelegate : public LifeCycleListener
{
public:
    // Whether the delegate implements the message.
    virtual bool RespondsTo(RenderDelegateMessage message) const = 0;
    // The message without argument; its result.
    virtual bool Perform(RenderDelegateMessage message) = 0;
    // The message with one pointer-sized argument.
    virtual void Perform(RenderDelegateMessage message, intptr_t argument) = 0;
};

// The controller's render delegate gets the message when it responds to it: the
// result, or false without a delegate or when it does not respond.
bool PerformOnRenderDelegate(RenderDelegateMessage message);
void PerformOnRenderDelegateWithArg(RenderDelegateMessage message, intptr_t argument);
