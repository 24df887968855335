#pragma once
// The settings screen as far as its listeners reach it: the two static events it
// raises when the player moves the sound-effect and music volumes, each with a
// one-element argument array holding the new volume (a boxed float), and the one it
// raises when the environmental-effects setting changes (the battle terrain's effects).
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
        objrt::Ref<UlviAction> OnEnvironmentalEffectsChanged;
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
    static void add_OnEnvironmentalEffectsChanged(objrt::Ref<UlviAction> handler)
    {
        objrt::AddHandler(S().OnEnvironmentalEffectsChanged, handler);
    }
    static void remove_OnEnvironmentalEffectsChanged(objrt::Ref<UlviAction> handler)
    {
        objrt::RemoveHandler(S().OnEnvironmentalEffectsChanged, handler);
    }
};
}
