// VantaEngine.AnimationCurve over its internal calls (the curve lives in the engine).
#include "api/CommonClasses.h"

#include "objrt/icalls.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace VantaEngine
{
void AnimationCurve::ctor(objrt::Ref<objrt::Array<Keyframe>> keys)
{
    System::Object::ctor();
    Init(keys);
}

// The constructor has already run Init when the curve is passed to ScriptingCurveShare, and the
// caller receives it only after that step.
objrt::Ref<AnimationCurve> AnimationCurve::NewShared(objrt::Ref<objrt::Array<Keyframe>> keys)
{
    objrt::Ref<AnimationCurve> curve = objrt::New<AnimationCurve>(keys);
    ScriptingCurveShare(curve.Get());
    return curve;
}

void AnimationCurve::Init(objrt::Ref<objrt::Array<Keyframe>> keys)
{
    static auto call = OBJRT_ICALL(void(System::Object*, objrt::ArrayObject*),
                                   "VantaEngine.AnimationCurve::Init(VantaEngine.Keyframe[])");
    // A null reference is tested first because keys->Object() would dereference it; it goes on as
    // nullptr. An empty array is not null and is passed as an array object.
    call(this, keys ? keys->Object() : nullptr);
}

void AnimationCurve::Cleanup()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.AnimationCurve::Cleanup()");
    call(this);
}

void AnimationCurve::Finalize()
{
    // Cleanup runs without an ownership test, and the base Finalize runs whether or not it throws.
    try
    {
        Cleanup();
    }
    catch (...)
    {
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

float AnimationCurve::Evaluate(float time)
{
    static auto call = OBJRT_ICALL(float(System::Object*, float), "VantaEngine.AnimationCurve::Evaluate(System.Single)");
    return call(this, time);
}

int32_t AnimationCurve::get_length()
{
    static auto call = OBJRT_ICALL(int(System::Object*), "VantaEngine.AnimationCurve::get_length()");
    return call(this);
}

objrt::Ref<objrt::Array<Keyframe>> AnimationCurve::GetKeys()
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(System::Object*), "VantaEngine.AnimationCurve::GetKeys()");
    return objrt::Ref<objrt::Array<Keyframe>>::FromRaw(call(this));
}

Keyframe AnimationCurve::GetKey_Internal(int32_t index)
{
    // The script signature returns a Keyframe and names one parameter, but the C++ call returns
    // void and writes through an extra pointer at the end.
    static auto call = OBJRT_ICALL(void(System::Object*, int, void*),
                                   "VantaEngine.AnimationCurve::GetKey_Internal(System.Int32)");
    // Value-initialising the key means that it holds zeros rather than garbage if the call writes
    // nothing.
    Keyframe key{};
    call(this, index, &key);
    return key;
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::AnimationCurve, "VantaEngine", "AnimationCurve")
{
    using T = VantaEngine::AnimationCurve;
    c.Sealed();
    c.Field("m_Ptr", &T::m_Ptr, Assembly);
    // Both constructors are named ctor, so each cast selects one by its parameters.
    c.Ctor(static_cast<void (T::*)(objrt::Ref<objrt::Array<VantaEngine::Keyframe>>)>(&T::ctor));
    c.Ctor(static_cast<void (T::*)()>(&T::ctor));
    c.Method("Finalize", &T::Finalize, Family | Virtual);
    c.Method("Evaluate", &T::Evaluate, Public);
    c.Property("keys", &T::get_keys, nullptr, Public);
    c.Property("Item", &T::get_Item, nullptr, Public);
    c.Property("length", &T::get_length, nullptr, Public);
    c.Finalizer();
}
