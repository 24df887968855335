// Internal calls of VantaEngine.AnimationCurve: the engine curve behind the script
// object's `m_Ptr` (its first field), made from a copy of the keys by Init (both wrap
// modes clamp, keys sorted by time) and freed by Cleanup.
#include "objrt/object.h"
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/memory/SlotPool.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cstring>
#include <new>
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

// The curves of script objects come from a pool whose slots keep their curve (and its key
// storage) between uses: every tween and widget makes a default curve, freed only by its
// script object's finaliser after a collection, so a steady state allocates nothing for
// them. Never destroyed: finalisers may still run while the process exits. A pointer the
// pool did not hand out (a curve a native field made) is never freed here.
struct OwnedCurves
{
    SlotPool<AnimationCurve, SlotLife::Kept> pool;

    static OwnedCurves& Get()
    {
        static OwnedCurves* s_Curves = new OwnedCurves();
        return *s_Curves;
    }
    AnimationCurve* Take()
    {
        AnimationCurve* curve = pool.Take();
        curve->SetPreInfinity(kCurveWrapClamp);
        curve->SetPostInfinity(kCurveWrapClamp);
        return curve;
    }
    // A freed curve keeps the storage of a few keys for its slot's next user; a larger one
    // is let go. (A curve used after its free is a live object of the pool, not a fault
    // the address sanitizer sees: the price of keeping the storage.)
    void Free(AnimationCurve* curve)
    {
        if (!curve || !pool.IsTaken(curve))
            return;
        if (curve->GetKeys().Capacity() > kKeptKeys)
        {
            curve->~AnimationCurve();
            new (curve) AnimationCurve();
        }
        else
            curve->Assign(nullptr, nullptr);
        pool.Give(curve);
    }
    static constexpr uint32_t kKeptKeys = 16;
};

void AnimationCurve_Init(ScriptingObject* self, ScriptingArray* keys)
{
    AnimationCurve*& slot = CurveSlot(ScriptingNotNull(self));
    OwnedCurves& owned = OwnedCurves::Get();
    owned.Free(slot);
    slot = nullptr;
    AnimationCurve* curve = owned.Take();
    const int count = keys ? ScriptingArrayGetLength(keys) : 0;
    if (count > 0)
    {
        // Keys are copied out first: the script array is managed memory. A few keys (the
        // usual curve) are copied on the stack.
        constexpr int kOnStack = 8;
        Keyframe few[kOnStack];
        std::vector<Keyframe> many;
        Keyframe* copy = few;
        if (count > kOnStack)
        {
            many.resize(static_cast<size_t>(count));
            copy = many.data();
        }
        std::memcpy(static_cast<void*>(copy), ScriptingArrayElementAddress(keys, 0, sizeof(Keyframe)),
                    sizeof(Keyframe) * static_cast<size_t>(count));
        curve->Assign(copy, copy + count);
    }
    slot = curve;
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
