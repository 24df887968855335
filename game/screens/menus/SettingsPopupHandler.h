#pragma once
// The settings screen as far as the sound service reaches it: the two static
// events it raises when the player moves the sound-effect and music volumes, each
// with a one-element argument array holding the new volume (a boxed float).
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class SettingsPopupHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SettingsPopupHandler, VantaEngine::RiziBehaviour)

public:
    struct Statics
    {
        objrt::Ref<UlviAction> OnSFXVolumeChanged;
        objrt::Ref<UlviAction> OnMusicVolumeChanged;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<SettingsPopupHandler>(); }

    static void add_OnSFXVolumeChanged(objrt::Ref<UlviAction> handler) { objrt::AddHandler(S().OnSFXVolumeChanged, handler); }
    static void remove_OnSFXVolumeChanged(objrt::Ref<UlviAction> handler)
    {
        objrt::RemoveHandler(S().OnSFXVolumeChanged, handler);
    }
    static void add_OnMusicVolumeChanged(objrt::Ref<UlviAction> handler)
    {
        objrt::AddHandler(S().OnMusicVolumeChanged, handler);
    }
    static void remove_OnMusicVolumeChanged(objrt::Ref<UlviAction> handler)
    {
        objrt::RemoveHandler(S().OnMusicVolumeChanged, handler);
    }
};
}
