/*
 * Sizes and places the entries of an automatic GUI layout in separate passes over a tree of
 * groups. The calculating pass works from the leaves up and stores limits and stretch weights; the
 * placing pass then hands each child a position and size from the top down. Widths have to be
 * calculated and placed before heights, because a wrapped text measures its height from the width
 * it was given. Both axes run through the same two functions, CalcAxis and SetAxis, steered by a
 * table of member pointers. During a Layout event controls add entries to a group, and in later
 * events they read the finished rectangles back in the same order. The registrations at the end
 * publish these classes to the object runtime.
 */
#include "api/GUILayoutEntries.h"

#include "api/GUI.h"
#include "api/GUILayoutUtility.h"
#include "objrt/box.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace VantaEngine
{
using objrt::Ref;
using System::String;

namespace
{
std::string LayoutNumber(float value)
{
    return objrt::ToUtf8(objrt::fmt::ToString(value));
}

// Halves away from zero, on the unrounded value.
float RoundAway(float value)
{
    return std::round(value);
}

// A NaN size or position counts as 0: an entry given NaN limits gets an empty
// rectangle, and its neighbours are placed as if it were empty.
float Sized(float value)
{
    return std::isnan(value) ? 0.0f : value;
}

// The lower limit is tested first and so wins when the limits cross: 5 with lo 10 and hi 3 gives
// 10. std::clamp would be undefined for such limits. A NaN value fails both tests and comes back
// unchanged, so callers that can produce one wrap the result in Sized.
float ClampLimits(float value, float lo, float hi)
{
    if (value < lo)
        return lo;
    if (value > hi)
        return hi;
    return value;
}

// One axis of the layout: the entry's limits and weight along it, the margin sides,
// the group's totals, and the style's stretch and fixed size.
struct LayoutAxis
{
    float GUILayoutEntry::*min;
    float GUILayoutEntry::*max;
    int32_t GUILayoutEntry::*stretch;
    // Near is left or top, far is right or bottom.
    int32_t (RectOffset::*nearSide)();
    int32_t (RectOffset::*farSide)();
    float GUILayoutGroup::*childMin;
    float GUILayoutGroup::*childMax;
    int32_t GUILayoutGroup::*stretchableCount;
    bool GUILayoutGroup::*userSpecified;
    // Only CalcAxis reads these two style getters: a stretching style adds one to the group's
    // weight, and a nonzero fixed size replaces its limits.
    bool (GUIStyle::*styleStretches)();
    float (GUIStyle::*styleFixed)();
    float Rect::*position;
    float Rect::*size;
    // Whether children of a group with this orientation add up along the axis.
    bool Stacks(const GUILayoutGroup& g) const { return isHeight ? g.isVertical : !g.isVertical; }
    // Also picks which virtual methods SizeAlong and PlaceAlong call. Stacks compares it with the
    // orientation: a vertical group adds its children up in height and overlaps them in width, a
    // horizontal one the other way round.
    bool isHeight;
};

// The initialisers are matched to the members of LayoutAxis by position. Many neighbours share a
// type, such as min and max or the near and far sides, so a swapped pair would still compile and
// silently mix up the layout.
const LayoutAxis kLayoutWidth = {&GUILayoutEntry::minWidth,
                                 &GUILayoutEntry::maxWidth,
                                 &GUILayoutEntry::stretchWidth,
                                 &RectOffset::get_left,
                                 &RectOffset::get_right,
                                 &GUILayoutGroup::childMinWidth,
                                 &GUILayoutGroup::childMaxWidth,
                                 &GUILayoutGroup::stretchableCountX,
                                 &GUILayoutGroup::userSpecifiedWidth,
                                 &GUIStyle::get_stretchWidth,
                                 &GUIStyle::get_fixedWidth,
                                 &Rect::m_XMin,
                                 &Rect::m_Width,
                                 false};
// Must mirror the width table entry by entry, with top and bottom standing for the near and far
// sides.
const LayoutAxis kLayoutHeight = {&GUILayoutEntry::minHeight,
                                  &GUILayoutEntry::maxHeight,
                                  &GUILayoutEntry::stretchHeight,
                                  &RectOffset::get_top,
                                  &RectOffset::get_bottom,
                                  &GUILayoutGroup::childMinHeight,
                                  &GUILayoutGroup::childMaxHeight,
                                  &GUILayoutGroup::stretchableCountY,
                                  &GUILayoutGroup::userSpecifiedHeight,
                                  &GUIStyle::get_stretchHeight,
                                  &GUIStyle::get_fixedHeight,
                                  &Rect::m_YMin,
                                  &Rect::m_Height,
                                  true};

// Turns a missing margin into a null-reference exception, so the layout loops can dereference the
// result without a test of their own.
Ref<RectOffset> EntryMargin(const Ref<GUILayoutEntry>& e)
{
    Ref<RectOffset> m = e->get_margin();
    if (!m)
        objrt::ThrowNullReference();
    return m;
}

Ref<GUIStyle> EntryStyle(const Ref<GUILayoutEntry>& e)
{
    if (!e->m_Style)
        objrt::ThrowNullReference();
    return e->m_Style;
}

// The call goes to the child's own version, so a nested group stores its rectangle and then places
// its own children before control returns here.
void PlaceAlong(GUILayoutEntry& e, const LayoutAxis& a, float position, float size)
{
    if (a.isHeight)
        e.SetVertical(position, size);
    else
        e.SetHorizontal(position, size);
}

// Brings the child's limits up to date before the parent reads them; for a nested group this sizes
// the whole subtree.
void SizeAlong(GUILayoutEntry& e, const LayoutAxis& a)
{
    if (a.isHeight)
        e.CalcHeight();
    else
        e.CalcWidth();
}

// The six size options carry a boxed float, while the stretch and spacing options carry a boxed
// int32. The reader has to match the option type, which is why there are two.
float OptionFloat(const Ref<GUILayoutOption>& option)
{
    return objrt::Unbox<float>(option->value);
}

int32_t OptionInt(const Ref<GUILayoutOption>& option)
{
    return objrt::Unbox<int32_t>(option->value);
}

// A null element in the array throws. A null array is the caller's concern: both ApplyOptions
// methods return before they get here.
Ref<GUILayoutOption> LayoutOptionAt(const Ref<GUILayoutOptionArray>& options, int32_t i)
{
    Ref<GUILayoutOption> option = (*options)[i];
    if (!option)
        objrt::ThrowNullReference();
    return option;
}
} // namespace

// ---- GUILayoutOption ----

void GUILayoutOption::ctor(Type _type, Ref<System::Object> _value)
{
    // The value is kept boxed and is not checked against the type here; it is unboxed when an
    // entry applies the option.
    type = _type;
    value = _value;
}

// ---- GUILayoutEntry ----

void GUILayoutEntry::ctor(float _minWidth, float _maxWidth, float _minHeight, float _maxHeight, Ref<GUIStyle> _style)
{
    rect = Rect(0, 0, 0, 0);
    // Gives the entry a style before set_style runs, and set_style then replaces it and derives
    // the stretch flags.
    m_Style = GUIStyle::get_none();
    minWidth = _minWidth;
    maxWidth = _maxWidth;
    minHeight = _minHeight;
    maxHeight = _maxHeight;
    // This constructor accepts a null style and falls back to the empty one. The overload with
    // options has no such fallback, so a null style throws there from ApplyStyleSettings.
    if (!_style)
        _style = GUIStyle::get_none();
    set_style(_style);
}

void GUILayoutEntry::ctor(float _minWidth, float _maxWidth, float _minHeight, float _maxHeight, Ref<GUIStyle> _style,
                          Ref<GUILayoutOptionArray> options)
{
    rect = Rect(0, 0, 0, 0);
    m_Style = GUIStyle::get_none();
    minWidth = _minWidth;
    maxWidth = _maxWidth;
    minHeight = _minHeight;
    maxHeight = _maxHeight;
    set_style(_style);
    // Options come after the style so that they can override the stretch flags the style has just
    // set.
    ApplyOptions(options);
}

void GUILayoutEntry::set_style(Ref<GUIStyle> value)
{
    m_Style = value;
    // Virtual call: a group's version also copies the margin into m_Margin, so that object has to
    // exist by the time a group's style is first set.
    ApplyStyleSettings(value);
}

Ref<RectOffset> GUILayoutEntry::get_margin()
{
    if (!m_Style)
        objrt::ThrowNullReference();
    return m_Style->get_margin();
}

void GUILayoutEntry::SetHorizontal(float x, float width)
{
    // Only the horizontal half of the rectangle changes; the vertical half waits for SetVertical.
    rect.m_XMin = Sized(x);
    rect.m_Width = Sized(width);
}

void GUILayoutEntry::SetVertical(float y, float height)
{
    rect.m_YMin = Sized(y);
    rect.m_Height = Sized(height);
}

void GUILayoutEntry::ApplyStyleSettings(Ref<GUIStyle> style)
{
    if (!style)
        objrt::ThrowNullReference();
    // A fixed size in the style rules out stretching on that axis, even when the style also asks
    // to stretch. The size limits are left alone here.
    stretchWidth = style->get_fixedWidth() == 0 && style->get_stretchWidth() ? 1 : 0;
    stretchHeight = style->get_fixedHeight() == 0 && style->get_stretchHeight() ? 1 : 0;
    m_Style = style;
}

void GUILayoutEntry::ApplyOptions(Ref<GUILayoutOptionArray> options)
{
    if (!options)
        return;
    // Options apply in array order, and each one adjusts the opposite limit so that the two do not
    // cross. Starting from 0 and 0, minWidth 50 followed by maxWidth 30 ends at 30-30, while
    // maxWidth 30 followed by minWidth 50 ends at 50-50.
    for (int32_t i = 0; i < options->Length(); ++i)
    {
        Ref<GUILayoutOption> option = LayoutOptionAt(options, i);
        switch (option->type)
        {
        case GUILayoutOption::Type::fixedWidth:
            minWidth = maxWidth = OptionFloat(option);
            // Fixed and maximum sizes switch stretching off, since a stretching child is allowed
            // to grow past its maximum. A minimum leaves the flag as it was.
            stretchWidth = 0;
            break;
        case GUILayoutOption::Type::fixedHeight:
            minHeight = maxHeight = OptionFloat(option);
            stretchHeight = 0;
            break;
        case GUILayoutOption::Type::minWidth:
            minWidth = OptionFloat(option);
            if (maxWidth < minWidth)
                maxWidth = minWidth;
            break;
        case GUILayoutOption::Type::maxWidth:
            maxWidth = OptionFloat(option);
            if (minWidth > maxWidth)
                minWidth = maxWidth;
            stretchWidth = 0;
            break;
        case GUILayoutOption::Type::minHeight:
            minHeight = OptionFloat(option);
            if (maxHeight < minHeight)
                maxHeight = minHeight;
            break;
        case GUILayoutOption::Type::maxHeight:
            maxHeight = OptionFloat(option);
            if (minHeight > maxHeight)
                minHeight = maxHeight;
            stretchHeight = 0;
            break;
        case GUILayoutOption::Type::stretchWidth:
            // The number is a weight, not just a flag: SetAxis gives a child with stretch 2 twice
            // the surplus of a child with stretch 1.
            stretchWidth = OptionInt(option);
            break;
        case GUILayoutOption::Type::stretchHeight:
            stretchHeight = OptionInt(option);
            break;
        // Spacing means something only to a group, whose override reads it in a second loop. The
        // align and equalSize options have no effect in either loop.
        default:
            break;
        }
    }
    // A maximum of 0 stands for "not set" and must survive this correction, because groups and
    // word-wrapped entries fill it in later. Limits of 20 and 10 become 20 and 20, but 20 and 0
    // stay as they are.
    if (maxWidth != 0 && maxWidth < minWidth)
        maxWidth = minWidth;
    if (maxHeight != 0 && maxHeight < minHeight)
        maxHeight = minHeight;
}

bool GUILayoutEntry::IsSpace()
{
    // Spaces are recognised by the identity of their style object, not by its contents. While no
    // space style exists the answer is false, even for an entry without a style.
    System::Object* space = GUILayoutUtility::S().s_SpaceStyle.Raw();
    return space && m_Style.Raw() == space;
}

Ref<String> GUILayoutEntry::EntryText()
{
    // The indent is shared by all entries and raised by a group while it prints its children.
    // Clamping keeps a negative value from turning into a huge unsigned length.
    std::string text(static_cast<std::size_t>(std::max(S().indent, 0)), ' ');
    std::string styleName = m_Style ? objrt::ToUtf8(m_Style->get_name()) : std::string("NULL");
    text += klass()->FullName() + "-" + styleName;
    // Each axis prints as start and end, not start and size: x 10 with width 50 shows the range
    // from 10 to 60. A plus sign after the limits marks a nonzero stretch weight.
    text += " (x:" + LayoutNumber(rect.m_XMin) + "-" + LayoutNumber(rect.m_XMin + rect.m_Width) +
            ", y:" + LayoutNumber(rect.m_YMin) + "-" + LayoutNumber(rect.m_YMin + rect.m_Height) + ")";
    text += "   -   W: " + LayoutNumber(minWidth) + "-" + LayoutNumber(maxWidth) + (stretchWidth != 0 ? "+" : "");
    text += ", H: " + LayoutNumber(minHeight) + "-" + LayoutNumber(maxHeight) + (stretchHeight != 0 ? "+" : "");
    return String::NewUtf8(text);
}

Ref<String> GUILayoutEntry::ToString()
{
    return EntryText();
}

// ---- GUIWordWrapSizer ----

void GUIWordWrapSizer::ctor(Ref<GUIStyle> _style, Ref<GUIContent> _content, Ref<GUILayoutOptionArray> options)
{
    GUILayoutEntry::ctor(0, 0, 0, 0, _style);
    // The entry makes its own GUIContent from the one passed in, because it measures the content
    // later, in the calculating passes.
    content = objrt::New<GUIContent>(_content);
    GUILayoutEntry::ApplyOptions(options);
    // CalcHeight overwrites minHeight and maxHeight, so the heights set by options are remembered
    // separately. Without these copies a second pass would take its own earlier result for a
    // forced height.
    forcedMinHeight = minHeight;
    forcedMaxHeight = maxHeight;
}

void GUIWordWrapSizer::CalcWidth()
{
    // Zero means no option set this limit. Only the unset ones are measured, so a given minimum or
    // maximum survives.
    if (minWidth != 0 && maxWidth != 0)
        return;
    float smallest = 0, largest = 0;
    EntryStyle(Ref<GUILayoutEntry>(this))->CalcMinMaxWidth(content, smallest, largest);
    if (minWidth == 0)
        minWidth = smallest;
    if (maxWidth == 0)
        maxWidth = largest;
}

void GUIWordWrapSizer::CalcHeight()
{
    // With both heights forced, the text need not be measured. A single minHeight option of 40 is
    // enough for that, since ApplyOptions raises the maximum from 0 to 40 as well.
    if (forcedMinHeight != 0 && forcedMaxHeight != 0)
        return;
    // Uses the width stored by SetHorizontal, so the text is wrapped as it will be drawn. Run
    // before the horizontal pass, this would measure against a stale or zero width.
    float h = EntryStyle(Ref<GUILayoutEntry>(this))->CalcHeight(content, rect.m_Width);
    minHeight = forcedMinHeight != 0 ? forcedMinHeight : h;
    maxHeight = forcedMaxHeight != 0 ? forcedMaxHeight : h;
}

// ---- GUIGridSizer ----

void GUIGridSizer::ctor(Ref<ContentArray> contents, int32_t _xCount, Ref<GUIStyle> buttonStyle,
                        Ref<GUILayoutOptionArray> options)
{
    // -1 marks a button size that is still undecided. The steps below fill it from the style's
    // fixed size, then from the options, then from the measured contents, and each step leaves
    // decided values alone.
    minButtonWidth = maxButtonWidth = minButtonHeight = maxButtonHeight = -1;
    GUILayoutEntry::ctor(0, 0, 0, 0, GUIStyle::get_none());
    if (!contents)
        objrt::ThrowNullReference();
    count = contents->Length();
    xCount = _xCount;
    // Makes the button style the style of the whole grid and throws if it is null, which lets the
    // code below use buttonStyle unchecked.
    ApplyStyleSettings(buttonStyle);
    ApplyOptions(options);
    // Without columns or contents there is nothing to divide the space among. Returning here
    // avoids a division by zero columns and leaves the limits as the options set them.
    if (xCount == 0 || count == 0)
        return;

    Ref<RectOffset> margin = buttonStyle->get_margin();
    const int32_t rows = get_rows();
    // Total space between columns, with adjoining margins collapsed to the larger one. Margins of
    // 4 left and 6 right with 3 columns give 6 * 2 = 12; the outer margins are not included.
    const float hs = static_cast<float>(std::max(margin->get_left(), margin->get_right()) * (xCount - 1));
    const float vs = static_cast<float>(std::max(margin->get_top(), margin->get_bottom()) * (rows - 1));
    if (buttonStyle->get_fixedWidth() != 0)
        minButtonWidth = maxButtonWidth = buttonStyle->get_fixedWidth();
    if (buttonStyle->get_fixedHeight() != 0)
        minButtonHeight = maxButtonHeight = buttonStyle->get_fixedHeight();
    if (minButtonWidth == -1)
    {
        // Options limit the whole grid, so the gaps come off before the rest is shared out: a
        // minWidth of 312 with gaps of 12 and 3 columns gives buttons of 100.
        if (minWidth != 0)
            minButtonWidth = (minWidth - hs) / xCount;
        if (maxWidth != 0)
            maxButtonWidth = (maxWidth - hs) / xCount;
    }
    if (minButtonHeight == -1)
    {
        if (minHeight != 0)
            minButtonHeight = (minHeight - vs) / rows;
        if (maxHeight != 0)
            maxButtonHeight = (maxHeight - vs) / rows;
    }
    // Measures the contents only if some limit is still open. All cells share one size, so the
    // widest and the tallest content decide, and these may be two different items.
    if (minButtonWidth == -1 || maxButtonWidth == -1 || minButtonHeight == -1 || maxButtonHeight == -1)
    {
        float cw = 0, ch = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            Vector2 size = buttonStyle->CalcSize((*contents)[i]);
            cw = std::max(cw, size.x);
            ch = std::max(ch, size.y);
        }
        // The minimum is settled first, held down by a known maximum: contents 80 wide under a
        // maximum of 60 give 60. An open maximum is then raised to at least that minimum.
        if (minButtonWidth == -1)
            minButtonWidth = maxButtonWidth != -1 ? std::min(cw, maxButtonWidth) : cw;
        if (maxButtonWidth == -1)
            maxButtonWidth = minButtonWidth != -1 ? std::max(cw, minButtonWidth) : cw;
        if (minButtonHeight == -1)
            minButtonHeight = maxButtonHeight != -1 ? std::min(ch, maxButtonHeight) : ch;
        if (maxButtonHeight == -1)
        {
            if (minButtonHeight != -1)
                maxHeight = std::max(maxHeight, minButtonHeight);
            maxButtonHeight = maxHeight;
        }
    }
    // Converts the cell sizes back into limits for the whole grid, replacing what the options had
    // put there. Three buttons of 100 with gaps of 12 give 312.
    minWidth = hs + minButtonWidth * xCount;
    maxWidth = hs + maxButtonWidth * xCount;
    minHeight = vs + minButtonHeight * rows;
    maxHeight = vs + maxButtonHeight * rows;
}

Rect GUIGridSizer::GetRect(Ref<ContentArray> contents, int32_t xCount, Ref<GUIStyle> style,
                           Ref<GUILayoutOptionArray> options)
{
    // In a Layout event the grid is only recorded, and the caller gets an empty rectangle. Other
    // events read the result by position through GetNext, so a caller must make the same calls in
    // the same order in both.
    Ref<Event> current = Event::get_current();
    if (!current)
        objrt::ThrowNullReference();
    Ref<GUILayoutGroup> top = GUILayoutUtility::S().current->topLevel;
    if (!top)
        objrt::ThrowNullReference();
    switch (current->get_type())
    {
    case EventType::Layout:
        top->Add(objrt::New<GUIGridSizer>(contents, xCount, style, options));
        return Rect(0, 0, 0, 0);
    case EventType::Used:
        // A used event gets the shared dummy rectangle and does not advance the group's cursor.
        return GUILayoutEntry::S().kDummyRect;
    default:
        return top->GetNext()->rect;
    }
}

// ---- GUILayoutGroup ----

void GUILayoutGroup::ctor()
{
    entries = objrt::New<EntryList>();
    isVertical = true;
    resetCoords = false;
    spacing = 0;
    sameSize = true;
    isWindow = false;
    windowID = -1;
    cursor = 0;
    stretchableCountX = stretchableCountY = 100;
    userSpecifiedWidth = userSpecifiedHeight = false;
    childMinWidth = childMaxWidth = childMinHeight = childMaxHeight = 100;
    // Has to come before the base constructor, which sets the style and so reaches this class's
    // ApplyStyleSettings, where the sides of m_Margin are written.
    m_Margin = objrt::New<RectOffset>();
    GUILayoutEntry::ctor(0, 0, 0, 0, GUIStyle::get_none());
}

void GUILayoutGroup::Add(Ref<GUILayoutEntry> e)
{
    entries->Add(e);
}

Ref<GUILayoutEntry> GUILayoutGroup::GetNext()
{
    // Entries come back in the order Add received them, one per call. Asking for more than were
    // added throws, and the cursor then stays where it was.
    const int32_t n = entries->get_Count();
    if (cursor < n)
        return entries->get_Item(cursor++);
    Ref<Event> current = Event::get_current();
    if (!current)
        objrt::ThrowNullReference();
    Ref<String> type = objrt::fmt::ToString(objrt::Box(current->get_rawType()));
    std::string message = "Getting control " + std::to_string(cursor) + "'s position in a group with only " +
                          std::to_string(n) + " controls when doing " + objrt::ToUtf8(type) + "\nAborting";
    objrt::ThrowArgument(message.c_str());
}

void GUILayoutGroup::ApplyStyleSettings(Ref<GUIStyle> style)
{
    // The base version throws on a null style, so the style can be used freely after it.
    GUILayoutEntry::ApplyStyleSettings(style);
    Ref<RectOffset> margin = style->get_margin();
    // The sides are copied one by one because CalcAxis later writes into m_Margin. Holding the
    // style's own margin object instead would change every other user of that style.
    m_Margin->set_left(margin->get_left());
    m_Margin->set_right(margin->get_right());
    m_Margin->set_top(margin->get_top());
    m_Margin->set_bottom(margin->get_bottom());
}

void GUILayoutGroup::ApplyOptions(Ref<GUILayoutOptionArray> options)
{
    if (!options)
        return;
    // The base loop handles sizes and stretch; the loop below goes through the same options again
    // for what only a group needs.
    GUILayoutEntry::ApplyOptions(options);
    for (int32_t i = 0; i < options->Length(); ++i)
    {
        Ref<GUILayoutOption> option = LayoutOptionAt(options, i);
        switch (option->type)
        {
        case GUILayoutOption::Type::fixedWidth:
        case GUILayoutOption::Type::minWidth:
        case GUILayoutOption::Type::maxWidth:
            userSpecifiedHeight = true;
            break;
        case GUILayoutOption::Type::fixedHeight:
        case GUILayoutOption::Type::minHeight:
        case GUILayoutOption::Type::maxHeight:
            userSpecifiedWidth = true;
            break;
        case GUILayoutOption::Type::spacing:
            spacing = static_cast<float>(OptionInt(option));
            break;
        default:
            break;
        }
    }
}

namespace
{
// The sizing pass of a group along one axis.
void CalcAxis(GUILayoutGroup& g, const LayoutAxis& a)
{
    // Limits serve as both input and result here: a maximum of 0 is read as unset and then filled
    // in. A second run on the same group would take the stored maximum for a given one and clear
    // the stretch weight.
    Ref<GUIStyle> style = EntryStyle(Ref<GUILayoutEntry>(&g));
    Ref<RectOffset> padding = style->get_padding();
    const int32_t n = g.entries->get_Count();
    // An empty group is exactly as large as its padding. The child totals are not updated, which
    // is harmless because SetAxis also stops early for an empty group.
    if (n == 0)
    {
        const float pad = static_cast<float>(a.isHeight ? padding->get_vertical() : padding->get_horizontal());
        g.*a.min = g.*a.max = pad;
        return;
    }
    g.*a.min = Sized(g.*a.min);
    g.*a.max = Sized(g.*a.max);
    g.*a.childMin = g.*a.childMax = 0;
    g.*a.stretchableCount = 0;
    int32_t nearMargin = 0, farMargin = 0;
    if (!a.Stacks(g))
    {
        // Children overlap along this axis: the smallest outer margins become the group's.
        bool first = true;
        for (int32_t i = 0; i < n; ++i)
        {
            Ref<GUILayoutEntry> child = g.entries->get_Item(i);
            SizeAlong(*child, a);
            Ref<RectOffset> m = EntryMargin(child);
            // Across the stacking direction a space adds neither size nor margins. Its stretch
            // weight is still counted below.
            if (!child->IsSpace())
            {
                const int32_t mNear = ((*m).*a.nearSide)(), mFar = ((*m).*a.farSide)();
                if (first)
                {
                    nearMargin = mNear;
                    farMargin = mFar;
                }
                else
                {
                    nearMargin = std::min(nearMargin, mNear);
                    farMargin = std::min(farMargin, mFar);
                }
                // Widths carry the children's margins; heights of a row do not.
                const float extent = a.isHeight ? 0.0f : static_cast<float>(mNear + mFar);
                // The widest child counts with its margins. A child of 100 with margins 4 and 4
                // needs 108, one of 90 with margins 10 and 10 needs 110, so the total is 110.
                g.*a.childMin = std::max(g.*a.childMin, Sized((*child).*a.min) + extent);
                g.*a.childMax = std::max(g.*a.childMax, Sized((*child).*a.max) + extent);
                first = false;
            }
            g.*a.stretchableCount += (*child).*a.stretch;
        }
        if (!a.isHeight)
        {
            // Takes out the margins that become the group's own, so they are not counted twice. In
            // that example 110 - (4 + 4) leaves 102.
            g.*a.childMin -= static_cast<float>(nearMargin + farMargin);
            g.*a.childMax -= static_cast<float>(nearMargin + farMargin);
        }
    }
    else
    {
        // Children add up along this axis, neighbouring margins collapsed to the larger.
        bool first = true;
        // Far margin of the latest child that is not a space. A space does not reset it, so the
        // margins on both sides of a space still collapse into one gap.
        int32_t last = 0;
        for (int32_t i = 0; i < n; ++i)
        {
            Ref<GUILayoutEntry> child = g.entries->get_Item(i);
            SizeAlong(*child, a);
            Ref<RectOffset> m = EntryMargin(child);
            if (child->IsSpace())
            {
                g.*a.childMin += Sized((*child).*a.min);
                g.*a.childMax += Sized((*child).*a.max);
            }
            else
            {
                // The first gap is 0 because the leading margin is dealt with after the loop. With
                // spacing 2, a child of 100 with far margin 6 and a child of 50 with near margin
                // 10 add up to 102 + 62 = 164.
                const int32_t gap = first ? 0 : std::max(last, ((*m).*a.nearSide)());
                g.*a.childMin += Sized((*child).*a.min) + g.spacing + static_cast<float>(gap);
                g.*a.childMax += Sized((*child).*a.max) + g.spacing + static_cast<float>(gap);
                last = ((*m).*a.farSide)();
                first = false;
            }
            g.*a.stretchableCount += (*child).*a.stretch;
        }
        // Each child other than a space added one spacing, but two children have only one gap
        // between them. The 164 above becomes 162.
        g.*a.childMin -= g.spacing;
        g.*a.childMax -= g.spacing;
        Ref<RectOffset> firstMargin = EntryMargin(g.entries->get_Item(0));
        // The outermost margins were left out of the totals. They are merged with the padding
        // below or become the group's own margin.
        nearMargin = ((*firstMargin).*a.nearSide)();
        farMargin = last;
    }

    float padNear = 0, padFar = 0;
    // A group with a style of its own keeps the children's outer margins inside, merged with its
    // padding: padding 5 and margin 8 give 8. An unstyled group passes them outward through
    // m_Margin, where the parent can collapse them with those of its neighbours.
    if (style.Raw() != GUIStyle::get_none().Raw() || g.*a.userSpecified)
    {
        padNear = static_cast<float>(std::max(((*padding).*a.nearSide)(), nearMargin));
        padFar = static_cast<float>(std::max(((*padding).*a.farSide)(), farMargin));
    }
    else if (a.isHeight)
    {
        g.m_Margin->set_top(nearMargin);
        g.m_Margin->set_bottom(farMargin);
    }
    else
    {
        g.m_Margin->set_left(nearMargin);
        g.m_Margin->set_right(farMargin);
    }
    // A given minimum can enlarge the group but cannot make it smaller than its children need.
    g.*a.min = std::max(g.*a.min, g.*a.childMin + padNear + padFar);
    if (g.*a.max == 0)
    {
        // The group takes over its children's weights, so its parent gives it a share of the
        // surplus that it can pass on to them.
        g.*a.stretch += g.*a.stretchableCount + (((*style).*a.styleStretches)() ? 1 : 0);
        g.*a.max = g.*a.childMax + padNear + padFar;
    }
    else
    {
        g.*a.stretch = 0;
    }
    g.*a.max = std::max(g.*a.max, g.*a.min);
    // A fixed size in the style has the last word over options and children alike.
    const float fixedSize = ((*style).*a.styleFixed)();
    if (fixedSize != 0)
    {
        g.*a.min = g.*a.max = fixedSize;
        g.*a.stretch = 0;
    }
}

// The placing pass of a group along one axis.
void SetAxis(GUILayoutGroup& g, const LayoutAxis& a, float position, float size)
{
    // Relies on the child totals, the stretch count and m_Margin that CalcAxis stored for this
    // axis, so the matching calculating pass has to come first.
    position = Sized(position);
    size = Sized(size);
    g.rect.*a.position = position;
    g.rect.*a.size = size;
    const int32_t n = g.entries->get_Count();
    if (n == 0)
        return;
    Ref<GUIStyle> style = EntryStyle(Ref<GUILayoutEntry>(&g));
    const bool styled = style.Raw() != GUIStyle::get_none().Raw();
    Ref<RectOffset> padding = style->get_padding();
    // With resetCoords the children are placed relative to the group's own corner; otherwise they
    // share the coordinates of the group's position.
    float base = g.resetCoords ? 0.0f : position;

    if (!a.Stacks(g))
    {
        // Every child across the full size.
        const float groupNear = static_cast<float>(((*g.m_Margin).*a.nearSide)());
        const float groupFar = static_cast<float>(((*g.m_Margin).*a.farSide)());
        for (int32_t i = 0; i < n; ++i)
        {
            Ref<GUILayoutEntry> child = g.entries->get_Item(i);
            Ref<RectOffset> m = EntryMargin(child);
            const int32_t mNear = ((*m).*a.nearSide)(), mFar = ((*m).*a.farSide)();
            float childPosition, childSize;
            if (styled)
            {
                // Margin and padding overlap rather than add up: margin 4 and padding 10 on both
                // sides of a size of 200 leave 180, starting 10 in.
                const int32_t l = std::max(mNear, ((*padding).*a.nearSide)());
                const int32_t r = std::max(mFar, ((*padding).*a.farSide)());
                childPosition = base + static_cast<float>(l);
                childSize = size - static_cast<float>(r) - static_cast<float>(l);
            }
            else
            {
                childPosition = base - groupNear + static_cast<float>(mNear);
                childSize = size + groupNear + groupFar - static_cast<float>(mNear + mFar);
            }
            // A child with a stretch weight fills the space whatever its limits are; one without
            // is held to them, and the minimum wins if they cross.
            if ((*child).*a.stretch == 0)
                childSize = ClampLimits(childSize, Sized((*child).*a.min), Sized((*child).*a.max));
            PlaceAlong(*child, a, childPosition, childSize);
        }
        return;
    }

    // Children side by side: first every child moves the same fraction from its minimum
    // towards its maximum; the rest beyond the maximums goes to the stretchable ones.
    if (styled)
    {
        // The children's totals exclude the outer space, so it has to come off the size before the
        // two are compared.
        int32_t padNear = ((*padding).*a.nearSide)();
        int32_t padFar = ((*padding).*a.farSide)();
        Ref<RectOffset> firstMargin = EntryMargin(g.entries->get_Item(0));
        Ref<RectOffset> lastMargin = EntryMargin(g.entries->get_Item(n - 1));
        padNear = std::max(padNear, ((*firstMargin).*a.nearSide)());
        padFar = std::max(padFar, ((*lastMargin).*a.farSide)());
        base += static_cast<float>(padNear);
        size -= static_cast<float>(padNear + padFar);
    }
    // Spacing is paid once per gap and cannot be shared out, so it is taken off first.
    const float avail = size - g.spacing * static_cast<float>(n - 1);
    const float childMin = g.*a.childMin, childMax = g.*a.childMax;
    float t = 0;
    // With 150 available between totals of 100 and 200, t is 0.5 and a child with limits 20 and 60
    // gets 40. Equal totals skip the division by zero, and an infinite size over an infinite range
    // gives NaN, which Sized turns into 0.
    if (childMin != childMax)
        t = Sized(ClampLimits((avail - childMin) / (childMax - childMin), 0.0f, 1.0f));
    float extra = 0;
    // Surplus exists only beyond the maximums and needs a weight to divide by. With 260 available,
    // a maximum of 200 and a count of 3, each unit of weight is worth 20.
    if (avail > childMax && g.*a.stretchableCount >= 1)
        extra = (avail - childMax) / static_cast<float>(g.*a.stretchableCount);

    float cursorPosition = base;
    bool first = true;
    int32_t last = 0;
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<GUILayoutEntry> child = g.entries->get_Item(i);
        const float childLow = Sized((*child).*a.min), childHigh = Sized((*child).*a.max);
        // Written so that an infinite limit or share never meets a zero factor.
        float w = t == 0 || childLow == childHigh ? childLow : childLow + (childHigh - childLow) * t;
        if ((*child).*a.stretch != 0)
            w += extra * static_cast<float>((*child).*a.stretch);
        w = Sized(w);
        // Repeats the margin rule of CalcAxis. The two have to agree, or the children would not
        // fill the size that was calculated for them.
        if (!child->IsSpace())
        {
            Ref<RectOffset> m = EntryMargin(child);
            const int32_t gap = first ? 0 : std::max(last, ((*m).*a.nearSide)());
            cursorPosition += static_cast<float>(gap);
            last = ((*m).*a.farSide)();
            first = false;
        }
        // Only the values handed to the child are rounded; the running position keeps its
        // fraction, so rounding errors do not pile up. Three children of 33.4 without gaps start
        // at 0, 33 and 67.
        PlaceAlong(*child, a, RoundAway(cursorPosition), RoundAway(w));
        cursorPosition += w + g.spacing;
    }
}
} // namespace

void GUILayoutGroup::CalcWidth()
{
    CalcAxis(*this, kLayoutWidth);
}

void GUILayoutGroup::CalcHeight()
{
    // Belongs after SetHorizontal on the same tree, when every child knows its final width.
    CalcAxis(*this, kLayoutHeight);
}

void GUILayoutGroup::SetHorizontal(float x, float width)
{
    SetAxis(*this, kLayoutWidth, x, width);
}

void GUILayoutGroup::SetVertical(float y, float height)
{
    SetAxis(*this, kLayoutHeight, y, height);
}

Ref<String> GUILayoutGroup::ToString()
{
    Statics& s = S();
    const std::string indent(static_cast<std::size_t>(std::max(s.indent, 0)), ' ');
    std::string text = indent + objrt::ToUtf8(EntryText()) + " Margins: " + LayoutNumber(childMinHeight) + " {\n";
    // Children read the shared indent in EntryText, so raising it by 4 nests them one level
    // deeper. It is lowered again after the loop, and the closing brace uses the indent saved at
    // the start.
    s.indent += 4;
    const int32_t n = entries->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<GUILayoutEntry> child = entries->get_Item(i);
        text += objrt::ToUtf8(child ? child->ToString() : Ref<String>()) + "\n";
    }
    s.indent -= 4;
    return String::NewUtf8(text + indent + "}");
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::GUILayoutOption, "VantaEngine", "GUILayoutOption")
{
    using T = VantaEngine::GUILayoutOption;
    c.Sealed();
    c.Field("type", &T::type, Assembly);
    c.Field("value", &T::value, Assembly);
    c.Ctor(&T::ctor);
}

OBJRT_REGISTER(VantaEngine::GUILayoutOption::Type, "VantaEngine", "Type")
{
    c.Nested<VantaEngine::GUILayoutOption>();
    // The names and numbers describe the C++ enum to the runtime and have to stay in step with its
    // enumerators.
    c.Enum({{"fixedWidth", 0},
            {"fixedHeight", 1},
            {"minWidth", 2},
            {"maxWidth", 3},
            {"minHeight", 4},
            {"maxHeight", 5},
            {"stretchWidth", 6},
            {"stretchHeight", 7},
            {"alignStart", 8},
            {"alignMiddle", 9},
            {"alignEnd", 10},
            {"alignJustify", 11},
            {"equalSize", 12},
            {"spacing", 13}});
}

OBJRT_REGISTER(VantaEngine::GUILayoutEntry, "VantaEngine", "GUILayoutEntry")
{
    using T = VantaEngine::GUILayoutEntry;
    using objrt::Ref;
    using VantaEngine::GUILayoutOptionArray;
    using VantaEngine::GUIStyle;
    c.Field("minWidth", &T::minWidth, Public);
    c.Field("maxWidth", &T::maxWidth, Public);
    c.Field("minHeight", &T::minHeight, Public);
    c.Field("maxHeight", &T::maxHeight, Public);
    c.Field("rect", &T::rect, Public);
    c.Field("stretchWidth", &T::stretchWidth, Public);
    c.Field("stretchHeight", &T::stretchHeight, Public);
    c.Field("m_Style", &T::m_Style, Private);
    c.StaticField("kDummyRect", &T::Statics::kDummyRect, Assembly);
    c.StaticField("indent", &T::Statics::indent, Family);
    // Two constructors share the name ctor, so the signature is spelled out to pick the overload.
    c.Ctor<void(float, float, float, float, Ref<GUIStyle>)>(&T::ctor);
    c.Ctor<void(float, float, float, float, Ref<GUIStyle>, Ref<GUILayoutOptionArray>)>(&T::ctor);
    // Setting the style through the property also renews the stretch flags, which writing the
    // m_Style field directly would not do.
    c.Property("style", &T::get_style, &T::set_style, Public);
    c.Property("margin", &T::get_margin, nullptr, Public | Virtual);
    c.Method("CalcWidth", &T::CalcWidth, Public | Virtual);
    c.Method("CalcHeight", &T::CalcHeight, Public | Virtual);
    c.Method("SetHorizontal", &T::SetHorizontal, Public | Virtual);
    c.Method("SetVertical", &T::SetVertical, Public | Virtual);
    c.Method("ApplyStyleSettings", &T::ApplyStyleSettings, Family | Virtual);
    c.Method("ApplyOptions", &T::ApplyOptions, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
}

OBJRT_REGISTER(VantaEngine::GUIWordWrapSizer, "VantaEngine", "GUIWordWrapSizer")
{
    using T = VantaEngine::GUIWordWrapSizer;
    c.Sealed();
    c.Field("content", &T::content, Private);
    c.Field("forcedMinHeight", &T::forcedMinHeight, Private);
    c.Field("forcedMaxHeight", &T::forcedMaxHeight, Private);
    // The constructor is not overloaded here, so no signature is needed.
    c.Ctor(&T::ctor);
    c.Method("CalcWidth", &T::CalcWidth, Public | Virtual);
    c.Method("CalcHeight", &T::CalcHeight, Public | Virtual);
}

OBJRT_REGISTER(VantaEngine::GUIGridSizer, "VantaEngine", "GUIGridSizer")
{
    using T = VantaEngine::GUIGridSizer;
    c.Sealed();
    c.Field("count", &T::count, Private);
    c.Field("xCount", &T::xCount, Private);
    c.Field("minButtonWidth", &T::minButtonWidth, Private);
    c.Field("maxButtonWidth", &T::maxButtonWidth, Private);
    c.Field("minButtonHeight", &T::minButtonHeight, Private);
    c.Field("maxButtonHeight", &T::maxButtonHeight, Private);
    c.Ctor(&T::ctor);
    c.Method("GetRect", &T::GetRect, Public);
    // A null setter makes rows read-only.
    c.Property("rows", &T::get_rows, nullptr, Private);
}

OBJRT_REGISTER(VantaEngine::GUILayoutGroup, "VantaEngine", "GUILayoutGroup")
{
    using T = VantaEngine::GUILayoutGroup;
    c.Field("entries", &T::entries, Public);
    c.Field("isVertical", &T::isVertical, Public);
    c.Field("resetCoords", &T::resetCoords, Public);
    c.Field("spacing", &T::spacing, Public);
    c.Field("sameSize", &T::sameSize, Public);
    c.Field("isWindow", &T::isWindow, Public);
    c.Field("windowID", &T::windowID, Public);
    c.Field("cursor", &T::cursor, Private);
    c.Field("stretchableCountX", &T::stretchableCountX, Family);
    c.Field("stretchableCountY", &T::stretchableCountY, Family);
    c.Field("userSpecifiedWidth", &T::userSpecifiedWidth, Family);
    c.Field("userSpecifiedHeight", &T::userSpecifiedHeight, Family);
    c.Field("childMinWidth", &T::childMinWidth, Family);
    c.Field("childMaxWidth", &T::childMaxWidth, Family);
    c.Field("childMinHeight", &T::childMinHeight, Family);
    c.Field("childMaxHeight", &T::childMaxHeight, Family);
    c.Field("m_Margin", &T::m_Margin, Private);
    c.Ctor(&T::ctor);
    c.Method("Add", &T::Add, Public);
    c.Method("GetNext", &T::GetNext, Public);
    c.Method("ResetCursor", &T::ResetCursor, Public);
    c.Property("margin", &T::get_margin, nullptr, Public | Virtual);
    // Methods that the group overrides are registered again with its own versions, under the same
    // names and flags as in GUILayoutEntry.
    c.Method("ApplyStyleSettings", &T::ApplyStyleSettings, Family | Virtual);
    c.Method("ApplyOptions", &T::ApplyOptions, Public | Virtual);
    c.Method("CalcWidth", &T::CalcWidth, Public | Virtual);
    c.Method("CalcHeight", &T::CalcHeight, Public | Virtual);
    c.Method("SetHorizontal", &T::SetHorizontal, Public | Virtual);
    c.Method("SetVertical", &T::SetVertical, Public | Virtual);
    c.Method("ToString", &T::ToString, Public | Virtual);
}
