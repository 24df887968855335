/*
 * Exposes a native text resource to the object runtime: each getter forwards this to an internal
 * call and wraps the raw result in a Ref, and the registration at the end publishes both as
 * properties with no setter.
 */
#include "api/TextAsset.h"

#include "objrt/icalls.h"
#include "objrt/register.h"

namespace VantaEngine
{
objrt::Ref<System::String> TextAsset::get_text()
{
    static auto call = OBJRT_ICALL(System::String*(System::Object*), "VantaEngine.TextAsset::get_text()");
    return objrt::Ref<System::String>(call(this));
}

objrt::Ref<System::String> TextAsset::ToString()
{
    return get_text();
}

objrt::Ref<objrt::Array<uint8_t>> TextAsset::get_bytes()
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(System::Object*), "VantaEngine.TextAsset::get_bytes()");
    // The call hands back an ArrayObject* with no element type; FromRaw is where uint8_t gets
    // attached.
    return objrt::Ref<objrt::Array<uint8_t>>::FromRaw(call(this));
}
}

using objrt::attrs::Public;
using objrt::attrs::Virtual;

OBJRT_REGISTER(VantaEngine::TextAsset, "VantaEngine", "TextAsset")
{
    using T = VantaEngine::TextAsset;
    c.Property("text", &T::get_text, nullptr, Public);
    c.Property("bytes", &T::get_bytes, nullptr, Public);
    c.Method("ToString", &T::ToString, Public | Virtual);
}
