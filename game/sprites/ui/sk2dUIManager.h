#pragma once
// The UI kit's input: one scene-wide manager reads the touches (or the mouse),
// casts rays from the UI cameras (highest depth first), and drives presses,
// touch updates, releases and hovers on the items hit. Its frame time keeps
// running while the game is paused.
#include "api/Behaviours.h"
#include "api/Camera.h"
#include "api/GameObject.h"
#include "api/Physics.h"
#include "api/services/Input.h"
#include "api/services/SystemInfo.h"
#include "game/sprites/sk2dSpriteAnimator.h"

#include <System/Collections/Generic/List.h>

namespace game
{
class sk2dUIItem;
class sk2dUICamera;

// One pointer as the kit sees it: phase, finger, position, the press point
// minus the current point (the mouse) or the engine's delta, and the frame time
// (the kit's frame time for a held mouse button, 0 for an engine touch).
struct sk2dUITouch
{
    // The finger id the mouse's pointer takes.
    static constexpr int32_t MOUSE_POINTER_FINGER_ID = 9999;

    VantaEngine::TouchPhase _phase;
    int32_t _fingerId;
    VantaEngine::Vector2 _position;
    VantaEngine::Vector2 _deltaPosition;
    float _deltaTime;

    static sk2dUITouch Make(VantaEngine::TouchPhase phase, int32_t fingerId, VantaEngine::Vector2 position,
                            VantaEngine::Vector2 deltaPosition, float deltaTime)
    {
        return sk2dUITouch{phase, fingerId, position, deltaPosition, deltaTime};
    }
    static sk2dUITouch FromTouch(VantaEngine::Touch t)
    {
        return sk2dUITouch{t.m_Phase, t.m_FingerId, t.m_Position, t.m_PositionDelta, 0.0f};
    }
    VantaEngine::TouchPhase get_phase() const { return _phase; }
    int32_t get_fingerId() const { return _fingerId; }
    VantaEngine::Vector2 get_position() const { return _position; }
    VantaEngine::Vector2 get_deltaPosition() const { return _deltaPosition; }
    float get_deltaTime() const { return _deltaTime; }
    objrt::Ref<System::String> ToString() const;
};

// The kit's frame time: unscaled, and real time capped at 1/15 s while the
// game's time scale is below 0.001.
class sk2dUITime : public System::Object
{
    OBJRT_CLASS(sk2dUITime, System::Object)

public:
    struct Statics
    {
        double lastRealTime = 0;
        float _deltaTime = 1.0f / 60.0f;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dUITime>(); }
    static float get_deltaTime() { return S()._deltaTime; }
    static void Init();
    static void Update();
};

class sk2dUIManager : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUIManager, VantaEngine::RiziBehaviour)

public:
    using Vector2 = VantaEngine::Vector2;
    using Cameras = System::Collections::Generic::List<objrt::Ref<sk2dUICamera>>;
    using Items = System::Collections::Generic::List<objrt::Ref<sk2dUIItem>>;
    using ItemArray = objrt::Array<objrt::Ref<sk2dUIItem>>;
    using TouchArray = objrt::Array<sk2dUITouch>;
    using WheelHandler = System::Action<float>;
    static constexpr int32_t MAX_MULTI_TOUCH_COUNT = 5;

    struct Statics
    {
        double version = 1.0;
        int32_t releaseId = 0;
        objrt::Ref<sk2dUIManager> instance;
        objrt::Ref<Cameras> allCameras;
        static void Init(Statics& s);
    };
    static Statics& S() { return objrt::StaticsOf<sk2dUIManager>(); }

    objrt::Ref<VantaEngine::Camera> uiCamera;
    objrt::Ref<Cameras> sortedCameras;
    VantaEngine::LayerMask raycastLayerMask;
    objrt::Bool inputEnabled;
    objrt::Bool areHoverEventsTracked;
    objrt::Ref<sk2dUIItem> pressedUIItem;
    objrt::Ref<sk2dUIItem> overUIItem;
    sk2dUITouch firstPressedUIItemTouch;
    objrt::Bool checkForHovers;
    objrt::Bool useMultiTouch;
    objrt::Ref<TouchArray> allTouches;
    objrt::Ref<Items> prevPressedUIItemList;
    objrt::Ref<ItemArray> pressedUIItems;
    int32_t touchCounter;
    Vector2 mouseDownFirstPos;
    sk2dUITouch primaryTouch;
    sk2dUITouch secondaryTouch;
    sk2dUITouch resultTouch;
    objrt::Ref<sk2dUIItem> hitUIItem;
    VantaEngine::RaycastHit hit;
    VantaEngine::Ray ray;
    sk2dUITouch currTouch;
    objrt::Ref<sk2dUIItem> currPressedItem;
    objrt::Ref<sk2dUIItem> prevPressedItem;
    objrt::Ref<System::Action<>> OnAnyPress;
    objrt::Ref<System::Action<>> OnInputUpdate;
    objrt::Ref<WheelHandler> OnScrollWheelChange;

    void ctor();

    // The manager, found in the scene or made on an object of its own.
    static objrt::Ref<sk2dUIManager> get_Instance();
    // The manager if there is one; never makes one (for removals while a scene closes).
    static objrt::Ref<sk2dUIManager> get_Instance__NoCreate() { return S().instance; }
    static void RegisterCamera(objrt::Ref<sk2dUICamera> cam);
    static void UnregisterCamera(objrt::Ref<sk2dUICamera> cam);

    objrt::Ref<VantaEngine::Camera> get_UICamera() { return uiCamera; }
    void set_UICamera(objrt::Ref<VantaEngine::Camera> c) { uiCamera = c; }
    bool get_InputEnabled() { return inputEnabled; }
    void set_InputEnabled(bool value);
    bool get_UseMultiTouch() { return useMultiTouch; }
    void set_UseMultiTouch(bool value);
    // Single-pointer mode: the pressed item. Multi-touch mode: the item under the last
    // touch gathered this frame, null when there was none.
    objrt::Ref<sk2dUIItem> get_PressedUIItem();
    objrt::Ref<ItemArray> get_PressedUIItems() { return pressedUIItems; }

    void add_OnAnyPress(objrt::Ref<System::Action<>> h) { objrt::AddHandler(OnAnyPress, h); }
    void remove_OnAnyPress(objrt::Ref<System::Action<>> h) { objrt::RemoveHandler(OnAnyPress, h); }
    void add_OnInputUpdate(objrt::Ref<System::Action<>> h) { objrt::AddHandler(OnInputUpdate, h); }
    void remove_OnInputUpdate(objrt::Ref<System::Action<>> h) { objrt::RemoveHandler(OnInputUpdate, h); }
    void add_OnScrollWheelChange(objrt::Ref<WheelHandler> h) { objrt::AddHandler(OnScrollWheelChange, h); }
    void remove_OnScrollWheelChange(objrt::Ref<WheelHandler> h) { objrt::RemoveHandler(OnScrollWheelChange, h); }

    void OverrideClearAllChildrenPresses(objrt::Ref<sk2dUIItem> item);
    objrt::Ref<VantaEngine::Camera> GetUICameraForControl(objrt::Ref<VantaEngine::GameObject> go);

    void Awake();
    void Start();
    void Update();

private:
    // The engine input axis the wheel is read from.
    static constexpr char MOUSE_WHEEL_AXES_NAME[] = "Mouse ScrollWheel";
    void Setup();
    void HookUpLegacyCamera(objrt::Ref<VantaEngine::Camera> cam);
    void SortCameras();
    objrt::Ref<sk2dUIItem> RaycastForUIItem(Vector2 screenPos);
    void CheckInputs();
    void CheckMultiTouchInputs();
};

// Registers its camera with the manager while enabled; the rays of that camera
// only see the layers of the mask that the camera also draws.
class sk2dUICamera : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(sk2dUICamera, VantaEngine::RiziBehaviour)

public:
    VantaEngine::LayerMask raycastLayerMask;

    void ctor();
    void AssignRaycastLayerMask(VantaEngine::LayerMask mask) { raycastLayerMask = mask; }
    VantaEngine::LayerMask get_FilteredMask();
    objrt::Ref<VantaEngine::Camera> get_HostCamera();
    void OnEnable();
    void OnDisable();

    objrt::Ref<VantaEngine::Camera> hostCamera;
};

// A sprite animator that advances by the kit's frame time.
class sk2dUISpriteAnimator : public sk2dSpriteAnimator
{
    OBJRT_CLASS(sk2dUISpriteAnimator, sk2dSpriteAnimator)

public:
    void ctor() { sk2dSpriteAnimator::ctor(); }
    void LateUpdate() override;
};
} // namespace game
