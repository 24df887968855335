/*
 * Turns a sound name or clip into a configured, playing audio source and follows it until it ends.
 * A name is first resolved through the sound asset service, then passed to the clip overload or to
 * PlayMusic, which sets volume, pitch, loop and priority before starting playback. Interface and
 * battle plays also start a coroutine, checkingFlow or fadeOutFlow, that removes the clip's name
 * from the interface dictionary at the end and may destroy the source. The two player volumes
 * scale each play as it starts, and LoadSoundSettings has to be called to replace their initial
 * 1.0 with the stored values.
 */
#include "game/content/MorvaSoundService.h"

#include "api/Audio.h"
#include "api/GameObject.h"
#include "api/TypedComponentLookup.h"
#include "api/services/PlayerPrefs.h"
#include "api/services/Time.h"
#include "game/base/D.h"
#include "game/content/SoundAssetService.h"
#include "game/data/meta/GameConstant.h"
#include "game/screens/menus/SettingsPopupHandler.h"
#include "game/ui/Extensions.h"
#include "objrt/box.h"
#include "objrt/text.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::AudioClip;
using VantaEngine::AudioSource;

namespace
{
bool Has(SoundOpt options, SoundOpt flag)
{
    // SoundOpt is a scoped enum without a bitwise operator of its own, hence the casts. For a
    // combined value of 9 (Loop 1 plus IsBGM 8), testing Loop gives 9 & 1 = 1, so true, and
    // testing FadeOut gives 9 & 2 = 0, so false. Testing None is always false.
    return (static_cast<int32_t>(options) & static_cast<int32_t>(flag)) != 0;
}

void Warn(const char* text, const Ref<String>& name, const char* tail = " from asset")
{
    // A null name is replaced by an empty string, so a play request without a name still logs a
    // complete line.
    D::Warn(objrt::text::Concat(String::NewUtf8(text), name ? name : String::NewUtf8(""), String::NewUtf8(tail)), false);
}

Ref<String> NameOf(const Ref<AudioClip>& clip)
{
    // Null in, null out: callers can ask for the name of a source's clip without first checking
    // that a clip is set.
    return clip ? clip->get_name() : nullptr;
}

// The volume carried by a settings event, which arrives as a boxed float in the first element. A
// null or empty array reads as 0, which the two volume handlers then apply as silence.
float FirstFloat(const Ref<objrt::Array<Ref<System::Object>>>& param)
{
    if (!param || param->Length() == 0)
        return 0.0f;
    return objrt::Unbox<float>((*param)[0]);
}
}

void Sound::Statics::Init(Statics& s)
{
    s.ButtonClick = String::NewUtf8("ui_click01");
    s.ButtonPress = String::NewUtf8("ui_press");
    s.ButtonRelease = String::NewUtf8("ui_release");
    s.ButtonSwoosh = String::NewUtf8("ui_swoosh");
    s.LayerSlide = String::NewUtf8("ui_slide");
    s.LayerOpen = String::NewUtf8("ui_open");
    s.LayerClose = String::NewUtf8("ui_close");
}

void MorvaSoundService::ctor()
{
    // The base constructor runs first, then the fields get values that make the service usable
    // before any settings are read: full volume for both kinds and a limit of three sources per
    // battle clip.
    UlviBase::CSingleton::ctor();
    m_battleAudioQueue = objrt::New<Pools>();
    m_uiAudioDictionary = objrt::New<Registered>();
    m_effectSoundVolume = 1.0f;
    m_bgmSoundVolume = 1.0f;
    m_maxNumOfSameSoundCanPlayAtTheSameTime = 3;
}

void MorvaSoundService::Awake()
{
    // Both collections are replaced by new, empty ones, so nothing registered before this point is
    // carried over.
    m_battleAudioQueue = objrt::New<Pools>();
    m_uiAudioDictionary = objrt::New<Registered>();
}

void MorvaSoundService::OnEnable()
{
    // Each handler is created once and kept in a field, because OnDisable has to hand the same
    // delegate to the remove call. Later enables reuse it instead of making another.
    if (!m_sfxHandler)
        m_sfxHandler = objrt::NewDelegate<UlviAction>(Ref<MorvaSoundService>(this), &MorvaSoundService::OnSFXVolumeChanged);
    if (!m_musicHandler)
        m_musicHandler =
            objrt::NewDelegate<UlviAction>(Ref<MorvaSoundService>(this), &MorvaSoundService::OnMusicVolumeChanged);
    SettingsPopupHandler::add_OnSFXVolumeChanged(m_sfxHandler);
    SettingsPopupHandler::add_OnMusicVolumeChanged(m_musicHandler);
}

void MorvaSoundService::OnDisable()
{
    // The null checks cover a disable that comes before any enable, when there is no delegate to
    // take off. The handlers stay in their fields for the next OnEnable.
    if (m_sfxHandler)
        SettingsPopupHandler::remove_OnSFXVolumeChanged(m_sfxHandler);
    if (m_musicHandler)
        SettingsPopupHandler::remove_OnMusicVolumeChanged(m_musicHandler);
}

void MorvaSoundService::LoadSoundSettings()
{
    Ref<String> fx = String::NewUtf8(GameConstant::KEY_VOLUME_FX);
    Ref<String> bg = String::NewUtf8(GameConstant::KEY_VOLUME_BG);
    // HasKey is asked first so that a player who never touched the setting gets 1.0, while a
    // stored 0 is kept as a real choice of silence. Sources that already exist are not touched;
    // the values count from the next play on.
    m_effectSoundVolume = VantaEngine::PlayerPrefs::HasKey(fx) ? VantaEngine::PlayerPrefs::GetFloat(fx) : 1.0f;
    m_bgmSoundVolume = VantaEngine::PlayerPrefs::HasKey(bg) ? VantaEngine::PlayerPrefs::GetFloat(bg) : 1.0f;
}

void MorvaSoundService::OnMusicVolumeChanged(Ref<objrt::Array<Ref<System::Object>>> param)
{
    // The value is stored even when no music source exists yet, since PlayMusic reads it when it
    // creates one. A source that is already there changes at once, without restarting its track.
    m_bgmSoundVolume = FirstFloat(param);
    if (m_BGMSource)
        m_BGMSource->set_volume(m_bgmSoundVolume);
}

void MorvaSoundService::OnSFXVolumeChanged(Ref<objrt::Array<Ref<System::Object>>> param)
{
    m_effectSoundVolume = FirstFloat(param);
    // Effects are found by listing the audio components on the service's object, so pooled,
    // interface and looping sources are all reached without separate bookkeeping. This relies on
    // NewSource being the place where they are created.
    Ref<objrt::Array<Ref<AudioSource>>> sources = getAudioPool()->GetComponents<AudioSource>();
    for (int32_t i = 0; sources && i < sources->Length(); ++i)
    {
        Ref<AudioSource> source = (*sources)[i];
        // The music source sits on the same object and would be returned too; comparing references
        // keeps the effect volume off it.
        if (source && !objrt::ReferenceEquals(source, m_BGMSource))
            source->set_volume(m_effectSoundVolume);
    }
}

MorvaSoundService::Clip MorvaSoundService::getUIClip(Name soundName)
{
    return UlviBase::Service::Get<SoundAssetService>()->getUISound(soundName);
}

MorvaSoundService::Clip MorvaSoundService::getBattleClip(Name soundName)
{
    return UlviBase::Service::Get<SoundAssetService>()->getBattleSound(soundName);
}

MorvaSoundService::Clip MorvaSoundService::getBattleBGMClip(Name soundName)
{
    return UlviBase::Service::Get<SoundAssetService>()->getBattleBGMSound(soundName);
}

Ref<VantaEngine::GameObject> MorvaSoundService::getAudioPool()
{
    // The service's own object is the pool. NewSource adds components here and OnSFXVolumeChanged
    // lists them here, so both must keep using the same object.
    return get_gameObject();
}

Ref<AudioSource> MorvaSoundService::NewSource()
{
    return getAudioPool()->AddComponent<AudioSource>();
}

// Writes all four playback settings on every call. That matters for a reused battle source: loop
// is switched off as well as on, so a source that looped for its last play does not loop for the
// next one. The volume is expected to be final already: callers multiply the player's setting by
// their own, for example 0.5 * 0.8 = 0.4.
void MorvaSoundService::configureAudioSource(Ref<AudioSource> audioSource, SoundOpt soundOpt, float volume, float pitch,
                                             int32_t priority)
{
    if (!audioSource)
        return;
    audioSource->set_volume(volume);
    audioSource->set_pitch(pitch);
    audioSource->set_loop(Has(soundOpt, SoundOpt::Loop));
    audioSource->set_priority(priority);
}

void MorvaSoundService::playUISound(Name soundName, SoundOpt soundOpt, bool, float volume, float pitch, int32_t priority)
{
    // The name is resolved here only so that a miss can be logged with the name that was asked
    // for; the clip overload then returns silently on the null clip.
    Clip clip = getUIClip(soundName);
    if (!clip)
        Warn("[Warning]MorvaSundService->generateUITask: can't find sound ", soundName);
    playUISound(clip, soundOpt, volume, pitch, priority, true);
}

void MorvaSoundService::playUISoundNonConcurrently(Name soundName, SoundOpt soundOpt, bool, float volume, float pitch,
                                                   int32_t priority)
{
    // Differs from playUISound in the last argument passed on: false makes the clip overload drop
    // the request while the same clip name is still registered.
    Clip clip = getUIClip(soundName);
    if (!clip)
        Warn("[Warning]MorvaSundService->generateUITask: can't find sound ", soundName);
    playUISound(clip, soundOpt, volume, pitch, priority, false);
}

void MorvaSoundService::playUISound(Clip clip, SoundOpt soundOpt, float volume, float pitch, int32_t priority,
                                    bool playConcurrently)
{
    if (!clip)
        return;
    // Registration goes by the clip's own name, not by the name the caller used for the lookup.
    // isUISoundPlaying compares against the same key, so it answers correctly only when given the
    // clip's name.
    Name key = NameOf(clip);
    if (!playConcurrently && m_uiAudioDictionary->ContainsKey(key))
        return;
    Ref<AudioSource> source = NewSource();
    configureAudioSource(source, soundOpt, m_effectSoundVolume * volume, pitch, priority);
    source->set_clip(clip);
    // Only the first source of a name is registered. When the same clip is played again
    // concurrently the entry is left alone, because Add on a dictionary rejects a key it already
    // holds.
    if (!m_uiAudioDictionary->ContainsKey(key))
        m_uiAudioDictionary->Add(key, source);
    source->Play();
    // The coroutine starts after Play, since checkingFlow treats a source that is not playing as
    // finished and would clean it up on its first step.
    if (Has(soundOpt, SoundOpt::FadeOut))
        StartCoroutine(Ref<System::Collections::IEnumerator>(fadeOutFlow(source, false)));
    else
        StartCoroutine(Ref<System::Collections::IEnumerator>(checkingFlow(source, true)));
}

bool MorvaSoundService::isUISoundPlaying(Name soundName)
{
    // A null name is answered with false before the lookup, as a dictionary cannot be asked for a
    // null key. The answer comes from the registration, not from the state of a source.
    return soundName && m_uiAudioDictionary->ContainsKey(soundName);
}

void MorvaSoundService::clearUISound()
{
    // Only the registrations go. The sources play on and their coroutines still run to the end,
    // but isUISoundPlaying turns false at once and a non-concurrent play of the same clip is
    // accepted again.
    m_uiAudioDictionary->Clear();
}

void MorvaSoundService::playBattleSound(Name soundName, SoundOpt soundOpt, bool, float volume, float pitch,
                                        int32_t priority)
{
    // A miss is logged here with the requested name; the clip overload then logs the null clip and
    // plays nothing.
    Clip clip = getBattleClip(soundName);
    if (!clip)
        Warn("[Warning]MorvaSundService->playBattleSound: can't find sound ", soundName);
    playBattleSound(clip, soundOpt, volume, pitch, priority);
}

Ref<AudioSource> MorvaSoundService::PooledSource(Clip clip, SoundOpt soundOpt, float volume, float pitch,
                                                 int32_t priority)
{
    // One queue per clip name, created on the first play, with the oldest play at the front.
    // Different clips never compete for the same sources.
    Name key = NameOf(clip);
    Ref<Sources> pool = nullptr;
    if (!m_battleAudioQueue->TryGetValue(key, pool))
    {
        pool = objrt::New<Sources>();
        m_battleAudioQueue->Add(key, pool);
    }
    // Plays one to three of a clip each get a new source, giving the queue A, B, C. The fourth
    // finds the count at 3, takes A out, sets it up again and puts it back at the end, giving B,
    // C, A. The queue therefore stays at the limit and the longest-running copy is the one cut
    // off.
    Ref<AudioSource> source = pool->get_Count() == m_maxNumOfSameSoundCanPlayAtTheSameTime ? pool->Dequeue() : nullptr;
    // Covers both a queue that is not full yet and a dequeued reference that tests as null: either
    // way a new source takes the place.
    if (!source)
        source = NewSource();
    configureAudioSource(source, soundOpt, m_effectSoundVolume * volume, pitch, priority);
    source->set_clip(clip);
    pool->Enqueue(source);
    source->Play();
    return source;
}

// The clip is checked before PooledSource, which uses its name as the dictionary key. The pooled
// source is then watched with destroySource false, because the queue still holds it for later
// plays.
void MorvaSoundService::playBattleSound(Clip clip, SoundOpt soundOpt, float volume, float pitch, int32_t priority)
{
    if (!clip)
    {
        D::Warn(String::NewUtf8("[WARNING]MorvaSoundService->playBattleSound: input clip is null"), false);
        return;
    }
    Ref<AudioSource> source = PooledSource(clip, soundOpt, volume, pitch, priority);
    if (Has(soundOpt, SoundOpt::FadeOut))
        StartCoroutine(Ref<System::Collections::IEnumerator>(fadeOutFlow(source, false)));
    else
        StartCoroutine(Ref<System::Collections::IEnumerator>(checkingFlow(source, false)));
}

objrt::Coro MorvaSoundService::playBattleSoundFlow(Name soundName, SoundOpt soundOpt, bool restart, float volume,
                                                   float pitch, int32_t priority)
{
    // Starts the sound and gives up one step only, so a sequence that yields this coroutine goes
    // on while the sound is still playing. playVOSoundFlow is the variant that waits for the end.
    playBattleSound(soundName, soundOpt, restart, volume, pitch, priority);
    co_yield nullptr;
}

objrt::Coro MorvaSoundService::playBattleSoundFlow(Clip clip, SoundOpt soundOpt, float volume, float pitch,
                                                   int32_t priority)
{
    playBattleSound(clip, soundOpt, volume, pitch, priority);
    co_yield nullptr;
}

objrt::Coro MorvaSoundService::playVOSoundFlow(Clip clip, SoundOpt soundOpt, float volume, float pitch, int32_t priority)
{
    if (!clip)
    {
        D::Warn(String::NewUtf8("[WARNING]MorvaSoundService->playVOSoundFlow: input clip is null"), false);
        co_return;
    }
    // Voice-overs share the battle pools, so the three-source limit per clip name and the cleanup
    // in clear apply to them too.
    Ref<AudioSource> source = PooledSource(clip, soundOpt, volume, pitch, priority);
    Ref<System::Collections::IEnumerator> watch =
        Has(soundOpt, SoundOpt::FadeOut) ? Ref<System::Collections::IEnumerator>(fadeOutFlow(source, false))
                                         : Ref<System::Collections::IEnumerator>(checkingFlow(source, false));
    // Yielding the watching task holds the caller until the sound has ended or its fade is over.
    // With Loop set and no FadeOut, that happens only once something stops or destroys the source.
    co_yield VantaExtensions::CoroutineExtensions::StartTask(Ref<VantaEngine::RiziBehaviour>(this), watch)
        ->get_UntilDone();
}

Ref<AudioSource> MorvaSoundService::playLoopingSound(Name soundName, float volume, float pitch, int32_t priority)
{
    Clip clip = getUIClip(soundName);
    if (!clip)
    {
        Warn("[Warning]MorvaSundService->playLoopingSound: can't find sound ", soundName);
        return nullptr;
    }
    // This source is neither pooled nor registered and no coroutine watches it, so clear does not
    // reach it. The caller owns the returned source and has to pass it to stopLoopingSound to end
    // it.
    Ref<AudioSource> source = NewSource();
    configureAudioSource(source, SoundOpt::Loop, m_effectSoundVolume * volume, pitch, priority);
    source->set_clip(clip);
    source->Play();
    return source;
}

void MorvaSoundService::stopLoopingSound(Ref<AudioSource> targetSource)
{
    if (!targetSource)
        return;
    // The component is destroyed as well as stopped, so the caller's reference must not be used
    // for another play. A null source is accepted, which lets callers pass on the result of a
    // failed playLoopingSound.
    targetSource->Stop();
    VantaEngine::Object::Destroy(targetSource);
}

void MorvaSoundService::PlayMusic(Clip clip, float volume, float pitch, int32_t priority)
{
    // The one music source is created on the first request and kept for all later tracks, so
    // starting a new track replaces the old one instead of playing over it.
    if (!m_BGMSource)
        m_BGMSource = NewSource();
    // Volume, pitch and priority are applied before the clip is compared, so asking for the
    // current track again still updates them.
    configureAudioSource(m_BGMSource, static_cast<SoundOpt>(static_cast<int32_t>(SoundOpt::Loop) |
                                                            static_cast<int32_t>(SoundOpt::IsBGM)),
                         m_bgmSoundVolume * volume, pitch, priority);
    Clip current = m_BGMSource->get_clip();
    // The clip is set and started only when none is set or the names differ. A screen that
    // requests the track already in place thus does not send it back to its beginning.
    if (!current || NameOf(current) != NameOf(clip))
    {
        m_BGMSource->set_clip(clip);
        m_BGMSource->Play();
    }
}

void MorvaSoundService::playBGM(Name soundName, float volume, float pitch, int32_t priority)
{
    // Names given to playBGM are looked up among the interface sounds, while playBattleBGM asks
    // for the battle music clips. The same name can therefore resolve in one and not in the other.
    Clip clip = getUIClip(soundName);
    if (!clip)
    {
        Warn("[Warning]MorvaSundService->playBGM: can't find sound ", soundName);
        return;
    }
    PlayMusic(clip, volume, pitch, priority);
}

void MorvaSoundService::playBGM(Clip clip, float volume, float pitch, int32_t priority)
{
    if (!clip)
    {
        Warn("[Warning]MorvaSundService->playBGM: can't find sound ", nullptr);
        return;
    }
    PlayMusic(clip, volume, pitch, priority);
}

void MorvaSoundService::playBattleBGM(Name soundName, float volume, float pitch, int32_t priority)
{
    Clip clip = getBattleBGMClip(soundName);
    if (!clip)
    {
        Warn("[Warning]MorvaSundService->playBattleBGM: can't find sound ", soundName);
        return;
    }
    PlayMusic(clip, volume, pitch, priority);
}

void MorvaSoundService::playBattleBGM(Clip clip, float volume, float pitch, int32_t priority)
{
    // The clip is refused here because PlayMusic has no null check of its own and would set the
    // null clip on the music source.
    if (!clip)
    {
        D::Warn(String::NewUtf8("[Warning]MorvaSundService->playBattleBGM: can't play null clip"), false);
        return;
    }
    PlayMusic(clip, volume, pitch, priority);
}

void MorvaSoundService::stopBattleBGM()
{
    if (m_BGMSource)
        m_BGMSource->Stop();
}

void MorvaSoundService::clear()
{
    // Emptying the inner queues does not alter the dictionary being walked, so the enumeration
    // stays valid; the dictionary itself is cleared afterwards. Null entries are dequeued and
    // skipped. Coroutines still watching a destroyed source notice it in their own null checks and
    // end.
    for (auto entry : *m_battleAudioQueue)
        while (entry.value && entry.value->get_Count() > 0)
            if (Ref<AudioSource> source = entry.value->Dequeue())
                VantaEngine::Object::Destroy(source);
    m_battleAudioQueue->Clear();
    clearUISound();
}

objrt::Coro MorvaSoundService::checkingFlow(Ref<AudioSource> audioSource, bool destroySource)
{
    if (!audioSource)
    {
        D::Warn(String::NewUtf8("[Warning]MorvaSundService->playFlow: audio source is null"), false);
        co_return;
    }
    // The source is tested again on each step because clear or stopLoopingSound may destroy it
    // while this coroutine is suspended. In that case it ends without touching the source again.
    while (audioSource && audioSource->get_isPlaying())
        co_yield nullptr;
    if (!audioSource)
        co_return;
    // The key is read from the source at the end of playback, so it is the name of the clip the
    // source holds then.
    Name key = NameOf(audioSource->get_clip());
    if (key && m_uiAudioDictionary->ContainsKey(key))
        m_uiAudioDictionary->Remove(key);
    if (destroySource)
        VantaEngine::Object::Destroy(audioSource);
}

objrt::Coro MorvaSoundService::fadeOutFlow(Ref<AudioSource> audioSource, bool destroySource)
{
    if (!audioSource)
    {
        D::Warn(String::NewUtf8("[Warning]MorvaSundService->playAndFadeOut: audio source is null"), false);
        co_return;
    }
    Clip clip = audioSource->get_clip();
    // The length is taken once at the start. Without a clip it is 0, and the loop below then runs
    // a single time, sets the volume to 0 and ends.
    const float length = clip ? clip->get_length() : 0.0f;
    float t = 0.0f;
    do
    {
        t += VantaEngine::Time::get_deltaTime();
        if (!audioSource)
            co_return;
        // The volume follows a quarter of a cosine wave over the clip. For a clip of 2 seconds, t
        // = 1 gives cos(pi/4), about 0.71, and t = 2 gives 0. The last step usually overshoots the
        // length, where the cosine turns negative, so max holds the volume at 0.
        audioSource->set_volume(length > 0.0f ? std::max(0.0f, 1.0f * std::cos(t * static_cast<float>(M_PI) /
                                                                                 (2.0f * length)))
                                              : 0.0f);
        // The loop is timed by the clip's length and not by whether the source is playing, so
        // pausing or stopping the source does not end it early.
        co_yield nullptr;
    } while (t < length);
    if (!audioSource)
        co_return;
    Name key = NameOf(audioSource->get_clip());
    if (key && m_uiAudioDictionary->ContainsKey(key))
        m_uiAudioDictionary->Remove(key);
    if (destroySource)
        VantaEngine::Object::Destroy(audioSource);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::SoundOpt, "", "SoundOpt")
{
    // The names and numbers repeat those of the SoundOpt enum in C++. The two lists have to be
    // changed together, or reflected values will not match the flags tested in this code.
    c.Enum({{"None", 0}, {"Loop", 1}, {"FadeOut", 2}, {"IsDLC", 4}, {"IsBGM", 8}});
}

OBJRT_REGISTER(game::Sound, "", "Sound")
{
    using T = game::Sound;
    c.StaticField("ButtonClick", &T::Statics::ButtonClick, Public);
    c.StaticField("ButtonPress", &T::Statics::ButtonPress, Public);
    c.StaticField("ButtonRelease", &T::Statics::ButtonRelease, Public);
    c.StaticField("ButtonSwoosh", &T::Statics::ButtonSwoosh, Public);
    c.StaticField("LayerSlide", &T::Statics::LayerSlide, Public);
    c.StaticField("LayerOpen", &T::Statics::LayerOpen, Public);
    c.StaticField("LayerClose", &T::Statics::LayerClose, Public);
}

OBJRT_REGISTER(game::SoundConfig, "", "SoundConfig")
{
    using T = game::SoundConfig;
    c.Field("m_isBGM", &T::m_isBGM, Private);
    c.Field("m_volume", &T::m_volume, Private);
    c.Property("isBGM", &T::get_isBGM, &T::set_isBGM, Public);
    c.Property("volume", &T::get_volume, &T::set_volume, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::MorvaSoundService, "", "MorvaSoundService")
{
    using T = game::MorvaSoundService;
    using S = objrt::Ref<System::String>;
    using C = objrt::Ref<VantaEngine::AudioClip>;
    using O = game::SoundOpt;
    c.Field("m_battleAudioQueue", &T::m_battleAudioQueue, Private);
    c.Field("m_uiAudioDictionary", &T::m_uiAudioDictionary, Private);
    c.Field("m_effectSoundVolume", &T::m_effectSoundVolume, Private);
    c.Field("m_bgmSoundVolume", &T::m_bgmSoundVolume, Private);
    c.Field("m_BGMSource", &T::m_BGMSource, Private);
    c.Field("m_maxNumOfSameSoundCanPlayAtTheSameTime", &T::m_maxNumOfSameSoundCanPlayAtTheSameTime, Private);
    c.Field("m_sfxHandler", &T::m_sfxHandler, Private);
    c.Field("m_musicHandler", &T::m_musicHandler, Private);
    c.Ctor(&T::ctor);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
    // Each volume is registered as two properties: a write-only one under this name and a
    // read-only one under GetSoundEffectsVolume or GetBgSoundVolume.
    c.Property("effectSoundVolume", nullptr, &T::set_effectSoundVolume, Public);
    c.Property("bgmSoundVolume", nullptr, &T::set_bgmSoundVolume, Public);
    c.Property("GetSoundEffectsVolume", &T::get_GetSoundEffectsVolume, nullptr, Public);
    c.Property("GetBgSoundVolume", &T::get_GetBgSoundVolume, nullptr, Public);
    c.Method("LoadSoundSettings", &T::LoadSoundSettings, Public);
    c.Method("OnMusicVolumeChanged", &T::OnMusicVolumeChanged, Public);
    c.Method("OnSFXVolumeChanged", &T::OnSFXVolumeChanged, Public);
    c.Method("OnPreSceneLoaded", &T::OnPreSceneLoaded, Public);
    c.Method("getUIClip", &T::getUIClip, Public);
    c.Method("getBattleClip", &T::getBattleClip, Public);
    c.Method("getBattleBGMClip", &T::getBattleBGMClip, Public);
    // Where a name has two overloads, the signature is given as a template argument, since the
    // member's address alone would be ambiguous. It must match the declaration exactly.
    c.Method<void(S, O, bool, float, float, int32_t)>("playUISound", &T::playUISound, Public);
    c.Method("playUISoundNonConcurrently", &T::playUISoundNonConcurrently, Public);
    c.Method<void(C, O, float, float, int32_t, bool)>("playUISound", &T::playUISound, Public);
    c.Method("isUISoundPlaying", &T::isUISoundPlaying, Public);
    c.Method("clearUISound", &T::clearUISound, Public);
    c.Method<void(S, O, bool, float, float, int32_t)>("playBattleSound", &T::playBattleSound, Public);
    c.Method<void(C, O, float, float, int32_t)>("playBattleSound", &T::playBattleSound, Public);
    c.Method<objrt::Coro(S, O, bool, float, float, int32_t)>("playBattleSoundFlow", &T::playBattleSoundFlow, Public);
    c.Method<objrt::Coro(C, O, float, float, int32_t)>("playBattleSoundFlow", &T::playBattleSoundFlow, Public);
    c.Method("playVOSoundFlow", &T::playVOSoundFlow, Public);
    c.Method("playLoopingSound", &T::playLoopingSound, Public);
    c.Method("stopLoopingSound", &T::stopLoopingSound, Public);
    c.Method<void(S, float, float, int32_t)>("playBGM", &T::playBGM, Public);
    c.Method<void(C, float, float, int32_t)>("playBGM", &T::playBGM, Public);
    c.Method<void(S, float, float, int32_t)>("playBattleBGM", &T::playBattleBGM, Public);
    c.Method<void(C, float, float, int32_t)>("playBattleBGM", &T::playBattleBGM, Public);
    c.Method("stopBattleBGM", &T::stopBattleBGM, Public);
    c.Method("clear", &T::clear, Public);
    c.Method("checkingFlow", &T::checkingFlow, Public);
    c.Method("fadeOutFlow", &T::fadeOutFlow, Public);
}
