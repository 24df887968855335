#pragma once
// A rectangle for a UI object, held as two local corners with the top-left
// corner at the transform's origin, that keeps its attached sprites, masks,
// nested layouts and plain objects glued to chosen edges when it changes. Every
// change is two deltas, one per corner. Containers arrange item layouts in
// their bounds; the sizer stacks them in a row or a column.
#include "api/Behaviours.h"
#include "api/GameObject.h"
#include "game/sprites/sk2dBaseSprite.h"

#include <System/Collections/Generic/List.h>

namespace game
{
class sk2dUIMask;
class sk2dUILayout;

class sk2dUILayoutItem : public System::Object
{
    OBJRT_CLASS(sk2dUILayoutItem, System::Object)

public:
    objrt::Ref<sk2dBaseSprite> sprite;
    objrt::Ref<sk2dUIMask> UIMask;
    objrt::Ref<sk2dUILayout> layout;
    objrt::Ref<VantaEngine::GameObject> gameObj;
    objrt::Bool snapLeft;
    objrt::Bool snapRight;
    objrt::Bool snapTop;
    objrt::Bool snapBottom;
    objrt::Bool fixedSize;
    float fillPercentage;
    float sizeProportion;
    objrt::Bool inLayoutList;
    int32_t childDepth;
    VantaEngine::Vector3 oldPos;

    void ctor();
    static objrt::Ref<sk2dUILayoutItem> FixedSizeLayoutItem();
};

class sk2dUILayout : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUILayout, VantaEngine::RiziBehaviour)

public:
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;
    using Items = System::Collections::Generic::List<objrt::Ref<sk2dUILayoutItem>>;
    using ReshapeHandler = System::Action<Vector3, Vector3>;

    Vector3 bMin;
    Vector3 bMax;
    objrt::Ref<Items> layoutItems;
    objrt::Bool autoResizeCollider;
    objrt::Ref<ReshapeHandler> OnReshape;

    void ctor();
    virtual void Reshape(Vector3 dMin, Vector3 dMax, bool updateChildren);
    void SetBounds(Vector3 worldMin, Vector3 worldMax);
    Vector3 GetMinBounds();
    Vector3 GetMaxBounds();
    void Refresh() { Reshape(Vector3(0, 0, 0), Vector3(0, 0, 0), true); }
    int32_t get_ItemCount() { return layoutItems ? layoutItems->get_Count() : 0; }
    void add_OnReshape(objrt::Ref<ReshapeHandler> h) { objrt::AddHandler(OnReshape, h); }
    void remove_OnReshape(objrt::Ref<ReshapeHandler> h) { objrt::RemoveHandler(OnReshape, h); }
    void Reset();

private:
    // One reshape of the layout and the layouts it nests (Reshape runs it, and once more
    // for a reshape asked while it ran).
    void ReshapeNow(Vector3 dMin, Vector3 dMax, bool updateChildren);
};

class sk2dUILayoutContainer : public sk2dUILayout
{
    OBJRT_CLASS(sk2dUILayoutContainer, sk2dUILayout)

public:
    Vector2 innerSize;
    objrt::Ref<System::Action<>> OnChangeContent;

    void ctor() { sk2dUILayout::ctor(); }
    Vector2 GetInnerSize() { return innerSize; }
    void AddLayout(objrt::Ref<sk2dUILayout> layout, objrt::Ref<sk2dUILayoutItem> item);
    void AddLayoutAtIndex(objrt::Ref<sk2dUILayout> layout, objrt::Ref<sk2dUILayoutItem> item, int32_t index);
    void RemoveLayout(objrt::Ref<sk2dUILayout> layout);
    void add_OnChangeContent(objrt::Ref<System::Action<>> h) { objrt::AddHandler(OnChangeContent, h); }
    void remove_OnChangeContent(objrt::Ref<System::Action<>> h) { objrt::RemoveHandler(OnChangeContent, h); }
    void Reshape(Vector3 dMin, Vector3 dMax, bool updateChildren) override;

protected:
    virtual void DoChildLayout() = 0;

private:
    void ReshapeNow(Vector3 dMin, Vector3 dMax, bool updateChildren);
};

class sk2dUILayoutContainerSizer : public sk2dUILayoutContainer
{
    OBJRT_CLASS(sk2dUILayoutContainerSizer, sk2dUILayoutContainer)

public:
    objrt::Bool horizontal;
    objrt::Bool expand;
    Vector2 margin;
    float spacing;

    void ctor();

protected:
    void DoChildLayout() override;
};
} // namespace game
