#pragma once
// What the draggable panels declare alike: their two nested enumerations (each panel
// its own types, as each registers them nested in itself), and the settings every panel
// but the game's MXDraggablePanel starts its fields with (MXDraggablePanel stores its
// centring flag first): the plain C++ base the toolkit's UIDraggablePanel and the
// game's DraggablePanel and DialDraggablePanel derive through. Each registers the
// fields as its own (DragPanelRegister.h), in this order. `Panel` is the panel class.
#include "api/values/Vector.h"
#include "game/widgets/IgnoreTimeScale.h"

namespace game
{
class UIScrollBar;

template <class Panel> struct DragPanelKinds
{
    enum class DragEffect : int32_t
    {
        None = 0,
        Momentum = 1,
        MomentumAndSpring = 2,
    };
    enum class ShowCondition : int32_t
    {
        Always = 0,
        OnlyIfNeeded = 1,
        WhenDragging = 2,
    };
};

template <class Panel> class DragPanelSettings : public IgnoreTimeScale
{
public:
    using DragEffect = typename DragPanelKinds<Panel>::DragEffect;
    using ShowCondition = typename DragPanelKinds<Panel>::ShowCondition;
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;

    objrt::Bool restrictWithinPanel;
    objrt::Bool disableDragIfFits;
    DragEffect dragEffect;
    objrt::Bool smoothDragStart;
    Vector3 scale;
    float scrollWheelFactor;
    float momentumAmount;
    Vector2 relativePositionOnReset;
    objrt::Bool repositionClipping;
    objrt::Ref<UIScrollBar> horizontalScrollBar;
    objrt::Ref<UIScrollBar> verticalScrollBar;
    ShowCondition showScrollBars;
};
}
