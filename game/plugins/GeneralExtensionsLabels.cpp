// Label sizing and icon layout of the general extensions. A label's font size is
// its transform's local scale (x and y the glyph size in pixels); these helpers
// change that scale, never the font.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "game/content/Text.h"
#include "game/base/D.h"
#include "game/plugins/GeneralExtensions.h"
#include "game/ui/Extensions.h"
#include "game/widgets/UIFont.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"
#include "game/widgets/WidgetMath.h"
#include "objrt/box.h"
#include "objrt/fmt.h"

#include <regex>
#include <string>
#include <vector>
#include "game/base/Alive.h"

using game::Alive;

namespace VantaExtensions
{
using game::UILabel;
using objrt::Ref;
using System::String;
using VantaEngine::GameObject;
using VantaEngine::Transform;
using VantaEngine::Vector3;

namespace
{
// The printed size of the label's text in units of the font size (colour codes not counted).
VantaEngine::Vector2 Printed(const Ref<UILabel>& label, const Ref<String>& text)
{
    // A null text is measured as an empty one, so callers can pass get_text() straight in.
    return label->get_font()->CalculatePrintedSize(text ? text : String::Empty(), true, game::UIFont::SymbolStyle::None);
}

Vector3 Scale(const Ref<UILabel>& label)
{
    return label->get_transform()->get_localScale();
}

void SetScale(const Ref<UILabel>& label, float s)
{
    // One size goes to both x and y, so a stretched label comes out with square proportions; z
    // carries no size and is kept.
    Vector3 scale = Scale(label);
    label->get_transform()->set_localScale(Vector3(s, s, scale.z));
}

// The active labels on the object and its children.
template <class F> void EachLabel(const Ref<GameObject>& object, F each)
{
    Ref<objrt::Array<Ref<UILabel>>> labels = object->GetComponentsInChildren<UILabel>();
    for (int32_t i = 0; i < labels->Length(); ++i)
        each((*labels)[i]);
}

// The text goes through the formatter only when there are arguments, so a text used without them
// may contain braces as plain characters.
Ref<String> LocalizedText(const Ref<String>& labelKey, const Ref<objrt::Array<Ref<System::Object>>>& param)
{
    Ref<String> text = game::Text::Get(labelKey);
    if (param && param->Length() > 0)
        text = objrt::fmt::Format(text, param);
    return text;
}

// The description without "<" and ">", and its tokens with their places.
struct Tokens
{
    std::string text;
    std::vector<std::pair<size_t, std::string>> found;
};
// The angle brackets are dropped before the search, so each place is a byte offset into t.text and
// not into the description. "Use <L1>" gives the text "Use L1" and one token, "L1" at 4.
Tokens FindTokens(const Ref<String>& description, const char* pattern)
{
    Tokens t;
    for (char c : objrt::ToUtf8(description))
        if (c != '<' && c != '>')
            t.text += c;
    std::regex re(pattern);
    // The iterator yields matches from left to right without overlap. Replaced and the layout
    // loops rely on that order.
    for (auto it = std::sregex_iterator(t.text.begin(), t.text.end(), re); it != std::sregex_iterator(); ++it)
        t.found.emplace_back(static_cast<size_t>(it->position()), it->str());
    return t;
}

// Copies the stretch before each token, then the replacement, and last the tail. With "__" as
// replacement, "Tap L1 now" becomes "Tap __ now"; with no tokens the text comes back unchanged.
std::string Replaced(const Tokens& t, const std::string& replacement)
{
    std::string out;
    size_t at = 0;
    for (const auto& [index, token] : t.found)
    {
        out += t.text.substr(at, index - at) + replacement;
        at = index + token.size();
    }
    return out + t.text.substr(at);
}

constexpr int kIcons = 7;
Ref<game::UISprite> Icon(const Ref<GameObject>& parent, int index)
{
    // Icons are found by name, "0" for the first token, so their order in the hierarchy doesn't
    // matter. The result is null both when there is no such child and when it has no sprite, and
    // callers must test for it.
    Ref<Transform> child = parent->get_transform()->Find(String::NewUtf8(std::to_string(index)));
    return child ? child->get_gameObject()->GetComponent<game::UISprite>() : nullptr;
}

void HideIcons(const Ref<GameObject>& parent)
{
    for (int i = 0; i < kIcons; ++i)
        if (Ref<game::UISprite> icon = Icon(parent, i))
            icon->set_enabled(false);
}

// The handler receives the boxed index first and the token text second, for instance 0 and "L1".
// Both layout methods call this before they look for the icon, so the event also comes for tokens
// that have no icon child.
void FireIcon(const Ref<UlviAction>& update, int index, const std::string& token)
{
    auto args = objrt::Array<Ref<System::Object>>::New(2);
    (*args)[0] = objrt::Box(static_cast<int32_t>(index));
    (*args)[1] = String::NewUtf8(token);
    DelegateExtensions::InvokeEvent(update, args);
}
}

// Printed units times the font size give pixels: a text 6.5 units wide at scale 20 is 130 wide.
// The label must be live and have a font, as neither is checked here.
float GeneralExtensions::GetLabelWidth(Ref<UILabel> label)
{
    return Printed(label, label->get_text()).x * Scale(label).x;
}

float GeneralExtensions::GetLabelHeight(Ref<UILabel> label)
{
    return Printed(label, label->get_text()).y * Scale(label).y;
}

// Sets the size at which the text fills the line width in one row, so it can grow a label as well
// as shrink it. With a line width of 200 and a printed width of 8 the size is 25, or 20 if
// maxHeight is 20. A maxHeight of 0 or less means no cap.
void GeneralExtensions::BestFitSize(Ref<UILabel> label, float maxHeight)
{
    if (!Alive(label))
        return;
    float w = Printed(label, label->get_text()).x;
    int32_t lw = label->get_lineWidth();
    // Without a line width there is nothing to fit to; the division below would give size 0 and
    // the text would vanish.
    if (lw == 0)
    {
        D::Warn(String::NewUtf8("This label cannot be best fitted."), false);
        return;
    }
    // An empty text has no ratio: without a cap the label stays as it is.
    if (w <= 0.0f && maxHeight <= 0.0f)
        return;
    // An empty text would divide by zero, so it takes the cap itself as its size.
    float s = w > 0.0f ? static_cast<float>(lw) / w : maxHeight;
    if (maxHeight > 0.0f && s > maxHeight)
        s = maxHeight;
    SetScale(label, s);
}

// Only shrinks. Bounds 60 high with a maxHeight of 40 at scale 30 give 40 / 60 * 30 = 20; a label
// that already fits, or a maxHeight of 0 or less, changes nothing.
void GeneralExtensions::BestFitByHeight(Ref<UILabel> label, float maxHeight)
{
    if (!Alive(label))
        return;
    float h = game::WidgetMath::CalculateRelativeWidgetBounds(label->get_transform()).get_size().y;
    if (h > maxHeight && maxHeight > 0.0f)
        SetScale(label, maxHeight / h * Scale(label).y);
}

// First raises the font size to mimWidth, then shrinks it if the text is wider than its lines
// together. The floor comes first, so the fit may still end below it. A text 10 units wide at
// scale 30 needs 300; with one line of 200 it drops to 20, while two lines offer 400 and leave it
// at 30.
void GeneralExtensions::ConstraintSize(Ref<UILabel> label, int32_t mimWidth, int32_t numLines)
{
    if (!Alive(label) || !Alive(label->get_font()))
        return;
    if (Scale(label).x < static_cast<float>(mimWidth))
        SetScale(label, static_cast<float>(mimWidth));
    float p = Printed(label, label->get_text()).x;
    float width = p * Scale(label).x;
    // The label's own line limit wins over the argument. If both are 0, the room is reckoned as
    // one line.
    if (label->get_maxLineCount() != 0)
        numLines = label->get_maxLineCount();
    float available = static_cast<float>(label->get_lineWidth()) * (numLines >= 1 ? static_cast<float>(numLines) : 1.0f);
    // A label without a line width has no room to compare with, and shrinking to it would give
    // size 0. The minimum size set above stays in force.
    if (available == 0.0f)
    {
        D::Warn(String::NewUtf8("This label cannot be constrainted."), false);
        return;
    }
    if (width <= available)
        return;
    // Must come after available is computed, which needs the old line width. A later fit of the
    // same label needs the width to be set again, because a width of 0 ends at the warning above.
    if (numLines == 1)
        label->set_lineWidth(0);
    SetScale(label, available / p);
}

void GeneralExtensions::ConstraintSize(Ref<GameObject> label, int32_t mimWidth)
{
    if (!Alive(label))
        return;
    // The 0 leaves the number of lines to each label's own limit.
    EachLabel(label, [&](const Ref<UILabel>& l) { ConstraintSize(l, mimWidth, 0); });
}

void GeneralExtensions::SetLocalizedText(Ref<UILabel> label, Ref<String> labelKey, bool autoConstraint,
                                         Ref<objrt::Array<Ref<System::Object>>> param)
{
    if (!Alive(label))
        return;
    // The text must be in place before the fit, because ConstraintSize measures what the label
    // holds.
    label->set_text(LocalizedText(labelKey, param));
    if (autoConstraint)
        ConstraintSize(label, 0, 0);
}

void GeneralExtensions::SetLocalizedText(Ref<GameObject> label, Ref<String> labelKey, bool autoConstraint,
                                         Ref<objrt::Array<Ref<System::Object>>> param)
{
    if (!Alive(label))
        return;
    // Each label is fitted to its own line width, so labels sharing one text can end up with
    // different sizes.
    EachLabel(label, [&](const Ref<UILabel>& l) { SetLocalizedText(l, labelKey, autoConstraint, param); });
}

void GeneralExtensions::SetLocalizedTextBestFit(Ref<UILabel> label, Ref<String> labelKey, float maxHeight,
                                                Ref<objrt::Array<Ref<System::Object>>> param)
{
    if (!Alive(label))
        return;
    label->set_text(LocalizedText(labelKey, param));
    // Measures the text just set. Unlike the automatic constraint of SetLocalizedText, this also
    // enlarges a short text.
    BestFitSize(label, maxHeight);
}

void GeneralExtensions::SetLocalizedTextBestFit(Ref<GameObject> label, Ref<String> labelKey, float maxHeight,
                                                Ref<objrt::Array<Ref<System::Object>>> param)
{
    if (!Alive(label))
        return;
    EachLabel(label, [&](const Ref<UILabel>& l) { SetLocalizedTextBestFit(l, labelKey, maxHeight, param); });
}

// Puts the replacement where the tokens stood and lays the icon named after each token's index
// over that gap, for the first two lines. The token places come from the text before replacement
// but are used as offsets in the text after it, so the replacement should be two bytes long, like
// a token. The object needs a child "text" with a label.
void GeneralExtensions::FormatMultipleLine(Ref<GameObject> parentObject, Ref<String> description,
                                           Ref<String> replacement, Ref<UlviAction> UpdateIcon)
{
    HideIcons(parentObject);
    Tokens t = FindTokens(description, "[LM]\\d");
    Ref<UILabel> label =
        parentObject->get_transform()->Find(String::NewUtf8("text"))->get_gameObject()->GetComponent<UILabel>();
    std::string text = Replaced(t, objrt::ToUtf8(replacement));
    label->set_text(String::NewUtf8(text));
    Vector3 labelScale = Scale(label);
    std::string rest = text;
    size_t offset = 0, k = 0;
    for (int line = 0; line < 2; ++line)
    {
        // The font measures in units of the font size, so the line width is divided by the scale:
        // 200 at scale 20 allows 10 units. In this loop, offset is where the current line starts
        // in the text.
        std::string fits = objrt::ToUtf8(label->get_font()->WrapText(
            String::NewUtf8(rest), static_cast<float>(label->get_lineWidth()) / labelScale.x, 1));
        // The subtraction is unsigned but cannot wrap below zero: tokens placed before offset were
        // used up on the first pass, which moved k past them.
        while (k < t.found.size() && t.found[k].first - offset < fits.size())
        {
            FireIcon(UpdateIcon, static_cast<int>(k), t.found[k].second);
            if (Ref<game::UISprite> icon = Icon(parentObject, static_cast<int>(k)))
            {
                std::string prefix = fits.substr(0, t.found[k].first - offset);
                float px = Printed(label, String::NewUtf8(prefix)).x;
                Vector3 iconScale = icon->get_transform()->get_localScale();
                // The half sizes move the icon's middle from the corner of its gap. An icon of 24
                // after a prefix of 3 units at label scale 20 gets x = 12 + 60 = 72, and y = -12
                // on the first line or -32 on the second.
                icon->get_transform()->set_localPosition(Vector3(iconScale.x * 0.5f + px * labelScale.x,
                                                                 -(iconScale.y * 0.5f) - line * labelScale.y, -10.0f));
                icon->set_enabled(true);
            }
            ++k;
        }
        offset = fits.size();
        rest = offset < rest.size() ? rest.substr(offset) : std::string();
    }
}

// Unlike FormatMultipleLine, this takes the tokens out of the text and sets their icons in a
// single row below it. The object needs a child "text" with a label.
void GeneralExtensions::FormatMultipleLineEx(Ref<GameObject> parentObject, Ref<String> description, float iconSize,
                                             float interval, Ref<UlviAction> UpdateIcon)
{
    HideIcons(parentObject);
    Tokens t = FindTokens(description, "[LMW]\\d");
    Ref<Transform> textTransform = parentObject->get_transform()->Find(String::NewUtf8("text"));
    Ref<UILabel> label = textTransform->get_gameObject()->GetComponent<UILabel>();
    // Undoes the shift of an earlier call, so a description without tokens leaves the text at the
    // origin.
    textTransform->set_localPosition(Vector3(0, 0, 0));
    label->set_text(String::NewUtf8(Replaced(t, "")));
    // Half the height of the text, measured only after the tokens are gone because removing them
    // can change how it wraps.
    float e = game::WidgetMath::CalculateRelativeWidgetBounds(parentObject->get_transform(), textTransform)
                  .get_extents()
                  .y;
    if (t.found.empty())
        return;
    // Lifts the text to make room for the row. With e = 30, iconSize 40 and label scale 20, the
    // text goes to 30 + 20 - 10 = 40 and the icons to -30.
    textTransform->set_localPosition(Vector3(0, e + iconSize / 2.0f - Scale(label).y / 2.0f, 0));
    float x = 0.0f;
    for (size_t k = 0; k < t.found.size(); ++k)
    {
        FireIcon(UpdateIcon, static_cast<int>(k), t.found[k].second);
        Ref<game::UISprite> icon = Icon(parentObject, static_cast<int>(k));
        if (!icon)
            continue; // more tokens than icons: the rest are not shown
        icon->get_transform()->set_localPosition(Vector3(0, 0, 0));
        icon->get_transform()->set_localPosition(
            Vector3(x + icon->get_transform()->get_localScale().x * 0.5f, -e, -10.0f));
        icon->set_enabled(true);
        // The step uses iconSize, not the sprite's own scale, so with 40 and an interval of 10 the
        // left edges lie at 0, 50 and 100.
        x += iconSize + interval;
    }
}

// Lines up the children along x in the order of their names, keeping their y and z. With n
// children they must be named "0" to n - 1 and each must have a widget, since neither lookup is
// checked.
void GeneralExtensions::FormatLine(Ref<GameObject> parentObject, game::UIWidget::Pivot pivot, float interval)
{
    using Pivot = game::UIWidget::Pivot;
    if (!Alive(parentObject))
        return;
    Ref<Transform> parent = parentObject->get_transform();
    int32_t n = parent->get_childCount();
    auto child = [&](int32_t j) { return parent->Find(String::NewUtf8(std::to_string(j))); };
    // There is one gap fewer than there are children. Extents are half sizes, hence the doubling
    // in the sums.
    float total = interval * static_cast<float>(n - 1);
    for (int32_t j = 0; j < n; ++j)
        total += 2.0f * game::WidgetMath::CalculateRelativeWidgetBounds(parent, child(j), true).get_extents().x;
    // The pivot says which point of the row lies at the parent's origin: a row 100 wide starts at
    // -50 for Center, -100 for Right and 0 for the others.
    float start = pivot == Pivot::Center ? -total / 2.0f : pivot == Pivot::Right ? -total : 0.0f;
    for (int32_t j = 0; j < n; ++j)
    {
        Ref<Transform> c = child(j);
        float w = 2.0f * game::WidgetMath::CalculateRelativeWidgetBounds(parent, c, false).get_extents().x;
        Ref<game::UIWidget> widget = c->get_gameObject()->GetComponent<game::UIWidget>();
        Pivot own = widget->get_pivot();
        // A child's position is that of its own pivot, so the same slot needs a different x for
        // each kind. A slot from -50 with width 40 gives -30 for a centred child, -50 for a left
        // one and -10 for a right one.
        float x = start + w / 2.0f;
        if (own == Pivot::TopLeft || own == Pivot::Left || own == Pivot::BottomLeft)
            x = start;
        else if (own == Pivot::TopRight || own == Pivot::Right || own == Pivot::BottomRight)
            x = start + w;
        Vector3 at = c->get_localPosition();
        c->set_localPosition(Vector3(x, at.y, at.z));
        start += w + interval;
    }
}
}
