// Internal calls of VantaEngine.AnimationCurve: the engine curve behind the script
// object's `m_Ptr` (its first field), made from a copy of the keys by Init (both wrap
// modes clamp, keys sorted by time) and freed by Cleanup; and shared curves, which
// many holders keep at once and nothing writes into.
#include "objrt/object.h"
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/memory/SlotPool.h"
#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingExceptions.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <algorithm>
#include <cstring>
#include <mutex>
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
//
// A shared curve leaves the pool: a copy of its engine curve is made on the heap and kept
// in `shared` until its script object is freed, so the pool's curves are never shared and
// freeing one asks nothing more. Readers of a stream (on any thread) ask whether a curve
// is shared before writing into it.
struct OwnedCurves
{
    SlotPool<AnimationCurve, SlotLife::Kept> pool;
    std::mutex sharedLock;
    std::vector<const AnimationCurve*> shared; // a handful: one per default in use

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
        if (!curve)
            return;
        if (!pool.IsTaken(curve))
        {
            FreeShared(curve);
            return;
        }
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

    // The pool's curve in the slot becomes a shared copy (the pool's slot goes back).
    void Share(AnimationCurve*& slot)
    {
        if (!slot || !pool.IsTaken(slot))
            return;
        auto* copy = new AnimationCurve(*slot);
        {
            std::lock_guard<std::mutex> lock(sharedLock);
            shared.push_back(copy);
        }
        AnimationCurve* pooled = slot;
        slot = copy;
        Free(pooled);
    }
    bool IsShared(const void* curve)
    {
        std::lock_guard<std::mutex> lock(sharedLock);
        return std::find(shared.begin(), shared.end(), curve) != shared.end();
    }
    void FreeShared(AnimationCurve* curve)
    {
        {
            std::lock_guard<std::mutex> lock(sharedLock);
            auto it = std::find(shared.begin(), shared.end(), curve);
            if (it == shared.end())
                return;
            *it = shared.back();
            shared.pop_back();
        }
        delete curve;
    }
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

void ScriptingCurveShare(ScriptingObject* curve)
{
    if (curve)
        OwnedCurves::Get().Share(CurveSlot(curve));
}

bool ScriptingCurveIsShared(const void* engineCurve)
{
    return engineCurve && OwnedCurves::Get().IsShared(engineCurve);
}

void RegisterAnimationCurveBindings()
{
    RegisterInternalCall("VantaEngine.AnimationCurve::Init", &AnimationCurve_Init);
    RegisterInternalCall("VantaEngine.AnimationCurve::Cleanup", &AnimationCurve_Cleanup);
    RegisterInternalCall("VantaEngine.AnimationCurve::Evaluate", &AnimationCurve_Evaluate);
    RegisterInternalCall("VantaEngine.AnimationCurve::get_length", &AnimationCurve_get_length);
    RegisterInternalCall("VantaEngine.AnimationCurve::GetKey_Internal", &AnimationCurve_GetKey_Internal);
    RegisterInternalCall("VantaEngine.AnimationCurve::GetKeys", &AnimationCurve_GetKeys);
}
