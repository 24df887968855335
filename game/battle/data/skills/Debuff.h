#pragma once
// The base of the debuffs a unit can inflict (poison, stun, silence and the
// others): their status records, and the task that applies them to a target
// after rolling their chances and the target's resistance.
#include "api/GameObject.h"
#include "game/base/Task.h"
#include "game/battle/data/OverTimeEffectData.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class Debuff : public System::Object
{
    OBJRT_CLASS(Debuff, System::Object)

public:
    using Records = OverTimeEffectData::Records;

    objrt::Ref<Records> m_dataList;

    void ctor();
    objrt::Ref<Records> get_dataList() { return m_dataList; }
    // Appends the records (shared, in order); a missing list adds nothing.
    void addDataList(objrt::Ref<Records> records);
    // The unstarted task applying the debuff to the target, or none when there
    // is nothing to apply; none in the base.
    virtual objrt::Ref<UlviBase::Task> generateApplyTask(objrt::Ref<VantaEngine::GameObject>)
    {
        return nullptr;
    }
};
}
