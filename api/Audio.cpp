/*
 * Carries script calls on clips, sources and the listener across to the engine, and converts
 * camera device descriptions in both directions. A bridge method finds its internal call by the
 * full managed signature, keeps it in a function-local static and, when it belongs to an instance,
 * passes the script wrapper first so that the engine can find the native object. Two clip methods
 * run the other way: the engine enters through them and they forward to a delegate held on the
 * clip. The registrations at the end publish these members to the runtime by name.
 */
#include "api/Audio.h"

#include "objrt/icalls.h"

#include <cstring>
#include <string>

using objrt::Ref;

namespace VantaEngine
{
// The returned struct borrows its name from this record. The pointer holds until the next Convert
// on the same record or until the record is destroyed, so the record must outlive the engine call
// that reads it.
NativeWebCamDevice NativeWebCamDeviceRecord::Convert(const WebCamDevice& device)
{
    // A record may be used again: without the reset, a device with a null name would get the text
    // of the device before it.
    m_Name.reset();
    if (device.m_Name)
    {
        const std::string utf8 = objrt::ToUtf8(device.m_Name);
        // The size counts UTF-8 bytes, not characters, plus one for the terminator: "Cam" needs 4
        // bytes, and an accented letter can take two by itself.
        m_Name = std::make_unique<char[]>(utf8.size() + 1);
        std::memcpy(m_Name.get(), utf8.c_str(), utf8.size() + 1);
    }
    return NativeWebCamDevice{m_Name.get(), device.m_Flags};
}

// A null name stays null instead of becoming an empty string, and the flags come back whole, not
// just the front-facing bit.
WebCamDevice WebCamDeviceFromNative(const NativeWebCamDevice& device)
{
    return WebCamDevice{device.m_Name ? System::String::NewUtf8(device.m_Name) : objrt::Ref<System::String>(nullptr),
                        device.m_Flags};
}

float AudioClip::get_length()
{
    // The C++ function type and the signature text are written separately and the compiler does
    // not compare them, so a change to one needs the same change to the other.
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.AudioClip::get_length()");
    return call(this);
}

void AudioClip::InvokePCMReaderCallback_Internal(Ref<objrt::Array<float>> data)
{
    // The delegate is copied to a local first, so the test and the call use the same object even
    // if the callback replaces the field. With none set, the array stays as the caller filled it.
    if (Ref<PCMReaderCallback> callback = m_PCMReaderCallback)
        callback->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback_Internal(int32_t position)
{
    if (Ref<PCMSetPositionCallback> callback = m_PCMSetPositionCallback)
        callback->Invoke(position);
}

float AudioListener::get_volume()
{
    static auto call = OBJRT_ICALL(float(), "VantaEngine.AudioListener::get_volume()");
    return call();
}

float AudioSource::get_volume()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.AudioSource::get_volume()");
    return call(this);
}

// The value is passed on unchecked and the engine limits it: 2.0 reads back as 1.0.
void AudioSource::set_volume(float value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, float), "VantaEngine.AudioSource::set_volume(System.Single)");
    call(this, value);
}

float AudioSource::get_pitch()
{
    static auto call = OBJRT_ICALL(float(System::Object*), "VantaEngine.AudioSource::get_pitch()");
    return call(this);
}

// An infinite or NaN pitch is refused on the engine side, which logs a message and keeps the
// former pitch.
void AudioSource::set_pitch(float value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, float), "VantaEngine.AudioSource::set_pitch(System.Single)");
    call(this, value);
}

Ref<AudioClip> AudioSource::get_clip()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.AudioSource::get_clip()");
    return Ref<AudioClip>(static_cast<AudioClip*>(call(this)));
}

// An empty reference crosses as a null pointer. This clears the clip and ends playback that is
// under way.
void AudioSource::set_clip(Ref<AudioClip> value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*),
                                   "VantaEngine.AudioSource::set_clip(VantaEngine.AudioClip)");
    call(this, value.Raw());
}

// A delay of 44100 starts the clip one second late and logs a deprecation message; 0, as the
// overload without arguments passes, starts it at once.
void AudioSource::Play(uint64_t delay)
{
    static auto call = OBJRT_ICALL(void(System::Object*, uint64_t), "VantaEngine.AudioSource::Play(System.UInt64)");
    call(this, delay);
}

void AudioSource::Stop()
{
    static auto call = OBJRT_ICALL(void(System::Object*), "VantaEngine.AudioSource::Stop()");
    call(this);
}

// Static, with the source as an ordinary argument, because the registered signature lists it as a
// parameter.
void AudioSource::INTERNAL_CALL_Pause(Ref<AudioSource> self)
{
    static auto call = OBJRT_ICALL(void(System::Object*),
                                   "VantaEngine.AudioSource::INTERNAL_CALL_Pause(VantaEngine.AudioSource)");
    call(self.Raw());
}

bool AudioSource::get_isPlaying()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.AudioSource::get_isPlaying()");
    return call(this);
}

// A null clip or one whose native object is destroyed starts nothing.
void AudioSource::PlayOneShot(Ref<AudioClip> clip, float volumeScale)
{
    static auto call = OBJRT_ICALL(void(System::Object*, System::Object*, float),
                                   "VantaEngine.AudioSource::PlayOneShot(VantaEngine.AudioClip,System.Single)");
    call(this, clip.Raw(), volumeScale);
}

void AudioSource::set_loop(bool value)
{
    static auto call = OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.AudioSource::set_loop(System.Boolean)");
    call(this, value);
}

void AudioSource::set_playOnAwake(bool value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, bool), "VantaEngine.AudioSource::set_playOnAwake(System.Boolean)");
    call(this, value);
}

void AudioSource::set_priority(int32_t value)
{
    static auto call =
        OBJRT_ICALL(void(System::Object*, int32_t), "VantaEngine.AudioSource::set_priority(System.Int32)");
    call(this, value);
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::AudioClip::PCMReaderCallback, "VantaEngine", "PCMReaderCallback")
{
    c.Nested<VantaEngine::AudioClip>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(VantaEngine::AudioClip::PCMSetPositionCallback, "VantaEngine", "PCMSetPositionCallback")
{
    c.Nested<VantaEngine::AudioClip>();
    objrt::RegisterDelegateClass(c);
}

OBJRT_REGISTER(VantaEngine::AudioClip, "VantaEngine", "AudioClip")
{
    using T = VantaEngine::AudioClip;
    c.Sealed();
    c.Field("m_PCMReaderCallback", &T::m_PCMReaderCallback, Private);
    c.Field("m_PCMSetPositionCallback", &T::m_PCMSetPositionCallback, Private);
    c.Property("length", &T::get_length, nullptr, Public);
    c.Method("InvokePCMReaderCallback_Internal", &T::InvokePCMReaderCallback_Internal, Private);
    c.Method("InvokePCMSetPositionCallback_Internal", &T::InvokePCMSetPositionCallback_Internal, Private);
}

OBJRT_REGISTER(VantaEngine::AudioListener, "VantaEngine", "AudioListener")
{
    using T = VantaEngine::AudioListener;
    c.Sealed();
    c.Property("volume", &T::get_volume, nullptr, Public);
}

OBJRT_REGISTER(VantaEngine::AudioSource, "VantaEngine", "AudioSource")
{
    using T = VantaEngine::AudioSource;
    c.Sealed();
    c.Property("volume", &T::get_volume, &T::set_volume, Public);
    c.Property("pitch", &T::get_pitch, &T::set_pitch, Public);
    c.Property("clip", &T::get_clip, &T::set_clip, Public);
    c.Property("isPlaying", &T::get_isPlaying, nullptr, Public);
    // Play is overloaded, so its bare address is ambiguous; the cast picks the form to register.
    c.Method("Play", static_cast<void (T::*)(uint64_t)>(&T::Play), Public);
    c.Method("Play", static_cast<void (T::*)()>(&T::Play), Public);
    c.Method("Stop", &T::Stop, Public);
    c.Method("Pause", &T::Pause, Public);
    c.Method("INTERNAL_CALL_Pause", &T::INTERNAL_CALL_Pause, Private);
    c.Method("PlayOneShot", static_cast<void (T::*)(objrt::Ref<VantaEngine::AudioClip>, float)>(&T::PlayOneShot),
             Public);
    c.Method("PlayOneShot", static_cast<void (T::*)(objrt::Ref<VantaEngine::AudioClip>)>(&T::PlayOneShot), Public);
    // The null first accessor makes this property write-only for scripts, as with the two below
    // it.
    c.Property("loop", nullptr, &T::set_loop, Public);
    c.Property("playOnAwake", nullptr, &T::set_playOnAwake, Public);
    c.Property("priority", nullptr, &T::set_priority, Public);
}

OBJRT_REGISTER(VantaEngine::WebCamDevice, "VantaEngine", "WebCamDevice")
{
    using T = VantaEngine::WebCamDevice;
    c.Field("m_Name", &T::m_Name, Private);
    c.Field("m_Flags", &T::m_Flags, Private);
    c.Property("name", &T::get_name, nullptr, Public);
    c.Property("isFrontFacing", &T::get_isFrontFacing, nullptr, Public);
}
