// Internal calls of VantaEngine.Font over the engine's Font, and the call into the
// script Font when a dynamic font's texture was rebuilt.
#include "runtime/scripting/bindings/FontBindings.h"

#include "runtime/scripting/RiziManager.h"
#include "runtime/scripting/ScriptingInvocation.h"
#include "runtime/scripting/ScriptingRuntime.h"
#include "runtime/scripting/ScriptingWrappers.h"
#include "runtime/shaders/Material.h"
#include "runtime/text/Font.h"

namespace
{
ScriptingObject* Font_get_material(ScriptingObject* self)
{
    Font* font = ScriptingObjectToEngineObjectOrRaise<Font>(self);
    // The font holds its material through a reference that Get resolves on each call, so the
    // wrapper belongs to whatever material it resolves to now.
    return GetScriptingWrapper(font->m_DefaultMaterial.Get());
}

bool Font_HasCharacter(ScriptingObject* self, char16_t character)
{
    // The script char is one UTF-16 unit, so a character that needs a surrogate pair cannot be
    // asked for as a whole.
    return ScriptingObjectToEngineObjectOrRaise<Font>(self)->HasCharacter(static_cast<unsigned>(character), 0, 0);
}

bool Font_get_dynamic(ScriptingObject* self)
{
    return ScriptingObjectToEngineObjectOrRaise<Font>(self)->IsDynamic();
}

int32_t Font_get_fontSize(ScriptingObject* self)
{
    return ScriptingObjectToEngineObjectOrRaise<Font>(self)->m_FontSize;
}

// Runs InvokeTextureRebuilt_Internal on the font's script object, when it has one.
void CallScriptTextureRebuilt(Font& font)
{
    RiziManager* manager = GetRiziManagerPtr();
    // The method is missing until the script classes are loaded; a rebuild before then is simply
    // not reported.
    if (!manager || !manager->GetCommonClasses().fontInvokeTextureRebuilt)
        return;
    ScriptingObject* wrapper = GetScriptingWrapper(&font);
    if (!wrapper)
        return;
    ScriptingInvocationNoArgs invocation(manager->GetCommonClasses().fontInvokeTextureRebuilt);
    // The call is an instance call on the font's script object, and the id names the font as its
    // context.
    invocation.target = wrapper;
    invocation.contextInstanceID = font.GetInstanceID();
    // An exception in script code stops here and does not reach the font code that reported the
    // rebuild.
    InvokeIgnoringException(invocation);
}
} // namespace

void RegisterFontBindings()
{
    RegisterInternalCall("VantaEngine.Font::get_material", &Font_get_material);
    RegisterInternalCall("VantaEngine.Font::HasCharacter", &Font_HasCharacter);
    RegisterInternalCall("VantaEngine.Font::get_dynamic", &Font_get_dynamic);
    RegisterInternalCall("VantaEngine.Font::get_fontSize", &Font_get_fontSize);
}

void InstallFontScriptHooks()
{
    FontHooks hooks;
    // Only this hook is set here; it is the route from the font layer to CallScriptTextureRebuilt.
    hooks.textureRebuilt = &CallScriptTextureRebuilt;
    SetFontHooks(&hooks);
}
