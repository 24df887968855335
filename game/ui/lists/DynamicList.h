#pragma once
// The grid-capable base of the generic list handler: a fixed number of item objects
// cloned from a template and laid out in rows of up to a given number of columns, the
// widget bounds of the built list and of the template, and where the first and the
// last item stand. Filling and recycling the items is left to the handler. Also
// DynamicMaskControl: four scaled mask objects framing a rectangular hole.
#include "api/Behaviours.h"
#include "api/values/Geometry.h"
#include "game/ui/lists/ListRecycling.h"
#include "objrt/coro.h"

namespace game
{
class DynamicList : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DynamicList, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;
    using Bounds = VantaEngine::Bounds;
    using BoundPos = objrt::Array<Vector3>;
    // Items cleared a frame by ClearListTask.
    static constexpr int32_t kClearedPerFrame = 26;

    objrt::Ref<VantaEngine::GameObject> m_listItemTemplate;
    ListType m_listType;
    int32_t m_maxCol;
    int32_t m_size;
    int32_t m_count;
    int32_t m_displayCount;
    objrt::Ref<ListRecycling::Items> m_createdItems;
    objrt::Bool m_loop;
    Vector3 m_startPos;
    Bounds m_bound;
    Bounds m_TemplateBounds;
    objrt::Ref<BoundPos> m_boundPos;

    void ctor();
    void Awake();
    objrt::Ref<BoundPos> get_getBoundPos() { return m_boundPos; }

    virtual void CreateList(int32_t count, int32_t displayCount, int32_t size, int32_t maxCol, ListType listType,
                            bool loop);
    virtual void CreateList(int32_t count, int32_t displayCount, int32_t cellWidth, int32_t cellHeight,
                            int32_t maxCol, ListType listType, bool loop);
    virtual void InitializeList(int32_t count, int32_t maxCol);
    virtual void InitializeList(int32_t count, int32_t maxCol, int32_t cellWidth, int32_t cellHeight);
    virtual void Init() {}
    virtual void SwitchItemTemplate(objrt::Ref<VantaEngine::GameObject> itemTemplate, int32_t index);
    void ClearList();
    objrt::Coro ClearListTask();

private:
    // What both CreateList forms do after laying out n items.
    void AfterLayout(int32_t n);
};

class DynamicMaskControl : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(DynamicMaskControl, VantaEngine::RiziBehaviour)

public:
    using Masks = objrt::Array<objrt::Ref<VantaEngine::GameObject>>;

    objrt::Ref<Masks> masks;
    VantaEngine::Vector3 m_maskSize;
    objrt::Ref<VantaEngine::GameObject> m_hole;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Start() { updateMask(); }
    void Update() {}
    void updateMask();
    void updateTopMask(objrt::Ref<VantaEngine::GameObject> mask, objrt::Ref<VantaEngine::GameObject> hole);
    void updateBottomwMask(objrt::Ref<VantaEngine::GameObject> mask, objrt::Ref<VantaEngine::GameObject> hole);
    void updateLeftMask(objrt::Ref<VantaEngine::GameObject> mask, objrt::Ref<VantaEngine::GameObject> hole);
    void updateRightMask(objrt::Ref<VantaEngine::GameObject> mask, objrt::Ref<VantaEngine::GameObject> hole);
};
}
