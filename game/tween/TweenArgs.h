#pragma once
// Reading tween argument tables: the keys the component reads, made once, and
// the typed reads (a wrong type raises InvalidCastException, a missing value
// NullReferenceException).
#include "api/Transform.h"
#include "game/tween/HashTween.h"

#include <cmath>
#include <string_view>

namespace game::tween_args
{
enum Key : int32_t
{
    kId, kTarget, kType, kMethod, kName, kTime, kDelay, kNamedColorValue, kLoopType, kEaseType, kSpace,
    kIsLocal, kIgnoreTimeScale, kOnStart, kOnUpdate, kOnComplete, kIsChild, kLookTarget, kLookTime, kUp,
    kAxis, kSpeed, kPosition, kRotation, kScale, kX, kY, kZ, kAmount, kPath, kMoveToPath, kOrientToPath,
    kLookAhead, kIncludeChildren, kColor, kR, kG, kB, kA, kAlpha, kAudioSource, kVolume, kPitch, kAudioClip,
    kFrom, kTo,
    kKeyCount
};
inline constexpr const char* kKeyNames[kKeyCount] = {
    "id", "target", "type", "method", "name", "time", "delay", "namedcolorvalue", "looptype", "easetype", "space",
    "islocal", "ignoretimescale", "onstart", "onupdate", "oncomplete", "ischild", "looktarget", "looktime", "up",
    "axis", "speed", "position", "rotation", "scale", "x", "y", "z", "amount", "path", "movetopath", "orienttopath",
    "lookahead", "includechildren", "color", "r", "g", "b", "a", "alpha", "audiosource", "volume", "pitch",
    "audioclip", "from", "to"};

inline const objrt::Ref<System::String>& K(Key key)
{
    return (*HashTween::S().keys)[key];
}
inline objrt::Ref<System::String> Text(const char* text)
{
    return System::String::NewUtf8(text);
}
// The string of one of the kit's own literals, made on first use (a literal is
// named by its address; past the room kept, each use makes its string).
objrt::Ref<System::String> Literal(const char* literal);
inline float ToFloat(const objrt::Ref<System::Object>& value)
{
    return objrt::Unbox<float>(value);
}
inline bool ToBool(const objrt::Ref<System::Object>& value)
{
    return objrt::Unbox<objrt::Bool>(value).value != 0;
}
// Exactly that run-time type (not a derived one).
template <class T> inline bool IsExactly(const objrt::Ref<System::Object>& value)
{
    return value && value->klass() == objrt::ClassOf<T>();
}
inline bool SameText(const objrt::Ref<System::String>& s, std::u16string_view text)
{
    return s && s->View() == text;
}
// "speed" replaces the duration with the distance over it: a speed of 0 over a distance
// stands the tween still for good. A negative or non-finite speed (and 0 over no
// distance) would give a negative or not-a-number duration: the time given is kept.
inline void ApplySpeed(HashTween& tween, float distance)
{
    const float speed = ToFloat(tween.tweenArguments->get_Item(K(kSpeed)));
    if (!(speed >= 0.0f) || !std::isfinite(speed))
        return;
    const float time = distance / speed;
    if (!std::isnan(time))
        tween.time = time;
}
// The points of a path argument: an array of points copied, or the positions of an
// array of transforms.
inline objrt::Ref<objrt::Array<VantaEngine::Vector3>> PathPoints(const objrt::Ref<System::Object>& value)
{
    using Points = objrt::Array<VantaEngine::Vector3>;
    objrt::Ref<Points> supplied;
    if (value && value->klass() == Points::StaticClass())
    {
        objrt::Ref<Points> given = value.Cast<Points>();
        supplied = Points::New(given->Length());
        for (int32_t i = 0; i < given->Length(); ++i)
            (*supplied)[i] = (*given)[i];
    }
    else
    {
        objrt::Ref<objrt::Array<objrt::Ref<VantaEngine::Transform>>> given =
            value.Cast<objrt::Array<objrt::Ref<VantaEngine::Transform>>>();
        supplied = Points::New(given->Length());
        for (int32_t i = 0; i < given->Length(); ++i)
            (*supplied)[i] = (*given)[i]->get_position();
    }
    return supplied;
}
}
