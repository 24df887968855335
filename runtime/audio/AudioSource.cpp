/*
 * Plays a clip, or a custom filter acting as a generator, on one main FMOD channel, plus
 * overlapping one-shots that each own a heap record. Starting a sound builds the channel groups,
 * makes the channel, attaches the filter DSPs, pushes the stored settings and only then sets the
 * pause state. Setters normalise a value, store it and forward it to the live channels, so the
 * fields can be replayed onto a new channel at any time. Per-frame updates refresh position,
 * velocity and distance curves and drop finished channels. FMOD asks for distance gain through a
 * static callback that finds its source from the channel's user data.
 */
#include "runtime/audio/AudioSource.h"

#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioListener.h"
#include "runtime/core/files/Log.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/objects/MessageRegistry.h"
#include "runtime/objects/Transform.h"
#include "runtime/player/EngineModules.h"
#include "runtime/player/TimeManager.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cmath>

namespace
{
// Reached when a component is added to the game object, so that a filter added during playback
// joins the wet group at once instead of at the next play.
void OnDidAddComponentMessage(Object* receiver, int, MessageData&)
{
    static_cast<AudioSource*>(receiver)->AttachFilterDSPs();
}

void WarningWithContext(const char* message, Object* context)
{
    LogEngineMessage(message, 0, "", __LINE__, kLogScriptingWarning, context, 0);
}

void LogKitError(FMOD_RESULT result)
{
    if (result != FMOD_OK)
        ErrorString(FMODResultDescription(result));
}

// Sets the lowest address bit, which is free because a record holding pointers is aligned to more
// than one byte. GetSourceFromChannel tests that bit to tell a one-shot's record from a plain
// source pointer, so both kinds can share the one user data slot of a channel.
void* TaggedOneShot(AudioSource::OneShot* record)
{
    return reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(record) | 1u);
}

// The curve's value at t clamped to its time range (the lower bound wins when the
// range is inverted); a one-key curve gives its key's value everywhere.
float EvaluateClampedToRange(AnimationCurve& curve, float t)
{
    const int keys = curve.GetKeyCount();
    if (keys == 0)
        return 0.0f;
    if (keys == 1)
        return curve.GetKey(0).value;
    const float first = curve.GetKey(0).time;
    const float last = curve.GetKey(keys - 1).time;
    // The negated comparison is also true for NaN, so a NaN position becomes the last key's time
    // instead of reaching Evaluate.
    if (!(t <= last))
        t = last;
    if (!(t >= first))
        t = first;
    return curve.Evaluate(t);
}

// One key's value clamped to 0..1 (the three distance curves of a source).
void ClampSingleKey(AnimationCurve& curve)
{
    if (curve.GetKeyCount() != 1)
        return;
    AnimationCurve::KeyframeType key = curve.GetKey(0);
    // NaN needs its own branch because std::clamp would hand it back unchanged. It then also fails
    // the equality test below, so the key is rewritten as 0.
    const float clamped = std::isnan(key.value) ? 0.0f : std::clamp(key.value, 0.0f, 1.0f);
    if (clamped == key.value)
        return;
    key.value = clamped;
    // The key was edited as a copy, so the curve has to be reassigned from that one-element range
    // for the change to stick.
    curve.Assign(&key, &key + 1);
}

FMOD_VECTOR KitVector(const Vector3f& v)
{
    return FMOD_VECTOR{v.x, v.y, v.z};
}
} // namespace

// Returns the source behind a channel, or null when the channel is null, its handle no longer
// answers or no user data was set. The main channel stores the source itself; a one-shot stores
// its tagged record.
AudioSource* GetSourceFromChannel(FMOD::Channel* channel)
{
    if (!channel)
        return nullptr;
    void* userData = nullptr;
    if (channel->getUserData(&userData) != FMOD_OK || !userData)
        return nullptr;
    const uintptr_t bits = reinterpret_cast<uintptr_t>(userData);
    // The tag must be masked off before the pointer is used: 0x1001 marks the record at 0x1000.
    if (bits & 1u)
        return reinterpret_cast<AudioSource::OneShot*>(bits & ~uintptr_t(1))->source;
    return static_cast<AudioSource*>(userData);
}

AudioSource::AudioSource(MemoryLabel label, int mode)
    : AudioBehaviour(label, mode), m_ListNode(this), m_ScheduleNode(this)
{
    // Pan level starts fully 3D (1) and spread starts at 0, each as a single key that holds at
    // every distance. CheckConsistency restores the same defaults when a curve is empty.
    panLevelCustomCurve.InsertKey(AnimationCurve::KeyframeType(0.0f, 1.0f));
    spreadCustomCurve.InsertKey(AnimationCurve::KeyframeType(0.0f, 0.0f));
    if (GetAudioManager())
        ApplyAllToChannels();
}

// Channels are stopped before the records they refer to are deleted, since a one-shot channel's
// user data points into its record and the rolloff callback follows that pointer. The custom
// filter is let go last, once the channel playing it has stopped.
AudioSource::~AudioSource()
{
    ReleaseGroups();
    m_ScheduleNode.Unlink();
    m_ListNode.Unlink();
    for (OneShot* record : oneShots)
    {
        if (record->channel)
            record->channel->stop();
        delete record;
    }
    oneShots.clear();
    if (channel)
    {
        channel->stop();
        channel = nullptr;
    }
    ReleaseCustomFilterDSP();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void AudioSource::RegisterClass()
{
    RegisterClassRecordOf<AudioSource>("AudioSource", false);
}

void AudioSource::InitClass()
{
    RegisterMessageHandler(kClassID, kOnDidAddComponent, &OnDidAddComponentMessage, kClassComponent);
}

// Brings the stored fields into range. NaN is handled apart from the clamps, because its
// comparisons are all false and it would pass through them.
void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = std::isnan(m_Volume) ? 0.0f : std::clamp(m_Volume, 0.0f, 1.0f);
    Priority = std::clamp(Priority, 0, 255);
    m_Pitch = std::isnan(m_Pitch) ? 1.0f : std::clamp(m_Pitch, -3.0f, 3.0f);
    DopplerLevel = std::isnan(DopplerLevel) ? 0.0f : std::clamp(DopplerLevel, 0.0f, 5.0f);
    MinDistance = std::isnan(MinDistance) ? 0.0f : std::max(0.0f, MinDistance);
    // Keeps a positive divisor for the distance curves, which are read at distance / MaxDistance.
    // With both distances at 0, MaxDistance becomes 0.000001. The negated test catches a NaN
    // maximum too.
    if (!(MaxDistance >= MinDistance + 0.000001f))
        MaxDistance = MinDistance + 0.000001f;
    // An empty rolloff curve becomes a fall from 1 at the source to 0 at time 1, which
    // EvaluateRolloff reaches when the distance equals MaxDistance.
    if (rolloffCustomCurve.GetKeyCount() == 0)
    {
        rolloffCustomCurve.InsertKey(AnimationCurve::KeyframeType(0.0f, 1.0f));
        rolloffCustomCurve.InsertKey(AnimationCurve::KeyframeType(1.0f, 0.0f));
    }
    if (panLevelCustomCurve.GetKeyCount() == 0)
        panLevelCustomCurve.InsertKey(AnimationCurve::KeyframeType(0.0f, 1.0f));
    if (spreadCustomCurve.GetKeyCount() == 0)
        spreadCustomCurve.InsertKey(AnimationCurve::KeyframeType(0.0f, 0.0f));
    ClampSingleKey(rolloffCustomCurve);
    ClampSingleKey(panLevelCustomCurve);
    ClampSingleKey(spreadCustomCurve);
}

void AudioSource::Reset()
{
    Super::Reset();
    Priority = 128;
    DopplerLevel = 1.0f;
    MinDistance = 1.0f;
    MaxDistance = 500.0f;
    Pan2D = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    rolloffMode = 0;
    Loop = Mute = BypassEffects = BypassListenerEffects = BypassReverbZones = false;
    ignoreListenerPause = false;
    m_PlayOnAwake = true;
    // The curves are only emptied here; the CheckConsistency call at the end refills them with
    // their default keys, so it has to come after these lines.
    rolloffCustomCurve.Assign(nullptr, nullptr);
    panLevelCustomCurve.Assign(nullptr, nullptr);
    spreadCustomCurve.Assign(nullptr, nullptr);
    CheckConsistency();
}

void AudioSource::PostLoad(int mode)
{
    GameObject* gameObject = GetGameObjectPtr();
    const bool active = gameObject && gameObject->IsActiveInHierarchy();
    if (active)
        SetupGroups();
    ApplyAllToChannels();
    // Seeds the position that velocity is measured from. Without it the first update would treat
    // the gap between the old lastPosition and the real place as one frame's movement and give a
    // false Doppler shift.
    if (active && (mode & 0xd) != 0)
        if (Transform* transform = gameObject->GetTransformComponent())
            lastPosition = transform->GetPosition();
    Super::PostLoad(mode);
}

// ---------------------------------------------------------------------------
// Groups and filters

void AudioSource::SetupGroups()
{
    AudioManager* manager = GetAudioManager();
    FMOD::System* system = manager ? manager->GetSystem() : nullptr;
    if (!system)
        return;
    if (!dryGroup)
    {
        FMOD_RESULT result = system->createChannelGroup("Dry Group", &dryGroup);
        if (result != FMOD_OK)
        {
            dryGroup = nullptr;
            LogKitError(result);
        }
    }
    if (!wetGroup)
    {
        FMOD_RESULT result = system->createChannelGroup("Wet Group", &wetGroup);
        if (result != FMOD_OK)
        {
            wetGroup = nullptr;
            LogKitError(result);
        }
    }

    // Two independent flags pick one of the manager's four groups: whether listener effects apply,
    // and whether listener volume applies.
    FMOD::ChannelGroup* top = BypassListenerEffects
                                  ? (ignoreListenerVolume ? manager->GetNoFXIgnoreVolGroup() : manager->GetNoFXUseVolGroup())
                                  : (ignoreListenerVolume ? manager->GetFXIgnoreVolGroup() : manager->GetFXUseVolGroup());
    if (top && dryGroup)
    {
        // Channels always enter through the dry group. With effects on, the path is dry, wet, then
        // top, and the filter DSPs sit on the wet group. With effects bypassed the dry group hangs
        // directly under top, so the sound never passes the wet group.
        if (BypassEffects)
            top->addGroup(dryGroup);
        else if (wetGroup)
        {
            wetGroup->addGroup(dryGroup);
            top->addGroup(wetGroup);
        }
    }

    if (GameObject* gameObject = GetGameObjectPtr())
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
            if (Object::IsDerivedFrom(gameObject->GetComponentClassIDAtIndex(i), AudioFilter::kClassID))
                if (auto* filter = dynamic_cast<AudioFilter*>(gameObject->GetComponentAtIndex(i)))
                    if (FMOD::DSP* dsp = filter->PeekDSP())
                        dsp->setActive(!BypassEffects);

    FMOD_REVERB_CHANNELPROPERTIES send{};
    send.Direct = 0;
    // Room is a level in hundredths of a decibel: -10000 silences the channel's reverb send, and 0
    // leaves it at full level.
    send.Room = BypassReverbZones ? -10000 : 0;
    send.Flags = 0;
    send.ConnectionPoint = nullptr;
    if (channel)
        channel->setReverbProperties(&send);
    for (OneShot* record : oneShots)
        record->channel->setReverbProperties(&send);
}

// Clears each pointer after release, which is what lets SetupGroups build new groups later.
void AudioSource::ReleaseGroups()
{
    for (FMOD::ChannelGroup** group : {&dryGroup, &wetGroup})
        if (*group)
        {
            LogKitError((*group)->release());
            *group = nullptr;
        }
}

// Appends DSPs in component order from built-in filters and, when the hook is installed, from
// script filters. With create true, missing DSPs are made for playback; with false only existing
// ones are returned, which suits teardown. The result says whether the list holds anything.
bool AudioSource::CollectFilterDSPs(std::vector<FMOD::DSP*>& dsps, bool create)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject)
        return false;
    const AudioScriptHooks& hooks = GetAudioScriptHooks();
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int classID = gameObject->GetComponentClassIDAtIndex(i);
        FMOD::DSP* dsp = nullptr;
        if (Object::IsDerivedFrom(classID, AudioFilter::kClassID))
        {
            if (auto* filter = dynamic_cast<AudioFilter*>(gameObject->GetComponentAtIndex(i)))
                dsp = create ? filter->GetDSP() : filter->PeekDSP();
        }
        else if (Object::IsDerivedFrom(classID, kClassRiziBehaviour) && hooks.getScriptFilterDSP)
        {
            if (auto* behaviour = dynamic_cast<Behaviour*>(gameObject->GetComponentAtIndex(i)))
                dsp = hooks.getScriptFilterDSP(*behaviour, create);
        }
        if (dsp)
            dsps.push_back(dsp);
    }
    return !dsps.empty();
}

void AudioSource::AttachFilterDSPs()
{
    if (!wetGroup)
        return;
    std::vector<FMOD::DSP*> dsps;
    CollectFilterDSPs(dsps, true);
    for (FMOD::DSP* dsp : dsps)
    {
        // The custom filter being played is the channel's own sound generator. Adding it to the
        // wet group as well would place the same DSP in the graph a second time.
        if (dsp == customFilterDSP)
            continue;
        // Detaching first makes the call repeatable: a DSP already on the group from an earlier
        // play is moved, not linked twice.
        LogKitError(dsp->remove());
        LogKitError(wetGroup->addDSP(dsp, nullptr));
    }
}

void AudioSource::ReleaseCustomFilterDSP()
{
    if (!customFilterDSP)
        return;
    customFilterDSP->remove();
    void* userData = nullptr;
    if (customFilterDSP->getUserData(&userData) == FMOD_OK && userData)
    {
        auto* filter = static_cast<AudioCustomFilter*>(userData);
        // Play overwrites playingSource without asking, so another source may have taken this
        // filter since. Clearing the field only when it still names this source leaves the newer
        // owner intact.
        if (filter->playingSource == this)
            filter->playingSource = nullptr;
    }
    customFilterDSP = nullptr;
}

// Final step of stopping, used once neither a main channel nor a one-shot remains. It only peeks
// at DSPs, so stopping does not create any.
void AudioSource::RemoveFilterDSPsAndLeaveLists()
{
    std::vector<FMOD::DSP*> dsps;
    CollectFilterDSPs(dsps, false);
    for (FMOD::DSP* dsp : dsps)
        LogKitError(dsp->remove());
    if (AudioManager* manager = GetAudioManager())
        manager->RemoveSource(*this);
    else
    {
        m_ScheduleNode.Unlink();
        m_ListNode.Unlink();
    }
}

// ---------------------------------------------------------------------------
// Playback

bool AudioSource::CanPlay()
{
    AudioManager* manager = GetAudioManager();
    if (!manager || manager->IsAudioDisabled())
        return false;
    GameObject* gameObject = GetGameObjectPtr();
    if (!GetEnabled() || !gameObject || !gameObject->IsActiveInHierarchy())
    {
        WarningWithContext("Can not play a disabled audio source", this);
        return false;
    }
    return true;
}

bool AudioSource::IsWebClip() const
{
    AudioClip* clip = GetClip();
    return clip && clip->GetDownload() != nullptr;
}

AudioClip* AudioSource::GetClip() const
{
    return m_audioClip.IsNull() ? nullptr : m_audioClip.Get();
}

void AudioSource::SetClip(AudioClip* clip)
{
    // Assigning the clip already in use leaves playback running. A different clip stops only the
    // main channel; one-shots play their own clips and carry on.
    if (GetClip() != clip)
        Stop(false);
    m_audioClip = clip;
}

// Takes one of three routes: resume a paused channel where it stood, start the clip on a new
// channel, or, with no clip, play the first filter DSP as the sound itself. A channel that is not
// paused is stopped and started afresh.
void AudioSource::Play(double delay)
{
    if (!CanPlay())
        return;
    AudioManager& manager = *GetAudioManager();
    SetupGroups();

    AudioClip* clip = GetClip();
    if (clip && !clip->EnsureLoaded())
        return;

    if (channel)
    {
        channel->setChannelGroup(dryGroup);
        bool isPaused = false;
        // Requires both a handle that answers and a paused state. A channel that FMOD has already
        // ended fails the call and falls through to Stop, which clears the stale pointer before a
        // new channel is made.
        if (channel->getPaused(&isPaused) == FMOD_OK && isPaused)
        {
            ApplyAllToChannels();
            const bool pausedNow = manager.IsPaused() && !ignoreListenerPause;
            channel->setPaused(pausedNow);
            if (clip)
                channel->setMode(clip->m_3D ? FMOD_3D : FMOD_2D);
            manager.AddSource(*this, pausedNow);
            return;
        }
        Stop(false);
    }

    if (clip)
        channel = clip->CreateChannel(this);
    else
    {
        std::vector<FMOD::DSP*> dsps;
        if (!CollectFilterDSPs(dsps, true))
            return;
        void* userData = nullptr;
        // User data on the DSP is what marks a custom filter, the only kind that can generate
        // sound without a clip. Built-in filters end up in the warning branch.
        dsps.front()->getUserData(&userData);
        if (userData)
        {
            auto* filter = static_cast<AudioCustomFilter*>(userData);
            filter->playingSource = this;
            customFilterDSP = dsps.front();
            // The DSP may still be attached to the wet group from earlier use, so it is detached
            // before it becomes a channel's source.
            customFilterDSP->remove();
            // The true argument starts the channel paused, so nothing is heard until group,
            // volume, position and schedule are in place.
            FMOD_RESULT result = manager.GetSystem()->playDSP(FMOD_CHANNEL_FREE, customFilterDSP, true, &channel);
            if (result != FMOD_OK)
            {
                channel = nullptr;
                LogKitError(result);
            }
            else
                LogKitError(channel->setMode(FMOD_3D));
        }
        else
        {
            GameObject* gameObject = GetGameObjectPtr();
            WarningWithContext(FormatString("Only custom filters can be played. Please add a custom filter or an "
                                             "audioclip to the audiosource (%s).",
                                             gameObject ? gameObject->GetName() : "")
                                    .c_str(),
                                this);
        }
    }
    if (!channel)
        return;

    channel->setChannelGroup(dryGroup);
    // Runs after customFilterDSP is set, since that field is how the attach step knows which DSP
    // to skip.
    AttachFilterDSPs();
    // The rolloff callback finds the source through this pointer; a channel without it gets a gain
    // of 0.
    channel->setUserData(this);
    ApplyAllToChannels();
    UpdateChannel3D(channel, nullptr);
    channel->setPosition(startSample, FMOD_TIMEUNIT_PCM);

    // The start time is set while the pause state is still to be decided below, so that the delay
    // is in force before the channel is released.
    manager.ScheduleSource(*this, delay);

    pausedByUser = false;
    // A system-wide pause holds new sounds too, unless this source ignores the listener's pause.
    // The channel then waits and the manager is told that it joined in the paused state.
    const bool pausedNow = manager.IsPaused() && !ignoreListenerPause;
    channel->setPaused(pausedNow);
    manager.AddSource(*this, pausedNow);
}

// Starts a clip on its own channel next to whatever is playing. The record belongs to oneShots
// from the push_back onwards and is deleted when it is stopped, when it ends, or with the source;
// if no channel could be made it is deleted here.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (!CanPlay())
        return;
    AudioManager& manager = *GetAudioManager();
    SetupGroups();
    auto* record = new OneShot();
    record->channel = clip.CreateChannel(this);
    if (!record->channel)
    {
        delete record;
        return;
    }
    AttachFilterDSPs();
    record->channel->setUserData(TaggedOneShot(record));
    record->clip = &clip;
    record->volumeScale = volumeScale;
    record->source = this;

    if (dryGroup)
        record->channel->setChannelGroup(dryGroup);
    if (Transform* transform = GetGameObject().GetTransformComponent())
    {
        const FMOD_VECTOR position = KitVector(transform->GetPosition());
        // Velocity starts at zero, so there is no Doppler shift until the first UpdateChannel3D
        // supplies a measured one.
        const FMOD_VECTOR still{0.0f, 0.0f, 0.0f};
        record->channel->set3DAttributes(&position, &still);
    }
    // The record must be in the list before the settings are applied, because the setters reach
    // one-shots by walking that list. Volume is combined there: a source at 0.5 with a scale of
    // 0.5 plays at 0.25.
    oneShots.push_back(record);
    ApplyAllToChannels();

    const bool pausedNow = manager.IsPaused() && !ignoreListenerPause;
    record->channel->setPaused(pausedNow);
    manager.AddSource(*this, pausedNow);
}

void AudioSource::Stop(bool stopOneShots)
{
    hasScheduledStart = hasScheduledEnd = false;
    if (channel)
    {
        channel->stop();
        channel = nullptr;
    }
    if (stopOneShots)
    {
        for (OneShot* record : oneShots)
        {
            record->channel->stop();
            delete record;
        }
        oneShots.clear();
    }
    ReleaseCustomFilterDSP();
    // Remaining one-shots still run through the same groups, so the filters stay attached and the
    // source stays listed until the last of them is gone.
    if (oneShots.empty())
        RemoveFilterDSPsAndLeaveLists();
}

// Stops one channel, whether main or one-shot, and ignores a channel this source does not own.
// When it was the last one, the source also gives up its filters and list membership, just as Stop
// does.
void AudioSource::StopChannel(FMOD::Channel* which)
{
    if (!which)
        return;
    if (which == channel)
    {
        hasScheduledStart = hasScheduledEnd = false;
        channel->stop();
        channel = nullptr;
        ReleaseCustomFilterDSP();
    }
    else
    {
        auto it = std::find_if(oneShots.begin(), oneShots.end(),
                               [which](const OneShot* record) { return record->channel == which; });
        if (it == oneShots.end())
            return;
        OneShot* record = *it;
        oneShots.erase(it);
        record->channel->stop();
        delete record;
    }
    if (!channel && oneShots.empty())
        RemoveFilterDSPsAndLeaveLists();
}

void AudioSource::Pause()
{
    // Remembered separately from the channel's state so that IsPlaying can tell a pause asked for
    // here from one imposed by the audio system.
    pausedByUser = true;
    if (channel)
        channel->setPaused(true);
}

bool AudioSource::IsPlaying()
{
    if (!channel)
        return false;
    bool playing = false;
    channel->isPlaying(&playing);
    bool isPaused = false;
    if (channel->getPaused(&isPaused) != FMOD_OK)
        return false;
    // Without a user pause, a channel whose handle still answers counts as playing, even while the
    // audio system holds it paused. After a user pause, the channel's real state decides.
    if (!pausedByUser)
        return true;
    return playing && !isPaused;
}

// ---------------------------------------------------------------------------
// Settings

void AudioSource::ApplyAllToChannels()
{
    SetupGroups();
    SetDopplerLevel(DopplerLevel);
    SetPitch(m_Pitch);
    SetPriority(Priority);
    SetMinDistance(MinDistance);
    SetMaxDistance(MaxDistance);
    SetPan(Pan2D);
    SetVolume(m_Volume);
    SetLoop(Loop);
    SetMute(Mute);
    if (channel)
        if (AudioClip* clip = GetClip())
            channel->setMode(clip->m_3D ? FMOD_3D : FMOD_2D);
}

void AudioSource::SetVolume(float volume)
{
    m_Volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (channel)
        channel->setVolume(m_Volume);
    for (OneShot* record : oneShots)
        record->channel->setVolume(m_Volume * record->volumeScale);
}

void AudioSource::SetPitch(float pitch)
{
    if (std::isinf(pitch))
    {
        ErrorStringObject("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", this);
        return;
    }
    if (std::isnan(pitch))
    {
        ErrorStringObject("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", this);
        return;
    }
    // Clips with a download are kept at 0 to 3, so they cannot be played backwards with a negative
    // pitch.
    if (IsWebClip())
        pitch = std::clamp(pitch, 0.0f, 3.0f);
    m_Pitch = pitch;
    auto apply = [pitch](FMOD::Channel* target) {
        FMOD::Sound* sound = nullptr;
        float frequency = 0.0f;
        if (target->getCurrentSound(&sound) != FMOD_OK || !sound ||
            sound->getDefaults(&frequency, nullptr, nullptr, nullptr) != FMOD_OK)
            return;
        // Scales the sound's default frequency, not the channel's current one, so repeated calls
        // do not compound: 44100 Hz at pitch 1.5 is 66150 Hz however often it is applied.
        target->setFrequency(frequency * pitch);
    };
    // With no clip the main channel plays a filter DSP, which has no sound to read a default
    // frequency from.
    if (channel && GetClip())
        apply(channel);
    for (OneShot* record : oneShots)
        apply(record->channel);
}

void AudioSource::SetPriority(int priority)
{
    Priority = std::clamp(priority, 0, 255);
    if (channel)
        channel->setPriority(Priority);
    for (OneShot* record : oneShots)
        record->channel->setPriority(Priority);
}

void AudioSource::SetLoop(bool loop)
{
    Loop = loop;
    if (channel)
        channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    // One-shots never loop, whatever the source is set to. They have to end by themselves for
    // UpdateSource to collect them.
    for (OneShot* record : oneShots)
        record->channel->setMode(FMOD_LOOP_OFF);
}

void AudioSource::SetMute(bool mute)
{
    Mute = mute;
    if (channel)
        channel->setMute(mute);
    for (OneShot* record : oneShots)
        record->channel->setMute(mute);
}

void AudioSource::SetDopplerLevel(float level)
{
    DopplerLevel = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 5.0f);
    if (channel)
        channel->set3DDopplerLevel(DopplerLevel);
    for (OneShot* record : oneShots)
        record->channel->set3DDopplerLevel(DopplerLevel);
}

void AudioSource::ApplyDistances()
{
    if (channel)
        channel->set3DMinMaxDistance(MinDistance, MaxDistance);
    for (OneShot* record : oneShots)
        record->channel->set3DMinMaxDistance(MinDistance, MaxDistance);
}

void AudioSource::SetMinDistance(float distance)
{
    MinDistance = std::isnan(distance) ? 0.0f : std::max(0.0f, distance);
    ApplyDistances();
}

void AudioSource::SetMaxDistance(float distance)
{
    // The maximum never drops below the minimum: asking for 4 with a minimum of 10 stores 10, and
    // NaN also gives the minimum.
    MaxDistance = std::isnan(distance) ? MinDistance : std::max(distance, MinDistance);
    ApplyDistances();
}

void AudioSource::SetPan(float pan)
{
    Pan2D = std::isnan(pan) ? 0.0f : std::clamp(pan, -1.0f, 1.0f);
    if (channel)
        channel->setPan(Pan2D);
    for (OneShot* record : oneShots)
        record->channel->setPan(Pan2D);
}

// ---------------------------------------------------------------------------
// Life cycle

void AudioSource::EnterActiveState()
{
    GameObject* gameObject = GetGameObjectPtr();
    // The IsPlaying test keeps a repeated activation from restarting a sound that is already
    // running.
    if (m_PlayOnAwake && IsPlayModeActive() && !IsPlaying() && gameObject && gameObject->IsActiveInHierarchy() &&
        GetEnabled())
        Play(0.0);
}

void AudioSource::LeaveActiveState()
{
    Stop(true);
}

void AudioSource::Deactivate(int mode)
{
    if (mode == 1)
        return;
    Super::Deactivate(mode);
    // The groups are not needed while inactive; SetupGroups creates them again on the next play.
    ReleaseGroups();
}

void AudioSource::Cleanup()
{
    Stop(true);
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        // Built-in filters and script filters give their DSPs back; both make new ones on
        // their next use after the sound system restarts.
        const AudioScriptHooks& hooks = GetAudioScriptHooks();
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            const int classID = gameObject->GetComponentClassIDAtIndex(i);
            if (Object::IsDerivedFrom(classID, AudioFilter::kClassID))
            {
                if (auto* filter = dynamic_cast<AudioFilter*>(gameObject->GetComponentAtIndex(i)))
                    filter->ReleaseDSP();
            }
            else if (Object::IsDerivedFrom(classID, kClassRiziBehaviour) && hooks.getScriptFilterDSP)
            {
                auto* behaviour = dynamic_cast<Behaviour*>(gameObject->GetComponentAtIndex(i));
                // Passing false fetches the DSP only if it exists, so none is created just to be
                // released.
                FMOD::DSP* dsp = behaviour ? hooks.getScriptFilterDSP(*behaviour, false) : nullptr;
                void* userData = nullptr;
                if (dsp && dsp->getUserData(&userData) == FMOD_OK && userData)
                    static_cast<AudioCustomFilter*>(userData)->ReleaseDSP();
            }
        }
    }
    ReleaseGroups();
}

// ---------------------------------------------------------------------------
// The audio-system pause

void AudioSource::PauseOneShots()
{
    for (OneShot* record : oneShots)
        record->channel->setPaused(true);
}

// Applies the current pause state instead of simply unpausing, so a one-shot stays held if the
// system is still paused and the source does not ignore that.
void AudioSource::ResumeOneShots()
{
    AudioManager* manager = GetAudioManager();
    const bool pausedNow = manager && manager->IsPaused() && !ignoreListenerPause;
    for (OneShot* record : oneShots)
        record->channel->setPaused(pausedNow);
}

// Moves pending start and end times later by the given number of samples on the DSP clock. Only
// times flagged as scheduled are touched, and a main channel is required.
void AudioSource::ShiftScheduledTimes(uint64_t samples)
{
    if (!channel)
        return;
    auto shift = [this, samples](FMOD_DELAYTYPE type) {
        unsigned int high = 0, low = 0;
        if (channel->getDelay(type, &high, &low) != FMOD_OK)
            return;
        // FMOD splits the 64-bit clock into two 32-bit halves. Joining them before adding lets a
        // carry cross over: high 0 and low 0xFFFFFFFF plus 1 becomes high 1 and low 0.
        const uint64_t value = ((static_cast<uint64_t>(high) << 32) | low) + samples;
        channel->setDelay(type, static_cast<unsigned int>(value >> 32), static_cast<unsigned int>(value));
    };
    if (hasScheduledStart)
        shift(FMOD_DELAYTYPE_DSPCLOCK_START);
    if (hasScheduledEnd)
        shift(FMOD_DELAYTYPE_DSPCLOCK_END);
}

// ---------------------------------------------------------------------------
// 3D update and rolloff

void AudioSource::Update()
{
    // The phase is worked out on first use and kept once it is non-zero. Value 2 updates from here
    // and value 1 from FixedUpdate, so a source is not updated by both.
    if (updatePhase == 0)
        if (GameObject* gameObject = GetGameObjectPtr())
            updatePhase = AudioManager::GetAutomaticUpdateMode(*gameObject);
    if (updatePhase == 2)
        UpdateSource();
}

void AudioSource::FixedUpdate()
{
    if (updatePhase == 0)
        if (GameObject* gameObject = GetGameObjectPtr())
            updatePhase = AudioManager::GetAutomaticUpdateMode(*gameObject);
    if (updatePhase == 1)
        UpdateSource();
}

void AudioSource::UpdateSource()
{
    GameObject* gameObject = GetGameObjectPtr();
    if (!GetEnabled() || !gameObject || !gameObject->IsActiveInHierarchy())
        return;
    // The index advances only when a record is kept, because erasing moves the next one into the
    // same slot. A record goes when its channel has finished or its handle has become invalid.
    for (size_t i = 0; i < oneShots.size();)
    {
        OneShot* record = oneShots[i];
        bool playing = true;
        record->channel->isPlaying(&playing);
        if (playing && UpdateChannel3D(record->channel, record))
        {
            ++i;
            continue;
        }
        record->channel->stop();
        delete record;
        oneShots.erase(oneShots.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (channel)
    {
        bool isPaused = false;
        // FMOD invalidates the handle when a sound ends or its channel is reused. The pointer and
        // schedule flags are then dropped so that later calls do not act on a dead channel.
        if (channel->getPaused(&isPaused) == FMOD_ERR_INVALID_HANDLE)
        {
            hasScheduledStart = hasScheduledEnd = false;
            channel = nullptr;
        }
        else if (!isPaused)
            UpdateChannel3D(channel, nullptr);
    }
}

// Sends position and velocity to FMOD and, when a listener exists, the values that depend on
// distance. Returns false only for a null channel or an invalid handle, which UpdateSource takes
// as the sign to discard a one-shot.
bool AudioSource::UpdateChannel3D(FMOD::Channel* target, OneShot*)
{
    if (!target)
        return false;
    bool playing = false;
    if (target->isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE)
        return false;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = gameObject ? gameObject->GetTransformComponent() : nullptr;
    const Vector3f position = transform ? transform->GetPosition() : lastPosition;

    // A rigid body on the source's own game object reports its velocity through the
    // physics module; otherwise (or without a physics module) the step since the last
    // update over the frame time stands in for it.
    Vector3f velocity;
    Object* body = gameObject ? gameObject->FindComponentDerivedFrom(kClassRigidbody) : nullptr;
    IPhysics* physics = body ? GetIPhysics() : nullptr;
    if (physics)
        velocity = physics->GetRigidbodyVelocity(body);
    else
    {
        float inverseDelta = 1.0f;
        if (TimeManager* time = GetTimeManager())
            inverseDelta = time->GetInvDeltaTime();
        // Turns a step into units per second: 0.5 units moved at an inverse delta of 60 gives a
        // speed of 30.
        velocity = (position - lastPosition) * inverseDelta;
    }
    const FMOD_VECTOR kitPosition = KitVector(position);
    const FMOD_VECTOR kitVelocity = KitVector(velocity);
    target->set3DAttributes(&kitPosition, &kitVelocity);

    AudioManager* manager = GetAudioManager();
    AudioListener* listener = manager ? manager->GetListener() : nullptr;
    GameObject* listenerObject = listener ? listener->GetGameObjectPtr() : nullptr;
    Transform* listenerTransform = listenerObject ? listenerObject->GetTransformComponent() : nullptr;
    if (listenerTransform)
    {
        const float distance = Magnitude(position - listenerTransform->GetPosition());
        // Curves are read at the fraction of MaxDistance: 125 units with a maximum of 500 gives
        // 0.25. Beyond the last key the helper holds that key's time.
        const float t = distance / MaxDistance;
        target->set3DPanLevel(EvaluateClampedToRange(panLevelCustomCurve, t));
        // The curve stores spread as a fraction of a full circle, so 0.5 becomes 180 degrees.
        if (GetClip())
            target->set3DSpread(EvaluateClampedToRange(spreadCustomCurve, t) * 360.0f);
        if (AudioLowPassFilter* lowPass =
                gameObject ? dynamic_cast<AudioLowPassFilter*>(gameObject->FindComponentDerivedFrom(
                                 AudioLowPassFilter::kClassID))
                           : nullptr)
        {
            // With fewer than two keys there is no curve over distance, and the filter's cutoff is
            // left as it is.
            if (lowPass->lowpassLevelCustomCurve.GetKeyCount() >= 2)
            {
                const float v = EvaluateClampedToRange(lowPass->lowpassLevelCustomCurve, t);
                // Maps the curve value to a falling cutoff in hertz: 0 gives 22000, 0.5 gives
                // 11005 and 1 gives 10.
                lowPass->m_CutoffFrequency = 22000.0f - 21990.0f * v;
                lowPass->Update();
            }
        }
    }
    lastPosition = position;
    return true;
}

// Turns a distance into a gain from 0 to 1: mode 0 is inverse distance, mode 1 a straight line,
// mode 2 the custom curve, and any other mode applies no attenuation.
float AudioSource::EvaluateRolloff(float distance)
{
    const float minDistance = MinDistance;
    const float maxDistance = MaxDistance;
    float gain = 1.0f;
    switch (rolloffMode)
    {
    case 0:
    {
        AudioManager* manager = GetAudioManager();
        const float scale = manager ? manager->GetRolloffScale() : 1.0f;
        float d = distance;
        // The manager's scale stretches only the part beyond the minimum distance. With minimum 1,
        // scale 2 and distance 5, d is 1 + 2 * 4 = 9 and the gain 1/9. Closer than the minimum the
        // ratio exceeds 1 and the final clamp gives full volume.
        if (distance > minDistance && scale != 1.0f)
            d = minDistance + scale * (distance - minDistance);
        gain = minDistance / std::max(0.000001f, d);
        break;
    }
    case 1:
    {
        const float range = maxDistance - minDistance;
        // With minimum 10, maximum 110 and distance 35 the gain is 75 / 100 = 0.75. An empty range
        // would divide by zero, so it gives full volume instead.
        gain = range > 0.0f ? (maxDistance - distance) / range : 1.0f;
        break;
    }
    case 2:
        gain = maxDistance > 0.0f ? rolloffCustomCurve.Evaluate(distance / maxDistance) : 1.0f;
        break;
    default:
        gain = 1.0f;
        break;
    }
    // A NaN distance or curve value attenuates fully rather than reaching the mix.
    if (std::isnan(gain))
        return 0.0f;
    return std::clamp(gain, 0.0f, 1.0f);
}

// FMOD calls a plain function with just a channel, so the source is looked up from user data. Main
// channels and one-shots both resolve to their source and share its rolloff settings; an
// unresolved channel is silent.
float F_CALLBACK AudioSource::RolloffCallback(FMOD_CHANNEL* kitChannel, float distance)
{
    AudioSource* source = GetSourceFromChannel(reinterpret_cast<FMOD::Channel*>(kitChannel));
    if (!source)
        return 0.0f;
    return source->EvaluateRolloff(distance);
}
