#pragma once
// The settings popup: the music and sound-effect volumes (player preferences, two
// decimals), the battle environment effects and push-notification switches (the
// player's settings, saved with the player state) and a graphics-quality button that
// only says it is not built yet. It raises a static event when a volume moves (a
// one-element argument array holding the new volume, a boxed float) and one when the
// environment setting changes (the battle terrain's effects).
#include "api/Behaviours.h"
#include "game/plugins/UlviAction.h"

namespace game
{
class UICheckbox;
class UILabel;
class UISlider;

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

    objrt::Ref<UILabel> m_settingsLabel;
    objrt::Ref<UILabel> m_musicLabel;
    objrt::Ref<UILabel> m_soundFXLabel;
    objrt::Ref<UILabel> m_graphicQualityLabel;
    objrt::Ref<UILabel> m_environmentalEffectsLabel;
    objrt::Ref<UILabel> m_pushnotifLabel;
    objrt::Ref<UISlider> m_soundFxSlider;
    objrt::Ref<UISlider> m_bgmSoundSlider;
    objrt::Ref<UICheckbox> m_environmentalEffectsButton;
    objrt::Ref<UICheckbox> m_pushnotifButton;
    objrt::Ref<UILabel> m_environmentalEffectsOnBtnLabel;
    objrt::Ref<UILabel> m_environmentalEffectsOffBtnLabel;
    objrt::Ref<UILabel> m_pushnotifOnBtnLabel;
    objrt::Ref<UILabel> m_pushnotifOffBtnLabel;
    objrt::Ref<objrt::Array<objrt::Ref<System::String>>> m_qualitySettingsData;

    void ctor();
    void Awake();
    void OnEnable() {}
    void OnDisable() {}

    void OnCloseClicked();
    void OnBgSoundChange();
    void OnSoundEffectsChange();
    void OnEnvironmentButtonClicked();
    void OnPushnotifButtonClicked();
    void OnGraphicButtonClicked();

    void UpdateEnvironmentSettingsText();
    void UpdatePushnotifSettingsText();
    void UpdateSoundSliderValue();
    void InitLocalizedText();
    // Reads the stored quality level (or the engine's) against the level names and shows
    // the level's name on the graphics button.
    void UpdateQualitySettingsText();

    // A slider's value as stored: rounded to two decimals, halves to even, in double
    // precision, then narrowed.
    static float RoundVolume(float value);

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

private:
    // A switch shown from its stored value: unset or 1 on, 0 off, anything else as it was.
    static void ShowSwitch(const char* key, const objrt::Ref<UICheckbox>& toggle, const objrt::Ref<UILabel>& on,
                           const objrt::Ref<UILabel>& off);
    // Unset or 1 stores 0, 0 stores 1, anything else nothing.
    static void FlipSwitch(const char* key);
    static void VolumeChanged(const objrt::Ref<UISlider>& slider, const objrt::Ref<UlviAction>& event, const char* key);
};
}
