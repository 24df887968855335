/*
 * Keeps the script list of screens and forwards size, buffer and resolution requests to the
 * engine. The list, the main display and the update event live in one set of statics: Init fills
 * them with a placeholder, and RecreateDisplayList later swaps in displays made from native
 * handles. Replacing the list does not raise the event; FireDisplaysUpdated does that in a
 * separate call. The instance methods keep no sizes or buffers, so each getter asks the engine
 * again with the handle of its display.
 */
#include "api/Display.h"

#include "objrt/exceptions.h"
#include "objrt/icalls.h"
#include "objrt/reflection.h"

namespace VantaEngine
{
using objrt::Ref;

// The main display and entry 0 are the same object, a rule RecreateDisplayList keeps too. The
// display is made without a handle, so requests on it pass a null handle to the engine. Running
// this again also drops the handlers.
void Display::Statics::Init(Statics& s)
{
    s.displays = objrt::Array<Ref<Display>>::New(1);
    (*s.displays)[0] = objrt::New<Display>();
    s._mainDisplay = (*s.displays)[0];
    s.onDisplaysUpdated = nullptr;
}

void Display::add_onDisplaysUpdated(Ref<DisplaysUpdatedDelegate> handler)
{
    // Combine returns the joined delegate, so the result has to be stored back; the same holds for
    // Remove below.
    S().onDisplaysUpdated = objrt::Combine(S().onDisplaysUpdated, handler);
}

void Display::remove_onDisplaysUpdated(Ref<DisplaysUpdatedDelegate> handler)
{
    S().onDisplaysUpdated = objrt::Remove(S().onDisplaysUpdated, handler);
}

namespace
{
using ExtentCall = objrt::icalls::ICall<void(void*, int32_t*, int32_t*)>;

// Shared by the four size getters. Both results are set to zero first, so a call that writes
// nothing gives 0 and not an indeterminate value. Width and height come from one call, and each
// getter drops the one it does not need.
void Extent(const ExtentCall& call, void* handle, int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    call(handle, &width, &height);
}

// The call object is a function-local static, made at first use and then shared by the width and
// height getters.
const ExtentCall& RenderingExtent()
{
    static ExtentCall call("VantaEngine.Display::GetRenderingExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    return call;
}

const ExtentCall& SystemExtent()
{
    static ExtentCall call("VantaEngine.Display::GetSystemExtImpl(System.IntPtr,System.Int32&,System.Int32&)");
    return call;
}

void Buffers(void* handle, RenderBuffer& color, RenderBuffer& depth)
{
    static auto call = OBJRT_ICALL(void(void*, RenderBuffer*, RenderBuffer*),
                                   "VantaEngine.Display::GetRenderingBuffersImpl(System.IntPtr,"
                                   "VantaEngine.RenderBuffer&,VantaEngine.RenderBuffer&)");
    // Cleared before the call for the same reason as the extents: a field the engine leaves alone
    // reads as 0 or null.
    color = RenderBuffer{0, nullptr};
    depth = RenderBuffer{0, nullptr};
    call(handle, &color, &depth);
}
} // namespace

int32_t Display::get_renderingWidth()
{
    int32_t w, h;
    Extent(RenderingExtent(), nativeDisplay, w, h);
    return w;
}

int32_t Display::get_renderingHeight()
{
    int32_t w, h;
    Extent(RenderingExtent(), nativeDisplay, w, h);
    return h;
}

int32_t Display::get_systemWidth()
{
    int32_t w, h;
    Extent(SystemExtent(), nativeDisplay, w, h);
    return w;
}

int32_t Display::get_systemHeight()
{
    int32_t w, h;
    Extent(SystemExtent(), nativeDisplay, w, h);
    return h;
}

RenderBuffer Display::get_colorBuffer()
{
    RenderBuffer color, depth;
    Buffers(nativeDisplay, color, depth);
    return color;
}

RenderBuffer Display::get_depthBuffer()
{
    RenderBuffer color, depth;
    Buffers(nativeDisplay, color, depth);
    return depth;
}

void Display::Activate()
{
    static auto call = OBJRT_ICALL(void(void*, int32_t, int32_t, int32_t),
                                   "VantaEngine.Display::ActivateDisplayImpl(System.IntPtr,System.Int32,System.Int32,"
                                   "System.Int32)");
    call(nativeDisplay, 0, 0, 60);
}

void Display::SetRenderingResolution(int32_t width, int32_t height)
{
    static auto call = OBJRT_ICALL(void(void*, int32_t, int32_t),
                                   "VantaEngine.Display::SetRenderingResolutionImpl(System.IntPtr,System.Int32,"
                                   "System.Int32)");
    call(nativeDisplay, width, height);
}

// Builds new Display objects even for handles that were in the old list, so a script holding an
// earlier display keeps an object that is no longer in the list. For handles 7 and 9 the list gets
// two displays and the main one is that of 7. A null array raises before the statics are touched.
void Display::RecreateDisplayList(Ref<objrt::Array<void*>> handles)
{
    if (!handles)
        objrt::ThrowNullReference();
    const int32_t count = handles->Length();
    S().displays = objrt::Array<Ref<Display>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        (*S().displays)[i] = objrt::New<Display>((*handles)[i]);
    // With no handles this index raises after the new empty list is stored, and the main display
    // stays the previous one.
    S()._mainDisplay = (*S().displays)[0];
}

void Display::FireDisplaysUpdated()
{
    // The local reference keeps the delegate alive while it runs. A handler that adds or removes
    // handlers changes the static, which takes effect at the next raise. With no handlers the
    // reference is null and nothing happens.
    if (Ref<DisplaysUpdatedDelegate> handlers = S().onDisplaysUpdated)
        handlers->Invoke();
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::RenderBuffer, "VantaEngine", "RenderBuffer")
{
    using T = VantaEngine::RenderBuffer;
    c.Field("m_RenderTextureInstanceID", &T::m_RenderTextureInstanceID, Assembly);
    c.Field("m_BufferPtr", &T::m_BufferPtr, Assembly);
}
OBJRT_REGISTER(VantaEngine::Display::DisplaysUpdatedDelegate, "VantaEngine", "DisplaysUpdatedDelegate")
{
    c.Nested<VantaEngine::Display>();
    objrt::RegisterDelegateClass(c);
}
OBJRT_REGISTER(VantaEngine::Display, "VantaEngine", "Display")
{
    using T = VantaEngine::Display;
    c.Field("nativeDisplay", &T::nativeDisplay, Assembly);
    c.StaticField("displays", &T::Statics::displays, Public);
    c.StaticField("_mainDisplay", &T::Statics::_mainDisplay, Private);
    c.StaticField("onDisplaysUpdated", &T::Statics::onDisplaysUpdated, Private);
    // The constructor is overloaded, so the cast picks which one is registered: first the one
    // without a handle, then the one that takes it.
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Ctor(static_cast<void (T::*)(void*)>(&T::ctor));
    c.Property("main", &T::get_main, nullptr, Public | Static);
    c.Method("add_onDisplaysUpdated", &T::add_onDisplaysUpdated, Public | Static);
    c.Method("remove_onDisplaysUpdated", &T::remove_onDisplaysUpdated, Public | Static);
    c.Property("renderingWidth", &T::get_renderingWidth, nullptr, Public);
    c.Property("renderingHeight", &T::get_renderingHeight, nullptr, Public);
    c.Property("systemWidth", &T::get_systemWidth, nullptr, Public);
    c.Property("systemHeight", &T::get_systemHeight, nullptr, Public);
    c.Property("colorBuffer", &T::get_colorBuffer, nullptr, Public);
    c.Property("depthBuffer", &T::get_depthBuffer, nullptr, Public);
    c.Method("Activate", &T::Activate, Public);
    c.Method("SetRenderingResolution", &T::SetRenderingResolution, Public);
    // Private to scripts, yet registered, because the engine finds this method and the next one by
    // name.
    c.Method("RecreateDisplayList", &T::RecreateDisplayList, Private | Static);
    c.Method("FireDisplaysUpdated", &T::FireDisplaysUpdated, Private | Static);
}
