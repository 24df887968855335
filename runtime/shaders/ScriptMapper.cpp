/*
 * Resolves a shader name to a shader asset. The serialized map runs from asset to name; reading it
 * rebuilds an inverse multimap, and lookups go through that index alone, so it must be rebuilt
 * after the serialized map changes. A lookup first tries the name as given, then translates an old
 * name through a fixed table and tries once more. The manager object is reached through a manager
 * slot, and the name table can be asked without it.
 */
#include "runtime/shaders/ScriptMapper.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ManagerSlots.h"
#include "runtime/serialize/TransferUtility.h"
#include "runtime/shaders/Shader.h"

#include <cstring>

namespace
{
struct AlternativeName
{
    const char* oldName;
    const char* currentName;
};

// Searched from the first row; several old names begin with a space.
const AlternativeName kAlternativeNames[] = {
    {" VertexLit", "VertexLit"},
    {" Diffuse", "Diffuse"},
    {" Glossy", "Specular"},
    {" Bumped", "Bumped Diffuse"},
    {" BumpedSpecular", "Bumped Specular"},
    {"ParallaxBump/Diffuse", "Parallax Diffuse"},
    {"ParallaxBump/Specular", "Parallax Specular"},
    {"Alpha/VertexLit", "Transparent/VertexLit"},
    {"Alpha/Diffuse", "Transparent/Diffuse"},
    {"Alpha/Glossy", "Transparent/Specular"},
    {"Alpha/Bumped", "Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Reflective/Specular"},
    {"Reflective/Bumped", "Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Lightmapped/VertexLit", "Legacy Shaders/Lightmapped/VertexLit"},
    {"Lightmapped/Diffuse", "Legacy Shaders/Lightmapped/Diffuse"},
    {"Lightmapped/Specular", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped Diffuse", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/Bumped Specular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Diffuse Fast", "Legacy Shaders/Diffuse Fast"},
    {"Self-Illumin/Glossy", "Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
};
static_assert(sizeof(kAlternativeNames) / sizeof(kAlternativeNames[0]) == 37, "37 rows");

} // namespace

bool NameToObjectMap::NameLess::operator()(const std::string& a, const std::string& b) const
{
    const size_t common = a.size() < b.size() ? a.size() : b.size();
    // memcmp is called just for a nonempty prefix and compares bytes as unsigned values. When the
    // prefix is equal the length decides, so Bumped sorts before Bumped Diffuse and an empty name
    // comes first.
    const int order = common ? std::memcmp(a.data(), b.data(), common) : 0;
    if (order != 0)
        return order < 0;
    return a.size() < b.size();
}

void NameToObjectMap::Rebuild()
{
    // Entries of an equal name keep the order of objectToName, on which FindExact's choice between
    // duplicates depends.
    nameToObject.clear();
    for (const auto& [shader, name] : objectToName)
        nameToObject.emplace(name, shader); // after the entries of an equal name
}

ScriptMapper::ScriptMapper(MemoryLabel label, int mode) : GlobalGameManager(label, mode)
{
    m_Shaders.owner = this;
}

ScriptMapper::~ScriptMapper() = default;

template <class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Shaders, "m_Shaders");
    if constexpr (TransferFunction::IsReading())
        RebuildNameIndex();
}

IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

Shader* ScriptMapper::FindExact(const std::string& name) const
{
    Shader* answer = nullptr;
    auto [begin, end] = m_Shaders.nameToObject.equal_range(name);
    for (auto it = begin; it != end; ++it)
    {
        Shader* shader = it->second;
        if (!shader)
            continue;
        // Hidden means that each bit of kHideAndDontSave is set. For hidden H1, visible V1, hidden
        // H2, visible V2 the answer goes H1, V1, V1, V2; for H1 and H2 alone it stays H1.
        if (!answer || (shader->GetHideFlags() & kHideAndDontSave) != kHideAndDontSave)
            answer = shader;
    }
    return answer;
}

Shader* ScriptMapper::FindShader(const std::string& name) const
{
    if (Shader* shader = FindExact(name))
        return shader;
    // The translated name is looked up exactly and not translated again. A registered shader that
    // still bears an old name wins over the table.
    if (const char* current = AlternativeShaderName(name))
        return FindExact(current);
    return nullptr;
}

void ScriptMapper::RegisterClass()
{
    EnsureClassRegistered(GlobalGameManager::kClassID);
    RegisterClassRecordOf<ScriptMapper>("ScriptMapper", false);
}

ScriptMapper* GetScriptMapper()
{
    Object* manager = GetManagerInSlot(kScriptMapperSlot);
    // The class is checked before the cast, since the slot holds a plain Object.
    if (!manager || manager->GetClassID() != ScriptMapper::kClassID)
        return nullptr;
    return static_cast<ScriptMapper*>(manager);
}

const char* AlternativeShaderName(const std::string& name)
{
    // The match is exact, spaces included: Bumped with a leading space gives Bumped Diffuse,
    // Bumped without it gives null. The pointer returned refers to static text and is not to be
    // freed.
    for (const AlternativeName& row : kAlternativeNames)
        if (name == row.oldName)
            return row.currentName;
    return nullptr;
}
