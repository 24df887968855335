#pragma once
// VantaEngine.GUIScrollGroup: the layout group of a laid-out scroll view. Its content
// is laid out like a vertical group at its natural size (the scroll view's content
// size, clientWidth × clientHeight), while the group itself asks for at most 32 along
// each axis it may scroll on, and reserves room for the scrollbars it needs.
#include "api/GUILayoutEntries.h"
#include "api/GUIStyle.h"
#include "objrt/register.h"

namespace VantaEngine
{
class GUIScrollGroup : public GUILayoutGroup
{
    OBJRT_CLASS(GUIScrollGroup, GUILayoutGroup)

public:
    // The content's limits as this group's own sizing computed them.
    float calcMinWidth, calcMaxWidth, calcMinHeight, calcMaxHeight;
    // The size the content was placed at.
    float clientWidth, clientHeight;
    bool allowHorizontalScroll, allowVerticalScroll;
    bool needsHorizontalScrollbar, needsVerticalScrollbar;
    objrt::Ref<GUIStyle> horizontalScrollbar, verticalScrollbar;

    void ctor();

    void CalcWidth() override;
    void SetHorizontal(float x, float width) override;
    void CalcHeight() override;
    void SetVertical(float y, float height) override;

private:
    // The room a bar takes beside the content: its fixed size and its margin towards it.
    float VerticalBarRoom();
    float HorizontalBarRoom();
};
} // namespace VantaEngine
