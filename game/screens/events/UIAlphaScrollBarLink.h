#pragma once
// Keeps a sprite's transparency equal to a scroll bar's, so that a decoration fades
// with the bar.
#include "api/Behaviours.h"

namespace game
{
class UIScrollBar;
class UISprite;

class UIAlphaScrollBarLink : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIAlphaScrollBarLink, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UIScrollBar> scrollBar;
    objrt::Ref<UISprite> sprite;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Update();
};
}
