/*
 * Routes mouse, touch, keyboard and controller input to game objects as named messages such as
 * OnPress, OnClick, OnDrag and OnSelect. Awake registers a camera in a static list sorted by
 * depth, and Update runs the per-frame passes for the mouse, the touches, custom input and finally
 * the keys. The mouse, touch and submit-key passes fill in a shared current touch record and hand
 * it to ProcessTouch, which turns press and release edges into messages. Raycasts walk the camera
 * list to find the hovered object. Selection, hover and touch state are static, so the cameras
 * share them, while input switches, thresholds and tooltip timing belong to the instance.
 */
#include "game/widgets/UICamera.h"

#include "game/widgets/UIInput.h"

#include "api/Screen.h"
#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/services/Time.h"
#include "game/widgets/UIPanel.h"
#include "game/widgets/WidgetTools.h"
#include "objrt/box.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "game/base/Alive.h"
#include "game/base/D.h"
#include "game/ui/ScreenReport.h"

namespace game
{
using objrt::Ref;
using VantaEngine::Input;
using VantaEngine::Object;
using KeyCode = VantaEngine::KeyCode;
using VantaEngine::Vector2;
using VantaEngine::Vector3;

namespace
{
constexpr KeyCode Key(int32_t code)
{
    return static_cast<KeyCode>(code);
}
constexpr KeyCode kReturn = Key(13);
constexpr KeyCode kEscape = Key(27);
constexpr KeyCode kTab = Key(9);
constexpr KeyCode kDelete = Key(127);
constexpr KeyCode kUpArrow = Key(273);
constexpr KeyCode kDownArrow = Key(274);
constexpr KeyCode kRightArrow = Key(275);
constexpr KeyCode kLeftArrow = Key(276);
constexpr KeyCode kW = Key(119);
constexpr KeyCode kA = Key(97);
constexpr KeyCode kS = Key(115);
constexpr KeyCode kD = Key(100);
constexpr KeyCode kRightShift = Key(303);
constexpr KeyCode kLeftShift = Key(304);
constexpr KeyCode kJoystickButton1 = Key(331);

Ref<System::String> Name(const char* text)
{
    return System::String::NewUtf8(text);
}

float Length(Vector2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// Time base for tooltips, double clicks and axis repeat. Real time keeps these running when the
// time scale is lowered or zero.
float Realtime()
{
    return VantaEngine::Time::get_realtimeSinceStartup();
}

// KeyCode::None stands for an unassigned submit or cancel key, so it is filtered out before the
// engine is polled.
bool KeyDown(KeyCode key)
{
    return key != KeyCode::None && Input::GetKeyDown(key);
}
}

// Builds the shared state that the rest of the class indexes without checking for null. The three
// mouse records and the controller record live on between presses, whereas touch records are
// created and dropped per finger.
void UICamera::Statics::Init(Statics& s)
{
    s.showTooltips = true;
    s.sendClickEventOnRelease = true;
    s.currentTouchID = -1;
    s.mList = objrt::New<Cameras>();
    s.mHighlighted = objrt::New<Highlights>();
    s.mMouse = objrt::Array<Ref<MouseOrTouch>>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*s.mMouse)[i] = objrt::New<MouseOrTouch>();
    s.mController = objrt::New<MouseOrTouch>();
    s.mTouches = objrt::New<Touches>();
}

void UICamera::ctor()
{
    VantaEngine::RiziBehaviour::ctor();
    useMouse = true;
    useTouch = true;
    useKeyboard = true;
    useController = true;
    stickyPress = true;
    // -1 doubles as "not configured": Awake replaces it with the camera's culling mask.
    eventReceiverMask = -1;
    clipRaycasts = true;
    tooltipDelay = 1.0f;
    stickyTooltip = true;
    // The drag and click thresholds are compared with lengths of summed pointer movement, so they
    // are in the units of the pointer position.
    mouseDragThreshold = 4.0f;
    mouseClickThreshold = 10.0f;
    touchDragThreshold = 40.0f;
    touchClickThreshold = 40.0f;
    // A value that is not positive makes Raycast derive the distance from the camera's clip
    // planes.
    rangeDistance = -1.0f;
    scrollAxisName = Name("Mouse ScrollWheel");
    verticalAxisName = Name("Vertical");
    horizontalAxisName = Name("Horizontal");
    submitKey0 = kReturn;
    submitKey1 = KeyCode::JoystickButton0;
    cancelKey0 = kEscape;
    cancelKey1 = kJoystickButton1;
}

// ---------------------------------------------------------------------------
// Queries

Ref<UICamera> UICamera::get_eventHandler()
{
    // Returns the first live, enabled and active entry. Since the list is sorted by descending
    // depth, this is the topmost usable camera, or null if there is none.
    Ref<Cameras> list = S().mList;
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        Ref<UICamera> cam = list->get_Item(i);
        if (!Alive(cam) || !cam->get_enabled() || !WidgetTools::GetActive(cam->get_gameObject()))
            continue;
        return cam;
    }
    return nullptr;
}

// Looks the component up on first use and keeps it. A failed lookup leaves mCam null, so it is
// tried again next time, and callers have to check the result.
Ref<VantaEngine::Camera> UICamera::get_cachedCamera()
{
    if (!mCam)
        mCam = get_gameObject()->GetComponent<VantaEngine::Camera>();
    return mCam;
}

Ref<VantaEngine::Camera> UICamera::get_mainCamera()
{
    Ref<UICamera> handler = get_eventHandler();
    return handler ? handler->get_cachedCamera() : nullptr;
}

// Counts inputs that currently hold an object, not fingers on the screen. Left button held on one
// object plus two fingers pressing others gives 3; a finger whose press found no object adds
// nothing.
int32_t UICamera::get_touchCount()
{
    Statics& s = S();
    int32_t count = 0;
    for (int32_t i = 0; i < 3; ++i)
        if (Alive((*s.mMouse)[i]->pressed))
            ++count;
    Ref<System::Collections::Generic::List<Ref<MouseOrTouch>>> touches = s.mTouches->get_Values();
    for (int32_t i = 0, n = touches->get_Count(); i < n; ++i)
        if (Alive(touches->get_Item(i)->pressed))
            ++count;
    if (Alive(s.mController->pressed))
        ++count;
    return count;
}

// Finds the topmost camera that draws the layer. Disabled cameras are not skipped here, unlike in
// Raycast and get_eventHandler.
Ref<UICamera> UICamera::FindCameraForLayer(int32_t layer)
{
    // Masking with 31 keeps the shift within the 32-bit word: layer 5 gives 1 << 5 = 32, and layer
    // 33 wraps round to bit 1.
    const uint32_t mask = 1u << (static_cast<uint32_t>(layer) & 31u);
    Ref<Cameras> list = S().mList;
    for (int32_t i = 0, n = list->get_Count(); i < n; ++i)
    {
        Ref<UICamera> cam = list->get_Item(i);
        if (!Alive(cam))
            continue;
        Ref<VantaEngine::Camera> c = cam->get_cachedCamera();
        if (Alive(c) && (static_cast<uint32_t>(c->get_cullingMask()) & mask) != 0)
            return cam;
    }
    return nullptr;
}

// Sends one message to the target and a copy to the generic event handler. A null or destroyed
// target ends the call early, so the generic handler hears nothing either. Receivers run inside
// this call and may change the selection or the touch record, which is why callers test such state
// again afterwards.
void UICamera::Notify(Ref<GameObject> go, Ref<System::String> funcName, Ref<System::Object> obj)
{
    if (!Alive(go))
        return;
    go->SendMessage(funcName, obj, VantaEngine::SendMessageOptions::DontRequireReceiver);
    Ref<GameObject> generic = S().genericEventHandler;
    // The identity check stops the generic handler from getting the same message twice when it is
    // itself the target.
    if (Alive(generic) && generic.Raw() != go.Raw())
        generic->SendMessage(funcName, obj, VantaEngine::SendMessageOptions::DontRequireReceiver);
}

bool UICamera::IsHighlighted(Ref<GameObject> go)
{
    Ref<Highlights> list = S().mHighlighted;
    // The index is decremented inside the body, so a count of 3 visits entries 2, 1 and 0.
    for (int32_t i = list->get_Count(); i > 0;)
        if (list->get_Item(--i)->go.Raw() == go.Raw())
            return true;
    return false;
}

// Orders by descending depth: for depths 5 and 1 the result is -1, which puts the deeper value 5
// first. Both cameras must exist, since neither is checked for null.
int32_t UICamera::CompareFunc(Ref<UICamera> a, Ref<UICamera> b)
{
    const float da = a->get_cachedCamera()->get_depth();
    const float db = b->get_cachedCamera()->get_depth();
    if (da < db)
        return 1;
    if (da > db)
        return -1;
    return 0;
}

// Returns the record for a touch id and creates it on demand, so the state of a press carries over
// from frame to frame. ProcessTouches removes the record on release; without that, the next finger
// with the same id would inherit old state.
Ref<UICamera::MouseOrTouch> UICamera::GetTouch(int32_t id)
{
    Ref<MouseOrTouch> touch;
    if (!S().mTouches->TryGetValue(id, touch))
    {
        touch = objrt::New<MouseOrTouch>();
        S().mTouches->Add(id, touch);
    }
    return touch;
}

void UICamera::RemoveTouch(int32_t id)
{
    S().mTouches->Remove(id);
}

// ---------------------------------------------------------------------------
// Ray casts

bool UICamera::IsVisible(RaycastHit& hit)
{
    // A hit counts when its collider is alive and either no panel lies above it in the hierarchy
    // or that panel reports the hit point as visible. This keeps clipped-away parts of a panel
    // from taking input.
    Ref<VantaEngine::Collider> collider = hit.get_collider();
    if (!Alive(collider))
        return false;
    Ref<UIPanel> panel = WidgetTools::FindInParents<UIPanel>(collider->get_gameObject());
    return !Alive(panel) || panel->IsVisible(hit.get_point());
}

// Tries the cameras from topmost down and stops at the first accepted hit. As a side effect
// s.currentCamera is left on the camera that was hit, and the press handling stores it as
// pressedCam. After a miss it holds the last camera looked at, which may be null.
bool UICamera::Raycast(Vector3 inPos, RaycastHit& hit)
{
    Statics& s = S();
    Ref<Cameras> list = s.mList;
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        Ref<UICamera> cam = list->get_Item(i);
        if (!Alive(cam) || !cam->get_enabled() || !WidgetTools::GetActive(cam->get_gameObject()))
            continue;
        s.currentCamera = cam->get_cachedCamera();
        if (!Alive(s.currentCamera))
            continue;
        const Vector3 pos = s.currentCamera->ScreenToViewportPoint(inPos);
        // Off the viewport, or not a number.
        if (!(pos.x >= 0.0f && pos.x <= 1.0f && pos.y >= 0.0f && pos.y <= 1.0f))
            continue;
        const VantaEngine::Ray ray = s.currentCamera->ScreenPointToRay(inPos);
        // An object must be both drawn by the camera and allowed by the receiver mask.
        const int32_t mask = s.currentCamera->get_cullingMask() & cam->eventReceiverMask;
        // With no explicit range, the ray spans the clip planes: far 100 and near 1 give a
        // distance of 99.
        const float dist = cam->rangeDistance > 0.0f
                               ? cam->rangeDistance
                               : s.currentCamera->get_farClipPlane() - s.currentCamera->get_nearClipPlane();
        if (cam->clipRaycasts)
        {
            // All hits are fetched, not just the nearest, because the nearest one may be clipped
            // by its panel and must then let the ray through to what lies behind it.
            Ref<VantaEngine::Physics::Hits> hits = VantaEngine::Physics::RaycastAll(ray, dist, mask);
            const int32_t count = hits ? hits->Length() : 0;
            if (count > 1)
            {
                // The hits stay in the managed array; only their order is sorted here.
                std::vector<int32_t> order(static_cast<size_t>(count));
                for (int32_t k = 0; k < count; ++k)
                    order[static_cast<size_t>(k)] = k;
                // Sorts indices by distance. For distances 5, 2 and 9 the order becomes 1, 0, 2;
                // if hit 1 is clipped, hit 0 is taken. Stable sorting keeps the engine's order for
                // equal distances.
                std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
                    return (*hits)[a].get_distance() < (*hits)[b].get_distance();
                });
                for (int32_t k : order)
                    if (IsVisible((*hits)[k]))
                    {
                        hit = (*hits)[k];
                        return true;
                    }
            }
            else if (count == 1 && IsVisible((*hits)[0]))
            {
                hit = (*hits)[0];
                return true;
            }
            // None of this camera's hits was visible, so the next camera in the list gets its
            // chance.
            continue;
        }
        if (VantaEngine::Physics::Raycast(ray, hit, dist, mask))
            return true;
    }
    return false;
}

// Stores what lies under the position in s.hoveredObject. On a miss it falls back to fallThrough
// and then to the generic handler, so a hovered object does not prove that a collider was hit.
// lastHit is written on a hit only and otherwise keeps its earlier value.
void UICamera::FindHoveredObject(Vector2 pos)
{
    Statics& s = S();
    RaycastHit hit{};
    if (Raycast(Vector3{pos.x, pos.y, 0.0f}, hit))
    {
        s.lastHit = hit;
        Ref<VantaEngine::Collider> collider = hit.get_collider();
        s.hoveredObject = Alive(collider) ? collider->get_gameObject() : nullptr;
        return;
    }
    s.hoveredObject = Alive(s.fallThrough) ? s.fallThrough : s.genericEventHandler;
}

// ---------------------------------------------------------------------------
// Selection, highlights, tooltips

void UICamera::set_selectedObject(Ref<GameObject> value)
{
    // Moves the selection and tells both sides. The old object gets OnSelect(false) while mSel
    // still refers to it, and the new one gets OnSelect(true) once mSel has changed. Setting the
    // same object again does nothing, and null just clears the selection. If no camera draws an
    // object's layer, mSel still changes but that object gets no message.
    Statics& s = S();
    if (s.mSel.Raw() == value.Raw())
        return;
    if (Alive(s.mSel))
    {
        Ref<UICamera> uicam = FindCameraForLayer(s.mSel->get_layer());
        if (Alive(uicam))
        {
            s.current = uicam;
            // mCam can be read directly here because FindCameraForLayer has already filled it
            // through get_cachedCamera.
            s.currentCamera = uicam->mCam;
            Notify(s.mSel, Name("OnSelect"), objrt::Box(false));
            if (uicam->useController || uicam->useKeyboard)
                Highlight(s.mSel, false);
            // s.current is valid during the notifications only, so receivers can ask which camera
            // is sending.
            s.current = nullptr;
        }
    }
    s.mSel = value;
    if (Alive(value))
    {
        Ref<UICamera> uicam = FindCameraForLayer(value->get_layer());
        if (Alive(uicam))
        {
            s.current = uicam;
            s.currentCamera = uicam->mCam;
            if (uicam->useController || uicam->useKeyboard)
                Highlight(value, true);
            Notify(value, Name("OnSelect"), objrt::Box(true));
            s.current = nullptr;
        }
    }
}

// Keeps a count per object, because hover and selection can both highlight it. Hover raises the
// counter to 1 and sends OnHover(true); selection raises it to 2 silently. Dropping one of them
// leaves 1, and OnHover(false) goes out when the counter reaches 0. Raising and lowering must
// therefore be paired. Lowering an object that has no entry does nothing.
void UICamera::Highlight(Ref<GameObject> go, bool highlighted)
{
    if (!Alive(go))
        return;
    Ref<Highlights> list = S().mHighlighted;
    // Walks backwards so that RemoveAt on a dead entry does not make the loop skip a neighbour.
    for (int32_t i = list->get_Count(); i > 0;)
    {
        Ref<Highlighted> hl = list->get_Item(--i);
        if (!hl || !Alive(hl->go))
        {
            list->RemoveAt(i);
            continue;
        }
        if (hl->go.Raw() != go.Raw())
            continue;
        if (highlighted)
            ++hl->counter;
        else if (--hl->counter < 1)
        {
            list->Remove(hl);
            Notify(go, Name("OnHover"), objrt::Box(false));
        }
        return;
    }
    if (highlighted)
    {
        Ref<Highlighted> hl = objrt::New<Highlighted>();
        hl->go = go;
        hl->counter = 1;
        list->Add(hl);
        Notify(go, Name("OnHover"), objrt::Box(true));
    }
}

// Sends OnTooltip to the remembered object. Zeroing the time cancels a pending tooltip, and
// mTooltip is kept while shown so that the later hide reaches the same object.
void UICamera::ShowTooltip(bool val)
{
    mTooltipTime = 0.0f;
    Notify(mTooltip, Name("OnTooltip"), objrt::Box(val));
    if (!val)
        mTooltip = nullptr;
}

// ---------------------------------------------------------------------------
// Life cycle and the frame

void UICamera::Awake()
{
    // Adjusts the input switches to the platform, overriding the configured values, then enters
    // the camera in the shared list.
    allowMultiTouch = false;
    Ref<VantaEngine::Camera> camera = get_cachedCamera();
    if (Alive(camera))
        camera->set_eventMask(0);
    using VantaEngine::RuntimePlatform;
    const RuntimePlatform platform = VantaEngine::Application::get_platform();
    // Android keeps the keyboard and controller settings as configured, while iPhone turns both
    // off.
    if (platform == RuntimePlatform::Android || platform == RuntimePlatform::IPhonePlayer)
    {
        useMouse = false;
        useTouch = true;
        if (platform == RuntimePlatform::IPhonePlayer)
        {
            useKeyboard = false;
            useController = false;
        }
    }
    else if (static_cast<int32_t>(platform) == 9 || static_cast<int32_t>(platform) == 10)
    {
        useMouse = false;
        useTouch = false;
        useKeyboard = false;
        useController = true;
    }
    else if (static_cast<int32_t>(platform) == 7 || static_cast<int32_t>(platform) == 0)
    {
        mIsEditor = true;
    }
    Statics& s = S();
    const Vector3 mouse = Input::get_mousePosition();
    (*s.mMouse)[0]->pos = Vector2{mouse.x, mouse.y};
    // Starting from the present pointer position keeps the first frame's mouse delta from being
    // measured from the origin.
    s.lastTouchPosition = Vector2{mouse.x, mouse.y};
    s.mList->Add(this);
    // Sorting after each insertion gives the front-to-back order on which Raycast,
    // get_eventHandler and FindCameraForLayer rely.
    s.mList->SortWith([](const Ref<UICamera>& a, const Ref<UICamera>& b) { return CompareFunc(a, b); });
    if (eventReceiverMask == -1 && Alive(camera))
        eventReceiverMask = camera->get_cullingMask();
}

void UICamera::OnDestroy()
{
    S().mList->Remove(this);
}

void UICamera::OnApplicationQuit()
{
    // Drops the entries without sending OnHover(false) to the objects.
    S().mHighlighted->Clear();
}

// Refreshes the object under the mouse once per physics step and gives it to all three button
// records. ProcessMouse relies on this result in frames where it casts no ray of its own.
void UICamera::FixedUpdate()
{
    if (!useMouse || !VantaEngine::Application::get_isPlaying() || !get_handlesEvents())
        return;
    const Vector3 mouse = Input::get_mousePosition();
    FindHoveredObject(Vector2{mouse.x, mouse.y});
    Statics& s = S();
    for (int32_t i = 0; i < 3; ++i)
        (*s.mMouse)[i]->current = s.hoveredObject;
}

// Runs the frame's input passes. Their order matters: pointer input can change the selection, and
// text and key events then go to the object selected at that point. s.current names this camera
// for receivers and is cleared at the end.
void UICamera::Update()
{
    if (!VantaEngine::Application::get_isPlaying() || !get_handlesEvents())
        return;
    Statics& s = S();
    s.current = this;
    // With useMouse off but touch enabled and mIsEditor set, ProcessMouse still tracks position
    // and hovered object, but skips presses and highlights.
    if (useMouse || (useTouch && mIsEditor))
        ProcessMouse();
    if (useTouch)
        ProcessTouches();
    if (s.onCustomInput)
        s.onCustomInput->Invoke();
    // A cancel key clears the selection before the text and key passes, so they have no target for
    // the rest of the frame unless a receiver selects something again.
    if (useMouse && Alive(s.mSel) && (KeyDown(cancelKey0) || KeyDown(cancelKey1)))
        set_selectedObject(nullptr);
    if (Alive(s.mSel))
    {
        Ref<System::String> input = Input::get_inputString();
        // Delete is passed on as a backspace character appended to the typed text: "ab" becomes
        // "ab\b". An empty or null input string then still yields one character, so OnInput is
        // sent.
        if (useKeyboard && Input::GetKeyDown(kDelete))
        {
            std::u16string text(input ? input->View() : std::u16string_view());
            text.push_back(u'\b');
            input = System::String::NewUtf16(text.data(), static_cast<int32_t>(text.size()));
        }
        if (input && input->Length() > 0)
        {
            if (!stickyTooltip)
                HideTooltip();
            Notify(s.mSel, Name("OnInput"), input);
        }
    }
    else
    {
        s.inputHasFocus = false;
    }
    // Tested again because an OnInput receiver may have cleared or destroyed the selection.
    if (Alive(s.mSel))
        ProcessOthers();
    if (useMouse && Alive(s.mHover))
    {
        const float scroll = Input::GetAxis(scrollAxisName);
        if (scroll != 0.0f)
            Notify(s.mHover, Name("OnScroll"), objrt::Box(scroll));
        // A time of 0 means no tooltip is pending. Holding either shift key shows a pending one at
        // once instead of waiting for its due time.
        if (s.showTooltips && mTooltipTime != 0.0f &&
            (mTooltipTime < Realtime() || Input::GetKey(kLeftShift) || Input::GetKey(kRightShift)))
        {
            // Must be set before ShowTooltip, which sends its message to mTooltip.
            mTooltip = s.mHover;
            ShowTooltip(true);
        }
    }
    s.current = nullptr;
}

// Updates the pointer, leaves the old hover object, processes the three buttons and then enters
// the new hover object. Hover does not change while a button is held, so a drag does not highlight
// what it passes over.
void UICamera::ProcessMouse()
{
    Statics& s = S();
    // FixedUpdate normally supplies the hovered object, but it falls behind at low time scales. A
    // ray is then cast every frame, and also whenever a button is held or released, so that
    // presses and drops use the exact position.
    bool updateRaycast = useMouse && VantaEngine::Time::get_timeScale() < 0.9f;
    if (!updateRaycast)
        for (int32_t i = 0; i < 3; ++i)
            if (Input::GetMouseButton(i) || Input::GetMouseButtonUp(i))
            {
                updateRaycast = true;
                break;
            }
    Ref<MouseOrTouch> first = (*s.mMouse)[0];
    const Vector3 mouse = Input::get_mousePosition();
    const Vector2 pos{mouse.x, mouse.y};
    first->pos = pos;
    first->delta = Vector2{pos.x - s.lastTouchPosition.x, pos.y - s.lastTouchPosition.y};
    const bool posChanged = pos.x != s.lastTouchPosition.x || pos.y != s.lastTouchPosition.y;
    s.lastTouchPosition = pos;
    if (updateRaycast)
    {
        FindHoveredObject(pos);
        first->current = s.hoveredObject;
    }
    // The buttons share one pointer, so position, delta and target are copied; what they hold and
    // how far it was dragged stays separate.
    for (int32_t i = 1; i < 3; ++i)
    {
        (*s.mMouse)[i]->pos = first->pos;
        (*s.mMouse)[i]->delta = first->delta;
        (*s.mMouse)[i]->current = first->current;
    }
    bool isPressed = false;
    for (int32_t i = 0; i < 3; ++i)
        isPressed = isPressed || Input::GetMouseButton(i);
    if (isPressed)
        mTooltipTime = 0.0f;
    else if (useMouse && posChanged && (!stickyTooltip || s.mHover.Raw() != first->current.Raw()))
    {
        // While a tooltip is pending, movement restarts its delay: at time 10 with a delay of 1 it
        // becomes due at 11. With none pending, a tooltip already on screen is hidden. With
        // stickyTooltip set, this happens only once the pointer is over a different object.
        if (mTooltipTime != 0.0f)
            mTooltipTime = Realtime() + tooltipDelay;
        else
            HideTooltip();
    }
    // The old object is left before the buttons are processed, so ProcessTouch does not take it
    // for the hovered one.
    if (useMouse && !isPressed && Alive(s.mHover) && s.mHover.Raw() != first->current.Raw())
    {
        HideTooltip();
        Highlight(s.mHover, false);
        s.mHover = nullptr;
    }
    if (useMouse)
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            const bool pressed = Input::GetMouseButtonDown(i);
            const bool unpressed = Input::GetMouseButtonUp(i);
            s.currentTouch = (*s.mMouse)[i];
            // Buttons 0, 1 and 2 get the ids -1, -2 and -3; the controller uses -100.
            s.currentTouchID = -1 - i;
            // The camera that took the press is remembered and put back on later frames, so
            // receivers see the same camera for the whole press even if the pointer moves over
            // another one.
            if (pressed)
                s.currentTouch->pressedCam = s.currentCamera;
            else if (s.currentTouch->pressed)
                s.currentCamera = s.currentTouch->pressedCam;
            ProcessTouch(pressed, unpressed);
        }
        s.currentTouch = nullptr;
    }
    // Entered after the buttons, so a button released this frame has finished its press before the
    // new object lights up and its tooltip delay starts.
    if (useMouse && !isPressed && s.mHover.Raw() != first->current.Raw())
    {
        mTooltipTime = Realtime() + tooltipDelay;
        s.mHover = first->current;
        Highlight(s.mHover, true);
    }
}

// Turns engine touches into ProcessTouch calls. Without multi-touch, just the first touch is
// handled, under the fixed id 1.
void UICamera::ProcessTouches()
{
    Statics& s = S();
    for (int32_t i = 0; i < Input::get_touchCount(); ++i)
    {
        const VantaEngine::Touch input = Input::GetTouch(i);
        s.currentTouchID = allowMultiTouch ? input.m_FingerId : 1;
        s.currentTouch = GetTouch(s.currentTouchID);
        // touchBegan lets a record count as newly pressed even when the Began phase was not seen.
        // It is cleared below so that it triggers a single press.
        const bool pressed = input.m_Phase == VantaEngine::TouchPhase::Began || s.currentTouch->touchBegan;
        const bool unpressed =
            input.m_Phase == VantaEngine::TouchPhase::Canceled || input.m_Phase == VantaEngine::TouchPhase::Ended;
        s.currentTouch->touchBegan = false;
        // On a press the stored position does not belong to this contact, so the delta is forced
        // to zero instead of jumping.
        s.currentTouch->delta = pressed ? Vector2{0.0f, 0.0f}
                                        : Vector2{input.m_Position.x - s.currentTouch->pos.x,
                                                  input.m_Position.y - s.currentTouch->pos.y};
        s.currentTouch->pos = input.m_Position;
        FindHoveredObject(s.currentTouch->pos);
        s.currentTouch->current = s.hoveredObject;
        s.lastTouchPosition = s.currentTouch->pos;
        // What took the finger, for whoever checks where the taps land.
        if (input.m_Phase == VantaEngine::TouchPhase::Began)
            D::Log(System::String::NewUtf8(
                       ScreenReport::DescribePress(s.hoveredObject, s.currentTouch->pos.x, s.currentTouch->pos.y)),
                   false);
        // FindHoveredObject above has just set currentCamera, so it has to run before this line.
        if (pressed)
            s.currentTouch->pressedCam = s.currentCamera;
        else if (s.currentTouch->pressed)
            s.currentCamera = s.currentTouch->pressedCam;
        // The record is removed on release and with it the time of the last click. Refreshing
        // clickTime while the tap count is above 1 lets the second tap pass the double-click test
        // in ProcessTouch.
        if (input.m_TapCount > 1)
            s.currentTouch->clickTime = Realtime();
        ProcessTouch(pressed, unpressed);
        // Removed after ProcessTouch, which still needs the pressed object and the movement for
        // the release.
        if (unpressed)
            RemoveTouch(s.currentTouchID);
        s.currentTouch = nullptr;
        if (!allowMultiTouch)
            break;
    }
}

// Sends submit, direction, tab and cancel keys to the selected object. Submit keys act as a press
// and release on that object through the controller's record.
void UICamera::ProcessOthers()
{
    Statics& s = S();
    s.currentTouchID = -100;
    s.currentTouch = s.mController;
    // Arrow keys only move the caret's neighbours while a text field is selected.
    s.inputHasFocus = false;
    if (Alive(s.mSel))
    {
        Ref<UIInput> field = s.mSel->GetComponent<UIInput>();
        s.inputHasFocus = Alive(field);
    }
    const bool submitKeyDown = KeyDown(submitKey0) || KeyDown(submitKey1);
    const bool submitKeyUp = (submitKey0 != KeyCode::None && Input::GetKeyUp(submitKey0)) ||
                             (submitKey1 != KeyCode::None && Input::GetKeyUp(submitKey1));
    if (submitKeyDown || submitKeyUp)
    {
        // The selection is the target just for this call. Since pressed then equals mSel,
        // ProcessTouch does not clear the selection as it would for a press elsewhere.
        s.currentTouch->current = s.mSel;
        ProcessTouch(submitKeyDown, submitKeyUp);
        s.currentTouch->current = nullptr;
    }
    int32_t vertical = 0;
    int32_t horizontal = 0;
    if (useKeyboard)
    {
        // With a text field selected, W, A, S and D are left to typing and only the arrow keys
        // navigate.
        if (s.inputHasFocus)
        {
            vertical += GetDirection(kUpArrow, kDownArrow);
            horizontal += GetDirection(kRightArrow, kLeftArrow);
        }
        else
        {
            vertical += GetDirection(kW, kUpArrow, kS, kDownArrow);
            horizontal += GetDirection(kD, kRightArrow, kA, kLeftArrow);
        }
    }
    if (useController)
    {
        // Keyboard and axis steps are added and just the sign is used below, so opposite inputs
        // cancel: W gives 1, a stick pushed down gives -1, and the sum of 0 sends nothing.
        if (verticalAxisName && verticalAxisName->Length() > 0)
            vertical += GetDirection(verticalAxisName);
        if (horizontalAxisName && horizontalAxisName->Length() > 0)
            horizontal += GetDirection(horizontalAxisName);
    }
    if (vertical != 0)
        Notify(s.mSel, Name("OnKey"), objrt::Box(vertical > 0 ? kUpArrow : kDownArrow));
    if (horizontal != 0)
        Notify(s.mSel, Name("OnKey"), objrt::Box(horizontal > 0 ? kRightArrow : kLeftArrow));
    if (useKeyboard && Input::GetKeyDown(kTab))
        Notify(s.mSel, Name("OnKey"), objrt::Box(kTab));
    // Receivers get kEscape whichever cancel key was pressed, so they need to handle a single
    // code.
    if (KeyDown(cancelKey0))
        Notify(s.mSel, Name("OnKey"), objrt::Box(kEscape));
    if (KeyDown(cancelKey1))
        Notify(s.mSel, Name("OnKey"), objrt::Box(kEscape));
    s.currentTouch = nullptr;
}

int32_t UICamera::GetDirection(KeyCode up, KeyCode down)
{
    if (Input::GetKeyDown(up))
        return 1;
    if (Input::GetKeyDown(down))
        return -1;
    return 0;
}

int32_t UICamera::GetDirection(KeyCode up0, KeyCode up1, KeyCode down0, KeyCode down1)
{
    if (Input::GetKeyDown(up0) || Input::GetKeyDown(up1))
        return 1;
    if (Input::GetKeyDown(down0) || Input::GetKeyDown(down1))
        return -1;
    return 0;
}

int32_t UICamera::GetDirection(Ref<System::String> axis)
{
    Statics& s = S();
    const float time = Realtime();
    if (s.mNextEvent < time)
    {
        const float val = Input::GetAxis(axis);
        if (val > 0.75f)
        {
            s.mNextEvent = time + 0.25f;
            return 1;
        }
        if (val < -0.75f)
        {
            s.mNextEvent = time + 0.25f;
            return -1;
        }
    }
    return 0;
}

// Turns the press and release edges of s.currentTouch into messages. The caller must have set
// currentTouch, its current object and its delta. Both flags may be true in one call, giving a
// press followed directly by a release; with both false the call handles holding and dragging.
void UICamera::ProcessTouch(bool pressed, bool unpressed)
{
    Statics& s = S();
    Ref<MouseOrTouch> touch = s.currentTouch;
    // Only the record of button 0 uses the mouse thresholds; the other buttons, fingers and the
    // controller use the touch ones.
    const bool isMouse = touch.Raw() == (*s.mMouse)[0].Raw();
    const float drag = isMouse ? mouseDragThreshold : touchDragThreshold;
    // The touch click threshold grows with the screen: a height of 1080 gives max(40, 108) = 108,
    // while a height of 320 stays at 40.
    const float click = isMouse ? mouseClickThreshold
                                : std::max(touchClickThreshold,
                                           static_cast<float>(VantaEngine::Screen::get_height()) * 0.1f);
    if (pressed)
    {
        HideTooltip();
        touch->pressStarted = true;
        // If a new press arrives before the old one was released, the earlier object first gets
        // its OnPress(false).
        Notify(touch->pressed, Name("OnPress"), objrt::Box(false));
        touch->pressed = touch->current;
        touch->clickNotification = ClickNotification::Always;
        touch->totalDelta = Vector2{0.0f, 0.0f};
        touch->dragStarted = false;
        Notify(touch->pressed, Name("OnPress"), objrt::Box(true));
        // Pressing something other than the selected object drops the selection at once; the
        // pressed object becomes selected on release.
        if (touch->pressed.Raw() != s.mSel.Raw())
        {
            HideTooltip();
            set_selectedObject(nullptr);
        }
    }
    else
    {
        // Without stickyPress, the press follows the pointer from object to object. With it, the
        // first object keeps the press until release.
        if (!stickyPress && !unpressed && touch->pressStarted && touch->pressed.Raw() != s.hoveredObject.Raw())
        {
            Notify(touch->pressed, Name("OnPress"), objrt::Box(false));
            touch->pressed = s.hoveredObject;
            Notify(touch->pressed, Name("OnPress"), objrt::Box(true));
        }
        if (touch->pressed && (touch->delta.x * touch->delta.x + touch->delta.y * touch->delta.y) != 0.0f)
        {
            touch->totalDelta = Vector2{touch->totalDelta.x + touch->delta.x, touch->totalDelta.y + touch->delta.y};
            const float mag = Length(touch->totalDelta);
            // Movement is summed until it exceeds the threshold. With a mouse threshold of 4,
            // steps of 3 and 2 along x give totals of 3 and 5, so dragging starts at the second
            // step. That first OnDrag carries the full 5, so the dragged object does not lag
            // behind the pointer.
            if (!touch->dragStarted && drag < mag)
            {
                touch->dragStarted = true;
                touch->delta = touch->totalDelta;
            }
            if (touch->dragStarted)
            {
                HideTooltip();
                // Read before OnDrag because a receiver may change clickNotification. Once None
                // was set, it is restored after the message and stays so for the rest of the
                // press.
                const bool isDisabled = touch->clickNotification == ClickNotification::None;
                Notify(touch->pressed, Name("OnDrag"), objrt::Box(touch->delta));
                if (isDisabled)
                    touch->clickNotification = ClickNotification::None;
                else if (touch->clickNotification == ClickNotification::BasedOnDelta && click < mag)
                    touch->clickNotification = ClickNotification::None;
            }
        }
    }
    if (unpressed)
    {
        touch->pressStarted = false;
        HideTooltip();
        if (touch->pressed)
        {
            Notify(touch->pressed, Name("OnPress"), objrt::Box(false));
            // OnHover(true) is sent again so that an object still under the mouse can return from
            // its pressed look to its hovered one.
            if (useMouse && touch->pressed.Raw() == s.mHover.Raw())
                Notify(touch->pressed, Name("OnHover"), objrt::Box(true));
            // A release counts as a click on the pressed object if the pointer is still over it,
            // or if it moved less than the drag threshold and clicks were not cancelled. With a
            // threshold of 40, pressing A and letting go over B after 15 still clicks A; after 60,
            // B gets OnDrop with A as its argument.
            if (touch->pressed.Raw() == touch->current.Raw() ||
                (touch->clickNotification != ClickNotification::None && Length(touch->totalDelta) < drag))
            {
                if (touch->pressed.Raw() != s.mSel.Raw())
                {
                    s.mSel = touch->pressed;
                    Notify(touch->pressed, Name("OnSelect"), objrt::Box(true));
                }
                if (touch->clickNotification != ClickNotification::None && s.sendClickEventOnRelease)
                {
                    const float time = Realtime();
                    Notify(touch->pressed, Name("OnClick"), nullptr);
                    // clickTime still holds the previous click here. Clicks at 10.0 and 10.3 make
                    // a double click, since 10.35 > 10.3; a second click at 10.4 would not.
                    // OnClick is sent in both cases, ahead of OnDoubleClick.
                    if (touch->clickTime + 0.35f > time)
                        Notify(touch->pressed, Name("OnDoubleClick"), nullptr);
                    touch->clickTime = time;
                }
            }
            else
            {
                Notify(touch->current, Name("OnDrop"), touch->pressed);
            }
        }
        // Letting go of the object ends the press and takes this record out of get_touchCount.
        touch->dragStarted = false;
        touch->pressed = nullptr;
    }
}
}

using namespace objrt::attrs;

// Decides whether a release still sends OnClick. ProcessTouch sets Always on every press, so a
// receiver that wants None or BasedOnDelta has to choose it again during each press.
OBJRT_REGISTER(game::UICamera::ClickNotification, "", "ClickNotification")
{
    c.Nested<game::UICamera>();
    c.Enum({{"None", 0}, {"Always", 1}, {"BasedOnDelta", 2}});
}

// State of one pointer. current is what lies under it now, while pressed is what took the press
// and stays set until release; comparing the two separates a click from a drop.
OBJRT_REGISTER(game::UICamera::MouseOrTouch, "", "MouseOrTouch")
{
    using T = game::UICamera::MouseOrTouch;
    c.Nested<game::UICamera>();
    c.Field("pos", &T::pos, Public);
    c.Field("delta", &T::delta, Public);
    c.Field("totalDelta", &T::totalDelta, Public);
    c.Field("pressedCam", &T::pressedCam, Public);
    c.Field("current", &T::current, Public);
    c.Field("pressed", &T::pressed, Public);
    c.Field("clickTime", &T::clickTime, Public);
    c.Field("clickNotification", &T::clickNotification, Public);
    c.Field("touchBegan", &T::touchBegan, Public);
    c.Field("pressStarted", &T::pressStarted, Public);
    c.Field("dragStarted", &T::dragStarted, Public);
    c.Ctor(&T::ctor);
}

// One highlighted object with the number of reasons for its highlight; the entry goes away when
// the counter falls below 1.
OBJRT_REGISTER(game::UICamera::Highlighted, "", "Highlighted")
{
    using T = game::UICamera::Highlighted;
    c.Nested<game::UICamera>();
    c.Field("go", &T::go, Public);
    c.Field("counter", &T::counter, Public);
    c.Ctor(&T::ctor);
}

// Delegate type of onCustomInput, which Update invokes after mouse and touch but before the
// selection receives its text and keys.
OBJRT_REGISTER(game::UICamera::OnCustomInput, "", "OnCustomInput")
{
    c.Nested<game::UICamera>();
    objrt::RegisterDelegateClass(c);
}

// Publishes the class to the managed runtime. The strings are the names by which members are found
// there, so renaming a C++ member must leave its string as it is.
OBJRT_REGISTER(game::UICamera, "", "UICamera")
{
    using T = game::UICamera;
    c.Field("debug", &T::debug, Public);
    c.Field("useMouse", &T::useMouse, Public);
    c.Field("useTouch", &T::useTouch, Public);
    c.Field("allowMultiTouch", &T::allowMultiTouch, Public);
    c.Field("useKeyboard", &T::useKeyboard, Public);
    c.Field("useController", &T::useController, Public);
    c.Field("stickyPress", &T::stickyPress, Public);
    c.Field("eventReceiverMask", &T::eventReceiverMask, Public);
    c.Field("clipRaycasts", &T::clipRaycasts, Public);
    c.Field("tooltipDelay", &T::tooltipDelay, Public);
    c.Field("stickyTooltip", &T::stickyTooltip, Public);
    c.Field("mouseDragThreshold", &T::mouseDragThreshold, Public);
    c.Field("mouseClickThreshold", &T::mouseClickThreshold, Public);
    c.Field("touchDragThreshold", &T::touchDragThreshold, Public);
    c.Field("touchClickThreshold", &T::touchClickThreshold, Public);
    c.Field("rangeDistance", &T::rangeDistance, Public);
    c.Field("scrollAxisName", &T::scrollAxisName, Public);
    c.Field("verticalAxisName", &T::verticalAxisName, Public);
    c.Field("horizontalAxisName", &T::horizontalAxisName, Public);
    c.Field("submitKey0", &T::submitKey0, Public);
    c.Field("submitKey1", &T::submitKey1, Public);
    c.Field("cancelKey0", &T::cancelKey0, Public);
    c.Field("cancelKey1", &T::cancelKey1, Public);
    // NotSerialized marks state that is worked out at run time: get_cachedCamera finds mCam again,
    // and Awake sets mIsEditor.
    c.Field("mTooltip", &T::mTooltip, Private | NotSerialized);
    c.Field("mCam", &T::mCam, Private | NotSerialized);
    c.Field("mLayerMask", &T::mLayerMask, Private);
    c.Field("mTooltipTime", &T::mTooltipTime, Private | NotSerialized);
    c.Field("mIsEditor", &T::mIsEditor, Private | NotSerialized);
    c.StaticField("onCustomInput", &T::Statics::onCustomInput, Public);
    c.StaticField("showTooltips", &T::Statics::showTooltips, Public);
    c.StaticField("lastTouchPosition", &T::Statics::lastTouchPosition, Public);
    c.StaticField("lastHit", &T::Statics::lastHit, Public);
    c.StaticField("sendClickEventOnRelease", &T::Statics::sendClickEventOnRelease, Public);
    c.StaticField("current", &T::Statics::current, Public);
    c.StaticField("currentCamera", &T::Statics::currentCamera, Public);
    c.StaticField("currentTouchID", &T::Statics::currentTouchID, Public);
    c.StaticField("currentTouch", &T::Statics::currentTouch, Public);
    c.StaticField("inputHasFocus", &T::Statics::inputHasFocus, Public);
    c.StaticField("genericEventHandler", &T::Statics::genericEventHandler, Public);
    c.StaticField("fallThrough", &T::Statics::fallThrough, Public);
    c.StaticField("mList", &T::Statics::mList, Private);
    c.StaticField("mHighlighted", &T::Statics::mHighlighted, Private);
    c.StaticField("mSel", &T::Statics::mSel, Private);
    c.StaticField("mMouse", &T::Statics::mMouse, Private);
    c.StaticField("mHover", &T::Statics::mHover, Private);
    c.StaticField("mController", &T::Statics::mController, Private);
    c.StaticField("mNextEvent", &T::Statics::mNextEvent, Private);
    c.StaticField("mTouches", &T::Statics::mTouches, Private);
    c.StaticField("hoveredObject", &T::Statics::hoveredObject, Public);
    c.Ctor(&T::ctor);
    c.Property("cachedCamera", &T::get_cachedCamera, nullptr, Public);
    c.Property("eventHandler", &T::get_eventHandler, nullptr, Public | Static);
    c.Property("handlesEvents", &T::get_handlesEvents, nullptr, Public);
    c.Property("mainCamera", &T::get_mainCamera, nullptr, Public | Static);
    // The one property with a setter. Assigning it runs set_selectedObject, so the OnSelect and
    // highlight messages go out as part of the assignment.
    c.Property("selectedObject", &T::get_selectedObject, &T::set_selectedObject, Public | Static);
    c.Property("touchCount", &T::get_touchCount, nullptr, Public | Static);
    c.Method("FindCameraForLayer", &T::FindCameraForLayer, Public | Static);
    c.Method("Notify", &T::Notify, Public | Static);
    c.Method("IsHighlighted", &T::IsHighlighted, Public | Static);
    c.Method("GetTouch", &T::GetTouch, Public | Static);
    c.Method("RemoveTouch", &T::RemoveTouch, Public | Static);
    c.Method("CompareFunc", &T::CompareFunc, Public | Static);
    c.Method("Raycast", &T::Raycast, Public | Static);
    c.Method("ProcessMouse", &T::ProcessMouse, Public);
    c.Method("ProcessTouches", &T::ProcessTouches, Public);
    c.Method("ProcessOthers", &T::ProcessOthers, Public);
    c.Method("ProcessTouch", &T::ProcessTouch, Public);
    c.Method("ShowTooltip", &T::ShowTooltip, Public);
    // GetDirection is overloaded, so the cast is needed to say which function's address is meant.
    c.Method("GetDirection", static_cast<int32_t (*)(VantaEngine::KeyCode, VantaEngine::KeyCode)>(&T::GetDirection),
             Private | Static);
    c.Method("GetDirection",
             static_cast<int32_t (*)(VantaEngine::KeyCode, VantaEngine::KeyCode, VantaEngine::KeyCode,
                                     VantaEngine::KeyCode)>(&T::GetDirection),
             Private | Static);
    c.Method("GetDirection", static_cast<int32_t (*)(objrt::Ref<System::String>)>(&T::GetDirection), Private | Static);
    c.Method("Highlight", &T::Highlight, Private | Static);
    c.Method("IsVisible", &T::IsVisible, Private | Static);
    c.Method("Awake", &T::Awake, Private);
    c.Method("OnDestroy", &T::OnDestroy, Private);
    c.Method("OnApplicationQuit", &T::OnApplicationQuit, Private);
    c.Method("FixedUpdate", &T::FixedUpdate, Private);
    c.Method("Update", &T::Update, Private);
}
