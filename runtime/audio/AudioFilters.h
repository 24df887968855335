#pragma once
// Audio filters: components that put one DSP unit of the audio kit into the sound
// path. The six built-in filters own a DSP of a fixed type whose parameters mirror
// their serialized fields; a script component whose script defines
// "OnAudioFilterRead" gets a script filter, a DSP that hands every sample block to
// the script. Also AudioBehaviour, the base of the listener and the source.
#include "platform/audiokit/AudioKit.h"
#include "runtime/core/math/AnimationCurve.h"
#include "runtime/player/Behaviour.h"

#include <cstdint>

class Component;

// What the scripting bridge installs so that script filters can reach scripts.
// Every entry may be null (no script runtime).
struct AudioScriptHooks
{
    // Script float arrays, held by strong handles.
    uintptr_t (*newFloatArray)(int length);
    float* (*floatArrayData)(uintptr_t array);
    void (*releaseFloatArray)(uintptr_t array);
    // Whether the component has a script object.
    bool (*hasScriptObject)(Behaviour& owner);
    // Calls the script's "OnAudioFilterRead"(array, channels); false when it threw
    // (the exception is logged with the owner as context).
    bool (*invokeFilterRead)(Behaviour& owner, uintptr_t array, int channels);
    // The script filter DSP of a script component: with create, made when the script
    // defines the callback and the component is active; null when it has none.
    FMOD::DSP* (*getScriptFilterDSP)(Behaviour& component, bool create);
    // Counted attachment of the calling (kit) thread to the script runtime.
    uintptr_t (*attachThread)();
    bool (*detachThread)();
};
void SetAudioScriptHooks(const AudioScriptHooks* hooks);
const AudioScriptHooks& GetAudioScriptHooks();

// The abstract base of AudioListener and AudioSource.
class AudioBehaviour : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 180;

    AudioBehaviour(MemoryLabel label, int mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass();
};

class AudioFilter : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 181;
    static constexpr int kNoDSP = 0x10000;

    AudioFilter(MemoryLabel label, int mode, int dspType) : Behaviour(label, mode), dspType(dspType) {}
    ~AudioFilter() override;
    int GetClassID() const override { return kClassID; }
    void PostLoad(int mode) override;
    void EnterActiveState() override;
    void LeaveActiveState() override;

    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    // Every filter sends its fields to its DSP each update.
    void Update() override { PushParameters(); }

    // The DSP, made when missing (null without a sound system).
    FMOD::DSP* GetDSP();
    FMOD::DSP* PeekDSP() const { return dsp; }
    void ReleaseDSP();
    int GetDSPType() const { return dspType; }

    static void RegisterClass();

protected:
    void CreateDSP();
    // Sends the fields to the DSP.
    virtual void PushParameters() = 0;
    void SetParameter(int index, float value);

    int32_t dspType;
    FMOD::DSP* dsp = nullptr;
};

class AudioChorusFilter : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 166;
    AudioChorusFilter(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DryMix, "m_DryMix");
        transfer.Transfer(m_WetMix1, "m_WetMix1");
        transfer.Transfer(m_WetMix2, "m_WetMix2");
        transfer.Transfer(m_WetMix3, "m_WetMix3");
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_Rate, "m_Rate");
        transfer.Transfer(m_Depth, "m_Depth");
    }
    static void RegisterClass();

    float m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth;

protected:
    void PushParameters() override;
};

class AudioDistortionFilter : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 170;
    AudioDistortionFilter(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DistortionLevel, "m_DistortionLevel");
    }
    static void RegisterClass();

    float m_DistortionLevel;

protected:
    void PushParameters() override;
};

class AudioEchoFilter : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 168;
    AudioEchoFilter(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Delay, "m_Delay");
        transfer.Transfer(m_DecayRatio, "m_DecayRatio");
        transfer.Transfer(m_WetMix, "m_WetMix");
        transfer.Transfer(m_DryMix, "m_DryMix");
    }
    static void RegisterClass();

    uint32_t m_Delay;
    float m_DecayRatio, m_DryMix, m_WetMix;

protected:
    void PushParameters() override;
};

class AudioHighPassFilter : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 165;
    AudioHighPassFilter(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_HighpassResonanceQ, "m_HighpassResonanceQ");
    }
    static void RegisterClass();

    float m_CutoffFrequency, m_HighpassResonanceQ;

protected:
    void PushParameters() override;
};

class AudioLowPassFilter : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 169;
    AudioLowPassFilter(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.SetVersion(3);
        transfer.Transfer(m_CutoffFrequency, "m_CutoffFrequency");
        transfer.Transfer(m_LowpassResonanceQ, "m_LowpassResonanceQ");
        transfer.Transfer(lowpassLevelCustomCurve, "lowpassLevelCustomCurve");
    }
    static void RegisterClass();

    AnimationCurve lowpassLevelCustomCurve;
    float m_CutoffFrequency, m_LowpassResonanceQ;

protected:
    void PushParameters() override;
};

class AudioReverbFilter : public AudioFilter
{
public:
    using Super = AudioFilter;
    static constexpr int kClassID = 164;
    static constexpr int kUserPreset = 27;
    AudioReverbFilter(MemoryLabel label, int mode);
    int GetClassID() const override { return kClassID; }
    void CheckConsistency() override;
    void Reset() override;
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_DryLevel, "m_DryLevel");
        transfer.Transfer(m_Room, "m_Room");
        transfer.Transfer(m_RoomHF, "m_RoomHF");
        transfer.Transfer(m_RoomRolloff, "m_RoomRolloff");
        transfer.Transfer(m_DecayTime, "m_DecayTime");
        transfer.Transfer(m_DecayHFRatio, "m_DecayHFRatio");
        transfer.Transfer(m_ReflectionsLevel, "m_ReflectionsLevel");
        transfer.Transfer(m_ReverbLevel, "m_ReverbLevel");
        transfer.Transfer(m_ReverbDelay, "m_ReverbDelay");
        transfer.Transfer(m_Diffusion, "m_Diffusion");
        transfer.Transfer(m_Density, "m_Density");
        transfer.Transfer(m_HFReference, "m_HFReference");
        transfer.Transfer(m_RoomLF, "m_RoomLF");
        transfer.Transfer(m_LFReference, "m_LFReference");
        transfer.Transfer(m_ReflectionsDelay, "m_ReflectionsDelay");
        transfer.Transfer(m_ReverbPreset, "m_ReverbPreset");
    }
    static void RegisterClass();

    float m_DryLevel, m_Room, m_RoomHF, m_RoomRolloff, m_DecayTime, m_DecayHFRatio, m_ReflectionsLevel;
    float m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion, m_Density, m_HFReference, m_RoomLF,
        m_LFReference;
    int32_t m_ReverbPreset;

protected:
    void PushParameters() override;
};

// The values of one of the kit's 27 reverb presets that filters and zones copy.
struct AudioReverbPresetRow
{
    int room, roomHF;
    float decayTime, decayHFRatio;
    int reflections;
    float reflectionsDelay;
    int reverb;
    float reverbDelay, diffusion, density;
};
constexpr int kReverbPresetCount = 27;
// Rows 0..26; RoomLF 0, HFReference 5000 and LFReference 250 in every row.
const AudioReverbPresetRow& GetReverbPresetRow(int index);

// A script component's filter: a kit DSP whose read callback hands the sample
// block to the component's "OnAudioFilterRead". Owned by the component.
class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(Behaviour* owner);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // The DSP, made (bypassed) when missing; null without a sound system.
    FMOD::DSP* GetDSP();
    FMOD::DSP* PeekDSP() const { return dsp; }
    // Releases the DSP (audio shut-down); the next GetDSP makes a new one.
    void ReleaseDSP();
    Behaviour* GetOwner() const { return owner; }
    // The source playing this DSP as its main channel (sources set and clear it); it
    // stops when the filter goes.
    void* playingSource = nullptr;

    static FMOD_RESULT F_CALLBACK ReadCallback(FMOD_DSP_STATE* state, float* inBuffer, float* outBuffer,
                                               unsigned int length, int inChannels, int outChannels);

private:
    void CreateDSP();

    FMOD::DSP* dsp = nullptr;
    Behaviour* owner;
};
