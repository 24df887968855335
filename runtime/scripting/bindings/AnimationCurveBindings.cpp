// Internal calls of VantaEngine.AnimationCurve: the engine curve behind the script
// object's `m_Ptr` (its first field), made from a copy of the keys by Init (both wrap
// modes clamp, keys sorted by time) and freed by Cleanup.
#include "objrt/object.h"
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>
#include <unordered_set>
#include <vector>

namespace
{
AnimationCurve*& CurveSlot(ScriptingObject* self)
{
    return *reinterpret_cast<AnimationCurve**>(reinterpret_cast<char*>(self) + objrt::kObjectHeaderSize);
}

AnimationCurve& Curve(ScriptingObject* self)
{
    AnimationCurve* curve = CurveSlot(ScriptingNotNull(self));
    if (curve == nullptr)
        ScriptingRaiseNullReference("GetRef");
    return *curve;
}

// The curves of live script objects; what the collector never finalises is freed at exit.
struct OwnedCurves
{
    std::unordered_set<AnimationCurve*> live;
    bool gone = false;
    ~OwnedCurves()
    {
        for (AnimationCurve* curve : live)
            delete curve;
        live.clear();
        gone = true;
    }
    static OwnedCurves& Get()
    {
        static OwnedCurves s_Curves;
        return s_Curves;
    }
    void Free(AnimationCurve* curve)
    {
        if (!curve || gone || live.erase(curve) == 0)
            return;
        delete curve;
    }
};

void AnimationCurve_Init(ScriptingObject* self, ScriptingArray* keys)
{
    AnimationCurve*& slot = CurveSlot(ScriptingNotNull(self));
    OwnedCurves& owned = OwnedCurves::Get();
    owned.Free(slot);
    auto* curve = new AnimationCurve();
    curve->SetPreInfinity(kCurveWrapClamp);
    curve->SetPostInfinity(kCurveWrapClamp);
    const int count = keys ? ScriptingArrayGetLength(keys) : 0;
    if (count > 0)
    {
        std::vector<Keyframe> copy(static_cast<size_t>(count));
        std::memcpy(copy.data(), ScriptingArrayElementAddress(keys, 0, sizeof(Keyframe)),
                    sizeof(Keyframe) * static_cast<size_t>(count));
        curve->Assign(copy.data(), copy.data() + count);
    }
    slot = curve;
    if (!owned.gone)
        owned.live.insert(curve);
}

void AnimationCurve_Cleanup(ScriptingObject* self)
{
    AnimationCurve*& slot = CurveSlot(ScriptingNotNull(self));
    OwnedCurves::Get().Free(slot);
    slot = nullptr;
}

float AnimationCurve_Evaluate(ScriptingObject* self, float time)
{
    return Curve(self).Evaluate(time);
}

int AnimationCurve_get_length(ScriptingObject* self)
{
    return Curve(self).GetKeyCount();
}

void AnimationCurve_GetKey_Internal(ScriptingObject* self, int index, void* out)
{
    // A negative index is refused before the curve is looked at.
    if (index < 0)
        ScriptingRaiseIndexOutOfRange("GetKey");
    AnimationCurve& curve = Curve(self);
    if (index >= curve.GetKeyCount())
        ScriptingRaiseIndexOutOfRange("GetKey");
    std::memcpy(out, &curve.GetKey(index), sizeof(Keyframe));
}

ScriptingArray* AnimationCurve_GetKeys(ScriptingObject* self)
{
    AnimationCurve& curve = Curve(self);
    RiziManager* manager = GetRiziManagerPtr();
    ScriptingClass* keyframe = manager ? manager->GetCommonClasses().keyframe : nullptr;
    const int count = curve.GetKeyCount();
    ScriptingArray* array = ScriptingArrayNewFilledByCaller(keyframe, sizeof(Keyframe), count);
    for (int i = 0; i < count; ++i)
        std::memcpy(ScriptingArrayElementAddress(array, i, sizeof(Keyframe)), &curve.GetKey(i), sizeof(Keyframe));
    return array;
}
} // namespace

void RegisterAnimationCurveBindings()
{
    RegisterInternalCall("VantaEngine.AnimationCurve::Init", &AnimationCurve_Init);
    RegisterInternalCall("VantaEngine.AnimationCurve::Cleanup", &AnimationCurve_Cleanup);
    RegisterInternalCall("VantaEngine.AnimationCurve::Evaluate", &AnimationCurve_Evaluate);
    RegisterInternalCall("VantaEngine.AnimationCurve::get_length", &AnimationCurve_get_length);
    RegisterInternalCall("VantaEngine.AnimationCurve::GetKey_Internal", &AnimationCurve_GetKey_Internal);
    RegisterInternalCall("VantaEngine.AnimationCurve::GetKeys", &AnimationCurve_GetKeys);
}
