#pragma once
// DynamicListHandler<T> turns the grid list into a recycling list over entries of a
// reference type T: it keeps the entries, creates item objects for the visible rows
// plus one, gives each item its entry and keeps the list's widget bounds current.
// Each item object carries a DynamicListItem<T>, which watches its own place while the
// list is dragged and, once it has left the created block by more than a cell, jumps
// to the block's other end and takes the entry that belongs there. Both are typed
// views of one erased class each (DynamicListHandlerImpl and DynamicListItemImpl,
// registered as the generic definitions "DynamicListHandler`1" and
// "DynamicListItem`1"), as the toolkit's BetterList is. Components are bound to
// scripts by class name, so a screen derives its own concrete handler and item from
// the erased classes and reaches them through the views; an item finds the handler
// on its parent, and the entries' type is the screen's to keep alike. A class whose
// managed parent is a generic instance (DynamicListItem`1[T], DynamicListHandler`1[T])
// has the statics of its entry type T, and its items and handler find only each
// other; classes of the erased definitions share the definition's statics.
#include "System/Collections/Generic/List.h"
#include "System/Collections/Generic/Dictionary.h"
#include "game/base/Task.h"
#include "game/ui/lists/DynamicList.h"
#include "objrt/delegate.h"

namespace game
{
class DraggablePanel;
class DraggablePanelOnDragStarted;
class DraggablePanelOnDragFinished;

class DynamicListBoundDelegate : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(DynamicListBoundDelegate, objrt::DelegateOf<void()>)
};

// The delegate type of a list item's static GetDataFromControlLayer: it answers the
// entry a control layer holds for the item. The list classes declare it and neither
// read nor write it.
class ControlLayerDelegate : public objrt::DelegateOf<objrt::Ref<System::Object>()>
{
    OBJRT_CLASS(ControlLayerDelegate, objrt::DelegateOf<objrt::Ref<System::Object>()>)
};

class DynamicListHandlerImpl : public DynamicList
{
    OBJRT_CLASS(DynamicListHandlerImpl, DynamicList)

public:
    using Entries = System::Collections::Generic::List<objrt::Ref<System::Object>>;

    int32_t m_gap;
    int32_t m_visibleRowCol;
    int32_t m_objcount;
    objrt::Ref<Entries> m_objectList;
    // The bounds refresh's delegate of a class over an entry type, made once.
    objrt::Ref<DynamicListBoundDelegate> m_boundsDelegate;

    void ctor();
    objrt::Ref<Entries> get_ObjectList() { return m_objectList; }
    virtual void OnEnable();
    virtual void OnDisable();
    // Gives every created object its entry (the handler's own Init, not the grid's).
    virtual void InitEntries();
    // Appends the entries (nothing is removed first) and builds the objects.
    virtual void LocalCreateList(objrt::Ref<System::Collections::IEnumerable> entries, bool loop, ListType listType);
    virtual void InitItemData(int32_t index, int32_t spare, objrt::Ref<ListRecycling::Data> data);
    // The same with a dictionary's values, in its enumeration order.
    void LocalCreateList(objrt::Ref<System::Collections::IDictionary> entries, bool loop, ListType listType);
    void GetNewBounds();
    objrt::Ref<DynamicListBoundDelegate> BoundsDelegate();
    // The entry type T of the first DynamicListHandler`1[T] in the class's chain, or
    // null when it derives from the erased definition only.
    static const objrt::ClassInfo* EntryTypeOf(const objrt::ClassInfo* klass);
    // Appends one entry; Build lays the objects out for all of them.
    void AddEntry(objrt::Ref<System::Object> entry) { m_objectList->Add(entry); }
    void AddEntries(objrt::Ref<System::Collections::IEnumerable> entries);
    void Build(bool loop, ListType listType);
};

class DynamicListItemImpl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DynamicListItemImpl, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;

    // The statics of one entry type's DynamicListItem`1[T].
    struct EntryStatics
    {
        // Invoked after each vertical recycling move: every enabled handler of
        // the same entry type refreshes its bounds.
        objrt::Ref<DynamicListBoundDelegate> ComputeNewBounds;
        objrt::Ref<ControlLayerDelegate> GetDataFromControlLayer;
    };
    static constexpr int kEntryTypeSlots = 16;
    struct Statics
    {
        // The erased definition's own statics (reflection's static fields): those of
        // classes with no generic instance in their chain, and of entry types once
        // the table below is full.
        objrt::Ref<DynamicListBoundDelegate> ComputeNewBounds;
        objrt::Ref<ControlLayerDelegate> GetDataFromControlLayer;
        // One block per entry type, keyed by the entry type's class.
        objrt::ClassInfo* entryTypes[kEntryTypeSlots];
        EntryStatics typed[kEntryTypeSlots];
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<DynamicListItemImpl>(); }
    // The statics of the entry type's instance (null: the erased definition's).
    static objrt::Ref<DynamicListBoundDelegate>& ComputeNewBoundsFor(const objrt::ClassInfo* entryType);
    static objrt::Ref<ControlLayerDelegate>& GetDataFromControlLayerFor(const objrt::ClassInfo* entryType);
    // The entry type T of the first DynamicListItem`1[T] in the class's chain, or
    // null when it derives from the erased definition only.
    static const objrt::ClassInfo* EntryTypeOf(const objrt::ClassInfo* klass);

    ListType m_listType;
    int32_t m_currentIndex;
    int32_t m_currentRow;
    int32_t m_currentCol;
    int32_t m_totalCreatedRowCol;
    int32_t m_maxCol;
    int32_t m_totalRealRowCol;
    int32_t m_itemSize;
    objrt::Bool m_loop;
    objrt::Ref<UlviBase::Task> m_currentTask;
    float offsetX;
    float offsetY;
    float referenceValue;
    VantaEngine::Vector4 m_clipRange;
    Vector3 m_parentLocal;
    Vector3 m_parentStartPos;
    objrt::Ref<DraggablePanel> m_draggablePanel;
    objrt::Ref<DynamicListHandlerImpl> m_dynamicListHandler;
    objrt::Bool m_disable;
    objrt::Ref<System::Object> m_object;
    objrt::Ref<DynamicList::BoundPos> m_boundPos;
    int32_t m_entryCount;
    // The drag delegates of a class over an entry type, made once.
    objrt::Ref<DraggablePanelOnDragStarted> m_dragStartedDelegate;
    objrt::Ref<DraggablePanelOnDragFinished> m_dragEndedDelegate;

    void ctor();
    virtual int32_t GetIndex() { return m_currentIndex; }
    virtual void SetData(objrt::Ref<ListRecycling::Data>) {}
    virtual void InitItem(Vector3 parentStartPos, int32_t index, int32_t entryCount, int32_t createdCount,
                          int32_t maxCol, int32_t itemSize, ListType listType, bool loop);
    virtual void UpdateItem(int32_t index);
    virtual void UpdateClippingRange() {}
    virtual void LateUpdate() { UpdateClippingRange(); }
    virtual void UpdateTransformPos() {}
    virtual void OnEnable();
    virtual void OnDisable();
    void OnDragStarted() {}
    void OnDragEnded();
    objrt::Ref<DraggablePanelOnDragStarted> OnDragStartedDelegate();
    objrt::Ref<DraggablePanelOnDragFinished> OnDragEndedDelegate();
    void Start();
    void Update();
    // The recycling rule against the panel's clipping window instead of the list's
    // bounds, run every end of frame while the caller keeps it running (nothing
    // here starts them).
    objrt::Coro Vertical();
    objrt::Coro Horizontal();

private:
    // Shows the entry of the current row and column, or hides the cell (its children)
    // when that lies past the last entry.
    void Show();
};

// The typed views.
template <class T> class DynamicListHandler
{
public:
    using ObjrtViewOf = DynamicListHandlerImpl;
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k = objrt::MakeGenericInstance(DynamicListHandlerImpl::StaticClass(),
                                                                      {objrt::detail::TypeRecordFor<objrt::Ref<T>>()});
        return k;
    }
    DynamicListHandler() = delete;
    DynamicListHandlerImpl* Object() { return reinterpret_cast<DynamicListHandlerImpl*>(this); }
    // Appends the entries (nothing is removed first) and builds the objects.
    void LocalCreateList(objrt::Ref<System::Collections::Generic::List<objrt::Ref<T>>> entries, bool loop,
                         ListType listType)
    {
        Object()->LocalCreateList(entries.template As<System::Collections::IEnumerable>(), loop, listType);
    }
    // The same with a dictionary's values, in its enumeration order.
    template <class K>
    void LocalCreateList(objrt::Ref<System::Collections::Generic::Dictionary<K, objrt::Ref<T>>> entries, bool loop,
                         ListType listType)
    {
        Object()->LocalCreateList(entries.template As<System::Collections::IDictionary>(), loop, listType);
    }
    void Init() { Object()->InitEntries(); }
    objrt::Ref<T> Entry(int32_t index) { return Object()->m_objectList->get_Item(index).template Cast<T>(); }
};

template <class T> class DynamicListItem
{
public:
    using ObjrtViewOf = DynamicListItemImpl;
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k = objrt::MakeGenericInstance(DynamicListItemImpl::StaticClass(),
                                                                      {objrt::detail::TypeRecordFor<objrt::Ref<T>>()});
        return k;
    }
    DynamicListItem() = delete;
    DynamicListItemImpl* Object() { return reinterpret_cast<DynamicListItemImpl*>(this); }
    objrt::Ref<T> get_object() { return Object()->m_object.template Cast<T>(); }
};
}
