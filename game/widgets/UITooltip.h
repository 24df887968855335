#pragma once
// The one tooltip window: any code shows a text in it (or hides it with an empty
// one) through UITooltip::ShowText. The window sizes its sliced background around
// the label, places itself at the pointer inside the screen and fades its widgets in
// and out, optionally sliding and scaling into place while it does.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "game/widgets/UILabel.h"
#include "game/widgets/UISprite.h"

namespace game
{
class UITooltip : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UITooltip, VantaEngine::RiziBehaviour)

public:
    using Vector3 = VantaEngine::Vector3;

    struct Statics
    {
        objrt::Ref<UITooltip> mInstance;
        static void Init(Statics&) {}
    };
    static Statics& S() { return objrt::StaticsOf<UITooltip>(); }

    objrt::Ref<VantaEngine::Camera> uiCamera;
    objrt::Ref<UILabel> text;
    objrt::Ref<UISlicedSprite> background;
    float appearSpeed;
    objrt::Bool scalingTransitions;
    objrt::Ref<VantaEngine::Transform> mTrans;
    float mTarget;
    float mCurrent;
    Vector3 mPos;
    Vector3 mSize;
    objrt::Ref<objrt::Array<objrt::Ref<UIWidget>>> mWidgets;

    void ctor();

    // Shows the text in the scene's tooltip (an empty or null text hides it); nothing
    // without a tooltip.
    static void ShowText(objrt::Ref<System::String> tooltipText);

    void Awake() { S().mInstance = this; }
    void OnDestroy();
    void Start();
    void Update();

    // Private in the script class.
    void SetAlpha(float alpha);
    void SetText(objrt::Ref<System::String> tooltipText);

private:
    objrt::Ref<VantaEngine::Transform> CachedTransform();
};
}
