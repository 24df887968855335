/*
 * Draws a texture as a single quad through a material the widget can create and own, and plays
 * sprite animations from an atlas. For the texture, the shader, material and main texture
 * accessors fill in each other's missing values, and OnFill emits the quad with the panel's alpha
 * applied. For the animation, RebuildSpriteList gathers names by prefix and sorts them with the
 * number-aware comparer, then Update steps through them on a timer. The list has to be built
 * before Update or Reset can show a frame.
 */
#include "game/widgets/UITexture.h"

#include "api/services/Application.h"
#include "api/services/Time.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"
#include "game/base/Alive.h"

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;

namespace
{

Ref<VE::Shader> DefaultShader()
{
    return VE::Shader::Find(String::NewUtf8("Unlit/Transparent Colored"));
}
}

void UITexture::ctor()
{
    UIWidget::ctor();
    mRect = Rect(0, 0, 1, 1);
    // -1 means not yet known; get_premultipliedAlpha replaces it with 0 or 1 on first use.
    mPMA = -1;
}

void UITexture::set_uvRect(Rect value)
{
    if (mRect.get_x() != value.get_x() || mRect.get_y() != value.get_y() ||
        mRect.get_width() != value.get_width() || mRect.get_height() != value.get_height())
    {
        mRect = value;
        MarkAsChanged();
    }
}

Ref<VE::Shader> UITexture::get_shader()
{
    if (!Alive(mShader))
    {
        // A live material's shader takes precedence over the default. This call may itself create
        // the material and set mShader on the way.
        Ref<Material> mat = get_material();
        if (Alive(mat))
            mShader = mat->get_shader();
        if (!Alive(mShader))
            mShader = DefaultShader();
    }
    return mShader;
}

void UITexture::set_shader(Ref<Shader> value)
{
    if (mShader.Get() == value.Get())
        return;
    // Stored before get_material is called, so a material created by that call already uses the
    // new shader.
    mShader = value;
    Ref<Material> mat = get_material();
    if (Alive(mat))
        mat->set_shader(value);
    // Reset last, because get_material sets mPMA to 0 when it creates a material, and that would
    // hide the new shader's answer.
    mPMA = -1;
}

bool UITexture::get_premultipliedAlpha()
{
    if (mPMA == -1)
    {
        Ref<Material> mat = get_material();
        Ref<Shader> shader = Alive(mat) ? mat->get_shader() : nullptr;
        // The shader's name decides, and the result is cached, so code that changes the shader or
        // material must set mPMA back to -1.
        mPMA = Alive(shader) && objrt::text::Contains(shader->get_name(), String::NewUtf8("Premultiplied")) ? 1 : 0;
    }
    return mPMA == 1;
}

Ref<VE::Material> UITexture::get_material()
{
    // While a material is being made, a nested call gets mMat as it stands, possibly null, instead
    // of starting a second creation.
    if (mCreatingMat)
        return mMat;
    if (!Alive(mMat))
    {
        mCreatingMat = true;
        Ref<Texture> tex = get_mainTexture();
        // Without a texture no material is made, so callers must be ready for a null result.
        if (Alive(tex))
        {
            if (!Alive(mShader))
                mShader = DefaultShader();
            mDynamicMat = objrt::New<Material>(mShader);
            mDynamicMat->set_hideFlags(VE::HideFlags::DontSave);
            mDynamicMat->set_mainTexture(tex);
            UIWidget::set_material(mDynamicMat);
            mPMA = 0;
        }
        mCreatingMat = false;
    }
    return mMat;
}

void UITexture::set_material(Ref<Material> value)
{
    // A material made by this widget is destroyed when another replaces it. Setting the same one
    // again must not destroy it, hence the comparison.
    if (mDynamicMat && mDynamicMat.Get() != value.Get())
    {
        WidgetTools::Destroy(mDynamicMat);
        mDynamicMat = nullptr;
    }
    UIWidget::set_material(value);
    mPMA = -1;
}

Ref<VE::Texture> UITexture::get_mainTexture()
{
    if (Alive(mTexture))
        return mTexture;
    return UIWidget::get_mainTexture();
}

void UITexture::set_mainTexture(Ref<Texture> value)
{
    // Done first, while mMat is still the material the widget was drawn with.
    if (mPanel && Alive(mMat))
        mPanel->RemoveWidget(Ref<UIWidget>(this));
    // The texture goes into a material of this widget's own. A material it was given (one
    // shared by every widget that shows the same picture, or a prefab's) is copied first:
    // writing into it would change the picture of every other widget drawn with it.
    if (!Alive(mMat) || mMat.Raw() != mDynamicMat.Raw())
    {
        if (mDynamicMat)
            WidgetTools::Destroy(mDynamicMat);
        // The new material starts as a copy of the one in use, or from the widget's shader if
        // there is none. From here on mDynamicMat and mMat are the same object, so the next
        // texture change writes to it without copying.
        mDynamicMat = Alive(mMat) ? objrt::New<Material>(mMat) : objrt::New<Material>(get_shader());
        mDynamicMat->set_hideFlags(VE::HideFlags::DontSave);
        mMat = mDynamicMat;
    }
    // With the old panel forgotten, an enabled widget gets one through CreatePanel; a disabled one
    // is left without.
    mPanel = nullptr;
    mTex = value;
    mTexture = value;
    mMat->set_mainTexture(value);
    if (get_enabled())
        CreatePanel();
}

void UITexture::MakePixelPerfect()
{
    Ref<Texture> tex = get_mainTexture();
    if (Alive(tex))
    {
        // The quad is one unit wide and high, so the scale is its size. A texture 256 wide with a
        // uv width of 0.5 gives a scale of 128.
        Vector3 scale = get_cachedTransform()->get_localScale();
        scale.x = static_cast<float>(tex->get_width()) * mRect.get_width();
        scale.y = static_cast<float>(tex->get_height()) * mRect.get_height();
        scale.z = 1.0f;
        get_cachedTransform()->set_localScale(scale);
    }
    UIWidget::MakePixelPerfect();
}

void UITexture::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    if (!mPanel)
        return;
    Color c = get_color();
    // The panel's alpha goes in before ApplyPMA, so premultiplying works with the final alpha: 0.5
    // on a panel at 0.5 gives 0.25.
    c.a *= mPanel->get_alpha();
    if (get_premultipliedAlpha())
        c = WidgetTools::ApplyPMA(c);
    const Color32 col(c);
    const Rect r = mRect;
    // Corners run top right, bottom right, bottom left, top left, hanging down from the origin at
    // the top left. The uvs below must keep the same order, with yMax at the top edge.
    verts->Add(Vector3(1, 0, 0));
    verts->Add(Vector3(1, -1, 0));
    verts->Add(Vector3(0, -1, 0));
    verts->Add(Vector3(0, 0, 0));
    uvs->Add(Vector2(r.get_xMax(), r.get_yMax()));
    uvs->Add(Vector2(r.get_xMax(), r.get_yMin()));
    uvs->Add(Vector2(r.get_xMin(), r.get_yMin()));
    uvs->Add(Vector2(r.get_xMin(), r.get_yMax()));
    cols->AddCopies(col, 4);
}

void UITexture::OnDestroy()
{
    if (mDynamicMat)
        WidgetTools::Destroy(mDynamicMat);
    UIWidget::OnDestroy();
}

// Compares names piece by piece, cutting both into runs of digits and runs of other characters, so
// "walk9" sorts before "walk10". The result is negative, zero or positive; a null on either side
// gives zero, and RebuildSpriteList leaves null names out.
int32_t AlphanumComparatorFast::Order(const String* a, const String* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    const char16_t* s1 = a->Chars();
    const char16_t* s2 = b->Chars();
    const int32_t len1 = a->Length();
    const int32_t len2 = b->Length();
    int32_t i = 0, j = 0;
    while (i < len1 && j < len2)
    {
        const bool digit1 = objrt::text::IsDigit(s1[i]);
        const bool digit2 = objrt::text::IsDigit(s2[j]);
        const int32_t start1 = i, start2 = j;
        // Each run is extended as far as its kind goes, so both indices advance on every pass and
        // the outer loop ends.
        while (i < len1 && objrt::text::IsDigit(s1[i]) == digit1)
            ++i;
        while (j < len2 && objrt::text::IsDigit(s2[j]) == digit2)
            ++j;
        if (digit1 && digit2)
        {
            // By value for runs of any length: leading zeros dropped, then the
            // longer run is the greater, then the first differing digit decides.
            int32_t p = start1, q = start2;
            // Stopping one short of the end keeps a digit even in a run of zeros: "000" becomes
            // "0", not nothing.
            while (p < i - 1 && s1[p] == u'0')
                ++p;
            while (q < j - 1 && s2[q] == u'0')
                ++q;
            const int32_t n1 = i - p, n2 = j - q;
            if (n1 != n2)
                return n1 < n2 ? -1 : 1;
            for (; p < i; ++p, ++q)
                if (s1[p] != s2[q])
                    return s1[p] < s2[q] ? -1 : 1;
        }
        else
        {
            // Reached unless both runs are digits, so a number against a word is compared as text.
            Ref<String> chunk1 = String::NewUtf16(s1 + start1, i - start1);
            Ref<String> chunk2 = String::NewUtf16(s2 + start2, j - start2);
            const int32_t result = objrt::text::CompareCulture(chunk1.Get(), chunk2.Get());
            if (result != 0)
                return result;
        }
    }
    // Decides when one name runs out with no difference found. "a" comes before "a1", and "img7"
    // before "img007", whose numbers are equal but whose lengths are 4 and 6.
    return len1 - len2;
}

void UISpriteAnimation::ctor()
{
    VE::RiziBehaviour::ctor();
    mFPS = 30;
    mPrefix = String::NewUtf8("");
    mLoop = true;
    mActive = true;
    mSpriteNames = objrt::New<Names>();
}

void UISpriteAnimation::set_namePrefix(Ref<String> value)
{
    if (objrt::text::CompareOrdinal(mPrefix.Get(), value.Get()) != 0)
    {
        mPrefix = value;
        RebuildSpriteList();
    }
}

void UISpriteAnimation::RebuildSpriteList()
{
    if (!Alive(mSprite))
        mSprite = GetComponent<UISprite>();
    // Cleared before the checks below, so a missing sprite or atlas leaves an empty list rather
    // than stale names.
    mSpriteNames->Clear();
    if (!Alive(mSprite) || !Alive(mSprite->get_atlas()))
        return;
    Ref<UIAtlas::Sprites> sprites = mSprite->get_atlas()->get_spriteList();
    if (!sprites)
        return;
    // A null or empty prefix takes in every named sprite of the atlas.
    const bool all = objrt::text::IsNullOrEmpty(mPrefix);
    for (int32_t i = 0; i < sprites->get_Count(); ++i)
    {
        Ref<UIAtlas::Sprite> sp = sprites->get_Item(i);
        if (!sp || !sp->name)
            continue;
        if (all || objrt::text::StartsWith(sp->name, mPrefix))
            mSpriteNames->Add(sp->name);
    }
    mSpriteNames->SortWith([](const Ref<String>& x, const Ref<String>& y) {
        return AlphanumComparatorFast::Order(x.Get(), y.Get());
    });
}

// The caller must make sure that mSprite is alive and the index is within the list. The name is
// set first, so that resizing applies to the new frame.
void UISpriteAnimation::Show(int32_t index)
{
    mSprite->set_spriteName(mSpriteNames->get_Item(index));
    mSprite->MakePixelPerfect();
}

void UISpriteAnimation::Update()
{
    // Fewer than two names leave nothing to animate, and the check on mFPS keeps the division
    // below from being by zero.
    if (!mActive || mSpriteNames->get_Count() < 2 || !VE::Application::get_isPlaying() || mFPS <= 0)
        return;
    mDelta += VE::Time::get_deltaTime();
    const float rate = 1.0f / static_cast<float>(mFPS);
    if (rate < mDelta)
    {
        // The remainder carries over to keep the average rate: at 30 frames per second, a delta of
        // 0.05 leaves about 0.017. One call advances a single frame at most, so a long delay is
        // worked off over later calls.
        mDelta = rate > 0.0f ? mDelta - rate : 0.0f;
        // mIndex is the next frame to show, so it equals the count after the last one. With three
        // frames, 0, 1 and 2 are shown, then the next step wraps to 0. Without looping it stops
        // there instead, leaving the last frame on screen. The test also covers a list that has
        // become shorter.
        if (mIndex >= mSpriteNames->get_Count())
        {
            mIndex = 0;
            mActive = mLoop;
        }
        if (mActive && Alive(mSprite))
        {
            Show(mIndex);
            ++mIndex;
        }
    }
}

void UISpriteAnimation::Reset()
{
    // Also restarts an animation that ended without looping. The first frame shows at once, so
    // Update goes on with index 1.
    mActive = true;
    mIndex = 0;
    if (mSpriteNames->get_Count() > 0 && Alive(mSprite))
    {
        Show(0);
        mIndex = 1;
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UITexture, "", "UITexture")
{
    using T = game::UITexture;
    c.Field("mRect", &T::mRect, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mShader", &T::mShader, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mTexture", &T::mTexture, Private);
    c.Attr<VantaEngine::SerializeField>();
    // These three are working state, made or found again as needed, unlike the serialized
    // rectangle, shader and texture above.
    c.Field("mDynamicMat", &T::mDynamicMat, Private | NotSerialized);
    c.Field("mCreatingMat", &T::mCreatingMat, Private | NotSerialized);
    c.Field("mPMA", &T::mPMA, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("uvRect", &T::get_uvRect, &T::set_uvRect, Public);
    c.Property("shader", &T::get_shader, &T::set_shader, Public);
    c.Property("hasDynamicMaterial", &T::get_hasDynamicMaterial, nullptr, Public);
    c.Property("premultipliedAlpha", &T::get_premultipliedAlpha, nullptr, Public);
    c.Property("material", &T::get_material, &T::set_material, Public | Virtual);
    c.Property("mainTexture", &T::get_mainTexture, &T::set_mainTexture, Public | Virtual);
    c.Method("MakePixelPerfect", &T::MakePixelPerfect, Public | Virtual);
    c.Property("keepMaterial", &T::get_keepMaterial, nullptr, Public | Virtual);
    c.Method("OnDestroy", &T::OnDestroy, Private);
}

OBJRT_REGISTER(game::AlphanumComparatorFast, "", "AlphanumComparatorFast")
{
    using T = game::AlphanumComparatorFast;
    c.Ctor(&T::ctor);
    c.Method("Compare", &T::Compare, Public);
}

OBJRT_REGISTER(game::UISpriteAnimation, "", "UISpriteAnimation")
{
    using T = game::UISpriteAnimation;
    c.Field("mFPS", &T::mFPS, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mPrefix", &T::mPrefix, Family);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mLoop", &T::mLoop, Family);
    c.Attr<VantaEngine::SerializeField>();
    // From here on the fields are run-time state; the name list is rebuilt from the atlas and the
    // prefix.
    c.Field("mSprite", &T::mSprite, Family | NotSerialized);
    c.Field("mDelta", &T::mDelta, Family | NotSerialized);
    c.Field("mIndex", &T::mIndex, Family | NotSerialized);
    c.Field("mActive", &T::mActive, Family | NotSerialized);
    c.Field("mSpriteNames", &T::mSpriteNames, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("frames", &T::get_frames, nullptr, Public);
    c.Property("framesPerSecond", &T::get_framesPerSecond, &T::set_framesPerSecond, Public);
    c.Property("namePrefix", &T::get_namePrefix, &T::set_namePrefix, Public);
    c.Property("loop", &T::get_loop, &T::set_loop, Public);
    c.Property("isPlaying", &T::get_isPlaying, nullptr, Public);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
    c.Method("Reset", &T::Reset, Public);
}
