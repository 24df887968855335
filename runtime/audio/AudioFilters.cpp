/*
 * Manages the kit DSP behind each audio filter and moves settings or script output into the sound.
 * A built-in filter makes its DSP on becoming active or on GetDSP, sends its fields through
 * PushParameters at each update, and bypasses the DSP while inactive instead of releasing it. A
 * script filter's DSP calls ReadCallback for its samples, which go through a pooled script array
 * and the installed hooks. Both kinds find the sound system through the audio manager when needed,
 * so without one the DSP is simply null and a later GetDSP tries again.
 */
#include "runtime/audio/AudioFilters.h"
#include "runtime/audio/AudioSource.h"

#include "runtime/audio/AudioManager.h"
#include "runtime/core/files/Log.h"
#include "runtime/core/threads/Thread.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/GameObject.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <cstring>

namespace
{
// Starts with every entry null, which means no script runtime; users test an entry before calling
// it.
AudioScriptHooks g_ScriptHooks{};

// Limits a value in place to low..high. The three arguments must share one type, since T is
// deduced from all of them.
template <class T>
void Clamp(T& value, T low, T high)
{
    value = std::min(std::max(value, low), high);
}

// Columns follow AudioReverbPresetRow: the generic row has room -1000, high-frequency room -100,
// decay 1.49 with ratio 0.83, reflections -2602 after 0.007, reverb 200 after 0.011, then
// diffusion and density 100. The row number is the serialized m_ReverbPreset, so reordering rows
// would change saved filters. The array has a fixed size, so a row left out would be filled with
// zeros without a compile error.
constexpr AudioReverbPresetRow kReverbPresets[kReverbPresetCount] = {
    {-10000, -10000, 1.0f, 1.0f, -2602, 0.007f, 200, 0.011f, 0.0f, 0.0f},  // off
    {-1000, -100, 1.49f, 0.83f, -2602, 0.007f, 200, 0.011f, 100.0f, 100.0f}, // generic
    {-1000, -6000, 0.17f, 0.1f, -1204, 0.001f, 207, 0.002f, 100.0f, 100.0f}, // padded cell
    {-1000, -454, 0.4f, 0.83f, -1646, 0.002f, 53, 0.003f, 100.0f, 100.0f},   // room
    {-1000, -1200, 1.49f, 0.54f, -370, 0.007f, 1030, 0.011f, 100.0f, 60.0f}, // bathroom
    {-1000, -6000, 0.5f, 0.1f, -1376, 0.003f, -1104, 0.004f, 100.0f, 100.0f}, // living room
    {-1000, -300, 2.31f, 0.64f, -711, 0.012f, 83, 0.017f, 100.0f, 100.0f},    // stone room
    {-1000, -476, 4.32f, 0.59f, -789, 0.02f, -289, 0.03f, 100.0f, 100.0f},    // auditorium
    {-1000, -500, 3.92f, 0.7f, -1230, 0.02f, -2, 0.029f, 100.0f, 100.0f},     // concert hall
    {-1000, 0, 2.91f, 1.3f, -602, 0.015f, -302, 0.022f, 100.0f, 100.0f},      // cave
    {-1000, -698, 7.24f, 0.33f, -1166, 0.02f, 16, 0.03f, 100.0f, 100.0f},     // arena
    {-1000, -1000, 10.05f, 0.23f, -602, 0.02f, 198, 0.03f, 100.0f, 100.0f},   // hangar
    {-1000, -4000, 0.3f, 0.1f, -1831, 0.002f, -1630, 0.03f, 100.0f, 100.0f},  // carpetted hallway
    {-1000, -300, 1.49f, 0.59f, -1219, 0.007f, 441, 0.011f, 100.0f, 100.0f},  // hallway
    {-1000, -237, 2.7f, 0.79f, -1214, 0.013f, 395, 0.02f, 100.0f, 100.0f},    // stone corridor
    {-1000, -270, 1.49f, 0.86f, -1204, 0.007f, -4, 0.011f, 100.0f, 100.0f},   // alley
    {-1000, -3300, 1.49f, 0.54f, -2560, 0.162f, -229, 0.088f, 79.0f, 100.0f}, // forest
    {-1000, -800, 1.49f, 0.67f, -2273, 0.007f, -1691, 0.011f, 50.0f, 100.0f}, // city
    {-1000, -2500, 1.49f, 0.21f, -2780, 0.3f, -1434, 0.1f, 27.0f, 100.0f},    // mountains
    {-1000, -1000, 1.49f, 0.83f, -10000, 0.061f, 500, 0.025f, 100.0f, 100.0f}, // quarry
    {-1000, -2000, 1.49f, 0.5f, -2466, 0.179f, -1926, 0.1f, 21.0f, 100.0f},   // plain
    {-1000, 0, 1.65f, 1.5f, -1363, 0.008f, -1153, 0.012f, 100.0f, 100.0f},    // parking lot
    {-1000, -1000, 2.81f, 0.14f, 429, 0.014f, 1023, 0.021f, 80.0f, 60.0f},    // sewer pipe
    {-1000, -4000, 1.49f, 0.1f, -449, 0.007f, 1700, 0.011f, 100.0f, 100.0f},  // underwater
    {-1000, 0, 8.39f, 1.39f, -115, 0.002f, 985, 0.03f, 100.0f, 100.0f},       // drugged
    {-1000, -400, 17.23f, 0.56f, -1713, 0.02f, -613, 0.03f, 100.0f, 100.0f},  // dizzy
    {-1000, -151, 7.56f, 0.91f, -626, 0.02f, 774, 0.03f, 100.0f, 100.0f},     // psychotic
};

// A DSP handle outlives its system's close; the kit then refuses it.
bool IsStale(FMOD::DSP* dsp)
{
    // The flag itself is not used; the query serves to learn whether the kit still knows the
    // handle. A null DSP is not stale, and other errors do not count as stale either.
    bool active = false;
    return dsp && dsp->getActive(&active) == FMOD_ERR_INVALID_HANDLE;
}

// Null when there is no audio manager or it has no system; callers check before making a DSP.
FMOD::System* KitSystem()
{
    AudioManager* manager = GetAudioManager();
    return manager ? manager->GetSystem() : nullptr;
}
} // namespace

void SetAudioScriptHooks(const AudioScriptHooks* hooks)
{
    // The table is copied, so the caller's struct need not outlive the call. Null puts all entries
    // back to null.
    g_ScriptHooks = hooks ? *hooks : AudioScriptHooks{};
}

const AudioScriptHooks& GetAudioScriptHooks()
{
    return g_ScriptHooks;
}

const AudioReverbPresetRow& GetReverbPresetRow(int index)
{
    // An index outside the table takes the nearest end: -1 gives row 0 and 27 gives row 26. The
    // reverb filter does not rely on this; it tests the range itself to tell a user preset apart.
    return kReverbPresets[std::clamp(index, 0, kReverbPresetCount - 1)];
}

// ---------------------------------------------------------------------------
// AudioBehaviour, AudioFilter

namespace
{
// Objects of classes AudioBehaviour and AudioFilter themselves, made when produced by class
// id: they join no manager, and the filter makes no effect unit.
class PlainAudioBehaviour final : public AudioBehaviour
{
public:
    using AudioBehaviour::AudioBehaviour;
    void EnterActiveState() override {}
    void LeaveActiveState() override {}
};

class PlainAudioFilter final : public AudioFilter
{
public:
    // With kNoDSP as its type, CreateDSP returns at once, so GetDSP stays null for this class.
    PlainAudioFilter(MemoryLabel label, int mode) : AudioFilter(label, mode, kNoDSP) {}

protected:
    void PushParameters() override {}
};
} // namespace

void AudioBehaviour::RegisterClass()
{
    // The base class is registered first, because the record below refers to it by id.
    EnsureClassRegistered(Super::kClassID);
    Object::RegisterClassRecord(kClassID, Super::kClassID, "AudioBehaviour", static_cast<int>(sizeof(AudioBehaviour)),
                                &CreateObjectOfClass<PlainAudioBehaviour>, true);
}

AudioFilter::~AudioFilter()
{
    ReleaseDSP();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioFilter)

void AudioFilter::RegisterClass()
{
    EnsureClassRegistered(Super::kClassID);
    // The size recorded is that of AudioFilter, while the factory makes the plain subclass:
    // AudioFilter has a pure virtual method and cannot be created itself. The subclass adds no
    // fields.
    Object::RegisterClassRecord(kClassID, Super::kClassID, "AudioFilter", static_cast<int>(sizeof(AudioFilter)),
                                &CreateObjectOfClass<PlainAudioFilter>, true);
}

// Does nothing when a DSP exists, so it may be called repeatedly. A failed creation leaves the
// pointer null for a later attempt.
void AudioFilter::CreateDSP()
{
    if (dsp || dspType == kNoDSP)
        return;
    FMOD::System* system = KitSystem();
    if (!system)
        return;
    system->createDSPByType(static_cast<FMOD_DSP_TYPE>(dspType), &dsp);
    // A DSP can be made for a disabled filter through GetDSP; bypass then lets the sound pass
    // unchanged until the filter becomes active.
    if (dsp)
        dsp->setBypass(!GetEnabled());
}

FMOD::DSP* AudioFilter::GetDSP()
{
    // The old handle is forgotten without a release, as it died with its system; CreateDSP then
    // makes a new one in the current system.
    if (IsStale(dsp))
        dsp = nullptr;
    CreateDSP();
    return dsp;
}

void AudioFilter::ReleaseDSP()
{
    if (dsp)
    {
        dsp->release();
        dsp = nullptr;
    }
}

void AudioFilter::EnterActiveState()
{
    if (!dsp)
        CreateDSP();
    // Parameters are sent before the bypass is lifted, so the filter is not heard with the kit's
    // defaults or old values.
    Update();
    if (dsp)
        dsp->setBypass(false);
}

// The DSP is kept, so becoming active again needs no new unit and the sound path stays as it is.
void AudioFilter::LeaveActiveState()
{
    if (dsp)
        dsp->setBypass(true);
}

void AudioFilter::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Sends freshly loaded values to a DSP that already exists; without one the built-in filters
    // send nothing.
    Update();
}

// Needs a DSP: the PushParameters methods check for null before calling it. The index is the kit's
// parameter number for this DSP type.
void AudioFilter::SetParameter(int index, float value)
{
    dsp->setParameter(index, value);
}

// ---------------------------------------------------------------------------
// The built-in filters

AudioChorusFilter::AudioChorusFilter(MemoryLabel label, int mode) : AudioFilter(label, mode, FMOD_DSP_TYPE_CHORUS)
{
    // The header gives the fields no initial values, so the constructor relies on Reset for them.
    // The qualified name makes plain that this class's own version runs, as virtual calls in a
    // constructor do not reach subclasses.
    AudioChorusFilter::Reset();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioChorusFilter)

void AudioChorusFilter::RegisterClass()
{
    RegisterClassRecordOf<AudioChorusFilter>("AudioChorusFilter", false);
}

void AudioChorusFilter::Reset()
{
    m_DryMix = m_WetMix1 = m_WetMix2 = m_WetMix3 = 0.5f;
    m_Delay = 40.0f;
    m_Rate = 0.8f;
    m_Depth = 0.03f;
}

// Only corrects the fields; the DSP gets the corrected values at the next update.
void AudioChorusFilter::CheckConsistency()
{
    Clamp(m_DryMix, 0.0f, 1.0f);
    Clamp(m_WetMix1, 0.0f, 1.0f);
    Clamp(m_WetMix2, 0.0f, 1.0f);
    Clamp(m_WetMix3, 0.0f, 1.0f);
    Clamp(m_Delay, 0.1f, 100.0f);
    Clamp(m_Rate, 0.0f, 20.0f);
    Clamp(m_Depth, 0.0f, 1.0f);
}

void AudioChorusFilter::PushParameters()
{
    if (!dsp)
        return;
    // The position in the array is the kit's parameter number, so the order matters: m_Delay, for
    // example, goes to parameter 4.
    const float values[] = {m_DryMix, m_WetMix1, m_WetMix2, m_WetMix3, m_Delay, m_Rate, m_Depth};
    for (int i = 0; i < 7; ++i)
        SetParameter(i, values[i]);
}

AudioDistortionFilter::AudioDistortionFilter(MemoryLabel label, int mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_DISTORTION)
{
    AudioDistortionFilter::Reset();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioDistortionFilter)

void AudioDistortionFilter::RegisterClass()
{
    RegisterClassRecordOf<AudioDistortionFilter>("AudioDistortionFilter", false);
}

void AudioDistortionFilter::Reset()
{
    m_DistortionLevel = 0.5f;
}

void AudioDistortionFilter::CheckConsistency()
{
    Clamp(m_DistortionLevel, 0.0f, 1.0f);
}

void AudioDistortionFilter::PushParameters()
{
    if (dsp)
        SetParameter(0, m_DistortionLevel);
}

AudioEchoFilter::AudioEchoFilter(MemoryLabel label, int mode) : AudioFilter(label, mode, FMOD_DSP_TYPE_ECHO)
{
    AudioEchoFilter::Reset();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioEchoFilter)

void AudioEchoFilter::RegisterClass()
{
    RegisterClassRecordOf<AudioEchoFilter>("AudioEchoFilter", false);
}

void AudioEchoFilter::Reset()
{
    m_Delay = 500;
    m_DecayRatio = 0.5f;
    m_DryMix = 1.0f;
    m_WetMix = 1.0f;
}

void AudioEchoFilter::CheckConsistency()
{
    // The delay is stored unsigned but compared as signed.
    int32_t delay = static_cast<int32_t>(m_Delay);
    Clamp(delay, 10, 5000);
    // A stored 4294967295 reads as -1 and becomes 10; compared as unsigned it would have become
    // 5000.
    m_Delay = static_cast<uint32_t>(delay);
    Clamp(m_DecayRatio, 0.0f, 1.0f);
    Clamp(m_DryMix, 0.0f, 1.0f);
    Clamp(m_WetMix, 0.0f, 1.0f);
}

void AudioEchoFilter::PushParameters()
{
    if (!dsp)
        return;
    SetParameter(0, static_cast<float>(m_Delay));
    SetParameter(1, m_DecayRatio);
    // Parameter 2 is the kit's maximum channel count, which is not a field of this filter, so the
    // numbers skip from 1 to 3. Dry comes before wet here, the reverse of the serialized order.
    SetParameter(3, m_DryMix);
    SetParameter(4, m_WetMix);
}

AudioHighPassFilter::AudioHighPassFilter(MemoryLabel label, int mode)
    : AudioFilter(label, mode, FMOD_DSP_TYPE_HIGHPASS)
{
    AudioHighPassFilter::Reset();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioHighPassFilter)

void AudioHighPassFilter::RegisterClass()
{
    RegisterClassRecordOf<AudioHighPassFilter>("AudioHighPassFilter", false);
}

void AudioHighPassFilter::Reset()
{
    m_CutoffFrequency = 5000.0f;
    m_HighpassResonanceQ = 1.0f;
}

void AudioHighPassFilter::CheckConsistency()
{
    // The cutoff is in hertz; the same limits apply to the low-pass filter.
    Clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    Clamp(m_HighpassResonanceQ, 1.0f, 10.0f);
}

void AudioHighPassFilter::PushParameters()
{
    if (!dsp)
        return;
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_HighpassResonanceQ);
}

AudioLowPassFilter::AudioLowPassFilter(MemoryLabel label, int mode) : AudioFilter(label, mode, FMOD_DSP_TYPE_LOWPASS)
{
    // Unlike the other filters, this constructor does not call Reset: the curve remains without
    // keys until CheckConsistency or Reset adds one.
    lowpassLevelCustomCurve.SetPreInfinity(2);
    lowpassLevelCustomCurve.SetPostInfinity(2);
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
}

IMPLEMENT_OBJECT_SERIALIZE(AudioLowPassFilter)

void AudioLowPassFilter::RegisterClass()
{
    RegisterClassRecordOf<AudioLowPassFilter>("AudioLowPassFilter", false);
}

void AudioLowPassFilter::Reset()
{
    m_CutoffFrequency = 5000.0f;
    m_LowpassResonanceQ = 1.0f;
    // Removes all keys, so that the check below puts in a single key made from the default cutoff.
    lowpassLevelCustomCurve.Assign(nullptr, nullptr);
    CheckConsistency();
}

void AudioLowPassFilter::CheckConsistency()
{
    Clamp(m_CutoffFrequency, 10.0f, 22000.0f);
    Clamp(m_LowpassResonanceQ, 1.0f, 10.0f);
    // An empty curve gets one key at 0 that matches the cutoff: 5000 gives 1 - 5000 / 22000, about
    // 0.773. It must follow the clamp, which keeps the value between 0 and about 0.9995. Existing
    // keys are left alone, even if the cutoff has changed.
    if (lowpassLevelCustomCurve.GetKeyCount() == 0)
        lowpassLevelCustomCurve.InsertKey(AnimationCurve::KeyframeType(0.0f, 1.0f - m_CutoffFrequency / 22000.0f));
}

void AudioLowPassFilter::PushParameters()
{
    if (!dsp)
        return;
    // The custom curve is not sent here; just the plain cutoff and resonance reach the DSP.
    SetParameter(0, m_CutoffFrequency);
    SetParameter(1, m_LowpassResonanceQ);
}

AudioReverbFilter::AudioReverbFilter(MemoryLabel label, int mode) : AudioFilter(label, mode, FMOD_DSP_TYPE_SFXREVERB)
{
    AudioReverbFilter::Reset();
}

IMPLEMENT_OBJECT_SERIALIZE(AudioReverbFilter)

void AudioReverbFilter::RegisterClass()
{
    RegisterClassRecordOf<AudioReverbFilter>("AudioReverbFilter", false);
}

void AudioReverbFilter::Reset()
{
    m_DryLevel = 0.0f;
    m_Room = 0.0f;
    m_RoomHF = 0.0f;
    m_RoomRolloff = 10.0f;
    m_DecayTime = 1.0f;
    m_DecayHFRatio = 0.5f;
    m_ReflectionsLevel = -10000.0f;
    m_ReverbLevel = 0.0f;
    m_ReverbDelay = 0.04f;
    m_Diffusion = 100.0f;
    m_Density = 100.0f;
    m_HFReference = 5000.0f;
    m_RoomLF = 0.0f;
    m_LFReference = 250.0f;
    m_ReflectionsDelay = 0.0f;
    // 27 is one past the last table row, so PushParameters leaves the fields as set above.
    m_ReverbPreset = kUserPreset;
}

void AudioReverbFilter::CheckConsistency()
{
    Clamp(m_DryLevel, -10000.0f, 0.0f);
    Clamp(m_Room, -10000.0f, 0.0f);
    Clamp(m_RoomHF, -10000.0f, 0.0f);
    Clamp(m_DecayTime, 0.1f, 20.0f);
    Clamp(m_DecayHFRatio, 0.1f, 2.0f);
    Clamp(m_ReflectionsLevel, -10000.0f, 1000.0f);
    Clamp(m_ReverbLevel, -10000.0f, 2000.0f);
    Clamp(m_ReverbDelay, 0.0f, 0.1f);
    Clamp(m_Diffusion, 0.0f, 100.0f);
    Clamp(m_Density, 0.0f, 100.0f);
    Clamp(m_HFReference, 20.0f, 20000.0f);
    Clamp(m_RoomLF, -10000.0f, 0.0f);
    Clamp(m_LFReference, 20.0f, 10000.0f);
}

void AudioReverbFilter::PushParameters()
{
    if (!dsp)
        return;
    // A preset from 0 to 26 writes its values into the fields themselves at each push, so manual
    // changes to those fields last until the next update. With preset 0, m_Room becomes -10000.
    // m_DryLevel is not part of a preset and keeps its own value.
    if (m_ReverbPreset >= 0 && m_ReverbPreset < kReverbPresetCount)
    {
        const AudioReverbPresetRow& row = kReverbPresets[m_ReverbPreset];
        m_Room = static_cast<float>(row.room);
        m_RoomHF = static_cast<float>(row.roomHF);
        m_RoomLF = 0.0f;
        m_ReflectionsLevel = static_cast<float>(row.reflections);
        m_ReverbLevel = static_cast<float>(row.reverb);
        m_DecayTime = row.decayTime;
        m_DecayHFRatio = row.decayHFRatio;
        m_ReverbDelay = row.reverbDelay;
        m_HFReference = 5000.0f;
        m_LFReference = 250.0f;
        m_Diffusion = row.diffusion;
        m_Density = row.density;
    }
    // Listed in the kit's parameter order, 0 to 13, which differs from the serialized order.
    // m_RoomRolloff is serialized but has no place here.
    const float values[] = {m_DryLevel,        m_Room,        m_RoomHF,           m_DecayTime,  m_DecayHFRatio,
                            m_ReflectionsLevel, m_ReflectionsDelay, m_ReverbLevel, m_ReverbDelay, m_Diffusion,
                            m_Density,          m_HFReference, m_RoomLF,           m_LFReference};
    for (int i = 0; i < 14; ++i)
        SetParameter(i, values[i]);
}

// ---------------------------------------------------------------------------
// Script filters

AudioCustomFilter::AudioCustomFilter(Behaviour* o) : owner(o)
{
    // The owner is set by now, which matters because the callback reads it through the DSP's user
    // data. Without a sound system this leaves the DSP null and GetDSP tries later.
    CreateDSP();
}

AudioCustomFilter::~AudioCustomFilter()
{
    // The source plays through this filter: it stops, its one-shots with it.
    if (playingSource)
        static_cast<AudioSource*>(playingSource)->Stop(true);
    if (dsp)
    {
        FMOD_RESULT result = dsp->release();
        if (result != FMOD_OK)
            ErrorString(FMODResultDescription(result));
        dsp = nullptr;
    }
}

void AudioCustomFilter::ReleaseDSP()
{
    if (!dsp)
        return;
    FMOD_RESULT result = dsp->release();
    if (result != FMOD_OK)
        ErrorString(FMODResultDescription(result));
    // Cleared even when the release failed, so the next GetDSP makes a new DSP instead of
    // returning this one.
    dsp = nullptr;
}

void AudioCustomFilter::CreateDSP()
{
    if (dsp)
        return;
    FMOD::System* system = KitSystem();
    if (!system)
        return;
    FMOD_DSP_DESCRIPTION description;
    // Zeroing leaves the callbacks and settings not named below unset, so the kit uses its
    // defaults for them.
    std::memset(&description, 0, sizeof(description));
    description.read = &AudioCustomFilter::ReadCallback;
    // The kit holds this raw pointer for the callback, so the filter must stay at one address
    // while its DSP lives; the class forbids copying.
    description.userdata = this;
    FMOD_RESULT result = system->createDSP(&description, &dsp);
    if (result != FMOD_OK)
    {
        ErrorString(FMODResultDescription(result));
        dsp = nullptr;
        return;
    }
    // Starts bypassed, so the script is not called until the bypass is lifted elsewhere.
    dsp->setBypass(true);
}

FMOD::DSP* AudioCustomFilter::GetDSP()
{
    if (IsStale(dsp))
        dsp = nullptr; // made again after the sound system restarted
    CreateDSP();
    return dsp;
}

// Called by the kit for each block, usually on its mixer thread. It copies the input into a script
// array, lets the script change it in place and copies the result out. It returns FMOD_OK on every
// path, so script trouble does not reach the kit as an error.
FMOD_RESULT F_CALLBACK AudioCustomFilter::ReadCallback(FMOD_DSP_STATE* state, float* inBuffer, float* outBuffer,
                                                       unsigned int length, int inChannels, int)
{
    void* userData = nullptr;
    reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(&userData);
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    if (!filter || !filter->owner || !filter->owner->GetEnabled())
        return FMOD_OK;
    const AudioScriptHooks& hooks = g_ScriptHooks;
    AudioManager* manager = GetAudioManager();
    if (!manager || !hooks.invokeFilterRead || !hooks.floatArrayData)
        return FMOD_OK;

    // A kit thread must be attached before it touches script arrays or calls the script; the main
    // thread needs no attachment. The result is kept so that the detach below matches it.
    const bool attach = !Thread::IsMainThread() && hooks.attachThread;
    if (attach)
        hooks.attachThread();
    // Samples are interleaved, so 1024 samples in 2 channels make 2048 floats.
    const int count = static_cast<int>(length) * inChannels;
    ScriptBufferPool& pool = manager->GetScriptBufferPool();
    // Zero means the pool has no buffer for this block, and the script is then not called.
    if (uintptr_t array = pool.GetFilterBuffer(count))
    {
        float* data = hooks.floatArrayData(array);
        std::memcpy(data, inBuffer, static_cast<size_t>(count) * sizeof(float));
        bool completed = true;
        // Without a script object the call is skipped and completed stays true, so the input is
        // copied to the output unchanged. A script that threw gives false, and its half-changed
        // data is not copied.
        if (!hooks.hasScriptObject || hooks.hasScriptObject(*filter->owner))
            completed = hooks.invokeFilterRead(*filter->owner, array, inChannels);
        if (completed)
            std::memcpy(outBuffer, data, static_cast<size_t>(count) * sizeof(float));
        // The buffer goes back to the pool whether or not the script completed, and before the
        // thread detaches.
        pool.ReleaseFilterBuffer(array);
    }
    if (attach && hooks.detachThread)
        hooks.detachThread();
    return FMOD_OK;
}
