#pragma once
// The battle's damage formulas and the element correlation between an attacking
// and a defending element.
#include "game/base/Service.h"
#include "game/battle/data/UnitDefinitions.h"

namespace game
{
class BattleStrategy : public UlviBase::CSingleton
{
    OBJRT_CLASS(BattleStrategy, UlviBase::CSingleton)

public:
    void ctor() { UlviBase::CSingleton::ctor(); }
    // The damage factor of the attacking element against the defending one; above
    // 1 is an advantage.
    float calculateElementCorrelation(ELEMENT_TYPE attacker, ELEMENT_TYPE defender);
};
}
