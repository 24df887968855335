// Internal calls of VantaEngine.AudioSource, AudioClip and AudioListener: playing,
// stopping and pausing a source, its volume, pitch, clip, loop, priority and
// play-on-awake, a clip's length and the listener volume. The engine side clamps.
#include "runtime/audio/AudioClip.h"
#include "runtime/audio/AudioManager.h"
#include "runtime/audio/AudioSource.h"
#include "runtime/core/files/Log.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/scripting/bindings/Bindings.h"

#include <cmath>

namespace
{
// Gives scripts their hold on native audio by resolving the script object on each call and
// forwarding to the engine object behind it. Source calls go through Self, which raises into the
// script when no native source stands behind the object, so the code after it can use the
// reference without a test. Context is the softer lookup, used just to attach an object to a
// warning. The listener volume belongs to no object and is read from the audio manager. Nothing
// here is reachable from scripts until RegisterAudioBindings has run.
AudioSource& Self(ScriptingObject* self)
{
    return *ScriptingObjectToEngineObjectOrRaise<AudioSource>(self);
}

// The source for a message's context; null when the object does not resolve.
AudioSource* Context(ScriptingObject* self)
{
    return ScriptingObjectToEngineObject<AudioSource>(self);
}

// The context may be null, as Context returns that for an object that does not resolve. __LINE__
// expands inside this helper, so it is the same for every caller and the message text alone tells
// the warnings apart.
void Warn(const char* message, Object* context)
{
    LogEngineMessage(message, 0, "", __LINE__, kLogScriptingWarning, context, 0);
}

float AudioClip_get_length(ScriptingObject* self)
{
    return ScriptingObjectToEngineObjectOrRaise<AudioClip>(self)->GetLength();
}

float AudioListener_get_volume()
{
    AudioManager* manager = GetAudioManager();
    // Without an audio manager the answer is full volume, 1.0, so a script can ask before audio
    // exists.
    return manager ? manager->GetActiveVolume() : 1.0f;
}

float AudioSource_get_volume(ScriptingObject* self)
{
    return Self(self).GetVolume();
}

void AudioSource_set_volume(ScriptingObject* self, float value)
{
    Self(self).SetVolume(value);
}

float AudioSource_get_pitch(ScriptingObject* self)
{
    return Self(self).GetPitch();
}

void AudioSource_set_pitch(ScriptingObject* self, float value)
{
    // Both tests run before Self, so a bad value on a source that no longer resolves logs a
    // warning and raises nothing. The source keeps its earlier pitch.
    if (std::isinf(value))
    {
        Warn("Attempt to set pitch to infinite value from script ignored!", Context(self));
        return;
    }
    if (std::isnan(value))
    {
        Warn("Attempt to set pitch to NaN value from script ignored!", Context(self));
        return;
    }
    Self(self).SetPitch(value);
}

ScriptingObject* AudioSource_get_clip(ScriptingObject* self)
{
    AudioClip* clip = Self(self).GetClip();
    return clip ? GetScriptingWrapper(clip) : nullptr;
}

// The source is resolved first, so a dead source raises whatever the clip is. A null clip and one
// that no longer resolves both end as a null clip on the source.
void AudioSource_set_clip(ScriptingObject* self, ScriptingObject* value)
{
    AudioSource& source = Self(self);
    source.SetClip(value ? ScriptingObjectToEngineObject<AudioClip>(value) : nullptr);
}

// The delay counts samples at 44100 Hz, whatever the mixer's rate, and starts
// relative to the current audio clock.
void AudioSource_Play(ScriptingObject* self, uint64_t delay)
{
    // The warning does not cancel the delay, which is still applied below. It is logged before the
    // source is resolved, so a failing call can leave a warning as well as an exception.
    if (delay != 0)
        Warn("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
             Context(self));
    // The factor is minus 1/44100, which turns samples into negative seconds: a delay of 44100
    // reaches the source as about -1.0 and 22050 as about -0.5. Zero gives negative zero, which
    // compares equal to 0.0.
    Self(self).Play(static_cast<double>(delay) * -0.000022675736961451248);
}

void AudioSource_Stop(ScriptingObject* self)
{
    Self(self).Stop(true);
}

void AudioSource_INTERNAL_CALL_Pause(ScriptingObject* self)
{
    Self(self).Pause();
}

bool AudioSource_get_isPlaying(ScriptingObject* self)
{
    return Self(self).IsPlaying();
}

void AudioSource_PlayOneShot(ScriptingObject* self, ScriptingObject* clip, float volumeScale)
{
    AudioSource& source = Self(self);
    AudioClip* native = clip ? ScriptingObjectToEngineObject<AudioClip>(clip) : nullptr;
    // A missing or destroyed clip is skipped silently because PlayOneShot takes a reference and
    // cannot be handed null. An unresolved source has already raised by then.
    if (native)
        source.PlayOneShot(*native, volumeScale);
}

void AudioSource_set_loop(ScriptingObject* self, bool value)
{
    Self(self).SetLoop(value);
}

void AudioSource_set_playOnAwake(ScriptingObject* self, bool value)
{
    Self(self).SetPlayOnAwake(value);
}

void AudioSource_set_priority(ScriptingObject* self, int32_t value)
{
    Self(self).SetPriority(value);
}
} // namespace

// Each name has to match the script method's full name, class and member included, and the
// function's parameters have to match what that method passes. Pause is the one listed under an
// INTERNAL_CALL_ name.
void RegisterAudioBindings()
{
    RegisterInternalCall("VantaEngine.AudioClip::get_length", &AudioClip_get_length);
    RegisterInternalCall("VantaEngine.AudioListener::get_volume", &AudioListener_get_volume);
    RegisterInternalCall("VantaEngine.AudioSource::get_volume", &AudioSource_get_volume);
    RegisterInternalCall("VantaEngine.AudioSource::set_volume", &AudioSource_set_volume);
    RegisterInternalCall("VantaEngine.AudioSource::get_pitch", &AudioSource_get_pitch);
    RegisterInternalCall("VantaEngine.AudioSource::set_pitch", &AudioSource_set_pitch);
    RegisterInternalCall("VantaEngine.AudioSource::get_clip", &AudioSource_get_clip);
    RegisterInternalCall("VantaEngine.AudioSource::set_clip", &AudioSource_set_clip);
    RegisterInternalCall("VantaEngine.AudioSource::Play", &AudioSource_Play);
    RegisterInternalCall("VantaEngine.AudioSource::Stop", &AudioSource_Stop);
    RegisterInternalCall("VantaEngine.AudioSource::INTERNAL_CALL_Pause", &AudioSource_INTERNAL_CALL_Pause);
    RegisterInternalCall("VantaEngine.AudioSource::get_isPlaying", &AudioSource_get_isPlaying);
    RegisterInternalCall("VantaEngine.AudioSource::PlayOneShot", &AudioSource_PlayOneShot);
    RegisterInternalCall("VantaEngine.AudioSource::set_loop", &AudioSource_set_loop);
    RegisterInternalCall("VantaEngine.AudioSource::set_playOnAwake", &AudioSource_set_playOnAwake);
    RegisterInternalCall("VantaEngine.AudioSource::set_priority", &AudioSource_set_priority);
}
