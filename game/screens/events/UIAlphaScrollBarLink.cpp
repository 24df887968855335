/*
 * Copies the scroll bar's alpha onto the sprite on each Update, writing it only when the two
 * values differ, and does nothing while either of the two public references is missing.
 */
#include "game/screens/events/UIAlphaScrollBarLink.h"

#include "game/widgets/UIScrollBar.h"
#include "game/widgets/UISprite.h"

namespace game
{
void UIAlphaScrollBarLink::Update()
{
    if (!VantaEngine::Object::op_Implicit(scrollBar) || !VantaEngine::Object::op_Implicit(sprite))
        return;
    const float alpha = scrollBar->get_alpha();
    if (sprite->get_alpha() != alpha)
        sprite->set_alpha(alpha);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIAlphaScrollBarLink, "", "UIAlphaScrollBarLink")
{
    using T = game::UIAlphaScrollBarLink;
    c.Field("scrollBar", &T::scrollBar, Public);
    c.Field("sprite", &T::sprite, Public);
    c.Ctor(&T::ctor);
    c.Method("Update", &T::Update, Private);
}
