/*
 * Turns a shader asset's text into a runtime that can be drawn, and keeps that runtime valid as
 * assets load, reload and go away. ParseText converts the text, looking up other shaders by name
 * on the way, and PostParse then chooses the active sub-shader and the shadow passes. A shader
 * whose text gives no runtime borrows one shared error state, owned by a single error shader, so a
 * runtime is deleted just when it differs from that state. Parsing and lookups use process-wide
 * variables: the current shader name, the nesting depth and the cached built-in shaders.
 */
#include "runtime/shaders/Shader.h"

#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/shaders/TexEnvState.h"


#include "runtime/core/files/InitCleanup.h"
#include "runtime/core/files/Log.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDevice.h"
#include "runtime/gfx/errors/ShaderErrors.h"
#include "runtime/gfx/rendertexture/RenderTexture.h"
#include "runtime/gfx/rendertexture/TempRenderTexturePool.h"
#include "runtime/gfx/texture/BuiltinTextures.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/player/PlayerLoop.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/RuntimeShader.h"
#include "runtime/shaders/ScriptMapper.h"
#include "runtime/shaders/TexEnvState.h"
#include "runtime/shaders/ShaderPass.h"
#include "runtime/shaders/ShaderProgram.h"
#include "runtime/shaders/lang/ShaderConversion.h"

#include <algorithm>
#include <cstring>

// Draws solid magenta (1, 0, 1, 1). The GLES texts hold both stages behind VERTEX and FRAGMENT, so
// they appear under the vertex program alone; Metal has a text for each stage. The Metal buffer
// size of 64 is one 4x4 float matrix, 16 * 4 bytes, placed at offset 0.
const char kErrorShaderText[] = R"(Shader "Hidden/InternalErrorShader" {
    SubShader {
        Pass {
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" Vertex
                    ConstBuffer "$Globals" 64
                    Matrix 0 [glstate_matrix_mvp]
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
};
struct xlatMtlShaderUniform {
  float4x4 glstate_matrix_mvp;
};
vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = (_mtl_u.glstate_matrix_mvp * _mtl_i._glesVertex);
  return _mtl_o;
}
"
                }
            }
            Program "fp" {
                SubProgram "metal " {
                    "metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 gl_FragCoord [[position]];
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
struct xlatMtlShaderUniform {
};
fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = half4(1.0, 0.0, 1.0, 1.0);
  return _mtl_o;
}
"
                }
            }
        }
    }
    Fallback Off
}
)";

// Takes positions as clip-space coordinates with no matrix and passes the vertex colour through.
// ZTest Always and Cull Off let the geometry cover its area whatever the depth buffer holds and
// whichever way it faces.
const char kClearShaderText[] = R"(Shader "Hidden/Internal-Clear" {
    SubShader {
        Pass {
            ZTest Always Cull Off
            Program "vp" {
                SubProgram "gles " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
varying lowp vec4 xlv_COLOR;
void main() { gl_Position = _glesVertex; xlv_COLOR = _glesColor; }
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() { gl_FragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "gles3 " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "!!GLES3
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
out lowp vec4 xlv_COLOR;
void main() { gl_Position = _glesVertex; xlv_COLOR = _glesColor; }
#endif
#ifdef FRAGMENT
in lowp vec4 xlv_COLOR;
out mediump vec4 _glesFragColor;
void main() { _glesFragColor = xlv_COLOR; }
#endif
"
                }
                SubProgram "metal " {
                    Bind "vertex" Vertex
                    Bind "color" Color
                    "metal_vs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  float4 _glesVertex [[attribute(0)]];
  float4 _glesColor [[attribute(1)]];
};
struct xlatMtlShaderOutput {
  float4 gl_Position [[position]];
  half4 xlv_COLOR;
};
struct xlatMtlShaderUniform {
};
vertex xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o.gl_Position = _mtl_i._glesVertex;
  _mtl_o.xlv_COLOR = half4(_mtl_i._glesColor);
  return _mtl_o;
}
"
                }
            }
            Program "fp" {
                SubProgram "metal " {
                    "metal_fs
#include <metal_stdlib>
using namespace metal;
struct xlatMtlShaderInput {
  half4 xlv_COLOR;
};
struct xlatMtlShaderOutput {
  half4 _glesFragData_0 [[color(0)]];
};
struct xlatMtlShaderUniform {
};
fragment xlatMtlShaderOutput xlatMtlMain (xlatMtlShaderInput _mtl_i [[stage_in]], constant xlatMtlShaderUniform& _mtl_u [[buffer(0)]])
{
  xlatMtlShaderOutput _mtl_o;
  _mtl_o._glesFragData_0 = _mtl_i.xlv_COLOR;
  return _mtl_o;
}
"
                }
            }
        }
    }
    Fallback Off
}
)";

namespace
{
// Borrowed by many shaders at once, so code compares a runtime with this pointer before deleting
// it.
ShaderLangShader* s_ErrorShaderState = nullptr;
// The error shader whose text made the shared state: the state goes with it, while the
// device that made its programs can still drop them (the built-in resources are unloaded
// before their device goes, and may be loaded again on another).
Shader* s_ErrorStateOwner = nullptr;
Shader* s_ErrorShader = nullptr;
Shader* s_ClearShader = nullptr;
BuiltinShaderLookup s_BuiltinLookup = nullptr;
// Ids and not pointers, as a shader may be destroyed between its failure and the switch.
std::vector<InstanceID> s_FailedShaders;

// A conversion that finds another shader parses it on the spot (loading it first when it
// is not loaded yet), so lookups nest as deep as shaders name each other through UsePass,
// Fallback and dependencies. Beyond this depth a lookup finds nothing, which keeps the
// stack bounded whatever a file chains together; real shaders nest a few levels at most.
constexpr int kMaxShaderLookupDepth = 32;
int s_ShaderLookupDepth = 0;

// Indexed by light mode number, so the order has to match the kLightMode constants.
const char* const kLightModeNames[] = {"ALWAYS",      "VERTEX",      "VERTEXLM",     "VERTEXLMRGBM",
                                       "FORWARDBASE", "FORWARDADD",  "PREPASSBASE",  "PREPASSFINAL",
                                       "SHADOWCASTER", "SHADOWCOLLECTOR"};

bool EqualsIgnoringCase(const std::string& a, const char* b)
{
    const size_t length = std::strlen(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        // Folds ASCII letters alone, independent of the locale: a is 97, and 97 - 32 = 65 is A.
        // Other bytes have to match exactly.
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// The error shader's programs: per slot the first variant of the first pass of its
// active sub-shader.
bool ErrorShaderPrograms(ShaderLang::CompiledSubProgram* out[kShaderTypeCount])
{
    Shader* errorShader = Shader::GetErrorShader();
    ShaderLangShader* runtime = errorShader ? errorShader->GetRuntime() : nullptr;
    // On false the output array is left unwritten; on true a slot without a program or variant
    // holds null, which the caller has to expect.
    if (!runtime || runtime->GetSubShaders().Size() == 0 || runtime->GetActiveSubShader().GetPassCount() == 0)
        return false;
    ShaderLang::Pass* pass = runtime->GetActiveSubShader().GetPass(0);
    for (int slot = 0; slot < kShaderTypeCount; ++slot)
    {
        ShaderLang::Program* program = pass->GetState().GetProgram(slot);
        out[slot] = program && program->GetVariantCount() > 0 ? program->GetVariant(0) : nullptr;
    }
    return true;
}

const ShaderLang::ShaderFallbackHooks kFallbackHooks{&ErrorShaderPrograms, &RegisterFailedShader};

void FreeFailedShaderList()
{
    // Swapping with an empty vector also gives back the storage, which clear() would keep.
    std::vector<InstanceID>().swap(s_FailedShaders);
}

Shader* LookUpBuiltin(Shader*& cache, const char* name)
{
    if (cache)
        return cache;
    Shader* shader = s_BuiltinLookup ? s_BuiltinLookup(name) : nullptr;
    if (shader)
        shader->ParseIfNeeded();
    // Filled after the parse. A lookup that finds nothing leaves the cache null, so the next call
    // tries again.
    cache = shader;
    return shader;
}
} // namespace

ShaderLangShader* GetErrorShaderState()
{
    return s_ErrorShaderState;
}

void SetBuiltinShaderLookup(BuiltinShaderLookup lookup)
{
    s_BuiltinLookup = lookup;
}

// ---- Shader ----

Shader::Shader(MemoryLabel label, int mode) : TextAsset(label, mode)
{
    // Without an error state the globals may not exist yet, so they are set up before this shader
    // uses them.
    if (!s_ErrorShaderState)
        ShaderLang::InitializeGlobals();
    m_Runtime = s_ErrorShaderState;
    // Choosing a sub-shader is left out on a loading thread; PostLoad does it after the parse.
    if (mode != kCreateObjectFromNonMainThread)
        PostParse();
}

Shader::~Shader()
{
    // A borrowed state is not deleted here. If this shader owns it, ReleaseErrorState moves the
    // borrowers off it first and then deletes it.
    if (m_Runtime != s_ErrorShaderState)
        delete m_Runtime;
    m_Runtime = nullptr;
    if (s_ErrorStateOwner == this)
        ReleaseErrorState(this);
    if (s_ErrorShader == this)
        s_ErrorShader = nullptr;
    if (s_ClearShader == this)
        s_ClearShader = nullptr;
}

template <class TransferFunction>
void Shader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Dependencies, "m_Dependencies");
    if constexpr (TransferFunction::IsWriting())
    {
        // A written shader is baked: its dependencies are recorded.
        bool baked = true;
        transfer.Transfer(baked, "m_ShaderIsBaked");
    }
    else
        transfer.Transfer(m_ShaderIsBaked, "m_ShaderIsBaked");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
    {
        // Parsed on the main thread, when post-loaded or first needed by a conversion.
        DropRuntime();
        m_NeedsParse = true;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Shader)

void Shader::DropRuntime()
{
    // The shadow pass pointers lead into the runtime's sub-shaders, so they are cleared together
    // with it.
    if (m_Runtime != s_ErrorShaderState)
        delete m_Runtime;
    m_Runtime = nullptr;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
}

void Shader::PostLoadThreaded()
{
    // The constructor may have lent this object the error state. It is let go without a delete,
    // since other shaders use it, and the text is marked for parsing.
    if (m_Runtime == s_ErrorShaderState)
    {
        m_Runtime = nullptr;
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        m_NeedsParse = true;
    }
}

bool Shader::MainThreadCleanup()
{
    // The shared state keeps its resources, as other shaders may still draw with it.
    if (m_Runtime && m_Runtime != s_ErrorShaderState)
        m_Runtime->ReleasePassResources();
    return true;
}

void Shader::PostLoad(int mode)
{
    Super::PostLoad(mode);
    // Parsed again even when a conversion that needed it parsed it since it was read.
    ParseText(GetScript());
    PostParse();
}

bool Shader::SetScriptText(const std::string& text, bool)
{
    AssignScriptText(text);
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    ParseText(text);
    PostParse();
    // False when the text gave no runtime and the shared state, or null if there is none, took its
    // place.
    return m_Runtime != s_ErrorShaderState;
}

void Shader::ParseText(const std::string& text)
{
    // Cleared before the conversion starts, which ends cycles. If A falls back to B and B to A,
    // the lookup of A made while B converts finds the flag down and the runtime null, so find
    // returns null.
    m_NeedsParse = false;
    if (m_Runtime != s_ErrorShaderState)
        delete m_Runtime;
    m_Runtime = nullptr;

    // The conversion appends the shaders it finds by name (deduplicated) to those found
    // before; a baked shader only searches them.
    ShaderErrors errors;
    const ShaderLang::FindShaderFunction find = [this](const std::string& name) -> ShaderLangShader* {
        Shader* other = FindShaderForConversion(name, m_Dependencies, m_ShaderIsBaked);
        ShaderLangShader* runtime = other ? other->GetRuntime() : nullptr;
        // Nothing to lend: no sub-shaders, or no runtime yet because it is being converted.
        return runtime && runtime->GetSubShaders().Size() > 0 ? runtime : nullptr;
    };
    std::unique_ptr<ShaderLang::ParserShader> tree;
    ShaderLangShader* runtime = ShaderLang::ParseShader(text.data(), text.size(), find, tree, errors,
                                                        ShaderLang::CurrentRendererForConversion(), this);
    tree.reset();
    m_Runtime = runtime;
    m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
    // Read straight after the conversion, before another one changes the global name. Baked
    // lookups compare against this copy.
    m_ParsedName = ShaderLang::CurrentShaderName();

    // Without fixed function, removal can leave a sub-shader with nothing but shadow passes. The
    // error shader's first pass is then put in front, so that there is a pass to draw the object
    // itself.
    if (!GetGraphicsCaps().hasFixedFunction && m_Runtime && s_ErrorShaderState && m_Runtime->GetSubShaders().Size() &&
        s_ErrorShaderState->GetSubShaders().Size() && m_Runtime != s_ErrorShaderState)
    {
        ShaderLang::SubShader& active = m_Runtime->GetActiveSubShader();
        ShaderLang::SubShader& error = s_ErrorShaderState->GetActiveSubShader();
        if (active.HasOnlyShadowPasses() && error.GetPassCount() > 0)
        {
            PrintConsole("WARNING: Shader ");
            PrintConsole("Unsupported: '%s' - Inserting default pass.\n", m_ParsedName.c_str());
            active.InsertPassAtFront(error.GetPass(0));
        }
    }
    if (!m_Runtime)
    {
        PrintConsole("WARNING: Shader ");
        PrintConsole("Unsupported: '%s' - Setting to default shader.\n", m_ParsedName.c_str());
        // Still null when no error state exists; the accessors below check for that.
        m_Runtime = s_ErrorShaderState;
    }
}

void Shader::PostParse()
{
    if (!m_Runtime)
    {
        m_ShadowCasterPass = m_ShadowCollectorPass = nullptr;
        return;
    }
    // Has to run after each change of m_Runtime: the shadow passes found here point into it. The
    // search covers the sub-shaders in order and not just the active one.
    m_Runtime->ChooseActiveSubShader();
    m_ShadowCasterPass = FindPassWithLightMode(m_Runtime, ShaderLang::kLightModeShadowCaster);
    m_ShadowCollectorPass = FindPassWithLightMode(m_Runtime, ShaderLang::kLightModeShadowCollector);
}

void Shader::ParseIfNeeded()
{
    if (!m_NeedsParse)
        return;
    // This may run in the middle of another shader's conversion, whose messages use the global
    // name, so the name is put back afterwards.
    const std::string name = ShaderLang::CurrentShaderName();
    ParseText(GetScript());
    PostParse();
    ShaderLang::SetCurrentShaderName(name);
}

bool Shader::IsSupported() const
{
    return m_Runtime != s_ErrorShaderState;
}

int Shader::GetActiveSubShaderIndex() const
{
    return m_Runtime ? m_Runtime->GetActiveSubShaderIndex() : 0;
}

ShaderLang::PropertySheet* Shader::MakeProperties() const
{
    return m_Runtime ? m_Runtime->CreatePropertySheet() : nullptr;
}

int Shader::FindSubShaderWithTag(int tagName, int tagValue) const
{
    if (!m_Runtime)
        return -1;
    const auto& subShaders = m_Runtime->GetSubShaders();
    // The first match wins; -1 also stands for a shader without a runtime.
    for (uint32_t i = 0; i < subShaders.Size(); ++i)
        if (ShaderLang::GetTagValue(subShaders[i]->GetTags(), tagName) == tagValue)
            return static_cast<int>(i);
    return -1;
}

ShaderLang::Pass* Shader::GetShadowCasterPass(int subShader) const
{
    if (!m_Runtime || subShader < 0 || subShader >= static_cast<int>(m_Runtime->GetSubShaders().Size()))
        return nullptr;
    const ShaderLang::SubShader& sub = *m_Runtime->GetSubShaders()[static_cast<uint32_t>(subShader)];
    if (!sub.CastsShadows())
        return nullptr;
    // The sub-shader's own caster comes first. If sub-shader 0 has none and sub-shader 1 does,
    // asking for 0 gives the pass of 1, provided that 0 casts shadows.
    if (sub.GetShadowCasterPass() >= 0 && sub.GetShadowCasterPass() < sub.GetPassCount())
        return sub.GetPass(sub.GetShadowCasterPass());
    return m_ShadowCasterPass;
}

ShaderLang::Pass* Shader::GetShadowCollectorPass(int subShader) const
{
    if (!m_Runtime || subShader < 0 || subShader >= static_cast<int>(m_Runtime->GetSubShaders().Size()))
        return nullptr;
    const ShaderLang::SubShader& sub = *m_Runtime->GetSubShaders()[static_cast<uint32_t>(subShader)];
    // Unlike the caster lookup, this makes no CastsShadows check: a sub-shader may collect shadows
    // without casting them.
    if (sub.GetShadowCollectorPass() >= 0 && sub.GetShadowCollectorPass() < sub.GetPassCount())
        return sub.GetPass(sub.GetShadowCollectorPass());
    return m_ShadowCollectorPass;
}

const VertexChannelMap* Shader::ApplyPass(int subShader, int pass, uint32_t stateHash,
                                          const ShaderLang::PropertySheet* sheet)
{
    // Any sub-shader can be asked for, not just the active one. An index out of range applies
    // nothing and gives null.
    if (!m_Runtime || subShader < 0 || subShader >= static_cast<int>(m_Runtime->GetSubShaders().Size()))
        return nullptr;
    ShaderLang::SubShader& sub = *m_Runtime->GetSubShaders()[static_cast<uint32_t>(subShader)];
    if (pass < 0 || pass >= sub.GetPassCount())
        return nullptr;
    return sub.GetPass(pass)->ApplyPass(stateHash, sheet, this);
}

Shader* Shader::GetDependency(const std::string& name)
{
    if (!m_Runtime)
        return nullptr;
    const std::string* shaderName = m_Runtime->FindDependencyShaderName(name);
    if (!shaderName || shaderName->empty())
        return nullptr;
    // May parse the shader found and, unless this one is baked, record it in m_Dependencies.
    return FindShaderForConversion(*shaderName, m_Dependencies, m_ShaderIsBaked);
}

Shader* Shader::GetErrorShader()
{
    // Read before the lookup, which fills the cache.
    const bool wasCached = s_ErrorShader != nullptr;
    Shader* shader = LookUpBuiltin(s_ErrorShader, "Internal-ErrorShader.shader");
    // The first error shader found makes the shared state; while its owner lives the
    // state stays, whichever error shader is found later.
    if (shader && !wasCached && !s_ErrorStateOwner)
    {
        s_ErrorShaderState = shader->m_Runtime;
        s_ErrorStateOwner = shader->m_Runtime ? shader : nullptr;
    }
    return shader;
}

void Shader::ReleaseErrorState(Shader* owner)
{
    ShaderLangShader* state = s_ErrorShaderState;
    s_ErrorShaderState = nullptr;
    s_ErrorStateOwner = nullptr;
    // Another error shader that is still loaded takes over; without one, the shaders on
    // the state are parsed again when next looked up (and take the next error state).
    Shader* heir = s_ErrorShader != owner ? s_ErrorShader : nullptr;
    // An heir has to bring a runtime of its own: one that borrowed the dying state because its
    // text failed cannot take over.
    if (heir && heir->m_Runtime && heir->m_Runtime != state)
    {
        s_ErrorShaderState = heir->m_Runtime;
        s_ErrorStateOwner = heir;
    }
    std::vector<Object*> shaders;
    Object::FindObjectsOfClass(Shader::kClassID, &shaders, 0);
    bool repointed = false;
    for (Object* object : shaders)
    {
        auto* shader = static_cast<Shader*>(object);
        // The owner is in its destructor and is left out. A null state would match each shader
        // that has no runtime, so it is ruled out too.
        if (shader == owner || !state || shader->m_Runtime != state)
            continue;
        shader->m_Runtime = s_ErrorShaderState;
        shader->m_NeedsParse = s_ErrorShaderState == nullptr;
        shader->PostParse();
        repointed = true;
    }
    // Deleted after the borrowers have moved, so none is left pointing at it; the display lists
    // are then discarded because they may have been recorded from its passes.
    delete state;
    if (repointed)
        Vanta::Material::InvalidateAllDisplayLists();
}

Shader* Shader::GetClearShader()
{
    return LookUpBuiltin(s_ClearShader, "Internal-Clear.shader");
}

void Shader::RegisterClass()
{
    EnsureClassRegistered(TextAsset::kClassID);
    RegisterClassRecordOf<Shader>("Shader", false);
    ShaderLang::SetShaderFallbackHooks(&kFallbackHooks);
}

// ---- process-wide operations ----

void RegisterFailedShader(Shader* shader)
{
    // Just notes the id; the runtime stays until SwitchFailedShadersToErrorShader runs. A shader
    // may be listed twice.
    s_FailedShaders.push_back(shader ? shader->GetInstanceID() : 0);
}

void SwitchFailedShadersToErrorShader()
{
    if (s_FailedShaders.empty())
        return;
    for (InstanceID id : s_FailedShaders)
    {
        Object* object = Object::FindByInstanceID(id);
        if (!object || !Object::IsDerivedFrom(object->GetClassID(), Shader::kClassID))
            continue;
        auto* shader = static_cast<Shader*>(object);
        // Covers duplicates: the second entry of an id finds the shader switched already, and the
        // shared state must not be deleted.
        if (shader->m_Runtime == s_ErrorShaderState)
            continue;
        delete shader->m_Runtime;
        shader->m_Runtime = s_ErrorShaderState;
        shader->m_ShadowCasterPass = shader->m_ShadowCollectorPass = nullptr;
    }
    FreeFailedShaderList();
    Vanta::Material::InvalidateAllDisplayLists();
}

void ReloadAllShaders()
{
    std::vector<InstanceID> ids;
    Object::FindObjectIDsOfClass(Shader::kClassID, &ids, 0);
    // First drops the runtimes, then parses. Shaders lend each other sub-shaders during
    // conversion, so parsing in a single loop could let a new runtime take passes from an old one.
    for (InstanceID id : ids)
        if (auto* shader = static_cast<Shader*>(Object::FindByInstanceID(id)))
            if (shader->m_Runtime != s_ErrorShaderState)
            {
                shader->DropRuntime();
                shader->m_NeedsParse = true;
            }
    Vanta::Material::InvalidateAllDisplayLists();
    // The ids are resolved again because a parse can load further shaders. One already parsed
    // through a lookup is parsed a second time; the cached error shader is left out.
    for (InstanceID id : ids)
        if (auto* shader = static_cast<Shader*>(Object::FindByInstanceID(id)))
            if (shader != s_ErrorShader)
            {
                shader->ParseText(shader->GetScript());
                shader->PostParse();
            }
    // Comes last, since the hashes are to reflect the new runtimes.
    Vanta::Material::UpdateAllStateHashes();
}

void SetGlobalMaximumLOD(int lod)
{
    if (lod == ShaderLang::GetGlobalMaximumLOD())
        return;
    ShaderLang::SetGlobalMaximumLOD(lod);
    std::vector<Object*> shaders;
    Object::FindObjectsOfClass(Shader::kClassID, &shaders, 0);
    // The shadow passes stay as they are, since they are searched over the sub-shaders whichever
    // is active.
    for (Object* object : shaders)
        if (ShaderLangShader* runtime = static_cast<Shader*>(object)->GetRuntime())
            runtime->ChooseActiveSubShader();
}

void InitializeShaderSystem()
{
    // The globals come first: finding the error shader parses its text.
    ShaderLang::InitializeGlobals();
    Shader::GetErrorShader();
}

void InstallShaderPlayerServices()
{
    PlayerLoopServices& services = GetPlayerLoopServices();
    services.switchFailedShadersToErrorShader = &SwitchFailedShadersToErrorShader;
    services.tempRenderTextureGarbageCollect = [](int frames) {
        // The pool may not exist, in which case there is nothing to collect.
        if (TempRenderTexturePool* pool = GetTempRenderTexturePool())
            pool->GarbageCollect(frames);
    };
    // After a loss of the graphics context the device releases every render texture's
    // surfaces and has every shader parsed again.
    GraphicsResourceReloadHooks reload;
    reload.releaseAllRenderTextures = &RenderTexture::ReleaseAll;
    reload.reloadAllShaders = &ReloadAllShaders;
    SetGraphicsResourceReloadHooks(&reload);
    // Samplers without a material texture take the built-in texture of their dimension.
    ShaderLang::SetDefaultTextureIdFunction(&GetDefaultTextureID);
}

void ReleaseShaderSystem()
{
    ShaderLangShader* state = s_ErrorShaderState;
    // Both globals are cleared up front. A shader destroyed after this finds no owner and no
    // state, so its null runtime equals the null state and nothing is deleted twice.
    s_ErrorShaderState = nullptr;
    s_ErrorStateOwner = nullptr;
    if (s_ErrorShader && s_ErrorShader->m_Runtime == state)
    {
        s_ErrorShader->m_Runtime = nullptr;
        s_ErrorShader->m_ShadowCasterPass = s_ErrorShader->m_ShadowCollectorPass = nullptr;
    }
    // Shaders still on the shared state let go of it.
    std::vector<Object*> shaders;
    Object::FindObjectsOfClass(Shader::kClassID, &shaders, 0);
    for (Object* object : shaders)
    {
        auto* shader = static_cast<Shader*>(object);
        // Unlike ReleaseErrorState, this looks for no heir and does not mark the shaders for
        // parsing; they stay without a runtime until their text is parsed.
        if (state && shader->m_Runtime == state)
        {
            shader->m_Runtime = nullptr;
            shader->m_ShadowCasterPass = shader->m_ShadowCollectorPass = nullptr;
        }
    }
    delete state;
    s_ErrorShader = nullptr;
    s_ClearShader = nullptr;
    FreeFailedShaderList();
    ShaderLang::CleanupGlobals();
}

void ResetShaderAssetsForTests()
{
    // The error state and its owner are kept. While an owner is set, an error shader found next is
    // cached but does not replace them.
    s_ShaderLookupDepth = 0;
    s_ErrorShader = nullptr;
    s_ClearShader = nullptr;
    FreeFailedShaderList();
}

Shader* FindShaderForConversion(const std::string& name, std::vector<PPtr<Shader>>& dependencies, bool baked)
{
    const std::string savedName = ShaderLang::CurrentShaderName();
    // 32 nested lookups go through and the 33rd is refused: it would start with the depth at 32.
    if (s_ShaderLookupDepth >= kMaxShaderLookupDepth)
    {
        PrintConsole("Shader '%s': shader '%s' not found, shaders refer to each other more than %d deep\n",
                     savedName.c_str(), name.c_str(), kMaxShaderLookupDepth);
        return nullptr;
    }
    // Lowers the depth on each way out of the function. Copies are forbidden, since a second
    // destructor run would lower it twice.
    struct DepthScope
    {
        DepthScope() { ++s_ShaderLookupDepth; }
        ~DepthScope() { --s_ShaderLookupDepth; }
        DepthScope(const DepthScope&) = delete;
        DepthScope& operator=(const DepthScope&) = delete;
    } depth;
    Shader* answer = nullptr;
    if (baked)
    {
        const char* alternative = AlternativeShaderName(name);
        for (size_t i = 0; i < dependencies.size() && !answer; ++i)
        {
            Shader* candidate = dependencies[i];
            if (!candidate)
                continue;
            // The name is known from the parsed text, so a candidate is parsed before it is
            // compared. The first entry that matches either name wins, whereas the mapper tries
            // the given name on its full index before the old-name table.
            candidate->ParseIfNeeded();
            const std::string& parsed = candidate->GetParsedName();
            if (parsed == name || (alternative && parsed == alternative))
                answer = candidate;
        }
    }
    else if (ScriptMapper* mapper = GetScriptMapper())
        answer = mapper->FindShader(name);
    // Resolving a pointer or a name may load and parse a shader, and PostLoad does not restore the
    // global name.
    ShaderLang::SetCurrentShaderName(savedName);
    if (!answer)
        return nullptr;
    answer->ParseIfNeeded();
    ShaderLang::SetCurrentShaderName(savedName);
    // Keeps a list without duplicates that Transfer writes out; a baked shader later searches it
    // instead of the mapper.
    if (!baked && std::find(dependencies.begin(), dependencies.end(), PPtr<Shader>(answer)) == dependencies.end())
        dependencies.push_back(PPtr<Shader>(answer));
    return answer;
}

ShaderLang::Pass* FindPassWithLightMode(const ShaderLangShader* runtime, int lightMode)
{
    if (!runtime || lightMode < 0 || lightMode >= ShaderLang::kLightModeCount)
        return nullptr;
    const int lightModeTag = ShaderLang::RegisterTag("LIGHTMODE");
    for (ShaderLang::SubShader* subShader : runtime->GetSubShaders())
    {
        // Passes beyond the counted ones, such as a caster that the device refused, are not
        // considered.
        const int counted = std::min(subShader->GetCountedPasses(), subShader->GetPassCount());
        for (int p = 0; p < counted; ++p)
        {
            ShaderLang::Pass* pass = subShader->GetPass(p);
            const int value = ShaderLang::GetTagValue(pass->GetTags(), lightModeTag);
            // -1 means the pass has no such tag.
            if (value != -1 && EqualsIgnoringCase(ShaderLang::TagText(value), kLightModeNames[lightMode]))
                return pass;
        }
    }
    return nullptr;
}

// Registers during static initialisation, with the variable's own address as first argument, so
// that the id list's storage is freed at cleanup.
[[maybe_unused]] void* s_FailedListCleanup =
    RegisterInitCleanupPair(&s_FailedListCleanup, nullptr, &FreeFailedShaderList, 0);
