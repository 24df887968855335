#pragma once
// Sprite atlases and the sprite widgets drawn from them. An atlas is one
// material whose texture packs many images, each described by a sprite record
// (outer rectangle, inner rectangle for slicing, trimmed paddings); an atlas
// can forward everything to a replacement. UISprite draws one sprite as a quad,
// UISlicedSprite as nine cells along the inner rectangle, UITiledSprite repeats
// the inner rectangle.
#include "System/Collections/Generic/List.h"
#include "api/Material.h"
#include "api/values/Geometry.h"
#include "game/widgets/BetterList.h"
#include "game/widgets/UIWidget.h"

namespace game
{
class UIAtlas : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIAtlas, VantaEngine::RiziBehaviour)

public:
    enum class Coordinates : int32_t
    {
        Pixels = 0,
        TexCoords = 1,
    };
    using Rect = VantaEngine::Rect;
    using Material = VantaEngine::Material;

    class Sprite : public System::Object
    {
        OBJRT_CLASS(Sprite, System::Object)

    public:
        objrt::Ref<System::String> name;
        Rect outer;
        Rect inner;
        objrt::Bool rotated;
        float paddingLeft;
        float paddingRight;
        float paddingTop;
        float paddingBottom;

        void ctor();
        bool get_hasPadding()
        {
            return paddingLeft != 0.0f || paddingRight != 0.0f || paddingTop != 0.0f || paddingBottom != 0.0f;
        }
    };
    using Sprites = System::Collections::Generic::List<objrt::Ref<Sprite>>;

    objrt::Ref<Material> material;
    objrt::Ref<Sprites> sprites;
    Coordinates mCoordinates;
    float mPixelSize;
    objrt::Ref<UIAtlas> mReplacement;
    int32_t mPMA;

    void ctor();

    // Every property and operation but `replacement` answers from the end of
    // the replacement chain; a chain from data that loops ends before the
    // first atlas it would visit twice.
    UIAtlas* Resolve();
    objrt::Ref<Material> get_spriteMaterial();
    void set_spriteMaterial(objrt::Ref<Material> value);
    bool get_premultipliedAlpha();
    objrt::Ref<Sprites> get_spriteList();
    void set_spriteList(objrt::Ref<Sprites> value);
    objrt::Ref<VantaEngine::Texture> get_texture();
    Coordinates get_coordinates();
    void set_coordinates(Coordinates value);
    float get_pixelSize();
    void set_pixelSize(float value);
    objrt::Ref<UIAtlas> get_replacement() { return mReplacement; }
    void set_replacement(objrt::Ref<UIAtlas> value);

    objrt::Ref<Sprite> GetSprite(objrt::Ref<System::String> name);
    using Names = BetterList<objrt::Ref<System::String>>;
    // The names of the records that have one, in list order.
    objrt::Ref<Names> GetListOfSprites();
    // The one name equal to the match ignoring case, else the names (in list order)
    // that hold every space-separated word of the match, case ignored; an empty or
    // no match gives every name.
    objrt::Ref<Names> GetListOfSprites(objrt::Ref<System::String> match);
    // The culture-aware comparison of the two names, for sorting name lists.
    static int32_t CompareString(objrt::Ref<System::String> a, objrt::Ref<System::String> b);
    void MarkAsDirty();
    bool References(objrt::Ref<UIAtlas> atlas);
    static bool CheckIfRelated(objrt::Ref<UIAtlas> a, objrt::Ref<UIAtlas> b);
};

class UISprite : public UIWidget
{
    OBJRT_CLASS(UISprite, UIWidget)

public:
    using Rect = VantaEngine::Rect;

    objrt::Ref<UIAtlas> mAtlas;
    objrt::Ref<System::String> mSpriteName;
    objrt::Ref<UIAtlas::Sprite> mSprite;
    Rect mOuter;
    Rect mOuterUV;
    objrt::Bool mSpriteSet;
    objrt::Ref<System::String> mLastName;

    void ctor();

    objrt::Ref<UIAtlas> get_atlas() { return mAtlas; }
    void set_atlas(objrt::Ref<UIAtlas> value);
    objrt::Ref<System::String> get_spriteName() { return mSpriteName; }
    void set_spriteName(objrt::Ref<System::String> value);
    bool get_isValid() { return static_cast<bool>(GetAtlasSprite()); }
    Rect get_outerUV();
    objrt::Ref<UIAtlas::Sprite> GetAtlasSprite();

    objrt::Ref<Material> get_material() override;
    void MakePixelPerfect() override;
    Vector2 get_pivotOffset() override;
    void OnStart() override;
    bool OnUpdate() override;
    void OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols) override;
    virtual Vector4 get_border() { return Vector4(0, 0, 0, 0); }
    virtual void UpdateUVs(bool force);

protected:
    void SetAtlasSprite(objrt::Ref<UIAtlas::Sprite> sp);
    // The widget's colour with the panel's alpha, premultiplied for such atlases.
    Color32 FillColor();
};

class UISlicedSprite : public UISprite
{
    OBJRT_CLASS(UISlicedSprite, UISprite)

public:
    objrt::Bool mFillCenter;
    Rect mInner;
    Rect mInnerUV;
    Vector3 mScale;

    void ctor();
    Rect get_innerUV();
    bool get_fillCenter() { return mFillCenter; }
    void set_fillCenter(bool value);

    void MakePixelPerfect() override;
    Vector2 get_pivotOffset() override;
    void OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols) override;
    Vector4 get_border() override;
    void UpdateUVs(bool force) override;
};

class UITiledSprite : public UISlicedSprite
{
    OBJRT_CLASS(UITiledSprite, UISlicedSprite)

public:
    void ctor() { UISlicedSprite::ctor(); }
    void MakePixelPerfect() override;
    void OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols) override;
    Vector4 get_border() override { return Vector4(0, 0, 0, 0); }
};
}
