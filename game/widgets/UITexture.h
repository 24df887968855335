#pragma once
// UITexture draws a whole texture (or a rectangle of it) as one quad without
// an atlas, in a material it creates for the texture on demand.
// UISpriteAnimation flips a sprite through the atlas sprites whose names
// begin with a prefix, in natural order (run2 before run10), at a fixed rate.
#include "System/Collections/Generic/List.h"
#include "api/Material.h"
#include "api/values/Geometry.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/UIWidget.h"

namespace game
{
class UITexture : public UIWidget
{
    OBJRT_CLASS(UITexture, UIWidget)

public:
    using Rect = VantaEngine::Rect;
    using Shader = VantaEngine::Shader;

    Rect mRect;
    objrt::Ref<Shader> mShader;
    objrt::Ref<Texture> mTexture;
    objrt::Ref<Material> mDynamicMat;
    objrt::Bool mCreatingMat;
    int32_t mPMA;

    void ctor();

    Rect get_uvRect() { return mRect; }
    void set_uvRect(Rect value);
    objrt::Ref<Shader> get_shader();
    void set_shader(objrt::Ref<Shader> value);
    bool get_hasDynamicMaterial() { return static_cast<bool>(mDynamicMat); }
    bool get_premultipliedAlpha();

    objrt::Ref<Material> get_material() override;
    void set_material(objrt::Ref<Material> value) override;
    objrt::Ref<Texture> get_mainTexture() override;
    void set_mainTexture(objrt::Ref<Texture> value) override;
    void MakePixelPerfect() override;
    bool get_keepMaterial() override { return true; }
    void OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols) override;
    void OnDestroy();
};

// Natural order: runs of digits compare by value (runs of any length: the
// one with more significant digits is greater, then digit by digit), other
// runs as text; equal runs leave the length difference.
class AlphanumComparatorFast : public System::Object
{
    OBJRT_CLASS(AlphanumComparatorFast, System::Object)

public:
    void ctor() { System::Object::ctor(); }
    int32_t Compare(objrt::Ref<System::String> x, objrt::Ref<System::String> y) { return Order(x.Get(), y.Get()); }
    static int32_t Order(const System::String* a, const System::String* b);
};

class UISpriteAnimation : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UISpriteAnimation, VantaEngine::RiziBehaviour)

public:
    using Names = System::Collections::Generic::List<objrt::Ref<System::String>>;

    int32_t mFPS;
    objrt::Ref<System::String> mPrefix;
    objrt::Bool mLoop;
    objrt::Ref<UISprite> mSprite;
    float mDelta;
    int32_t mIndex;
    objrt::Bool mActive;
    objrt::Ref<Names> mSpriteNames;

    void ctor();

    int32_t get_frames() { return mSpriteNames->get_Count(); }
    int32_t get_framesPerSecond() { return mFPS; }
    void set_framesPerSecond(int32_t value) { mFPS = value; }
    objrt::Ref<System::String> get_namePrefix() { return mPrefix; }
    void set_namePrefix(objrt::Ref<System::String> value);
    bool get_loop() { return mLoop; }
    void set_loop(bool value) { mLoop = value; }
    bool get_isPlaying() { return mActive; }

    void Start() { RebuildSpriteList(); }
    void Update();
    void Reset();

private:
    void RebuildSpriteList();
    void Show(int32_t index);
};
}
