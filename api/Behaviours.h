#pragma once
// The script-side bases of script components: VantaEngine.Component,
// VantaEngine.Behaviour (the enabled switch) and VantaEngine.RiziBehaviour
// (coroutines). None adds an instance field; the state lives in the engine object.
// Component lookup, messages by name and timed invocations come with the game-object
// script API.
#include "api/VantaObject.h"
#include "api/YieldInstructions.h"
#include "objrt/interfaces.h"

namespace VantaEngine
{
class Component : public Object
{
    OBJRT_CLASS(Component, Object)
};

class Behaviour : public Component
{
    OBJRT_CLASS(Behaviour, Component)

public:
    bool get_enabled();
    void set_enabled(bool value);
    bool get_isActiveAndEnabled();
};

class RiziBehaviour : public Behaviour
{
    OBJRT_CLASS(RiziBehaviour, Behaviour)

public:
    void ctor();

    objrt::Ref<Coroutine> StartCoroutine(objrt::Ref<System::Collections::IEnumerator> routine)
    {
        return StartCoroutine_Auto(routine);
    }
    objrt::Ref<Coroutine> StartCoroutine_Auto(objrt::Ref<System::Collections::IEnumerator> routine);
    objrt::Ref<Coroutine> StartCoroutine(objrt::Ref<System::String> methodName, objrt::Ref<System::Object> value);
    objrt::Ref<Coroutine> StartCoroutine(objrt::Ref<System::String> methodName)
    {
        return StartCoroutine(methodName, nullptr);
    }
    void StopCoroutine(objrt::Ref<System::String> methodName);
    void StopCoroutine(objrt::Ref<System::Collections::IEnumerator> routine) { StopCoroutineViaEnumerator_Auto(routine); }
    void StopCoroutine(objrt::Ref<Coroutine> routine) { StopCoroutine_Auto(routine); }
    void StopCoroutineViaEnumerator_Auto(objrt::Ref<System::Collections::IEnumerator> routine);
    void StopCoroutine_Auto(objrt::Ref<Coroutine> routine);
    void StopAllCoroutines();
};
}
