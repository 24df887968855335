#pragma once
// The 2D sprite kit's sprites as far as the general extensions reach them: a sprite
// whose colour is set only when it differs from the current one (the kit then
// rebuilds its colours). The sprite kit itself fills in the rest.
#include "api/Behaviours.h"
#include "api/values/Color.h"
#include "objrt/prelude.h"
#include "objrt/register.h"

namespace game
{
class sk2dBaseSprite : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dBaseSprite, VantaEngine::RiziBehaviour)

public:
    VantaEngine::Color _color;

    void ctor();
    VantaEngine::Color get_color() { return _color; }
    // Equal to the current colour (the engine's approximate equality): nothing.
    void set_color(VantaEngine::Color value);
    // Rebuilds the colours of the sprite's mesh; nothing to rebuild without one.
    virtual void UpdateColors() {}
};

class sk2dSprite : public sk2dBaseSprite
{
    OBJRT_CLASS(sk2dSprite, sk2dBaseSprite)

public:
    void ctor() { sk2dBaseSprite::ctor(); }
};
}
