#pragma once
// Ordering a canvas's elements for batching: elements that can share a batch come
// together, each staying behind the earlier elements it overlaps and cannot batch
// with; the reordered list is then cut into runs of equal material and texture.
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/ui/CanvasElement.h"

// One batch candidate: consecutive elements of the reordered list.
struct BatchRun
{
    int32_t vertexCount = 0; // 0 for a nested canvas
    const CanvasElement* first = nullptr;
    int32_t elementCount = 0;
    bool batchable = false; // false for a run that stands for a nested canvas
};

// Writes the kept elements in their new order to `out` (room for `count`); answers
// how many were written. Elements without vertices or material are left out; nested
// canvases stay.
int SortCanvasElements(const CanvasElement* elements, int count, CanvasElement* out);
// Appends the runs that cover [first, last).
void BuildBatchRuns(const CanvasElement* first, const CanvasElement* last, DynamicArray<BatchRun>& runs);
