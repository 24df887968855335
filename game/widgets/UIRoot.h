#pragma once
// Fitting an interface to the screen. UIRoot scales its hierarchy so that one
// unit is one virtual pixel of a chosen screen height (fixed, or the real one
// within limits) and broadcasts messages to every interface; UIViewport makes
// a camera draw into the rectangle spanned by two markers; UIStretch scales
// its object to a fraction of the screen, a panel's clip rectangle or a
// widget. UIOrthoCamera is the older camera component a root replaces: it
// keeps an orthographic camera at one unit per screen pixel.
#include "System/Collections/Generic/List.h"
#include "api/Animation.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/Screen.h"
#include "api/Transform.h"
#include "api/values/Geometry.h"
#include "api/values/Vector.h"

namespace game
{
class UIPanel;
class UIWidget;

class UIOrthoCamera : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIOrthoCamera, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Camera> mCam;
    objrt::Ref<VantaEngine::Transform> mTrans;

    void ctor() { VantaEngine::RiziBehaviour::ctor(); }
    // Makes the camera orthographic.
    void Start();
    // Keeps its size at half the viewport's pixel height times the world
    // scale: one unit is one screen pixel.
    void Update();
};

class UIRoot : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIRoot, VantaEngine::RiziBehaviour)

public:
    enum class Scaling : int32_t
    {
        PixelPerfect = 0,
        FixedSize = 1,
        FixedSizeOnMobiles = 2,
    };
    using Roots = System::Collections::Generic::List<objrt::Ref<UIRoot>>;
    struct Statics
    {
        objrt::Ref<Roots> mRoots;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<UIRoot>(); }

    Scaling scalingStyle;
    objrt::Bool automatic;
    int32_t manualHeight;
    int32_t minimumHeight;
    int32_t maximumHeight;
    objrt::Ref<VantaEngine::Transform> mTrans;

    void ctor();

    static objrt::Ref<Roots> get_list() { return S().mRoots; }
    int32_t get_activeHeight() { return ActiveHeight(VantaEngine::Screen::get_height()); }
    // The active height on a screen of that many pixels.
    int32_t ActiveHeight(int32_t screenHeight);
    float get_pixelSizeAdjustment() { return GetPixelSizeAdjustment(VantaEngine::Screen::get_height()); }
    float GetPixelSizeAdjustment(int32_t height);
    static float GetPixelSizeAdjustment(objrt::Ref<VantaEngine::GameObject> go);
    static void Broadcast(objrt::Ref<System::String> funcName);
    static void Broadcast(objrt::Ref<System::String> funcName, objrt::Ref<System::Object> param);

    void Awake();
    void OnDestroy();
    void Start();
    void Update();
};

class UIViewport : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIViewport, VantaEngine::RiziBehaviour)

public:
    objrt::Ref<VantaEngine::Camera> sourceCamera;
    objrt::Ref<VantaEngine::Transform> topLeft;
    objrt::Ref<VantaEngine::Transform> bottomRight;
    float fullSize;
    objrt::Ref<VantaEngine::Camera> mCam;

    void ctor();
    void Start();
    void LateUpdate();
};

class UIStretch : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UIStretch, VantaEngine::RiziBehaviour)

public:
    enum class Style : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Both = 3,
        BasedOnHeight = 4,
    };

    objrt::Ref<VantaEngine::Camera> uiCamera;
    objrt::Ref<UIWidget> widgetContainer;
    objrt::Ref<UIPanel> panelContainer;
    Style style;
    VantaEngine::Vector2 relativeSize;
    objrt::Ref<VantaEngine::Transform> mTrans;
    objrt::Ref<UIRoot> mRoot;
    // The object's legacy animation: the stretch idles while it plays.
    objrt::Ref<VantaEngine::Animation> mAnim;
    VantaEngine::Rect mRect;

    void ctor();
    void Awake();
    void Start();
    void Update();
};
}
