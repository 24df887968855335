#include "game/battle/presentation/CameraHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::CameraVibration, "", "CameraVibration")
{
    c.Ctor(&game::CameraVibration::ctor);
    c.Method("generateSingleVibrationTask", &game::CameraVibration::generateSingleVibrationTask, objrt::attrs::Public);
}

OBJRT_REGISTER(game::CameraHandler, "", "CameraHandler")
{
    using T = game::CameraHandler;
    c.Field("m_cameraContainer", &T::m_cameraContainer, Public);
    c.Field("m_camera3D", &T::m_camera3D, Public);
    c.Field("m_staticCamera", &T::m_staticCamera, Public);
    c.Ctor(&T::ctor);
    c.Property("cameraContainer", &T::get_cameraContainer, &T::set_cameraContainer, Public);
    c.Property("camera3D", &T::get_camera3D, &T::set_camera3D, Public);
    c.Method("GetItemCollectionPoint", &T::GetItemCollectionPoint, Public | Virtual);
    c.Method("GetCoinCollectionPoint", &T::GetCoinCollectionPoint, Public | Virtual);
}
