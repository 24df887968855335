#include "game/screens/menus/SettingsPopupHandler.h"

using namespace objrt::attrs;

OBJRT_REGISTER(game::SettingsPopupHandler, "", "SettingsPopupHandler")
{
    using T = game::SettingsPopupHandler;
    c.StaticField("OnSFXVolumeChanged", &T::Statics::OnSFXVolumeChanged, Public);
    c.StaticField("OnMusicVolumeChanged", &T::Statics::OnMusicVolumeChanged, Public);
    c.Method("add_OnSFXVolumeChanged", &T::add_OnSFXVolumeChanged, Public);
    c.Method("remove_OnSFXVolumeChanged", &T::remove_OnSFXVolumeChanged, Public);
    c.Method("add_OnMusicVolumeChanged", &T::add_OnMusicVolumeChanged, Public);
    c.Method("remove_OnMusicVolumeChanged", &T::remove_OnMusicVolumeChanged, Public);
}
