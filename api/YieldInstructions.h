#pragma once
// What a coroutine yields to say when it continues (the native stepper reads these),
// the handle of a running coroutine, and the component attributes scripts put on
// their classes. All of them only carry data.
#include "objrt/core_types.h"
#include "objrt/register.h"

namespace VantaEngine
{
class YieldInstruction : public System::Object
{
    OBJRT_CLASS(YieldInstruction, System::Object)

public:
    void ctor() { System::Object::ctor(); }
};

class WaitForSeconds : public YieldInstruction
{
    OBJRT_CLASS(WaitForSeconds, YieldInstruction)

public:
    float m_Seconds;

    // Stored as given: the stepper decides what 0 or a negative delay means.
    void ctor(float seconds)
    {
        YieldInstruction::ctor();
        m_Seconds = seconds;
    }
};

class WaitForFixedUpdate : public YieldInstruction
{
    OBJRT_CLASS(WaitForFixedUpdate, YieldInstruction)

public:
    void ctor() { YieldInstruction::ctor(); }
};

class WaitForEndOfFrame : public YieldInstruction
{
    OBJRT_CLASS(WaitForEndOfFrame, YieldInstruction)

public:
    void ctor() { YieldInstruction::ctor(); }
};

// Made only by the engine, which fills m_Ptr with its native coroutine record.
class Coroutine : public YieldInstruction
{
    OBJRT_CLASS(Coroutine, YieldInstruction)

public:
    void* m_Ptr;

    // Lets go of the native record; the base finaliser runs even when the release throws.
    void Finalize() override;
    void ReleaseCoroutine();
};

class DisallowMultipleComponent : public System::Attribute
{
    OBJRT_CLASS(DisallowMultipleComponent, System::Attribute)
};

class RequireComponent : public System::Attribute
{
    OBJRT_CLASS(RequireComponent, System::Attribute)

public:
    objrt::Ref<System::Type> m_Type0;
    objrt::Ref<System::Type> m_Type1;
    objrt::Ref<System::Type> m_Type2;

    void ctor(objrt::Ref<System::Type> requiredComponent)
    {
        System::Attribute::ctor();
        m_Type0 = requiredComponent;
    }
};

class AddComponentMenu : public System::Attribute
{
    OBJRT_CLASS(AddComponentMenu, System::Attribute)

public:
    objrt::Ref<System::String> m_AddComponentMenu;
    int32_t m_Ordering;

    void ctor(objrt::Ref<System::String> menuName) { ctor(menuName, 0); }
    void ctor(objrt::Ref<System::String> menuName, int32_t order)
    {
        System::Attribute::ctor();
        m_AddComponentMenu = menuName;
        m_Ordering = order;
    }
};

class ContextMenu : public System::Attribute
{
    OBJRT_CLASS(ContextMenu, System::Attribute)

public:
    objrt::Ref<System::String> m_ItemName;

    void ctor(objrt::Ref<System::String> itemName)
    {
        System::Attribute::ctor();
        m_ItemName = itemName;
    }
};

class ExecuteInEditMode : public System::Attribute
{
    OBJRT_CLASS(ExecuteInEditMode, System::Attribute)
};
}
