#pragma once
// VantaEngine.Display: the script list of the device's screens. The list lives in
// script-side statics and is replaced by the engine whenever screens come and go
// (RecreateDisplayList); the engine raises onDisplaysUpdated afterwards at its next
// deferred-callback point (FireDisplaysUpdated). A display asks the engine only for
// its sizes and buffers, by its native screen handle. Main thread only.
#include "objrt/array.h"
#include "objrt/core_types.h"
#include "objrt/delegate.h"

#include <cstdint>

namespace VantaEngine
{
// A render surface of the engine as scripts see it.
struct RenderBuffer
{
    int32_t m_RenderTextureInstanceID;
    void* m_BufferPtr;
};

class Display : public System::Object
{
    OBJRT_CLASS(Display, System::Object)

public:
    using DisplaysUpdatedDelegateBase = objrt::DelegateOf<void()>;
    class DisplaysUpdatedDelegate : public DisplaysUpdatedDelegateBase
    {
        OBJRT_CLASS(DisplaysUpdatedDelegate, DisplaysUpdatedDelegateBase)
    };
    struct Statics
    {
        objrt::Ref<objrt::Array<objrt::Ref<Display>>> displays;
        objrt::Ref<Display> _mainDisplay;
        objrt::Ref<DisplaysUpdatedDelegate> onDisplaysUpdated;
        // Before any screen report: one placeholder display with handle 0 (so `main` is
        // never null).
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<Display>(); }

    // The platform's screen handle; 0 for the placeholder.
    void* nativeDisplay = nullptr;

    void ctor() { nativeDisplay = nullptr; }
    void ctor(void* handle) { nativeDisplay = handle; }

    static objrt::Ref<Display> get_main() { return S()._mainDisplay; }
    static objrt::Ref<objrt::Array<objrt::Ref<Display>>> get_displays() { return S().displays; }
    static void add_onDisplaysUpdated(objrt::Ref<DisplaysUpdatedDelegate> handler);
    static void remove_onDisplaysUpdated(objrt::Ref<DisplaysUpdatedDelegate> handler);

    int32_t get_renderingWidth();
    int32_t get_renderingHeight();
    int32_t get_systemWidth();
    int32_t get_systemHeight();
    RenderBuffer get_colorBuffer();
    RenderBuffer get_depthBuffer();
    // Nothing on this platform beyond the engine's call.
    void Activate();
    void SetRenderingResolution(int32_t width, int32_t height);

    // Called by the engine: a new list of displays for the handles, in the platform's
    // order (the main screen first); an empty list raises the index error after the
    // list was replaced.
    static void RecreateDisplayList(objrt::Ref<objrt::Array<void*>> handles);
    // Called by the engine after a change of screens: raises onDisplaysUpdated.
    static void FireDisplaysUpdated();
};
} // namespace VantaEngine
