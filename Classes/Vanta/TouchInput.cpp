/*
 * Follows platform touches in a table of finger slots and turns them into one stable list per
 * frame, from which a mouse is emulated. Touch events change the live table as they arrive;
 * ProcessInputForFrame then settles the phases, copies the table to a snapshot, advances the frame
 * counter and updates the mouse. GetTouchCount, GetTouch and GetActiveTouchCount read the
 * snapshot, so their answers hold still between two frames. Each record carries the frame of its
 * last change, and comparing that with the counter decides what is new, what is reported and when
 * a slot is freed. InitTouchInput has to run first, as it numbers the slots.
 */
#include "Classes/Vanta/TouchInput.h"

#include "Classes/UI/ViewHandling.h"
#include "Classes/Vanta/ScreenManagerIPhone.h"
#include "Classes/UI/VantaView.h"
#include "Classes/Vanta/MotionInput.h"
#include "plat/view.h"
#include "runtime/core/files/Log.h"
#include "runtime/player/InputEvent.h"
#include "runtime/player/InputManager.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstring>
#include <vector>

namespace
{
struct TouchTable
{
    TouchRecord records[kMaxTouches];
    // One past the highest slot in use, not the number of touches: with slots 0 and 2 taken it is
    // 3. Loops up to it must still skip free slots.
    int count;
};

TouchTable g_Live;
TouchTable g_Snapshot;
// Read by the sensors' queue thread.
std::atomic<uint32_t> g_InputFrameCounter{0};
// Both lists are allocated once and never freed, so they remain usable while static objects are
// destroyed at exit. They hold plain pointers that are compared and do not own the views.
std::vector<const plat::View*>& g_IgnoredViews = *new std::vector<const plat::View*>();
std::vector<const plat::View*>& g_MainViewViews = *new std::vector<const plat::View*>();

// Mouse emulation.
bool g_PrevDown[2] = {false, false};
int g_PrevActiveCount = 0;
TouchVector2 g_LastMousePosition;

bool IsEndPhase(int32_t phase)
{
    return phase == kTouchEnded || phase == kTouchCanceled;
}

bool Contains(const std::vector<const plat::View*>& views, const plat::View* view)
{
    return std::find(views.begin(), views.end(), view) != views.end();
}

void Remove(std::vector<const plat::View*>& views, const plat::View* view)
{
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

// Scans the whole table and not just up to the old count, so the result is right whatever the
// count was before.
void RecomputeUsedCount()
{
    int used = 0;
    for (int i = 0; i < kMaxTouches; ++i)
        if (g_Live.records[i].touch)
            used = i + 1;
    g_Live.count = used;
}

float ScreenHeight()
{
    return static_cast<float>(GetIPhoneScreenState().currentHeight);
}

// Builds an event from the input manager's pointer, with zeros when there is no manager. The
// pointer's y runs upwards and the event's runs downwards, so on a screen 960 high a pointer y of
// 900 becomes 60. The click count is the highest tap count among the touches read, and at least 1.
InputEvent FillMouseEvent()
{
    InputEvent event;
    InputManager* input = GetInputManager();
    InputVector2 position = input ? input->GetPointerPosition() : InputVector2{};
    InputVector2 delta = input ? input->GetPointerDelta() : InputVector2{};
    event.mousePositionX = position.x;
    event.mousePositionY = ScreenHeight() - position.y;
    event.deltaX = delta.x;
    event.deltaY = delta.y;
    event.pressure = 1.0f;
    event.clickCount = 1;
    int active = GetActiveTouchCount();
    for (int i = 0; i < active; ++i)
    {
        ScriptTouch touch;
        if (GetTouch(static_cast<uint32_t>(i), touch))
            event.clickCount = std::max(event.clickCount, touch.m_TapCount);
    }
    return event;
}

void PostMouseButtonEvent(int button, bool down)
{
    InputEvent event = FillMouseEvent();
    event.button = button;
    event.type = down ? InputEvent::kMouseDown : InputEvent::kMouseUp;
    GetInputEventQueue().Post(event);
    if (!down)
    {
        // A release is followed by a second mouse-up far outside any screen, so the last position
        // the queue's reader sees is not over a control.
        InputEvent away;
        away.type = InputEvent::kMouseUp;
        away.mousePositionX = away.mousePositionY = FLT_MAX;
        GetInputEventQueue().Post(away);
    }
}
} // namespace

uint32_t GetInputFrameCounter()
{
    return g_InputFrameCounter;
}

// Scales by the ratio of screen to view size and flips y, since view points run down from the top.
// In a view of 320 by 480 on a screen of 640 by 960, the point (80, 120) becomes (160, 720).
TouchVector2 ViewToScreenPoint(plat::Point point, const plat::View* view)
{
    plat::Size bounds = view ? view->GetBounds() : plat::Size{};
    const IPhoneScreenState& screen = GetIPhoneScreenState();
    TouchVector2 result;
    result.x = point.x / bounds.width * static_cast<float>(screen.currentWidth);
    result.y = (1.0f - point.y / bounds.height) * static_cast<float>(screen.currentHeight);
    return result;
}

void TouchesBegan(const plat::TouchSet& touches, const plat::TouchEvent& event)
{
    // The four entry points do the same work because the phase is read from each touch, not from
    // which of them was called.
    ProcessTouchEvent(touches, event);
}

void TouchesMoved(const plat::TouchSet& touches, const plat::TouchEvent& event)
{
    ProcessTouchEvent(touches, event);
}

void TouchesEnded(const plat::TouchSet& touches, const plat::TouchEvent& event)
{
    ProcessTouchEvent(touches, event);
}

void TouchesCancelled(const plat::TouchSet& touches, const plat::TouchEvent& event)
{
    ProcessTouchEvent(touches, event);
}

void ProcessTouchEvent(const plat::TouchSet& changed, const plat::TouchEvent& event)
{
    const uint32_t c = g_InputFrameCounter;
    // A finished touch keeps its slot for the rest of its frame so that the snapshot can still
    // show the end. It is freed here, at the first event of a later frame.
    for (int i = 0; i < g_Live.count; ++i)
    {
        TouchRecord& record = g_Live.records[i];
        if (record.frame < c && (IsEndPhase(record.data.m_Phase) || !record.touch))
            record.touch = nullptr;
    }
    RecomputeUsedCount();

    for (const plat::Touch* t : changed)
    {
        if (t && Contains(g_IgnoredViews, t->view))
            continue;
        int slot = -1;
        for (int i = 0; i < g_Live.count && slot < 0; ++i)
        {
            // A record that has ended, or has an end pending, is not matched even if the pointer
            // is equal. The platform may use the same touch object for a new finger, which then
            // gets a slot of its own.
            const TouchRecord& record = g_Live.records[i];
            if (record.touch == t && !IsEndPhase(record.pendingPhase) &&
                (record.frame < c || !IsEndPhase(record.data.m_Phase)))
                slot = i;
        }
        if (slot < 0)
        {
            // Takes the lowest free slot. The slot index is also the finger id, so the id stays
            // the same while the finger is down and is used again later.
            for (int i = 0; i < kMaxTouches && slot < 0; ++i)
                if (!g_Live.records[i].touch)
                    slot = i;
            if (slot < 0)
                continue; // every slot is taken
            g_Live.records[slot].touch = t;
            g_Live.count = std::max(g_Live.count, slot + 1);
        }
        TouchRecord& record = g_Live.records[slot];
        ScriptTouch& data = record.data;
        const int32_t p = t ? static_cast<int32_t>(t->phase) : kTouchCanceled;
        // Starts the record afresh for this frame, so that deltas add up from zero. A pendingPhase
        // of 0 means nothing is pending, as 0 is not an end phase.
        auto reset = [&] {
            data.m_PositionDelta = {};
            data.m_TimeDelta = 0.0f;
            data.m_TapCount = 0;
            data.m_Phase = p;
            record.pendingPhase = 0;
        };
        // The order of the cases matters. A begin or the first event of a frame resets the record;
        // later events in the same frame may only raise stationary to moved or record an end. A
        // move right after a begin matches no case, so the begin is still reported.
        if (p == kTouchBegan)
        {
            record.timestamp = t ? static_cast<float>(t->timestamp) : 0.0f;
            reset();
        }
        else if (record.frame < c)
            reset();
        else if (p == kTouchMoved && data.m_Phase == kTouchStationary)
            data.m_Phase = kTouchMoved;
        else if (IsEndPhase(p))
        {
            // A tap that begins and ends within one frame would lose its begin if the phase were
            // overwritten. The end is parked instead: frame 5 reports began, and
            // ProcessInputForFrame makes it ended in frame 6.
            if (data.m_Phase == kTouchBegan)
                record.pendingPhase = p;
            else
                data.m_Phase = p;
        }

        plat::Point location, previous;
        const plat::View* reference = nullptr;
        if (t)
        {
            // Touches on views registered with mode 1 are measured in the game view, so that their
            // positions share its coordinates.
            reference = Contains(g_MainViewViews, t->view) ? GetShellVantaView() : t->view;
            location = t->LocationInView(reference);
            previous = t->PreviousLocationInView(reference);
        }
        TouchVector2 position = ViewToScreenPoint(location, reference);
        TouchVector2 previousPosition = ViewToScreenPoint(previous, reference);
        data.m_Position = position;
        data.m_RawPosition = {location.x, location.y};
        // Added and not assigned, because several events may arrive in one frame: moves of 5 and 3
        // give a delta of 8.
        data.m_PositionDelta.x += position.x - previousPosition.x;
        data.m_PositionDelta.y += position.y - previousPosition.y;
        data.m_TapCount = t ? t->tapCount : 0;
        const double timestamp = t ? t->timestamp : 0.0;
        // Time adds up in the same way: after a previous event at 1.00, events at 1.02 and 1.05 in
        // one frame give 0.05. The clamp keeps a timestamp that runs backwards from making it
        // negative.
        const double elapsed = std::max(0.0, timestamp - static_cast<double>(record.timestamp));
        data.m_TimeDelta = static_cast<float>(std::max(0.0, static_cast<double>(data.m_TimeDelta) + elapsed));
        record.frame = c;
        record.timestamp = std::max(0.0f, static_cast<float>(timestamp));
    }

    // A followed touch that the event no longer lists will get no end of its own, so it is
    // cancelled here; otherwise its slot would stay taken and the finger would seem held down.
    for (int i = 0; i < g_Live.count; ++i)
    {
        TouchRecord& record = g_Live.records[i];
        if (record.touch && !IsEndPhase(record.data.m_Phase) && !IsEndPhase(record.pendingPhase) &&
            !event.Contains(record.touch))
        {
            record.data.m_Phase = kTouchCanceled;
            ErrorString("Stale touch detected!");
        }
    }
}

void ProcessInputForFrame()
{
    const uint32_t c = g_InputFrameCounter;
    for (int i = 0; i < g_Live.count; ++i)
    {
        TouchRecord& record = g_Live.records[i];
        // Delivers an end parked in an earlier frame. Stamping the current frame makes the
        // snapshot report it and keeps the slot from being freed before then.
        if (record.frame < c && record.touch && !IsEndPhase(record.data.m_Phase) && IsEndPhase(record.pendingPhase))
        {
            record.data.m_Phase = record.pendingPhase;
            record.pendingPhase = 0;
            record.data.m_PositionDelta = {};
            record.frame = c;
        }
    }
    for (int i = 0; i < g_Live.count; ++i)
    {
        TouchRecord& record = g_Live.records[i];
        // A finger with no event this frame is still down. It becomes stationary with no movement,
        // and needs the new stamp to be counted by GetTouchCount.
        if (record.frame < c && record.touch && !IsEndPhase(record.data.m_Phase))
        {
            record.data.m_Phase = kTouchStationary;
            record.data.m_PositionDelta = {};
            record.frame = c;
        }
    }
    std::memcpy(g_Snapshot.records, g_Live.records, sizeof(TouchRecord) * static_cast<size_t>(g_Live.count));
    g_Snapshot.count = g_Live.count;
    // Advanced after the copy, so from here on the snapshot's current records are those stamped
    // with the counter minus 1. The mouse update below reads them by that rule and must come
    // later.
    ++g_InputFrameCounter;
    UpdateMouseFromTouches();
    PollGameControllers();
}

void InitTouchInput()
{
    // Starts at 1 because ResetTouches stamps the slots with frame 0, which must count as earlier
    // than the current frame.
    g_InputFrameCounter = 1;
    ResetTouches();
    ClearAccelerationEvents();
}

void ShutdownTouchInput()
{
    ResetTouches();
    ClearAccelerationEvents();
    if (plat::IsGeneratingDeviceOrientationNotifications())
        plat::EndGeneratingDeviceOrientationNotifications();
}

void ResetTouches()
{
    g_Live.count = 0;
    g_Snapshot.count = 0;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchRecord& record = g_Live.records[i];
        // The finger id is set here and left alone by the event code, which is why a reset has to
        // come before the first touch.
        record.data.m_FingerId = i;
        record.touch = nullptr;
        record.frame = 0;
        record.data.m_Phase = kTouchCanceled;
        record.pendingPhase = 0;
    }
}

void ResetMouseEmulation()
{
    g_PrevDown[0] = g_PrevDown[1] = false;
    g_PrevActiveCount = 0;
    g_LastMousePosition = {};
}

uint32_t GetTouchCount()
{
    uint32_t count = 0;
    // Touches that ended in this frame are included, unlike in GetActiveTouchCount, which leaves
    // out both end phases.
    for (int i = 0; i < g_Snapshot.count; ++i)
        if (g_Snapshot.records[i].frame == g_InputFrameCounter - 1 && g_Snapshot.records[i].touch)
            ++count;
    return count;
}

// The index counts reported touches, not slots: with slots 0 and 2 reported, index 1 gives slot 2.
// Past the last one it returns false and leaves the output as it was.
bool GetTouch(uint32_t index, ScriptTouch& touch)
{
    uint32_t seen = 0;
    for (int i = 0; i < g_Snapshot.count; ++i)
    {
        const TouchRecord& record = g_Snapshot.records[i];
        if (record.frame != g_InputFrameCounter - 1 || !record.touch)
            continue;
        if (seen++ == index)
        {
            touch = record.data;
            return true;
        }
    }
    return false;
}

int GetActiveTouchCount()
{
    int count = 0;
    for (int i = 0; i < g_Snapshot.count; ++i)
        if (g_Snapshot.records[i].touch && !IsEndPhase(g_Snapshot.records[i].data.m_Phase))
            ++count;
    return count;
}

bool IsMultiTouchEnabled()
{
    const VantaView* view = GetShellVantaView();
    return view && view->IsMultipleTouchEnabled();
}

void SetViewTouchHandling(const plat::View* view, int mode)
{
    // Removing first keeps a view in one list at most. Any mode other than 0 or 1 therefore just
    // clears its special handling.
    RemoveViewTouchHandling(view);
    if (mode == 0)
        g_IgnoredViews.push_back(view);
    else if (mode == 1)
        g_MainViewViews.push_back(view);
}

void RemoveViewTouchHandling(const plat::View* view)
{
    Remove(g_IgnoredViews, view);
    Remove(g_MainViewViews, view);
}

void UpdateMouseFromTouches()
{
    InputManager* input = GetInputManager();
    const int n = GetActiveTouchCount();
    bool down[3];
    for (int i = 0; i < 3; ++i)
    {
        // The number of fingers chooses the buttons, not which finger it is: two active touches
        // hold buttons 0 and 1.
        down[i] = i < n;
        if (input && input->IsTouchToMouseEnabled())
        {
            if (i < n)
                input->SetKeyState(kFirstPointerButtonKey + i, true);
            else if (i < g_PrevActiveCount)
                input->SetKeyState(kFirstPointerButtonKey + i, false);
        }
    }
    g_PrevActiveCount = n;

    const uint32_t m = GetTouchCount();
    if (m > 0 && input)
    {
        TouchVector2 sum;
        for (uint32_t i = 0; i < m; ++i)
        {
            ScriptTouch touch;
            if (GetTouch(i, touch))
            {
                sum.x += touch.m_Position.x;
                sum.y += touch.m_Position.y;
            }
        }
        // The pointer sits at the middle of the touches: (100, 200) and (300, 400) give (200,
        // 300). Touches ending in this frame still count, so the release happens where the finger
        // was.
        TouchVector2 average{sum.x / static_cast<float>(m), sum.y / static_cast<float>(m)};
        input->SetPointerPosition(average.x, average.y);
        input->SetPointerDelta(average.x - g_LastMousePosition.x, average.y - g_LastMousePosition.y);
        input->SetScrollDelta(0.0f, 0.0f);
        g_LastMousePosition = average;
    }

    if (input)
    {
        InputVector2 delta = input->GetPointerDelta(), scroll = input->GetScrollDelta();
        if (delta.x * delta.x + delta.y * delta.y + scroll.x * scroll.x + scroll.y * scroll.y > 1e-6f)
        {
            InputEvent event = FillMouseEvent();
            event.type = InputEvent::kMouseMove;
            event.button = 0;
            // A drag needs the button down in this frame and the one before: a finger
            // that moves and lifts in one frame reports a move, then its MouseUp.
            if (down[0] && g_PrevDown[0])
                event.type = InputEvent::kMouseDrag;
            // Checked second so that it wins: with two fingers held the drag is reported for
            // button 1.
            if (down[1] && g_PrevDown[1])
            {
                event.type = InputEvent::kMouseDrag;
                event.button = 1;
            }
            GetInputEventQueue().Post(event);
        }
    }
    // Button events go out on a change only, and after the move, so that a release follows the
    // last movement. Button 2 has a key state but posts no event.
    for (int button = 0; button < 2; ++button)
        if (down[button] != g_PrevDown[button])
        {
            PostMouseButtonEvent(button, down[button]);
            g_PrevDown[button] = down[button];
        }
}
