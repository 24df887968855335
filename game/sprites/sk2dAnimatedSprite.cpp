#include "game/sprites/sk2dAnimatedSprite.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dAnimatedSprite, "", "sk2dAnimatedSprite")
{
    c.Ctor(&game::sk2dAnimatedSprite::ctor);
}
