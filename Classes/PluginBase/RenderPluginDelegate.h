#pragma once
// The application controller's render delegate: a native rendering plug-in that is
// told about the main display's surface, its recreation, orientation changes and the
// end of each frame. Messages are sent by name, and an optional one only when the
// delegate responds to it.
#include "Classes/PluginBase/LifeCycleListener.h"

#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

struct RenderingSurfaceParams;
struct VantaDisplaySurfaceBase;

enum class RenderDelegateMessage
{
    MainDisplayInited,                 // argument: the main display's surface
    OnBeforeMainDisplaySurfaceRecreate, // argument: the new surface parameters
    OnAfterMainDisplaySurfaceRecreate,
    OnOrientationChange, // argument: the engine's screen orientation, 1..4
    OnFrameResolved,
    // The four lifecycle messages: no argument. The shell does not send them (lifecycle
    // events reach a delegate through the notifications it joined); an array delegate
    // still hands them on to its elements when a plug-in sends them.
    OnDidBecomeActive,
    OnWillResignActive,
    OnDidReceiveMemoryWarning,
    OnWillTerminate,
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

// A render delegate that remembers the main display's surface and, once told about it,
// joins the lifecycle notifications it has handlers for. A subclass overrides the
// optional messages it takes and names them with Implements.
class RenderPluginDelegateBase : public RenderPluginDelegate
{
public:
    RenderPluginDelegateBase();
    // Leaves the notifications it joined (a delegate that is gone hears nothing).
    ~RenderPluginDelegateBase() override;
    virtual void mainDisplayInited(VantaDisplaySurfaceBase* surface);
    virtual void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams*) {}
    virtual void onAfterMainDisplaySurfaceRecreate() {}
    virtual void onOrientationChange(int) {}
    virtual void onFrameResolved() {}
    virtual void onDidBecomeActive() {}
    virtual void onWillResignActive() {}
    virtual void onDidReceiveMemoryWarning() {}
    virtual void onWillTerminate() {}

    bool RespondsTo(RenderDelegateMessage message) const override;
    bool Perform(RenderDelegateMessage message) override;
    void Perform(RenderDelegateMessage message, intptr_t argument) override;

    // Not owned; null until mainDisplayInited.
    VantaDisplaySurfaceBase* mainDisplaySurface = nullptr;

protected:
    void Implements(RenderDelegateMessage message) { m_Implemented.insert(message); }

private:
    std::set<RenderDelegateMessage> m_Implemented;
};

// What the platform's assertion handler raises for an element of a render delegate
// array that is no render delegate; it ends the fan-out.
class RenderPluginArrayError : public std::logic_error
{
public:
    using std::logic_error::logic_error;
};

// Hands every message to each render delegate of its array, in order, that responds
// to it. Elements are plug-in objects; one that is no render delegate is a
// programming error (RenderPluginArrayError, after the assertion is logged).
class RenderPluginArrayDelegate : public RenderPluginDelegateBase
{
public:
    RenderPluginArrayDelegate();
    void mainDisplayInited(VantaDisplaySurfaceBase* surface) override;
    void onBeforeMainDisplaySurfaceRecreate(RenderingSurfaceParams* params) override;
    void onAfterMainDisplaySurfaceRecreate() override;
    void onOrientationChange(int orientation) override;
    void onFrameResolved() override;
    void onDidBecomeActive() override;
    void onWillResignActive() override;
    void onDidReceiveMemoryWarning() override;
    void onWillTerminate() override;

    void callSelectorOnArray(RenderDelegateMessage message);
    void callSelectorOnArray(RenderDelegateMessage message, intptr_t argument);

    std::vector<std::shared_ptr<LifeCycleListener>> delegateArray;

private:
    RenderPluginDelegate* Element(const std::shared_ptr<LifeCycleListener>& element, int line) const;
};
