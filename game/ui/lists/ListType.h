#pragma once
// The direction a list runs in, shared by the game's lists.
#include <cstdint>

namespace game
{
enum class ListType : int32_t
{
    Horizontal = 0,
    Vertical = 1,
};
}
