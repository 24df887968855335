/*
 * Holds a text with its layout settings and turns it into mesh data in two lazy stages. The
 * setters store a changed value and mark the label; get_processedText then reruns ProcessText when
 * a mark, a changed setting or a new scale calls for it, which masks or wraps the text and
 * measures it into mSize. OnFill snaps the position, takes the processed text, refuses one with
 * too many vertices, prints it through the font and lets ApplyShadow add the effect copies. Sizes
 * here are relative to the transform's scale, which acts as the font size.
 */
#include "game/widgets/UILabel.h"

#include "api/services/Debug.h"
#include "api/values/Mathf.h"
#include "game/base/D.h"
#include "game/base/Service.h"
#include "game/content/LocalizationService.h"
#include "game/widgets/UIDrawCall.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/text.h"

#include <string>

namespace game
{
namespace VE = VantaEngine;
using objrt::Ref;
using System::String;
using VE::Mathf;

namespace
{
// An ordinal comparison by character code, so texts that differ in case alone count as different.
bool SameText(const String* a, const String* b)
{
    return objrt::text::CompareOrdinal(a, b) == 0;
}
}

void UILabel::ctor()
{
    // No text has this length, so the first refused text is reported whatever its length.
    mRefusedLength = -1;
    // The empty text and the line-break patterns are the interned literals: no string is
    // made for them per label or per processing.
    mText = OBJRT_STR("");
    mEncoding = true;
    mEffectColor = Color(0, 0, 0, 1);
    mSymbols = SymbolStyle::Uncolored;
    mEffectDistance = Vector2(1, 1);
    // OnStart reads false here as a request for a single line, so a new label has to begin with
    // true.
    mMultiline = true;
    // Makes the first read of the processed text run ProcessText.
    mShouldBeProcessed = true;
    mLastScale = Vector3(1, 1, 1);
    mLastText = OBJRT_STR("");
    mLastEncoding = true;
    UIWidget::ctor();
}

void UILabel::set_font(Ref<UIFont> value)
{
    if (mFont.Get() == value.Get())
        return;
    mFont = value;
    // The material belongs to the font, so the two change together; without a live font the
    // material is cleared.
    set_material(VE::Object::op_Implicit(value) ? value->get_material() : nullptr);
    Mark();
    MarkAsChanged();
}

void UILabel::set_text(Ref<String> value)
{
    // Null and empty are treated alike, and mark the label even when it was already empty. Other
    // texts mark it just when the content differs.
    if (objrt::text::IsNullOrEmpty(value))
    {
        if (!objrt::text::IsNullOrEmpty(mText))
            mText = OBJRT_STR("");
        Mark();
    }
    else if (!SameText(mText.Get(), value.Get()))
    {
        mText = value;
        Mark();
    }
}

void UILabel::set_supportEncoding(bool value)
{
    if (mEncoding != value)
    {
        mEncoding = value;
        Mark();
        // Encoding and password mode exclude each other: turning one on turns the other off.
        // Turning encoding off leaves password mode as it is.
        if (value)
            mPassword = false;
    }
}

void UILabel::set_symbolStyle(SymbolStyle value)
{
    if (mSymbols != value)
    {
        mSymbols = value;
        Mark();
    }
}

void UILabel::set_lineWidth(int32_t value)
{
    if (mMaxLineWidth != value)
    {
        mMaxLineWidth = value;
        Mark();
    }
}

void UILabel::set_multiLine(bool value)
{
    if (get_multiLine() != value)
    {
        // 0 stands for any number of lines, 1 for a single line. Going back to many lines ends
        // password mode, which needs one line.
        mMaxLineCount = value ? 0 : 1;
        Mark();
        if (value)
            mPassword = false;
    }
}

void UILabel::set_maxLineCount(int32_t value)
{
    if (mMaxLineCount != value)
    {
        // Zero and negative counts are both stored as 0, meaning no limit.
        mMaxLineCount = value > 0 ? value : 0;
        Mark();
        if (value == 1)
            mPassword = false;
    }
}

void UILabel::set_password(bool value)
{
    if (mPassword != value)
    {
        // A password takes one line and shows its characters literally. Switching the mode off
        // restores neither the line count nor the encoding that were set before.
        if (value)
        {
            mMaxLineCount = 1;
            mEncoding = false;
        }
        mPassword = value;
        Mark();
    }
}

// With the flag on, masking leaves the last character readable. UIInput relies on this to show its
// caret after the stars.
void UILabel::set_showLastPasswordChar(bool value)
{
    if (mShowLastChar != value)
    {
        mShowLastChar = value;
        Mark();
    }
}

void UILabel::set_effectStyle(Effect value)
{
    if (mEffectStyle != value)
    {
        mEffectStyle = value;
        Mark();
    }
}

void UILabel::set_effectColor(Color value)
{
    if (!(mEffectColor == value))
    {
        mEffectColor = value;
        // Without an effect the colour is not drawn, so nothing needs rebuilding. Choosing an
        // effect later marks the label itself and picks up the stored colour.
        if (mEffectStyle != Effect::None)
            Mark();
    }
}

void UILabel::set_effectDistance(Vector2 value)
{
    if (mEffectDistance != value)
    {
        mEffectDistance = value;
        Mark();
    }
}

void UILabel::set_LabelFontStyle(MorvaFontStyle value)
{
    if (mMorvaFontStyle != value)
    {
        mMorvaFontStyle = value;
        Mark();
    }
}

// Compares the settings with the snapshot taken at the last processing. Font, symbol style and
// effect distance are not among them, so their setters must call Mark or the change would go
// unnoticed here.
bool UILabel::get_hasChanged()
{
    return mShouldBeProcessed || !SameText(mLastText.Get(), mText.Get()) || mLastWidth != mMaxLineWidth ||
           mLastEncoding != mEncoding || mLastCount != mMaxLineCount || mLastPass != mPassword ||
           mLastShow != mShowLastChar || mLastEffect != mEffectStyle;
}

void UILabel::set_hasChanged(bool value)
{
    if (value)
    {
        Mark();
        return;
    }
    // Clearing the flag alone would not do: the snapshot must be taken too, or the comparisons in
    // get_hasChanged would keep reporting a change.
    mShouldBeProcessed = false;
    mLastText = mText;
    mLastWidth = mMaxLineWidth;
    mLastEncoding = mEncoding;
    mLastCount = mMaxLineCount;
    mLastPass = mPassword;
    mLastShow = mShowLastChar;
    mLastEffect = mEffectStyle;
}

Ref<String> UILabel::get_processedText()
{
    // The scale belongs to the transform and changes without passing through a setter of this
    // class, so it is compared at each read. It matters because the wrapping width is divided by
    // it.
    const Vector3 scale = get_cachedTransform()->get_localScale();
    if (mLastScale != scale)
    {
        mLastScale = scale;
        mShouldBeProcessed = true;
    }
    if (get_hasChanged())
        ProcessText();
    return mProcessedText;
}

// Rebuilds mProcessedText and mSize from the settings. It depends on the transform's scale, so
// callers go through get_processedText, which checks that first.
void UILabel::ProcessText()
{
    mChanged = true;
    set_hasChanged(false);
    mLastText = mText;
    // A backslash followed by the letter n, as typed into a text setting, becomes a real line
    // break. mText itself keeps what was typed.
    mProcessedText = objrt::text::Replace(mText, OBJRT_STR("\\n"), OBJRT_STR("\n"));
    const float scaleX = get_cachedTransform()->get_localScale().x;
    const bool hasFont = VE::Object::op_Implicit(mFont);
    if (hasFont)
    {
        if (mPassword)
        {
            const int32_t n = mProcessedText->Length();
            std::u16string masked;
            if (mShowLastChar)
            {
                // With no characters n - 1 would be -1, a huge count once converted to an unsigned
                // size. For "ab|" the mask is "**|".
                if (n > 0)
                {
                    masked.assign(static_cast<std::size_t>(n - 1), u'*');
                    masked.push_back(mProcessedText->Chars()[n - 1]);
                }
            }
            else
            {
                masked.assign(static_cast<std::size_t>(n), u'*');
            }
            mProcessedText = mFont->WrapText(objrt::text::FromUtf16(masked),
                                             static_cast<float>(mMaxLineWidth) / scaleX, mMaxLineCount, false,
                                             SymbolStyle::None);
        }
        else if (mMaxLineWidth > 0)
        {
            // The font wraps in units of the scale: a line width of 200 at scale 20 gives a width
            // of 10.
            mProcessedText = mFont->WrapText(mProcessedText, static_cast<float>(mMaxLineWidth) / scaleX,
                                             mMaxLineCount, mEncoding, mSymbols);
        }
        else if (mMaxLineCount > 0)
        {
            // No width is set but the number of lines is limited, so the text is wrapped at a
            // width meant to be out of reach and the line count does the cutting.
            mProcessedText = mFont->WrapText(mProcessedText, 100000.0f, mMaxLineCount, mEncoding, mSymbols);
        }
    }
    if (hasFont && !objrt::text::IsNullOrEmpty(mProcessedText))
    {
        const Vector2 s = mFont->CalculatePrintedSize(mProcessedText, mEncoding, mSymbols);
        mSize = Vector3(s.x, s.y, 0);
    }
    else
    {
        // Without a font or text the label still has a size of 1 by 1, not zero.
        mSize = Vector3(1, 1, 0);
    }
    // A label with a line width takes up at least that width, even with a short text: line width
    // 200 at scale 20 gives 10, so text 4 wide reports 10. At a scale of 1 or less, or without a
    // font, the minimum is 1.
    const float w = hasFont && scaleX > 1.0f ? static_cast<float>(mMaxLineWidth) / scaleX : 1.0f;
    mSize.x = Mathf::Max(mSize.x, w);
    mSize.y = Mathf::Max(mSize.y, 1.0f);
}

Ref<VE::Material> UILabel::get_material()
{
    Ref<Material> mat = UIWidget::get_material();
    // Falls back on the font's material and stores it, so later calls find it in the base class.
    if (!VE::Object::op_Implicit(mat))
    {
        mat = VE::Object::op_Implicit(mFont) ? mFont->get_material() : nullptr;
        set_material(mat);
    }
    return mat;
}

// Marks the text for processing as well as telling the base class, since a general change may
// affect the layout too.
void UILabel::MarkAsChanged()
{
    Mark();
    UIWidget::MarkAsChanged();
}

VE::Vector2 UILabel::get_relativeSize()
{
    if (!VE::Object::op_Implicit(mFont))
        return Vector2(1, 1);
    // Called for its effect on mSize, which is current only after any pending processing; the
    // returned text is not needed.
    get_processedText();
    return Vector2(mSize.x, mSize.y);
}

void UILabel::OnStart()
{
    // Converts two settings into the ones the rest of the class uses. Each is then reset to its
    // neutral value, so a second start does not overwrite a later change. For example, mLineWidth
    // 120.4 becomes mMaxLineWidth 120.
    if (mLineWidth > 0.0f)
    {
        mMaxLineWidth = Mathf::RoundToInt(mLineWidth);
        mLineWidth = 0.0f;
    }
    if (!mMultiline)
    {
        mMaxLineCount = 1;
        mMultiline = true;
    }
    // Stays false unless font, material and shader are all present and the shader's name contains
    // the word below. OnFill passes the result on to the font's Print.
    mPremultiply = false;
    if (VE::Object::op_Implicit(mFont))
    {
        Ref<Material> mat = mFont->get_material();
        if (VE::Object::op_Implicit(mat))
        {
            Ref<VE::Shader> shader = mat->get_shader();
            mPremultiply = VE::Object::op_Implicit(shader) &&
                           objrt::text::Contains(shader->get_name(), String::NewUtf8("Premultiplied"));
        }
    }
}

// Sets the scale to the font's size in pixels and moves the label onto whole pixels. A label
// without a font leaves this to the base class.
void UILabel::MakePixelPerfect()
{
    if (!VE::Object::op_Implicit(mFont))
    {
        UIWidget::MakePixelPerfect();
        return;
    }
    Ref<VE::Transform> t = get_cachedTransform();
    const float p = mFont->get_pixelSize();
    Vector3 scale = t->get_localScale();
    // One font pixel then covers one screen unit of size p. The same value goes to y, so the
    // glyphs keep their proportions.
    scale.x = static_cast<float>(mFont->get_size()) * p;
    scale.y = scale.x;
    scale.z = 1.0f;
    const Vector2 rel = get_relativeSize();
    const int32_t width = Mathf::RoundToInt(rel.x * scale.x / p);
    const int32_t height = Mathf::RoundToInt(rel.y * scale.x / p);
    Vector3 pos = t->get_localPosition();
    // Works in quarter pixels and drops the remainder, so fractions up to three quarters go down
    // and larger ones go up: 10.3 gives 42 quarters and then 10, while 10.8 gives 44 and then 11.
    // The shift also rounds negative values downwards.
    pos.x = static_cast<float>(Mathf::CeilToInt(pos.x / p * 4.0f) >> 2);
    pos.y = static_cast<float>(Mathf::CeilToInt(pos.y / p * 4.0f) >> 2);
    pos.z = static_cast<float>(Mathf::RoundToInt(pos.z));
    // A dot product this close to 1 means the label is practically unrotated. Half-pixel
    // corrections would not line a rotated label up with the screen grid.
    if (VE::Quaternion::Dot(t->get_localRotation(), VE::Quaternion::get_identity()) > 0.999999f)
    {
        const Pivot pv = get_pivot();
        // An odd width centred on a whole pixel has its edges on half pixels: 7 wide at 10 spans
        // 6.5 to 13.5. Moving it by 0.5 gives 7 to 14.
        if ((width % 2) != 0 && (pv == Pivot::Top || pv == Pivot::Center || pv == Pivot::Bottom))
            pos.x += 0.5f;
        if ((height % 2) != 0 && (pv == Pivot::Left || pv == Pivot::Center || pv == Pivot::Right))
            pos.y += 0.5f;
    }
    // Back from pixels to the units of the transform.
    pos.x *= p;
    pos.y *= p;
    t->set_localPosition(pos);
    t->set_localScale(scale);
}

// Snaps the position alone and leaves the scale as it is. OnFill runs this at each rebuild, so it
// must settle: a label that is already aligned has to come out unchanged.
void UILabel::MakePositionPerfect()
{
    Ref<VE::Transform> t = get_cachedTransform();
    const float p = mFont->get_pixelSize();
    const Vector3 scale = t->get_localScale();
    const int32_t size = mFont->get_size();
    // Acts just when the scale already equals the font's size in pixels and the label is
    // unrotated; at another size there is no pixel grid to match.
    if (Mathf::RoundToInt(scale.x / p) != size || Mathf::RoundToInt(scale.y / p) != size ||
        !(VE::Quaternion::Dot(t->get_localRotation(), VE::Quaternion::get_identity()) > 0.999999f))
        return;
    const Vector2 rel = get_relativeSize();
    const int32_t width = Mathf::RoundToInt(rel.x * scale.x / p);
    const int32_t height = Mathf::RoundToInt(rel.y * scale.x / p);
    const Vector3 current = t->get_localPosition();
    Vector3 pos = current;
    // x rounds down and y rounds up, and the half-pixel steps below go the opposite way, so a
    // repeated call gives the same place: x 10.5 goes to 10 and back to 10.5, y 10.5 to 11 and
    // back to 10.5.
    pos.x = Mathf::Floor(pos.x / p);
    pos.y = Mathf::Ceil(pos.y / p);
    pos.z = static_cast<float>(Mathf::RoundToInt(pos.z));
    const Pivot pv = get_pivot();
    if ((width % 2) != 0 && (pv == Pivot::Top || pv == Pivot::Center || pv == Pivot::Bottom))
        pos.x += 0.5f;
    if ((height % 2) != 0 && (pv == Pivot::Left || pv == Pivot::Center || pv == Pivot::Right))
        pos.y -= 0.5f;
    pos.x *= p;
    pos.y *= p;
    // Written just when it differs, so a rebuild does not touch the transform of a label already
    // in place.
    if (current != pos)
        t->set_localPosition(pos);
}

// Appends this label's vertices, texture coordinates and colours to the lists it is given. The
// effect copies are made from the printed vertices, so printing has to come first.
void UILabel::OnFill(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols)
{
    if (!VE::Object::op_Implicit(mFont))
        return;
    MakePositionPerfect();
    const Pivot p = get_pivot();
    // The lists may already hold vertices, so the effect passes start from here and leave earlier
    // ones alone.
    int32_t start = verts->size();
    const float panelAlpha = mPanel ? mPanel->get_alpha() : 1.0f;
    Color col = get_color();
    // The panel's alpha multiplies the label's own, so fading the panel fades its labels: 0.5 and
    // 0.5 give 0.25.
    col.a *= panelAlpha;
    if (mFont->get_premultipliedAlpha())
        col = WidgetTools::ApplyPMA(col);
    Ref<String> text = get_processedText();
    // A text whose mesh would pass the panel's vertex bound is refused before any of it
    // is built (the panel would refuse the whole draw call after the fact).
    if (const int64_t bound = VertexBound(text, mEffectStyle); bound >= UIDrawCall::kMaxVertices)
    {
        const int32_t length = text ? text->Length() : 0;
        // A label may be rebuilt many times with the same refused text. The error is logged again
        // when the length changes, or after a text that was accepted.
        if (length != mRefusedLength)
            VE::Debug::LogError(String::NewUtf8("The label \"" + objrt::ToUtf8(get_gameObject()->get_name()) +
                                                "\" refuses a text of " + std::to_string(length) +
                                                " characters: its mesh would take up to " + std::to_string(bound) +
                                                " vertices, more than a panel draws (" +
                                                std::to_string(UIDrawCall::kMaxVertices) + ")"));
        mRefusedLength = length;
        return;
    }
    mRefusedLength = -1;
    // Left-aligned text starts at the origin and needs no line width. The other pivots pass one,
    // so that the font can place shorter lines within it.
    if (p == Pivot::TopLeft || p == Pivot::Left || p == Pivot::BottomLeft)
    {
        mFont->Print(text, Color32(col), verts, uvs, cols, mEncoding, mSymbols, UIFont::Alignment::Left, 0,
                     mPremultiply);
    }
    else
    {
        // Converts the relative width into the font's own pixels: 10 at a font size of 16 is 160.
        const int32_t lineWidth = Mathf::RoundToInt(get_relativeSize().x * static_cast<float>(mFont->get_size()));
        const UIFont::Alignment a = p == Pivot::TopRight || p == Pivot::Right || p == Pivot::BottomRight
                                        ? UIFont::Alignment::Right
                                        : UIFont::Alignment::Center;
        mFont->Print(text, Color32(col), verts, uvs, cols, mEncoding, mSymbols, a, lineWidth, mPremultiply);
    }
    const Vector3 scale = get_cachedTransform()->get_localScale();
    if (mEffectStyle == Effect::None || scale.x == 0.0f || scale.y == 0.0f)
        return;
    int32_t end = verts->size();
    // Vertices are relative to the font size, so one pixel is 1/size: an effect distance of 1 at
    // size 20 moves the copy by 0.05.
    const float pixel = 1.0f / static_cast<float>(mFont->get_size());
    const float fx = pixel * mEffectDistance.x;
    const float fy = pixel * mEffectDistance.y;
    ApplyShadow(verts, uvs, cols, start, end, fx, -fy);
    // An outline is the shadow plus three more copies towards the other corners. Each pass works
    // on the vertices that the previous one appended, which are the unshifted text. Two letters
    // give 8 vertices, then 16, 24, 32 and 40, and the last 8 are the text itself.
    if (mEffectStyle == Effect::Outline)
    {
        const float passes[3][2] = {{-fx, fy}, {fx, fy}, {-fx, -fy}};
        for (const auto& pass : passes)
        {
            start = end;
            end = verts->size();
            ApplyShadow(verts, uvs, cols, start, end, pass[0], pass[1]);
        }
    }
}

// Gives an upper limit on the vertices before any are built: four for each character other than a
// space, tab or line end, times the copies the effect draws. "ab c" with an outline gives 3 * 4 *
// 5 = 60. A null text needs none.
int64_t UILabel::VertexBound(const Ref<String>& text, Effect effect)
{
    if (!text)
        return 0;
    // Counted in 64 bits, because a long text times twenty would overflow 32.
    int64_t printable = 0;
    const char16_t* chars = text->Chars();
    for (int32_t i = 0, n = text->Length(); i < n; ++i)
        if (chars[i] != u' ' && chars[i] != u'\n' && chars[i] != u'\r' && chars[i] != u'\t')
            ++printable;
    // One copy for the text, one more for the shadow, and four more for an outline. This must
    // match the number of ApplyShadow passes in OnFill.
    const int64_t copies = effect == Effect::None ? 1 : (effect == Effect::Outline ? 5 : 2);
    return printable * 4 * copies;
}

// Appends a copy of the vertices from start to end, then shifts and recolours the originals. The
// untouched copy thus ends up later in the list than the effect, so that it is drawn over it, and
// it can serve as the source of the next pass.
void UILabel::ApplyShadow(BetterList<Vector3>* verts, BetterList<Vector2>* uvs, BetterList<Color32>* cols,
                          int32_t start, int32_t end, float x, float y)
{
    Color c = mEffectColor;
    // The effect fades along with the label and its panel, on top of its own alpha.
    c.a *= get_alpha() * (mPanel ? mPanel->get_alpha() : 1.0f);
    if (VE::Object::op_Implicit(mFont) && mFont->get_premultipliedAlpha())
        c = WidgetTools::ApplyPMA(c);
    const Color32 effect(c);
    for (int32_t i = start; i < end; ++i)
    {
        verts->Add((*verts)[i]);
        uvs->Add((*uvs)[i]);
        cols->Add((*cols)[i]);
        // The reference is taken after the Add calls, so a list that grew cannot leave it pointing
        // at old storage.
        Vector3& v = (*verts)[i];
        v.x += x;
        v.y += y;
        (*cols)[i] = effect;
    }
}

namespace
{
// One preset look: font weight, text colour r, g, b, and an optional shadow with its colour er,
// eg, eb and distance dx, dy. The shadow values are not read when the flag is false.
struct StyleRow
{
    bool demibold;
    uint8_t r, g, b;
    bool shadow;
    uint8_t er, eg, eb;
    float dx, dy;
};
// Indexed by style 1..17.
constexpr StyleRow kStyles[17] = {
    {true, 217, 255, 249, true, 9, 89, 76, 5, 5},     {true, 115, 76, 0, false, 0, 0, 0, 0, 0},
    {true, 0, 94, 94, false, 0, 0, 0, 0, 0},          {true, 204, 255, 247, false, 0, 0, 0, 0, 0},
    {true, 128, 42, 0, false, 0, 0, 0, 0, 0},         {true, 255, 255, 204, false, 0, 0, 0, 0, 0},
    {true, 76, 76, 76, true, 191, 191, 191, 0, 4},    {false, 255, 255, 255, false, 0, 0, 0, 0, 0},
    {true, 102, 75, 20, false, 0, 0, 0, 0, 0},        {false, 255, 170, 0, false, 0, 0, 0, 0, 0},
    {false, 85, 255, 0, false, 0, 0, 0, 0, 0},        {false, 255, 229, 102, false, 0, 0, 0, 0, 0},
    {false, 49, 140, 125, false, 0, 0, 0, 0, 0},      {false, 255, 61, 51, false, 0, 0, 0, 0, 0},
    {false, 69, 229, 203, false, 0, 0, 0, 0, 0},      {false, 217, 181, 108, false, 0, 0, 0, 0, 0},
    {true, 255, 61, 51, false, 0, 0, 0, 0, 0},
};

// Turns byte channels into the 0 to 1 range with full alpha: 51 gives 0.2 and 255 gives 1.
VE::Color Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return VE::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}
}

// Applies a preset's font, colour and effect through the setters, so the label is marked for
// rebuilding where something changed. It needs a font to be set already; otherwise it logs an
// error and changes nothing.
void UILabel::UpdateInspectorFontSettings(MorvaFontStyle style)
{
    if (!VE::Object::op_Implicit(mFont))
    {
        D::Error(objrt::text::Concat(get_gameObject()->get_name(), String::NewUtf8(" Font is null!!")), false);
        return;
    }
    const int32_t index = static_cast<int32_t>(style);
    // Style 0 has no preset, and a number outside the table is ignored, which keeps the index
    // below within its 17 rows.
    if (index < 1 || index > 17)
        return;
    // Styles count from 1 and rows from 0: style 1 is row 0, the demibold look with a shadow at
    // distance 5, 5, and style 17 is row 16.
    const StyleRow& row = kStyles[index - 1];
    Ref<LocalizationService> service = UlviBase::Service::Get<LocalizationService>();
    // Runs before the two font fields are read from the service.
    service->FindGenericFonts();
    set_font(row.demibold ? service->m_generic_berlin_demibold : service->m_generic_berlin_regular);
    set_color(Rgb(row.r, row.g, row.b));
    if (row.shadow)
    {
        set_effectColor(Rgb(row.er, row.eg, row.eb));
        set_effectStyle(Effect::Shadow);
        set_effectDistance(Vector2(row.dx, row.dy));
    }
    else
    {
        // Turns off an effect left by an earlier preset. The stored effect colour and distance
        // stay but are not drawn.
        set_effectStyle(Effect::None);
    }
}

void UILabel::UpdateMorvaFontLabelSettings()
{
    if (!VE::Object::op_Implicit(mFont))
    {
        D::Error(objrt::text::Concat(get_gameObject()->get_name(), String::NewUtf8(" Font is null!!")), false);
        return;
    }
    D::Log(objrt::text::Concat(String::NewUtf8("Replacing Font: "), mFont->get_gameObject()->get_name()), false);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::UILabel::Effect, "", "Effect")
{
    c.Nested<game::UILabel>();
    c.Enum({{"None", 0}, {"Shadow", 1}, {"Outline", 2}});
}

// These numbers select the rows of kStyles, so a name inserted in the middle would shift the looks
// of those after it unless the table changes with it.
OBJRT_REGISTER(game::UILabel::MorvaFontStyle, "", "MorvaFontStyle")
{
    c.Nested<game::UILabel>();
    c.Enum({{"None", 0},
            {"Title_White_Shadow", 1},
            {"BlueButton_Active", 2},
            {"BlueButton_Normal", 3},
            {"BlueButton_Press", 4},
            {"RedButton_Normal", 5},
            {"RedButton_Press", 6},
            {"DisabledButton_Title", 7},
            {"White", 8},
            {"Brown_NoOutline", 9},
            {"Orange", 10},
            {"Green", 11},
            {"Yellow", 12},
            {"Grey", 13},
            {"Red", 14},
            {"Teal", 15},
            {"LightBrown", 16},
            {"Red_NoOutline", 17}});
}

OBJRT_REGISTER(game::UILabel, "", "UILabel")
{
    using T = game::UILabel;
    c.Field("mFont", &T::mFont, Private);
    // An attribute call names no field and applies to the one registered just before it, so each
    // pair must stay together when fields are moved.
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mText", &T::mText, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mMaxLineWidth", &T::mMaxLineWidth, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mEncoding", &T::mEncoding, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mMaxLineCount", &T::mMaxLineCount, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mPassword", &T::mPassword, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mShowLastChar", &T::mShowLastChar, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mEffectStyle", &T::mEffectStyle, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mEffectColor", &T::mEffectColor, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mSymbols", &T::mSymbols, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mEffectDistance", &T::mEffectDistance, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mMorvaFontStyle", &T::mMorvaFontStyle, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mLineWidth", &T::mLineWidth, Private);
    c.Attr<VantaEngine::SerializeField>();
    c.Field("mMultiline", &T::mMultiline, Private);
    c.Attr<VantaEngine::SerializeField>();
    // From here on the fields are working state and not serialized: the constructor, OnStart and
    // ProcessText produce them again.
    c.Field("mShouldBeProcessed", &T::mShouldBeProcessed, Private | NotSerialized);
    c.Field("mProcessedText", &T::mProcessedText, Private | NotSerialized);
    c.Field("mLastScale", &T::mLastScale, Private | NotSerialized);
    c.Field("mLastText", &T::mLastText, Private | NotSerialized);
    c.Field("mLastWidth", &T::mLastWidth, Private | NotSerialized);
    c.Field("mLastEncoding", &T::mLastEncoding, Private | NotSerialized);
    c.Field("mLastCount", &T::mLastCount, Private | NotSerialized);
    c.Field("mLastPass", &T::mLastPass, Private | NotSerialized);
    c.Field("mLastShow", &T::mLastShow, Private | NotSerialized);
    c.Field("mLastEffect", &T::mLastEffect, Private | NotSerialized);
    c.Field("mSize", &T::mSize, Private | NotSerialized);
    c.Field("mPremultiply", &T::mPremultiply, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Property("font", &T::get_font, &T::set_font, Public);
    c.Property("text", &T::get_text, &T::set_text, Public);
    c.Property("supportEncoding", &T::get_supportEncoding, &T::set_supportEncoding, Public);
    c.Property("symbolStyle", &T::get_symbolStyle, &T::set_symbolStyle, Public);
    c.Property("lineWidth", &T::get_lineWidth, &T::set_lineWidth, Public);
    c.Property("multiLine", &T::get_multiLine, &T::set_multiLine, Public);
    c.Property("maxLineCount", &T::get_maxLineCount, &T::set_maxLineCount, Public);
    c.Property("password", &T::get_password, &T::set_password, Public);
    c.Property("showLastPasswordChar", &T::get_showLastPasswordChar, &T::set_showLastPasswordChar, Public);
    c.Property("effectStyle", &T::get_effectStyle, &T::set_effectStyle, Public);
    c.Property("effectColor", &T::get_effectColor, &T::set_effectColor, Public);
    c.Property("effectDistance", &T::get_effectDistance, &T::set_effectDistance, Public);
    c.Property("LabelFontStyle", &T::get_LabelFontStyle, &T::set_LabelFontStyle, Public);
    // There is no setter, since the processed text is derived from the other properties.
    c.Property("processedText", &T::get_processedText, nullptr, Public);
    c.Property("material", &T::get_material, nullptr, Public | Virtual);
    c.Method("MarkAsChanged", &T::MarkAsChanged, Public | Virtual);
    c.Method("MakePixelPerfect", &T::MakePixelPerfect, Public | Virtual);
    c.Property("relativeSize", &T::get_relativeSize, nullptr, Public | Virtual);
    c.Method("OnStart", &T::OnStart, Family | Virtual);
    c.Method("MakePositionPerfect", &T::MakePositionPerfect, Public);
    c.Method("UpdateInspectorFontSettings", &T::UpdateInspectorFontSettings, Public);
    c.Method("UpdateMorvaFontLabelSettings", &T::UpdateMorvaFontLabelSettings, Public);
    c.Method("ApplyChangesToPrefab", &T::ApplyChangesToPrefab, Public);
}
