#pragma once
// The base of every sprite of the kit: the collection it draws from, the sprite
// id, a colour, a scale whose sign flips it, the renderer's sorting order and
// the collider components it manages. Each setter runs only the update the
// change needs: a colour rewrites vertex colours, a scale positions, a sprite
// change rebuilds the mesh only when the new sprite cannot reuse its layout.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/Mesh.h"
#include "api/Physics.h"
#include "api/Physics2D.h"
#include "api/Renderer.h"
#include "api/values/Color.h"
#include "api/values/Geometry.h"
#include "game/sprites/SpriteCollectionGenerator.h"
#include "game/sprites/sk2dSpriteCollectionData.h"

namespace game
{
namespace sk2dRuntime
{
// Everything that draws from a sprite collection and can be rebuilt from it.
class ISpriteCollectionForceBuild : public objrt::Interface
{
    OBJRT_INTERFACE(ISpriteCollectionForceBuild)

public:
    virtual bool UsesSpriteCollection(objrt::Ref<sk2dSpriteCollectionData> spriteCollection) = 0;
    virtual void ForceBuild() = 0;
};
} // namespace sk2dRuntime

class sk2dBaseSprite : public VantaEngine::RiziBehaviour, public sk2dRuntime::ISpriteCollectionForceBuild
{
    OBJRT_CLASS(sk2dBaseSprite, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;
    using Vector4 = VantaEngine::Vector4;
    using Color = VantaEngine::Color;
    using Color32 = VantaEngine::Color32;
    using Bounds = VantaEngine::Bounds;
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;

    enum class Anchor : int32_t
    {
        LowerLeft = 0,
        LowerCenter = 1,
        LowerRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        UpperLeft = 6,
        UpperCenter = 7,
        UpperRight = 8,
    };
    using SpriteChangedHandler = System::Action<objrt::Ref<sk2dBaseSprite>>;

    objrt::Ref<sk2dSpriteCollectionData> collection;
    objrt::Ref<sk2dSpriteCollectionData> collectionInst;
    Color _color;
    Vector3 _scale;
    int32_t _spriteId;
    using PolygonColliders = System::Collections::Generic::List<objrt::Ref<VantaEngine::PolygonCollider2D>>;
    using EdgeColliders = System::Collections::Generic::List<objrt::Ref<VantaEngine::EdgeCollider2D>>;

    // The colliders the sprite manages.
    objrt::Ref<VantaEngine::BoxCollider2D> boxCollider2D;
    objrt::Ref<PolygonColliders> polygonCollider2D;
    objrt::Ref<EdgeColliders> edgeCollider2D;
    objrt::Ref<VantaEngine::BoxCollider> boxCollider;
    objrt::Ref<VantaEngine::MeshCollider> meshCollider;
    ArrayOf<Vector3> meshColliderPositions;
    objrt::Ref<VantaEngine::Mesh> meshColliderMesh;
    objrt::Ref<VantaEngine::Renderer> _cachedRenderer;
    int32_t renderLayer;
    objrt::Ref<SpriteChangedHandler> SpriteChanged;

    void ctor();

    objrt::Ref<sk2dSpriteCollectionData> get_Collection() { return collection; }
    void set_Collection(objrt::Ref<sk2dSpriteCollectionData> value);
    Color get_color() { return _color; }
    void set_color(Color value);
    Vector3 get_scale() { return _scale; }
    void set_scale(Vector3 value);
    bool get_FlipX() { return _scale.x < 0.0f; }
    void set_FlipX(bool value);
    bool get_FlipY() { return _scale.y < 0.0f; }
    void set_FlipY(bool value);
    int32_t get_spriteId() { return _spriteId; }
    void set_spriteId(int32_t value);
    objrt::Ref<sk2dSpriteDefinition> get_CurrentSprite();
    objrt::Ref<sk2dSpriteDefinition> GetCurrentSpriteDef() { return get_CurrentSprite(); }
    int32_t get_SortingOrder();
    void set_SortingOrder(int32_t value);

    void SetSprite(int32_t newSpriteId) { set_spriteId(newSpriteId); }
    void SetSprite(objrt::Ref<sk2dSpriteCollectionData> newCollection, int32_t newSpriteId);
    bool SetSprite(objrt::Ref<System::String> spriteName);
    bool SetSprite(objrt::Ref<sk2dSpriteCollectionData> newCollection, objrt::Ref<System::String> spriteName);
    int32_t GetSpriteIdByName(objrt::Ref<System::String> name);
    void MakePixelPerfect();
    Bounds GetBounds();
    Bounds GetUntrimmedBounds();
    static Bounds AdjustedMeshBounds(Bounds bounds, int32_t renderLayer);
    void add_SpriteChanged(objrt::Ref<SpriteChangedHandler> handler) { objrt::AddHandler(SpriteChanged, handler); }
    void remove_SpriteChanged(objrt::Ref<SpriteChangedHandler> handler)
    {
        objrt::RemoveHandler(SpriteChanged, handler);
    }

    // Virtual operations, in their slot order.
    bool UsesSpriteCollection(objrt::Ref<sk2dSpriteCollectionData> spriteCollection) override;
    virtual void UpdateMaterial() = 0;
    virtual void UpdateColors() = 0;
    virtual void UpdateVertices() = 0;
    virtual void UpdateGeometry() = 0;
    virtual int32_t GetCurrentVertexCount() = 0;
    virtual void Build() = 0;
    virtual void ReshapeBounds(Vector3, Vector3) {}
    virtual bool NeedBoxCollider() { return false; }
    virtual void UpdateCollider();
    virtual void CreateCollider();
    void ForceBuild() override;
    // Exactly the box collider of the current definition's physics on the
    // object: the other kind's box is destroyed; sized by the next update.
    void CreateSimpleBoxCollider();
    // Resolves the collection and gives the renderer its sorting order; every
    // concrete sprite calls it first from its own Awake.
    void Awake();

    // Adds a sprite of type T to go showing spriteId of the collection, built.
    template <class T>
    static objrt::Ref<T> AddComponent(objrt::Ref<VantaEngine::GameObject> go,
                                      objrt::Ref<sk2dSpriteCollectionData> spriteCollection, int32_t spriteId)
    {
        objrt::Ref<T> sprite = go->AddComponent<T>();
        sprite->_spriteId = -1;
        sprite->SetSprite(spriteCollection, spriteId);
        sprite->Build();
        return sprite;
    }
    template <class T>
    static objrt::Ref<T> AddComponent(objrt::Ref<VantaEngine::GameObject> go,
                                      objrt::Ref<sk2dSpriteCollectionData> spriteCollection,
                                      objrt::Ref<System::String> spriteName)
    {
        const int32_t id = IdOrReport(spriteCollection, spriteName);
        return id == -1 ? nullptr : AddComponent<T>(go, spriteCollection, id);
    }

    // A new game object showing a one-sprite collection made from a region of
    // the texture; none when the collection cannot be made.
    template <class T>
    static objrt::Ref<VantaEngine::GameObject> CreateFromTexture(objrt::Ref<VantaEngine::Texture> texture,
                                                                 objrt::Ref<sk2dSpriteCollectionSize> size,
                                                                 VantaEngine::Rect region, VantaEngine::Vector2 anchor)
    {
        objrt::Ref<sk2dSpriteCollectionData> c =
            sk2dRuntime::SpriteCollectionGenerator::CreateFromTexture(texture, size, region, anchor);
        if (!c)
            return nullptr;
        objrt::Ref<VantaEngine::GameObject> go = objrt::New<VantaEngine::GameObject>();
        AddComponent<T>(go, c, 0);
        return go;
    }

protected:
    // The definition at the current id of the resolved collection, or none.
    objrt::Ref<sk2dSpriteDefinition> CurrentDefinition();
    int32_t GetNumVertices();
    int32_t GetNumIndices();
    void SetPositions(ArrayOf<Vector3> positions, ArrayOf<Vector3> normals, ArrayOf<Vector4> tangents);
    void SetColors(ArrayOf<Color32> dest);
    objrt::Ref<VantaEngine::Renderer> get_CachedRenderer();
    void InitInstance();
    void RaiseSpriteChanged();
    int32_t DefinitionCount();
    // Shared by the sprites that own their mesh: a new mesh kept out of saved
    // scenes and given to the object's mesh filter; the current definition's
    // run-time material on the renderer when it differs; the managed box
    // collider sized to generated bounds.
    objrt::Ref<VantaEngine::Mesh> NewOwnedMesh();
    // A whole new layout into the sprite's mesh (made when missing, else
    // cleared): every stream and the triangles, the bounds from the vertices at
    // the sorting depth, the mesh given to the mesh filter.
    void SendWholeMesh(objrt::Ref<VantaEngine::Mesh>& mesh, ArrayOf<Vector3> vertices, ArrayOf<Color32> colors,
                       ArrayOf<VantaEngine::Vector2> uvs, ArrayOf<Vector3> normals, ArrayOf<Vector4> tangents,
                       ArrayOf<int32_t> indices);
    void GiveRendererDefinitionMaterial();
    // The definition's trimmed bounds under the scale (zero without one).
    Bounds ScaledBounds(const objrt::Ref<sk2dSpriteDefinition>& d);
    void SizeBoxCollider(Vector3 boundsCenter, Vector3 boundsExtents);
    // The depth of the managed box collider for generated bounds: its centre z
    // and half its size z, or 0 and 0.5 without one.
    void ColliderDepth(float& offsetZ, float& extentZ);
    // Moves the untrimmed rectangle's lower-left corner by dMin and its
    // upper-right corner by dMax through the scale, moving the transform so
    // that the corners land there.
    void ReshapeThroughScale(Vector3 dMin, Vector3 dMax);

private:
    void UpdateCollider2D(const objrt::Ref<sk2dSpriteDefinition>& d);
    static int32_t IdOrReport(objrt::Ref<sk2dSpriteCollectionData> spriteCollection,
                              objrt::Ref<System::String> spriteName);
};
} // namespace game
