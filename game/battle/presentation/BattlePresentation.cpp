#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/ITweenMoveAlongPath.h"
#include "game/battle/presentation/JumpNumAnime.h"
#include "game/content/MorvaExtensions.h"
#include "game/widgets/UILabel.h"

namespace game
{
using objrt::Ref;

Ref<UlviBase::Task> JumpNumAnime::generateTask(JumpingNumType, float, int32_t, Ref<VantaEngine::GameObject>,
                                               VantaEngine::Vector3)
{
    return nullptr;
}

Ref<UlviBase::Task> DamageTextAnime::generateTask(Ref<VantaEngine::GameObject>, VantaEngine::Vector3)
{
    return nullptr;
}

void DamageTextAnime::setText(Ref<System::String> text)
{
    if (Ref<UILabel> label = get_gameObject()->GetComponentInChildren<UILabel>())
        VantaExtensions::MorvaExtensions::SetLocalizedSqlText(label, text, false, nullptr);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::alwaysFacingCamera, "", "alwaysFacingCamera")
{
    using T = game::alwaysFacingCamera;
    c.Field("m_Camera", &T::m_Camera, Private);
    c.Field("rotateHorizontal", &T::rotateHorizontal, Public);
    c.Ctor(&T::ctor);
    c.Method("setCamera", &T::setCamera, Public);
    c.Method("getCamera", &T::getCamera, Public);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::ITweenMoveAlongPath, "", "ITweenMoveAlongPath")
{
    using T = game::ITweenMoveAlongPath;
    c.Ctor(&T::ctor);
    c.Method("start", &T::start, Public);
}

OBJRT_REGISTER(game::JumpNumAnime, "", "JumpNumAnime")
{
    c.Ctor(&game::JumpNumAnime::ctor);
}

OBJRT_REGISTER(game::DamageTextAnime, "", "DamageTextAnime")
{
    c.Ctor(&game::DamageTextAnime::ctor);
}
