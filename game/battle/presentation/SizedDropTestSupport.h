#pragma once
// A drop of a fixed size, as a sprite of that size would measure (registered as
// "GameTests.SizedDrop" by the drops' tests).
#include "game/battle/presentation/BattleDrops.h"

namespace game_test
{
class SizedDrop : public game::DropItem
{
    OBJRT_CLASS(SizedDrop, game::DropItem)

public:
    VantaEngine::Vector3 m_size;

    void ctor() { game::DropItem::ctor(); }
    VantaEngine::Vector3 getSize() override { return m_size; }
};
}
