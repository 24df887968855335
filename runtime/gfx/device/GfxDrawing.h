#pragma once
// Engine-wide drawing routines on the device interface: drawing meshes now, the
// indirect procedural draw, clearing (with a drawn fallback for partial clears), the
// unit orthographic projection, and the application of a pass's fixed-function state.
#include "runtime/gfx/device/GfxDeviceTypes.h"

#include <cstdint>

class GfxDevice;
class VBO;
class VertexChannelMap;
class ShaderPropertyReader;
struct DeviceBlendState;
namespace ShaderLang
{
class PropertySheet;
}

// One sub-mesh of a mesh as the drawing routines see it.
struct SubMeshRecord
{
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    GfxPrimitiveType topology = kPrimitiveTriangles;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
};

// What the drawing routines need of a mesh; the mesh implements it.
class GfxMeshView
{
public:
    virtual ~GfxMeshView() = default;
    virtual int GetSubMeshCount() const = 0;
    virtual const SubMeshRecord& GetSubMesh(int index) const = 0;
    // The vertex buffer holding the channels of the source mask; null when there is none.
    virtual VBO* GetVBOForChannels(uint32_t sourceMask) = 0;
};

// What the drawing routines ask of the camera and material subsystems, installed at
// start-up. Unset hooks mean: no current camera, no clear material.
struct GfxDrawingHooks
{
    // The current camera's world-to-camera matrix; false when no camera is current.
    bool (*currentCameraWorldToCamera)(float out[16]) = nullptr;
    // Passes of the active sub-shader of the built-in clear material; negative without one.
    int (*clearMaterialPassCount)() = nullptr;
    // Sets the device state of pass `pass` of the clear material.
    void (*applyClearMaterialPass)(int pass) = nullptr;
};
GfxDrawingHooks& GetGfxDrawingHooks();

// Draws one sub-mesh with the mesh's buffer for the channel map's source mask; nothing
// without one or without sub-meshes. An index past the last sub-mesh draws the last;
// a negative one draws sub-mesh 0.
void DrawMeshSubMesh(const VertexChannelMap& channels, GfxMeshView& mesh, int subMeshIndex);
// Sets the camera's view (when one is current) and the world matrix with the flags,
// draws sub-mesh `subMeshIndex` (every sub-mesh for -1), then restores the device's
// view and world matrices.
void DrawMeshImmediate(const VertexChannelMap& channels, GfxMeshView& mesh, const float matrix[16],
                       int subMeshIndex, int worldFlags);
void DrawMeshNow(const VertexChannelMap& channels, GfxMeshView& mesh, const float matrix[16], int subMeshIndex);
// The world matrix from a unit quaternion (x, y, z, w) and a position.
void DrawMeshWithPositionRotation(const VertexChannelMap& channels, GfxMeshView& mesh, const float position[3],
                                  const float rotation[4], int subMeshIndex);

// Draws with arguments from a compute buffer (0: no buffer or a buffer without a device
// id); needs compute shaders and indirect drawing.
void DrawProceduralIndirect(GfxPrimitiveType topology, ComputeBufferID argsBuffer, int argsOffset);

// Clears the current target; with a viewport that is not the whole target, on a device
// whose clears ignore the viewport, by drawing a quad instead.
void ClearRenderTarget(uint32_t clearFlags, const float color[4], float depth, int stencil);
// Clears by drawing a screen quad with pass (flags & 7) of the clear material.
void ClearWithQuad(uint32_t clearFlags, const float color[4]);

// Loads the unit orthographic projection (0..1 on x and y, with the device's half-texel
// offset unless noOffset) and an identity view on the device.
void LoadUnitOrthoMatrix(float nearPlane, float farPlane, bool noOffset, GfxDevice& device);
void LoadUnitOrthoMatrix(float nearPlane, float farPlane);

// ---- Pass state ----

// The float and colour references of a pass (FloatPropertyRef, ColorPropertyRef) are
// in GfxDeviceTypes.h, as the recording forms of the device take them too.

// On a recording device each calls its recording form with the references and the
// property sheet unresolved; otherwise it resolves them through the reader and calls
// the plain operation.
void ApplyPassBlendState(const DeviceBlendState* state, const FloatPropertyRef& alphaRef,
                         const ShaderPropertyReader& reader, const ShaderLang::PropertySheet* sheet);
void ApplyPassMaterial(const ColorPropertyRef& ambient, const ColorPropertyRef& diffuse,
                       const ColorPropertyRef& specular, const ColorPropertyRef& emission,
                       const FloatPropertyRef& shininess, const ShaderPropertyReader& reader,
                       const ShaderLang::PropertySheet* sheet);
void ApplyPassColor(const ColorPropertyRef& color, const ShaderPropertyReader& reader,
                    const ShaderLang::PropertySheet* sheet);
void ApplyPassFog(const FloatPropertyRef& mode, const FloatPropertyRef& start, const FloatPropertyRef& end,
                  const FloatPropertyRef& density, const ColorPropertyRef& color, const ShaderPropertyReader& reader,
                  const ShaderLang::PropertySheet* sheet);
