#pragma once
// The records a canvas batches: one drawable entry of a canvas's element list, and a
// canvas renderer's registration in that list.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"
#include "runtime/core/math/Vector.h"
#include "runtime/text/TextLayout.h"

#include <cstdint>
#include <limits>

// The script side's vertex record, copied byte for byte.
static_assert(sizeof(UIVertex) == 60, "UIVertex is the 60-byte script record");

// Draw modes of an element.
enum CanvasElementMaskMode : int32_t
{
    kCanvasElementPlain = 0,
    kCanvasElementMask = 1,    // draws with the mask's push material
    kCanvasElementMaskPop = 2, // draws with the mask's pop material, after its children
};

struct CanvasElement
{
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    int32_t material = 0; // instance id; 0 = none
    int32_t texture = 0;  // instance id, bound as "_MainTex"; 0 = none
    int32_t order = 0;    // the element index of the renderer's main element
    Matrix4x4f matrix;    // canvas space: the canvas matrix times the renderer's local-to-world
    Vector3f localMin{kInfinity, kInfinity, kInfinity};
    Vector3f localMax{-kInfinity, -kInfinity, -kInfinity};
    Rectf rect{0.0f, 0.0f, 0.0f, 0.0f}; // canvas-space rectangle of the transformed local bounds
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    float alpha = 1.0f; // the canvas groups' alpha between the renderer and its canvas
    const UIVertex* vertices = nullptr;
    int32_t vertexCount = 0;
    int32_t maskMode = kCanvasElementPlain;
    bool nestedCanvas = false; // stands for a nested canvas: no material, no vertices
};

struct CanvasBatchData;

// A renderer's registration; an empty handle has no owner and every index -1.
struct CanvasElementHandle
{
    CanvasBatchData* owner = nullptr;
    int32_t elementIndex = -1;
    int32_t slotIndex = -1;
    int32_t absoluteDepth = -1;

    bool IsRegistered() const { return owner != nullptr; }
};
