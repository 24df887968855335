#pragma once
// An animated sprite of the sprite runtime: the loading screen carries one for its
// spinner. Declared here with what the loading screen needs; the sprite runtime
// fills in the playback.
#include "game/sprites/sk2dSprite.h"

namespace game
{
class sk2dAnimatedSprite : public sk2dSprite
{
    OBJRT_CLASS(sk2dAnimatedSprite, sk2dSprite)

public:
    void ctor() { sk2dSprite::ctor(); }
};
}
