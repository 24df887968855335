/*
 * Looks up named rectangles in a texture atlas and turns them into quads: one plain quad, a
 * bordered grid of nine, or a run of tiles. An atlas may stand in for another through
 * mReplacement, so its getters first resolve to the end of that chain. A widget goes from its
 * atlas and name to an entry (GetAtlasSprite), from the entry to texture coordinates (UpdateUVs),
 * and OnFill later reads those cached coordinates, so they must be current by then. mSprite,
 * mSpriteSet and mChanged carry the state between these steps. When an atlas changes, MarkAsDirty
 * makes its sprites, fonts and labels take it again, which restarts that path.
 */
#include "game/widgets/UISprite.h"

#include "api/GameObject.h"
#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "api/Resources.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetMath.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/exceptions.h"
#include "objrt/text.h"

#include <string>
#include <vector>

namespace game
{
using objrt::Ref;
using System::String;
using VantaEngine::Mathf;
using VantaEngine::Rect;
namespace VE = VantaEngine;

namespace
{
// Exact comparison is enough, as one side is a cached copy of the other: a difference means that
// the source rectangle was edited or the entry was exchanged.
bool SameRect(const Rect& a, const Rect& b)
{
    return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
}

bool IsEmpty(const Ref<String>& s)
{
    return !s || s->Length() == 0;
}

// Compares by content, with case. Null against an empty string counts as different here, whereas
// IsEmpty treats the two alike.
bool SameText(const Ref<String>& a, const Ref<String>& b)
{
    if (a.Raw() == b.Raw())
        return true;
    if (!a || !b)
        return !a && !b;
    return a->View() == b->View();
}
}

// ---- UIAtlas.Sprite -----------------------------------------------------------------

void UIAtlas::Sprite::ctor()
{
    System::Object::ctor();
    name = String::NewUtf8("Vanta Bug");
    outer = Rect(0, 0, 1, 1);
    inner = Rect(0, 0, 1, 1);
    rotated = false;
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0.0f;
}

// ---- UIAtlas ------------------------------------------------------------------------

void UIAtlas::ctor()
{
    VE::RiziBehaviour::ctor();
    sprites = objrt::New<Sprites>();
    mCoordinates = Coordinates::Pixels;
    mPixelSize = 1.0f;
    // -1 stands for not yet worked out; get_premultipliedAlpha replaces it with 0 or 1.
    mPMA = -1;
}

// Follows the replacements to the atlas that holds the data and never returns null. A → B → C
// gives C, and so does the loop A → B → C → A, because A has been visited when C points back to
// it.
UIAtlas* UIAtlas::Resolve()
{
    UIAtlas* at = this;
    // Most atlases have no replacement: asked for every sprite's material and coordinates.
    if (!at->mReplacement)
        return at;
    // Chains are short; a loop from data (A → B → C → A) ends at the atlas
    // whose replacement was already visited.
    std::vector<UIAtlas*> seen{at};
    for (;;)
    {
        UIAtlas* next = at->mReplacement ? at->mReplacement.Get() : nullptr;
        if (next == nullptr)
            return at;
        for (UIAtlas* s : seen)
            if (s == next)
                return at;
        seen.push_back(next);
        at = next;
    }
}

Ref<VE::Material> UIAtlas::get_spriteMaterial()
{
    return Resolve()->material;
}

void UIAtlas::set_spriteMaterial(Ref<Material> value)
{
    UIAtlas* at = Resolve();
    if (!at->material)
    {
        at->mPMA = 0;
        at->material = value;
    }
    else
    {
        at->MarkAsDirty();
        // Back to unknown before the second refresh, so that the next get_premultipliedAlpha reads
        // the shader of the new material rather than the old answer.
        at->mPMA = -1;
        at->material = value;
        // Widgets hold their own reference to the material, copied in UISprite::set_atlas; this
        // second pass hands them the new one.
        at->MarkAsDirty();
    }
}

// Worked out on the first request from the shader's name, then kept in the resolved atlas. A
// missing material or shader gives false, and that answer is kept as well.
bool UIAtlas::get_premultipliedAlpha()
{
    UIAtlas* at = Resolve();
    if (at->mPMA == -1)
    {
        Ref<VE::Shader> shader = at->material ? at->material->get_shader() : nullptr;
        at->mPMA = shader && objrt::ToUtf8(shader->get_name()).find("Premultiplied") != std::string::npos ? 1 : 0;
    }
    return at->mPMA == 1;
}

Ref<UIAtlas::Sprites> UIAtlas::get_spriteList()
{
    return Resolve()->sprites;
}

// Swapping the list refreshes no user by itself: a sprite keeps the entry it has cached until
// MarkAsDirty, or a new name, makes it look again.
void UIAtlas::set_spriteList(Ref<Sprites> value)
{
    Resolve()->sprites = value;
}

Ref<VE::Texture> UIAtlas::get_texture()
{
    UIAtlas* at = Resolve();
    return at->material ? at->material->get_mainTexture() : nullptr;
}

UIAtlas::Coordinates UIAtlas::get_coordinates()
{
    return Resolve()->mCoordinates;
}

// Changes the unit of the atlas and converts each entry's rectangles to match. The two must stay
// in step, since UpdateUVs decides by the mode whether a rectangle still needs converting. Asking
// for the current mode returns early, which keeps rectangles from being converted twice.
void UIAtlas::set_coordinates(Coordinates value)
{
    UIAtlas* at = Resolve();
    if (at->mCoordinates == value)
        return;
    Ref<VE::Texture> tex = at->material ? at->material->get_mainTexture() : nullptr;
    // The conversion divides or multiplies by the texture's size, so without a texture the mode
    // and the rectangles are both left as they were.
    if (!tex)
    {
        VE::Debug::LogError(String::NewUtf8("Can't switch coordinates until the atlas material has a valid texture"));
        return;
    }
    at->mCoordinates = value;
    const int32_t w = tex->get_width(), h = tex->get_height();
    Ref<Sprites> list = at->sprites;
    for (int32_t i = 0, n = list ? list->get_Count() : 0; i < n; ++i)
    {
        Ref<Sprite> s = list->get_Item(i);
        if (!s)
            continue;
        if (value == Coordinates::TexCoords)
        {
            s->outer = WidgetMath::ConvertToTexCoords(s->outer, w, h);
            s->inner = WidgetMath::ConvertToTexCoords(s->inner, w, h);
        }
        else
        {
            s->outer = WidgetMath::ConvertToPixels(s->outer, w, h, true);
            s->inner = WidgetMath::ConvertToPixels(s->inner, w, h, true);
        }
    }
}

float UIAtlas::get_pixelSize()
{
    return Resolve()->mPixelSize;
}

void UIAtlas::set_pixelSize(float value)
{
    UIAtlas* at = Resolve();
    // The comparison below uses the clamped value: setting 10 stores 4, and setting 10 again
    // changes nothing and refreshes nobody.
    const float v = Mathf::Clamp(value, 0.25f, 4.0f);
    if (at->mPixelSize != v)
    {
        at->mPixelSize = v;
        at->MarkAsDirty();
    }
}

// Puts another atlas in place of this one, or removes the replacement when given null. Passing the
// atlas itself also counts as null, as it would otherwise form a loop of one.
void UIAtlas::set_replacement(Ref<UIAtlas> value)
{
    Ref<UIAtlas> rep = value;
    if (rep.Raw() == this)
        rep = nullptr;
    if (rep.Raw() == mReplacement.Raw())
        return;
    // Breaks a direct loop of two by clearing the other side. Longer loops are not looked for
    // here; the functions that walk the chain end them by remembering what they visited.
    if (rep && rep->mReplacement.Raw() == this)
        rep->mReplacement = nullptr;
    // The users of the old replacement must be refreshed while it is still linked: after the
    // assignment, CheckIfRelated would no longer connect them with this atlas. The second call
    // below reaches the users of the new one.
    if (mReplacement)
        MarkAsDirty();
    mReplacement = rep;
    MarkAsDirty();
}

// Names come in list order with duplicates kept; null entries and entries without a name are left
// out.
Ref<UIAtlas::Names> UIAtlas::GetListOfSprites()
{
    Ref<Sprites> list = Resolve()->sprites;
    Ref<Names> names = objrt::New<Names>();
    for (int32_t i = 0, n = list ? list->get_Count() : 0; i < n; ++i)
    {
        Ref<Sprite> sprite = list->get_Item(i);
        if (sprite && !IsEmpty(sprite->name))
            names->Add(sprite->name);
    }
    return names;
}

// Searches in two passes. A name equal to the text, ignoring case, is returned alone; otherwise a
// name must contain each word of the text, in whatever order. "button blue" thus finds "Blue
// Button 2". Text made only of spaces yields no words, so each named sprite matches.
Ref<UIAtlas::Names> UIAtlas::GetListOfSprites(Ref<String> match)
{
    UIAtlas* at = Resolve();
    if (IsEmpty(match))
        return at->GetListOfSprites();
    Ref<Sprites> list = at->sprites;
    const int32_t n = list ? list->get_Count() : 0;
    Ref<Names> names = objrt::New<Names>();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<Sprite> sprite = list->get_Item(i);
        if (sprite && !IsEmpty(sprite->name) && objrt::text::EqualsIgnoreCase(sprite->name, match))
        {
            names->Add(sprite->name);
            return names;
        }
    }
    std::vector<std::u16string> words;
    {
        std::u16string lowered(objrt::text::ToLower(match)->View());
        size_t start = 0;
        // Runs of spaces produce no empty words. For "ab  cd" of length 6, start goes 0, 3, 4, 7:
        // the first round stores "ab", the second finds a space at once and stores nothing, the
        // third stores "cd", and 7 ends the loop.
        while (start <= lowered.size())
        {
            size_t space = lowered.find(u' ', start);
            if (space == std::u16string::npos)
                space = lowered.size();
            if (space > start)
                words.push_back(lowered.substr(start, space - start));
            start = space + 1;
        }
    }
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<Sprite> sprite = list->get_Item(i);
        if (!sprite || IsEmpty(sprite->name))
            continue;
        Ref<String> lowered = objrt::text::ToLower(sprite->name);
        bool all = true;
        for (const std::u16string& word : words)
            all = all && lowered->View().find(word) != std::u16string_view::npos;
        if (all)
            names->Add(sprite->name);
    }
    return names;
}

int32_t UIAtlas::CompareString(Ref<String> a, Ref<String> b)
{
    // The null check covers the first string alone; the second goes to the comparison as it is.
    if (!a)
        objrt::ThrowNullReference("a");
    return objrt::text::CompareCulture(a.Get(), b.Get());
}

// Returns the first entry whose name matches exactly, case included, unlike the search in
// GetListOfSprites. Null means either that no name was given, which also logs a warning, or that
// the atlas has no such entry, which is silent.
Ref<UIAtlas::Sprite> UIAtlas::GetSprite(Ref<String> name)
{
    UIAtlas* at = Resolve();
    if (IsEmpty(name))
    {
        VE::Debug::LogWarning(String::NewUtf8("Expected a valid name, found nothing"));
        return nullptr;
    }
    Ref<Sprites> list = at->sprites;
    for (int32_t i = 0, n = list ? list->get_Count() : 0; i < n; ++i)
    {
        Ref<Sprite> s = list->get_Item(i);
        if (s && !IsEmpty(s->name) && SameText(s->name, name))
            return s;
    }
    return nullptr;
}

namespace
{
// The users of one atlas take it again: the active sprites, the loaded fonts (inactive
// ones and prefabs included) and the active labels printed with them.
void RefreshUsers(const Ref<UIAtlas>& self)
{
    Ref<objrt::Array<Ref<UISprite>>> list = WidgetTools::FindActive<UISprite>();
    for (int32_t i = 0, n = list ? list->Length() : 0; i < n; ++i)
    {
        Ref<UISprite> sp = (*list)[i];
        if (!sp || !UIAtlas::CheckIfRelated(self, sp->get_atlas()))
            continue;
        Ref<UIAtlas> atlas = sp->get_atlas();
        // set_atlas returns at once when given the atlas it already holds, so null goes in first.
        // The sprite's name survives that step, and the second call uses it to find the entry,
        // material and coordinates afresh.
        sp->set_atlas(nullptr);
        sp->set_atlas(atlas);
    }
    Ref<objrt::Array<Ref<UIFont>>> fonts = VE::Resources::FindObjectsOfTypeAll<UIFont>();
    for (int32_t i = 0, n = fonts ? fonts->Length() : 0; i < n; ++i)
    {
        Ref<UIFont> font = (*fonts)[i];
        if (!VE::Object::op_Implicit(font) || !UIAtlas::CheckIfRelated(self, font->get_atlas()))
            continue;
        Ref<UIAtlas> atlas = font->get_atlas();
        font->set_atlas(nullptr);
        font->set_atlas(atlas);
    }
    // Labels come after the fonts, so that each takes back a font whose atlas has already been
    // renewed.
    Ref<objrt::Array<Ref<UILabel>>> labels = WidgetTools::FindActive<UILabel>();
    for (int32_t i = 0, n = labels ? labels->Length() : 0; i < n; ++i)
    {
        Ref<UILabel> label = (*labels)[i];
        if (!VE::Object::op_Implicit(label))
            continue;
        Ref<UIFont> font = label->get_font();
        if (!VE::Object::op_Implicit(font) || !UIAtlas::CheckIfRelated(self, font->get_atlas()))
            continue;
        // The same step through null as for the atlases above, here with the font.
        label->set_font(nullptr);
        label->set_font(font);
    }
}
}

void UIAtlas::MarkAsDirty()
{
    // The replacement's users first (as its own MarkAsDirty does, and so on along the
    // chain), then this atlas's; a replacement loop from data ends where it repeats.
    std::vector<UIAtlas*> chain{this};
    for (UIAtlas* next = mReplacement ? mReplacement.Get() : nullptr; next != nullptr;
         next = next->mReplacement ? next->mReplacement.Get() : nullptr)
    {
        bool repeat = false;
        for (UIAtlas* s : chain)
            repeat |= s == next;
        if (repeat)
            break;
        chain.push_back(next);
    }
    // Walks from the far end: for A → B → C the order is C, B, A. A sprite using A is related to
    // all three, so it takes its atlas again in each round.
    for (auto at = chain.rbegin(); at != chain.rend(); ++at)
        RefreshUsers(Ref<UIAtlas>(*at));
}

// True for the atlas itself and for whatever its chain of replacements leads to; false for null.
bool UIAtlas::References(Ref<UIAtlas> atlas)
{
    if (!atlas)
        return false;
    // This atlas and its chain, without repeating a loop from data.
    std::vector<UIAtlas*> seen;
    for (UIAtlas* at = this; at != nullptr; at = at->mReplacement ? at->mReplacement.Get() : nullptr)
    {
        // Coming back to a visited atlas means that the whole loop has been walked without meeting
        // the one asked for.
        for (UIAtlas* s : seen)
            if (s == at)
                return false;
        if (at == atlas.Get())
            return true;
        seen.push_back(at);
    }
    return false;
}

// Works in both directions: a user is related whether its atlas leads to the changed one or the
// changed one leads to it. Null is related to nothing, not even to null.
bool UIAtlas::CheckIfRelated(Ref<UIAtlas> a, Ref<UIAtlas> b)
{
    if (!a || !b)
        return false;
    return a.Raw() == b.Raw() || a->References(b) || b->References(a);
}

// ---- UISprite -----------------------------------------------------------------------

void UISprite::ctor()
{
    mLastName = String::Empty();
    UIWidget::ctor();
    mOuter = Rect(0, 0, 0, 0);
    mOuterUV = Rect(0, 0, 0, 0);
    mSpriteSet = false;
}

// Takes a new atlas along with its material, then looks the sprite up in it by name. The cached
// entry belongs to the old atlas, so mSprite and mSpriteSet are reset before the lookup.
void UISprite::set_atlas(Ref<UIAtlas> value)
{
    if (mAtlas.Raw() == value.Raw())
        return;
    mAtlas = value;
    mSpriteSet = false;
    mSprite = nullptr;
    set_material(mAtlas ? mAtlas->get_spriteMaterial() : nullptr);
    // A sprite without a name adopts the first entry. SetAtlasSprite copies that entry's name,
    // which lets the block below find it in the usual way.
    if (IsEmpty(mSpriteName) && mAtlas)
    {
        Ref<UIAtlas::Sprites> list = mAtlas->get_spriteList();
        if (list && list->get_Count() > 0)
        {
            SetAtlasSprite(list->get_Item(0));
        }
    }
    if (!IsEmpty(mSpriteName))
    {
        // The name found again in the new atlas (set_spriteName's steps, its name being
        // new to the sprite), then the coordinates brought up to date: once, as a sprite
        // found would have them worked out twice over from the same values.
        mSprite = nullptr;
        mChanged = true;
        GetAtlasSprite();
        mChanged = true;
        UpdateUVs(true);
    }
}

void UISprite::set_spriteName(Ref<String> value)
{
    // Null and empty both clear the name. With an atlas present, the next GetAtlasSprite then
    // falls back to the first entry and takes over its name.
    if (IsEmpty(value))
    {
        if (IsEmpty(mSpriteName))
            return;
        mSpriteName = String::Empty();
        mSprite = nullptr;
        mChanged = true;
        return;
    }
    if (SameText(mSpriteName, value))
        return;
    mSpriteName = value;
    mSprite = nullptr;
    mChanged = true;
    // If the new name is not in the atlas, the previous coordinates stay in place.
    if (GetAtlasSprite())
        UpdateUVs(true);
}

VE::Rect UISprite::get_outerUV()
{
    UpdateUVs(false);
    return mOuterUV;
}

// Returns the cached entry or looks it up by name, and sets the atlas's material after a fresh
// lookup. Null means no atlas, an unknown name, or no usable first entry, so callers must check.
Ref<UIAtlas::Sprite> UISprite::GetAtlasSprite()
{
    // A cleared mSpriteSet means the cached entry can't be relied on, as after set_atlas, and
    // forces a new lookup.
    if (!mSpriteSet)
        mSprite = nullptr;
    else if (mSprite)
        return mSprite;
    if (!mAtlas)
        return mSprite;
    if (!IsEmpty(mSpriteName))
    {
        Ref<UIAtlas::Sprite> sp = mAtlas->GetSprite(mSpriteName);
        // An unknown name gives null; the fallback to the first entry below is for sprites that
        // have no name.
        if (!sp)
            return nullptr;
        SetAtlasSprite(sp);
    }
    if (!mSprite)
    {
        Ref<UIAtlas::Sprites> list = mAtlas->get_spriteList();
        if (list && list->get_Count() > 0)
        {
            Ref<UIAtlas::Sprite> first = list->get_Item(0);
            if (!first)
                return nullptr;
            SetAtlasSprite(first);
        }
        if (!mSprite)
            return nullptr;
    }
    set_material(mAtlas->get_spriteMaterial());
    return mSprite;
}

// Makes an entry the current one and adopts its name. Given null, it drops the entry but keeps its
// name, so the name has to be read before mSprite is cleared.
void UISprite::SetAtlasSprite(Ref<UIAtlas::Sprite> sp)
{
    mChanged = true;
    mSpriteSet = true;
    if (sp)
    {
        mSprite = sp;
        mSpriteName = sp->name ? sp->name : String::Empty();
    }
    else
    {
        mSpriteName = mSprite && mSprite->name ? mSprite->name : String::Empty();
        mSprite = nullptr;
    }
}

// Turns the entry's outer rectangle into texture coordinates. Unless forced, it stops when mOuter
// still equals the source rectangle, which makes it cheap enough to call from OnUpdate and from
// the getters.
void UISprite::UpdateUVs(bool force)
{
    Ref<UIAtlas::Sprite> sp = GetAtlasSprite();
    if (!sp)
        return;
    if (!force && SameRect(mOuter, sp->outer))
        return;
    Ref<VE::Texture> tex = get_mainTexture();
    // mOuter has not been touched yet, so a later call with a texture present still sees the
    // difference and does the work.
    if (!tex)
        return;
    mOuter = sp->outer;
    mOuterUV = sp->outer;
    if (mAtlas->get_coordinates() == UIAtlas::Coordinates::Pixels)
        mOuterUV = WidgetMath::ConvertToTexCoords(mOuterUV, tex->get_width(), tex->get_height());
    mChanged = true;
}

// Prefers the material already stored in the widget. When there is none, it stores the atlas's
// material, drops the cached entry and recomputes the coordinates; without an atlas the result is
// null.
Ref<VE::Material> UISprite::get_material()
{
    Ref<Material> mat = UIWidget::get_material();
    if (mat)
        return mat;
    mat = mAtlas ? mAtlas->get_spriteMaterial() : nullptr;
    mSprite = nullptr;
    set_material(mat);
    if (mat)
        UpdateUVs(true);
    return mat;
}

void UISprite::OnStart()
{
    // Forced, because the cached rectangles are not serialized and have to be rebuilt from the
    // atlas and the name.
    if (mAtlas)
        UpdateUVs(true);
}

// Comparing with mLastName also catches a name that was written to the field without the setter.
// True is returned once for each such change; the unforced UpdateUVs picks up rectangles edited in
// the atlas.
bool UISprite::OnUpdate()
{
    if (!SameText(mLastName, mSpriteName))
    {
        mSprite = nullptr;
        mChanged = true;
        mLastName = mSpriteName;
        UpdateUVs(false);
        return true;
    }
    UpdateUVs(false);
    return false;
}

// The offset is in units of the widget's size, for a quad running from 0 to 1 in x and from 0 to
// -1 in y, with padding as a fraction of that size. A right pivot with paddingRight 0.25 gives x =
// -1.25; a centred one with paddingLeft 0.5 alone gives (0.5 - 1) * 0.5 = -0.25. Without an entry
// the offset is zero.
UISprite::Vector2 UISprite::get_pivotOffset()
{
    Ref<UIAtlas::Sprite> sp = GetAtlasSprite();
    Vector2 v(0, 0);
    if (!sp)
        return v;
    const Pivot pivot = get_pivot();
    if (pivot == Pivot::Top || pivot == Pivot::Center || pivot == Pivot::Bottom)
        v.x = (sp->paddingLeft + (-1.0f - sp->paddingRight)) * 0.5f;
    else if (pivot == Pivot::TopRight || pivot == Pivot::Right || pivot == Pivot::BottomRight)
        v.x = -1.0f - sp->paddingRight;
    else
        v.x = sp->paddingLeft;
    if (pivot == Pivot::Left || pivot == Pivot::Center || pivot == Pivot::Right)
        v.y = (sp->paddingBottom + 1.0f - sp->paddingTop) * 0.5f;
    else if (pivot == Pivot::BottomLeft || pivot == Pivot::Bottom || pivot == Pivot::BottomRight)
        v.y = sp->paddingBottom + 1.0f;
    else
        v.y = -sp->paddingTop;
    return v;
}

// Sizes the widget to its entry's pixels and moves it onto whole pixels. Without a texture the
// current size is kept, and only the position is adjusted.
void UISprite::MakePixelPerfect()
{
    Ref<UIAtlas::Sprite> sp = GetAtlasSprite();
    if (!sp)
        return;
    Ref<VE::Texture> tex = get_mainTexture();
    Ref<VE::Transform> t = get_cachedTransform();
    Vector3 scale = t->get_localScale();
    if (tex)
    {
        UpdateUVs(false);
        const Rect rect = WidgetMath::ConvertToPixels(mOuterUV, tex->get_width(), tex->get_height(), true);
        const float pixelSize = mAtlas->get_pixelSize();
        // The sign is carried over so that a mirrored widget stays mirrored: 40 pixels at a pixel
        // size of 0.5 with a negative x scale give -20.
        scale.x = static_cast<float>(Mathf::RoundToInt(rect.get_width() * pixelSize)) * Mathf::Sign(scale.x);
        scale.y = static_cast<float>(Mathf::RoundToInt(rect.get_height() * pixelSize)) * Mathf::Sign(scale.y);
        scale.z = 1.0f;
        t->set_localScale(scale);
    }
    const int32_t width = Mathf::RoundToInt(Mathf::Abs(scale.x) * (1.0f + sp->paddingLeft + sp->paddingRight));
    const int32_t height = Mathf::RoundToInt(Mathf::Abs(scale.y) * (1.0f + sp->paddingTop + sp->paddingBottom));
    Vector3 pos = t->get_localPosition();
    // Moves to the next whole number only when the fraction is above 0.75: 10.6 * 4 = 42.4 becomes
    // 43, and 43 >> 2 is 10, while 10.8 * 4 = 43.2 becomes 44 and gives 11.
    pos.x = static_cast<float>(Mathf::CeilToInt(pos.x * 4.0f) >> 2);
    pos.y = static_cast<float>(Mathf::CeilToInt(pos.y * 4.0f) >> 2);
    pos.z = static_cast<float>(Mathf::RoundToInt(pos.z));
    const Pivot pivot = get_pivot();
    // An odd size centred on a whole pixel would have its edges between pixels: 33 wide at 10
    // spans -6.5 to 26.5. Moved to 10.5, it spans -6 to 27. The padded size decides, so 30 with a
    // tenth of padding counts as 33.
    if (width % 2 == 1 && (pivot == Pivot::Top || pivot == Pivot::Center || pivot == Pivot::Bottom))
        pos.x += 0.5f;
    if (height % 2 == 1 && (pivot == Pivot::Left || pivot == Pivot::Center || pivot == Pivot::Right))
        pos.y += 0.5f;
    t->set_localPosition(pos);
}

// The panel's alpha has to be multiplied in before ApplyPMA, since premultiplying scales the
// colour by the final alpha. Without a panel the widget's own alpha is used.
VE::Color32 UISprite::FillColor()
{
    Color c = get_color();
    c.a *= mPanel ? mPanel->get_alpha() : 1.0f;
    if (mAtlas && mAtlas->get_premultipliedAlpha())
        c = WidgetTools::ApplyPMA(c);
    return Color32(c);
}

// Adds one unit quad, which the transform's scale brings to size. Corners run top right, bottom
// right, bottom left, top left; positions, coordinates and colours must be added in this same
// order and number.
void UISprite::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    const Rect r = mOuterUV;
    verts->Add(Vector3(1, 0, 0));
    verts->Add(Vector3(1, -1, 0));
    verts->Add(Vector3(0, -1, 0));
    verts->Add(Vector3(0, 0, 0));
    uvs->Add(Vector2(r.get_xMax(), r.get_yMax()));
    uvs->Add(Vector2(r.get_xMax(), r.get_yMin()));
    uvs->Add(Vector2(r.get_xMin(), r.get_yMin()));
    uvs->Add(Vector2(r.get_xMin(), r.get_yMax()));
    const Color32 c = FillColor();
    for (int i = 0; i < 4; ++i)
        cols->Add(c);
}

// ---- UISlicedSprite -----------------------------------------------------------------

void UISlicedSprite::ctor()
{
    UISprite::ctor();
    mFillCenter = true;
    mInner = Rect(0, 0, 0, 0);
    mInnerUV = Rect(0, 0, 0, 0);
    mScale = Vector3(1, 1, 1);
}

VE::Rect UISlicedSprite::get_innerUV()
{
    UpdateUVs(false);
    return mInnerUV;
}

void UISlicedSprite::set_fillCenter(bool value)
{
    if (static_cast<bool>(mFillCenter) != value)
    {
        mFillCenter = value;
        MarkAsChanged();
    }
}

// Same steps as UISprite::UpdateUVs for two rectangles, with a check of the scale in front.
void UISlicedSprite::UpdateUVs(bool force)
{
    const Vector3 scale = get_cachedTransform()->get_localScale();
    // OnFill expresses the borders as fractions of the widget's size, so a resize alone makes the
    // geometry outdated even when the coordinates are unchanged.
    if (mScale != scale)
    {
        mScale = scale;
        mChanged = true;
    }
    Ref<UIAtlas::Sprite> sp = GetAtlasSprite();
    if (!sp)
        return;
    if (!force && SameRect(mInner, sp->inner) && SameRect(mOuter, sp->outer))
        return;
    Ref<VE::Texture> tex = get_mainTexture();
    if (!tex)
        return;
    mInner = sp->inner;
    mInnerUV = sp->inner;
    mOuter = sp->outer;
    mOuterUV = sp->outer;
    if (mAtlas->get_coordinates() == UIAtlas::Coordinates::Pixels)
    {
        mOuterUV = WidgetMath::ConvertToTexCoords(mOuterUV, tex->get_width(), tex->get_height());
        mInnerUV = WidgetMath::ConvertToTexCoords(mInnerUV, tex->get_width(), tex->get_height());
    }
}

UISlicedSprite::Vector2 UISlicedSprite::get_pivotOffset()
{
    // Only the pivot counts here; the padding used by UISprite's version is left out.
    return PivotOffset(get_pivot());
}

// Border widths in pixels times the pixel size, in the order left, low y, right, high y. An outer
// rectangle from 0 to 64 with an inner one from 10 to 54 and a pixel size of 2 gives 20 on the
// left and on the right.
UISlicedSprite::Vector4 UISlicedSprite::get_border()
{
    Ref<UIAtlas::Sprite> sp = GetAtlasSprite();
    if (!sp)
        return Vector4(0, 0, 0, 0);
    Rect outer = sp->outer;
    Rect inner = sp->inner;
    Ref<VE::Texture> tex = get_mainTexture();
    if (mAtlas->get_coordinates() == UIAtlas::Coordinates::TexCoords && tex)
    {
        outer = WidgetMath::ConvertToPixels(outer, tex->get_width(), tex->get_height(), true);
        inner = WidgetMath::ConvertToPixels(inner, tex->get_width(), tex->get_height(), true);
    }
    return Vector4(inner.get_xMin() - outer.get_xMin(), inner.get_yMin() - outer.get_yMin(),
                   outer.get_xMax() - inner.get_xMax(), outer.get_yMax() - inner.get_yMax()) *
           mAtlas->get_pixelSize();
}

void UISlicedSprite::MakePixelPerfect()
{
    Ref<VE::Transform> t = get_cachedTransform();
    Vector3 pos = t->get_localPosition();
    pos.x = static_cast<float>(Mathf::RoundToInt(pos.x));
    pos.y = static_cast<float>(Mathf::RoundToInt(pos.y));
    pos.z = static_cast<float>(Mathf::RoundToInt(pos.z));
    t->set_localPosition(pos);
    Vector3 scale = t->get_localScale();
    // Rounds to an even size, so that half of it is whole and a centred widget keeps its edges on
    // pixels: 101.4 becomes 102 and 100.6 becomes 100.
    scale.x = static_cast<float>(Mathf::RoundToInt(scale.x * 0.5f) << 1);
    scale.y = static_cast<float>(Mathf::RoundToInt(scale.y * 0.5f) << 1);
    scale.z = 1.0f;
    t->set_localScale(scale);
}

// Builds a grid of three by three patches: the corners keep their size, the edges stretch one way
// and the middle both ways. v and uv hold the four grid lines of each axis, from the top left to
// the bottom right.
void UISlicedSprite::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    // With equal rectangles there is no border to preserve, so a single quad does.
    if (SameRect(mOuterUV, mInnerUV))
    {
        UISprite::OnFill(verts, uvs, cols);
        return;
    }
    // These values stand when there is no texture: the outer patches have no area and the middle
    // one covers the whole widget.
    Vector2 v[4] = {Vector2(0, 0), Vector2(0, 0), Vector2(1, -1), Vector2(1, -1)};
    Vector2 uv[4] = {Vector2(0, 0), Vector2(0, 0), Vector2(0, 0), Vector2(0, 0)};
    Ref<VE::Texture> tex = get_mainTexture();
    if (tex)
    {
        const float pixelSize = mAtlas->get_pixelSize();
        const float borderLeft = (mInnerUV.get_xMin() - mOuterUV.get_xMin()) * pixelSize;
        const float borderRight = (mOuterUV.get_xMax() - mInnerUV.get_xMax()) * pixelSize;
        // The vertical borders come out negative or zero when the inner rectangle lies within the
        // outer one, matching vertices that run downwards from 0 to -1. That is why the vertical
        // cases below use Min where the horizontal ones use Max.
        const float borderTop = (mInnerUV.get_yMax() - mOuterUV.get_yMax()) * pixelSize;
        const float borderBottom = (mOuterUV.get_yMin() - mInnerUV.get_yMin()) * pixelSize;
        Vector3 scale = get_cachedTransform()->get_localScale();
        scale.x = Mathf::Max(0.0f, scale.x);
        scale.y = Mathf::Max(0.0f, scale.y);
        // The widget's size measured in textures, which turns borders in texture units into
        // fractions of the widget. A 16 pixel border of a 256 wide texture is 0.0625; on a 128
        // wide widget sz.x is 0.5, giving 0.125, which is 16 / 128.
        const Vector2 sz(scale.x / static_cast<float>(tex->get_width()), scale.y / static_cast<float>(tex->get_height()));
        const Vector2 tl(borderLeft / sz.x, borderTop / sz.y);
        const Vector2 br(borderRight / sz.x, borderBottom / sz.y);
        const Pivot pv = get_pivot();
        if (pv == Pivot::Right || pv == Pivot::TopRight || pv == Pivot::BottomRight)
        {
            // When the borders together exceed the width, the grid grows beyond the widget, here
            // to the left, so that the pivot side stays put. Borders adding up to 1.5 run from
            // -0.5 to 1; in the other branch they run from 0 to 1.5.
            v[0].x = Mathf::Min(0.0f, 1.0f - (br.x + tl.x));
            v[1].x = v[0].x + tl.x;
            v[2].x = v[0].x + Mathf::Max(tl.x, 1.0f - br.x);
            v[3].x = v[0].x + Mathf::Max(br.x + tl.x, 1.0f);
        }
        else
        {
            v[1].x = tl.x;
            v[2].x = Mathf::Max(tl.x, 1.0f - br.x);
            v[3].x = Mathf::Max(br.x + tl.x, 1.0f);
        }
        if (pv == Pivot::Bottom || pv == Pivot::BottomLeft || pv == Pivot::BottomRight)
        {
            // The same for a bottom pivot, growing upwards: a sum of -1.5 puts the top at 0.5 and
            // the bottom at -1.
            v[0].y = Mathf::Max(0.0f, -1.0f - (br.y + tl.y));
            v[1].y = v[0].y + tl.y;
            v[2].y = v[0].y + Mathf::Min(tl.y, -1.0f - br.y);
            v[3].y = v[0].y + Mathf::Min(br.y + tl.y, -1.0f);
        }
        else
        {
            v[1].y = tl.y;
            v[2].y = Mathf::Min(tl.y, -1.0f - br.y);
            v[3].y = Mathf::Min(br.y + tl.y, -1.0f);
        }
        uv[0] = Vector2(mOuterUV.get_xMin(), mOuterUV.get_yMax());
        uv[1] = Vector2(mInnerUV.get_xMin(), mInnerUV.get_yMax());
        uv[2] = Vector2(mInnerUV.get_xMax(), mInnerUV.get_yMin());
        uv[3] = Vector2(mOuterUV.get_xMax(), mOuterUV.get_yMin());
    }
    const Color32 c = FillColor();
    for (int x = 0; x < 3; ++x)
    {
        const int x2 = x + 1;
        for (int y = 0; y < 3; ++y)
        {
            // Without its middle the grid has eight patches, hence 32 vertices instead of 36.
            if (!mFillCenter && x == 1 && y == 1)
                continue;
            const int y2 = y + 1;
            verts->Add(Vector3(v[x2].x, v[y].y, 0));
            verts->Add(Vector3(v[x2].x, v[y2].y, 0));
            verts->Add(Vector3(v[x].x, v[y2].y, 0));
            verts->Add(Vector3(v[x].x, v[y].y, 0));
            uvs->Add(Vector2(uv[x2].x, uv[y].y));
            uvs->Add(Vector2(uv[x2].x, uv[y2].y));
            uvs->Add(Vector2(uv[x].x, uv[y2].y));
            uvs->Add(Vector2(uv[x].x, uv[y].y));
            for (int i = 0; i < 4; ++i)
                cols->Add(c);
        }
    }
}

// ---- UITiledSprite ------------------------------------------------------------------

void UITiledSprite::MakePixelPerfect()
{
    Ref<VE::Transform> t = get_cachedTransform();
    Vector3 pos = t->get_localPosition();
    pos.x = static_cast<float>(Mathf::RoundToInt(pos.x));
    pos.y = static_cast<float>(Mathf::RoundToInt(pos.y));
    pos.z = static_cast<float>(Mathf::RoundToInt(pos.z));
    t->set_localPosition(pos);
    Vector3 scale = t->get_localScale();
    // Whole pixels are enough here; the size is not forced to be even as in UISlicedSprite.
    scale.x = static_cast<float>(Mathf::RoundToInt(scale.x));
    scale.y = static_cast<float>(Mathf::RoundToInt(scale.y));
    scale.z = 1.0f;
    t->set_localScale(scale);
}

// Repeats the inner rectangle across the widget from the top left, cutting off the last column and
// row where they pass the edge. Without a texture nothing is added.
void UITiledSprite::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    Ref<Material> mat = get_material();
    Ref<VE::Texture> tex = mat ? mat->get_mainTexture() : nullptr;
    if (!tex)
        return;
    Rect rect = mInner;
    if (mAtlas->get_coordinates() == UIAtlas::Coordinates::TexCoords)
        rect = WidgetMath::ConvertToPixels(rect, tex->get_width(), tex->get_height(), true);
    const Vector3 scale = get_cachedTransform()->get_localScale();
    const float pixelSize = mAtlas->get_pixelSize();
    // The size of a tile as a fraction of the widget: 32 pixels at a pixel size of 1 on a 128 wide
    // widget give 0.25, hence four columns. Abs keeps the step positive on a mirrored widget.
    float width = Mathf::Abs(rect.get_width() / scale.x) * pixelSize;
    float height = Mathf::Abs(rect.get_height() / scale.y) * pixelSize;
    // The lower bound keeps the loops finite, since a step of 0 would never advance, and limits
    // them to about a hundred tiles along each axis.
    if (width < 0.01f || height < 0.01f)
    {
        VE::Debug::LogWarning(String::NewUtf8("The tiled sprite (" +
                                              objrt::ToUtf8(WidgetTools::GetHierarchy(get_gameObject())) +
                                              ") is too small.\nConsider using a bigger one."));
        width = 0.01f;
        height = 0.01f;
    }
    const float texW = static_cast<float>(tex->get_width()), texH = static_cast<float>(tex->get_height());
    const Vector2 min(rect.get_xMin() / texW, rect.get_yMin() / texH);
    const Vector2 max(rect.get_xMax() / texW, rect.get_yMax() / texH);
    float clippedY = max.y;
    const Color32 c = FillColor();
    // A NaN or infinite tile size from data ends the loops after one step.
    for (float y = 0.0f; y < 1.0f; y += height)
    {
        // Reset for each row, because the last column of the row before may have cut it. clippedY
        // needs no reset: a cut row ends the outer loop.
        float clippedX = max.x;
        float y2 = y + height;
        if (y2 > 1.0f)
        {
            // Must be computed before y2 is held to 1, as it needs the uncut height. With a height
            // of 0.4, the third row starts at 0.8, and 0.2 / 0.4 leaves half of the tile.
            clippedY = min.y + (max.y - min.y) * (1.0f - y) / (y2 - y);
            y2 = 1.0f;
        }
        for (float x = 0.0f; x < 1.0f; x += width)
        {
            float x2 = x + width;
            if (x2 > 1.0f)
            {
                clippedX = min.x + (max.x - min.x) * (1.0f - x) / (x2 - x);
                x2 = 1.0f;
            }
            verts->Add(Vector3(x2, -y, 0));
            verts->Add(Vector3(x2, -y2, 0));
            verts->Add(Vector3(x, -y2, 0));
            verts->Add(Vector3(x, -y, 0));
            // The rectangle's y counts down from the top while texture coordinates count up from
            // the bottom, so both ends are flipped here.
            uvs->Add(Vector2(clippedX, 1.0f - min.y));
            uvs->Add(Vector2(clippedX, 1.0f - clippedY));
            uvs->Add(Vector2(min.x, 1.0f - clippedY));
            uvs->Add(Vector2(min.x, 1.0f - min.y));
            for (int i = 0; i < 4; ++i)
                cols->Add(c);
        }
    }
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UIAtlas::Coordinates, "", "Coordinates")
{
    c.Nested<game::UIAtlas>();
    // The numbers back the serialized mCoordinates, so changing them would alter how stored
    // atlases are read.
    c.Enum({{"Pixels", 0}, {"TexCoords", 1}});
}

OBJRT_REGISTER(game::UIAtlas::Sprite, "", "Sprite")
{
    using T = game::UIAtlas::Sprite;
    c.Nested<game::UIAtlas>();
    // Lets the entries be stored inside the atlas's serialized sprites field.
    c.Serializable();
    c.Field("name", &T::name, Public);
    c.Field("outer", &T::outer, Public);
    c.Field("inner", &T::inner, Public);
    c.Field("rotated", &T::rotated, Public);
    c.Field("paddingLeft", &T::paddingLeft, Public);
    c.Field("paddingRight", &T::paddingRight, Public);
    c.Field("paddingTop", &T::paddingTop, Public);
    c.Field("paddingBottom", &T::paddingBottom, Public);
    c.Ctor(&T::ctor);
    c.Property("hasPadding", &T::get_hasPadding, nullptr, Public);
}

OBJRT_REGISTER(game::UIAtlas, "", "UIAtlas")
{
    using T = game::UIAtlas;
    c.Field("material", &T::material, Private);
    // An attribute applies to the field registered just before it, so the pairs have to stay
    // together when fields are added or moved.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("sprites", &T::sprites, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mCoordinates", &T::mCoordinates, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mPixelSize", &T::mPixelSize, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mReplacement", &T::mReplacement, Private);
    c.Attr<VantaEngine::SerializeField>();
    // Left out of the stored data, so a loaded atlas starts at the constructor's -1 and works the
    // answer out from its shader.
    c.Field("mPMA", &T::mPMA, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("spriteMaterial", &T::get_spriteMaterial, &T::set_spriteMaterial, Public);
    c.Property("premultipliedAlpha", &T::get_premultipliedAlpha, nullptr, Public);
    c.Property("coordinates", &T::get_coordinates, &T::set_coordinates, Public);
    c.Property("pixelSize", &T::get_pixelSize, &T::set_pixelSize, Public);
    c.Property("replacement", &T::get_replacement, &T::set_replacement, Public);
    c.Property("spriteList", &T::get_spriteList, &T::set_spriteList, Public);
    c.Property("texture", &T::get_texture, nullptr, Public);
    c.Method("GetSprite", &T::GetSprite, Public);
    c.Method("References", &T::References, Public);
    c.Method("CheckIfRelated", &T::CheckIfRelated, Public | Static);
    // Both overloads share one name, so the signature is spelled out to tell the compiler which
    // one is meant.
    c.Method<objrt::Ref<T::Names>()>("GetListOfSprites", &T::GetListOfSprites, Public);
    c.Method<objrt::Ref<T::Names>(objrt::Ref<System::String>)>("GetListOfSprites", &T::GetListOfSprites, Public);
    c.Method("CompareString", &T::CompareString, Public | Static);
    c.Method("MarkAsDirty", &T::MarkAsDirty, Public);
}

OBJRT_REGISTER(game::UISprite, "", "UISprite")
{
    using T = game::UISprite;
    c.Field("mAtlas", &T::mAtlas, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mSpriteName", &T::mSpriteName, Private);
    c.Attr<VantaEngine::SerializeField>();
    // The cached entry and rectangles are not stored; they are found again from mAtlas and
    // mSpriteName, the two serialized fields above.
    c.Field("mSprite", &T::mSprite, Family | NotSerialized);
    c.Field("mOuter", &T::mOuter, Family | NotSerialized);
    c.Field("mOuterUV", &T::mOuterUV, Family | NotSerialized);
    c.Field("mSpriteSet", &T::mSpriteSet, Family | NotSerialized);
    c.Field("mLastName", &T::mLastName, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("atlas", &T::get_atlas, &T::set_atlas, Public);
    c.Property("spriteName", &T::get_spriteName, &T::set_spriteName, Public);
    c.Property("isValid", &T::get_isValid, nullptr, Public);
    c.Property("outerUV", &T::get_outerUV, nullptr, Public);
    c.Property("border", &T::get_border, nullptr, Public | Virtual);
    c.Method("UpdateUVs", &T::UpdateUVs, Public | Virtual);
    c.Property("material", &T::get_material, nullptr, Public | Virtual);
    c.Method("MakePixelPerfect", &T::MakePixelPerfect, Public | Virtual);
    c.Property("pivotOffset", &T::get_pivotOffset, nullptr, Public | Virtual);
    c.Method("OnStart", &T::OnStart, Family | Virtual);
    c.Method("OnUpdate", &T::OnUpdate, Public | Virtual);
}

OBJRT_REGISTER(game::UISlicedSprite, "", "UISlicedSprite")
{
    using T = game::UISlicedSprite;
    c.Field("mFillCenter", &T::mFillCenter, Private);
    c.Attr<VantaEngine::SerializeField>();
    // Rebuilt by UpdateUVs, so only the choice of filling the middle is stored for this class.
    c.Field("mInner", &T::mInner, Family | NotSerialized);
    c.Field("mInnerUV", &T::mInnerUV, Family | NotSerialized);
    c.Field("mScale", &T::mScale, Family | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("innerUV", &T::get_innerUV, nullptr, Public);
    c.Property("fillCenter", &T::get_fillCenter, &T::set_fillCenter, Public);
    c.Property("border", &T::get_border, nullptr, Public | Virtual);
    c.Method("UpdateUVs", &T::UpdateUVs, Public | Virtual);
    c.Method("MakePixelPerfect", &T::MakePixelPerfect, Public | Virtual);
    c.Property("pivotOffset", &T::get_pivotOffset, nullptr, Public | Virtual);
}

OBJRT_REGISTER(game::UITiledSprite, "", "UITiledSprite")
{
    using T = game::UITiledSprite;
    // No fields are registered here: tiling works on the inner rectangle and other state it
    // inherits.
    c.Ctor(&T::ctor);
    c.Property("border", &T::get_border, nullptr, Public | Virtual);
    c.Method("MakePixelPerfect", &T::MakePixelPerfect, Public | Virtual);
}
