#pragma once
// Lasting attribute bonuses: a skill's buffs, the bonuses of a piece of equipment
// and the bonus of a formation slot (BuffFxProcess), and buffs that grow with
// every turn they last (StackFxProcess).
#include "game/battle/data/skills/SkillProcess.h"

namespace game
{
class Equipment;

class BuffFxProcess : public SkillProcess
{
    OBJRT_CLASS(BuffFxProcess, SkillProcess)

public:
    int32_t m_turn;

    void ctor() { SkillProcess::ctor(); }
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    // The bonuses of one equipped piece, on the owner for the rest of the battle.
    void ctor(objrt::Ref<Equipment> equipment);
    // The bonus of a formation slot (its row is the slot halved).
    void ctor(int32_t formationID);
    virtual void parseData() {}
};

class StackFxProcess : public BuffFxProcess
{
    OBJRT_CLASS(StackFxProcess, BuffFxProcess)

public:
    void ctor(objrt::Ref<ProcessData> data, Skill_Type skillType, int32_t skillLevel);
    void parseData() override {}
};
}
