#pragma once
// The engine side of presenting frames and of additional displays, which this
// platform does not have: the shell is told of each presented frame, and an
// additional display can be neither activated nor rendered to.
#include "runtime/player/PlayerLoop.h"

#include <cstdint>

// The record sent with each presented frame; the shell's handler does not read it.
struct PresentFrameStats
{
    PlayerFrameStats frame;
    uint32_t engineFrame = 0;
};

struct DisplayHooks
{
    // The application shell's present handler (`callbackPresent:`), given the address
    // of the frame's record; it presents through its display manager unless the
    // application is inactive or its main surface is being recreated.
    void (*shellPresent)(const PresentFrameStats* stats) = nullptr;
};
// Installs the hooks (copied); null removes them.
void SetDisplayHooks(const DisplayHooks* hooks);

// Called by the graphics devices' present, once per presented frame: a snapshot of
// the frame statistics goes to the shell's handler. Nothing without a handler, and
// nothing on a thread that may not present (the render thread behind a recording
// device: the shell presents from the main thread after the recording device's present).
void NotifyShellPresentWithStats();
// Whether the calling thread's presents reach the shell (true for every thread until set).
void SetShellPresentAllowedOnThisThread(bool allowed);
// The script API's Display activation: there is no additional display; 0.
int ActivateAdditionalDisplay(int displayIndex, int width, int height, int refreshRate);
// The render surface of an additional display: none, so a camera targeting another
// display uses the main screen.
void* GetAdditionalDisplaySurface(int displayIndex);
