#pragma once
// The component that plays sound from a game object. It owns one main kit channel
// (its clip, or a script filter's DSP when it has no clip), the channels PlayOneShot
// starts, and a dry and a wet channel group through which all of them reach one of
// the manager's four top groups. It pushes its settings to every channel it owns,
// hands delayed starts to the manager's scheduler, and every frame (or fixed step)
// places its channels in 3D; the kit asks it for each 3D channel's distance
// attenuation. Main thread only.
#include "runtime/audio/AudioFilters.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/core/math/Vector.h"
#include "runtime/serialize/PPtr.h"

#include <cstdint>
#include <vector>

class AudioClip;
class AudioCustomFilter;

class AudioSource : public AudioBehaviour
{
public:
    using Super = AudioBehaviour;
    static constexpr int kClassID = 82;

    // A channel started by PlayOneShot. Its kit user data is the record's address with
    // bit 0 set.
    struct OneShot
    {
        FMOD::Channel* channel = nullptr;
        AudioClip* clip = nullptr;
        float volumeScale = 1.0f;
        AudioSource* source = nullptr;
    };

    AudioSource(MemoryLabel label, int mode);
    ~AudioSource() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void CheckConsistency() override;
    void Reset() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_audioClip, "m_audioClip");
        transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", 0x800);
        transfer.Align();
        transfer.Transfer(m_Volume, "m_Volume");
        transfer.Transfer(m_Pitch, "m_Pitch");
        transfer.Transfer(Loop, "Loop");
        transfer.Transfer(Mute, "Mute");
        transfer.Align();
        transfer.Transfer(Priority, "Priority");
        transfer.Transfer(DopplerLevel, "DopplerLevel");
        transfer.Transfer(MinDistance, "MinDistance");
        transfer.Transfer(MaxDistance, "MaxDistance");
        transfer.Transfer(Pan2D, "Pan2D");
        transfer.Transfer(rolloffMode, "rolloffMode");
        transfer.Transfer(BypassEffects, "BypassEffects");
        transfer.Transfer(BypassListenerEffects, "BypassListenerEffects");
        transfer.Transfer(BypassReverbZones, "BypassReverbZones");
        transfer.Align();
        transfer.Transfer(rolloffCustomCurve, "rolloffCustomCurve");
        transfer.Transfer(panLevelCustomCurve, "panLevelCustomCurve");
        transfer.Transfer(spreadCustomCurve, "spreadCustomCurve");
    }

    void Deactivate(int mode) override;
    void Update() override;
    void FixedUpdate() override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    static void RegisterClass();
    static void InitClass();

    // Playback. delay 0 starts now, a negative delay |delay| seconds after the current
    // audio clock, a positive one at that absolute time of unpaused audio.
    void Play(double delay = 0.0);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    void StopChannel(FMOD::Channel* channel);
    void Pause();
    bool IsPlaying();

    AudioClip* GetClip() const;
    void SetClip(AudioClip* clip);

    void SetVolume(float volume);
    float GetVolume() const { return m_Volume; }
    void SetPitch(float pitch);
    float GetPitch() const { return m_Pitch; }
    void SetPriority(int priority);
    int GetPriority() const { return Priority; }
    void SetLoop(bool loop);
    bool GetLoop() const { return Loop; }
    void SetMute(bool mute);
    void SetDopplerLevel(float level);
    void SetMinDistance(float distance);
    void SetMaxDistance(float distance);
    float GetMinDistance() const { return MinDistance; }
    float GetMaxDistance() const { return MaxDistance; }
    void SetPan(float pan);
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }

    // For the manager: the audio-system pause, a restart and shut-down.
    void PauseOneShots();
    void ResumeOneShots();
    void ShiftScheduledTimes(uint64_t samples);
    void Cleanup();
    void ApplyAllToChannels();
    void SetupGroups();
    void ReleaseGroups();
    void AttachFilterDSPs();

    AudioListNode<AudioSource>& GetListNode() { return m_ListNode; }
    AudioListNode<AudioSource>& GetScheduleNode() { return m_ScheduleNode; }

    // The per-frame 3D step and the kit's distance attenuation.
    void UpdateSource();
    bool UpdateChannel3D(FMOD::Channel* channel, OneShot* oneShot);
    float EvaluateRolloff(float distance);
    static float F_CALLBACK RolloffCallback(FMOD_CHANNEL* channel, float distance);

    // Read by tests and the manager.
    FMOD::Channel* GetChannel() const { return channel; }
    const std::vector<OneShot*>& GetOneShots() const { return oneShots; }
    FMOD::ChannelGroup* GetDryGroup() const { return dryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return wetGroup; }
    bool HasScheduledStart() const { return hasScheduledStart; }
    bool HasScheduledEnd() const { return hasScheduledEnd; }
    bool IsPausedByUser() const { return pausedByUser; }
    int GetUpdatePhase() const { return updatePhase; }

    // Serialized settings.
    AnimationCurve panLevelCustomCurve;
    AnimationCurve spreadCustomCurve;
    AnimationCurve rolloffCustomCurve;
    int32_t Priority = 128;
    float DopplerLevel = 1.0f;
    float MinDistance = 1.0f;
    float MaxDistance = 500.0f;
    float Pan2D = 0.0f;
    float m_Pitch = 1.0f;
    float m_Volume = 1.0f;
    int32_t rolloffMode = 0;
    bool Loop = false;
    bool Mute = false;
    bool BypassEffects = false;
    bool BypassListenerEffects = false;
    bool BypassReverbZones = false;
    bool ignoreListenerPause = false;
    bool ignoreListenerVolume = false;
    bool m_PlayOnAwake = true;
    PPtr<AudioClip> m_audioClip;
    uint32_t startSample = 0;
    double scheduledTime = 0.0;
    bool hasScheduledStart = false;
    bool hasScheduledEnd = false;

private:
    // Filter DSPs of the game object's components, in order; true when any.
    bool CollectFilterDSPs(std::vector<FMOD::DSP*>& dsps, bool create);
    void RemoveFilterDSPsAndLeaveLists();
    void ReleaseCustomFilterDSP();
    void ApplyVolume();
    void ApplyPitch();
    void ApplyDistances();
    bool CanPlay();
    bool IsWebClip() const;

    std::vector<OneShot*> oneShots;
    AudioListNode<AudioSource> m_ListNode;
    FMOD::Channel* channel = nullptr;
    AudioListNode<AudioSource> m_ScheduleNode;
    FMOD::ChannelGroup* dryGroup = nullptr;
    FMOD::ChannelGroup* wetGroup = nullptr;
    int32_t updatePhase = 0;
    Vector3f lastPosition{0.0f, 0.0f, 0.0f};
    bool pausedByUser = true;
    FMOD::DSP* customFilterDSP = nullptr;
};

// The source owning a kit channel (main or one-shot), from the channel's user data.
AudioSource* GetSourceFromChannel(FMOD::Channel* channel);
