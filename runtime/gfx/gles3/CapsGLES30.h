#pragma once
// The OpenGL ES 3 capability step: the entry-point table filled from the core
// functions, then the shared renderer probe and the OpenGL ES 3 values of the
// capability records, and the facts only the OpenGL ES 3 device reads.
#include "runtime/gfx/gles/GlesFunctions.h"

struct GraphicsCaps;
struct GraphicsCapsGLES;

struct GraphicsCapsGLES30
{
    int maxUniformBlockSize = 0;
    int maxVertexUniformComponents = 0;
    // Skinning through transform feedback: on unless the driver is the emulator
    // without program binaries.
    bool hasTransformFeedbackSkinning = false;
    // Buffers may be written through glMapBufferRange (not on Adreno).
    bool useBufferMapping = false;
    bool hasTwoSidedStencil = false;
    // Fixed-function matrices go through uniform buffers (not on Adreno).
    bool useUniformBuffers = false;
    // Buffer updates map instead of calling glBufferSubData.
    bool avoidBufferSubData = false;
    // Dynamic chunks never go through mapped pool buffers.
    bool disableMappedDynamicBuffers = false;
    // The emulator's workarounds: a flush before each feedback job, one unused texture
    // name generated after each texture deletion.
    bool emulatorWorkarounds = false;
};

GraphicsCapsGLES30& GetGraphicsCapsGLES30();

// Fills the table with the entries looked up by name in both versions and the OpenGL
// ES 3 core functions, then publishes it.
void LoadGles30ExtFunctions(GlesExtFunctions& table, GlesProcLookup lookup);
// The whole OpenGL ES 3 capability step on the current context.
void InitGLES30Caps(GraphicsCaps& caps, GraphicsCapsGLES& gles, GraphicsCapsGLES30& gles30);
