#pragma once
// The few graphics services the application shell's rendering surface calls around a
// frame: clearing the back buffer, depth state, waiting for the GPU, the driver's
// extension string, the window rectangle, and the copy blit that stretches a texture
// over the back buffer. The least real form on OpenGL ES, until the graphics device
// provides them. Main thread, with a GL context current.
#include "runtime/core/math/Bounds.h"
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <cstdint>

// Clears the current back buffer (its framebuffer bound, viewport over its size).
void ClearBackBuffer(int flags, const float color[4], float depth, int stencil);

// A shared state object for the description (one per distinct description); a depth
// function of kFuncDisabled turns the test off.
const DepthStateDesc* CreateDepthState(const DepthStateDesc& desc);
void SetDepthState(const DepthStateDesc* state);

// Waits until the GPU has executed everything submitted.
void FinishGraphics();

// The window rectangle the cameras render into (the blit's viewport is its pixel
// rectangle: x and y rounded, width and height from the rounded far edges).
Rectf GetWindowRect();
void SetWindowRect(const Rectf& rect);

class Texture;

// Draws the source over the whole window rectangle of the current back buffer
// (destination null) with a copy shader; depth test and blending off. A source whose
// texture id maps to no GL texture draws nothing.
void BlitCopy(const Texture& source, const void* destination = nullptr);
