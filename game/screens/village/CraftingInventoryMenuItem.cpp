#include "game/screens/village/CraftingInventoryMenuItem.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::CraftingInventoryMenuItem, "", "CraftingInventoryMenuItem")
{
    using T = game::CraftingInventoryMenuItem;
    c.Ctor(&T::ctor);
}
