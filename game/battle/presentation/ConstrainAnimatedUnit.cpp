/*
 * Sets the object's local position to zero on each Update, which keeps it on its parent's origin;
 * rotation and scale are left alone.
 */
#include "game/battle/presentation/ConstrainAnimatedUnit.h"

#include "api/Transform.h"

namespace game
{
void ConstrainAnimatedUnit::Update() { get_transform()->set_localPosition(VantaEngine::Vector3(0, 0, 0)); }
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::ConstrainAnimatedUnit, "", "ConstrainAnimatedUnit")
{
    using T = game::ConstrainAnimatedUnit;
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}
