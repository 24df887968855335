/*
 * Builds and maintains the runtime shader: it merges fallback sub-shaders into the shader's own
 * list, drops what the device cannot run, and picks the sub-shader used for drawing and for each
 * rendering path. ResolveFallback appends copies, ResolveDependencies then filters the list and
 * gathers channel and state data, and ChooseActiveSubShader reads tags and stores list indexes.
 * Those indexes refer to the filtered list, so a later removal or reordering calls for choosing
 * again. Passes are reference counted and may be shared between sub-shaders, while each sub-shader
 * belongs to one shader, which deletes it.
 */
#include "runtime/shaders/RuntimeShader.h"

#include "runtime/core/files/Log.h"
#include "runtime/core/memory/MemoryManager.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/shaders/PropertySheet.h"

#include <atomic>
#include <climits>
#include <cstddef>
#include <new>

namespace ShaderLang
{
namespace
{
bool IsShadowPass(const Pass& pass)
{
    const int nameID = FindTag("LIGHTMODE");
    if (nameID == -1)
        return false;
    const int value = GetTagValue(pass.GetTags(), nameID);
    // The -1 test comes first because FindTag can return -1 too: a pass without the tag would
    // otherwise match a mode name that is not registered.
    return value != -1 && (value == FindTag("SHADOWCASTER") || value == FindTag("SHADOWCOLLECTOR"));
}

bool HasLightModeTag(const Pass& pass, const char* mode)
{
    const int nameID = FindTag("LIGHTMODE");
    const int modeID = FindTag(mode);
    return nameID != -1 && modeID != -1 && GetTagValue(pass.GetTags(), nameID) == modeID;
}

bool HasTag(const TagMap& tags, const char* name)
{
    const int nameID = FindTag(name);
    return nameID != -1 && GetTagValue(tags, nameID) != -1;
}

bool TagIs(const TagMap& tags, const char* name, const char* value)
{
    const int nameID = FindTag(name);
    const int valueID = FindTag(value);
    // Both ids are checked before comparing, since a tag missing from the map and an unknown value
    // name both give -1 and would compare equal.
    return nameID != -1 && valueID != -1 && GetTagValue(tags, nameID) == valueID;
}

// The queue of a "Queue" tag; logs an undefined one. False without a valid queue.
bool QueueFromTags(const TagMap& tags, int& queue)
{
    const int nameID = FindTag("QUEUE");
    const int valueID = nameID == -1 ? -1 : GetTagValue(tags, nameID);
    if (valueID == -1)
        return false;
    const std::string& text = TagText(valueID);
    if (ParseQueueName(text, queue))
        return true;
    ErrorString(("Undefined Queue: '" + text + "'").c_str());
    return false;
}
} // namespace

// ---- SubShader ----

void* SubShader::operator new(size_t size)
{
    void* pointer = AllocateWithLabel(size, alignof(std::max_align_t), kMemShader, 0, __FILE__, __LINE__);
    if (!pointer)
        throw std::bad_alloc();
    return pointer;
}

// Frees under the same memory label that operator new allocates with, so the two have to change
// together.
void SubShader::operator delete(void* pointer)
{
    FreeWithLabel(pointer, kMemShader);
}

SubShader::~SubShader()
{
    // Each list entry holds one reference, whether it came from AddPass, InsertPassAtFront or
    // Clone. A pass shared with a clone lives on until the other holder releases it as well.
    for (Pass* pass : m_Passes)
        pass->Release();
}

SubShader* SubShader::Clone(const SubShader& source)
{
    SubShader* copy = new SubShader();
    for (Pass* pass : source.m_Passes)
    {
        pass->Retain();
        copy->m_Passes.PushBack(pass);
    }
    // Counts the whole list instead of copying the source's counter, so a shadow pass the source
    // had discounted counts again until RemoveUnsupportedPasses runs on the copy. Rendering paths
    // and queue keep their defaults here until AnalyzeTags fills them.
    copy->m_CountedPasses = static_cast<int>(source.m_Passes.Size());
    copy->m_Tags = source.m_Tags;
    copy->m_ChannelNeeds = source.m_ChannelNeeds;
    copy->m_LOD = source.m_LOD;
    copy->m_CastsShadows = source.m_CastsShadows;
    copy->m_ShadowCasterPass = source.m_ShadowCasterPass;
    copy->m_ShadowCollectorPass = source.m_ShadowCollectorPass;
    return copy;
}

void SubShader::AddPass(Pass* pass)
{
    m_Passes.PushBack(pass);
    ++m_CountedPasses;
}

// Takes a reference of its own and leaves the caller's alone, unlike AddPass. Every existing pass
// moves up one index, so the stored shadow pass indexes are out of date until AnalyzeTags runs
// again.
void SubShader::InsertPassAtFront(Pass* pass)
{
    pass->Retain();
    // The null entry only makes room. Copying runs from the end so that no pass is overwritten
    // before it has moved: [A, B] becomes [A, B, null], [A, B, B], [A, A, B] and finally [pass, A,
    // B].
    m_Passes.PushBack(nullptr);
    for (uint32_t i = m_Passes.Size() - 1; i > 0; --i)
        m_Passes[i] = m_Passes[i - 1];
    m_Passes[0] = pass;
    ++m_CountedPasses;
}

void SubShader::ReleasePassResources()
{
    for (Pass* pass : m_Passes)
        pass->ReleaseResources();
}

void SubShader::CollectPassesByName(const std::string& name, std::vector<Pass*>& out) const
{
    for (Pass* pass : m_Passes)
        if (pass->GetName() == name)
        {
            pass->Retain();
            out.push_back(pass);
        }
}

// Ors together the channels of every pass in the list, discounted shadow passes included.
// ResolveDependencies calls it after the removal step, so dropped passes add nothing.
void SubShader::ComputeChannelNeeds(const PropertySheet* sheet)
{
    m_ChannelNeeds = 0;
    for (Pass* pass : m_Passes)
        m_ChannelNeeds |= pass->ComputeChannels(sheet);
}

// Unsupported shadow passes stay but are no longer counted. For any other unsupported pass the
// outcome depends on the device: with fixed function the whole sub-shader is rejected at once,
// except that a VERTEXLMRGBM pass is dropped silently; without it the pass is dropped with a
// warning. After a warning the sub-shader survives only if nothing but shadow passes remains.
// Silent removals alone still give true.
bool SubShader::RemoveUnsupportedPasses(const PropertySheet* sheet)
{
    if (m_Passes.Size() == 0)
        return true;
    const bool fixedFunction = GetGraphicsCaps().hasFixedFunction;
    bool removedWithWarning = false;
    for (uint32_t i = 0; i < m_Passes.Size();)
    {
        Pass* pass = m_Passes[i];
        if (pass->IsSupported(sheet))
        {
            ++i;
            continue;
        }
        if (IsShadowPass(*pass))
        {
            --m_CountedPasses; // stays in the list
            ++i;
            continue;
        }
        const bool silent = fixedFunction && HasLightModeTag(*pass, "VERTEXLMRGBM");
        if (fixedFunction && !silent)
            return false;
        if (!silent)
        {
            PrintShaderUnsupported(FormatString("Unsupported: '%s' - Pass '%s' removed.\n", CurrentShaderName().c_str(),
                                          pass->GetName().c_str()));
            removedWithWarning = true;
        }
        // Gives up the list's reference before the entry is overwritten. The index does not
        // advance afterwards, because the next pass has moved into this slot and still has to be
        // tested.
        pass->Release();
        for (uint32_t j = i + 1; j < m_Passes.Size(); ++j)
            m_Passes[j - 1] = m_Passes[j];
        m_Passes.PopBack();
        --m_CountedPasses;
    }
    if (!removedWithWarning)
        return true;
    // Starts false for an empty list, so a sub-shader that lost all its passes is not mistaken for
    // a shadow-only one.
    bool onlyShadow = m_Passes.Size() > 0;
    for (Pass* pass : m_Passes)
        onlyShadow = onlyShadow && IsShadowPass(*pass);
    if (onlyShadow)
    {
        m_OnlyShadowPasses = true;
        return true;
    }
    if (m_Passes.Size() > 0)
        PrintShaderUnsupported(FormatString("Unsupported: '%s' - Has unsupported passes\n", CurrentShaderName().c_str()));
    else
        PrintShaderUnsupported(FormatString("Unsupported: '%s' - All passes removed\n", CurrentShaderName().c_str()));
    return false;
}

// Derives the rendering path bits, shadow settings and queue from the pass and sub-shader tags.
// Bit n of m_RenderingPaths stands for path n in ShaderLangShader::ChooseActiveSubShader: 1 is
// vertex, 2 is lightmapped vertex, 4 is forward base and 8 is prepass. Forward-add passes set
// flags but no path bit.
void SubShader::AnalyzeTags()
{
    m_RenderingPaths = 0;
    m_ForwardAddShadows = false;
    bool anyAlways = false;
    for (Pass* pass : m_Passes)
    {
        switch (pass->ComputeLightModeAndOptions())
        {
        case kLightModeVertex:
            m_RenderingPaths |= 1;
            break;
        case kLightModeVertexLM:
        case kLightModeVertexLMRGBM:
            m_RenderingPaths |= 2;
            break;
        case kLightModeForwardBase:
            m_RenderingPaths |= 4;
            break;
        case kLightModePrepassBase:
        case kLightModePrepassFinal:
            m_RenderingPaths |= 8;
            break;
        case kLightModeForwardAdd:
            m_HasForwardAdd = true;
            if (pass->GetState().HasShadowVariants() || HasTag(pass->GetTags(), "SHADOWSUPPORT"))
                m_ForwardAddShadows = true;
            break;
        case kLightModeAlways:
            anyAlways = true;
            break;
        default:
            break;
        }
    }
    // Passes marked "always" name no path themselves. When no other pass sets one, the sub-shader
    // is offered to paths 0 and 2, as 5 = 1 | 4.
    if (m_RenderingPaths == 0 && anyAlways)
        m_RenderingPaths = 5;
    m_ShadowCasterPass = FindPassWithLightMode(kLightModeShadowCaster);
    m_ShadowCollectorPass = FindPassWithLightMode(kLightModeShadowCollector);
    if (TagIs(m_Tags, "FORCENOSHADOWCASTING", "true"))
        m_CastsShadows = false;
    // -1 means the sub-shader has no valid queue of its own; GetSubShaderQueue then answers with
    // the shader's queue.
    m_Queue = -1;
    int queue = 0;
    if (QueueFromTags(m_Tags, queue))
        m_Queue = queue;
}

int SubShader::FindPassWithLightMode(int lightMode) const
{
    // Passes beyond the counted number are not searched, and the minimum keeps the index inside
    // the list.
    const int count = std::min(m_CountedPasses, static_cast<int>(m_Passes.Size()));
    for (int i = 0; i < count; ++i)
        if (HasLightModeTag(*m_Passes[static_cast<uint32_t>(i)], LightModeName(lightMode)))
            return i;
    return -1;
}
} // namespace ShaderLang

// ---- ShaderLangShader ----

using namespace ShaderLang;

namespace
{
std::atomic<int> s_LiveRuntimeShaders{0};
}

ShaderLangShader::ShaderLangShader()
{
    // Relaxed order is enough because the counter is only a tally; no other data is published
    // through it.
    s_LiveRuntimeShaders.fetch_add(1, std::memory_order_relaxed);
}

int ShaderLangShader::LiveCount()
{
    return s_LiveRuntimeShaders.load(std::memory_order_relaxed);
}

ShaderLangShader::~ShaderLangShader()
{
    s_LiveRuntimeShaders.fetch_sub(1, std::memory_order_relaxed);
    if (m_DefaultProperties)
        m_DefaultProperties->Release();
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
}

void ShaderLangShader::SetDefaultProperties(PropertySheet* sheet)
{
    if (m_DefaultProperties)
        m_DefaultProperties->Release();
    m_DefaultProperties = sheet;
}

void ShaderLangShader::ReleasePassResources()
{
    for (SubShader* subShader : m_SubShaders)
        subShader->ReleasePassResources();
}

int ShaderLangShader::GetTag(int tagID, bool activeOnly) const
{
    // GetActiveSubShader indexes the list without a check, so an empty list has to be answered
    // here.
    if (m_SubShaders.Size() == 0)
        return -1;
    if (activeOnly)
        return GetTagValue(GetActiveSubShader().GetTags(), tagID);
    for (SubShader* subShader : m_SubShaders)
        if (int value = GetTagValue(subShader->GetTags(), tagID); value != -1)
            return value;
    return -1;
}

// The first entry with the name wins. The returned pointer refers into m_Dependencies and is valid
// only while that list is unchanged.
const std::string* ShaderLangShader::FindDependencyShaderName(const std::string& dependencyName) const
{
    for (const auto& [name, shaderName] : m_Dependencies)
        if (name == dependencyName)
            return &shaderName;
    return nullptr;
}

int ShaderLangShader::GetSubShaderQueue(int index) const
{
    // An index outside the list gets the shader's own queue instead of failing.
    if (index < 0 || index >= static_cast<int>(m_SubShaders.Size()))
        return m_Queue;
    const int own = m_SubShaders[static_cast<uint32_t>(index)]->GetQueue();
    return own != -1 ? own : m_Queue;
}

PropertySheet* ShaderLangShader::CreatePropertySheet() const
{
    return m_DefaultProperties ? new PropertySheet(*m_DefaultProperties) : new PropertySheet();
}

void ShaderLangShader::ChooseActiveSubShader()
{
    // Has to run first: the path selection below reads the rendering path bits that AnalyzeTags
    // sets.
    for (SubShader* subShader : m_SubShaders)
        subShader->AnalyzeTags();
    // -1 means the shader sets no limit of its own and follows the global one. A sub-shader
    // qualifies when its level of detail is at or below the limit, so with a limit of 200 one at
    // 300 is passed over and one at 200 is taken.
    const int limit = m_MaximumLOD == -1 ? GetGlobalMaximumLOD() : m_MaximumLOD;
    const int count = static_cast<int>(m_SubShaders.Size());
    auto qualifies = [&](int i) { return m_SubShaders[static_cast<uint32_t>(i)]->GetLOD() <= limit; };

    // Index 0 remains the choice when no sub-shader qualifies. The path entries have no such
    // default and stay at -1.
    m_ActiveSubShader = 0;
    for (int i = 0; i < count; ++i)
        if (qualifies(i))
        {
            m_ActiveSubShader = i;
            break;
        }
    for (int path = 0; path < 4; ++path)
    {
        m_PathSubShader[path] = -1;
        for (int i = 0; i < count; ++i)
            if (qualifies(i) && (m_SubShaders[static_cast<uint32_t>(i)]->GetRenderingPaths() & (1 << path)))
            {
                m_PathSubShader[path] = i;
                break;
            }
    }
    // A path is served only when no earlier sub-shader already serves a lower path
    // (path 1 is exempt).
    for (int path : {0, 2, 3})
    {
        if (m_PathSubShader[path] == -1)
            continue;
        // Only a strictly earlier sub-shader blocks a path. With {0, -1, 0, 1}, path 2 stays
        // because it shares sub-shader 0 with path 0, while path 3 is cleared because 0 comes
        // before 1.
        for (int lower = 0; lower < path; ++lower)
            if (m_PathSubShader[lower] != -1 && m_PathSubShader[lower] < m_PathSubShader[path])
            {
                m_PathSubShader[path] = -1;
                break;
            }
    }

    // The defaults are set before the empty check, so a shader without sub-shaders does not keep
    // values from an earlier call.
    m_Queue = 2000;
    m_IgnoreProjector = false;
    if (count == 0)
        return;
    const SubShader& active = GetActiveSubShader();
    int queue = 0;
    if (QueueFromTags(active.GetTags(), queue))
        m_Queue = queue;
    m_IgnoreProjector = TagIs(active.GetTags(), "IGNOREPROJECTOR", "true");
}

void ShaderLangShader::ResolveFallback(const FindShaderFunction& find)
{
    if (m_FallbackName.empty())
        return;
    ShaderLangShader* fallback = find ? find(m_FallbackName) : nullptr;
    if (!fallback)
    {
        PrintConsole("Shader '%s': fallback shader '%s' not found\n", CurrentShaderName().c_str(),
                     m_FallbackName.c_str());
        return;
    }
    int fallbackPasses = 0;
    // The fallback's list already includes whatever its own ResolveFallback appended, so this
    // measures the chain as resolved so far.
    for (const SubShader* subShader : fallback->m_SubShaders)
        fallbackPasses += subShader->GetPassCount();
    // The limits themselves are allowed: 64 sub-shaders with 512 passes are copied, while 65
    // sub-shaders or 513 passes are refused.
    if (fallback->m_SubShaders.Size() > kMaxFallbackSubShaders || fallbackPasses > kMaxFallbackPasses)
    {
        PrintConsole("Shader '%s': fallback shader '%s' not used, with its own fallbacks it holds more than %u "
                     "sub-shaders or %d passes\n",
                     CurrentShaderName().c_str(), m_FallbackName.c_str(), kMaxFallbackSubShaders, kMaxFallbackPasses);
        return;
    }
    // Copy first: the fallback may be this shader itself.
    std::vector<SubShader*> copies;
    for (SubShader* subShader : fallback->m_SubShaders)
        copies.push_back(SubShader::Clone(*subShader));
    for (SubShader* copy : copies)
        m_SubShaders.PushBack(copy);
}

void ShaderLangShader::ResolveDependencies(const FindShaderFunction& find)
{
    // A missing dependency is only logged; the entry stays in the list and the shader remains
    // usable.
    for (const auto& [name, shaderName] : m_Dependencies)
        if (!find || !find(shaderName))
            PrintConsole("Shader '%s': dependency '%s' shader '%s' not found\n", CurrentShaderName().c_str(),
                         name.c_str(), shaderName.c_str());
    // Walks from the back so that closing a gap moves only sub-shaders that were already checked.
    // Fallback copies must be in the list by now to be filtered and measured with the rest.
    for (uint32_t i = m_SubShaders.Size(); i-- > 0;)
    {
        if (m_SubShaders[i]->RemoveUnsupportedPasses(m_DefaultProperties))
            continue;
        delete m_SubShaders[i];
        for (uint32_t j = i + 1; j < m_SubShaders.Size(); ++j)
            m_SubShaders[j - 1] = m_SubShaders[j];
        m_SubShaders.PopBack();
    }
    for (SubShader* subShader : m_SubShaders)
    {
        subShader->ComputeChannelNeeds(m_DefaultProperties);
        // State work covers only the counted passes, here and in PrepareStates, so the two loops
        // should keep the same bound.
        const int counted = std::min(subShader->GetCountedPasses(), subShader->GetPassCount());
        for (int p = 0; p < counted; ++p)
            subShader->GetPass(p)->GetState().CollectStateProperties(m_DefaultProperties, m_StatePropertyNames);
    }
}

// Builds the state objects for one key in every sub-shader, not just the active one, so a later
// change of the active sub-shader finds them prepared for that key.
void ShaderLangShader::PrepareStates(uint32_t key, const PropertySheet* sheet)
{
    for (SubShader* subShader : m_SubShaders)
    {
        const int counted = std::min(subShader->GetCountedPasses(), subShader->GetPassCount());
        for (int p = 0; p < counted; ++p)
            subShader->GetPass(p)->GetState().PrepareStateObjects(key, sheet);
    }
}
