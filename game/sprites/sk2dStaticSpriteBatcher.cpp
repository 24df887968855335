/*
 * Draws many sprite and text records as one mesh and gives the object colliders to match. Build
 * checks the records, upgrades old data, checks again, sorts the records and then fills the mesh
 * with one submesh for each run of neighbouring records that share a material. The render pass
 * also stores the bounds of boxed records, which the collider passes read, so it has to run first.
 * Records refer to their parents by index, so sorting has to renumber those links. The passes
 * after sorting stop at the first grouping node, which works because sorting puts undrawn records
 * last.
 */
#include "game/sprites/sk2dStaticSpriteBatcher.h"

#include "api/Mesh.h"
#include "api/Physics.h"
#include "api/Physics2D.h"
#include "api/Renderer.h"
#include "api/services/Debug.h"
#include "game/sprites/sk2dFontData.h"
#include "game/sprites/sk2dSpriteGeomGen.h"
#include "objrt/text.h"

#include <algorithm>
#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Vector2 = VE::Vector2;
using Vector3 = VE::Vector3;
using Vector4 = VE::Vector4;
using Matrix4x4 = VE::Matrix4x4;
using G = sk2dSpriteGeomGen;
using BS = sk2dBatchedSprite;
using Type = BS::Type;
using CT = sk2dSpriteDefinition::ColliderType;

namespace
{
// A null array counts as empty, so optional arrays such as normals or tangents need no null test
// where only their length matters.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}

bool SameObject(const Ref<VE::Object>& a, const Ref<VE::Object>& b)
{
    return VE::Object::op_Equality(a, b);
}

// The callers multiply this from the left, scale * relativeMatrix, so it stretches positions as
// well as shapes: with an x scale of 2, a record at x = 3 lands at x = 6.
Matrix4x4 ScaleMatrix(Vector3 s)
{
    Matrix4x4 m = Matrix4x4::get_identity();
    m.m00 = s.x;
    m.m11 = s.y;
    m.m22 = s.z;
    return m;
}

// These types take their collider box from the bounds the render pass cached, and only if their
// own flag asks for one. A plain sprite goes by its definition's collider type instead.
bool IsBoxed(Type t)
{
    return t == Type::SlicedSprite || t == Type::TiledSprite || t == Type::ClippedSprite;
}

// A collider mesh the pass can copy: vertices, two index tables of one length
// inside them, outlines with their points.
bool UsableColliderMesh(const Ref<sk2dSpriteDefinition>& d)
{
    const int32_t nv = LengthOf(d->colliderVertices);
    // The 2D outline lists have to exist even for a 3D batch, though they may be empty, because
    // the counting loop reads both kinds before it is known which one will be built.
    if (!d->colliderVertices || !d->colliderIndicesFwd || !d->colliderIndicesBack ||
        d->colliderIndicesFwd->Length() != d->colliderIndicesBack->Length() || !d->polygonCollider2D ||
        !d->edgeCollider2D)
        return false;
    for (const auto& table : {d->colliderIndicesFwd, d->colliderIndicesBack})
        for (int32_t i = 0; i < table->Length(); ++i)
            if ((*table)[i] < 0 || (*table)[i] >= nv)
                return false;
    // An outline needs at least one point, because the 2D pass closes a polygon by repeating its
    // first point.
    for (const auto& list : {d->polygonCollider2D, d->edgeCollider2D})
        for (int32_t i = 0; i < list->Length(); ++i)
            if (!(*list)[i] || LengthOf((*list)[i]->points) == 0)
                return false;
    return true;
}

// A box is two vectors: entry 0 is the centre and entry 1 the half extents. Entries after those
// are not read.
bool UsableBox(const Ref<sk2dSpriteDefinition>& d)
{
    return LengthOf(d->colliderVertices) >= 2;
}
} // namespace

void BS::ctor()
{
    System::Object::ctor();
    type = Type::Sprite;
    name = String::Empty();
    formattedText = String::Empty();
    // Minus one means no parent. Zero would make a fresh record a child of the first one.
    parentId = -1;
    spriteId = 0;
    xRefId = -1;
    rotation = VE::Quaternion::get_identity();
    // The scales have to start at one and not at zero, since vertices are multiplied by both
    // localScale, through the matrix, and baseScale.
    localScale = Vector3(1, 1, 1);
    color = VE::Color(1, 1, 1, 1);
    baseScale = Vector3(1, 1, 1);
    colliderData = Vector2(0, 1);
    relativeMatrix = Matrix4x4::get_identity();
}

// Sets or clears only the bits in the mask: flags 3 with mask 1 and false leave 2. The batcher's
// SetFlag rebuilds on a change, but this one does not, so a caller has to call Build for the
// change to show.
void BS::SetFlag(Flags mask, bool value)
{
    const int32_t f = static_cast<int32_t>(flags), m = static_cast<int32_t>(mask);
    flags = static_cast<Flags>(value ? (f | m) : (f & ~m));
}

// Null means the record adds nothing. That covers no collection, id -1, an id outside the
// definitions and a definition whose geometry cannot be drawn, so callers test just for null and
// need no range checks of their own.
Ref<sk2dSpriteDefinition> BS::GetSpriteDefinition()
{
    if (!static_cast<bool>(spriteCollection) || spriteId == -1)
        return nullptr;
    Ref<sk2dSpriteCollectionData> inst = spriteCollection->get_inst();
    if (!inst || spriteId < 0 || spriteId >= LengthOf(inst->spriteDefinitions))
        return nullptr;
    Ref<sk2dSpriteDefinition> d = (*inst->spriteDefinitions)[spriteId];
    return d && d->HasDrawableGeometry() ? d : nullptr;
}

void sk2dStaticSpriteBatcher::ctor()
{
    VE::RiziBehaviour::ctor();
    // Assigned directly and not through SetFlag, which would start a build on an object still
    // under construction.
    flags = Flags::GenerateCollider;
    _scale = Vector3(1, 1, 1);
}

bool sk2dStaticSpriteBatcher::UsesSpriteCollection(Ref<sk2dSpriteCollectionData> sc)
{
    return SameObject(spriteCollection, sc);
}

// A real change rebuilds the whole batch, colliders included. Setting the value it already has
// returns early and costs nothing.
void sk2dStaticSpriteBatcher::SetFlag(Flags mask, bool value)
{
    if (CheckFlag(mask) == value)
        return;
    const int32_t f = static_cast<int32_t>(flags), m = static_cast<int32_t>(mask);
    flags = static_cast<Flags>(value ? (f | m) : (f & ~m));
    Build();
}

// Build and the 3D collider pass create these two meshes for this component alone, so it also
// disposes of them.
void sk2dStaticSpriteBatcher::OnDestroy()
{
    if (static_cast<bool>(mesh))
        VE::Object::Destroy(mesh);
    if (static_cast<bool>(colliderMesh))
        VE::Object::Destroy(colliderMesh);
}

// Brings older records to the current layout and returns true if it did anything. The steps add
// up: version 1 data runs both blocks below, version 2 data only the second. The records must have
// passed CheckRecords(false), since they are used here without null tests.
bool sk2dStaticSpriteBatcher::UpgradeData()
{
    if (version == CURRENT_VERSION)
        return false;
    // A scale of zero in old data is taken as not set. Kept as it is, it would collapse the batch
    // to a point.
    if (_scale == Vector3(0, 0, 0))
        _scale = Vector3(1, 1, 1);
    if (batchedSprites)
    {
        // This has to come before the matrices are computed, as UpdateMatrices follows parentId
        // and would otherwise read links that this data does not really hold.
        if (version <= 1)
            for (int32_t i = 0; i < batchedSprites->Length(); ++i)
                (*batchedSprites)[i]->parentId = -1;
        if (version <= 2)
        {
            for (int32_t i = 0; i < batchedSprites->Length(); ++i)
            {
                Ref<BS> b = (*batchedSprites)[i];
                // Data this old has no usable type, so it is derived from the sprite id: -1 was a
                // pure grouping node, anything else a plain sprite. Records without a collection
                // take over the batcher's.
                b->type = b->spriteId == -1 ? Type::EmptyGameObject : Type::Sprite;
                if (!b->spriteCollection)
                    b->spriteCollection = spriteCollection;
            }
            UpdateMatrices();
        }
    }
    // The records carry their own collections from here on. Storing the version last makes the
    // next call return at once.
    spriteCollection = nullptr;
    version = CURRENT_VERSION;
    return true;
}

// Computes each record's matrix relative to the batcher. When no record has a parent, it is simply
// the record's own transform and the sort below is skipped.
void sk2dStaticSpriteBatcher::UpdateMatrices()
{
    const int32_t n = batchedSprites->Length();
    bool parented = false;
    for (int32_t i = 0; i < n; ++i)
        parented = parented || (*batchedSprites)[i]->parentId != -1;
    if (!parented)
    {
        for (int32_t i = 0; i < n; ++i)
        {
            Ref<BS> b = (*batchedSprites)[i];
            b->relativeMatrix = Matrix4x4::TRS(b->position, b->rotation, b->localScale);
        }
        return;
    }
    // Indices into the records, walked by parent id; the records stay reachable
    // through the managed array.
    std::vector<int32_t> order(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    // Sorting by parent id handles roots first, as their id is -1. Where parents sit at lower
    // indices than their children, a parent is finished before it is needed: with parents -1, 0
    // and 1 for records 0, 1 and 2, the order is 0, 1, 2. Siblings compare equal and may come in
    // any order, since they do not use each other.
    std::sort(order.begin(), order.end(), [this](int32_t a, int32_t b)
              { return (*batchedSprites)[a]->parentId < (*batchedSprites)[b]->parentId; });
    for (int32_t i : order)
    {
        Ref<BS> b = (*batchedSprites)[i];
        const Matrix4x4 trs = Matrix4x4::TRS(b->position, b->rotation, b->localScale);
        // Parent times own transform moves the child along with its parent: without rotation or
        // scale, a parent at x = 5 and a child at x = 2 put the child at 7.
        const Matrix4x4 parent =
            b->parentId == -1 ? Matrix4x4::get_identity() : (*batchedSprites)[b->parentId]->relativeMatrix;
        b->relativeMatrix = parent * trs;
    }
}

// Gives the material the sort goes by, or null for a grouping node or a sprite that cannot be
// drawn. The text lookup uses xRefId and the font unchecked, so it relies on CheckRecords(true)
// having passed.
Ref<VE::Material> sk2dStaticSpriteBatcher::GetMaterial(const Ref<BS>& bs)
{
    if (bs->type == Type::EmptyGameObject)
        return nullptr;
    if (bs->type == Type::TextMesh)
    {
        Ref<sk2dFontData> font = (*allTextMeshData)[bs->xRefId]->font;
        return font->materialInst;
    }
    Ref<sk2dSpriteDefinition> d = bs->GetSpriteDefinition();
    return d ? d->materialInst : nullptr;
}

// Splits the records into three groups and keeps the order within each, so records in one group
// still draw in the order they were stored. For A (other queue), E (not drawn) and B (queue 2000)
// the result is B, A, E. Records are not gathered by material, so equal materials share a submesh
// only when they end up side by side.
void sk2dStaticSpriteBatcher::SortBatchedSprites()
{
    const int32_t n = batchedSprites->Length();
    std::vector<int32_t> opaque, other, empty;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<BS> b = (*batchedSprites)[i];
        // Undrawn records must go to the end: the render and collider loops stop at the first
        // grouping node and would miss anything placed after it.
        if (!b->get_IsDrawn())
        {
            empty.push_back(i);
            continue;
        }
        Ref<VE::Material> m = GetMaterial(b);
        // A record without a material joins the first group, which also keeps the null from being
        // asked for its queue.
        if (!static_cast<bool>(m) || m->get_renderQueue() == 2000)
            opaque.push_back(i);
        else
            other.push_back(i);
    }
    std::vector<int32_t> newIndex(static_cast<size_t>(n));
    Ref<Records> sorted = Records::New(n);
    int32_t k = 0;
    for (const auto* list : {&opaque, &other, &empty})
        for (int32_t i : *list)
        {
            newIndex[static_cast<size_t>(i)] = k;
            (*sorted)[k++] = (*batchedSprites)[i];
        }
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<BS> b = (*sorted)[i];
        // Parent links are positions in the old array, so they are translated to the new one. In
        // the example above the new positions are 1, 2 and 0, so a record whose parent was 1 (E)
        // now has parent 2.
        if (b->parentId != -1)
            b->parentId = newIndex[static_cast<size_t>(b->parentId)];
    }
    // Record indices taken before this point no longer fit the array.
    batchedSprites = sorted;
}

// Looks for the first record the build could not handle, logs it with its index and returns false.
// Called with false it checks only what UpgradeData reads, called with true it checks what the
// build passes dereference without a test of their own.
bool sk2dStaticSpriteBatcher::CheckRecords(bool upgraded)
{
    const int32_t n = batchedSprites->Length();
    const int32_t texts = LengthOf(allTextMeshData);
    auto fail = [this](int32_t i, const char* what)
    {
        VE::Debug::LogError(String::NewUtf8("sk2dStaticSpriteBatcher (" + objrt::ToUtf8(get_gameObject()->get_name()) +
                                            ") record " + std::to_string(i) + " " + what +
                                            "; the batch is not built."));
        return false;
    };
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<BS> b = (*batchedSprites)[i];
        if (!b)
            return fail(i, "is missing");
        // Before the upgrade, parents matter only in version 2 data, because the upgrade follows
        // those links. Older data has its parents reset to -1, so a bad value there must not stop
        // the build. The valid range is -1 to n - 1.
        if ((upgraded || version == 2) && (b->parentId < -1 || b->parentId >= n))
            return fail(i, "names a parent outside the records");
        if (upgraded && b->type == Type::TextMesh)
        {
            if (b->xRefId < 0 || b->xRefId >= texts)
                return fail(i, "names a text record outside the text records");
            Ref<sk2dTextMeshData> t = (*allTextMeshData)[b->xRefId];
            if (!t)
                return fail(i, "names a missing text record");
            // Both the font and the instance it resolves to are needed, as the render pass reads
            // gradients from the instance and the material from the font.
            if (!static_cast<bool>(t->font) || !t->font->get_inst())
                return fail(i, "names a text record without a font");
        }
    }
    return true;
}

// Rebuilds everything from the records and may be called again at any time, because earlier output
// is cleared or replaced first.
void sk2dStaticSpriteBatcher::Build()
{
    // Records are checked before the upgrade for what it reads (the records, and
    // the parents of version-2 data it places) and after it for the rest.
    bool ok = !batchedSprites || CheckRecords(false);
    if (ok)
    {
        UpgradeData();
        ok = !batchedSprites || CheckRecords(true);
    }
    if (!static_cast<bool>(mesh))
    {
        mesh = objrt::New<VE::Mesh>();
        // The mesh can be made again from the records, so it is kept out of saved data. The filter
        // gets it only once, since later builds clear and refill the same mesh.
        mesh->set_hideFlags(VE::HideFlags::DontSave);
        if (Ref<VE::MeshFilter> filter = GetComponent<VE::MeshFilter>())
            filter->set_mesh(mesh);
    }
    else
        mesh->Clear();
    // The mesh has been emptied by now, so records that fail the check draw nothing instead of
    // leaving an outdated picture. The colliders are not touched in that case.
    if (!ok)
        return;
    if (static_cast<bool>(colliderMesh))
    {
        VE::Object::Destroy(colliderMesh);
        colliderMesh = nullptr;
    }
    if (batchedSprites && batchedSprites->Length() > 0)
    {
        SortBatchedSprites();
        BuildRenderMesh();
    }
}

// Works in two passes. The first asks how many vertices and indices each record takes, so the
// arrays can be allocated once at full size; the second generates each record in its own space and
// copies it, transformed, to its place.
void sk2dStaticSpriteBatcher::BuildRenderMesh()
{
    const int32_t n = batchedSprites->Length();
    // An optional channel is needed as soon as one record has it. Otherwise its array stays at
    // length zero and is not sent to the mesh.
    bool needNormals = false, needTangents = false, needUv2 = false;
    // Every record's definition, looked up (and its geometry checked) once.
    auto defs = objrt::Array<Ref<sk2dSpriteDefinition>>::New(n);
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<BS> b = (*batchedSprites)[i];
        if (b->type == Type::TextMesh)
        {
            Ref<sk2dFontData> font = (*allTextMeshData)[b->xRefId]->font->get_inst();
            needUv2 = needUv2 || (font && font->textureGradients);
            continue;
        }
        (*defs)[i] = b->GetSpriteDefinition();
        if (Ref<sk2dSpriteDefinition> d = (*defs)[i])
        {
            needNormals = needNormals || LengthOf(d->normals) > 0;
            needTangents = needTangents || LengthOf(d->tangents) > 0;
        }
    }
    // Counts per record, until the first grouping node.
    std::vector<int32_t> nv, ni;
    int64_t total = 0;
    int32_t drawn = 0;
    // Text geometry data, kept reachable in a managed array while the build runs.
    auto textData = objrt::Array<Ref<GeomData>>::New(n);
    // The loop ends with drawn as the number of records before the first grouping node, and the
    // fill loop covers exactly those. A sprite without a definition still gets an entry, with zero
    // vertices and indices, so nv and ni stay in step with the records.
    for (; drawn < n; ++drawn)
    {
        Ref<BS> b = (*batchedSprites)[drawn];
        if (b->type == Type::EmptyGameObject)
            break;
        int32_t v = 0, x = 0;
        Ref<sk2dSpriteDefinition> d = (*defs)[drawn];
        switch (b->type)
        {
        case Type::Sprite:
            if (d)
                G::GetSpriteGeomDesc(v, x, d);
            break;
        case Type::TiledSprite:
            if (d)
                G::GetTiledSpriteGeomDesc(v, x, d, b->get_Dimensions());
            break;
        case Type::SlicedSprite:
            if (d)
                G::GetSlicedSpriteGeomDesc(v, x, d, b->CheckFlag(BS::Flags::SlicedSprite_BorderOnly));
            break;
        case Type::ClippedSprite:
            if (d)
                G::GetClippedSpriteGeomDesc(v, x, d);
            break;
        case Type::TextMesh:
        {
            Ref<sk2dTextMeshData> t = (*allTextMeshData)[b->xRefId];
            // The text is laid out once and kept for the second pass, so the counts reserved here
            // and the geometry written later come from the same data.
            Ref<GeomData> data =
                sk2dTextGeomGen::Data(t, t->font->get_inst(), b->formattedText ? b->formattedText : String::Empty());
            (*textData)[drawn] = data;
            sk2dTextGeomGen::GetTextMeshGeomDesc(v, x, data);
            break;
        }
        default:
            break;
        }
        nv.push_back(v);
        ni.push_back(x);
        total += v;
        // The sum is 64 bits wide and tested after each record, so it cannot wrap, and the message
        // can name the record that crossed the limit. Returning here leaves the mesh empty and
        // skips the collider pass.
        if (total > kMaxVertices)
        {
            VE::Debug::LogError(String::NewUtf8(
                "sk2dStaticSpriteBatcher (" + objrt::ToUtf8(get_gameObject()->get_name()) + ") record " +
                std::to_string(drawn) + " takes the batch past " + std::to_string(kMaxVertices) +
                " vertices; the batch is not built."));
            return;
        }
    }
    const int32_t count = static_cast<int32_t>(total);
    auto positions = objrt::Array<Vector3>::New(count);
    auto uvs = objrt::Array<Vector2>::New(count);
    auto colors = objrt::Array<VE::Color32>::New(count);
    auto normals = objrt::Array<Vector3>::New(needNormals ? count : 0);
    auto tangents = objrt::Array<Vector4>::New(needTangents ? count : 0);
    auto uv2s = objrt::Array<Vector2>::New(needUv2 ? count : 0);
    const Matrix4x4 scale = ScaleMatrix(_scale);
    const bool flatten = CheckFlag(Flags::FlattenDepth);

    auto materials = objrt::New<System::Collections::Generic::List<Ref<VE::Material>>>();
    auto runs = objrt::New<System::Collections::Generic::List<Ref<objrt::Array<int32_t>>>>();
    std::vector<int32_t> run;
    bool open = false;
    Ref<VE::Material> current = nullptr;
    // Adds one entry to each list, so entry r in both describes submesh r: its material and its
    // triangles.
    auto closeRun = [&]()
    {
        auto tris = objrt::Array<int32_t>::New(static_cast<int32_t>(run.size()));
        for (size_t k = 0; k < run.size(); ++k)
            (*tris)[static_cast<int32_t>(k)] = run[k];
        materials->Add(current);
        runs->Add(tris);
        run.clear();
    };

    int32_t baseV = 0;
    Ref<objrt::Array<Vector3>> pos = nullptr, nrm = nullptr;
    Ref<objrt::Array<Vector2>> uv = nullptr, uv2 = nullptr;
    Ref<objrt::Array<VE::Color32>> col = nullptr;
    Ref<objrt::Array<Vector4>> tan = nullptr;
    Ref<objrt::Array<int32_t>> idx = nullptr;
    // A quad has four vertices and six indices, one and a half indices for each vertex: 8 vertices
    // reserve room for 12. This is only a first size, and the vector still grows for other shapes.
    run.reserve(static_cast<size_t>(count) * 3 / 2);
    for (int32_t i = 0; i < drawn; ++i)
    {
        Ref<BS> b = (*batchedSprites)[i];
        Ref<VE::Material> m = b->type == Type::TextMesh ? (*allTextMeshData)[b->xRefId]->font->materialInst
                              : (*defs)[i]                ? (*defs)[i]->materialInst
                                                          : nullptr;
        // A record without a material opens a run of its own (an empty
        // material) as a record of any other material does.
        if (!open || !SameObject(m, current))
        {
            if (open)
                closeRun();
            current = m;
            open = true;
        }
        const int32_t v = nv[static_cast<size_t>(i)], x = ni[static_cast<size_t>(i)];
        // Fresh arrays for every record: a generator that writes no normals, tangents or
        // second coordinates leaves them zero, never the previous record's.
        pos = objrt::Array<Vector3>::New(v);
        uv = objrt::Array<Vector2>::New(v);
        col = objrt::Array<VE::Color32>::New(v);
        nrm = objrt::Array<Vector3>::New(needNormals ? v : 0);
        tan = objrt::Array<Vector4>::New(needTangents ? v : 0);
        uv2 = objrt::Array<Vector2>::New(v);
        idx = objrt::Array<int32_t>::New(x);
        Vector3 boundsCenter(0, 0, 0), boundsExtents(0, 0, 0);
        Ref<sk2dSpriteDefinition> d = (*defs)[i];
        // The generators work at unit scale, because baseScale, the record's matrix and the batch
        // scale are all applied to the vertices afterwards. Passing a scale here as well would
        // apply it twice.
        const Vector3 one(1, 1, 1);
        switch (b->type)
        {
        case Type::Sprite:
            if (d)
            {
                G::SetSpriteGeom(pos, uv, needNormals ? nrm : nullptr, needTangents ? tan : nullptr, 0, d, one);
                // The indices are written from slot 0 of the record's own array, but their values
                // start at baseV, so they already point into the combined mesh and can be appended
                // unchanged.
                G::SetSpriteIndices(idx, 0, baseV, d);
            }
            break;
        case Type::TiledSprite:
            if (d)
            {
                G::SetTiledSpriteGeom(pos, uv, 0, boundsCenter, boundsExtents, d, one, b->get_Dimensions(), b->anchor,
                                      b->get_BoxColliderOffsetZ(), b->get_BoxColliderExtentZ());
                G::SetTiledSpriteIndices(idx, 0, baseV, d, b->get_Dimensions());
            }
            break;
        case Type::SlicedSprite:
            if (d)
            {
                G::SetSlicedSpriteGeom(pos, uv, 0, boundsCenter, boundsExtents, d, one, b->get_Dimensions(),
                                       b->get_SlicedSpriteBorderBottomLeft(), b->get_SlicedSpriteBorderTopRight(),
                                       b->anchor, b->get_BoxColliderOffsetZ(), b->get_BoxColliderExtentZ());
                G::SetSlicedSpriteIndices(idx, 0, baseV, d, b->CheckFlag(BS::Flags::SlicedSprite_BorderOnly));
            }
            break;
        case Type::ClippedSprite:
            if (d)
            {
                G::SetClippedSpriteGeom(pos, uv, 0, boundsCenter, boundsExtents, d, one,
                                        b->get_ClippedSpriteRegionBottomLeft(), b->get_ClippedSpriteRegionTopRight(),
                                        b->get_BoxColliderOffsetZ(), b->get_BoxColliderExtentZ());
                G::SetClippedSpriteIndices(idx, 0, baseV, d);
            }
            break;
        case Type::TextMesh:
        {
            Ref<sk2dTextMeshData> t = (*allTextMeshData)[b->xRefId];
            Ref<sk2dFontData> font = t->font->get_inst();
            Ref<GeomData> data = (*textData)[i];
            sk2dTextGeomGen::SetTextMeshGeom(pos, uv, uv2, col, 0, data);
            // Text is tinted here, not with the record's colour. In each group of four vertices
            // the first two take the upper colour and the last two the lower one, which is the
            // same colour unless the gradient is on. Packed fonts keep the colours the generator
            // wrote.
            if (!t->font->isPacked)
            {
                const VE::Color32 top = VE::Color32(t->color);
                const VE::Color32 bottom = VE::Color32(t->useGradient ? t->color2 : t->color);
                const bool premul = t->font->premultipliedAlpha;
                for (int32_t k = 0; k < v; ++k)
                {
                    const VE::Color32 tint = (k % 4) < 2 ? top : bottom;
                    VE::Color32& c = (*col)[k];
                    // Scales a byte by a byte and rounds down: 200 with a tint of 128 gives 25600
                    // / 255 = 100. The product is computed as an int, so it does not overflow the
                    // byte.
                    c.r = static_cast<uint8_t>(c.r * tint.r / 255);
                    c.g = static_cast<uint8_t>(c.g * tint.g / 255);
                    c.b = static_cast<uint8_t>(c.b * tint.b / 255);
                    c.a = static_cast<uint8_t>(c.a * tint.a / 255);
                    // This has to follow the alpha tint above, as the colour must be multiplied by
                    // the final alpha: 200 with alpha 127 becomes 99.
                    if (premul)
                    {
                        c.r = static_cast<uint8_t>(c.r * c.a / 255);
                        c.g = static_cast<uint8_t>(c.g * c.a / 255);
                        c.b = static_cast<uint8_t>(c.b * c.a / 255);
                    }
                }
            }
            (void)font;
            sk2dTextGeomGen::SetTextMeshIndices(idx, 0, baseV, data);
            break;
        }
        default:
            break;
        }
        // Stored for the collider passes, which build the boxes of sliced, tiled and clipped
        // records from them. Plain sprites and texts store zeros, which also replaces bounds left
        // from an earlier type.
        b->cachedBoundsCenter = boundsCenter;
        b->cachedBoundsExtents = boundsExtents;
        // Text is left out because its colours were set above, and this would overwrite them.
        if (v > 0 && b->type != Type::TextMesh)
            G::SetSpriteColors(col, 0, v, b->color,
                               static_cast<bool>(b->spriteCollection) && b->spriteCollection->premultipliedAlpha);
        const Matrix4x4 mat = scale * b->relativeMatrix;
        for (int32_t k = 0; k < v; ++k)
        {
            const Vector3 p = (*pos)[k];
            // The base scale acts first, then the record's matrix, then the batch scale. For x =
            // 2, base scale 3, a record moved by 1 and a batch scale of 2, the result is (2 × 3 +
            // 1) × 2 = 14.
            Vector3 w = mat.MultiplyPoint(Vector3(p.x * b->baseScale.x, p.y * b->baseScale.y, p.z * b->baseScale.z));
            // The depth is dropped after the transform, so tilted records and those at different
            // depths all end up in the plane z = 0.
            if (flatten)
                w.z = 0;
            (*positions)[baseV + k] = w;
            (*uvs)[baseV + k] = (*uv)[k];
            if (needUv2)
                (*uv2s)[baseV + k] = (*uv2)[k];
            (*colors)[baseV + k] = (*col)[k];
            if (needNormals)
                (*normals)[baseV + k] = b->rotation * (*nrm)[k];
            if (needTangents)
            {
                // Only the direction is rotated. The fourth component is a sign and not part of
                // the vector, so it is copied as it is.
                const Vector4 t = (*tan)[k];
                const Vector3 r = b->rotation * Vector3(t.x, t.y, t.z);
                (*tangents)[baseV + k] = Vector4(r.x, r.y, r.z, t.w);
            }
        }
        for (int32_t k = 0; k < x; ++k)
            run.push_back((*idx)[k]);
        // Moves on by the number of vertices counted in the first pass, which keeps the positions
        // and the index values of the next record in step.
        baseV += v;
    }
    // Runs are otherwise closed when the material changes, so the last one has to be closed here.
    // If there was no drawn record, none is open and the mesh gets no submesh.
    if (open)
        closeRun();

    mesh->set_vertices(positions);
    mesh->set_uv(uvs);
    if (needUv2)
        mesh->set_uv2(uv2s);
    mesh->set_colors32(colors);
    if (needNormals)
        mesh->set_normals(normals);
    if (needTangents)
        mesh->set_tangents(tangents);
    // The count must be set before the loop, since each SetTriangles call addresses a submesh that
    // has to exist.
    mesh->set_subMeshCount(runs->get_Count());
    for (int32_t r = 0; r < runs->get_Count(); ++r)
        mesh->SetTriangles(runs->get_Item(r), r);
    mesh->RecalculateBounds();
    auto shared = objrt::Array<Ref<VE::Material>>::New(materials->get_Count());
    for (int32_t r = 0; r < materials->get_Count(); ++r)
        (*shared)[r] = materials->get_Item(r);
    // The materials go to the renderer in run order, so material r belongs to submesh r.
    if (Ref<VE::Renderer> renderer = GetComponent<VE::Renderer>())
        renderer->set_sharedMaterials(shared);
    // Comes last because it reads the bounds cached in the loop above.
    BuildPhysicsMesh();
}

// Collider components go at once: the pass may replace a 2D collider by a 3D
// one (or the other way) in the same call, and the engine refuses a collider
// beside one of the other physics still waiting for the end of the frame.
void sk2dStaticSpriteBatcher::BuildPhysicsMesh()
{
    Ref<VE::GameObject> go = get_gameObject();
    Ref<VE::MeshCollider> meshCollider = GetComponent<VE::MeshCollider>();
    const bool generate = CheckFlag(Flags::GenerateCollider);
    if (static_cast<bool>(meshCollider))
    {
        // If the object's collider is something other than the mesh collider, the pass leaves all
        // of them as they are.
        if (!SameObject(go->get_collider(), meshCollider))
            return;
        if (!generate)
        {
            VE::Object::DestroyImmediate(meshCollider);
            meshCollider = nullptr;
        }
    }
    // Taken before anything is added, because the 2D pass reuses these components while the other
    // branches remove them.
    Ref<objrt::Array<Ref<VE::EdgeCollider2D>>> edges = go->GetComponents<VE::EdgeCollider2D>();
    if (!generate)
    {
        for (int32_t i = 0; i < LengthOf(edges); ++i)
            VE::Object::DestroyImmediate((*edges)[i]);
        return;
    }
    int32_t numEdges = 0, numVertices = 0, numIndices = 0;
    bool is2D = false;
    for (int32_t i = 0; i < batchedSprites->Length(); ++i)
    {
        Ref<BS> b = (*batchedSprites)[i];
        if (b->type == Type::EmptyGameObject)
            break;
        // Texts have no definition and add nothing to the pass.
        Ref<sk2dSpriteDefinition> d = b->type == Type::TextMesh ? nullptr : b->GetSpriteDefinition();
        if (!d)
            continue;
        // One definition made for 2D physics switches the whole batch to 2D, because the object
        // can carry only one kind of collider.
        if (d->physicsEngine == sk2dSpriteDefinition::PhysicsEngine::Physics2D)
            is2D = true;
        // These conditions decide how much room a record gets, and the 2D and 3D passes repeat
        // them in the same order. They must be changed together, or the passes would run past the
        // counted sizes or leave part of them unused.
        if (IsBoxed(b->type) && b->CheckFlag(BS::Flags::Sprite_CreateBoxCollider))
        {
            numEdges += 1;
            numVertices += 8;
            // A box has 8 corners and 6 faces of two triangles each, 6 × 2 × 3 = 36 indices. In 2D
            // the same box is one edge collider.
            numIndices += 36;
        }
        else if (b->type == Type::Sprite && d->colliderType == CT::Box && UsableBox(d))
        {
            numEdges += 1;
            numVertices += 8;
            numIndices += 36;
        }
        else if (b->type == Type::Sprite && d->colliderType == CT::Mesh && UsableColliderMesh(d))
        {
            // Both kinds are counted in one go, as a later record may still turn the batch to 2D.
            // In 2D each outline needs a collider of its own.
            numEdges += d->polygonCollider2D->Length() + d->edgeCollider2D->Length();
            numVertices += d->colliderVertices->Length();
            numIndices += d->colliderIndicesFwd->Length();
        }
    }
    if (is2D ? numEdges > 0 : numIndices > 0)
    {
        if (is2D)
        {
            if (static_cast<bool>(colliderMesh))
            {
                VE::Object::Destroy(colliderMesh);
                colliderMesh = nullptr;
            }
            if (static_cast<bool>(meshCollider))
                VE::Object::DestroyImmediate(meshCollider);
            BuildPhysicsMesh2D(edges, numEdges);
        }
        else
        {
            for (int32_t i = 0; i < LengthOf(edges); ++i)
                VE::Object::DestroyImmediate((*edges)[i]);
            BuildPhysicsMesh3D(meshCollider, CheckFlag(Flags::FlattenDepth), numVertices, numIndices);
        }
        return;
    }
    // Nothing in the batch collides, so whatever an earlier build left behind is removed, both the
    // 3D and the 2D kind.
    if (static_cast<bool>(colliderMesh))
    {
        VE::Object::Destroy(colliderMesh);
        colliderMesh = nullptr;
    }
    if (static_cast<bool>(meshCollider))
        VE::Object::DestroyImmediate(meshCollider);
    for (int32_t i = 0; i < LengthOf(edges); ++i)
        VE::Object::DestroyImmediate((*edges)[i]);
}

// Fills one collider mesh from the records that collide. The two counts must come from
// BuildPhysicsMesh, as the arrays are allocated to exactly that size and filled without a check.
void sk2dStaticSpriteBatcher::BuildPhysicsMesh3D(Ref<VE::MeshCollider> meshCollider, bool flattenDepth,
                                                 int32_t numVertices, int32_t numIndices)
{
    if (!static_cast<bool>(meshCollider))
        meshCollider = get_gameObject()->AddComponent<VE::MeshCollider>();
    if (!static_cast<bool>(colliderMesh))
    {
        colliderMesh = objrt::New<VE::Mesh>();
        colliderMesh->set_hideFlags(VE::HideFlags::DontSave);
    }
    else
        colliderMesh->Clear();
    auto pos = objrt::Array<Vector3>::New(numVertices);
    auto idx = objrt::Array<int32_t>::New(numIndices);
    int32_t vo = 0, io = 0;
    const Matrix4x4 scale = ScaleMatrix(_scale);
    for (int32_t i = 0; i < batchedSprites->Length(); ++i)
    {
        Ref<BS> b = (*batchedSprites)[i];
        if (b->type == Type::EmptyGameObject)
            break;
        Ref<sk2dSpriteDefinition> d = b->type == Type::TextMesh ? nullptr : b->GetSpriteDefinition();
        if (!d)
            continue;
        Matrix4x4 m = scale * b->relativeMatrix;
        // Clears only the z offset of the matrix. A box thus keeps its thickness around the plane,
        // whereas the render pass sets the z of each vertex to zero.
        if (flattenDepth)
            m.m23 = 0;
        if (IsBoxed(b->type) && b->CheckFlag(BS::Flags::Sprite_CreateBoxCollider))
        {
            G::SetBoxMeshData(pos, idx, vo, io, vo, b->cachedBoundsCenter, b->cachedBoundsExtents, m, b->baseScale);
            vo += 8;
            io += 36;
        }
        else if (b->type == Type::Sprite && d->colliderType == CT::Box && UsableBox(d))
        {
            G::SetBoxMeshData(pos, idx, vo, io, vo, (*d->colliderVertices)[0], (*d->colliderVertices)[1], m,
                              b->baseScale);
            vo += 8;
            io += 36;
        }
        else if (b->type == Type::Sprite && d->colliderType == CT::Mesh && UsableColliderMesh(d))
        {
            G::SetSpriteDefinitionMeshData(pos, idx, vo, io, vo, d, m, b->baseScale);
            // The offsets advance by the same amounts that were counted for this kind of record,
            // so the next record starts right behind this one.
            vo += d->colliderVertices->Length();
            io += d->colliderIndicesFwd->Length();
        }
    }
    colliderMesh->set_vertices(pos);
    colliderMesh->set_triangles(idx);
    // The collider receives the mesh once its vertices and triangles are in place.
    meshCollider->set_sharedMesh(colliderMesh);
}

// Fits the number of edge colliders to the need and then gives each its points. With 2 present and
// 5 needed, the 2 are kept and 3 are added; with 5 present and 2 needed, the last 3 are destroyed.
void sk2dStaticSpriteBatcher::BuildPhysicsMesh2D(Ref<objrt::Array<Ref<VE::EdgeCollider2D>>> edgeColliders,
                                                 int32_t numEdgeColliders)
{
    for (int32_t i = numEdgeColliders; i < LengthOf(edgeColliders); ++i)
        VE::Object::DestroyImmediate((*edgeColliders)[i]);
    if (LengthOf(edgeColliders) < numEdgeColliders)
    {
        auto grown = objrt::Array<Ref<VE::EdgeCollider2D>>::New(numEdgeColliders);
        int32_t k = 0;
        for (; k < LengthOf(edgeColliders); ++k)
            (*grown)[k] = (*edgeColliders)[k];
        for (; k < numEdgeColliders; ++k)
            (*grown)[k] = get_gameObject()->AddComponent<VE::EdgeCollider2D>();
        edgeColliders = grown;
    }
    const Matrix4x4 scale = ScaleMatrix(_scale);
    auto box = objrt::Array<Vector2>::New(5);
    int32_t c = 0;
    // Points enter the transform at z = 0 and leave without their z, so depth has no effect on the
    // 2D shape.
    auto map = [](const Matrix4x4& m, Vector2 p)
    {
        const Vector3 w = m.MultiplyPoint(Vector3(p.x, p.y, 0));
        return Vector2(w.x, w.y);
    };
    for (int32_t i = 0; i < batchedSprites->Length(); ++i)
    {
        Ref<BS> b = (*batchedSprites)[i];
        if (b->type == Type::EmptyGameObject)
            break;
        Ref<sk2dSpriteDefinition> d = b->type == Type::TextMesh ? nullptr : b->GetSpriteDefinition();
        if (!d)
            continue;
        const Matrix4x4 m = scale * b->relativeMatrix;
        bool isBox = false;
        Vector3 o(0, 0, 0), e(0, 0, 0);
        if (IsBoxed(b->type) && b->CheckFlag(BS::Flags::Sprite_CreateBoxCollider))
        {
            isBox = true;
            o = b->cachedBoundsCenter;
            e = b->cachedBoundsExtents;
        }
        else if (b->type == Type::Sprite && d->colliderType == CT::Box && UsableBox(d))
        {
            isBox = true;
            o = (*d->colliderVertices)[0];
            e = (*d->colliderVertices)[1];
        }
        // Four corners starting at the lower left, then the first one again, because an edge
        // collider does not close by itself. Before mapping, centre (1, 1) and half extents (2, 3)
        // give (-1, -2), (3, -2), (3, 4), (-1, 4), (-1, -2).
        if (isBox)
        {
            (*box)[0] = map(m, Vector2(o.x - e.x, o.y - e.y));
            (*box)[1] = map(m, Vector2(o.x + e.x, o.y - e.y));
            (*box)[2] = map(m, Vector2(o.x + e.x, o.y + e.y));
            (*box)[3] = map(m, Vector2(o.x - e.x, o.y + e.y));
            (*box)[4] = (*box)[0];
            (*edgeColliders)[c++]->set_points(box);
        }
        else if (b->type == Type::Sprite && d->colliderType == CT::Mesh && UsableColliderMesh(d))
        {
            // Edge outlines are open lines and are copied point by point. The running index c
            // passes from them to the polygons, so both kinds together use the number counted for
            // the record.
            for (int32_t k = 0; k < d->edgeCollider2D->Length(); ++k)
            {
                Ref<objrt::Array<Vector2>> src = (*d->edgeCollider2D)[k]->points;
                auto pts = objrt::Array<Vector2>::New(src->Length());
                for (int32_t p = 0; p < src->Length(); ++p)
                    (*pts)[p] = map(m, (*src)[p]);
                (*edgeColliders)[c++]->set_points(pts);
            }
            for (int32_t k = 0; k < d->polygonCollider2D->Length(); ++k)
            {
                Ref<objrt::Array<Vector2>> src = (*d->polygonCollider2D)[k]->points;
                // One point more than the source, to close the polygon: a square of 4 points
                // becomes a line of 5.
                auto pts = objrt::Array<Vector2>::New(src->Length() + 1);
                for (int32_t p = 0; p < src->Length(); ++p)
                    (*pts)[p] = map(m, (*src)[p]);
                (*pts)[src->Length()] = (*pts)[0];
                (*edgeColliders)[c++]->set_points(pts);
            }
        }
    }
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dBatchedSprite::Type, "", "Type")
{
    c.Nested<game::sk2dBatchedSprite>();
    // The pairs are written out by hand, so a type added to the C++ enum has to be added here as
    // well.
    c.Enum({{"EmptyGameObject", 0},
            {"Sprite", 1},
            {"TiledSprite", 2},
            {"SlicedSprite", 3},
            {"ClippedSprite", 4},
            {"TextMesh", 5}});
}

OBJRT_REGISTER(game::sk2dBatchedSprite::Flags, "", "Flags")
{
    c.Nested<game::sk2dBatchedSprite>();
    c.Enum({{"None", 0}, {"Sprite_CreateBoxCollider", 1}, {"SlicedSprite_BorderOnly", 2}});
}

OBJRT_REGISTER(game::sk2dStaticSpriteBatcher::Flags, "", "Flags")
{
    c.Nested<game::sk2dStaticSpriteBatcher>();
    // Each value is a bit of its own, which lets SetFlag combine and clear them separately:
    // GenerateCollider and FlattenDepth together are 3.
    c.Enum({{"None", 0}, {"GenerateCollider", 1}, {"FlattenDepth", 2}, {"SortToCamera", 4}});
}

OBJRT_REGISTER(game::sk2dBatchedSprite, "", "sk2dBatchedSprite")
{
    using T = game::sk2dBatchedSprite;
    c.Serializable();
    c.Field("type", &T::type, Public);
    c.Field("name", &T::name, Public);
    c.Field("parentId", &T::parentId, Public);
    c.Field("spriteId", &T::spriteId, Public);
    c.Field("xRefId", &T::xRefId, Public);
    c.Field("spriteCollection", &T::spriteCollection, Public);
    c.Field("rotation", &T::rotation, Public);
    c.Field("position", &T::position, Public);
    c.Field("localScale", &T::localScale, Public);
    c.Field("color", &T::color, Public);
    c.Field("baseScale", &T::baseScale, Public);
    c.Field("renderLayer", &T::renderLayer, Public);
    c.Field("internalData0", &T::internalData0, Private);
    // An attribute belongs to the field registered just before it, so the pairs must stay together
    // when fields are moved. This one has the private field saved like a public one.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("internalData1", &T::internalData1, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("internalData2", &T::internalData2, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("colliderData", &T::colliderData, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("formattedText", &T::formattedText, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("flags", &T::flags, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("anchor", &T::anchor, Public);
    c.Field("relativeMatrix", &T::relativeMatrix, Public);
    c.Field("cachedBoundsCenter", &T::cachedBoundsCenter, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("cachedBoundsExtents", &T::cachedBoundsExtents, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("get_IsDrawn", &T::get_IsDrawn);
    c.Method("CheckFlag", &T::CheckFlag);
    c.Method("SetFlag", &T::SetFlag);
    c.Method("GetSpriteDefinition", &T::GetSpriteDefinition);
}

OBJRT_REGISTER(game::sk2dStaticSpriteBatcher, "", "sk2dStaticSpriteBatcher")
{
    using T = game::sk2dStaticSpriteBatcher;
    c.Implements<game::sk2dRuntime::ISpriteCollectionForceBuild>();
    c.ClassAttr<VantaEngine::RequireComponent>(
        []
        {
            // The constructor takes the first required type and the second is set on the
            // attribute. Build looks up the filter to hand over its mesh, and the render pass
            // looks up the renderer for the materials.
            auto attr = objrt::New<VantaEngine::RequireComponent>(objrt::TypeOf<VantaEngine::MeshFilter>());
            attr->m_Type1 = objrt::TypeOf<VantaEngine::MeshRenderer>();
            return attr;
        });
    c.Field("version", &T::version, Public);
    c.Field("batchedSprites", &T::batchedSprites, Public);
    c.Field("allTextMeshData", &T::allTextMeshData, Public);
    c.Field("spriteCollection", &T::spriteCollection, Public);
    c.Field("flags", &T::flags, Private);
    c.Attr<VantaEngine::SerializeField>();
    // The two meshes are left out of saved data. After loading they are null, and that is what
    // makes Build and the 3D collider pass create new ones.
    c.Field("mesh", &T::mesh, Private | NotSerialized);
    c.Field("colliderMesh", &T::colliderMesh, Private | NotSerialized);
    c.Field("_scale", &T::_scale, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Ctor(&T::ctor);
    c.Method("UsesSpriteCollection", &T::UsesSpriteCollection, Public | Virtual);
    c.Method("ForceBuild", &T::ForceBuild, Public | Virtual);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Build", &T::Build);
    c.Method("CheckFlag", &T::CheckFlag);
    c.Method("SetFlag", &T::SetFlag);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("UpgradeData", &T::UpgradeData);
    c.Method("UpdateMatrices", &T::UpdateMatrices, Private);
    c.Method("BuildPhysicsMesh", &T::BuildPhysicsMesh, Private);
    c.Method("BuildPhysicsMesh3D", &T::BuildPhysicsMesh3D, Private);
    c.Method("BuildPhysicsMesh2D", &T::BuildPhysicsMesh2D, Private);
}
