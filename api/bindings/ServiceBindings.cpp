// The internal calls of time, random numbers and player preferences.
#include "api/bindings/ApiBindings.h"
#include "runtime/core/files/PlayerPrefs.h"
#include "plat/host.h"
#include "runtime/core/math/Random.h"
#include "runtime/player/TimeManager.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/ScriptingRuntime.h"

#include <ctime>

namespace
{
// ---------------------------------------------------------------------------
// Time: the time manager's values (0 while there is none).

float GetTime()
{
    // The manager is fetched at every call and may be null, so the result needs the check. The
    // value is narrowed to float here: with 24 significant bits, neighbouring results are 1/64 s
    // apart once the time reaches 131072 s.
    TimeManager* time = GetTimeManager();
    return time ? static_cast<float>(time->GetCurTime()) : 0.0f;
}
float GetDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time ? time->GetDeltaTime() : 0.0f;
}
float GetUnscaledTime()
{
    TimeManager* time = GetTimeManager();
    return time ? static_cast<float>(time->GetUnscaledTime()) : 0.0f;
}
float GetUnscaledDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time ? static_cast<float>(time->GetUnscaledDeltaTime()) : 0.0f;
}
float GetFixedDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time ? time->GetFixedDeltaTime() : 0.0f;
}
float GetMaximumDeltaTime()
{
    TimeManager* time = GetTimeManager();
    return time ? time->GetMaximumDeltaTime() : 0.0f;
}
float GetTimeScale()
{
    TimeManager* time = GetTimeManager();
    return time ? time->GetTimeScale() : 0.0f;
}
// Without a manager the new scale is dropped, not kept for later. The value goes on unchanged,
// with no range check here.
void SetTimeScale(float value)
{
    if (TimeManager* time = GetTimeManager())
        time->SetTimeScale(value);
}
int32_t GetFrameCount()
{
    TimeManager* time = GetTimeManager();
    return time ? time->GetFrameCount() : 0;
}
float GetRealtimeSinceStartup()
{
    TimeManager* time = GetTimeManager();
    return time ? static_cast<float>(time->GetRealtimeSinceStartup()) : 0.0f;
}

// ---------------------------------------------------------------------------
// Random numbers: xorshift over 128 bits, touched by script code on the main thread only.

// The shared generator, seeded with the calendar time at start.
RandomGenerator g_Random(static_cast<uint32_t>(std::time(nullptr)));

// Each draw below takes exactly one word from the shared generator, so for a given seed the
// results depend on the order and number of the calls. An extra draw anywhere shifts all later
// ones.
uint32_t NextWord()
{
    return g_Random.Get();
}

// The low 23 bits times the float one unit above 2^-23 (bit pattern 0x34000001), so
// that the largest value is exactly 1.
float NextUnitFloat()
{
    // Low bits of 0 give 0. Low bits of 0x7FFFFF give 1 - 2^-46 before rounding, which becomes
    // 1.0f, so both ends can occur.
    return RandomGenerator::ToFloat(NextWord());
}

float RandomValue()
{
    return NextUnitFloat();
}

float RandomRange(float min, float max)
{
    float t = NextUnitFloat();
    return min * t + max * (1.0f - t);
}

int32_t RandomRangeInt(int32_t min, int32_t max)
{
    // The max is excluded: (3, 7) with the word 10 gives 3 + 10 % 4 = 5. The span is taken in
    // unsigned arithmetic because max - min can exceed an int32_t, as for -2147483648 and
    // 2147483647, where signed subtraction would overflow.
    if (min < max)
        return static_cast<int32_t>(static_cast<uint32_t>(min) +
                                    NextWord() % (static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
    // Reversed bounds count down from min, again without reaching max: (7, 3) with the word 10
    // gives 7 - 10 % 4 = 5, and the possible results are 7 to 4.
    if (min > max)
        return static_cast<int32_t>(static_cast<uint32_t>(min) -
                                    NextWord() % (static_cast<uint32_t>(min) - static_cast<uint32_t>(max)));
    // Equal bounds would mean a modulo by zero above. They return at once and draw no word, so the
    // sequence does not advance.
    return min;
}

// ---------------------------------------------------------------------------
// Player preferences: keys and values as UTF-8, a null string as the empty text.

bool PrefsTrySetInt(ScriptingString* key, int32_t value)
{
    return PlayerPrefs::SetInt(ScriptingStringToUTF8(key), value);
}
bool PrefsTrySetFloat(ScriptingString* key, float value)
{
    return PlayerPrefs::SetFloat(ScriptingStringToUTF8(key), value);
}
bool PrefsTrySetString(ScriptingString* key, ScriptingString* value)
{
    return PlayerPrefs::SetString(ScriptingStringToUTF8(key), ScriptingStringToUTF8(value));
}
int32_t PrefsGetInt(ScriptingString* key, int32_t defaultValue)
{
    return PlayerPrefs::GetInt(ScriptingStringToUTF8(key), defaultValue);
}
float PrefsGetFloat(ScriptingString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ScriptingStringToUTF8(key), defaultValue);
}
ScriptingString* PrefsGetString(ScriptingString* key, ScriptingString* defaultValue)
{
    // The text returned by the lookup is a temporary that lives until the end of this statement,
    // long enough for the new script string to be made from its pointer. A stored text is cut at
    // its first zero byte.
    return ScriptingStringNew(
        PlayerPrefs::GetString(ScriptingStringToUTF8(key), ScriptingStringToUTF8(defaultValue)).c_str());
}
bool PrefsHasKey(ScriptingString* key)
{
    return PlayerPrefs::HasKey(ScriptingStringToUTF8(key));
}
void PrefsDeleteKey(ScriptingString* key)
{
    PlayerPrefs::DeleteKey(ScriptingStringToUTF8(key));
}
void PrefsSave()
{
    PlayerPrefs::Sync();
}
} // namespace

void ReseedScriptRandomForTests(uint32_t seed)
{
    g_Random.SetSeed(seed);
}

void RegisterTimeBindings()
{
    RegisterInternalCall("VantaEngine.Time::get_time", &GetTime);
    RegisterInternalCall("VantaEngine.Time::get_deltaTime", &GetDeltaTime);
    RegisterInternalCall("VantaEngine.Time::get_unscaledTime", &GetUnscaledTime);
    RegisterInternalCall("VantaEngine.Time::get_unscaledDeltaTime", &GetUnscaledDeltaTime);
    RegisterInternalCall("VantaEngine.Time::get_fixedDeltaTime", &GetFixedDeltaTime);
    RegisterInternalCall("VantaEngine.Time::get_maximumDeltaTime", &GetMaximumDeltaTime);
    RegisterInternalCall("VantaEngine.Time::get_timeScale", &GetTimeScale);
    RegisterInternalCall("VantaEngine.Time::set_timeScale", &SetTimeScale);
    RegisterInternalCall("VantaEngine.Time::get_frameCount", &GetFrameCount);
    RegisterInternalCall("VantaEngine.Time::get_realtimeSinceStartup", &GetRealtimeSinceStartup);
}

void RegisterRandomBindings()
{
    // A seed the command line chose (or the virtual clock's 0) replaces the calendar's.
    uint32_t seed = 0;
    // When no seed is reported, the generator keeps the one it got at static initialisation.
    // Registering again with a chosen seed restarts the sequence.
    if (plat::GetRandomSeed(seed))
        g_Random.SetSeed(seed);
    RegisterInternalCall("VantaEngine.Random::get_value", &RandomValue);
    RegisterInternalCall("VantaEngine.Random::Range", &RandomRange);
    RegisterInternalCall("VantaEngine.Random::RandomRangeInt", &RandomRangeInt);
}

void RegisterPlayerPrefsBindings()
{
    RegisterInternalCall("VantaEngine.PlayerPrefs::TrySetInt", &PrefsTrySetInt);
    RegisterInternalCall("VantaEngine.PlayerPrefs::TrySetFloat", &PrefsTrySetFloat);
    RegisterInternalCall("VantaEngine.PlayerPrefs::TrySetSetString", &PrefsTrySetString);
    RegisterInternalCall("VantaEngine.PlayerPrefs::GetInt", &PrefsGetInt);
    RegisterInternalCall("VantaEngine.PlayerPrefs::GetFloat", &PrefsGetFloat);
    RegisterInternalCall("VantaEngine.PlayerPrefs::GetString", &PrefsGetString);
    RegisterInternalCall("VantaEngine.PlayerPrefs::HasKey", &PrefsHasKey);
    RegisterInternalCall("VantaEngine.PlayerPrefs::DeleteKey", &PrefsDeleteKey);
    RegisterInternalCall("VantaEngine.PlayerPrefs::Save", &PrefsSave);
}
