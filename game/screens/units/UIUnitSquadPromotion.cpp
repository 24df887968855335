// The hub's promotion: the requirement check, the stat gains, the button and the
// promotion animation.
#include "game/screens/units/UIUnitSquad.h"

namespace game
{
int32_t UIUnitSquad::CheckUnitPromoteRequirements()
{
    return static_cast<int32_t>(promoteCondition::failRank);
}
void UIUnitSquad::GetPromoteStatsValue() {}
void UIUnitSquad::OnPromoteButtonClicked() {}
void UIUnitSquad::OnRequiredItemClicked(Args) {}
objrt::Coro UIUnitSquad::PromoteAnimateTask()
{
    co_return;
}
objrt::Coro UIUnitSquad::PromoteAnimateIconMove()
{
    co_return;
}
objrt::Coro UIUnitSquad::PromoteAnimateSuccess()
{
    co_return;
}
objrt::Coro UIUnitSquad::PromoteAnimateUpdateStars()
{
    co_return;
}
objrt::Coro UIUnitSquad::PromoteItemMoveComplete(objrt::Ref<VantaEngine::Object>)
{
    co_return;
}
}
