#pragma once
// Drawing a list of objects with one replacement shader whose sub-shader is chosen per
// object by a shader tag (the camera depth and depth-normals textures). A lean path: no
// lighting, no batching, every pass of the chosen sub-shader for every object, nearest
// first within a sorting layer, order and sub-shader.
#include "runtime/render/CameraRenderLoop.h"

#include <cstdint>
#include <string>
#include <vector>

class Shader;
struct CameraCullOutput;
struct VisibleNode;

struct ReplacementDrawRecord
{
    // Larger means nearer.
    float depthKey;
    int32_t subShaderIndex;
    Vanta::Material* material;
    const VisibleNode* visibleNode;
    Shader* shader;
    int32_t materialIndex;
    // Sorting-layer position in the low 16 bits, sorting order in the high 16 bits.
    int32_t sortingKey;
    uint16_t distanceSortingOrder;
};
using ReplacementDrawRecords = std::vector<ReplacementDrawRecord>;

// Draws the cull output's renderers with the view of the camera registry's current
// camera; the caller makes the camera current and sets (and afterwards restores) the
// render target. An empty tag draws every object with sub-shader 0.
void RenderNodesWithReplacement(const CameraCullOutput& output, Shader* shader, const std::string& tagName);

// The same for the entries of a render list (the objects a render path left to another).
void RenderListWithReplacement(const RenderQueueList& list, Shader* shader, const std::string& tagName);

// Appends the record of one (object, material) pair, or nothing when the object's
// active sub-shader lacks the tag or no replacement sub-shader carries its value. A null
// material stands for the default material.
void AddReplacementDrawRecord(ReplacementDrawRecords& records, Vanta::Material* material, Shader* shader, bool noTag,
                              int tagID, const VisibleNode& node, int materialIndex, int32_t sortingKey,
                              uint16_t distanceSortingOrder, float depthKey);
// Sorts the records and draws every pass of each one's sub-shader.
void DrawReplacementRecords(const Matrix4x4f& viewMatrix, ReplacementDrawRecords& records);
// Sorting layer, sorting order, sub-shader (ascending), nearest first, then the larger
// distance sorting order.
bool CompareReplacementDrawRecords(const ReplacementDrawRecord& a, const ReplacementDrawRecord& b);

// A camera depth shader by name ("Hidden/Camera-DepthTexture"), else the built-in
// resource file's; null when neither exists or the device cannot run it.
Shader* FindCameraDepthShader(const char* name, const char* resourceName);
