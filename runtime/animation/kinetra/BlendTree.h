#pragma once
// Blend tree weights: from the controller's parameters, the weighted clips (leaves) of
// one blend tree and its duration, by 1D thresholds or one of three 2D blends over the
// children's positions with their precomputed pair data and neighbour lists.
#include "runtime/animation/KinetraMemory.h"
#include "runtime/animation/kinetra/ControllerConstant.h"

#include <cstdint>

namespace kinetra
{
struct AnimationSet;

struct BlendTreeInput
{
    const ValueArrayConstant* m_Values = nullptr;
    const ValueArray* m_Parameters = nullptr;
};

struct BlendTreeLeaf
{
    float m_Weight = 0;
    uint32_t m_ClipID = 0;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

// The entries in use come first; the first with clip id kNoIndex ends the list.
struct BlendTreeOutput
{
    BlendTreeLeaf* m_Leaves = nullptr;
    uint32_t m_Capacity = 0;
    float m_Duration = 0;
};

// Scratch sized for the largest tree of a state machine (nodes, and children of one
// node, never exceed m_Size).
struct BlendTreeWorkspace
{
    float* m_NodeWeights = nullptr;
    float* m_ChildWeights = nullptr;
    uint32_t* m_Neighbors = nullptr;
    float* m_PairScratch = nullptr; // two per child
    uint32_t m_Size = 0;
};

// The input record of one motion set's blend trees (parameters filled per evaluation).
BlendTreeInput* CreateBlendTreeInput(memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(uint32_t nodeCount, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// Fills the output: its leaves and the weighted clip length (1 when no leaf was written).
// Clip lengths come from the set's clip slots leafIndexOffset + n, n the leaf's ordinal.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                       BlendTreeWorkspace& workspace, const AnimationSet* set, uint32_t leafIndexOffset);
// The number of leaf entries written.
uint32_t EvaluateBlendTreeNodes(const BlendTreeConstant& tree, const BlendTreeInput& input, BlendTreeOutput& output,
                                BlendTreeWorkspace& workspace, const AnimationSet* set, uint32_t leafIndexOffset);

// The child weights of one blend node; an unknown type or data that does not match the
// children leaves them as they are.
void ComputeBlendChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights,
                              float x, float y);
float Blend1dChildWeight(const float* thresholds, uint32_t count, uint32_t child, float x);
void Blend1dWeights(const Blend1dDataConstant& data, float* weights, float x);
void Blend2dSimpleDirectionalWeights(const Blend2dDataConstant& data, float* weights, float x, float y);
void Blend2dFreeformDirectionalWeights(const Blend2dDataConstant& data, float* weights, float* scratch, float x,
                                       float y);
void Blend2dFreeformCartesianWeights(const Blend2dDataConstant& data, float* weights, float* scratch, float x,
                                     float y);
}
