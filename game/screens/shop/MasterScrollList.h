#pragma once
// A table of side-by-side vertical columns that scroll together: records taken from a
// string-keyed dictionary are placed row by row, record i in column i mod m_maxCols at
// row i div m_maxCols. Each column is an instance of the column prefab carrying a DList
// and a ColomnScrollDraggableMenu; press and drag received by the list are relayed to
// every draggable panel under it, so all columns move as one.
//
// MasterScrollListImpl is the erased class registered as the generic definition
// "MasterScrollList`1"; MasterScrollList<T> is its typed view. Components are bound to
// scripts by class name, so a screen's list derives from the erased class.
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "api/values/Vector.h"

namespace game
{
class DList;
class MXDraggablePanel;

class MasterScrollListImpl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(MasterScrollListImpl, VantaEngine::RiziBehaviour)

public:
    using Records = System::Collections::Generic::List<objrt::Ref<System::Object>>;
    using Columns = System::Collections::Generic::List<objrt::Ref<DList>>;
    using Panels = objrt::Array<objrt::Ref<MXDraggablePanel>>;

    objrt::Ref<VantaEngine::GameObject> m_colList;
    objrt::Ref<VantaEngine::GameObject> m_startPoint;
    int32_t m_maxCols;
    int32_t m_maxVisibleRows;
    float m_gap;
    objrt::Ref<Panels> m_cmp;
    objrt::Ref<Records> m_objectList;
    objrt::Ref<Columns> m_displayList;

    void ctor();
    virtual void OnEnable() { Init(); }
    virtual void OnDisable();
    virtual void Init();
    virtual void PopulateDisplayList();
    // Appends every value of a string-keyed dictionary, then builds the empty table.
    virtual void NetworkCreateList(objrt::Ref<System::Object> genericTable);
    virtual void RefreshList();
    virtual void Pressed(bool pressed);
    virtual void Dragged(VantaEngine::Vector2 delta);

    // `col` columns of `row` slots; the columns right of `maxColIndex` hold one record
    // fewer, -1 meaning every column is full.
    void CreateVisualUnitTable(int32_t col, int32_t row, int32_t maxColIndex);
    objrt::Ref<Records> get_ObjectList() { return m_objectList; }
    objrt::Ref<Columns> get_DisplayList() { return m_displayList; }

protected:
    // Columns and rows for n records, as NetworkCreateList and the filtering lists build.
    void BuildTableFor(int32_t n, bool lastRowPartial);
    // The table's column count, refused (with an error) below 1.
    bool ColumnsUsable();
};

template <class T> class MasterScrollList
{
public:
    using ObjrtViewOf = MasterScrollListImpl;
    static objrt::ClassInfo* StaticClass()
    {
        static objrt::ClassInfo* const k = objrt::MakeGenericInstance(MasterScrollListImpl::StaticClass(),
                                                                      {objrt::detail::TypeRecordFor<objrt::Ref<T>>()});
        return k;
    }
    MasterScrollList() = delete;
    MasterScrollListImpl* Object() { return reinterpret_cast<MasterScrollListImpl*>(this); }
    objrt::Ref<T> Record(int32_t index) { return Object()->m_objectList->get_Item(index).template Cast<T>(); }
    int32_t Count() { return Object()->m_objectList->get_Count(); }
};
}
