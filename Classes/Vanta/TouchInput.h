#pragma once
// Touch input: the platform's touch events become the engine's per-frame list of
// touches (128 finger slots), and a mouse is emulated from them (buttons 0-2 in the
// input manager, position and delta, and mouse events for the immediate-mode GUI).
// Main thread only.
#include "api/services/Input.h"
#include "plat/view.h"

#include <cstddef>
#include <cstdint>

struct TouchVector2
{
    float x = 0.0f;
    float y = 0.0f;
};

enum TouchPhaseValue
{
    kTouchBegan = 0,
    kTouchMoved = 1,
    kTouchStationary = 2,
    kTouchEnded = 3,
    kTouchCanceled = 4,
};

// The script value type VantaEngine.Touch, copied as one block.
struct ScriptTouch
{
    int32_t m_FingerId;
    TouchVector2 m_Position;
    TouchVector2 m_RawPosition;
    TouchVector2 m_PositionDelta;
    float m_TimeDelta;
    int32_t m_TapCount;
    int32_t m_Phase;
};
static_assert(sizeof(ScriptTouch) == sizeof(VantaEngine::Touch), "VantaEngine.Touch is 40 bytes");
static_assert(offsetof(ScriptTouch, m_FingerId) == offsetof(VantaEngine::Touch, m_FingerId) &&
                  offsetof(ScriptTouch, m_Position) == offsetof(VantaEngine::Touch, m_Position) &&
                  offsetof(ScriptTouch, m_RawPosition) == offsetof(VantaEngine::Touch, m_RawPosition) &&
                  offsetof(ScriptTouch, m_PositionDelta) == offsetof(VantaEngine::Touch, m_PositionDelta) &&
                  offsetof(ScriptTouch, m_TimeDelta) == offsetof(VantaEngine::Touch, m_TimeDelta) &&
                  offsetof(ScriptTouch, m_TapCount) == offsetof(VantaEngine::Touch, m_TapCount) &&
                  offsetof(ScriptTouch, m_Phase) == offsetof(VantaEngine::Touch, m_Phase),
              "the shell's touch record is VantaEngine.Touch field by field");

struct TouchRecord
{
    ScriptTouch data;
    const void* touch; // the platform touch followed; null: the slot is free
    uint32_t frame;
    float timestamp;
    int32_t pendingPhase;
};

constexpr int kMaxTouches = 128;

void TouchesBegan(const plat::TouchSet& touches, const plat::TouchEvent& event);
void TouchesMoved(const plat::TouchSet& touches, const plat::TouchEvent& event);
void TouchesEnded(const plat::TouchSet& touches, const plat::TouchEvent& event);
void TouchesCancelled(const plat::TouchSet& touches, const plat::TouchEvent& event);
void ProcessTouchEvent(const plat::TouchSet& changed, const plat::TouchEvent& event);
void ProcessInputForFrame();
void InitTouchInput();
void ShutdownTouchInput();
void ResetTouches();
uint32_t GetTouchCount();
bool GetTouch(uint32_t index, ScriptTouch& touch);
int GetActiveTouchCount();
bool IsMultiTouchEnabled();
TouchVector2 ViewToScreenPoint(plat::Point point, const plat::View* view);
// mode 0: touches on the view are ignored; 1: located in the main game view.
void SetViewTouchHandling(const plat::View* view, int mode);
void RemoveViewTouchHandling(const plat::View* view);
void UpdateMouseFromTouches();
uint32_t GetInputFrameCounter();
// Mouse emulation state back to its zero start: the process starts with it so and
// InitTouchInput leaves it alone; a test that starts touch input again resets it.
void ResetMouseEmulation();
