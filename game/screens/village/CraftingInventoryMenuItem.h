#pragma once
// An item of the crafting screens' strips (breadcrumb, how-to-get, requirements, the
// blacksmith menu); the crafting screen fills in what it shows.
#include "game/screens/menus/InventoryListHandler.h"

namespace game
{
class CraftingInventoryMenuItem : public InventoryMenuItem
{
    OBJRT_CLASS(CraftingInventoryMenuItem, InventoryMenuItem)

public:
    void ctor() { InventoryMenuItem::ctor(); }
};
}
