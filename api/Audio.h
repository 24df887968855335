#pragma once
// VantaEngine.AudioClip, AudioListener, AudioSource and WebCamDevice: the script
// handles of the audio asset, the listener (its global volume), the playing voice
// on a game object, and the description of one camera device.
#include "api/Behaviours.h"
#include "api/VantaObject.h"
#include "objrt/array.h"
#include "objrt/delegate.h"

#include <memory>

namespace VantaEngine
{
class AudioClip : public Object
{
    OBJRT_CLASS(AudioClip, Object)

public:
    // Fills the array with samples.
    using PCMReaderCallbackBase = objrt::DelegateOf<void(objrt::Ref<objrt::Array<float>>)>;
    class PCMReaderCallback : public PCMReaderCallbackBase
    {
        OBJRT_CLASS(PCMReaderCallback, PCMReaderCallbackBase)
    };
    // Told where playback was set to.
    using PCMSetPositionCallbackBase = objrt::DelegateOf<void(int32_t)>;
    class PCMSetPositionCallback : public PCMSetPositionCallbackBase
    {
        OBJRT_CLASS(PCMSetPositionCallback, PCMSetPositionCallbackBase)
    };

    float get_length();

    // Entry points for the engine: each calls its delegate when one is set.
    void InvokePCMReaderCallback_Internal(objrt::Ref<objrt::Array<float>> data);
    void InvokePCMSetPositionCallback_Internal(int32_t position);

    objrt::Ref<PCMReaderCallback> m_PCMReaderCallback;
    objrt::Ref<PCMSetPositionCallback> m_PCMSetPositionCallback;
};

class AudioListener : public Behaviour
{
    OBJRT_CLASS(AudioListener, Behaviour)

public:
    static float get_volume();
};

class AudioSource : public Behaviour
{
    OBJRT_CLASS(AudioSource, Behaviour)

public:
    float get_volume();
    void set_volume(float value);
    float get_pitch();
    void set_pitch(float value);
    objrt::Ref<AudioClip> get_clip();
    void set_clip(objrt::Ref<AudioClip> value);
    // The delay counts samples at 44100 Hz.
    void Play(uint64_t delay);
    void Play() { Play(0); }
    void Stop();
    void Pause() { INTERNAL_CALL_Pause(objrt::Ref<AudioSource>(this)); }
    static void INTERNAL_CALL_Pause(objrt::Ref<AudioSource> self);
    bool get_isPlaying();
    void PlayOneShot(objrt::Ref<AudioClip> clip, float volumeScale);
    void PlayOneShot(objrt::Ref<AudioClip> clip) { PlayOneShot(clip, 1.0f); }
    void set_loop(bool value);
    void set_playOnAwake(bool value);
    void set_priority(int32_t value);
};

struct WebCamDevice
{
    objrt::Ref<System::String> m_Name;
    int32_t m_Flags;

    objrt::Ref<System::String> get_name() const { return m_Name; }
    // Bit 0 of the flags.
    bool get_isFrontFacing() const { return (m_Flags & 1) != 0; }
};

// A camera device as the engine takes it: the name as NUL-terminated UTF-8 (null for a
// null name) and the flags.
struct NativeWebCamDevice
{
    const char* m_Name;
    int32_t m_Flags;
};

// A device on its way into the engine: the UTF-8 copy of the name belongs to this object
// and is freed with it, after the call.
class NativeWebCamDeviceRecord
{
public:
    NativeWebCamDevice Convert(const WebCamDevice& device);

private:
    std::unique_ptr<char[]> m_Name;
};

// Back from the engine: a new string from the record's text.
WebCamDevice WebCamDeviceFromNative(const NativeWebCamDevice& device);
} // namespace VantaEngine
