#include "game/sprites/sk2dSprite.h"

namespace game
{
void sk2dBaseSprite::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    _color = VantaEngine::Color(1, 1, 1, 1);
}

void sk2dBaseSprite::set_color(VantaEngine::Color value)
{
    if (value == _color)
        return;
    _color = value;
    UpdateColors();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dBaseSprite, "", "sk2dBaseSprite")
{
    using T = game::sk2dBaseSprite;
    c.Field("_color", &T::_color, Private);
    c.Ctor<void()>(&T::ctor);
    c.Property("color", &T::get_color, &T::set_color, Public);
}

OBJRT_REGISTER(game::sk2dSprite, "", "sk2dSprite")
{
    c.Ctor<void()>(&game::sk2dSprite::ctor);
}
