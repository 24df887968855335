/*
 * Turns each frame's touches or mouse state into presses, drags, releases and hovers on UI items.
 * Enabled cameras put themselves in a static list. Update refreshes the UI clock, rebuilds a
 * depth-sorted copy of that list, then runs either the single-pointer or the multi-touch pass, and
 * both find the item under a pointer by raycasting through the sorted copy. The two passes keep
 * their held items in different fields, so a change of mode or of the input switch first runs a
 * pass with input off to release them. The UI clock is kept apart from the game's time scale, so
 * mouse touches and sprite animations still advance while the game is paused.
 */
#include "game/sprites/ui/sk2dUIManager.h"

#include "api/Transform.h"
#include "api/services/Application.h"
#include "api/services/Debug.h"
#include "api/services/Time.h"
#include "api/values/Mathf.h"
#include "game/sprites/ui/sk2dUIItem.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <cstdio>
#include <string>

namespace game
{
using objrt::Ref;
using System::String;
namespace VE = VantaEngine;
using VE::TouchPhase;
using VE::Vector2;
using VE::Vector3;

namespace
{
// Reset value for the touch fields. Its phase is Began, so the phase cannot tell whether a touch
// was found; CheckInputs keeps separate flags for that.
const sk2dUITouch kZeroTouch{TouchPhase::Began, 0, Vector2(0, 0), Vector2(0, 0), 0.0f};

// Compares the squared distance with about 1e-10, so points closer than about 0.00001 count as
// equal and no square root is needed.
bool Equal(Vector2 a, Vector2 b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 9.99999944e-11f;
}

// Phase of a mouse pointer after its first frame. A release wins over movement, so letting go
// while dragging gives Ended. Began is not produced here: callers set it themselves when the
// button goes down.
TouchPhase PointerPhase(bool up, Vector2 delta)
{
    return up ? TouchPhase::Ended : (Equal(delta, Vector2(0, 0)) ? TouchPhase::Stationary : TouchPhase::Moved);
}

Vector2 MousePosition()
{
    const Vector3 m = VE::Input::get_mousePosition();
    return Vector2(m.x, m.y);
}
} // namespace

static const char* PhaseName(TouchPhase phase)
{
    switch (phase)
    {
    case TouchPhase::Began:
        return "Began";
    case TouchPhase::Moved:
        return "Moved";
    case TouchPhase::Stationary:
        return "Stationary";
    case TouchPhase::Ended:
        return "Ended";
    case TouchPhase::Canceled:
        return "Canceled";
    }
    // Reached only by a value outside the cases above.
    return "Began";
}

// The vectors bring commas of their own, so splitting this text on commas gives seven parts, not
// five.
Ref<String> sk2dUITouch::ToString() const
{
    // The vectors in their own text ("(x, y)", one decimal) and the delta time in the
    // float's default text.
    return String::NewUtf8(std::string(PhaseName(_phase)) + "," + std::to_string(_fingerId) + "," +
                           objrt::ToUtf8(_position.ToString()) + "," + objrt::ToUtf8(_deltaPosition.ToString()) +
                           "," + objrt::ToUtf8(objrt::fmt::ToString(_deltaTime)));
}

// With multi-touch on, this is the item under the last touch stored by the latest pass: with
// touchCounter at 3 it reads slot 2. That item may be null, and it need not have accepted a press.
Ref<sk2dUIItem> sk2dUIManager::get_PressedUIItem()
{
    if (!useMultiTouch)
        return pressedUIItem;
    // A counter of 0 would index slot -1 below.
    if (touchCounter <= 0 || !pressedUIItems || touchCounter > pressedUIItems->Length())
        return nullptr;
    return (*pressedUIItems)[touchCounter - 1];
}

void sk2dUITime::Statics::Init(Statics&) {}

// Starts the real-time reference now, so that a first Update in paused time measures from here and
// not from zero. Until that Update runs, the delta reads as the engine's maximum.
void sk2dUITime::Init()
{
    S().lastRealTime = static_cast<double>(VE::Time::get_realtimeSinceStartup());
    S()._deltaTime = VE::Time::get_maximumDeltaTime();
}

// Undoes the time scale: a delta of 0.01 at scale 0.5 becomes 0.02.
void sk2dUITime::Update()
{
    Statics& s = S();
    const float r = VE::Time::get_realtimeSinceStartup();
    const float scale = VE::Time::get_timeScale();
    // Near a scale of 0 the division would blow up or give NaN, so the real clock is used instead,
    // capped at 1/15 second. A half-second stall while paused therefore counts as about 0.067.
    if (scale < 0.001f)
        s._deltaTime = VE::Mathf::Min(0.06666667f, static_cast<float>(static_cast<double>(r) - s.lastRealTime));
    else
        s._deltaTime = VE::Time::get_deltaTime() / scale;
    // Stored on both branches, so the first paused frame measures one frame and not the whole time
    // since the last pause.
    s.lastRealTime = static_cast<double>(r);
}

void sk2dUIManager::Statics::Init(Statics& s)
{
    s.allCameras = objrt::New<Cameras>();
}

void sk2dUIManager::ctor()
{
    VE::RiziBehaviour::ctor();
    sortedCameras = objrt::New<Cameras>();
    // -1 has all 32 bits set, so no layer is filtered out by default.
    raycastLayerMask = VE::LayerMask{-1};
    inputEnabled = true;
    areHoverEventsTracked = true;
    firstPressedUIItemTouch = kZeroTouch;
    checkForHovers = true;
    // This array and pressedUIItems share an index: slot i of the latter holds the item under
    // touch i. Only the first touchCounter slots belong to the latest pass.
    allTouches = TouchArray::New(MAX_MULTI_TOUCH_COUNT);
    for (int32_t i = 0; i < MAX_MULTI_TOUCH_COUNT; ++i)
        (*allTouches)[i] = kZeroTouch;
    prevPressedUIItemList = objrt::New<Items>();
    pressedUIItems = ItemArray::New(MAX_MULTI_TOUCH_COUNT);
    primaryTouch = secondaryTouch = resultTouch = currTouch = kZeroTouch;
}

// Looks for a manager in the scene before making one, so calling this can create a game object.
Ref<sk2dUIManager> sk2dUIManager::get_Instance()
{
    Statics& s = S();
    if (!s.instance)
    {
        s.instance = VE::Object::FindObjectOfType<sk2dUIManager>();
        if (!s.instance)
        {
            Ref<VE::GameObject> go = objrt::New<VE::GameObject>(OBJRT_STR("sk2dUIManager"));
            Ref<sk2dUIManager> added = go->AddComponent<sk2dUIManager>();
            // Awake claims the slot itself if it runs during AddComponent, so the slot is filled
            // here only when still empty.
            if (!s.instance)
                s.instance = added;
        }
    }
    return s.instance;
}

// Does not check for duplicates. The list holds one entry per camera because OnEnable adds it and
// OnDisable removes it.
void sk2dUIManager::RegisterCamera(Ref<sk2dUICamera> cam)
{
    S().allCameras->Add(cam);
}

void sk2dUIManager::UnregisterCamera(Ref<sk2dUICamera> cam)
{
    S().allCameras->Remove(cam);
}

// The first manager to arrive becomes the shared instance. A later one passes on its camera, then
// removes itself without touching the shared clock.
void sk2dUIManager::Awake()
{
    Statics& s = S();
    if (!s.instance)
    {
        s.instance = this;
        if (get_transform()->get_childCount() != 0)
            VE::Debug::LogError(OBJRT_STR(
                "You should not attach anything to the sk2dUIManager object. The sk2dUIManager will not get destroyed "
                "between scene switches and any children will persist as well."));
        // Keeping an object across scene loads only makes sense in play mode, and Awake can run
        // outside it.
        if (VE::Application::get_isPlaying())
            VE::Object::DontDestroyOnLoad(get_gameObject());
    }
    else if (s.instance != Ref<sk2dUIManager>(this))
    {
        VE::Debug::Log(OBJRT_STR("Discarding unnecessary sk2dUIManager instance."));
        if (uiCamera)
        {
            // The camera gets a component that registers in the static list, so the surviving
            // manager will use it. The mask applied is this duplicate's own, so this must come
            // before it is destroyed.
            HookUpLegacyCamera(uiCamera);
            uiCamera = nullptr;
        }
        VE::Object::Destroy(Ref<VE::Object>(this));
        // Going on would restart the UI clock that the surviving manager is using.
        return;
    }
    sk2dUITime::Init();
    Setup();
}

// Only ever switches hover checks off; otherwise checkForHovers keeps the value it had.
void sk2dUIManager::Setup()
{
    if (!areHoverEventsTracked)
        checkForHovers = false;
}

// A camera that already has a sk2dUICamera keeps that component's mask; this manager's mask goes
// only to a newly added one.
void sk2dUIManager::HookUpLegacyCamera(Ref<VE::Camera> cam)
{
    Ref<VE::GameObject> go = cam->get_gameObject();
    if (!go->GetComponent<sk2dUICamera>())
        go->AddComponent<sk2dUICamera>()->AssignRaycastLayerMask(raycastLayerMask);
}

// The camera is hooked up before the count below, because the component added for it registers
// itself when enabled and so prevents the error.
void sk2dUIManager::Start()
{
    if (uiCamera)
    {
        VE::Debug::Log(OBJRT_STR("It is no longer necessary to hook up a camera to the sk2dUIManager. You can simply "
                                 "attach a sk2dUICamera script to the cameras that interact with UI."));
        HookUpLegacyCamera(uiCamera);
        uiCamera = nullptr;
    }
    if (S().allCameras->get_Count() == 0)
        VE::Debug::LogError(OBJRT_STR("Unable to find any sk2dUICameras, and no cameras are connected to the "
                                      "sk2dUIManager. You will not be able to interact with the UI."));
}

void sk2dUIManager::Update()
{
    // Runs before the input check, so that UI animations keep moving while input is disabled.
    sk2dUITime::Update();
    // Also skips the OnInputUpdate and scroll events. No press is left hanging, because
    // set_InputEnabled released them when it switched input off.
    if (!inputEnabled)
        return;
    // Done each frame, before any raycast, so that changes of depth and cameras switched on or off
    // take effect at once.
    SortCameras();
    if (useMultiTouch)
        CheckMultiTouchInputs();
    else
        CheckInputs();
    if (OnInputUpdate)
        OnInputUpdate->Invoke();
    if (OnScrollWheelChange)
    {
        const float v = VE::Input::GetAxis(OBJRT_STR(MOUSE_WHEEL_AXES_NAME));
        if (v != 0.0f)
            OnScrollWheelChange->Invoke(v);
    }
}

void sk2dUIManager::SortCameras()
{
    // Highest depth first; cameras of equal depth keep their registration
    // order (an insertion sort is stable).
    sortedCameras->Clear();
    Ref<Cameras> all = S().allCameras;
    const int32_t n = all->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<sk2dUICamera> cam = all->get_Item(i);
        // Entries without a host camera are dropped here, which is why RaycastForUIItem can use
        // the host without a test.
        if (!cam || !cam->get_HostCamera())
            continue;
        const float depth = cam->get_HostCamera()->get_depth();
        int32_t at = sortedCameras->get_Count();
        // Stopping at an equal depth keeps ties in order. Depths registered as 1, 5, 5, 3 end up
        // as 5, 5, 3, 1, with the two 5s in their original order.
        while (at > 0 && sortedCameras->get_Item(at - 1)->get_HostCamera()->get_depth() < depth)
            --at;
        sortedCameras->Insert(at, cam);
    }
}

// Relies on SortCameras having filled sortedCameras. The ray and hit members are overwritten by
// each call.
Ref<sk2dUIItem> sk2dUIManager::RaycastForUIItem(Vector2 screenPos)
{
    const int32_t n = sortedCameras->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<sk2dUICamera> cam = sortedCameras->get_Item(i);
        Ref<VE::Camera> host = cam->get_HostCamera();
        ray = host->ScreenPointToRay(Vector3(screenPos.x, screenPos.y, 0));
        // The first camera whose ray hits a collider decides the result. If that collider has no
        // sk2dUIItem the answer is null and cameras of lower depth are not tried, so plain
        // colliders block the UI behind them.
        if (VE::Physics::Raycast(ray, hit, host->get_farClipPlane(), cam->get_FilteredMask().m_Mask))
            return hit.get_collider()->GetComponent<sk2dUIItem>();
    }
    return nullptr;
}

// Single-pointer pass: picks one touch for the frame, updates the held item from it, then handles
// hover. With input disabled no pointer is read, so the pass ends up releasing whatever was held.
void sk2dUIManager::CheckInputs()
{
    bool primaryFound = false, secondaryFound = false;
    primaryTouch = secondaryTouch = resultTouch = kZeroTouch;
    hitUIItem = nullptr;
    bool touchFound = false;
    if (inputEnabled)
    {
        const int32_t count = VE::Input::get_touchCount();
        if (count >= 1)
        {
            touchFound = true;
            for (int32_t i = 0; i < count; ++i)
            {
                const VE::Touch t = VE::Input::GetTouch(i);
                // The loop does not stop at a match, so of several touches beginning in one frame
                // the last is used. Other touches count only when their finger is the one that
                // made the current press: with finger 0 holding an item, a move of finger 1 is
                // ignored.
                if (t.m_Phase == TouchPhase::Began)
                {
                    primaryTouch = sk2dUITouch::FromTouch(t);
                    primaryFound = true;
                }
                else if (pressedUIItem && t.m_FingerId == firstPressedUIItemTouch._fingerId)
                {
                    secondaryTouch = sk2dUITouch::FromTouch(t);
                    secondaryFound = true;
                }
            }
            // Touch input has no resting pointer to hover with. Nothing in this pass switches the
            // check back on.
            checkForHovers = false;
        }
        else if (VE::Input::GetMouseButtonDown(0))
        {
            primaryTouch = sk2dUITouch::Make(TouchPhase::Began, sk2dUITouch::MOUSE_POINTER_FINGER_ID, MousePosition(), Vector2(0, 0), 0);
            primaryFound = true;
        }
        else if (VE::Input::GetMouseButton(0) || VE::Input::GetMouseButtonUp(0))
        {
            // In the frame of the release GetMouseButton is already false, so GetMouseButtonUp is
            // tested too. Without it the item would be let go without a last UpdateTouch.
            const Vector2 mouse = MousePosition();
            Vector2 delta(0, 0);
            // The delta runs from the current position back to where the press began, not from the
            // last frame: a press at x = 100 now at x = 130 gives -30. A mouse resting away from
            // its start therefore still reports Moved. With no held item the delta stays zero.
            if (pressedUIItem)
                delta = firstPressedUIItemTouch._position - mouse;
            secondaryTouch = sk2dUITouch::Make(PointerPhase(VE::Input::GetMouseButtonUp(0), delta), sk2dUITouch::MOUSE_POINTER_FINGER_ID,
                                               mouse, delta, sk2dUITime::get_deltaTime());
            secondaryFound = true;
        }
    }

    if (primaryFound || secondaryFound)
    {
        // A new press takes precedence over the finger that was already holding an item.
        resultTouch = primaryFound ? primaryTouch : secondaryTouch;
        hitUIItem = RaycastForUIItem(resultTouch._position);
        switch (resultTouch._phase)
        {
        case TouchPhase::Began:
            if (pressedUIItem)
            {
                // The held item learns what now lies under the pointer before it is released. If
                // the new press lands on that same item it is not released, just pressed again
                // below.
                pressedUIItem->CurrentOverUIItem(hitUIItem);
                if (pressedUIItem != hitUIItem)
                {
                    pressedUIItem->Release();
                    pressedUIItem = nullptr;
                }
                else
                    firstPressedUIItemTouch = resultTouch;
            }
            if (hitUIItem)
                hitUIItem->Press(resultTouch, nullptr);
            // Null when the press hit nothing, which leaves no item held.
            pressedUIItem = hitUIItem;
            firstPressedUIItemTouch = resultTouch;
            break;
        case TouchPhase::Ended:
            if (pressedUIItem)
            {
                pressedUIItem->CurrentOverUIItem(hitUIItem);
                pressedUIItem->UpdateTouch(resultTouch);
                pressedUIItem->Release();
                pressedUIItem = nullptr;
            }
            break;
        // Moved, Stationary and Canceled all land here and leave the item held. After a Canceled
        // touch, the release comes in a later pass that no longer finds that finger.
        default:
            if (pressedUIItem)
            {
                pressedUIItem->CurrentOverUIItem(hitUIItem);
                pressedUIItem->UpdateTouch(resultTouch);
            }
            break;
        }
    }
    else if (pressedUIItem)
    {
        // Something is held but no pointer belongs to it: its finger is gone, the button is up, or
        // input was switched off. Passing null tells the item that nothing is under the pointer
        // before it is released.
        pressedUIItem->CurrentOverUIItem(nullptr);
        pressedUIItem->Release();
        pressedUIItem = nullptr;
    }

    if (checkForHovers)
    {
        if (inputEnabled)
        {
            // With no touch and no button held, the mouse position has not been raycast yet, so it
            // is done here. While the button is down the item is cleared instead, so that nothing
            // hovers during a press.
            if (!touchFound && !hitUIItem && !VE::Input::GetMouseButton(0))
                hitUIItem = RaycastForUIItem(MousePosition());
            else if (VE::Input::GetMouseButton(0))
                hitUIItem = nullptr;
        }
        if (hitUIItem && hitUIItem->isHoverEnabled)
        {
            // The item being entered receives the one left behind. When it returns false, sending
            // HoverOut to the former item is left to the code below.
            const bool found = hitUIItem->HoverOver(overUIItem);
            if (!found && overUIItem)
                overUIItem->HoverOut(hitUIItem);
            overUIItem = hitUIItem;
        }
        else if (overUIItem)
            overUIItem->HoverOut(nullptr);
    }

    // Fires for a press on empty space too, and only after the items have handled it.
    if (primaryFound && OnAnyPress)
        OnAnyPress->Invoke();
}

// Multi-touch pass in three steps: collect touches and the item under each, update or release the
// items held from earlier passes, then press items under new touches. With input disabled the
// counter stays 0, so the second step releases every held item.
void sk2dUIManager::CheckMultiTouchInputs()
{
    touchCounter = 0;
    if (inputEnabled)
    {
        const int32_t count = VE::Input::get_touchCount();
        if (count >= 1)
        {
            // Touches beyond the array's size are ignored for this frame.
            for (int32_t i = 0; i < count && touchCounter < MAX_MULTI_TOUCH_COUNT; ++i)
                (*allTouches)[touchCounter++] = sk2dUITouch::FromTouch(VE::Input::GetTouch(i));
        }
        else if (VE::Input::GetMouseButtonDown(0))
        {
            // Kept for the following frames, whose delta is measured from this point.
            mouseDownFirstPos = MousePosition();
            (*allTouches)[touchCounter++] =
                sk2dUITouch::Make(TouchPhase::Began, sk2dUITouch::MOUSE_POINTER_FINGER_ID, mouseDownFirstPos, Vector2(0, 0), 0);
        }
        else if (VE::Input::GetMouseButton(0) || VE::Input::GetMouseButtonUp(0))
        {
            const Vector2 mouse = MousePosition();
            const Vector2 delta = mouseDownFirstPos - mouse;
            (*allTouches)[touchCounter++] =
                sk2dUITouch::Make(PointerPhase(VE::Input::GetMouseButtonUp(0), delta), sk2dUITouch::MOUSE_POINTER_FINGER_ID, mouse, delta,
                                  sk2dUITime::get_deltaTime());
        }
        // Fills the slots parallel to allTouches, so one index found below serves both arrays.
        for (int32_t j = 0; j < touchCounter; ++j)
            (*pressedUIItems)[j] = RaycastForUIItem((*allTouches)[j]._position);
    }

    // The index moves on only when an entry stays. After a RemoveAt the next entry slides into
    // slot j: releasing A from A, B, C puts B at 0, and a plain increment would skip it.
    for (int32_t j = 0; j < prevPressedUIItemList->get_Count();)
    {
        prevPressedItem = prevPressedUIItemList->get_Item(j);
        if (!prevPressedItem)
        {
            ++j;
            continue;
        }
        int32_t found = -1;
        // Held items are matched to touches by finger id, since a finger's slot can change from
        // frame to frame.
        const int32_t finger = prevPressedItem->get_Touch()._fingerId;
        for (int32_t i = 0; i < touchCounter && found < 0; ++i)
            if ((*allTouches)[i]._fingerId == finger)
                found = i;
        if (found < 0)
        {
            prevPressedItem->CurrentOverUIItem(nullptr);
            prevPressedItem->Release();
            prevPressedUIItemList->RemoveAt(j);
            continue;
        }
        currTouch = (*allTouches)[found];
        currPressedItem = (*pressedUIItems)[found];
        // The same touch goes on, so the item follows it and stays in the list until the touch
        // ends.
        if (currTouch._phase != TouchPhase::Began)
        {
            prevPressedItem->CurrentOverUIItem(currPressedItem);
            prevPressedItem->UpdateTouch(currTouch);
            if (currTouch._phase == TouchPhase::Ended)
            {
                prevPressedItem->Release();
                prevPressedUIItemList->RemoveAt(j);
                continue;
            }
        }
        else
        {
            // The finger id has been taken by a new touch, so the earlier one is over. The item is
            // released unless the new touch landed on it again.
            prevPressedItem->CurrentOverUIItem(currPressedItem);
            if (prevPressedItem != currPressedItem)
            {
                prevPressedItem->Release();
                prevPressedUIItemList->RemoveAt(j);
                continue;
            }
        }
        ++j;
    }

    if (touchCounter == 0)
        return;
    bool anyBegan = false;
    // New presses come after the loop over held items, so an item added here is not handled as an
    // old one in the same pass.
    for (int32_t k = 0; k < touchCounter; ++k)
    {
        if ((*allTouches)[k]._phase != TouchPhase::Began)
            continue;
        anyBegan = true;
        Ref<sk2dUIItem> item = (*pressedUIItems)[k];
        // Only an item whose Press returns true is tracked; one that declines gets no updates or
        // release from this manager.
        if (item && item->Press((*allTouches)[k], nullptr))
            prevPressedUIItemList->Add(item);
    }
    if (anyBegan && OnAnyPress)
        OnAnyPress->Invoke();
}

// Switching off runs one last pass at once, because Update returns early from then on and held
// items would stay pressed.
void sk2dUIManager::set_InputEnabled(bool value)
{
    if (inputEnabled && !value)
    {
        SortCameras();
        // Must be cleared before the pass: both passes read this flag to skip the pointers, which
        // is what makes them release.
        inputEnabled = false;
        if (useMultiTouch)
            CheckMultiTouchInputs();
        else
            CheckInputs();
        return;
    }
    inputEnabled = value;
}

void sk2dUIManager::set_UseMultiTouch(bool value)
{
    if (static_cast<bool>(useMultiTouch) != value && inputEnabled)
    {
        // The release has to run while the old mode is still set. The single pass holds its item
        // in pressedUIItem and the other in prevPressedUIItemList, so the new mode's pass would
        // not find them.
        set_InputEnabled(false);
        useMultiTouch = value;
        inputEnabled = true;
        return;
    }
    // Reached when the mode is unchanged or input is off, so there is nothing to release first.
    useMultiTouch = value;
}

// Tells each touched item beneath the given one that the pointer is now over the given item. The
// decision to drop the press is left to CurrentOverUIItem.
void sk2dUIManager::OverrideClearAllChildrenPresses(Ref<sk2dUIItem> item)
{
    if (useMultiTouch)
    {
        for (int32_t i = 0; i < MAX_MULTI_TOUCH_COUNT; ++i)
        {
            Ref<sk2dUIItem> p = (*pressedUIItems)[i];
            if (p && item->CheckIsUIItemChildOfMe(p))
                p->CurrentOverUIItem(item);
        }
    }
    else if (pressedUIItem && item->CheckIsUIItemChildOfMe(pressedUIItem))
        pressedUIItem->CurrentOverUIItem(item);
}

// Searches in registration order, not by depth, so the first camera that shows the object's layer
// is returned even if another draws above it.
Ref<VE::Camera> sk2dUIManager::GetUICameraForControl(Ref<VE::GameObject> go)
{
    const int32_t layer = go->get_layer();
    Ref<Cameras> all = S().allCameras;
    const int32_t n = all->get_Count();
    for (int32_t i = 0; i < n; ++i)
    {
        Ref<sk2dUICamera> cam = all->get_Item(i);
        // Tests the layer's bit: for layer 5 the mask is shifted right by 5 and its lowest bit
        // read. The & 31 keeps the shift within the width of the mask. A camera component without
        // a host has an empty mask and cannot match.
        if (cam && ((cam->get_FilteredMask().m_Mask >> (layer & 31)) & 1))
            return cam->get_HostCamera();
    }
    VE::Debug::LogError(
        String::NewUtf8("Unable to find UI camera for " + objrt::ToUtf8(go->get_name())));
    return nullptr;
}

void sk2dUICamera::ctor()
{
    VE::RiziBehaviour::ctor();
    raycastLayerMask = VE::LayerMask{-1};
}

// Looked up on first use and then cached; while none is found, each call looks again.
Ref<VE::Camera> sk2dUICamera::get_HostCamera()
{
    if (!hostCamera)
        hostCamera = get_gameObject()->GetComponent<VE::Camera>();
    return hostCamera;
}

// A layer must be both allowed by this component and drawn by the camera: masks 1100 and 0110 in
// binary leave 0100, which is layer 2 alone. Without a camera the mask is 0 and matches nothing.
VE::LayerMask sk2dUICamera::get_FilteredMask()
{
    Ref<VE::Camera> host = get_HostCamera();
    return VE::LayerMask{raycastLayerMask.m_Mask & (host ? host->get_cullingMask() : 0)};
}

void sk2dUICamera::OnEnable()
{
    if (!get_HostCamera())
    {
        VE::Debug::LogError(OBJRT_STR("sk2dUICamera should only be attached to a camera."));
        set_enabled(false);
        // Leaves before registering, so a component without a camera does not enter the manager's
        // list.
        return;
    }
    sk2dUIManager::RegisterCamera(this);
}

void sk2dUICamera::OnDisable()
{
    sk2dUIManager::UnregisterCamera(this);
}

// Advances by the UI clock instead of the scaled game delta, so these animations play on at a time
// scale of 0. Running in LateUpdate puts it after the manager's Update has refreshed that clock.
void sk2dUISpriteAnimator::LateUpdate()
{
    UpdateAnimation(sk2dUITime::get_deltaTime());
}
} // namespace game

using namespace objrt::attrs;

OBJRT_REGISTER(game::sk2dUITouch, "", "sk2dUITouch")
{
    using T = game::sk2dUITouch;
    c.Field("_phase", &T::_phase, Private);
    c.Field("_fingerId", &T::_fingerId, Private);
    c.Field("_position", &T::_position, Private);
    c.Field("_deltaPosition", &T::_deltaPosition, Private);
    c.Field("_deltaTime", &T::_deltaTime, Private);
    c.Const("MOUSE_POINTER_FINGER_ID", T::MOUSE_POINTER_FINGER_ID, Public);
}

OBJRT_REGISTER(game::sk2dUITime, "", "sk2dUITime")
{
    using T = game::sk2dUITime;
    c.StaticField("lastRealTime", &T::Statics::lastRealTime, Private);
    c.StaticField("_deltaTime", &T::Statics::_deltaTime, Private);
    c.Method("get_deltaTime", &T::get_deltaTime);
    c.Method("Init", &T::Init);
    c.Method("Update", &T::Update);
}

// Input tracking and event handlers carry NotSerialized, while settings such as inputEnabled and
// useMultiTouch do not. A new field that holds only run-time state needs the flag as well.
OBJRT_REGISTER(game::sk2dUIManager, "", "sk2dUIManager")
{
    using T = game::sk2dUIManager;
    c.Const("MAX_MULTI_TOUCH_COUNT", T::MAX_MULTI_TOUCH_COUNT, Private);
    c.StaticField("version", &T::Statics::version, Public);
    c.StaticField("releaseId", &T::Statics::releaseId, Public);
    c.StaticField("instance", &T::Statics::instance, Private);
    c.StaticField("allCameras", &T::Statics::allCameras, Private);
    c.Field("uiCamera", &T::uiCamera, Private);
    c.Field("sortedCameras", &T::sortedCameras, Private | NotSerialized);
    c.Field("raycastLayerMask", &T::raycastLayerMask, Public);
    c.Field("inputEnabled", &T::inputEnabled, Private);
    c.Field("areHoverEventsTracked", &T::areHoverEventsTracked, Public);
    c.Field("pressedUIItem", &T::pressedUIItem, Private | NotSerialized);
    c.Field("overUIItem", &T::overUIItem, Private | NotSerialized);
    c.Field("firstPressedUIItemTouch", &T::firstPressedUIItemTouch, Private | NotSerialized);
    c.Field("checkForHovers", &T::checkForHovers, Private | NotSerialized);
    c.Field("useMultiTouch", &T::useMultiTouch, Private);
    c.Field("allTouches", &T::allTouches, Private | NotSerialized);
    c.Field("prevPressedUIItemList", &T::prevPressedUIItemList, Private | NotSerialized);
    c.Field("pressedUIItems", &T::pressedUIItems, Private | NotSerialized);
    c.Field("touchCounter", &T::touchCounter, Private | NotSerialized);
    c.Field("mouseDownFirstPos", &T::mouseDownFirstPos, Private | NotSerialized);
    c.Field("primaryTouch", &T::primaryTouch, Private | NotSerialized);
    c.Field("secondaryTouch", &T::secondaryTouch, Private | NotSerialized);
    c.Field("resultTouch", &T::resultTouch, Private | NotSerialized);
    c.Field("hitUIItem", &T::hitUIItem, Private | NotSerialized);
    c.Field("hit", &T::hit, Private | NotSerialized);
    c.Field("ray", &T::ray, Private | NotSerialized);
    c.Field("currTouch", &T::currTouch, Private | NotSerialized);
    c.Field("currPressedItem", &T::currPressedItem, Private | NotSerialized);
    c.Field("prevPressedItem", &T::prevPressedItem, Private | NotSerialized);
    c.Field("OnAnyPress", &T::OnAnyPress, Private | NotSerialized);
    c.Field("OnInputUpdate", &T::OnInputUpdate, Private | NotSerialized);
    c.Field("OnScrollWheelChange", &T::OnScrollWheelChange, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("get_Instance", &T::get_Instance);
    c.Method("get_Instance__NoCreate", &T::get_Instance__NoCreate);
    c.Method("RegisterCamera", &T::RegisterCamera);
    c.Method("UnregisterCamera", &T::UnregisterCamera);
    c.Method("get_UICamera", &T::get_UICamera);
    c.Method("set_UICamera", &T::set_UICamera);
    c.Method("get_InputEnabled", &T::get_InputEnabled);
    c.Method("set_InputEnabled", &T::set_InputEnabled);
    c.Method("get_UseMultiTouch", &T::get_UseMultiTouch);
    c.Method("set_UseMultiTouch", &T::set_UseMultiTouch);
    c.Method("get_PressedUIItem", &T::get_PressedUIItem);
    c.Method("get_PressedUIItems", &T::get_PressedUIItems);
    c.Method("add_OnAnyPress", &T::add_OnAnyPress);
    c.Method("remove_OnAnyPress", &T::remove_OnAnyPress);
    c.Method("add_OnInputUpdate", &T::add_OnInputUpdate);
    c.Method("remove_OnInputUpdate", &T::remove_OnInputUpdate);
    c.Method("add_OnScrollWheelChange", &T::add_OnScrollWheelChange);
    c.Method("remove_OnScrollWheelChange", &T::remove_OnScrollWheelChange);
    c.Method("OverrideClearAllChildrenPresses", &T::OverrideClearAllChildrenPresses);
    c.Method("GetUICameraForControl", &T::GetUICameraForControl);
    c.Method("Awake", &T::Awake, Private);
    c.Method("Start", &T::Start, Private);
    c.Method("Update", &T::Update, Private);
}

OBJRT_REGISTER(game::sk2dUICamera, "", "sk2dUICamera")
{
    using T = game::sk2dUICamera;
    c.Field("raycastLayerMask", &T::raycastLayerMask, Private);
    c.Field("hostCamera", &T::hostCamera, Private | NotSerialized);
    c.Ctor(&T::ctor);
    c.Method("AssignRaycastLayerMask", &T::AssignRaycastLayerMask);
    c.Method("get_FilteredMask", &T::get_FilteredMask);
    c.Method("get_HostCamera", &T::get_HostCamera);
    c.Method("OnEnable", &T::OnEnable, Private);
    c.Method("OnDisable", &T::OnDisable, Private);
}

OBJRT_REGISTER(game::sk2dUISpriteAnimator, "", "sk2dUISpriteAnimator")
{
    using T = game::sk2dUISpriteAnimator;
    c.Ctor(&T::ctor);
    c.Method("LateUpdate", &T::LateUpdate);
}
