/*
 * Keeps the authoring side of a sprite collection under one behaviour, sk2dSpriteCollection, which
 * holds arrays of sprite definitions, sheet sources and fonts beside the atlas assets and the
 * runtime sk2dSpriteCollectionData. The defaults and sheet records borrow the enums nested in the
 * definition type, so changing one of those enums affects all three. Platform records point to
 * further collections, which makes the structure recursive. The sheet source and the collection
 * each pair a CURRENT_VERSION constant with a stored version field, which lets older layouts be
 * told from the current one.
 */
#pragma once
// The source description a sprite collection is built from, kept with stored
// assets: per-sprite source records, defaults, sprite-sheet and font sources,
// platforms and the collection's settings. At run time they are stored, copied,
// compared and upgraded from older layouts; nothing builds from them.
#include "api/Textures.h"
#include "game/sprites/sk2dFontData.h"
#include "game/sprites/sk2dSpriteAttachPoint.h"
#include "game/sprites/sk2dSpriteCollectionData.h"

namespace game
{
class sk2dSpriteCollectionDefinition : public System::Object
{
    OBJRT_CLASS(sk2dSpriteCollectionDefinition, System::Object)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Islands = objrt::Array<objrt::Ref<sk2dSpriteColliderIsland>>;
    using AttachPoints = System::Collections::Generic::List<objrt::Ref<sk2dSpriteDefinition::AttachPoint>>;
    // The first nine values form a grid read row by row, so value = row * 3 + column: MiddleRight
    // is 1 * 3 + 2 = 5. The numbers are kept with stored assets, so reordering the names would
    // change the meaning of existing data.
    enum class Anchor : int32_t
    {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
        // Lies outside the three by three grid, so arithmetic that splits an anchor into row and
        // column must handle it first: 9 / 3 would give a fourth row.
        Custom = 9,
    };
    // Also the type of the pad field in the defaults and sheet records, so a new value here
    // becomes possible in all three.
    enum class Pad : int32_t
    {
        Default = 0,
        BlackZeroAlpha = 1,
        Extend = 2,
        TileXY = 3,
    };
    // Not interchangeable with sk2dSpriteDefinition::ColliderType, which numbers its values
    // differently. A plain cast would turn BoxCustom, 3 here, into Mesh, which is 3 there.
    enum class ColliderType : int32_t
    {
        UserDefined = 0,
        ForceNone = 1,
        BoxTrimmed = 2,
        BoxCustom = 3,
        Polygon = 4,
    };
    enum class PolygonColliderCap : int32_t
    {
        None = 0,
        FrontAndBack = 1,
        Front = 2,
        Back = 3,
    };
    enum class ColliderColor : int32_t
    {
        Default = 0,
        Red = 1,
        White = 2,
        Black = 3,
    };
    enum class Source : int32_t
    {
        Sprite = 0,
        SpriteSheet = 1,
        Font = 2,
    };
    enum class DiceFilter : int32_t
    {
        Complete = 0,
        SolidOnly = 1,
        TransparentOnly = 2,
    };

    objrt::Ref<System::String> name;
    objrt::Bool disableTrimming;
    objrt::Bool additive;
    Vector3 scale;
    objrt::Ref<VantaEngine::Texture2D> texture;
    objrt::Ref<VantaEngine::Texture2D> thumbnailTexture;
    int32_t materialId;
    Anchor anchor;
    float anchorX;
    float anchorY;
    objrt::Ref<VantaEngine::Object> overrideMesh;
    objrt::Bool doubleSidedSprite;
    objrt::Bool customSpriteGeometry;
    objrt::Ref<Islands> geometryIslands;
    objrt::Bool dice;
    int32_t diceUnitX;
    int32_t diceUnitY;
    DiceFilter diceFilter;
    Pad pad;
    int32_t extraPadding;
    Source source;
    objrt::Bool fromSpriteSheet;
    // spriteSheetId is a plain integer with no null state, and 0 looks like any other id, so
    // whether one is set needs its own flag.
    objrt::Bool hasSpriteSheetId;
    int32_t spriteSheetId;
    int32_t spriteSheetX;
    int32_t spriteSheetY;
    objrt::Bool extractRegion;
    int32_t regionX;
    int32_t regionY;
    int32_t regionW;
    int32_t regionH;
    int32_t regionId;
    ColliderType colliderType;
    Vector2 boxColliderMin;
    Vector2 boxColliderMax;
    // Same array type as geometryIslands but a separate reference. Pointing both at one array, or
    // two definitions at one array, would make an edit through either visible in the other.
    objrt::Ref<Islands> polyColliderIslands;
    PolygonColliderCap polyColliderCap;
    objrt::Bool colliderConvex;
    objrt::Bool colliderSmoothSphereCollisions;
    ColliderColor colliderColor;
    objrt::Ref<AttachPoints> attachPoints;

    void ctor();
    void CopyFrom(objrt::Ref<sk2dSpriteCollectionDefinition> src);
    void Clear();
    bool CompareTo(objrt::Ref<sk2dSpriteCollectionDefinition> src);
};

// A small subset of the definition's fields, with the same names and types, so each value can be
// assigned to a definition without conversion.
class sk2dSpriteCollectionDefault : public System::Object
{
    OBJRT_CLASS(sk2dSpriteCollectionDefault, System::Object)

public:
    objrt::Bool additive;
    VantaEngine::Vector3 scale;
    sk2dSpriteCollectionDefinition::Anchor anchor;
    sk2dSpriteCollectionDefinition::Pad pad;
    sk2dSpriteCollectionDefinition::ColliderType colliderType;

    void ctor();
};

class sk2dSpriteSheetSource : public System::Object
{
    OBJRT_CLASS(sk2dSpriteSheetSource, System::Object)

public:
    static constexpr int32_t CURRENT_VERSION = 1;
    // A type of its own with the same numbers as the first nine values of the definition's Anchor.
    // Going to the definition's type takes a cast but loses nothing; going the other way has no
    // match for Custom, 9.
    enum class Anchor : int32_t
    {
        UpperLeft = 0,
        UpperCenter = 1,
        UpperRight = 2,
        MiddleLeft = 3,
        MiddleCenter = 4,
        MiddleRight = 5,
        LowerLeft = 6,
        LowerCenter = 7,
        LowerRight = 8,
    };
    // With a single value of 0, a zero-filled record already holds a legal split method.
    enum class SplitMethod : int32_t
    {
        UniformDivision = 0,
    };

    objrt::Ref<VantaEngine::Texture2D> texture;
    int32_t tilesX;
    int32_t tilesY;
    int32_t numTiles;
    Anchor anchor;
    sk2dSpriteCollectionDefinition::Pad pad;
    VantaEngine::Vector3 scale;
    objrt::Bool additive;
    objrt::Bool active;
    int32_t tileWidth;
    int32_t tileHeight;
    int32_t tileMarginX;
    int32_t tileMarginY;
    int32_t tileSpacingX;
    int32_t tileSpacingY;
    SplitMethod splitMethod;
    // To be read against CURRENT_VERSION above. Raise the constant when the meaning of a stored
    // field changes, or old and new records can't be told apart.
    int32_t version;
    sk2dSpriteCollectionDefinition::ColliderType colliderType;

    void ctor();
    void CopyFrom(objrt::Ref<sk2dSpriteSheetSource> src);
    bool CompareTo(objrt::Ref<sk2dSpriteSheetSource> src);
    objrt::Ref<System::String> get_Name();
};

class sk2dSpriteCollectionFont : public System::Object
{
    OBJRT_CLASS(sk2dSpriteCollectionFont, System::Object)

public:
    objrt::Bool active;
    objrt::Ref<VantaEngine::TextAsset> bmFont;
    objrt::Ref<VantaEngine::Texture2D> texture;
    objrt::Bool dupeCaps;
    objrt::Bool flipTextureY;
    int32_t charPadX;
    objrt::Ref<sk2dFontData> data;
    objrt::Ref<sk2dFont> editorData;
    int32_t materialId;
    objrt::Bool useGradient;
    objrt::Ref<VantaEngine::Texture2D> gradientTexture;
    int32_t gradientCount;

    void ctor();
    void CopyFrom(objrt::Ref<sk2dSpriteCollectionFont> src);
    objrt::Ref<System::String> get_Name();
    bool get_InUse();
};

// Needed because the two types refer to each other: a platform record holds a collection, and the
// collection holds a list of platform records.
class sk2dSpriteCollection;

class sk2dSpriteCollectionPlatform : public System::Object
{
    OBJRT_CLASS(sk2dSpriteCollectionPlatform, System::Object)

public:
    objrt::Ref<System::String> name;
    // Refers to a whole source collection, which can have platform records of its own, so code
    // that walks these references can't assume that they end after one step.
    objrt::Ref<sk2dSpriteCollection> spriteCollection;

    void ctor();
    void CopyFrom(objrt::Ref<sk2dSpriteCollectionPlatform> source);
    bool get_Valid();
};

class sk2dSpriteCollection : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dSpriteCollection, VantaEngine::RiziBehaviour)

public:
    // Counts layouts of the collection itself and is separate from the sheet source's constant, so
    // the two numbers move independently.
    static constexpr int32_t CURRENT_VERSION = 4;
    enum class AtlasFormat : int32_t
    {
        VantaTexture = 0,
        Png = 1,
    };
    enum class TextureCompression : int32_t
    {
        Uncompressed = 0,
        Reduced16Bit = 1,
        Compressed = 2,
        Dithered16Bit_Alpha = 3,
        Dithered16Bit_NoAlpha = 4,
    };
    enum class NormalGenerationMode : int32_t
    {
        None = 0,
        NormalsOnly = 1,
        NormalsAndTangents = 2,
    };
    // Shorthand for a nullable reference to an array. For the reference types used below, the
    // array and each of its elements can be null separately, so both need a check.
    template <class E> using ArrayOf = objrt::Ref<objrt::Array<E>>;
    using Platforms = System::Collections::Generic::List<objrt::Ref<sk2dSpriteCollectionPlatform>>;
    using TestSprites = System::Collections::Generic::List<objrt::Ref<AttachPointTestSprite>>;

    // Despite the name, this holds definition records. The texture objects themselves are in
    // textureRefs, and each definition also has a texture reference of its own.
    ArrayOf<objrt::Ref<sk2dSpriteCollectionDefinition>> textures;
    ArrayOf<objrt::Ref<VantaEngine::Texture2D>> textureRefs;
    ArrayOf<objrt::Ref<sk2dSpriteSheetSource>> spriteSheets;
    ArrayOf<objrt::Ref<sk2dSpriteCollectionFont>> fonts;
    objrt::Ref<sk2dSpriteCollectionDefault> defaults;
    objrt::Ref<Platforms> platforms;
    objrt::Bool managedSpriteCollection;
    objrt::Bool loadable;
    AtlasFormat atlasFormat;
    int32_t maxTextureSize;
    objrt::Bool forceTextureSize;
    int32_t forcedTextureWidth;
    int32_t forcedTextureHeight;
    TextureCompression textureCompression;
    int32_t atlasWidth;
    int32_t atlasHeight;
    objrt::Bool forceSquareAtlas;
    float atlasWastage;
    objrt::Bool allowMultipleAtlases;
    objrt::Bool removeDuplicates;
    ArrayOf<objrt::Ref<sk2dSpriteCollectionDefinition>> textureParams;
    // The runtime data object, unlike the field of the same name in the platform record, which
    // refers to another source collection.
    objrt::Ref<sk2dSpriteCollectionData> spriteCollection;
    objrt::Bool premultipliedAlpha;
    ArrayOf<objrt::Ref<VantaEngine::Material>> altMaterials;
    ArrayOf<objrt::Ref<VantaEngine::Material>> atlasMaterials;
    ArrayOf<objrt::Ref<VantaEngine::Texture2D>> atlasTextures;
    ArrayOf<objrt::Ref<VantaEngine::TextAsset>> atlasTextureFiles;
    // This flag and the next two fields match the parameters of
    // sk2dSpriteCollectionSize::CopyFromLegacy, which turns such a triple into the form that
    // sizeDef holds.
    objrt::Bool useTk2dCamera;
    int32_t targetHeight;
    float targetOrthoSize;
    objrt::Ref<sk2dSpriteCollectionSize> sizeDef;
    float globalScale;
    float globalTextureRescale;
    objrt::Ref<TestSprites> attachPointTestSprites;
    objrt::Bool pixelPerfectPointSampled;
    VantaEngine::FilterMode filterMode;
    VantaEngine::TextureWrapMode wrapMode;
    objrt::Bool userDefinedTextureSettings;
    objrt::Bool mipmapEnabled;
    int32_t anisoLevel;
    // Uses the runtime definition's enum directly, so no mapping is needed between source and
    // runtime values: 0 is Physics3D and 1 is Physics2D.
    sk2dSpriteDefinition::PhysicsEngine physicsEngine;
    float physicsDepth;
    objrt::Bool disableTrimming;
    objrt::Bool disableRotation;
    NormalGenerationMode normalGenerationMode;
    int32_t padAmount;
    objrt::Bool autoUpdate;
    float editorDisplayScale;
    int32_t version;
    objrt::Ref<System::String> assetName;

    void ctor();
    // One platform entry counts as no platform data, because there is nothing to choose between. A
    // null list or 0 or 1 entries give false, and 2 or more give true.
    bool get_HasPlatformData() { return platforms && platforms->get_Count() > 1; }
    // Hands out the stored array itself, so writing to an element of the result changes this
    // collection.
    ArrayOf<objrt::Ref<VantaEngine::Texture2D>> get_DoNotUse__TextureRefs() { return textureRefs; }
    // Replaces the whole array reference without copying, so the caller and the collection share
    // it afterwards. Null is accepted and clears the field.
    void set_DoNotUse__TextureRefs(ArrayOf<objrt::Ref<VantaEngine::Texture2D>> value) { textureRefs = value; }
    void Upgrade();
};
} // namespace game
