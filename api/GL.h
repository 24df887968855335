#pragma once
// VantaEngine.GL (immediate-mode primitives into the current target, the device's
// matrices and their stacks, clears) and VantaEngine.QualitySettings (the quality
// levels and the active colour space).
#include "api/values/Color.h"
#include "api/values/Matrix4x4.h"
#include "api/VantaObject.h"
#include "objrt/array.h"
#include "objrt/string.h"

namespace VantaEngine
{
class Camera;

class GL : public System::Object
{
    OBJRT_CLASS(GL, System::Object)

public:
    static constexpr int32_t LINES = 1;
    static constexpr int32_t TRIANGLES = 4;
    static constexpr int32_t TRIANGLE_STRIP = 5;
    static constexpr int32_t QUADS = 7;

    // Raises VantaException "Invalid mode for GL.Begin" for any other mode.
    static void Begin(int32_t mode);
    static void End();
    static void Vertex3(float x, float y, float z);
    static void TexCoord2(float x, float y);
    static void MultiTexCoord2(int32_t unit, float x, float y);
    // Projection over [0, 1] x [0, 1], identity view.
    static void LoadOrtho();
    static void LoadIdentity();
    static void LoadProjectionMatrix(Matrix4x4 mat) { INTERNAL_CALL_LoadProjectionMatrix(&mat); }
    static void INTERNAL_CALL_LoadProjectionMatrix(Matrix4x4* mat);
    static void PushMatrix();
    static void PopMatrix();
    static Matrix4x4 GetGPUProjectionMatrix(Matrix4x4 proj, bool renderIntoTexture)
    {
        return INTERNAL_CALL_GetGPUProjectionMatrix(&proj, renderIntoTexture);
    }
    static Matrix4x4 INTERNAL_CALL_GetGPUProjectionMatrix(Matrix4x4* proj, bool renderIntoTexture);
    static void Clear(bool clearDepth, bool clearColor, Color backgroundColor)
    {
        Internal_Clear(clearDepth, clearColor, backgroundColor, 1.0f);
    }
    static void Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth)
    {
        Internal_Clear(clearDepth, clearColor, backgroundColor, depth);
    }
    static void Internal_Clear(bool clearDepth, bool clearColor, Color backgroundColor, float depth)
    {
        INTERNAL_CALL_Internal_Clear(clearDepth, clearColor, &backgroundColor, depth);
    }
    static void INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, Color* backgroundColor, float depth);
    static void ClearWithSkybox(bool clearDepth, objrt::Ref<Camera> camera);
};

// The colour space the project renders in (Uninitialized before the settings exist).
enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};

class QualitySettings : public Object
{
    OBJRT_CLASS(QualitySettings, Object)

public:
    static objrt::Ref<objrt::Array<objrt::Ref<System::String>>> get_names();
    static int32_t GetQualityLevel();
    static ColorSpace get_activeColorSpace();
};
} // namespace VantaEngine
