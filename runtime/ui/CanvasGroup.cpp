/*
 * Keeps a group's alpha in range, sends word of a change down the transform hierarchy and
 * multiplies alphas up it. Loading and reparenting both end in NotifyChanged, whose message
 * carries no values. GetGroupAlpha caches nothing and walks the parents afresh on each call.
 */
#include "runtime/ui/CanvasGroup.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/serialize/TransferUtility.h"

namespace
{
void OnParentChangedMessage(Object* receiver, int, MessageData&)
{
    static_cast<CanvasGroup*>(receiver)->NotifyChanged();
}
}

CanvasGroup::CanvasGroup(MemoryLabel label, int mode) : Behaviour(label, mode)
{
}

CanvasGroup::~CanvasGroup() = default;

void CanvasGroup::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Silent only when bits 0 and 2 are both set: mode 5 skips the announcement, modes 1 and 4
    // still make it.
    if ((mode & 0x5) != 0x5)
        NotifyChanged();
}

void CanvasGroup::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_Alpha != m_Alpha)
        m_Alpha = 1.0f; // NaN would pass the clamp and fade nothing or everything
    else if (m_Alpha < 0.0f)
        m_Alpha = 0.0f;
    else if (m_Alpha > 1.0f)
        m_Alpha = 1.0f;
}

void CanvasGroup::NotifyChanged()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || !gameObject->IsActiveInHierarchy())
        return;
    if (Transform* transform = gameObject->GetTransformComponent())
    {
        MessageData none;
        transform->SendMessageToHierarchy(kOnCanvasGroupChanged, none);
    }
}

float GetGroupAlpha(Transform* start, Transform* stop, float startValue)
{
    float product = 1.0f;
    for (Transform* t = start; t && t != stop; t = t->GetParent())
    {
        GameObject* gameObject = t->GetGameObjectPtr();
        auto* group = gameObject ? static_cast<CanvasGroup*>(gameObject->FindComponentOfExactClass(CanvasGroup::kClassID))
                                 : nullptr;
        // A disabled group is passed over before its ignore flag is read, so it cannot end the
        // walk.
        if (!group || !group->GetEnabled())
            continue;
        product *= group->GetAlpha();
        // With a start value of 0.5, a group of 0.5 below an ignoring group of 0.8 gives 0.4, not
        // 0.2.
        if (group->GetIgnoreParentGroups())
            return product;
    }
    return startValue * product;
}

IMPLEMENT_OBJECT_SERIALIZE(CanvasGroup)

void CanvasGroup::RegisterClass()
{
    RegisterClassRecordOf<CanvasGroup>("CanvasGroup", false);
}

void CanvasGroup::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformParentChanged, &OnParentChangedMessage, 0);
}
