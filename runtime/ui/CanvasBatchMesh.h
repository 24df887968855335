#pragma once
// A canvas's batched meshes: its ordered, run-cut elements spread over meshes of at
// most 65535 vertices, one sub-mesh per run, vertices transformed into canvas space
// and coloured, with the material, texture binding and nested-canvas marker of each
// batch beside them.
#include "runtime/core/math/Bounds.h"
#include "runtime/core/memory/DynamicArray.h"
#include "runtime/ui/CanvasBatchRuns.h"

#include <cstdint>
#include <map>

class Mesh;
class PropertyBlock;

// The largest vertex count of one batched mesh.
constexpr int kMaxCanvasBatchVertices = 65535;

struct CanvasBatchMesh
{
    CanvasBatchMesh();
    ~CanvasBatchMesh();
    CanvasBatchMesh(const CanvasBatchMesh&) = delete;
    CanvasBatchMesh& operator=(const CanvasBatchMesh&) = delete;

    // Per batch (sub-mesh i of `mesh`): the material id (0 for a nested canvas), an
    // owned block binding "_MainTex" (or none), and whether it stands for a nested canvas.
    DynamicArray<int32_t> materials;
    DynamicArray<PropertyBlock*> propertySheets;
    Mesh* mesh = nullptr; // owned; hidden and unsaved, named "BatchedMesh"
    DynamicArray<bool> nestedCanvasMarkers;

    int GetBatchCount() const { return static_cast<int>(materials.Size()); }
};

// Keyed by mesh index 0, 1, 2, ...; entries are made on first lookup and never removed.
using CanvasBatchTable = std::map<uint32_t, CanvasBatchMesh>;

// Destroys every entry's mesh and per-batch data.
void ClearBatchTable(CanvasBatchTable& table);
CanvasBatchMesh& GetBatchMesh(CanvasBatchTable& table, uint32_t meshIndex);
void EnsureBatchMesh(CanvasBatchMesh& entry);
// The entry's mesh bounds; the zero box without a mesh.
AABB GetBatchMeshBounds(const CanvasBatchMesh& entry);
// Rebuilds every batched mesh of a canvas from its element list.
void UpdateCanvasBatches(const CanvasElement* elements, int count, float alpha, CanvasBatchTable& table);
// Fills one batched mesh from consecutive runs.
void BuildCanvasBatchMesh(const BatchRun* runs, CanvasBatchMesh& entry, int runCount, float alpha);
