#pragma once
// The toolkit's event camera: one sits on every camera that draws widgets, and each
// frame the first enabled one on an active object (the event handler) samples the
// pointers, ray-casts each against the widgets' colliders (cameras by descending depth,
// hits nearest first, hits clipped away by their panel skipped) and sends the hit
// objects named notifications ("OnPress", "OnClick", "OnDrag", ...) by message. It keeps
// the selected object, hover highlights, tooltips, double clicks, drag starts and drops.
// On the phone only touches are processed, every finger as the one record of id 1.
#include "System/Collections/Generic/Dictionary.h"
#include "System/Collections/Generic/List.h"
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/services/Input.h"
#include "objrt/delegate.h"

namespace game
{
class UICamera : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(UICamera, VantaEngine::RiziBehaviour)

public:
    using GameObject = VantaEngine::GameObject;
    using Camera = VantaEngine::Camera;
    using KeyCode = VantaEngine::KeyCode;
    using RaycastHit = VantaEngine::RaycastHit;
    using Vector2 = VantaEngine::Vector2;
    using Vector3 = VantaEngine::Vector3;

    enum class ClickNotification : int32_t
    {
        None = 0,
        Always = 1,
        BasedOnDelta = 2,
    };

    // One pointer: a mouse button, a touch, or the keyboard and controller.
    class MouseOrTouch : public System::Object
    {
        OBJRT_CLASS(MouseOrTouch, System::Object)

    public:
        Vector2 pos;
        Vector2 delta;
        Vector2 totalDelta;
        objrt::Ref<Camera> pressedCam;
        objrt::Ref<GameObject> current;
        objrt::Ref<GameObject> pressed;
        float clickTime;
        ClickNotification clickNotification;
        bool touchBegan;
        bool pressStarted;
        bool dragStarted;

        void ctor()
        {
            System::Object::ctor();
            clickNotification = ClickNotification::Always;
            touchBegan = true;
        }
    };

    class Highlighted : public System::Object
    {
        OBJRT_CLASS(Highlighted, System::Object)

    public:
        objrt::Ref<GameObject> go;
        int32_t counter;
        void ctor() { System::Object::ctor(); }
    };

    class OnCustomInput : public objrt::DelegateOf<void()>
    {
        OBJRT_CLASS(OnCustomInput, objrt::DelegateOf<void()>)
    };

    using Cameras = System::Collections::Generic::List<objrt::Ref<UICamera>>;
    using Highlights = System::Collections::Generic::List<objrt::Ref<Highlighted>>;
    using Touches = System::Collections::Generic::Dictionary<int32_t, objrt::Ref<MouseOrTouch>>;

    struct Statics
    {
        objrt::Ref<OnCustomInput> onCustomInput;
        bool showTooltips;
        Vector2 lastTouchPosition;
        RaycastHit lastHit;
        bool sendClickEventOnRelease;
        objrt::Ref<UICamera> current;
        objrt::Ref<Camera> currentCamera;
        int32_t currentTouchID;
        objrt::Ref<MouseOrTouch> currentTouch;
        bool inputHasFocus;
        objrt::Ref<GameObject> genericEventHandler;
        objrt::Ref<GameObject> fallThrough;
        objrt::Ref<Cameras> mList;
        objrt::Ref<Highlights> mHighlighted;
        objrt::Ref<GameObject> mSel;
        objrt::Ref<objrt::Array<objrt::Ref<MouseOrTouch>>> mMouse;
        objrt::Ref<GameObject> mHover;
        objrt::Ref<MouseOrTouch> mController;
        float mNextEvent;
        objrt::Ref<Touches> mTouches;
        objrt::Ref<GameObject> hoveredObject;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<UICamera>(); }

    bool debug;
    bool useMouse;
    bool useTouch;
    bool allowMultiTouch;
    bool useKeyboard;
    bool useController;
    bool stickyPress;
    int32_t eventReceiverMask;
    bool clipRaycasts;
    float tooltipDelay;
    bool stickyTooltip;
    float mouseDragThreshold;
    float mouseClickThreshold;
    float touchDragThreshold;
    float touchClickThreshold;
    float rangeDistance;
    objrt::Ref<System::String> scrollAxisName;
    objrt::Ref<System::String> verticalAxisName;
    objrt::Ref<System::String> horizontalAxisName;
    KeyCode submitKey0;
    KeyCode submitKey1;
    KeyCode cancelKey0;
    KeyCode cancelKey1;
    objrt::Ref<GameObject> mTooltip;
    objrt::Ref<Camera> mCam;
    int32_t mLayerMask;
    float mTooltipTime;
    bool mIsEditor;

    void ctor();

    static objrt::Ref<UICamera> get_eventHandler();
    bool get_handlesEvents() { return get_eventHandler().Raw() == this; }
    objrt::Ref<Camera> get_cachedCamera();
    static objrt::Ref<Camera> get_mainCamera();
    static objrt::Ref<GameObject> get_selectedObject() { return S().mSel; }
    static void set_selectedObject(objrt::Ref<GameObject> value);
    static int32_t get_touchCount();
    // The first listed event camera whose camera exists and draws the layer (enabled or not).
    static objrt::Ref<UICamera> FindCameraForLayer(int32_t layer);
    // Sends the message to the target, and a copy to the generic handler; nothing
    // for a missing target.
    static void Notify(objrt::Ref<GameObject> go, objrt::Ref<System::String> funcName, objrt::Ref<System::Object> obj);
    static bool IsHighlighted(objrt::Ref<GameObject> go);
    // The object under a screen position: cameras in list order, hits nearest first,
    // clipped hits skipped. Leaves currentCamera at the last camera tried.
    static bool Raycast(Vector3 inPos, RaycastHit& hit);
    static objrt::Ref<MouseOrTouch> GetTouch(int32_t id);
    static void RemoveTouch(int32_t id);
    static int32_t CompareFunc(objrt::Ref<UICamera> a, objrt::Ref<UICamera> b);

    void Awake();
    void OnDestroy();
    void OnApplicationQuit();
    void FixedUpdate();
    void Update();
    void ProcessMouse();
    void ProcessTouches();
    void ProcessOthers();
    void ProcessTouch(bool pressed, bool unpressed);
    void ShowTooltip(bool val);
    // Private to scripts (registered so); public here so that the registration can name them.
    static void Highlight(objrt::Ref<GameObject> go, bool highlighted);
    static bool IsVisible(RaycastHit& hit);
    static int32_t GetDirection(KeyCode up, KeyCode down);
    static int32_t GetDirection(KeyCode up0, KeyCode up1, KeyCode down0, KeyCode down1);
    static int32_t GetDirection(objrt::Ref<System::String> axis);

private:
    // hoveredObject: the hit's object, else fallThrough, else genericEventHandler.
    static void FindHoveredObject(Vector2 pos);
    void HideTooltip()
    {
        if (mTooltip)
            ShowTooltip(false);
    }
};
}
