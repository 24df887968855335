/*
 * Gives scripts the engine's font data and the hook for a rebuilt font texture. The getters and
 * HasCharacter pass the script object itself to an internal call and keep nothing, while the
 * rebuild callback is a field on the script side that the engine sets off through
 * InvokeTextureRebuilt_Internal.
 */
#include "api/Font.h"

#include "objrt/icalls.h"

namespace VantaEngine
{
using objrt::Ref;

Ref<Material> Font::get_material()
{
    static auto call = OBJRT_ICALL(System::Object*(System::Object*), "VantaEngine.Font::get_material()");
    return Ref<Material>::FromRaw(call(this));
}

bool Font::HasCharacter(char16_t c)
{
    static auto call = OBJRT_ICALL(bool(System::Object*, char16_t), "VantaEngine.Font::HasCharacter(System.Char)");
    return call(this, c);
}

bool Font::get_dynamic()
{
    static auto call = OBJRT_ICALL(bool(System::Object*), "VantaEngine.Font::get_dynamic()");
    return call(this);
}

int32_t Font::get_fontSize()
{
    static auto call = OBJRT_ICALL(int32_t(System::Object*), "VantaEngine.Font::get_fontSize()");
    return call(this);
}

void Font::InvokeTextureRebuilt_Internal()
{
    // The local copy holds the delegate while it runs, even if the callback assigns another one to
    // the font. A font without a callback does nothing here.
    Ref<FontTextureRebuildCallback> callback = m_FontTextureRebuildCallback;
    if (callback.Raw())
        callback->Invoke();
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::Font::FontTextureRebuildCallback, "VantaEngine", "FontTextureRebuildCallback")
{
    c.Nested<VantaEngine::Font>();
    objrt::RegisterDelegateClass(c);
}
OBJRT_REGISTER(VantaEngine::Font, "VantaEngine", "Font")
{
    using T = VantaEngine::Font;
    c.Sealed();
    c.Field("m_FontTextureRebuildCallback", &T::m_FontTextureRebuildCallback, Private);
    // Private to scripts but registered, so that it can be found by name.
    c.Method("InvokeTextureRebuilt_Internal", &T::InvokeTextureRebuilt_Internal, Private);
    c.Property("material", &T::get_material, nullptr, Public);
    c.Method("HasCharacter", &T::HasCharacter, Public);
    c.Property("dynamic", &T::get_dynamic, nullptr, Public);
    c.Property("fontSize", &T::get_fontSize, nullptr, Public);
    c.Property("textureRebuildCallback", &T::get_textureRebuildCallback, &T::set_textureRebuildCallback, Public);
}
