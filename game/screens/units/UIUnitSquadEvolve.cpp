// The hub's star evolution with shards and the tutorial's shortcuts.
#include "game/screens/units/UIUnitSquad.h"

namespace game
{
void UIUnitSquad::OnEvolveShardClicked() {}
void UIUnitSquad::OnEvolvePopupClicked(Args) {}
objrt::Coro UIUnitSquad::EvolveAnimateTask(objrt::Ref<Unit>)
{
    co_return;
}
void UIUnitSquad::AddGoldToEvolveForTutorial() {}
void UIUnitSquad::AddUnitToMaxLevelForTutorial() {}
void UIUnitSquad::AddMaterialsToEvolveForTutorial() {}
}
