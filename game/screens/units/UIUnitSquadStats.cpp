// The hub's stats tab.
#include "game/screens/units/UIUnitSquad.h"

namespace game
{
void UIUnitSquad::OnStatButtonClicked() {}
void UIUnitSquad::RefreshUnitStatTab() {}
void UIUnitSquad::RefreshUnitStatTabAction(Args)
{
    RefreshUnitStatTab();
}
}
