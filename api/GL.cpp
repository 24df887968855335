/*
 * Forwards script calls for immediate-mode drawing, matrices, clears and quality settings to the
 * engine, then registers the types with the script runtime. A forwarder keeps its engine entry in
 * a function-local static, which is set up on the first call under the full script signature and
 * reused afterwards. A changed parameter list therefore needs both the C++ function type and the
 * signature text changed. Apart from those entries no state is held here; matrices, the open
 * primitive and the quality level belong to the engine.
 */
#include "api/GL.h"

#include "api/Camera.h"
#include "objrt/icalls.h"
#include "runtime/core/math/Color.h"
#include "runtime/core/math/Matrix.h"

#include <cstring>

namespace VantaEngine
{
using objrt::Ref;

// The functions below hand script matrices to the engine through pointer casts, and one copies a
// result by size, so a size mismatch would touch memory beyond the smaller type. The check covers
// size alone; element order must be kept equal by hand.
static_assert(sizeof(Matrix4x4) == sizeof(Matrix4x4f), "the script matrix has the engine matrix's bytes");

void GL::Begin(int32_t mode)
{
    static auto call = OBJRT_ICALL(void(int32_t), "VantaEngine.GL::Begin(System.Int32)");
    call(mode);
}

void GL::End()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.GL::End()");
    call();
}

void GL::Vertex3(float x, float y, float z)
{
    static auto call = OBJRT_ICALL(void(float, float, float), "VantaEngine.GL::Vertex3(System.Single,System.Single,"
                                                              "System.Single)");
    call(x, y, z);
}

void GL::TexCoord2(float x, float y)
{
    static auto call = OBJRT_ICALL(void(float, float), "VantaEngine.GL::TexCoord2(System.Single,System.Single)");
    call(x, y);
}

void GL::MultiTexCoord2(int32_t unit, float x, float y)
{
    static auto call = OBJRT_ICALL(void(int32_t, float, float),
                                   "VantaEngine.GL::MultiTexCoord2(System.Int32,System.Single,System.Single)");
    call(unit, x, y);
}

void GL::LoadOrtho()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.GL::LoadOrtho()");
    call();
}

void GL::LoadIdentity()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.GL::LoadIdentity()");
    call();
}

// LoadProjectionMatrix in GL.h passes the address of its own by-value parameter, so the pointer
// holds for the length of this call and the caller's matrix can't be altered through it.
void GL::INTERNAL_CALL_LoadProjectionMatrix(Matrix4x4* mat)
{
    static auto call = OBJRT_ICALL(void(Matrix4x4f*),
                                   "VantaEngine.GL::INTERNAL_CALL_LoadProjectionMatrix(VantaEngine.Matrix4x4&)");
    call(reinterpret_cast<Matrix4x4f*>(mat));
}

void GL::PushMatrix()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.GL::PushMatrix()");
    call();
}

void GL::PopMatrix()
{
    static auto call = OBJRT_ICALL(void(), "VantaEngine.GL::PopMatrix()");
    call();
}

Matrix4x4 GL::INTERNAL_CALL_GetGPUProjectionMatrix(Matrix4x4* proj, bool renderIntoTexture)
{
    static auto call = OBJRT_ICALL(Matrix4x4f(Matrix4x4f*, bool),
                                   "VantaEngine.GL::INTERNAL_CALL_GetGPUProjectionMatrix(VantaEngine.Matrix4x4&,"
                                   "System.Boolean)");
    // The result arrives by value as the engine's matrix type. Copying its bytes into the script
    // type avoids reading one class through a pointer to the other, which the C++ aliasing rules
    // forbid.
    const Matrix4x4f result = call(reinterpret_cast<Matrix4x4f*>(proj), renderIntoTexture);
    Matrix4x4 out;
    std::memcpy(&out, &result, sizeof out);
    return out;
}

void GL::INTERNAL_CALL_Internal_Clear(bool clearDepth, bool clearColor, Color* backgroundColor, float depth)
{
    static auto call = OBJRT_ICALL(void(bool, bool, ColorRGBAf*, float),
                                   "VantaEngine.GL::INTERNAL_CALL_Internal_Clear(System.Boolean,System.Boolean,"
                                   "VantaEngine.Color&,System.Single)");
    call(clearDepth, clearColor, reinterpret_cast<ColorRGBAf*>(backgroundColor), depth);
}

void GL::ClearWithSkybox(bool clearDepth, Ref<Camera> camera)
{
    static auto call = OBJRT_ICALL(void(bool, System::Object*),
                                   "VantaEngine.GL::ClearWithSkybox(System.Boolean,VantaEngine.Camera)");
    call(clearDepth, camera.Raw());
}

Ref<objrt::Array<Ref<System::String>>> QualitySettings::get_names()
{
    static auto call = OBJRT_ICALL(objrt::ArrayObject*(), "VantaEngine.QualitySettings::get_names()");
    // The engine returns an untyped array object; FromRaw gives it the string element type that
    // the signature promises.
    return Ref<objrt::Array<Ref<System::String>>>::FromRaw(call());
}

int32_t QualitySettings::GetQualityLevel()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.QualitySettings::GetQualityLevel()");
    return call();
}

ColorSpace QualitySettings::get_activeColorSpace()
{
    static auto call = OBJRT_ICALL(int32_t(), "VantaEngine.QualitySettings::get_activeColorSpace()");
    // The engine answers with a plain integer, so -1 becomes Uninitialized, 0 Gamma and 1 Linear.
    // The enum in GL.h and the name table registered below have to keep these numbers.
    return static_cast<ColorSpace>(call());
}
} // namespace VantaEngine

using namespace objrt::attrs;

OBJRT_REGISTER(VantaEngine::GL, "VantaEngine", "GL")
{
    using T = VantaEngine::GL;
    using VantaEngine::Color;
    c.Sealed();
    c.Method("Begin", &T::Begin, Public);
    c.Method("End", &T::End, Public);
    c.Method("Vertex3", &T::Vertex3, Public);
    c.Method("TexCoord2", &T::TexCoord2, Public);
    c.Method("MultiTexCoord2", &T::MultiTexCoord2, Public);
    c.Method("LoadOrtho", &T::LoadOrtho, Public);
    c.Method("LoadIdentity", &T::LoadIdentity, Public);
    c.Method("LoadProjectionMatrix", &T::LoadProjectionMatrix, Public);
    c.Method("PushMatrix", &T::PushMatrix, Public);
    c.Method("PopMatrix", &T::PopMatrix, Public);
    c.Method("GetGPUProjectionMatrix", &T::GetGPUProjectionMatrix, Public);
    // Clear has two overloads, so the signature is spelled out to select one address for each
    // registration. The shorter one ends in the same Internal_Clear with depth 1.0.
    c.Method<void(bool, bool, Color)>("Clear", &T::Clear, Public);
    c.Method<void(bool, bool, Color, float)>("Clear", &T::Clear, Public);
    c.Method("Internal_Clear", &T::Internal_Clear, Private);
    c.Method("ClearWithSkybox", &T::ClearWithSkybox, Public);
}
OBJRT_REGISTER(VantaEngine::ColorSpace, "VantaEngine", "ColorSpace")
{
    c.Enum({{"Uninitialized", -1}, {"Gamma", 0}, {"Linear", 1}});
}
OBJRT_REGISTER(VantaEngine::QualitySettings, "VantaEngine", "QualitySettings")
{
    using T = VantaEngine::QualitySettings;
    c.Sealed();
    // The null setter makes this a read-only property for scripts.
    c.Property("names", &T::get_names, nullptr, Public);
    c.Method("GetQualityLevel", &T::GetQualityLevel, Public);
    c.Property("activeColorSpace", &T::get_activeColorSpace, nullptr, Public);
}
