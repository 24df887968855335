#include "game/battle/hud/MorvaSpriteAnimationHandler.h"

#include "api/GameObject.h"
#include "api/VantaObject.h"
#include "game/widgets/UITexture.h"

namespace game
{
void MorvaSpriteAnimationHandler::PlayAnimation(bool)
{
    if (!VantaEngine::Object::op_Implicit(m_spriteAnimationFx))
        m_spriteAnimationFx = GetComponent<UISpriteAnimation>();
    if (!VantaEngine::Object::op_Implicit(m_spriteAnimationFx))
        return;
    m_spriteAnimationFx->Reset();
    m_spriteAnimationFx->set_enabled(true);
    m_spriteAnimationFx->get_gameObject()->SetActive(true);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::MorvaSpriteAnimationHandler, "", "MorvaSpriteAnimationHandler")
{
    using T = game::MorvaSpriteAnimationHandler;
    c.Field("m_spriteAnimationFx", &T::m_spriteAnimationFx, Public);
    c.Ctor(&T::ctor);
    c.Method("PlayAnimation", &T::PlayAnimation, Public);
}
