/*
 * Runs the settings popup by moving values between its widgets, the player's saved settings and
 * the device preferences. Awake fills the widgets once: both switches from the player's settings,
 * both sliders from the sound service, then the label texts. After that each switch click flips
 * the stored value and redraws from it, so the display follows what was saved and not the click
 * itself. Slider moves take another path: the value is rounded, sent to the listeners of a static
 * event, then written to PlayerPrefs. The events live in the class's statics, so listeners need no
 * reference to the popup.
 */
#include "game/screens/menus/SettingsPopupHandler.h"

#include "api/GL.h"
#include "api/services/PlayerPrefs.h"
#include "game/base/Alive.h"
#include "game/base/Service.h"
#include "game/content/LocalizationConstant.h"
#include "game/content/MorvaExtensions.h"
#include "game/content/MorvaSoundService.h"
#include "game/data/meta/GameConstant.h"
#include "game/data/player/GamePlayer.h"
#include "game/ui/Extensions.h"
#include "game/ui/PopupService.h"
#include "game/widgets/UICheckbox.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISlider.h"

#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;
using VantaExtensions::MorvaExtensions;

namespace
{
Ref<String> SettingText(const char* text)
{
    return String::NewUtf8(text);
}

// Skips a label that is not there, so a popup with some labels left unassigned still gets its
// other texts.
void SettingLocalize(const Ref<UILabel>& label, const char* key)
{
    if (Alive(label))
        MorvaExtensions::SetLocalizedSqlText(label, SettingText(key), false, nullptr);
}

void SettingShow(const Ref<UILabel>& label, bool active)
{
    if (Alive(label))
        label->get_gameObject()->SetActive(active);
}
}

// The level names are fetched here because the field is registered as not serialized;
// UpdateQualitySettingsText still tests it for null before taking its length.
void SettingsPopupHandler::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    m_qualitySettingsData = VantaEngine::QualitySettings::get_names();
}

void SettingsPopupHandler::Awake()
{
    UpdateEnvironmentSettingsText();
    UpdatePushnotifSettingsText();
    UpdateSoundSliderValue();
    InitLocalizedText();
}

// The default rounding mode sends halves to the even neighbour: 0.125 scales to 12.5 and gives
// 0.12, while 0.375 scales to 37.5 and gives 0.38. The range is not clamped here, so the result
// stays within the slider's own range.
float SettingsPopupHandler::RoundVolume(float value)
{
    // Two decimals with halves to the even neighbour, as the slider's double value.
    const double scaled = static_cast<double>(value) * 100.0;
    return static_cast<float>(std::nearbyint(scaled) / 100.0);
}

// Draws one switch from the stored value and writes nothing back. With no player the value is
// taken as -1, the same as a setting never saved, so the switch shows on. A value such as 2
// matches neither branch and leaves the checkbox and both labels untouched.
void SettingsPopupHandler::ShowSwitch(const char* key, const Ref<UICheckbox>& toggle, const Ref<UILabel>& on,
                                      const Ref<UILabel>& off)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    const int32_t value = player ? player->GetSetting(SettingText(key)) : -1;
    if (value == -1 || value == 1)
    {
        if (Alive(toggle))
            toggle->set_isChecked(true);
        // One label is hidden before the other is shown, so the on and off texts are not both
        // switched on at any point.
        SettingShow(off, false);
        SettingShow(on, true);
    }
    else if (value == 0)
    {
        if (Alive(toggle))
            toggle->set_isChecked(false);
        SettingShow(on, false);
        SettingShow(off, true);
    }
}

// An unset switch is displayed as on, so its first click has to store 0: the sequence from unset
// is 0, 1, 0. The cases here must stay in step with ShowSwitch, or a click would save a state
// other than the one the player sees change. Without a player nothing is saved.
void SettingsPopupHandler::FlipSwitch(const char* key)
{
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    if (!player)
        return;
    const int32_t value = player->GetSetting(SettingText(key));
    if (value == -1 || value == 1)
        player->SaveSetting(SettingText(key), 0);
    else if (value == 0)
        player->SaveSetting(SettingText(key), 1);
}

void SettingsPopupHandler::UpdateEnvironmentSettingsText()
{
    ShowSwitch(GameConstant::KEY_ENVIRONMENT_SETTING, m_environmentalEffectsButton, m_environmentalEffectsOnBtnLabel,
               m_environmentalEffectsOffBtnLabel);
}

void SettingsPopupHandler::UpdatePushnotifSettingsText()
{
    ShowSwitch(GameConstant::KEY_PUSHNOTIF_SETTING, m_pushnotifButton, m_pushnotifOnBtnLabel, m_pushnotifOffBtnLabel);
}

// The sliders start from the volumes the sound service reports, not from the PlayerPrefs values
// that VolumeChanged writes. Without the service they keep the positions they already have.
void SettingsPopupHandler::UpdateSoundSliderValue()
{
    Ref<MorvaSoundService> sound = UlviBase::Service::Get<MorvaSoundService>();
    if (!sound)
        return;
    if (Alive(m_soundFxSlider))
        m_soundFxSlider->set_sliderValue(sound->get_GetSoundEffectsVolume());
    if (Alive(m_bgmSoundSlider))
        m_bgmSoundSlider->set_sliderValue(sound->get_GetBgSoundVolume());
}

void SettingsPopupHandler::InitLocalizedText()
{
    SettingLocalize(m_settingsLabel, LocalizationConstant::SETTINGS_TEXT);
    SettingLocalize(m_musicLabel, LocalizationConstant::MUSIC_TEXT);
    SettingLocalize(m_soundFXLabel, LocalizationConstant::SOUND_EFFECT_TEXT);
    SettingLocalize(m_pushnotifLabel, LocalizationConstant::PUSH_NOTIFICATION_TEXT);
    SettingLocalize(m_environmentalEffectsLabel, LocalizationConstant::ENVIRONMENTAL_EFFECTS_TEXT);
    // Both switches share the same on and off text keys. Which label of each pair is visible is
    // decided by ShowSwitch, not here.
    SettingLocalize(m_environmentalEffectsOnBtnLabel, LocalizationConstant::ON_TEXT);
    SettingLocalize(m_pushnotifOnBtnLabel, LocalizationConstant::ON_TEXT);
    SettingLocalize(m_environmentalEffectsOffBtnLabel, LocalizationConstant::OFF_TEXT);
    SettingLocalize(m_pushnotifOffBtnLabel, LocalizationConstant::OFF_TEXT);
}

void SettingsPopupHandler::UpdateQualitySettingsText()
{
    // The quality choice is not built yet: the stored level (or the engine's own) is only
    // checked against the engine's level names, and nothing on the popup changes.
    Ref<GamePlayer> player = GameUtility::GetGamePlayer();
    int32_t level = player ? player->GetSetting(SettingText(GameConstant::KEY_GRAPHIC_SETTING)) : -1;
    if (level == -1)
        level = VantaEngine::QualitySettings::GetQualityLevel();
    const bool known = m_qualitySettingsData && level >= 0 && level < m_qualitySettingsData->Length();
    static_cast<void>(known);
}

void SettingsPopupHandler::OnCloseClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->CloseTopestAnimatedPopup(true, false);
}

// Common path for both sliders; the caller picks the slider, the event and the preference key,
// which must belong to the same volume.
void SettingsPopupHandler::VolumeChanged(const Ref<UISlider>& slider, const Ref<UlviAction>& event, const char* key)
{
    if (!Alive(slider))
        return;
    // Rounding comes first so that listeners and the stored preference get the same number: a
    // slider at 0.736 sends and stores 0.74.
    const float volume = RoundVolume(slider->get_sliderValue());
    // Listeners read the volume from element 0 and must unbox it as a float.
    auto args = objrt::Array<Ref<System::Object>>::New(1);
    (*args)[0] = objrt::Box(volume);
    // The event is raised before the preference is written, so a listener that reads the
    // preference during the call still finds the previous value.
    VantaExtensions::DelegateExtensions::InvokeEvent(event, args);
    VantaEngine::PlayerPrefs::SetFloat(SettingText(key), volume);
}

void SettingsPopupHandler::OnBgSoundChange()
{
    VolumeChanged(m_bgmSoundSlider, S().OnMusicVolumeChanged, GameConstant::KEY_VOLUME_BG);
}

void SettingsPopupHandler::OnSoundEffectsChange()
{
    VolumeChanged(m_soundFxSlider, S().OnSFXVolumeChanged, GameConstant::KEY_VOLUME_FX);
}

// The new value is saved and drawn before the event goes out, so listeners can read the changed
// setting from the player. The argument array is empty and carries no state, which is why they
// have to look it up.
void SettingsPopupHandler::OnEnvironmentButtonClicked()
{
    FlipSwitch(GameConstant::KEY_ENVIRONMENT_SETTING);
    UpdateEnvironmentSettingsText();
    VantaExtensions::DelegateExtensions::InvokeEvent(S().OnEnvironmentalEffectsChanged,
                                                     objrt::Array<Ref<System::Object>>::New(0));
}

// Unlike the environment switch, this one raises no event; the change is only saved and redrawn.
void SettingsPopupHandler::OnPushnotifButtonClicked()
{
    FlipSwitch(GameConstant::KEY_PUSHNOTIF_SETTING);
    UpdatePushnotifSettingsText();
}

void SettingsPopupHandler::OnGraphicButtonClicked()
{
    if (Ref<PopupService> popups = UlviBase::Service::Get<PopupService>())
        popups->ShowGeneralInfoPopup(SettingText("In Progress"), SettingText("Under construction."), String::Empty(), true, nullptr,
                                     false);
}
}

using namespace objrt::attrs;

// Binds the type's members to the names the runtime knows them by, so renaming a C++ member here
// does not change its registered name. The drawing and saving helpers, such as ShowSwitch,
// FlipSwitch and VolumeChanged, are not registered and are reached only from C++.
OBJRT_REGISTER(game::SettingsPopupHandler, "", "SettingsPopupHandler")
{
    using T = game::SettingsPopupHandler;
    c.StaticField("OnSFXVolumeChanged", &T::Statics::OnSFXVolumeChanged, Public);
    c.StaticField("OnMusicVolumeChanged", &T::Statics::OnMusicVolumeChanged, Public);
    c.StaticField("OnEnvironmentalEffectsChanged", &T::Statics::OnEnvironmentalEffectsChanged, Public);
    c.Field("m_settingsLabel", &T::m_settingsLabel, Public);
    c.Field("m_musicLabel", &T::m_musicLabel, Public);
    c.Field("m_soundFXLabel", &T::m_soundFXLabel, Public);
    c.Field("m_graphicQualityLabel", &T::m_graphicQualityLabel, Public);
    c.Field("m_environmentalEffectsLabel", &T::m_environmentalEffectsLabel, Public);
    c.Field("m_pushnotifLabel", &T::m_pushnotifLabel, Public);
    c.Field("m_soundFxSlider", &T::m_soundFxSlider, Public);
    c.Field("m_bgmSoundSlider", &T::m_bgmSoundSlider, Public);
    c.Field("m_environmentalEffectsButton", &T::m_environmentalEffectsButton, Public);
    c.Field("m_pushnotifButton", &T::m_pushnotifButton, Public);
    c.Field("m_environmentalEffectsOnBtnLabel", &T::m_environmentalEffectsOnBtnLabel, Public);
    c.Field("m_environmentalEffectsOffBtnLabel", &T::m_environmentalEffectsOffBtnLabel, Public);
    c.Field("m_pushnotifOnBtnLabel", &T::m_pushnotifOnBtnLabel, Public);
    c.Field("m_pushnotifOffBtnLabel", &T::m_pushnotifOffBtnLabel, Public);
    // Not serialized, since the constructor assigns it each time.
    c.Field("m_qualitySettingsData", &T::m_qualitySettingsData, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    c.Method("OnCloseClicked", &T::OnCloseClicked, Public);
    c.Method("OnBgSoundChange", &T::OnBgSoundChange, Public);
    c.Method("OnSoundEffectsChange", &T::OnSoundEffectsChange, Public);
    c.Method("OnEnvironmentButtonClicked", &T::OnEnvironmentButtonClicked, Public);
    c.Method("OnPushnotifButtonClicked", &T::OnPushnotifButtonClicked, Public);
    c.Method("OnGraphicButtonClicked", &T::OnGraphicButtonClicked, Public);
    c.Method("UpdateQualitySettingsText", &T::UpdateQualitySettingsText, Private);
    c.Method("add_OnSFXVolumeChanged", &T::add_OnSFXVolumeChanged, Public);
    c.Method("remove_OnSFXVolumeChanged", &T::remove_OnSFXVolumeChanged, Public);
    c.Method("add_OnMusicVolumeChanged", &T::add_OnMusicVolumeChanged, Public);
    c.Method("remove_OnMusicVolumeChanged", &T::remove_OnMusicVolumeChanged, Public);
    c.Method("add_OnEnvironmentalEffectsChanged", &T::add_OnEnvironmentalEffectsChanged, Public);
    c.Method("remove_OnEnvironmentalEffectsChanged", &T::remove_OnEnvironmentalEffectsChanged, Public);
}
