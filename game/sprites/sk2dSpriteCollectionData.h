#pragma once
// Sprite collections: the table of sprite definitions every sprite, tiled
// sprite and bitmap-font text of the kit draws from, with its atlas materials
// and textures and a name lookup. A collection built for several screen
// densities is a proxy naming its platform variants; readers always go through
// `inst`, which resolves the variant for the current platform and initialises
// its materials.
#include "System/Collections/Generic/Dictionary.h"
#include "api/Behaviours.h"
#include "api/Material.h"
#include "api/TextAsset.h"
#include "api/Textures.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"

namespace game
{
class sk2dCollider2DData : public System::Object
{
    OBJRT_CLASS(sk2dCollider2DData, System::Object)

public:
    objrt::Ref<objrt::Array<VantaEngine::Vector2>> points;

    void ctor();
};

class sk2dSpriteDefinition : public System::Object
{
    OBJRT_CLASS(sk2dSpriteDefinition, System::Object)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Vector4 = VantaEngine::Vector4;
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;

    enum class FlipMode : int32_t
    {
        None = 0,
        Tk2d = 1,
        TPackerCW = 2,
    };
    enum class PhysicsEngine : int32_t
    {
        Physics3D = 0,
        Physics2D = 1,
    };
    enum class ColliderType : int32_t
    {
        Unset = 0,
        None = 1,
        Box = 2,
        Mesh = 3,
    };

    // A named point with a rotation about z (degrees), before the sprite's scale.
    class AttachPoint : public System::Object
    {
        OBJRT_CLASS(AttachPoint, System::Object)

    public:
        objrt::Ref<System::String> name;
        Vector3 position;
        float angle;

        void ctor();
        void CopyFrom(objrt::Ref<AttachPoint> src);
        // Equal names, positions equal as vectors, angles exactly equal.
        bool CompareTo(objrt::Ref<AttachPoint> src);
    };

    objrt::Ref<System::String> name;
    ArrayOf<Vector3> boundsData;          // [0] centre, [1] size of the trimmed rectangle
    ArrayOf<Vector3> untrimmedBoundsData; // the same with the transparent border
    Vector2 texelSize;
    ArrayOf<Vector3> positions;
    ArrayOf<Vector3> normals;
    ArrayOf<Vector4> tangents;
    ArrayOf<Vector2> uvs;
    ArrayOf<int32_t> indices;
    objrt::Ref<VantaEngine::Material> material;
    objrt::Ref<VantaEngine::Material> materialInst;
    int32_t materialId;
    objrt::Ref<System::String> sourceTextureGUID;
    objrt::Bool extractRegion;
    int32_t regionX;
    int32_t regionY;
    int32_t regionW;
    int32_t regionH;
    FlipMode flipped;
    objrt::Bool complexGeometry;
    PhysicsEngine physicsEngine;
    ColliderType colliderType;
    ArrayOf<Vector3> colliderVertices; // Box: [0] centre, [1] half-size
    ArrayOf<int32_t> colliderIndicesFwd;
    ArrayOf<int32_t> colliderIndicesBack;
    objrt::Bool colliderConvex;
    objrt::Bool colliderSmoothSphereCollisions;
    ArrayOf<objrt::Ref<sk2dCollider2DData>> polygonCollider2D;
    ArrayOf<objrt::Ref<sk2dCollider2DData>> edgeCollider2D;
    ArrayOf<objrt::Ref<AttachPoint>> attachPoints;

    void ctor();
    bool get_Valid();
    VantaEngine::Bounds GetBounds();
    VantaEngine::Bounds GetUntrimmedBounds();
    // Whether the geometry can be drawn: texture coordinates for every position,
    // every index inside the positions, normals and tangents absent or complete.
    // Collection data is outside input; a sprite whose definition fails this
    // draws nothing.
    bool HasDrawableGeometry();
};

class sk2dCamera;

class sk2dSpriteCollectionSize : public System::Object
{
    OBJRT_CLASS(sk2dSpriteCollectionSize, System::Object)

public:
    enum class Type : int32_t
    {
        Explicit = 0,
        PixelsPerMeter = 1,
    };

    Type type;
    float orthoSize;
    float pixelsPerMeter;
    float width;
    float height;

    void ctor();
    static objrt::Ref<sk2dSpriteCollectionSize> Explicit(float orthoSize, float targetHeight);
    static objrt::Ref<sk2dSpriteCollectionSize> ForResolution(float orthoSize, float width, float height);
    static objrt::Ref<sk2dSpriteCollectionSize> PixelsPerMeter(float pixelsPerMeter);
    static objrt::Ref<sk2dSpriteCollectionSize> Default();
    static objrt::Ref<sk2dSpriteCollectionSize> ForTk2dCamera();
    // The size a camera's settings root gives: a perspective camera 100 pixels a metre; an
    // orthographic one sized by its orthographic size that size over the given camera's
    // native height (width 960); one in pixels a metre its settings' pixels a metre.
    static objrt::Ref<sk2dSpriteCollectionSize> ForTk2dCamera(objrt::Ref<sk2dCamera> camera);
    void CopyFromLegacy(bool useTk2dCamera, float orthoSize, float targetHeight);
    void CopyFrom(objrt::Ref<sk2dSpriteCollectionSize> source);
    float get_OrthoSize();
    float get_TargetHeight();
};

class sk2dSpriteCollectionData : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dSpriteCollectionData, VantaEngine::RiziBehaviour)

public:
    static constexpr int32_t CURRENT_VERSION = 3;
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;
    using NameLookup = System::Collections::Generic::Dictionary<objrt::Ref<System::String>, int32_t>;

    int32_t version;
    objrt::Bool materialIdsValid;
    objrt::Bool needMaterialInstance;
    ArrayOf<objrt::Ref<sk2dSpriteDefinition>> spriteDefinitions;
    objrt::Ref<NameLookup> spriteNameLookupDict;
    objrt::Bool premultipliedAlpha;
    objrt::Ref<VantaEngine::Material> material;
    ArrayOf<objrt::Ref<VantaEngine::Material>> materials;
    ArrayOf<objrt::Ref<VantaEngine::Material>> materialInsts;
    ArrayOf<objrt::Ref<VantaEngine::Texture2D>> textureInsts;
    ArrayOf<objrt::Ref<VantaEngine::Texture>> textures;
    ArrayOf<objrt::Ref<VantaEngine::TextAsset>> pngTextures;
    ArrayOf<int32_t> materialPngTextureId;
    VantaEngine::FilterMode textureFilterMode;
    objrt::Bool textureMipMaps;
    objrt::Bool allowMultipleAtlases;
    objrt::Ref<System::String> spriteCollectionGUID;
    objrt::Ref<System::String> spriteCollectionName;
    objrt::Ref<System::String> assetName;
    objrt::Bool loadable;
    float invOrthoSize;
    float halfTargetHeight;
    int32_t buildKey;
    objrt::Ref<System::String> dataGuid;
    objrt::Bool managedSpriteCollection;
    objrt::Bool hasPlatformData;
    ArrayOf<objrt::Ref<System::String>> spriteCollectionPlatforms;
    ArrayOf<objrt::Ref<System::String>> spriteCollectionPlatformGUIDs;
    objrt::Ref<sk2dSpriteCollectionData> platformSpecificData;
    objrt::Bool transient;

    void ctor();

    // The resolved, initialised collection. A proxy whose variant cannot be
    // loaded logs one error naming the GUID and answers itself, so its sprites
    // find no definitions and build nothing.
    objrt::Ref<sk2dSpriteCollectionData> get_inst();
    int32_t get_Count();
    int32_t GetSpriteIdByName(objrt::Ref<System::String> name) { return GetSpriteIdByName(name, 0); }
    int32_t GetSpriteIdByName(objrt::Ref<System::String> name, int32_t defaultValue);
    objrt::Ref<sk2dSpriteDefinition> GetSpriteDefinition(objrt::Ref<System::String> name);
    bool IsValidSpriteId(int32_t id);
    objrt::Ref<sk2dSpriteDefinition> get_FirstValidDefinition();
    int32_t get_FirstValidDefinitionIndex();
    void InitDictionary();
    void InitMaterialIds();
    void ResetPlatformData();
    void UnloadTextures();
    bool get_Transient() { return transient; }
    void set_Transient(bool value) { transient = value; }
    void OnDestroy();

    // The definition at `id` of the resolved collection, or none outside it.
    objrt::Ref<sk2dSpriteDefinition> DefinitionAt(int32_t id);

    // Collections made at run time (the generator's operations of the same names).
    static objrt::Ref<sk2dSpriteCollectionData> CreateFromTexture(
        objrt::Ref<VantaEngine::Texture> texture, objrt::Ref<sk2dSpriteCollectionSize> size,
        ArrayOf<objrt::Ref<System::String>> names, ArrayOf<VantaEngine::Rect> regions,
        ArrayOf<VantaEngine::Vector2> anchors);
    static objrt::Ref<sk2dSpriteCollectionData> CreateFromTexturePacker(objrt::Ref<sk2dSpriteCollectionSize> size,
                                                                       objrt::Ref<System::String> texturePackerData,
                                                                       objrt::Ref<VantaEngine::Texture> texture);

private:
    void Init();
    void DestroyTextureInsts();
};
} // namespace game
