#pragma once
// Layouts of an object's direct children. UIGrid puts each child in a cell of
// one size, lines of at most maxPerLine cells as rows or columns. UITable
// measures each child by its widgets and packs them into columns and lines
// with padding around every cell, downwards or upwards, can hold the result
// inside the enclosing panel and reports each layout. Both lay out when they
// start and again on the next update after repositionNow is set.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/Transform.h"
#include "api/values/Vector.h"
#include "objrt/delegate.h"

namespace game
{
class UIPanel;
class UIDraggablePanel;

class UIGrid : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIGrid, VantaEngine::RiziBehaviour)

public:
    enum class Arrangement : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };

    Arrangement arrangement;
    int32_t maxPerLine;
    float cellWidth;
    float cellHeight;
    objrt::Bool repositionNow;
    objrt::Bool sorted;
    objrt::Bool hideInactive;
    objrt::Bool mStarted;

    void ctor();
    void Start();
    void Update();
    void Reposition();
    static int32_t SortByName(objrt::Ref<VantaEngine::Transform> a, objrt::Ref<VantaEngine::Transform> b);
};

class UITableOnReposition : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(UITableOnReposition, objrt::DelegateOf<void()>)
};

class UITable : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UITable, VantaEngine::RiziBehaviour)

public:
    enum class Direction : int32_t
    {
        Down = 0,
        Up = 1,
    };
    using OnReposition = UITableOnReposition;
    using Transforms = System::Collections::Generic::List<objrt::Ref<VantaEngine::Transform>>;

    int32_t columns;
    Direction direction;
    VantaEngine::Vector2 padding;
    objrt::Bool sorted;
    objrt::Bool hideInactive;
    objrt::Bool repositionNow;
    objrt::Bool keepWithinPanel;
    objrt::Ref<OnReposition> onReposition;
    objrt::Ref<UIPanel> mPanel;
    objrt::Ref<UIDraggablePanel> mDrag;
    objrt::Bool mStarted;
    objrt::Ref<Transforms> mChildren;
    objrt::Bool m_isDefaultValueSet;
    VantaEngine::Vector4 m_startClipping;
    VantaEngine::Vector3 m_startPos;

    void ctor();
    // The children the next layout places (cached until a layout clears it).
    objrt::Ref<Transforms> get_children();
    void Awake();
    void Start();
    void LateUpdate();
    void Reposition();
    void RepositionVariableSize(objrt::Ref<Transforms> children);
    // Back to the scroll state recorded at the first Awake.
    void ResetPosition();
    void SetDefaultValues();
    static int32_t SortByName(objrt::Ref<VantaEngine::Transform> a, objrt::Ref<VantaEngine::Transform> b);
};
}
