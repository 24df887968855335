#include "game/battle/hud/AnimationScale.h"
#include "game/ui/BlockingHandler.h"

using namespace objrt::attrs;


OBJRT_REGISTER(game::BlockingHandler, "", "BlockingHandler")
{
    using T = game::BlockingHandler;
    c.Field("m_label", &T::m_label, Public);
    c.Method("SetText", &T::SetText, Public);
}

OBJRT_REGISTER(game::AnimationScale, "", "AnimationScale")
{
    using T = game::AnimationScale;
    c.Field("m_closings", &T::m_closings, Private);
    c.Method("PlayCloseAnimation", &T::PlayCloseAnimation, Public);
}
