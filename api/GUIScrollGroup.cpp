/*
 * Sizes and places the content of a scroll view in four passes that must run in order: CalcWidth,
 * SetHorizontal, CalcHeight, SetVertical. The measuring passes keep the content's real limits in
 * the calc fields and leave in the inherited min and max fields what the group asks of its parent.
 * The placing passes compare the room they are given with the calc fields and lay the content out
 * at its minimum size when it does not fit. SetHorizontal decides needsHorizontalScrollbar, which
 * both height passes then read.
 */
#include "api/GUIScrollGroup.h"

#include "objrt/exceptions.h"

namespace VantaEngine
{
using objrt::Ref;

namespace
{
constexpr float kScrollViewMinimum = 32;

// Turns a missing bar style into the runtime's null-reference exception. It is reached only when a
// bar's room is needed, so a view that needs no bar works without the styles.
Ref<GUIStyle> BarStyle(const Ref<GUIStyle>& style)
{
    if (!style)
        objrt::ThrowNullReference();
    return style;
}
} // namespace

void GUIScrollGroup::ctor()
{
    calcMinWidth = calcMaxWidth = calcMinHeight = calcMaxHeight = 0;
    clientWidth = clientHeight = 0;
    allowHorizontalScroll = allowVerticalScroll = true;
    needsHorizontalScrollbar = needsVerticalScrollbar = false;
    GUILayoutGroup::ctor();
}

float GUIScrollGroup::VerticalBarRoom()
{
    Ref<GUIStyle> bar = BarStyle(verticalScrollbar);
    return bar->get_fixedWidth() + static_cast<float>(bar->get_margin()->get_left());
}

float GUIScrollGroup::HorizontalBarRoom()
{
    Ref<GUIStyle> bar = BarStyle(horizontalScrollbar);
    return bar->get_fixedHeight() + static_cast<float>(bar->get_margin()->get_top());
}

void GUIScrollGroup::CalcWidth()
{
    const float optionMin = minWidth, optionMax = maxWidth;
    // Zeroed so that the base pass measures the content rather than the caller's width options,
    // which are put back below.
    if (allowHorizontalScroll)
        minWidth = maxWidth = 0;
    GUILayoutGroup::CalcWidth();
    calcMinWidth = minWidth;
    calcMaxWidth = maxWidth;
    if (!allowHorizontalScroll)
        return;
    // A content minimum of 200 is reported as 32, while one of 20 stays 20. An option minimum then
    // replaces either, and an option maximum also turns stretching off; 0 counts as no option.
    if (minWidth > kScrollViewMinimum)
        minWidth = kScrollViewMinimum;
    if (optionMin != 0)
        minWidth = optionMin;
    if (optionMax != 0)
    {
        maxWidth = optionMax;
        stretchWidth = 0;
    }
}

void GUIScrollGroup::SetHorizontal(float x, float width)
{
    const float actual = needsVerticalScrollbar ? width - VerticalBarRoom() : width;
    if (allowHorizontalScroll && actual < calcMinWidth)
    {
        // The content does not fit: it is placed at its minimum width and scrolls.
        needsHorizontalScrollbar = true;
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
        // With content of 200 in a width of 150, the children are laid out over 200, but rect gets
        // 150, the size the parent gave.
        GUILayoutGroup::SetHorizontal(x, calcMinWidth);
        rect.m_Width = width;
        clientWidth = calcMinWidth;
        return;
    }
    needsHorizontalScrollbar = false;
    if (allowHorizontalScroll)
    {
        minWidth = calcMinWidth;
        maxWidth = calcMaxWidth;
    }
    GUILayoutGroup::SetHorizontal(x, actual);
    rect.m_Width = width;
    clientWidth = actual;
}

void GUIScrollGroup::CalcHeight()
{
    const float optionMin = minHeight, optionMax = maxHeight;
    if (allowVerticalScroll)
        minHeight = maxHeight = 0;
    GUILayoutGroup::CalcHeight();
    calcMinHeight = minHeight;
    calcMaxHeight = maxHeight;
    // The horizontal bar takes height from the view, so its room is added only after the content's
    // own heights are saved; calcMinHeight stays free of it.
    if (needsHorizontalScrollbar)
    {
        const float room = HorizontalBarRoom();
        minHeight += room;
        maxHeight += room;
    }
    if (!allowVerticalScroll)
        return;
    if (minHeight > kScrollViewMinimum)
        minHeight = kScrollViewMinimum;
    if (optionMin != 0)
        minHeight = optionMin;
    if (optionMax != 0)
    {
        maxHeight = optionMax;
        stretchHeight = 0;
    }
}

void GUIScrollGroup::SetVertical(float y, float height)
{
    const float actual = needsHorizontalScrollbar ? height - HorizontalBarRoom() : height;
    if (allowVerticalScroll && actual < calcMinHeight)
    {
        if (!needsHorizontalScrollbar && !needsVerticalScrollbar)
        {
            // The content is too tall: place it again beside a vertical bar, and measure
            // its heights again at that narrower width.
            clientWidth = rect.m_Width - VerticalBarRoom();
            // Holding the width at calcMinWidth keeps the nested SetHorizontal from finding the
            // content too wide and asking for a horizontal bar as well.
            if (clientWidth < calcMinWidth)
                clientWidth = calcMinWidth;
            // The nested SetHorizontal writes the narrower width into rect, so the outer width is
            // saved here and put back once the heights are measured.
            const float width = rect.m_Width;
            SetHorizontal(rect.m_XMin, clientWidth);
            CalcHeight();
            rect.m_Width = width;
        }
        // The content's limits stand in for the group's during the base placement only; afterwards
        // the limits reported to the parent return.
        const float keptMin = minHeight, keptMax = maxHeight;
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
        GUILayoutGroup::SetVertical(y, calcMinHeight);
        minHeight = keptMin;
        maxHeight = keptMax;
        rect.m_Height = height;
        clientHeight = calcMinHeight;
        return;
    }
    if (allowVerticalScroll)
    {
        minHeight = calcMinHeight;
        maxHeight = calcMaxHeight;
    }
    GUILayoutGroup::SetVertical(y, actual);
    rect.m_Height = height;
    clientHeight = actual;
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::GUIScrollGroup, "VantaEngine", "GUIScrollGroup")
{
    using T = VantaEngine::GUIScrollGroup;
    c.Sealed();
    c.Field("calcMinWidth", &T::calcMinWidth, Public);
    c.Field("calcMaxWidth", &T::calcMaxWidth, Public);
    c.Field("calcMinHeight", &T::calcMinHeight, Public);
    c.Field("calcMaxHeight", &T::calcMaxHeight, Public);
    c.Field("clientWidth", &T::clientWidth, Public);
    c.Field("clientHeight", &T::clientHeight, Public);
    c.Field("allowHorizontalScroll", &T::allowHorizontalScroll, Public);
    c.Field("allowVerticalScroll", &T::allowVerticalScroll, Public);
    c.Field("needsHorizontalScrollbar", &T::needsHorizontalScrollbar, Public);
    c.Field("needsVerticalScrollbar", &T::needsVerticalScrollbar, Public);
    c.Field("horizontalScrollbar", &T::horizontalScrollbar, Public);
    c.Field("verticalScrollbar", &T::verticalScrollbar, Public);
    c.Ctor(&T::ctor);
    c.Method("CalcWidth", &T::CalcWidth, Public | Virtual);
    c.Method("SetHorizontal", &T::SetHorizontal, Public | Virtual);
    c.Method("CalcHeight", &T::CalcHeight, Public | Virtual);
    c.Method("SetVertical", &T::SetVertical, Public | Virtual);
}
