#pragma once
// A base UI list whose rows open and close with their own animations: requests wait in
// a queue, opening a row first closes the row resized last, the row being opened is
// scrolled into the window, and while a row changes size (and for three frames after
// its animation) every row is laid out again each frame and the panel's simulated
// content size and scroll bars follow.
#include "System/Collections/Generic/StackQueue.h"
#include "game/base/Task.h"
#include "game/ui/lists/BaseUIList.h"
#include "objrt/coro.h"

namespace game
{
class ResizeQueueEntry : public System::Object
{
    OBJRT_CLASS(ResizeQueueEntry, System::Object)

public:
    objrt::Ref<System::String> m_ItemName;
    objrt::Bool m_Expand;

    void ctor() { System::Object::ctor(); }
    void ctor(objrt::Ref<System::String> name, bool expand)
    {
        System::Object::ctor();
        m_ItemName = name;
        m_Expand = expand;
    }
};

// What the two expandable lists' rows and lists have alike, on plain C++ bases each
// derives through (the list's item or list base `Base`, the managed class `Self`, the
// row's list `List`); each instantiates its bases once, in its own source file
// (ExpandableLists.h holds the bodies), and registers their members as its own.
template <class Base, class List> class ExpandableRow : public Base
{
public:
    // The row's open and close animations: here one frame each.
    virtual objrt::Coro ExpandItemCoroutine();
    virtual objrt::Coro CloseItemCoroutine();
    void Start() {}
    void Update() {}
    // Asks the owning list (on m_List) to open or close this row.
    void ItemStartResize(bool expand);
};

template <class Base, class Self> class ExpandableRows : public Base
{
public:
    using Queue = System::Collections::Generic::Queue<objrt::Ref<ResizeQueueEntry>>;
    using Vector3 = VantaEngine::Vector3;
    static constexpr int32_t kWaitingFrames = 3;

    objrt::Ref<VantaEngine::GameObject> m_ResizingItem;
    Vector3 m_preExtent;
    int32_t m_WaitingFramesCnt;
    int32_t m_WaitingFramesLeft;
    objrt::Ref<UlviBase::Task> m_ResizingCoroutine;
    objrt::Ref<Queue> m_ResizingQueue;

    bool get_isResizing() { return m_ResizingCoroutine && m_ResizingCoroutine->get_Running(); }
    objrt::Ref<UlviBase::Task> OnItemStartResize(objrt::Ref<System::String> name, bool expand);
    void PreItemResizing(bool expand);
    void UpdateItemResizing();
    void UpdateItemPosition();

protected:
    // The list's own part of construction: the frames a layout waits after an animation.
    void StartWaiting() { m_WaitingFramesCnt = kWaitingFrames; }
};

class UIExpandList;
class UIExpandListItem;
extern template class ExpandableRow<BaseUIListItem, UIExpandList>;
extern template class ExpandableRows<BaseUIList, UIExpandList>;

class UIExpandListItem : public ExpandableRow<BaseUIListItem, UIExpandList>
{
    OBJRT_CLASS(UIExpandListItem, BaseUIListItem)

public:
    void ctor() { BaseUIListItem::ctor(); }
};

class UIExpandList : public ExpandableRows<BaseUIList, UIExpandList>
{
    OBJRT_CLASS(UIExpandList, BaseUIList)

public:
    void ctor();
    objrt::Coro StartResizeProcess();
    objrt::Coro UpdateItemResizing(objrt::Ref<UlviBase::Task> animation);
    using ExpandableRows::UpdateItemResizing;
};
}
