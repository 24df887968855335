#pragma once
// The status bar's energy tooltip: it follows the finger and counts down, once a
// second, the time until the next energy point, or reads "Full Energy".
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Transform.h"
#include "objrt/coro.h"

namespace game
{
class TimeBasedResource;
class UILabel;
class UISlicedSprite;
class UIWidget;

class RefillToolTipHandler : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(RefillToolTipHandler, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Camera> uiCamera;
    objrt::Bool scalingTransitions;
    float m_tooltipDepth;
    objrt::Ref<VantaEngine::Transform> mTrans;
    float mTarget;
    float mCurrent;
    VantaEngine::Vector3 mPos;
    VantaEngine::Vector3 mSize;
    float m_offsetx;
    float m_offsety;
    objrt::Ref<objrt::Array<objrt::Ref<UIWidget>>> mWidgets;
    float offsetToScreenRatio;
    objrt::Ref<UILabel> m_fullLabel;
    objrt::Ref<UILabel> m_frontLabel;
    objrt::Ref<UILabel> m_tailLabel;
    objrt::Ref<VantaEngine::GameObject> m_refillTimeLine;
    objrt::Ref<VantaEngine::Transform> m_refillTransform;
    objrt::Ref<UISlicedSprite> m_slicedBackground;
    objrt::Ref<TimeBasedResource> m_energyTable;

    void ctor();
    void Awake();
    void Update();
    void ShowToolTip();
    void HideToolTip() { mTarget = 0.0f; }
    // The player's energy and, when there is one, the countdown.
    void getTimeBasedResources();
    objrt::Coro UpdateEnergyTime();
    void SetAlpha(float alpha);
    void UpdateTooltipAlpha();
    void UpdateTooltipLocalPos();
    // The time part of the line for that many seconds: " hh:mm:ss", or " mm:ss" under
    // an hour (hours wrap at 24).
    static objrt::Ref<System::String> TimeText(int32_t remaining);
};
}
