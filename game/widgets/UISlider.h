#pragma once
// The toolkit's slider: a value from 0 to 1, optionally snapped to evenly
// spaced steps, shown by scaling a foreground widget or filling a filled
// sprite and by moving a thumb; dragged on its box collider or its thumb,
// stepped by the arrow keys; every change of the stepped value goes to a
// receiver by message and to a delegate. UISliderColors tints a sprite along
// a list of colours by the value; UISoundVolume binds a slider to the
// toolkit's interface-sound volume.
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/Transform.h"
#include "api/services/Input.h"
#include "api/values/Color.h"
#include "api/values/Vector.h"
#include "game/widgets/IgnoreTimeScale.h"
#include "objrt/delegate.h"

namespace game
{
class UIWidget;
class UIFilledSprite;
class UISprite;

class UISliderOnValueChange : public objrt::DelegateOf<void(float)>
{
    OBJRT_CLASS(UISliderOnValueChange, objrt::DelegateOf<void(float)>)
};

class UISlider : public IgnoreTimeScale
{
    OBJRT_CLASS(UISlider, IgnoreTimeScale)

public:
    enum class Direction : int32_t
    {
        Horizontal = 0,
        Vertical = 1,
    };
    using OnValueChange = UISliderOnValueChange;
    struct Statics
    {
        objrt::Ref<UISlider> current;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UISlider>(); }

    objrt::Ref<VantaEngine::Transform> foreground;
    objrt::Ref<VantaEngine::Transform> thumb;
    Direction direction;
    VantaEngine::Vector2 fullSize;
    objrt::Ref<VantaEngine::GameObject> eventReceiver;
    objrt::Ref<System::String> functionName;
    objrt::Ref<OnValueChange> onValueChange;
    int32_t numberOfSteps;
    float rawValue;
    float mStepValue;
    objrt::Ref<VantaEngine::BoxCollider> mCol;
    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Ref<VantaEngine::Transform> mFGTrans;
    objrt::Ref<UIWidget> mFGWidget;
    objrt::Ref<UIFilledSprite> mFGFilled;
    objrt::Bool mInitDone;

    void ctor();
    float get_sliderValue() { return mStepValue; }
    void set_sliderValue(float value) { Set(value, false); }
    // Redraws and reports the current value.
    void ForceUpdate() { Set(rawValue, true); }

    void Awake();
    void Start();
    void OnPress(bool pressed);
    void OnDrag(VantaEngine::Vector2 delta);
    void OnKey(VantaEngine::KeyCode key);
    void Init();
    void Set(float input, bool force);
    // The value under the current touch; sliders that measure it otherwise override it.
    virtual void UpdateDrag();
    void OnPressThumb(objrt::Ref<VantaEngine::GameObject> go, bool pressed);
    void OnDragThumb(objrt::Ref<VantaEngine::GameObject> go, VantaEngine::Vector2 delta);
};

class UISliderColors : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UISliderColors, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UISprite> sprite;
    objrt::Ref<objrt::Array<VantaEngine::Color>> colors;
    objrt::Ref<UISlider> mSlider;

    void ctor();
    void Start();
    void Update();
};

class UISoundVolume : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UISoundVolume, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<UISlider> mSlider;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    void Awake();
    void OnSliderChange(float val);
};
}
