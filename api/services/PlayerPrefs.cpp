/*
 * Passes typed settings to natives that do the storing and looking up. Each write goes through a
 * TrySet call whose bool answer the public setter turns into an exception, while reads hand their
 * default down and return whatever the native gives back. The natives treat an at sign in a key as
 * an underscore, so "best@score" and "best_score" name one entry.
 */
#include "api/services/PlayerPrefs.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;
using System::String;

bool PlayerPrefs::TrySetInt(Ref<String> key, int32_t value)
{
    static auto set =
        OBJRT_ICALL(bool(String*, int32_t), "VantaEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
    return set(key.Get(), value);
}

bool PlayerPrefs::TrySetFloat(Ref<String> key, float value)
{
    static auto set =
        OBJRT_ICALL(bool(String*, float), "VantaEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
    return set(key.Get(), value);
}

// The doubled Set belongs to both the native's signature and the name registered below, so
// renaming the method must not touch those strings.
bool PlayerPrefs::TrySetSetString(Ref<String> key, Ref<String> value)
{
    static auto set =
        OBJRT_ICALL(bool(String*, String*), "VantaEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
    return set(key.Get(), value.Get());
}

// Shared by the three setters so that a refusal reads the same for each type. It is declared
// noreturn, which holds because Throw does not come back.
void PlayerPrefs::ThrowNotStored()
{
    objrt::Throw(objrt::New<PlayerPrefsException>(OBJRT_STR("Could not store preference value")));
}

void PlayerPrefs::SetInt(Ref<String> key, int32_t value)
{
    // A stored value returns quietly and is not followed by Save; a caller that needs it on
    // storage at once calls that itself.
    if (!TrySetInt(key, value))
        ThrowNotStored();
}

void PlayerPrefs::SetFloat(Ref<String> key, float value)
{
    if (!TrySetFloat(key, value))
        ThrowNotStored();
}

void PlayerPrefs::SetString(Ref<String> key, Ref<String> value)
{
    if (!TrySetSetString(key, value))
        ThrowNotStored();
}

int32_t PlayerPrefs::GetInt(Ref<String> key, int32_t defaultValue)
{
    // The native chooses between value and default, as it alone knows the stored type: a key
    // holding the float 0.25 read with default -1 gives -1. A stored -1 looks the same to the
    // caller.
    static auto get =
        OBJRT_ICALL(int32_t(String*, int32_t), "VantaEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
    return get(key.Get(), defaultValue);
}

float PlayerPrefs::GetFloat(Ref<String> key, float defaultValue)
{
    static auto get =
        OBJRT_ICALL(float(String*, float), "VantaEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
    return get(key.Get(), defaultValue);
}

Ref<String> PlayerPrefs::GetString(Ref<String> key, Ref<String> defaultValue)
{
    static auto get =
        OBJRT_ICALL(String * (String*, String*), "VantaEngine.PlayerPrefs::GetString(System.String,System.String)");
    return get(key.Get(), defaultValue.Get());
}

Ref<String> PlayerPrefs::GetString(Ref<String> key)
{
    // An empty string, not null, is the default, so a missing key or one holding a number still
    // yields a usable string.
    return GetString(key, String::Empty());
}

// Takes no type, so true does not promise that a particular getter will find its own type under
// the key.
bool PlayerPrefs::HasKey(Ref<String> key)
{
    static auto has = OBJRT_ICALL(bool(String*), "VantaEngine.PlayerPrefs::HasKey(System.String)");
    return has(key.Get());
}

void PlayerPrefs::DeleteKey(Ref<String> key)
{
    static auto remove = OBJRT_ICALL(void(String*), "VantaEngine.PlayerPrefs::DeleteKey(System.String)");
    remove(key.Get());
}

void PlayerPrefs::Save()
{
    static auto save = OBJRT_ICALL(void(), "VantaEngine.PlayerPrefs::Save()");
    save();
}
} // namespace VantaEngine

OBJRT_REGISTER(VantaEngine::PlayerPrefsException, "VantaEngine", "PlayerPrefsException")
{
    c.Ctor(&VantaEngine::PlayerPrefsException::ctor);
}
OBJRT_REGISTER(VantaEngine::PlayerPrefs, "VantaEngine", "PlayerPrefs")
{
    using T = VantaEngine::PlayerPrefs;
    using objrt::Ref;
    using System::String;
    c.Sealed();
    c.Method("SetInt", &T::SetInt);
    c.Method("SetFloat", &T::SetFloat);
    c.Method("SetString", &T::SetString);
    c.Method("GetInt", &T::GetInt);
    // GetFloat and GetString are overloaded, so the signature must be spelled out to pick one; a
    // bare member address would be ambiguous. GetInt has a single form and needs none.
    c.Method<float(Ref<String>, float)>("GetFloat", &T::GetFloat);
    c.Method<float(Ref<String>)>("GetFloat", &T::GetFloat);
    c.Method<Ref<String>(Ref<String>, Ref<String>)>("GetString", &T::GetString);
    c.Method<Ref<String>(Ref<String>)>("GetString", &T::GetString);
    c.Method("HasKey", &T::HasKey);
    c.Method("DeleteKey", &T::DeleteKey);
    c.Method("Save", &T::Save);
    c.Method("TrySetInt", &T::TrySetInt, objrt::attrs::Private | objrt::attrs::Static);
    c.Method("TrySetFloat", &T::TrySetFloat, objrt::attrs::Private | objrt::attrs::Static);
    c.Method("TrySetSetString", &T::TrySetSetString, objrt::attrs::Private | objrt::attrs::Static);
}
