/*
 * Keeps the state that sprites share (collection, sprite id, colour, scale) and carries each
 * change to the mesh, material and colliders. A setter drops values that change nothing, stores
 * the new one, and then calls the abstract update hooks, which read the stored state back through
 * CurrentDefinition, so storing has to come first. Work runs on collectionInst, which is resolved
 * from collection on demand. When the id is out of range there is no definition, and the helpers
 * then do nothing or return empty results. The collider code follows the definition's physics
 * engine and collider type, and the registrations at the end expose the types to the runtime by
 * name.
 */
#include "game/sprites/sk2dBaseSprite.h"

#include "api/Camera.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/sprites/sk2dCamera.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <algorithm>
#include <cmath>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using Vector3 = VE::Vector3;

namespace
{
// False for a null reference and for one whose engine object has been destroyed, which is why
// cached components are tested with it before use.
bool Bound(const Ref<VE::Object>& o)
{
    return static_cast<bool>(o); // bound wrappers answer without asking the engine
}

// A null array counts as empty, so callers need one length test instead of a null test and a
// length test.
template <class E> int32_t LengthOf(const Ref<objrt::Array<E>>& a)
{
    return a ? a->Length() : 0;
}

// Compared with a squared distance, so values closer than about 0.00001 count as equal: a scale
// going from 1 to 1.000005 is ignored.
constexpr float kEqualityEpsilon = 9.99999944e-11f;

// A NaN component makes the comparison false, so such a value is treated as a change each time.
bool SameVector(Vector3 a, Vector3 b)
{
    const Vector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z < kEqualityEpsilon;
}

bool SameColor(VE::Color a, VE::Color b)
{
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < kEqualityEpsilon;
}

Vector3 Scaled(Vector3 v, Vector3 s)
{
    return Vector3(v.x * s.x, v.y * s.y, v.z * s.z);
}
} // namespace

// White and a scale of one leave the definition's colours and positions as they are. The collider
// lists start empty with room for one entry.
void sk2dBaseSprite::ctor()
{
    VE::RiziBehaviour::ctor();
    _color = VE::Color(1, 1, 1, 1);
    _scale = Vector3(1, 1, 1);
    polygonCollider2D = objrt::New<PolygonColliders>(1);
    edgeCollider2D = objrt::New<EdgeColliders>(1);
}

// Only swaps the references: the id, mesh and material stay as they were, and value must not be
// null. SetSprite is the call that also rebuilds and that accepts a null collection.
void sk2dBaseSprite::set_Collection(Ref<sk2dSpriteCollectionData> value)
{
    collection = value;
    collectionInst = value->get_inst();
}

// Resolves the instance only when there is no live one. An instance that is still alive is kept
// even if collection has since changed; ForceBuild replaces it regardless.
void sk2dBaseSprite::InitInstance()
{
    if (!Bound(collectionInst) && Bound(collection))
        collectionInst = collection->get_inst();
}

// The definitions are managed data: they read the same while the collection's
// engine object lives or after it is gone, so the per-frame reads test the
// reference only (the setters re-resolve a destroyed collection first).
int32_t sk2dBaseSprite::DefinitionCount()
{
    return collectionInst.Get() != nullptr ? LengthOf(collectionInst->spriteDefinitions) : 0;
}

// Returns null for an id outside the definitions, including the -1 that SetSprite stores for a
// moment. It does not resolve the collection, so code that may run before that calls InitInstance
// first.
Ref<sk2dSpriteDefinition> sk2dBaseSprite::CurrentDefinition()
{
    if (_spriteId < 0 || _spriteId >= DefinitionCount())
        return nullptr;
    return (*collectionInst->spriteDefinitions)[_spriteId];
}

void sk2dBaseSprite::RaiseSpriteChanged()
{
    if (SpriteChanged)
        SpriteChanged->Invoke(this);
}

// The instance is resolved before UpdateColors because SetColors reads its premultiplied alpha
// flag. A colour change does not raise SpriteChanged.
void sk2dBaseSprite::set_color(VE::Color value)
{
    if (SameColor(value, _color))
        return;
    _color = value;
    InitInstance();
    UpdateColors();
}

// Scale is baked into the vertices and collider sizes rather than set on the transform, so both
// are redone here before listeners are told.
void sk2dBaseSprite::set_scale(Vector3 value)
{
    if (SameVector(value, _scale))
        return;
    _scale = value;
    InitInstance();
    UpdateVertices();
    UpdateCollider();
    RaiseSpriteChanged();
}

// A flip is a negative scale. The sign is set, not toggled: x = 2 becomes -2, and a second call
// with true gives -2 again and ends at set_scale's equality test.
void sk2dBaseSprite::set_FlipX(bool value)
{
    const float x = std::fabs(_scale.x);
    set_scale(Vector3(value ? -x : x, _scale.y, _scale.z));
}

void sk2dBaseSprite::set_FlipY(bool value)
{
    const float y = std::fabs(_scale.y);
    set_scale(Vector3(_scale.x, value ? -y : y, _scale.z));
}

// Out-of-range ids are clamped: with three sprites, 7 shows sprite 2 and -4 shows sprite 0. The
// equality test comes before the clamp, so asking for 7 while 2 is shown still runs the updates.
void sk2dBaseSprite::set_spriteId(int32_t value)
{
    if (value == _spriteId)
        return;
    InitInstance();
    const int32_t count = DefinitionCount();
    // A sprite without a collection, or a collection without sprites, has no
    // id to show: nothing changes.
    if (count == 0)
        return;
    value = VE::Mathf::Clamp(value, 0, count - 1);
    Ref<sk2dSpriteDefinition> next = (*collectionInst->spriteDefinitions)[value];
    Ref<sk2dSpriteDefinition> previous = CurrentDefinition();
    // Existing mesh arrays can be refilled only if the built vertex count fits the next sprite and
    // both use the same kind of geometry; otherwise everything is rebuilt. This has to be decided
    // before _spriteId changes, since previous is read through it.
    const bool sameLayout = previous && next && GetCurrentVertexCount() == LengthOf(next->positions) &&
                            static_cast<bool>(previous->complexGeometry) == static_cast<bool>(next->complexGeometry);
    _spriteId = value;
    if (sameLayout)
        UpdateVertices();
    else
        UpdateGeometry();
    // Sprites of one collection can have different materials, so the material is checked on every
    // switch.
    UpdateMaterial();
    UpdateCollider();
    RaiseSpriteChanged();
}

void sk2dBaseSprite::SetSprite(Ref<sk2dSpriteCollectionData> newCollection, int32_t newSpriteId)
{
    // The plain pointer comparison comes first, so the common case of an unchanged collection
    // skips the engine's comparison.
    if (newCollection.Get() != collection.Get() && VE::Object::op_Inequality(newCollection, collection))
    {
        collection = newCollection;
        collectionInst = Bound(newCollection) ? newCollection->get_inst() : nullptr;
        // With -1 stored, the same number in the new collection still counts as a change: going
        // from sprite 4 to sprite 4 is not skipped. It also leaves no previous definition, which
        // forces a full geometry rebuild.
        _spriteId = -1;
        set_spriteId(newSpriteId);
        // set_spriteId returns before touching the material when the new collection is null or has
        // no sprites, so the material is updated here as well.
        UpdateMaterial();
        return;
    }
    set_spriteId(newSpriteId);
}

namespace
{
void ReportMissing(const Ref<String>& name)
{
    VE::Debug::LogError(
        objrt::text::Concat(OBJRT_STR("SetSprite - Sprite not found in collection: "), name ? name : String::Empty()));
}
} // namespace

// The lookup gets -1 as its fallback because 0 is a valid id. On failure the sprite keeps what it
// was showing and the name is logged.
bool sk2dBaseSprite::SetSprite(Ref<String> spriteName)
{
    const int32_t id = Bound(collection) ? collection->GetSpriteIdByName(spriteName, -1) : -1;
    if (id == -1)
    {
        ReportMissing(spriteName);
        return false;
    }
    set_spriteId(id);
    return true;
}

// The name is looked up before anything is stored, so a failed call leaves both the old collection
// and the old sprite in place.
bool sk2dBaseSprite::SetSprite(Ref<sk2dSpriteCollectionData> newCollection, Ref<String> spriteName)
{
    const int32_t id = Bound(newCollection) ? newCollection->GetSpriteIdByName(spriteName, -1) : -1;
    if (id == -1)
    {
        ReportMissing(spriteName);
        return false;
    }
    SetSprite(newCollection, id);
    return true;
}

// Still returns -1 after logging, so the result has to be tested before it is used as an index.
int32_t sk2dBaseSprite::IdOrReport(Ref<sk2dSpriteCollectionData> spriteCollection, Ref<String> spriteName)
{
    const int32_t id = Bound(spriteCollection) ? spriteCollection->GetSpriteIdByName(spriteName, -1) : -1;
    if (id == -1)
    {
        Ref<objrt::Array<Ref<System::Object>>> args = objrt::Array<Ref<System::Object>>::New(2);
        (*args)[0] = spriteName;
        (*args)[1] = Bound(spriteCollection) ? spriteCollection->spriteCollectionName : nullptr;
        VE::Debug::LogError(
            objrt::fmt::Format(OBJRT_STR("Unable to find sprite named {0} in sprite collection {1}"), args));
    }
    return id;
}

// Falls back to 0, unlike the SetSprite lookups, so an unknown name cannot be told from the first
// sprite.
int32_t sk2dBaseSprite::GetSpriteIdByName(Ref<String> name)
{
    InitInstance();
    return Bound(collectionInst) ? collectionInst->GetSpriteIdByName(name, 0) : 0;
}

Ref<sk2dSpriteDefinition> sk2dBaseSprite::get_CurrentSprite()
{
    InitInstance();
    return CurrentDefinition();
}

// Fetched again whenever the cached renderer is null or destroyed, so the result can still be
// unbound if the object has no renderer.
Ref<VE::Renderer> sk2dBaseSprite::get_CachedRenderer()
{
    if (!Bound(_cachedRenderer))
        _cachedRenderer = get_renderer();
    return _cachedRenderer;
}

int32_t sk2dBaseSprite::get_SortingOrder()
{
    Ref<VE::Renderer> r = get_CachedRenderer();
    return Bound(r) ? r->get_sortingOrder() : renderLayer;
}

// renderLayer is stored even when there is no renderer; Awake passes it on once one exists, and
// get_SortingOrder returns it until then.
void sk2dBaseSprite::set_SortingOrder(int32_t value)
{
    Ref<VE::Renderer> r = get_CachedRenderer();
    if (Bound(r) && r->get_sortingOrder() == value)
        return;
    renderLayer = value;
    if (Bound(r))
        r->set_sortingOrder(value);
}

bool sk2dBaseSprite::UsesSpriteCollection(Ref<sk2dSpriteCollectionData> spriteCollection)
{
    return VE::Object::op_Equality(collection, spriteCollection);
}

// Takes a new instance even if the old one is alive, so a rebuilt collection is picked up. If it
// shrank from five sprites to three, id 4 falls back to 0, and listeners then hear of the change
// twice: from set_spriteId and from the end of this method.
void sk2dBaseSprite::ForceBuild()
{
    if (!Bound(collection))
        return;
    collectionInst = collection->get_inst();
    if (_spriteId < 0 || _spriteId >= DefinitionCount())
        set_spriteId(0);
    Build();
    RaiseSpriteChanged();
}

// Works out one factor from the camera and applies it to all three axes, keeping each axis's sign
// so that flips survive.
void sk2dBaseSprite::MakePixelPerfect()
{
    float s = 1.0f;
    Ref<sk2dCamera> camera = sk2dCamera::CameraForLayer(get_gameObject()->get_layer());
    if (camera)
    {
        // An old collection version is only logged; the scale is still computed from its values.
        if (Bound(collection) && collection->version <= 1)
            VE::Debug::LogError(OBJRT_STR("Need to rebuild sprite collection."));
        const float d = get_transform()->get_position().z - camera->get_transform()->get_position().z;
        s = Bound(collection) ? collection->halfTargetHeight * collection->invOrthoSize * camera->GetSizeAtDistance(d)
                              : camera->GetSizeAtDistance(d);
    }
    else if (Ref<VE::Camera> main = VE::Camera::get_main(); Bound(main))
    {
        if (main->get_orthographic())
            s = main->get_orthographicSize();
        else
        {
            // Half the visible height at the sprite's distance, the perspective counterpart of the
            // orthographic size. The constant turns degrees into radians: a 60 degree view at
            // distance 10 gives 10 * tan(30°), about 5.77.
            const float dz = get_transform()->get_position().z - main->get_transform()->get_position().z;
            s = std::fabs(dz * VE::Mathf::Tan(main->get_fieldOfView() * 0.017453292f * 0.5f));
        }
        if (Bound(collection))
            s *= collection->invOrthoSize;
    }
    else
        VE::Debug::LogError(OBJRT_STR("Main camera not found."));
    // With no camera at all, s is still 1, so after the error the scale is reset to one on each
    // axis, with its sign kept.
    set_scale(Vector3(VE::Mathf::Sign(_scale.x) * s, VE::Mathf::Sign(_scale.y) * s, VE::Mathf::Sign(_scale.z) * s));
}

VE::Bounds sk2dBaseSprite::GetBounds()
{
    InitInstance();
    return ScaledBounds(CurrentDefinition());
}

// Entry 0 is the centre and entry 1 the full size. The centre follows the signed scale while the
// size takes its magnitude, so a flip mirrors the box without a negative size: centre 1 and size 3
// at scale -2 give centre -2 and size 6.
VE::Bounds sk2dBaseSprite::ScaledBounds(const Ref<sk2dSpriteDefinition>& d)
{
    if (!d || LengthOf(d->boundsData) < 2)
        return VE::Bounds(Vector3(0, 0, 0), Vector3(0, 0, 0));
    const Vector3 b0 = (*d->boundsData)[0], b1 = (*d->boundsData)[1];
    return VE::Bounds(Scaled(b0, _scale),
                      Vector3(b1.x * std::fabs(_scale.x), b1.y * std::fabs(_scale.y), b1.z * std::fabs(_scale.z)));
}

// Same calculation as ScaledBounds, but over the untrimmed data.
VE::Bounds sk2dBaseSprite::GetUntrimmedBounds()
{
    InitInstance();
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d || LengthOf(d->untrimmedBoundsData) < 2)
        return VE::Bounds(Vector3(0, 0, 0), Vector3(0, 0, 0));
    const Vector3 b0 = (*d->untrimmedBoundsData)[0], b1 = (*d->untrimmedBoundsData)[1];
    return VE::Bounds(Scaled(b0, _scale),
                      Vector3(b1.x * std::fabs(_scale.x), b1.y * std::fabs(_scale.y), b1.z * std::fabs(_scale.z)));
}

// Replaces the centre's z with -0.01 per layer, so layer 3 gives -0.03. Only the bounds move; the
// vertices stay where they are.
VE::Bounds sk2dBaseSprite::AdjustedMeshBounds(VE::Bounds bounds, int32_t layer)
{
    Vector3 c = bounds.get_center();
    c.z = static_cast<float>(-layer) * 0.01f;
    bounds.set_center(c);
    return bounds;
}

int32_t sk2dBaseSprite::GetNumVertices()
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    return d ? LengthOf(d->positions) : 0;
}

int32_t sk2dBaseSprite::GetNumIndices()
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    return d ? LengthOf(d->indices) : 0;
}

// Fills the caller's arrays up to the shortest length involved, so null or short arrays are
// allowed and entries beyond that keep their old contents. Normals and tangents are copied
// unscaled.
void sk2dBaseSprite::SetPositions(ArrayOf<Vector3> positions, ArrayOf<Vector3> normals, ArrayOf<Vector4> tangents)
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d)
        return;
    // Every sprite switch of an animation runs this: one bounds check an array.
    const int32_t n = std::min(LengthOf(d->positions), LengthOf(positions));
    // Data is fetched only when n is above zero, because either array may be null otherwise.
    const Vector3* from = n > 0 ? d->positions->Data() : nullptr;
    Vector3* to = n > 0 ? positions->Data() : nullptr;
    const Vector3 s = _scale;
    for (int32_t i = 0; i < n; ++i)
        to[i] = Vector3(from[i].x * s.x, from[i].y * s.y, from[i].z * s.z);
    const int32_t nn = std::min({n, LengthOf(normals), LengthOf(d->normals)});
    for (int32_t i = 0; i < nn; ++i)
        normals->Data()[i] = d->normals->Data()[i];
    const int32_t nt = std::min({n, LengthOf(tangents), LengthOf(d->tangents)});
    for (int32_t i = 0; i < nt; ++i)
        tangents->Data()[i] = d->tangents->Data()[i];
}

// With premultiplied alpha the colour channels are multiplied while still floats and alpha is left
// alone: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5). The result is converted once and written to
// every vertex.
void sk2dBaseSprite::SetColors(ArrayOf<Color32> dest)
{
    VE::Color c = _color;
    if (collectionInst.Get() != nullptr && collectionInst->premultipliedAlpha)
    {
        c.r *= c.a;
        c.g *= c.a;
        c.b *= c.a;
    }
    const Color32 c32 = Color32(c);
    const int32_t n = std::min(GetNumVertices(), LengthOf(dest));
    for (int32_t i = 0; i < n; ++i)
        (*dest)[i] = c32;
}

// collectionInst is not serialized, so it has to be resolved again here; the serialized
// renderLayer is handed to the renderer at the same time.
void sk2dBaseSprite::Awake()
{
    if (Bound(collection))
        collectionInst = collection->get_inst();
    Ref<VE::Renderer> r = get_CachedRenderer();
    if (Bound(r))
        r->set_sortingOrder(renderLayer);
}

// Moves the lower corner by dMin and the upper one by dMax by changing scale and position. With
// centre 0, size 2, scale 1 and dMax 1 on an axis, the new size is 3 and the scale 1.5; the new
// lower edge would be -1.5, so the object shifts by 0.5 and spans -1 to 2, leaving the lower edge
// in place.
void sk2dBaseSprite::ReshapeThroughScale(Vector3 dMin, Vector3 dMax)
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d || LengthOf(d->untrimmedBoundsData) < 2)
        return;
    const Vector3 s = _scale;
    const Vector3 c = (*d->untrimmedBoundsData)[0], z = (*d->untrimmedBoundsData)[1];
    const Vector3 scaledMin((c.x - z.x * 0.5f) * s.x, (c.y - z.y * 0.5f) * s.y, (c.z - z.z * 0.5f) * s.z);
    const Vector3 newSize = Vector3(z.x * s.x, z.y * s.y, z.z * s.z) + dMax - dMin;
    const float nx = newSize.x / z.x, ny = newSize.y / z.y;
    // An axis whose scale is about zero gets 0 here instead of a division by zero.
    const Vector3 scaledNewMin(VE::Mathf::Approximately(s.x, 0.0f) ? 0.0f : scaledMin.x * nx / s.x,
                               VE::Mathf::Approximately(s.y, 0.0f) ? 0.0f : scaledMin.y * ny / s.y, 0.0f);
    const Vector3 offset = scaledMin + dMin - scaledNewMin;
    Ref<VE::Transform> t = get_transform();
    // The offset is in local space, so TransformPoint has to apply the object's rotation and scale
    // before it becomes a position.
    t->set_position(t->TransformPoint(Vector3(offset.x, offset.y, 0.0f)));
    set_scale(Vector3(nx, ny, s.z));
}

// The mesh is generated at run time, so DontSave keeps it out of saved scenes.
Ref<VE::Mesh> sk2dBaseSprite::NewOwnedMesh()
{
    Ref<VE::Mesh> mesh = objrt::New<VE::Mesh>();
    mesh->set_hideFlags(VE::HideFlags::DontSave);
    Ref<VE::MeshFilter> filter = get_gameObject()->GetComponent<VE::MeshFilter>();
    if (Bound(filter))
        filter->set_mesh(mesh);
    return mesh;
}

// Replaces the entire contents of the mesh. It is passed by reference, so a mesh created here ends
// up in the caller's own variable and is reused next time.
void sk2dBaseSprite::SendWholeMesh(Ref<VE::Mesh>& mesh, ArrayOf<Vector3> vertices, ArrayOf<Color32> colors,
                                   ArrayOf<VE::Vector2> uvs, ArrayOf<Vector3> normals, ArrayOf<Vector4> tangents,
                                   ArrayOf<int32_t> indices)
{
    if (!Bound(mesh))
        mesh = NewOwnedMesh();
    else
        mesh->Clear();
    // Vertices go in first because the other vertex arrays must match their count, and triangles
    // last because they index them. The Clear above keeps old triangles from pointing past a
    // shorter vertex array.
    mesh->set_vertices(vertices);
    mesh->set_colors32(colors);
    mesh->set_uv(uvs);
    mesh->set_normals(normals);
    mesh->set_tangents(tangents);
    mesh->set_triangles(indices);
    mesh->RecalculateBounds();
    // Has to follow RecalculateBounds, which would overwrite the layer's z.
    mesh->set_bounds(AdjustedMeshBounds(mesh->get_bounds(), renderLayer));
    if (Ref<VE::MeshFilter> filter = get_gameObject()->GetComponent<VE::MeshFilter>())
        filter->set_mesh(mesh);
}

void sk2dBaseSprite::GiveRendererDefinitionMaterial()
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d)
        return;
    Ref<VE::Renderer> r = get_CachedRenderer();
    if (!Bound(r) || !Bound(d->materialInst))
        return;
    // The renderer is asked every time: a material someone else gave it is put back.
    if (VE::Object::op_Inequality(r->get_sharedMaterial(), d->materialInst))
        r->set_sharedMaterial(d->materialInst);
}

// Extents are half sizes, hence the doubling: 0.5 gives a side of 1. Only a collider that already
// exists is resized, and the 2D box drops z.
void sk2dBaseSprite::SizeBoxCollider(Vector3 boundsCenter, Vector3 boundsExtents)
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d)
        return;
    if (d->physicsEngine == sk2dSpriteDefinition::PhysicsEngine::Physics3D && Bound(boxCollider))
    {
        boxCollider->set_size(boundsExtents * 2.0f);
        boxCollider->set_center(boundsCenter);
    }
    else if (d->physicsEngine == sk2dSpriteDefinition::PhysicsEngine::Physics2D && Bound(boxCollider2D))
    {
        boxCollider2D->set_size(VE::Vector2(2 * boundsExtents.x, 2 * boundsExtents.y));
        boxCollider2D->set_center(VE::Vector2(boundsCenter.x, boundsCenter.y));
    }
}

// Reports the depth of the present 3D box so that a resize in x and y can keep it. Without one,
// the defaults describe a box one unit deep centred on z = 0.
void sk2dBaseSprite::ColliderDepth(float& offsetZ, float& extentZ)
{
    offsetZ = 0.0f;
    extentZ = 0.5f;
    if (Bound(boxCollider))
    {
        offsetZ = boxCollider->get_center().z;
        extentZ = boxCollider->get_size().z * 0.5f;
    }
}

// Adopts or adds the 3D collider that the definition asks for and then lets UpdateCollider size
// it. For 2D physics UpdateCollider does all the work.
void sk2dBaseSprite::CreateCollider()
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (!d || d->colliderType == sk2dSpriteDefinition::ColliderType::Unset)
        return;
    if (d->physicsEngine != sk2dSpriteDefinition::PhysicsEngine::Physics3D)
    {
        if (d->physicsEngine == sk2dSpriteDefinition::PhysicsEngine::Physics2D)
            UpdateCollider();
        return;
    }
    using CT = sk2dSpriteDefinition::ColliderType;
    Ref<VE::GameObject> go = get_gameObject();
    // Colliders already on the object are adopted, so none is added twice.
    if (Bound(go->get_collider()))
    {
        boxCollider = go->GetComponent<VE::BoxCollider>();
        meshCollider = go->GetComponent<VE::MeshCollider>();
    }
    bool fits = false;
    // A box is added only where there is no mesh collider, and a mesh collider only where there is
    // no box. If the other kind is in the way, fits stays false and the error below is logged
    // during play.
    if ((NeedBoxCollider() || d->colliderType == CT::Box) && !Bound(meshCollider))
    {
        if (!Bound(boxCollider))
            boxCollider = go->AddComponent<VE::BoxCollider>();
        fits = true;
    }
    else if (d->colliderType == CT::Mesh && !Bound(boxCollider))
    {
        if (!Bound(meshCollider))
            meshCollider = go->AddComponent<VE::MeshCollider>();
        if (!Bound(meshColliderMesh))
            meshColliderMesh = objrt::New<VE::Mesh>();
        // The collision mesh is reused between calls, so the old triangles must go before a
        // possibly shorter vertex array is set.
        meshColliderMesh->Clear();
        const int32_t n = LengthOf(d->colliderVertices);
        meshColliderPositions = objrt::Array<Vector3>::New(n);
        for (int32_t i = 0; i < n; ++i)
            (*meshColliderPositions)[i] = Scaled((*d->colliderVertices)[i], _scale);
        meshColliderMesh->set_vertices(meshColliderPositions);
        // An odd number of flipped axes turns the faces over.
        const bool back = _scale.x * _scale.y * _scale.z < 0.0f;
        // A scale of (-1, 1, 1) has a negative product and takes the back faces; (-1, -1, 1) is
        // positive again and takes the forward ones.
        Ref<objrt::Array<int32_t>> faces = back ? d->colliderIndicesBack : d->colliderIndicesFwd;
        if (faces)
            meshColliderMesh->set_triangles(faces);
        // Assigned after the vertices and triangles are in, so the collider is built from the
        // finished shape.
        meshCollider->set_sharedMesh(meshColliderMesh);
        meshCollider->set_convex(d->colliderConvex);
        meshCollider->set_smoothSphereCollisions(d->colliderSmoothSphereCollisions);
        // The body's mass centres on the sprite's origin, not on the outline's centroid.
        if (Ref<VE::Rigidbody> body = go->GetComponent<VE::Rigidbody>(); Bound(body))
            body->set_centerOfMass(Vector3::get_zero());
        fits = true;
    }
    if (!fits && d->colliderType != CT::None && VE::Application::get_isPlaying())
        VE::Debug::LogError(objrt::text::Concat(OBJRT_STR("Invalid mesh collider on sprite '"), go->get_name(),
                                                OBJRT_STR("', please remove and try again.")));
    UpdateCollider();
}

namespace
{
// Accepts a null list and skips destroyed entries. The colliders stay on the object, so a later
// sprite can enable them again.
template <class C> void DisableAll(const Ref<System::Collections::Generic::List<Ref<C>>>& list)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (Ref<C> c = list->get_Item(i); Bound(c) && c->get_enabled())
            c->set_enabled(false);
}

// The list's first n entries carry the outlines (a missing entry is replaced in
// place, the list grows to n), each enabled with its outline's points under the
// scale; the entries after them are kept, disabled.
template <class C>
void MatchOutlines(VE::GameObject* go, const Ref<System::Collections::Generic::List<Ref<C>>>& list,
                   const Ref<objrt::Array<Ref<sk2dCollider2DData>>>& outlines, Vector3 scale)
{
    // With three colliders and one outline, entry 0 is enabled and given the points, while entries
    // 1 and 2 are disabled.
    const int32_t n = LengthOf(outlines);
    // Destroyed entries are replaced first, including those past n, because the loops below use
    // every entry without testing it.
    for (int32_t i = 0; i < list->get_Count(); ++i)
        if (!Bound(list->get_Item(i)))
            list->set_Item(i, go->AddComponent<C>());
    while (list->get_Count() < n)
        list->Add(go->AddComponent<C>());
    for (int32_t k = 0; k < n; ++k)
    {
        Ref<C> c = list->get_Item(k);
        if (!c->get_enabled())
            c->set_enabled(true);
        Ref<sk2dCollider2DData> outline = (*outlines)[k];
        Ref<objrt::Array<VE::Vector2>> points = outline ? outline->points : nullptr;
        if (!points)
            points = objrt::Array<VE::Vector2>::New(0);
        if (scale.x != 1.0f || scale.y != 1.0f)
        {
            // The points belong to the definition, which other sprites may be showing, so the
            // scaled values go into a new array.
            Ref<objrt::Array<VE::Vector2>> scaled = objrt::Array<VE::Vector2>::New(points->Length());
            for (int32_t i = 0; i < points->Length(); ++i)
                (*scaled)[i] = VE::Vector2::Scale((*points)[i], VE::Vector2(scale.x, scale.y));
            points = scaled;
        }
        c->set_points(points);
    }
    for (int32_t k = n; k < list->get_Count(); ++k)
        if (Ref<C> c = list->get_Item(k); c->get_enabled())
            c->set_enabled(false);
}
} // namespace

// Switches between box, outlines and no collider by enabling and disabling components, not
// destroying them, so an animation can alternate between types without adding new ones each time.
void sk2dBaseSprite::UpdateCollider2D(const Ref<sk2dSpriteDefinition>& d)
{
    using CT = sk2dSpriteDefinition::ColliderType;
    Ref<VE::GameObject> go = get_gameObject();
    switch (d->colliderType)
    {
    case CT::Box:
    {
        if (!Bound(boxCollider2D))
            boxCollider2D = go->GetComponent<VE::BoxCollider2D>();
        if (!Bound(boxCollider2D))
            boxCollider2D = go->AddComponent<VE::BoxCollider2D>();
        if (polygonCollider2D && polygonCollider2D->get_Count() > 0)
            DisableAll(polygonCollider2D);
        DisableAll(edgeCollider2D);
        if (!boxCollider2D->get_enabled())
            boxCollider2D->set_enabled(true);
        if (LengthOf(d->colliderVertices) >= 2)
        {
            // For a box, entry 0 is the centre and entry 1 the half size. A half size of 0.5 at
            // scale -2 gives |2 * 0.5 * -2| = 2, so a flipped sprite keeps a positive size.
            const Vector3 c = (*d->colliderVertices)[0], h = (*d->colliderVertices)[1];
            boxCollider2D->set_center(VE::Vector2(c.x * _scale.x, c.y * _scale.y));
            boxCollider2D->set_size(VE::Vector2(std::fabs(2 * h.x * _scale.x), std::fabs(2 * h.y * _scale.y)));
        }
        break;
    }
    case CT::None:
        if (Bound(boxCollider2D) && boxCollider2D->get_enabled())
            boxCollider2D->set_enabled(false);
        DisableAll(polygonCollider2D);
        DisableAll(edgeCollider2D);
        break;
    case CT::Mesh:
        if (Bound(boxCollider2D) && boxCollider2D->get_enabled())
            boxCollider2D->set_enabled(false);
        // MatchOutlines uses the lists without a null test, so they must exist before it is
        // called.
        if (!polygonCollider2D)
            polygonCollider2D = objrt::New<PolygonColliders>(1);
        if (!edgeCollider2D)
            edgeCollider2D = objrt::New<EdgeColliders>(1);
        MatchOutlines(go.Get(), polygonCollider2D, d->polygonCollider2D, _scale);
        MatchOutlines(go.Get(), edgeCollider2D, d->edgeCollider2D, _scale);
        break;
    // Unset falls through to here and leaves the object's colliders as they are.
    default:
        break;
    }
}

// Leaves the object with a box of the definition's own physics engine, but does not size it.
// DestroyImmediate takes effect at once, so the other kind of box is gone before the new one is
// added.
void sk2dBaseSprite::CreateSimpleBoxCollider()
{
    Ref<sk2dSpriteDefinition> d = get_CurrentSprite();
    if (!d)
        return;
    Ref<VE::GameObject> go = get_gameObject();
    if (d->physicsEngine == sk2dSpriteDefinition::PhysicsEngine::Physics3D)
    {
        boxCollider2D = go->GetComponent<VE::BoxCollider2D>();
        if (Bound(boxCollider2D))
            VE::Object::DestroyImmediate(boxCollider2D, true);
        boxCollider = go->GetComponent<VE::BoxCollider>();
        if (!Bound(boxCollider))
            boxCollider = go->AddComponent<VE::BoxCollider>();
    }
    else if (d->physicsEngine == sk2dSpriteDefinition::PhysicsEngine::Physics2D)
    {
        boxCollider = go->GetComponent<VE::BoxCollider>();
        if (Bound(boxCollider))
            VE::Object::DestroyImmediate(boxCollider, true);
        boxCollider2D = go->GetComponent<VE::BoxCollider2D>();
        if (!Bound(boxCollider2D))
            boxCollider2D = go->AddComponent<VE::BoxCollider2D>();
    }
}

void sk2dBaseSprite::UpdateCollider()
{
    Ref<sk2dSpriteDefinition> d = CurrentDefinition();
    if (d && d->physicsEngine == sk2dSpriteDefinition::PhysicsEngine::Physics2D)
    {
        UpdateCollider2D(d);
        return;
    }
    if (!d || d->physicsEngine != sk2dSpriteDefinition::PhysicsEngine::Physics3D)
        return;
    using CT = sk2dSpriteDefinition::ColliderType;
    // Only the Box type adds a collider here. For other types a box is updated if it is already
    // known, and a mesh collider is left to CreateCollider.
    if (d->colliderType == CT::Box && !Bound(boxCollider))
    {
        boxCollider = get_gameObject()->GetComponent<VE::BoxCollider>();
        if (!Bound(boxCollider))
            boxCollider = get_gameObject()->AddComponent<VE::BoxCollider>();
    }
    if (!Bound(boxCollider) || d->colliderType == CT::Unset)
        return;
    if (d->colliderType == CT::Box && LengthOf(d->colliderVertices) >= 2)
    {
        const Vector3 c = (*d->colliderVertices)[0], h = (*d->colliderVertices)[1];
        boxCollider->set_center(Scaled(c, _scale));
        boxCollider->set_size(Vector3(2 * h.x * _scale.x, 2 * h.y * _scale.y, 2 * h.z * _scale.z));
        return;
    }
    // Reached for None, Mesh, or a Box without enough data: the component is kept, but shrunk to
    // nothing and moved far along z so that nothing meets it.
    boxCollider->set_center(Vector3(0, 0, -100000.0f));
    boxCollider->set_size(Vector3(0, 0, 0));
}
} // namespace game

using namespace objrt::attrs;

// Values run row by row from the lower left, so value % 3 is the column and value / 3 the row: 5
// is column 2 of row 1, MiddleRight.
OBJRT_REGISTER(game::sk2dBaseSprite::Anchor, "", "Anchor")
{
    c.Nested<game::sk2dBaseSprite>();
    c.Enum({{"LowerLeft", 0},
            {"LowerCenter", 1},
            {"LowerRight", 2},
            {"MiddleLeft", 3},
            {"MiddleCenter", 4},
            {"MiddleRight", 5},
            {"UpperLeft", 6},
            {"UpperCenter", 7},
            {"UpperRight", 8}});
}

OBJRT_REGISTER(game::sk2dRuntime::ISpriteCollectionForceBuild, "sk2dRuntime", "ISpriteCollectionForceBuild")
{
    using T = game::sk2dRuntime::ISpriteCollectionForceBuild;
    c.Method("UsesSpriteCollection", &T::UsesSpriteCollection, Public | Virtual | Abstract);
    c.Method("ForceBuild", &T::ForceBuild, Public | Virtual | Abstract);
}

// The quoted names are what the runtime looks members up by, so they must stay the same even if a
// C++ member is renamed. Each Attr call applies to the field registered just before it, which
// makes the order of these lines matter.
OBJRT_REGISTER(game::sk2dBaseSprite, "", "sk2dBaseSprite")
{
    using T = game::sk2dBaseSprite;
    c.Abstract();
    c.Implements<game::sk2dRuntime::ISpriteCollectionForceBuild>();
    c.Field("collection", &T::collection, Public);
    // Not serialized because it is derived from collection and can be resolved again at any time.
    c.Field("collectionInst", &T::collectionInst, Family | NotSerialized);
    c.Field("_color", &T::_color, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_scale", &T::_scale, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("_spriteId", &T::_spriteId, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("boxCollider2D", &T::boxCollider2D, Public);
    c.Field("polygonCollider2D", &T::polygonCollider2D, Public);
    c.Field("edgeCollider2D", &T::edgeCollider2D, Public);
    c.Field("boxCollider", &T::boxCollider, Public);
    c.Field("meshCollider", &T::meshCollider, Public);
    c.Field("meshColliderPositions", &T::meshColliderPositions, Public);
    c.Field("meshColliderMesh", &T::meshColliderMesh, Public);
    c.Field("_cachedRenderer", &T::_cachedRenderer, Private | NotSerialized);
    c.Field("renderLayer", &T::renderLayer, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("SpriteChanged", &T::SpriteChanged, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("Collection", &T::get_Collection, &T::set_Collection);
    c.Property("color", &T::get_color, &T::set_color);
    c.Property("scale", &T::get_scale, &T::set_scale);
    c.Property("FlipX", &T::get_FlipX, &T::set_FlipX);
    c.Property("FlipY", &T::get_FlipY, &T::set_FlipY);
    c.Property("spriteId", &T::get_spriteId, &T::set_spriteId);
    c.Property("CurrentSprite", &T::get_CurrentSprite, nullptr);
    c.Property("SortingOrder", &T::get_SortingOrder, &T::set_SortingOrder);
    c.Method("GetCurrentSpriteDef", &T::GetCurrentSpriteDef);
    // SetSprite is overloaded, so the signature in the template argument selects which overload
    // each entry registers.
    c.Method<void(int32_t)>("SetSprite", &T::SetSprite);
    c.Method<void(objrt::Ref<game::sk2dSpriteCollectionData>, int32_t)>("SetSprite", &T::SetSprite);
    c.Method<bool(objrt::Ref<System::String>)>("SetSprite", &T::SetSprite);
    c.Method<bool(objrt::Ref<game::sk2dSpriteCollectionData>, objrt::Ref<System::String>)>("SetSprite", &T::SetSprite);
    c.Method("GetSpriteIdByName", &T::GetSpriteIdByName);
    c.Method("MakePixelPerfect", &T::MakePixelPerfect);
    c.Method("GetBounds", &T::GetBounds);
    c.Method("GetUntrimmedBounds", &T::GetUntrimmedBounds);
    c.Method("AdjustedMeshBounds", &T::AdjustedMeshBounds);
    c.Method("add_SpriteChanged", &T::add_SpriteChanged);
    c.Method("remove_SpriteChanged", &T::remove_SpriteChanged);
    c.Method("UsesSpriteCollection", &T::UsesSpriteCollection, Public | Virtual);
    // The hooks marked Abstract must be supplied by each concrete sprite class; those marked only
    // Virtual have a body here that a subclass may replace.
    c.Method("UpdateMaterial", &T::UpdateMaterial, Public | Virtual | Abstract);
    c.Method("UpdateColors", &T::UpdateColors, Public | Virtual | Abstract);
    c.Method("UpdateVertices", &T::UpdateVertices, Public | Virtual | Abstract);
    c.Method("UpdateGeometry", &T::UpdateGeometry, Public | Virtual | Abstract);
    c.Method("GetCurrentVertexCount", &T::GetCurrentVertexCount, Family | Virtual | Abstract);
    c.Method("Build", &T::Build, Public | Virtual | Abstract);
    c.Method("ReshapeBounds", &T::ReshapeBounds, Public | Virtual);
    c.Method("NeedBoxCollider", &T::NeedBoxCollider, Family | Virtual);
    c.Method("UpdateCollider", &T::UpdateCollider, Family | Virtual);
    c.Method("CreateCollider", &T::CreateCollider, Family | Virtual);
    c.Method("ForceBuild", &T::ForceBuild, Public | Virtual);
    c.Method("CreateSimpleBoxCollider", &T::CreateSimpleBoxCollider, Public);
    c.Method("Awake", &T::Awake, Family);
}
