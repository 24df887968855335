/*
 * Applies the stored vectors to the game object's Rigidbody for as long as the behaviour's node is
 * queued. EnterActiveState queues it with the fixed update manager; LeaveActiveState and the
 * destructor take it out.
 */
#include "runtime/physics/ConstantForce.h"

#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/physics/Rigidbody.h"
#include "runtime/serialize/TransferUtility.h"

ConstantForce::ConstantForce(MemoryLabel label, int mode) : Behaviour(label, mode)
{
}

ConstantForce::~ConstantForce()
{
    // The node has to leave the list before the object's memory goes, or the manager would be left
    // holding a dead entry.
    GetFixedUpdateNode().Unlink();
}

void ConstantForce::Reset()
{
    Super::Reset();
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0.0f, 0.0f, 0.0f);
}

void ConstantForce::FixedUpdate()
{
    // The body is looked up again at each step, so one added later is found without any notice to
    // this behaviour.
    GameObject* gameObject = GetGameObjectPtr();
    auto* body = gameObject ? static_cast<Rigidbody*>(gameObject->FindComponentDerivedFrom(Rigidbody::kClassID))
                            : nullptr;
    if (!body)
    {
        ErrorStringObject("ConstantForce requires a Rigidbody component, but non is present.", this);
        return;
    }
    body->AddForce(m_Force, kit::kForce);
    body->AddRelativeForce(m_RelativeForce, kit::kForce);
    body->AddTorque(m_Torque, kit::kForce);
    body->AddRelativeTorque(m_RelativeTorque, kit::kForce);
}

void ConstantForce::EnterActiveState()
{
    GetFixedBehaviourManager().QueueBehaviour(GetFixedUpdateNode(), -1);
}

void ConstantForce::LeaveActiveState()
{
    GetFixedUpdateNode().Unlink();
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::RegisterClass()
{
    RegisterClassRecordOf<ConstantForce>("ConstantForce", false);
}
