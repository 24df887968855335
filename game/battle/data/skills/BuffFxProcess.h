#pragma once
// Lasting attribute bonuses: a skill's buffs, the bonuses of a piece of equipment,
// the bonus of a formation slot and the short buff of a combo (BuffFxProcess),
// and skill buffs whose records stack (StackFxProcess).
#include "game/battle/data/skills/SkillProcess.h"

namespace game
{
class Equipment;

class BuffFxProcess : public SkillProcess
{
    OBJRT_CLASS(BuffFxProcess, SkillProcess)

public:
    // Turns a skill's buffs last; -1 after an invalid turn count.
    int32_t m_turn;
    objrt::Ref<BuffMap> m_buffMap;

    void ctor() { SkillProcess::ctor(); }
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    // The bonuses of one equipped piece, on the owner for the rest of the battle.
    void ctor(objrt::Ref<Equipment> equipment);
    // The bonus of a formation slot (its row is the slot halved).
    void ctor(int32_t formationID);
    // The buff of a successful combo: `value` percent on the stat `type` names,
    // for the combo's turns (`type` a COMBO_BUFF_TYPE); a type outside the four
    // builds nothing.
    void ctor(int32_t type, int32_t value);
    objrt::Ref<BuffMap> get_buffMap() { return m_buffMap; }

    virtual void parseData();
    // One record of `value` under `type`, flat, for the rest of the battle.
    void parseEquipData(objrt::Ref<System::String> type, float value);
    // Puts every list of the map on every target, always a task.
    objrt::Ref<UlviBase::Task> genereateTask(objrt::Ref<VantaEngine::GameObject> owner) override;

protected:
    void AddFlat(const char* key, float value);
};

class StackFxProcess : public BuffFxProcess
{
    OBJRT_CLASS(StackFxProcess, BuffFxProcess)

public:
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    void parseData() override;
};
}
