/*
 * Draws one definition through a mesh that the sprite creates, fills and destroys. Awake makes the
 * mesh and Build fills it completely, with material and collider; after that the Update methods
 * rewrite parts of it, from all the geometry down to colours alone. They share the member arrays,
 * whose lengths also serve as state: empty arrays mean that nothing is drawn, and the narrower
 * updates then do nothing until Build or UpdateGeometry fills them again. Any path that needs
 * geometry asks DrawableDefinition first and empties the mesh when there is none.
 */
#include "game/sprites/sk2dSprite.h"

#include "api/Transform.h"
#include "api/YieldInstructions.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "objrt/text.h"

namespace game
{
using objrt::Ref;
namespace VE = VantaEngine;
using Vector3 = VE::Vector3;

namespace
{
bool Bound(const Ref<VE::Object>& o)
{
    return static_cast<bool>(o); // bound wrappers answer without asking the engine
}

// A missing array counts as an empty one, so definitions without normals or tangents need no
// checks of their own.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}
} // namespace

// Remembers just the last broken definition, by identity. Showing it again stays quiet, but with
// two broken ones A and B the order A, B, A reports three times.
Ref<sk2dSpriteDefinition> sk2dSprite::DrawableDefinition()
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d)
        return nullptr;
    if (!d->HasDrawableGeometry())
    {
        if (reportedDefinition.Get() == d.Get())
            return nullptr;
        // Stored before the error is logged, so that later updates with the same definition take
        // the quiet exit above.
        reportedDefinition = d;
        VE::Debug::LogError(objrt::text::Concat(OBJRT_STR("Sprite '"), d->name ? d->name : System::String::Empty(),
                                                OBJRT_STR("' has inconsistent geometry and is not drawn.")));
        return nullptr;
    }
    return d;
}

void sk2dSprite::CreateMesh()
{
    mesh = NewOwnedMesh();
}

// The zero lengths are what UpdateVertices and UpdateColors test before they touch the mesh. The
// arrays are empty rather than null, so their lengths can be read directly.
void sk2dSprite::ClearArrays()
{
    meshVertices = objrt::Array<Vector3>::New(0);
    meshColors = objrt::Array<Color32>::New(0);
    meshNormals = objrt::Array<Vector3>::New(0);
    meshTangents = objrt::Array<Vector4>::New(0);
}

namespace
{
// Compares exactly, without tolerance: a needless update costs little, while a skipped small
// change would leave the mesh with old bounds.
bool SameBounds(const VE::Bounds& a, const VE::Bounds& b)
{
    return a.m_Center.x == b.m_Center.x && a.m_Center.y == b.m_Center.y && a.m_Center.z == b.m_Center.z &&
           a.m_Extents.x == b.m_Extents.x && a.m_Extents.y == b.m_Extents.y && a.m_Extents.z == b.m_Extents.z;
}
} // namespace

// Needs a mesh. The comparison is with the values last handed over, not with what the mesh holds
// now, so callers that have just cleared the mesh pass true.
void sk2dSprite::SetBounds(bool always)
{
    const VE::Bounds b = AdjustedMeshBounds(ScaledBounds(CurrentDefinition()), renderLayer);
    // Frames of one sheet usually share their bounds: the mesh's users hear of a
    // change only when there is one.
    if (!always && boundsGiven && SameBounds(b, givenBounds))
        return;
    mesh->set_bounds(b);
    givenBounds = b;
    boundsGiven = true;
}

void sk2dSprite::Awake()
{
    // The base class wakes first, before the collection and the sprite index are looked at.
    sk2dBaseSprite::Awake();
    CreateMesh();
    if (Bound(collection))
    {
        // An index that the collection no longer has falls back to the first sprite. Without a
        // collection the mesh stays empty until a later build.
        if (_spriteId < 0 || _spriteId >= collection->get_Count())
            _spriteId = 0;
        Build();
    }
}

void sk2dSprite::Build()
{
    Ref<sk2dSpriteDefinition> d = DrawableDefinition();
    // Comes before the test for a definition, because the empty case below clears the mesh and
    // needs one too.
    if (!Bound(mesh))
        CreateMesh();
    if (!d)
    {
        ClearArrays();
        mesh->Clear();
        return;
    }
    const int32_t n = LengthOf(d->positions);
    meshVertices = objrt::Array<Vector3>::New(n);
    meshColors = objrt::Array<Color32>::New(n);
    // Normals and tangents follow the definition's own arrays, so their length may be 0 while
    // there are n positions.
    meshNormals = objrt::Array<Vector3>::New(LengthOf(d->normals));
    meshTangents = objrt::Array<Vector4>::New(LengthOf(d->tangents));
    SetPositions(meshVertices, meshNormals, meshTangents);
    SetColors(meshColors);
    // Drops the old triangles before the vertices change; otherwise indices of a larger sprite
    // could point past the end of a smaller array.
    mesh->Clear();
    mesh->set_vertices(meshVertices);
    mesh->set_normals(meshNormals);
    mesh->set_tangents(meshTangents);
    mesh->set_colors32(meshColors);
    mesh->set_uv(d->uvs);
    // Triangles go in after the vertices they refer to.
    mesh->set_triangles(d->indices);
    SetBounds(true);
    UpdateMaterial();
    CreateCollider();
}

// Refills the whole mesh for a definition with another layout. Unlike Build it creates no mesh and
// leaves the material and the collider to the caller.
void sk2dSprite::UpdateGeometry()
{
    if (!Bound(mesh))
        return;
    Ref<sk2dSpriteDefinition> d = DrawableDefinition();
    if (!d)
    {
        ClearArrays();
        mesh->Clear();
        return;
    }
    const int32_t n = LengthOf(d->positions);
    if (!meshVertices || meshVertices->Length() != n)
    {
        meshVertices = objrt::Array<Vector3>::New(n);
        meshNormals = objrt::Array<Vector3>::New(LengthOf(d->normals));
        meshTangents = objrt::Array<Vector4>::New(LengthOf(d->tangents));
        meshColors = objrt::Array<Color32>::New(n);
    }
    SetPositions(meshVertices, meshNormals, meshTangents);
    SetColors(meshColors);
    mesh->Clear();
    mesh->set_vertices(meshVertices);
    mesh->set_normals(meshNormals);
    mesh->set_tangents(meshTangents);
    mesh->set_colors32(meshColors);
    mesh->set_uv(d->uvs);
    SetBounds(true);
    mesh->set_triangles(d->indices);
}

// For a switch between definitions of the same layout: triangles and colours stay as they are and
// meshVertices keeps its length. A definition with another vertex count or other indices needs
// UpdateGeometry.
void sk2dSprite::UpdateVertices()
{
    if (!Bound(mesh) || LengthOf(meshVertices) == 0)
        return;
    Ref<sk2dSpriteDefinition> d = DrawableDefinition();
    if (!d)
    {
        // From here on the length test at the top returns at once, until a fuller rebuild restores
        // the arrays.
        ClearArrays();
        mesh->Clear();
        return;
    }
    // A mesh without normals or tangents that stays without them is not told so
    // again: an animator switches sheet frames like these every update.
    const bool normals = LengthOf(d->normals) > 0 || LengthOf(meshNormals) > 0;
    // Both flags must be read before the arrays are resized. Going from 4 tangents to 0 still
    // gives true, so the mesh is handed the empty array once; the next switch finds 0 and 0 and
    // skips it.
    const bool tangents = LengthOf(d->tangents) > 0 || LengthOf(meshTangents) > 0;
    if (LengthOf(d->normals) != LengthOf(meshNormals))
        meshNormals = objrt::Array<Vector3>::New(LengthOf(d->normals));
    if (LengthOf(d->tangents) != LengthOf(meshTangents))
        meshTangents = objrt::Array<Vector4>::New(LengthOf(d->tangents));
    SetPositions(meshVertices, meshNormals, meshTangents);
    mesh->set_vertices(meshVertices);
    if (normals)
        mesh->set_normals(meshNormals);
    if (tangents)
        mesh->set_tangents(meshTangents);
    mesh->set_uv(d->uvs);
    // The mesh was not cleared, so bounds equal to the last ones can be skipped.
    SetBounds(false);
}

// Recomputes the colours into the existing array, leaving positions and bounds alone.
void sk2dSprite::UpdateColors()
{
    if (!Bound(mesh) || LengthOf(meshColors) == 0)
        return;
    SetColors(meshColors);
    mesh->set_colors32(meshColors);
}

void sk2dSprite::UpdateMaterial()
{
    GiveRendererDefinitionMaterial();
}

void sk2dSprite::ReshapeBounds(Vector3 dMin, Vector3 dMax)
{
    ReshapeThroughScale(dMin, dMax);
}

// After the base rebuild the filter is pointed at this sprite's own mesh, so a filter that held
// another one shows the right geometry again.
void sk2dSprite::ForceBuild()
{
    sk2dBaseSprite::ForceBuild();
    Ref<VE::MeshFilter> filter = get_gameObject()->GetComponent<VE::MeshFilter>();
    if (Bound(filter) && Bound(mesh))
        filter->set_mesh(mesh);
}

// Both meshes belong to this sprite alone and would outlive it if they were not destroyed here.
// The material comes from the definition, which other sprites may use, and is left alone.
void sk2dSprite::OnDestroy()
{
    if (Bound(mesh))
        VE::Object::Destroy(mesh);
    if (Bound(meshColliderMesh))
        VE::Object::Destroy(meshColliderMesh);
}
} // namespace game

using namespace objrt::attrs;

// The fields below are run-time state and are marked as not serialized: Awake creates the mesh and
// Build the arrays from the collection and index.
OBJRT_REGISTER(game::sk2dSprite, "", "sk2dSprite")
{
    using T = game::sk2dSprite;
    c.ClassAttr<VantaEngine::RequireComponent>(
        []
        {
            auto attr = objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::MeshFilter>());
            // The filter and the renderer are both required: one holds the mesh, the other draws
            // it with the definition's material.
            attr->m_Type1 = objrt::TypeOf<VantaEngine::MeshRenderer>();
            return attr;
        });
    c.Field("mesh", &T::mesh, Private | NotSerialized);
    c.Field("meshVertices", &T::meshVertices, Private | NotSerialized);
    c.Field("meshNormals", &T::meshNormals, Private | NotSerialized);
    c.Field("meshTangents", &T::meshTangents, Private | NotSerialized);
    c.Field("meshColors", &T::meshColors, Private | NotSerialized);
    c.Field("reportedDefinition", &T::reportedDefinition, Private | NotSerialized);
    c.Field("givenBounds", &T::givenBounds, Private | NotSerialized);
    c.Field("boundsGiven", &T::boundsGiven, Private | NotSerialized);
    c.Ctor(&T::ctor);
    // The name is overloaded, so the signature has to be spelled out to choose between index and
    // sprite name.
    c.Method<objrt::Ref<T>(objrt::Ref<VantaEngine::GameObject>, objrt::Ref<game::sk2dSpriteCollectionData>, int32_t)>(
        "AddComponent", &T::AddComponent);
    c.Method<objrt::Ref<T>(objrt::Ref<VantaEngine::GameObject>, objrt::Ref<game::sk2dSpriteCollectionData>,
                           objrt::Ref<System::String>)>("AddComponent", &T::AddComponent);
    c.Method("CreateFromTexture", &T::CreateFromTexture);
    c.Method("UpdateMaterial", &T::UpdateMaterial, Public | Virtual);
    c.Method("UpdateColors", &T::UpdateColors, Public | Virtual);
    c.Method("UpdateVertices", &T::UpdateVertices, Public | Virtual);
    c.Method("UpdateGeometry", &T::UpdateGeometry, Public | Virtual);
    c.Method("GetCurrentVertexCount", &T::GetCurrentVertexCount, Family | Virtual);
    c.Method("Build", &T::Build, Public | Virtual);
    c.Method("ReshapeBounds", &T::ReshapeBounds, Public | Virtual);
    c.Method("ForceBuild", &T::ForceBuild, Public | Virtual);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}
