// The tree database's render data: what every tree prototype is drawn with, taken from
// its prefab's mesh filter and renderer.
#include "runtime/core/files/Log.h"
#include "runtime/objects/GameObject.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/render/Mesh.h"
#include "runtime/render/MeshFilter.h"
#include "runtime/render/Renderer.h"
#include "runtime/shaders/Material.h"
#include "runtime/shaders/Shader.h"
#include "runtime/terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Does nothing when no object has the id, so entries whose material is already gone can be passed.
void DestroyMaterialByID(InstanceID id)
{
    if (Object* object = Object::FindByInstanceID(id))
        DestroyObjectNow(object);
}

FastPropertyName TreeColorName()
{
    static const CachedPropertyName name("_Color");
    return name;
}

FastPropertyName TreeCutoffName()
{
    static const CachedPropertyName name("_Cutoff");
    return name;
}

void WarnAboutTree(GameObject& prefab, const char* ending)
{
    const std::string message = std::string("The tree ") + prefab.GetName() + ending;
    LogEngineMessage(message.c_str(), 0, "", __LINE__, kLogScriptingWarning, &prefab, 0);
}
} // namespace

// The material copies belong to this entry and are destroyed with it. The prefab and mesh are held
// as ids and are left alone.
void TreePrototypeData::Release()
{
    for (InstanceID id : m_ImposterMaterials)
        DestroyMaterialByID(id);
    for (InstanceID id : m_Materials)
        DestroyMaterialByID(id);
    m_ImposterMaterials.clear();
    m_Materials.clear();
    m_InverseAlphaCutoff.clear();
    m_MaterialColors.clear();
}

TreeDatabase::~TreeDatabase()
{
    ReleasePrototypeData();
}

void TreeDatabase::ReleasePrototypeData()
{
    for (TreePrototypeData& data : m_PrototypeData)
        data.Release();
    m_PrototypeData.clear();
}

// An entry has materials only if its setup got past the prefab, mesh and material checks, so
// prototypes that failed do not count.
bool TreeDatabase::HasDrawablePrototypes() const
{
    for (const TreePrototypeData& data : m_PrototypeData)
        if (!data.m_Materials.empty())
            return true;
    return false;
}

void TreeDatabase::RefreshPrototypes()
{
    ReleasePrototypeData();
    // Entry i belongs to prototype i. A prototype that fails its setup keeps its place with empty
    // material lists, so the indices still match.
    m_PrototypeData.resize(m_Prototypes.size());
    for (size_t i = 0; i < m_Prototypes.size(); ++i)
        SetupPrototypeData(m_PrototypeData[i], m_Prototypes[i]);
    // Sent after every entry is rebuilt, so users that react at once find the new data.
    if (m_Owner)
        m_Owner->NotifyUsers(kTerrainFlushEverythingImmediately);
}

// Fills one entry from its prefab. The early returns log the problem and leave the material lists
// empty, which is how HasDrawablePrototypes recognises a failed entry; the ids set before the
// return stay.
void TreeDatabase::SetupPrototypeData(TreePrototypeData& data, const TreePrototype& prototype)
{
    data.m_Prefab = prototype.prefab.GetInstanceID();
    GameObject* prefab = prototype.prefab.Get();
    if (!prefab)
    {
        char message[320];
        std::snprintf(message, sizeof message,
                      "A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the %s "
                      "asset in a scene and make it reference only tree prefabs that exist.",
                      m_Owner ? m_Owner->GetName() : "");
        ErrorStringObject(message, m_Owner);
        return;
    }
    auto* filter = static_cast<MeshFilter*>(prefab->FindComponentDerivedFrom(MeshFilter::kClassID));
    auto* renderer = static_cast<Renderer*>(prefab->FindComponentDerivedFrom(Renderer::kClassID));
    Mesh* mesh = filter ? filter->GetSharedMesh().Get() : nullptr;
    if (!mesh || !renderer)
    {
        WarnAboutTree(*prefab, " couldn't be instanced because the prefab contains no valid mesh renderer");
        return;
    }
    data.m_Mesh = mesh->GetInstanceID();
    const int count = renderer->GetMaterialCount();
    // All materials are checked before the lists are sized, so one missing material rejects the
    // whole prototype instead of leaving it half filled.
    for (int i = 0; i < count; ++i)
        if (!renderer->GetMaterial(i).Get())
        {
            WarnAboutTree(*prefab, " couldn't be instanced because one of the materials is missing");
            return;
        }
    data.m_InverseAlphaCutoff.assign(static_cast<size_t>(count), 1.0f);
    data.m_Materials.assign(static_cast<size_t>(count), 0);
    data.m_MaterialColors.assign(static_cast<size_t>(count), ColorRGBAf(1, 1, 1, 1));
    data.m_ImposterMaterials.assign(static_cast<size_t>(count), 0);
    // A false result only warns: the prototype remains drawable, with its imposter material still
    // on the shader it was copied with.
    for (int i = 0; i < count; ++i)
        if (!SetupMaterial(data, static_cast<size_t>(i), *renderer->GetMaterial(i).Get()))
            WarnAboutTree(*prefab, " must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting will "
                                   "not work correctly.");
    const AABB& bounds = mesh->GetLocalAABB();
    const Vector3f& c = bounds.m_Center;
    const Vector3f& e = bounds.m_Extent;
    data.m_Bounds = bounds;
    data.m_TreeHeight = 2.0f * e.y;
    data.m_TreeVisibleHeight = c.y + e.y;
    // Width is measured from the pivot, not the bounds' centre, so an off-centre tree gets a wider
    // box. With centre (0.5, 2.5, 0) and extent (2, 3, 2), height is 6, visible height (top above
    // the pivot) is 5.5, the farthest side is 2.5, width is 1.9 * 2.5 = 4.75 and the aspect ratio
    // is about 0.79.
    data.m_TreeWidth = 1.9f * std::max({std::fabs(c.x - e.x), std::fabs(c.x + e.x), std::fabs(c.z - e.z),
                                        std::fabs(c.z + e.z)});
    data.m_TreeAspectRatio = data.m_TreeWidth / data.m_TreeHeight;
    data.m_BendFactor = prototype.bendFactor;
}

// Returns false only when no billboard shader is found for the imposter; an index beyond the lists
// is ignored and counts as success.
bool TreeDatabase::SetupMaterial(TreePrototypeData& data, size_t index, Vanta::Material& material)
{
    if (index >= data.m_Materials.size())
        return true;
    data.m_MaterialColors[index] =
        material.HasProperty(TreeColorName()) ? material.GetColor(TreeColorName()) : ColorRGBAf(1, 1, 1, 1);
    data.m_InverseAlphaCutoff[index] = 1.0f;
    // Scales alpha so that the material's cutoff lands on 0.5: a cutoff of 0.25 gives the factor
    // 2, and 0.5 gives 1. Without the property the factor stays 1.
    if (material.HasProperty(TreeCutoffName()))
        data.m_InverseAlphaCutoff[index] = 0.5f / material.GetFloat(TreeCutoffName());
    // Any earlier copy is destroyed before its id is overwritten, as nothing else here would
    // release it.
    DestroyMaterialByID(data.m_Materials[index]);
    // Two separate copies are made, so changing the imposter's shader below touches neither the
    // prefab's material nor the copy for the full tree.
    Vanta::Material* copy = Vanta::Material::CreateWithMaterial(material, kHideAndDontSave);
    data.m_Materials[index] = copy ? copy->GetInstanceID() : 0;
    DestroyMaterialByID(data.m_ImposterMaterials[index]);
    Vanta::Material* imposter = Vanta::Material::CreateWithMaterial(material, kHideAndDontSave);
    data.m_ImposterMaterials[index] = imposter ? imposter->GetInstanceID() : 0;
    Shader* shader = imposter ? imposter->GetShader() : nullptr;
    Shader* billboard = shader ? shader->GetDependency("BillboardShader") : nullptr;
    if (!billboard)
        return false;
    imposter->SetShader(billboard);
    return true;
}
