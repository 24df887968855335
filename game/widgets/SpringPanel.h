#pragma once
// SpringPanel glides a clipped panel to a target local position with the
// toolkit's millisecond-stepped spring, moving its clip range the other way as
// a drag does, so the contents slide inside a fixed window. UICenterOnChild,
// on the object whose children are a draggable panel's items, springs the item
// nearest to the clip centre into it whenever a drag ends, aiming behind the
// centre by the momentum that was left.
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Vector.h"
#include "game/widgets/IgnoreTimeScale.h"
#include "objrt/delegate.h"

namespace game
{
class UIPanel;
class UIDraggablePanel;

class SpringPanelOnFinished : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(SpringPanelOnFinished, objrt::DelegateOf<void()>)
};

class SpringPanel : public IgnoreTimeScale
{
    OBJRT_CLASS(SpringPanel, IgnoreTimeScale)

public:
    using OnFinished = SpringPanelOnFinished;
    using Vector3 = VantaEngine::Vector3;

    Vector3 target;
    float strength;
    objrt::Ref<OnFinished> onFinished;
    objrt::Ref<UIPanel> mPanel;
    objrt::Ref<VantaEngine::Transform> mTrans;
    float mThreshold;
    objrt::Ref<UIDraggablePanel> mDrag;

    void ctor();
    void Start();
    void Update();
    // Gets or adds the spring on go and aims it at pos; a spring already
    // running keeps the arrival distance it measured.
    static objrt::Ref<SpringPanel> Begin(objrt::Ref<VantaEngine::GameObject> go, Vector3 pos, float strength);
};

class UICenterOnChild : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UICenterOnChild, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<SpringPanelOnFinished> onFinished;
    objrt::Ref<UIDraggablePanel> mDrag;
    objrt::Ref<SpringPanel> mSp;
    objrt::Ref<VantaEngine::GameObject> mCenteredObject;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    objrt::Ref<VantaEngine::GameObject> get_centeredObject() { return mCenteredObject; }
    void Recenter();
    void OnEnable();

    void OnDragFinished();
};
}
