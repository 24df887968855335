#pragma once
// VantaEngine.Font: the engine's font asset (its material, character test, dynamic flag
// and size) and the script callback the engine calls after it rebuilt a dynamic font's
// texture.
#include "api/Material.h"
#include "api/VantaObject.h"
#include "objrt/delegate.h"

namespace VantaEngine
{
class Font : public Object
{
    OBJRT_CLASS(Font, Object)

public:
    // Multicast: a combined callback calls its parts in the order combined.
    using FontTextureRebuildCallbackBase = objrt::DelegateOf<void()>;
    class FontTextureRebuildCallback : public FontTextureRebuildCallbackBase
    {
        OBJRT_CLASS(FontTextureRebuildCallback, FontTextureRebuildCallbackBase)
    };

    objrt::Ref<FontTextureRebuildCallback> m_FontTextureRebuildCallback;

    objrt::Ref<Material> get_material();
    bool HasCharacter(char16_t c);
    bool get_dynamic();
    int32_t get_fontSize();
    objrt::Ref<FontTextureRebuildCallback> get_textureRebuildCallback() { return m_FontTextureRebuildCallback; }
    void set_textureRebuildCallback(objrt::Ref<FontTextureRebuildCallback> value)
    {
        m_FontTextureRebuildCallback = value;
    }
    // Called by the engine after each rebuild of the font's texture.
    void InvokeTextureRebuilt_Internal();
};
} // namespace VantaEngine
