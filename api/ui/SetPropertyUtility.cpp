/*
 * Stores colours only when they change and destroys objects either at once or later, then
 * registers both helper classes with the runtime. The two destroy helpers ask different questions:
 * Destroy checks whether the application is playing, DestroyImmediate whether it is the editor. In
 * the editor's play mode, Destroy therefore waits while DestroyImmediate acts at once.
 */
#include "api/ui/SetPropertyUtility.h"

#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/services/Application.h"

namespace VantaEngine::UI
{
bool SetPropertyUtility::SetColor(Color& currentValue, Color newValue)
{
    // Plain float comparison without tolerance: the smallest difference counts as a change, and a
    // colour with a NaN channel is stored and reported every time.
    if (currentValue.r == newValue.r && currentValue.g == newValue.g && currentValue.b == newValue.b &&
        currentValue.a == newValue.a)
        return false;
    currentValue = newValue;
    return true;
}

void Misc::Destroy(objrt::Ref<VantaEngine::Object> obj)
{
    if (!obj)
        return;
    if (Application::get_isPlaying())
    {
        // The object lives on until the frame ends; detaching it now keeps it from being counted
        // among its parent's children in the meantime.
        if (objrt::Ref<GameObject> gameObject = obj.As<GameObject>())
            gameObject->get_transform()->set_parent(nullptr);
        VantaEngine::Object::Destroy(obj);
    }
    else
    {
        VantaEngine::Object::DestroyImmediate(obj);
    }
}

void Misc::DestroyImmediate(objrt::Ref<VantaEngine::Object> obj)
{
    if (!obj)
        return;
    if (Application::get_isEditor())
        VantaEngine::Object::DestroyImmediate(obj);
    else
        VantaEngine::Object::Destroy(obj);
}
} // namespace VantaEngine::UI

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::UI::SetPropertyUtility, "VantaEngine.UI", "SetPropertyUtility")
{
    using T = VantaEngine::UI::SetPropertyUtility;
    c.Abstract().Sealed();
    c.Method("SetColor", &T::SetColor, Public);
}

OBJRT_REGISTER(VantaEngine::UI::Misc, "VantaEngine.UI", "Misc")
{
    using T = VantaEngine::UI::Misc;
    c.Abstract().Sealed();
    c.Method("Destroy", &T::Destroy, Public);
    c.Method("DestroyImmediate", &T::DestroyImmediate, Public);
}
