/*
 * Writes one bool or trigger parameter: the name hash is looked up in the controller's value
 * table, which gives the type and slot, and the live value array takes the value.
 */
#include "runtime/animation/kinetra/RuntimeMemory.h"

#include "runtime/animation/kinetra/AnimationSet.h"
#include "runtime/animation/kinetra/AvatarBlocks.h"
#include "runtime/animation/kinetra/ControllerConstant.h"

namespace kinetra
{
int SetBoolValue(AvatarRuntimeMemory* memory, const ControllerConstant* controller, const AnimationSet* set,
                 uint32_t id, uint8_t value)
{
    ControllerRuntimeMemory* controllerMemory = memory ? memory->m_ControllerMemory.Get() : nullptr;
    if (!controllerMemory || !controller)
        return kParameterNoControllerMemory;
    const int32_t index = FindValueIndex(controller->m_Values.Get(), id);
    if (index < 0)
        return kParameterNotFound;
    // A link other than -1 marks the parameter as driven by a clip curve; without a set or its
    // links this test is passed over.
    if (set && set->m_ControllerValueLinks && static_cast<uint32_t>(index) < set->m_ValueCount &&
        set->m_ControllerValueLinks[index] != -1)
        return kParameterDrivenByCurve;
    const ValueConstant& parameter = controller->m_Values->m_ValueArray[static_cast<uint32_t>(index)];
    if (parameter.m_Type != kBoolType && parameter.m_Type != kTriggerType)
        return kParameterNotBool;
    ValueArray* values = controllerMemory->m_Values.Get();
    // The byte is reduced to a truth value, so 2 is stored as true.
    if (values && parameter.m_Index < values->m_BoolValues.count)
        values->m_BoolValues[parameter.m_Index] = value != 0;
    return kParameterWritten;
}
}
