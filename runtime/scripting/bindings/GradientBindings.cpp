// Internal calls of VantaEngine.Gradient: the engine gradient behind the script
// object's `m_Ptr` (its first field), made by Init and freed by Cleanup.
#include "objrt/object.h"
#include "runtime/core/math/Gradient.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <unordered_set>

namespace
{
GradientNEW*& GradientSlot(ScriptingObject* self)
{
    return *reinterpret_cast<GradientNEW**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

// The gradients of live script objects. Each script gradient frees its own in its
// finaliser; the collector does not finalise what is still alive at exit, and that is
// freed here.
struct OwnedGradients
{
    std::unordered_set<GradientNEW*> live;
    bool gone = false;
    ~OwnedGradients()
    {
        for (GradientNEW* gradient : live)
            delete gradient;
        live.clear();
        gone = true;
    }
    static OwnedGradients& Get()
    {
        static OwnedGradients s_Gradients;
        return s_Gradients;
    }
    // Frees a gradient made here, once.
    void Free(GradientNEW* gradient)
    {
        if (!gradient || gone || live.erase(gradient) == 0)
            return;
        delete gradient;
    }
};

void Gradient_Init(ScriptingObject* self)
{
    GradientNEW*& slot = GradientSlot(ScriptingNotNull(self));
    OwnedGradients& owned = OwnedGradients::Get();
    owned.Free(slot);
    slot = new GradientNEW();
    if (!owned.gone)
        owned.live.insert(slot);
}

void Gradient_Cleanup(ScriptingObject* self)
{
    GradientNEW*& slot = GradientSlot(ScriptingNotNull(self));
    OwnedGradients::Get().Free(slot);
    slot = nullptr;
}
} // namespace

void RegisterGradientBindings()
{
    RegisterInternalCall("VantaEngine.Gradient::Init", &Gradient_Init);
    RegisterInternalCall("VantaEngine.Gradient::Cleanup", &Gradient_Cleanup);
}
