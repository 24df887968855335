#pragma once
// A scroll bar of two sprites, the track (background) and the thumb
// (foreground): a value in 0..1 and a thumb size as a share of the track lay
// the thumb out inside the track; pressing or dragging the track puts the
// thumb's centre under the finger, dragging the thumb moves it from where it
// was grabbed. Every change of value or size is reported at once; the layout
// follows in the next update. The bar fades and hides as a whole.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "api/values/Vector.h"
#include "objrt/delegate.h"

namespace game
{
class UISprite;
class UIScrollBar;

class UIScrollBarOnScrollBarChange : public objrt::DelegateOf<void(objrt::Ref<UIScrollBar>)>
{
    OBJRT_CLASS(UIScrollBarOnScrollBarChange, objrt::DelegateOf<void(objrt::Ref<UIScrollBar>)>)
};
class UIScrollBarOnDragFinished : public objrt::DelegateOf<void()>
{
    OBJRT_CLASS(UIScrollBarOnDragFinished, objrt::DelegateOf<void()>)
};

class UIScrollBar : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIScrollBar, VantaEngine::RiziBehaviour)

public:
    enum class Direction : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    using OnScrollBarChange = UIScrollBarOnScrollBarChange;
    using OnDragFinished = UIScrollBarOnDragFinished;
    using GameObject = VantaEngine::GameObject;
    using Vector2 = VantaEngine::Vector2;

    objrt::Ref<UISprite> mBG;
    objrt::Ref<UISprite> mFG;
    Direction mDir;
    objrt::Bool mInverted;
    float mScroll;
    float mSize;
    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Bool mIsDirty;
    objrt::Ref<VantaEngine::Camera> mCam;
    Vector2 mScreenPos;
    objrt::Ref<OnScrollBarChange> onChange;
    objrt::Ref<OnDragFinished> onDragFinished;

    void ctor();

    objrt::Ref<VantaEngine::Transform> get_cachedTransform();
    objrt::Ref<VantaEngine::Camera> get_cachedCamera();
    objrt::Ref<UISprite> get_background() { return mBG; }
    void set_background(objrt::Ref<UISprite> value);
    objrt::Ref<UISprite> get_foreground() { return mFG; }
    void set_foreground(objrt::Ref<UISprite> value);
    Direction get_direction() { return mDir; }
    // A turn to the other orientation swaps a track that lies the wrong way and
    // fits the sprites' colliders again.
    void set_direction(Direction value);
    bool get_inverted() { return mInverted; }
    void set_inverted(bool value);
    float get_scrollValue() { return mScroll; }
    void set_scrollValue(float value);
    float get_barSize() { return mSize; }
    void set_barSize(float value);
    float get_alpha();
    // Both sprites take the alpha; a sprite at 0.001 or less is deactivated.
    void set_alpha(float value);

    // Lays the thumb out inside the track.
    void ForceUpdate();

    void Start();
    void Update();

    void CenterOnPos(Vector2 localPos);
    void Reposition(Vector2 screenPos);
    void OnPressBackground(objrt::Ref<GameObject> go, bool isPressed);
    void OnDragBackground(objrt::Ref<GameObject> go, Vector2 delta);
    void OnPressForeground(objrt::Ref<GameObject> go, bool isPressed);
    void OnDragForeground(objrt::Ref<GameObject> go, Vector2 delta);
};
}
