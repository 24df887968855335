#pragma once
// VantaEngine.PlayerPrefs: persistent key-value settings in the platform's user
// defaults, typed (a value reads back only as the type it was stored as), and its
// exception VantaEngine.PlayerPrefsException.
#include "objrt/exceptions.h"
#include "objrt/register.h"
#include "objrt/string.h"

namespace VantaEngine
{
class PlayerPrefsException : public System::Exception
{
    OBJRT_CLASS(PlayerPrefsException, System::Exception)

public:
    void ctor(objrt::Ref<System::String> error) { System::Exception::ctor(error); }
};

class PlayerPrefs : public System::Object
{
    OBJRT_CLASS(PlayerPrefs, System::Object)

public:
    // A refused store raises PlayerPrefsException "Could not store preference value".
    static void SetInt(objrt::Ref<System::String> key, int32_t value);
    static void SetFloat(objrt::Ref<System::String> key, float value);
    static void SetString(objrt::Ref<System::String> key, objrt::Ref<System::String> value);
    // The default unless the key holds a value of the type asked for.
    static int32_t GetInt(objrt::Ref<System::String> key, int32_t defaultValue);
    static float GetFloat(objrt::Ref<System::String> key, float defaultValue);
    static float GetFloat(objrt::Ref<System::String> key) { return GetFloat(key, 0.0f); }
    static objrt::Ref<System::String> GetString(objrt::Ref<System::String> key,
                                                objrt::Ref<System::String> defaultValue);
    static objrt::Ref<System::String> GetString(objrt::Ref<System::String> key);
    static bool HasKey(objrt::Ref<System::String> key);
    static void DeleteKey(objrt::Ref<System::String> key);
    // Writes the preferences to storage now.
    static void Save();

    // Registered as private to scripts.
    static bool TrySetInt(objrt::Ref<System::String> key, int32_t value);
    static bool TrySetFloat(objrt::Ref<System::String> key, float value);
    static bool TrySetSetString(objrt::Ref<System::String> key, objrt::Ref<System::String> value);
    [[noreturn]] static void ThrowNotStored();
};
} // namespace VantaEngine
