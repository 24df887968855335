/*
 * Ties the string names of alwaysFacingCamera's members to the C++ ones, with m_Camera and Update
 * private and the other named members public.
 */
#include "game/battle/presentation/AlwaysFacingCamera.h"
#include "game/battle/presentation/ITweenMoveAlongPath.h"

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
