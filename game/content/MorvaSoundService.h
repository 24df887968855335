#pragma once
// The game's sound service: the one looping music source, interface sounds (one
// registered source per clip name, destroyed when it ends), battle sounds and
// voice-overs pooled per clip name (at most three sources each, the oldest reused),
// looping effects and fade-outs over a clip's length. It applies the player's
// sound-effect and music volumes and follows the settings screen's changes. Every
// source is a component of the service's own persistent object.
#include "game/base/Service.h"
#include "game/plugins/UlviAction.h"
#include "objrt/coro.h"
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/StackQueue.h"

namespace VantaEngine
{
class AudioClip;
class AudioSource;
}

namespace game
{
// How a sound is played (flags).
enum class SoundOpt : int32_t
{
    None = 0,
    Loop = 1,
    FadeOut = 2,
    IsDLC = 4,
    IsBGM = 8,
};

// The names of the stock interface sounds.
class Sound : public System::Object
{
    OBJRT_CLASS(Sound, System::Object)

public:
    struct Statics
    {
        objrt::Ref<System::String> ButtonClick;
        objrt::Ref<System::String> ButtonPress;
        objrt::Ref<System::String> ButtonRelease;
        objrt::Ref<System::String> ButtonSwoosh;
        objrt::Ref<System::String> LayerSlide;
        objrt::Ref<System::String> LayerOpen;
        objrt::Ref<System::String> LayerClose;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<Sound>(); }
};

// A scene component holding whether its sound is music and its volume.
class SoundConfig : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(SoundConfig, VantaEngine::RiziBehaviour)

public:
    objrt::Bool m_isBGM;
    float m_volume;

    bool get_isBGM() { return m_isBGM; }
    void set_isBGM(bool value) { m_isBGM = value; }
    float get_volume() { return m_volume; }
    void set_volume(float value) { m_volume = value; }
    void Start() {}
    void Update() {}
};

class MorvaSoundService : public UlviBase::CSingleton
{
    OBJRT_CLASS(MorvaSoundService, UlviBase::CSingleton)

public:
    using Sources = System::Collections::Generic::Queue<objrt::Ref<VantaEngine::AudioSource>>;
    using Pools = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<Sources>>;
    using Registered =
        System::Collections::Generic::Dictionary<objrt::Ref<System::String>, objrt::Ref<VantaEngine::AudioSource>>;
    using Clip = objrt::Ref<VantaEngine::AudioClip>;
    using Name = objrt::Ref<System::String>;

    objrt::Ref<Pools> m_battleAudioQueue;
    objrt::Ref<Registered> m_uiAudioDictionary;
    float m_effectSoundVolume;
    float m_bgmSoundVolume;
    objrt::Ref<VantaEngine::AudioSource> m_BGMSource;
    int32_t m_maxNumOfSameSoundCanPlayAtTheSameTime;
    objrt::Ref<UlviAction> m_sfxHandler;
    objrt::Ref<UlviAction> m_musicHandler;

    void ctor();
    void Awake();
    void OnEnable();
    void OnDisable();

    void set_effectSoundVolume(float value) { m_effectSoundVolume = value; }
    void set_bgmSoundVolume(float value) { m_bgmSoundVolume = value; }
    float get_GetSoundEffectsVolume() { return m_effectSoundVolume; }
    float get_GetBgSoundVolume() { return m_bgmSoundVolume; }

    // The two volumes from the player's preferences, 1.0 for a missing key.
    void LoadSoundSettings();
    void OnMusicVolumeChanged(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);
    void OnSFXVolumeChanged(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>> param);
    void OnPreSceneLoaded(objrt::Ref<objrt::Array<objrt::Ref<System::Object>>>) {}

    Clip getUIClip(Name soundName);
    Clip getBattleClip(Name soundName);
    Clip getBattleBGMClip(Name soundName);

    void playUISound(Name soundName, SoundOpt soundOpt, bool restart, float volume, float pitch, int32_t priority);
    void playUISoundNonConcurrently(Name soundName, SoundOpt soundOpt, bool restart, float volume, float pitch,
                                    int32_t priority);
    void playUISound(Clip clip, SoundOpt soundOpt, float volume, float pitch, int32_t priority, bool playConcurrently);
    bool isUISoundPlaying(Name soundName);
    void clearUISound();
    void playBattleSound(Name soundName, SoundOpt soundOpt, bool restart, float volume, float pitch, int32_t priority);
    void playBattleSound(Clip clip, SoundOpt soundOpt, float volume, float pitch, int32_t priority);
    objrt::Coro playBattleSoundFlow(Name soundName, SoundOpt soundOpt, bool restart, float volume, float pitch,
                                    int32_t priority);
    objrt::Coro playBattleSoundFlow(Clip clip, SoundOpt soundOpt, float volume, float pitch, int32_t priority);
    objrt::Coro playVOSoundFlow(Clip clip, SoundOpt soundOpt, float volume, float pitch, int32_t priority);
    objrt::Ref<VantaEngine::AudioSource> playLoopingSound(Name soundName, float volume, float pitch, int32_t priority);
    void stopLoopingSound(objrt::Ref<VantaEngine::AudioSource> targetSource);
    void playBGM(Name soundName, float volume, float pitch, int32_t priority);
    void playBGM(Clip clip, float volume, float pitch, int32_t priority);
    void playBattleBGM(Name soundName, float volume, float pitch, int32_t priority);
    void playBattleBGM(Clip clip, float volume, float pitch, int32_t priority);
    void stopBattleBGM();
    // Destroys the battle and voice-over sources and forgets the interface sounds.
    void clear();

    objrt::Coro checkingFlow(objrt::Ref<VantaEngine::AudioSource> audioSource, bool destroySource);
    objrt::Coro fadeOutFlow(objrt::Ref<VantaEngine::AudioSource> audioSource, bool destroySource);

private:
    objrt::Ref<VantaEngine::GameObject> getAudioPool();
    objrt::Ref<VantaEngine::AudioSource> NewSource();
    void configureAudioSource(objrt::Ref<VantaEngine::AudioSource> audioSource, SoundOpt soundOpt, float volume,
                              float pitch, int32_t priority);
    // The pooled source the next play of the clip uses: a new one, or the oldest
    // of three taken out of the pool.
    objrt::Ref<VantaEngine::AudioSource> PooledSource(Clip clip, SoundOpt soundOpt, float volume, float pitch,
                                                      int32_t priority);
    void PlayMusic(Clip clip, float volume, float pitch, int32_t priority);
};
}
