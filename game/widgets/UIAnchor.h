#pragma once
// Keeps its object at a side, corner or the centre of a container (a panel's
// clip area or the whole screen around it, a widget's box, or a camera's
// pixel rectangle), with an offset relative to the container's size and one
// in pixels, so that an element stays at a screen edge whatever the screen.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"

namespace VantaEngine
{
class Animation;
}

namespace game
{
class UIPanel;
class UIRoot;
class UIWidget;

class UIAnchor : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIAnchor, VantaEngine::RiziBehaviour)

public:
    enum class Side : int32_t
    {
        BottomLeft = 0,
        Left = 1,
        TopLeft = 2,
        Top = 3,
        TopRight = 4,
        Right = 5,
        BottomRight = 6,
        Bottom = 7,
        Center = 8,
    };

    objrt::Bool mNeedsHalfPixelOffset;
    objrt::Ref<VantaEngine::Camera> uiCamera;
    objrt::Ref<UIWidget> widgetContainer;
    objrt::Ref<UIPanel> panelContainer;
    Side side;
    objrt::Bool halfPixelOffset;
    objrt::Bool runOnlyOnce;
    VantaEngine::Vector2 relativeOffset;
    VantaEngine::Vector2 pixelOffset;
    objrt::Ref<VantaEngine::Transform> mTrans;
    VantaEngine::Rect mRect;
    objrt::Ref<UIRoot> mRoot;
    // The object's own animation: while it plays, it owns the position.
    objrt::Ref<VantaEngine::Animation> mAnim;

    void ctor();
    void Awake();
    void Start();
    void Update();
};
}
