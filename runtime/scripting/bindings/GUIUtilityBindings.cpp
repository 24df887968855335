// Internal calls of VantaEngine.GUIUtility that reach neither the GUI state nor the
// styles: the copy buffer.
#include "objrt/string.h"
#include "runtime/imgui/SystemCopyBuffer.h"
#include "runtime/scripting/ScriptingApi.h"
#include "runtime/scripting/bindings/Bindings.h"

namespace
{
ScriptingString* GUIUtility_get_systemCopyBuffer()
{
    const std::u16string& text = GetSystemCopyBuffer();
    return reinterpret_cast<ScriptingString*>(
        System::String::NewUtf16(text.data(), static_cast<int32_t>(text.size())).Get());
}

// A null text empties the buffer.
void GUIUtility_set_systemCopyBuffer(ScriptingString* value)
{
    auto* text = reinterpret_cast<System::String*>(value);
    SetSystemCopyBuffer(text ? std::u16string(text->View()) : std::u16string());
}
} // namespace

void RegisterGUIUtilityBindings()
{
    RegisterInternalCall("VantaEngine.GUIUtility::get_systemCopyBuffer", &GUIUtility_get_systemCopyBuffer);
    RegisterInternalCall("VantaEngine.GUIUtility::set_systemCopyBuffer", &GUIUtility_set_systemCopyBuffer);
}
