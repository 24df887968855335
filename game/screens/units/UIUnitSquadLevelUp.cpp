// The hub's level-up with gold: press and hold on the level-up button.
#include "game/screens/units/UIUnitSquad.h"

namespace game
{
void UIUnitSquad::OnLevelUpWithGoldPress() {}
void UIUnitSquad::OnLevelUpWithGoldRelease() {}
objrt::Coro UIUnitSquad::OnIncreaseLevelWithGold()
{
    co_return;
}
void UIUnitSquad::LevelUpWithGoldRoutine() {}
}
