#pragma once
// The batching rule of immediate mode shared by the devices: the collected vertices
// are drawn and collection starts again once a batch holds more than 2043 vertices
// and sits at a primitive boundary (a triangle list at a multiple of 3, the other
// modes at a multiple of 4), so a triangle list draws 2046 vertices a batch and the
// other modes 2044.
#include "runtime/gfx/device/GfxDeviceTypes.h"

inline bool ImmediateBatchIsFull(int vertexCount, GfxPrimitiveType mode)
{
    if (vertexCount <= 2043)
        return false;
    return mode == kPrimitiveTriangles ? vertexCount % 3 == 0 : vertexCount % 4 == 0;
}
