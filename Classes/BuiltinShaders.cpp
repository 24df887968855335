/*
 * Answers a request for a built-in shader by its file name. The lookup pairs the name with a
 * shader text and an ID slot, and MakeBuiltin returns the shader found through that slot or
 * creates one; other names give null.
 */
#include "Classes/BuiltinShaders.h"

#include "runtime/objects/Object.h"
#include "runtime/shaders/Shader.h"

#include <cstring>

namespace
{
InstanceID s_ErrorShaderID = 0;
InstanceID s_ClearShaderID = 0;

Shader* MakeBuiltin(InstanceID& id, const char* text)
{
    // The slot keeps an ID, not a pointer: when no object is found under it, a new shader is made
    // and the slot overwritten.
    if (auto* existing = static_cast<Shader*>(Object::FindByInstanceID(id)))
        return existing;
    auto* shader = static_cast<Shader*>(Object::Produce(Shader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!shader)
        return nullptr;
    shader->SetHideFlags(kHideAndDontSave);
    shader->SetScriptText(text, false);
    id = shader->GetInstanceID();
    return shader;
}

Shader* LookUpBuiltinShader(const char* name)
{
    if (std::strcmp(name, "Internal-ErrorShader.shader") == 0)
        return MakeBuiltin(s_ErrorShaderID, kErrorShaderText);
    if (std::strcmp(name, "Internal-Clear.shader") == 0)
        return MakeBuiltin(s_ClearShaderID, kClearShaderText);
    return nullptr;
}
} // namespace

void InstallBuiltinShaderSource()
{
    SetBuiltinShaderLookup(&LookUpBuiltinShader);
}
