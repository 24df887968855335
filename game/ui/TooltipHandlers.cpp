#include "game/battle/hud/AnimationScale.h"

using namespace objrt::attrs;


OBJRT_REGISTER(game::AnimationScale, "", "AnimationScale")
{
    using T = game::AnimationScale;
    c.Field("m_closings", &T::m_closings, Private);
    c.Method("PlayCloseAnimation", &T::PlayCloseAnimation, Public);
}
