/*
 * Checks the base behaviour of GfxDevice and the free functions around it, with RecordingGfxDevice
 * as the backend. That device logs operations reaching it as strings in calls, so a test can tell
 * a base method that forwards its work from one that answers by itself. Matrices, light vectors,
 * state caches, statistics and the vertex buffer list are read back from the device to see what a
 * call left behind. The shell hooks, the current and render-thread devices and the texture map
 * live outside any single device, so tests that change them undo the change before they end.
 */
#include "runtime/gfx/device/GfxDevice.h"

#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceCreation.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

using gfx_test::RecordingGfxDevice;
using gfx_test::ScopedCurrentDevice;

namespace
{
// The table slot of a virtual member function (Itanium C++ ABI: the pointer word of a
// pointer to a virtual member holds 1 + the slot's byte offset).
template <class F>
ptrdiff_t VirtualSlot(F function)
{
    // Mirrors the two words of a member pointer. Only the first is used; the second is the
    // adjustment applied to this and has no bearing on the slot.
    struct
    {
        uintptr_t pointer;
        ptrdiff_t adjust;
    } representation;
    // The copy below is meaningful only while a member pointer is exactly these two words, so an
    // ABI with another layout stops the build here instead of giving wrong slots.
    static_assert(sizeof(function) == sizeof(representation));
    std::memcpy(&representation, &function, sizeof(representation));
    // A virtual member stores an odd value, since slot offsets are multiples of the pointer size
    // and 1 is added. With 8-byte pointers slot 2 has offset 16 and is stored as 17, and (17 - 1)
    // / 8 gives 2 again.
    if ((representation.pointer & 1) == 0)
        return -1; // not virtual
    return static_cast<ptrdiff_t>((representation.pointer - 1) / sizeof(void*));
}

// Multiples of 5 are the diagonal of a 4x4 matrix in a flat array: 0, 5, 10 and 15. The result is
// the same for row and column order.
void Identity(float m[16])
{
    for (int i = 0; i < 16; ++i)
        m[i] = i % 5 == 0 ? 1.0f : 0.0f;
}
} // namespace

// The recording proxy numbers its commands after this order and every device
// implements the same table.
TEST(GfxDeviceInterfaceTest, VirtualOperationsKeepTheirOrder)
{
// Taking the address inside a template call needs a name with a single meaning, so overloading one
// of these operations would stop the build here.
#define SLOT(name) VirtualSlot(&GfxDevice::name)
    // Every operation after the two destructor slots, in the interface's order.
    const std::vector<ptrdiff_t> slots = {
        SLOT(InvalidateState), SLOT(BeginPluginRendering), SLOT(EndPluginRendering), SLOT(SetDeviceOption),
        SLOT(Clear), SLOT(SetInvertProjectionMatrix), SLOT(CreateBlendState), SLOT(CreateDepthState),
        SLOT(CreateStencilState), SLOT(CreateRasterState), SLOT(RecordSetBlendState), SLOT(SetBlendState),
        SLOT(SetRasterState), SLOT(SetDepthState), SLOT(SetStencilState), SLOT(SetSRGBWrite),
        SLOT(GetSRGBWrite), SLOT(SetUserBackfaceMode), SLOT(SetWireframe), SLOT(GetWireframe),
        SLOT(SetWorldMatrixAndType), SLOT(SetWorldMatrix), SLOT(SetViewMatrix), SLOT(SetProjectionMatrix),
        SLOT(GetWorldViewMatrix), SLOT(GetWorldMatrix), SLOT(GetViewMatrix), SLOT(GetProjectionMatrix),
        SLOT(GetDeviceProjectionMatrix), SLOT(SetBuiltinScale), SLOT(SetNormalizationBackface),
        SLOT(SetFFLighting), SLOT(RecordSetMaterial), SLOT(SetMaterial), SLOT(RecordSetColor), SLOT(SetColor),
        SLOT(SetViewport), SLOT(GetViewport), SLOT(SetScissorRect), SLOT(DisableScissor),
        SLOT(IsScissorEnabled), SLOT(GetScissorRect), SLOT(CreateTextureCombiners),
        SLOT(DeleteTextureCombiners), SLOT(SetTextureCombiners), SLOT(SetTexture), SLOT(SetTextureParams),
        SLOT(SetTextureTransform), SLOT(SetTextureName), SLOT(SetMaterialProperties), SLOT(CreateGpuProgram),
        SLOT(SetShadersMainThread), SLOT(IsShaderActive), SLOT(DestroySubProgram), SLOT(DestroyGpuProgram),
        SLOT(RegisterConstantBuffer), SLOT(DisableLights), SLOT(SetLight), SLOT(SetAmbient),
        SLOT(RecordEnableFog), SLOT(EnableFog), SLOT(DisableFog), SLOT(CreateVBO), SLOT(DeleteVBO),
        SLOT(GetDynamicVBO), SLOT(BeginSkinning), SLOT(SkinOnCPU), SLOT(EndSkinning),
        SLOT(BeginStaticBatching), SLOT(StaticBatchMesh), SLOT(EndStaticBatching), SLOT(BeginDynamicBatching),
        SLOT(DynamicBatchMesh), SLOT(EndDynamicBatching), SLOT(DynamicBatchSprite), SLOT(AddBatchingStats),
        SLOT(CreateGPUSkinningInfo), SLOT(DeleteGPUSkinningInfo), SLOT(SkinOnGPU), SLOT(UpdateSkinSourceData),
        SLOT(UpdateSkinBonePoses), SLOT(CreateRenderColorSurface), SLOT(CreateRenderDepthSurface),
        SLOT(DestroyRenderSurface), SLOT(SetRenderTargets), SLOT(SetRenderTargetsWithFlags),
        SLOT(ResolveColorSurface), SLOT(DiscardContents), SLOT(MarkRestoreExpectedOnActiveTargets),
        SLOT(MarkRestoreExpectedOnSurface), SLOT(ResolveDepthIntoTexture), SLOT(GetActiveRenderColorSurface),
        SLOT(GetActiveRenderDepthSurface), SLOT(GetBackBufferColorSurface), SLOT(GetBackBufferDepthSurface),
        SLOT(SetBackBufferColorSurface), SLOT(SetBackBufferDepthSurface), SLOT(IsRenderTargetSizeSupported),
        SLOT(SetSurfaceHint), SLOT(CreateTextureID), SLOT(FreeTextureID), SLOT(CreateTextureRecordFromNative),
        SLOT(UpdateTextureFromNative), SLOT(UploadTexture2D), SLOT(UploadTextureSubData2D),
        SLOT(UploadTextureCube), SLOT(UploadTexture3D), SLOT(DeleteTexture), SLOT(QueryDeviceIntPair),
        SLOT(UploadDataBlock), SLOT(IsStatsResetAfterPresent), SLOT(BeginFrame), SLOT(EndFrame),
        SLOT(PresentFrame), SLOT(PresentFrameWithInfo), SLOT(IsValidState), SLOT(HandleInvalidState),
        SLOT(RenderThreadHook), SLOT(FinishRendering), SLOT(InsertCPUFence), SLOT(GetNextCPUFence),
        SLOT(WaitOnCPUFence), SLOT(AcquireThreadOwnership), SLOT(ReleaseThreadOwnership),
        SLOT(ImmediateShape), SLOT(ImmediateVertex), SLOT(ImmediateNormal), SLOT(ImmediateColor),
        SLOT(ImmediateTexCoordAll), SLOT(ImmediateTexCoord), SLOT(ImmediateBegin), SLOT(ImmediateEnd),
        SLOT(ReadPixels), SLOT(ReadbackImage), SLOT(GrabIntoRenderTexture), SLOT(BeforeDrawCall),
        SLOT(SetReservedIntC), SLOT(UnitTexGenUsesPosition), SLOT(UnitTexGenUsesNormal),
        SLOT(AnyTexGenUsesPosition), SLOT(AnyTexGenUsesNormal), SLOT(SetReservedIntSync),
        SLOT(ResetFrameStats), SLOT(BeginFrameStats), SLOT(EndFrameStats), SLOT(SaveStats),
        SLOT(RestoreStats), SLOT(SynchronizeStats), SLOT(GetCurrentTargetWidth), SLOT(GetCurrentTargetHeight),
        SLOT(SetReservedIntA), SLOT(SetReservedIntB), SLOT(ReloadResources),
        SLOT(GetDefaultRenderTextureFormat), SLOT(GetDefaultHDRRenderTextureFormat),
        SLOT(GetNativeDevicePointer), SLOT(GetNativeTexturePointer), SLOT(GetTextureRecord),
        SLOT(InvokePluginRenderEvent), SLOT(CreateComputeBufferID), SLOT(FreeComputeBufferID),
        SLOT(SetComputeBufferData), SLOT(GetComputeBufferData), SLOT(CopyComputeBufferCount),
        SLOT(SetRandomWriteTargetTexture), SLOT(SetRandomWriteTargetBuffer), SLOT(ClearRandomWriteTargets),
        SLOT(CreateComputeProgram), SLOT(DestroyComputeProgram), SLOT(CreateComputeConstantBuffers),
        SLOT(DestroyComputeConstantBuffers), SLOT(CreateComputeBuffer), SLOT(DestroyComputeBuffer),
        SLOT(UpdateComputeConstantBuffers), SLOT(UpdateComputeResources), SLOT(DispatchComputeProgram),
        SLOT(DrawNullGeometry), SLOT(DrawNullGeometryIndirect), SLOT(SetStereoTarget), SLOT(GetReservedInt),
        SLOT(AfterCameraRendered),
    };
#undef SLOT
    // The 181 operations and the two destructor slots make up the 183 slots after which the
    // threadable device continues. The assertion stops the test when an entry is added or dropped,
    // before the loop reports a shift for the slots behind it.
    ASSERT_EQ(slots.size(), 181u);
    // Entry 0, InvalidateState, is expected in slot 2 because the ABI places the complete and the
    // deleting destructor in slots 0 and 1. Inserting an operation in the middle of the interface
    // makes every later entry fail, so the first number reported shows where the order broke.
    for (size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], static_cast<ptrdiff_t>(i + 2)) << "operation " << i;

    // The threadable device's six operations follow the 183 of the interface.
    const std::vector<ptrdiff_t> added = {
        VirtualSlot(&GfxThreadableDevice::OnDeviceCreated),
        VirtualSlot(&GfxThreadableDevice::IsCombineModeSupported),
        VirtualSlot(&GfxThreadableDevice::SetTexturesThreadable),
        VirtualSlot(&GfxThreadableDevice::SetShadersThreadable),
        VirtualSlot(&GfxThreadableDevice::CreateProgramForFogMode),
        VirtualSlot(&GfxThreadableDevice::SetNativeTextureThreadable),
    };
    // The expected slots run from 183 for OnDeviceCreated to 188 for SetNativeTextureThreadable.
    for (size_t i = 0; i < added.size(); ++i)
        EXPECT_EQ(added[i], static_cast<ptrdiff_t>(183 + i)) << "threadable operation " << i;
}

// State objects are compared by address: callers hold the returned pointer, and two equal
// descriptors must lead to the same one. The source descriptor is kept in the object as
// sourceState.
TEST(GfxDeviceStateCacheTest, EqualDescriptorsShareOneStateObject)
{
    RecordingGfxDevice device;
    BlendStateDesc blend;
    blend.srcBlend = kBlendSrcAlpha;
    blend.dstBlend = kBlendOneMinusSrcAlpha;
    const DeviceBlendState* first = device.CreateBlendState(blend);
    // A copy at another address, so a hit here proves that the lookup goes by content and not by
    // the address of the descriptor.
    BlendStateDesc same = blend;
    EXPECT_EQ(device.CreateBlendState(same), first);
    EXPECT_EQ(first->sourceState.srcBlend, kBlendSrcAlpha);

    BlendStateDesc alphaToMask = blend;
    alphaToMask.alphaToMask = 1;
    const DeviceBlendState* other = device.CreateBlendState(alphaToMask);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->sourceState.alphaToMask, 1);
    EXPECT_EQ(device.CreateBlendState(alphaToMask), other);
    // Four create calls were made for blend states but with two distinct descriptors, so the cache
    // holds two entries.
    EXPECT_EQ(device.stateCaches.blend.Size(), 2u);

    // The other kinds: a change in the last member makes another object.
    DepthStateDesc depth;
    DepthStateDesc depthGreater;
    depthGreater.depthFunc = kFuncGreater;
    // Both descriptors are built separately from defaults. They find one object only if default
    // construction gives them equal keys.
    EXPECT_EQ(device.CreateDepthState(depth), device.CreateDepthState(DepthStateDesc()));
    EXPECT_NE(device.CreateDepthState(depth), device.CreateDepthState(depthGreater));

    StencilStateDesc stencil;
    StencilStateDesc stencilBack;
    stencilBack.stencilZFailOpBack = kStencilOpIncrWrap;
    EXPECT_EQ(device.CreateStencilState(stencil), device.CreateStencilState(StencilStateDesc()));
    EXPECT_NE(device.CreateStencilState(stencil), device.CreateStencilState(stencilBack));

    RasterStateDesc raster;
    RasterStateDesc sloped;
    sloped.slopeScaledDepthBias = 0.5f;
    EXPECT_EQ(device.CreateRasterState(raster), device.CreateRasterState(RasterStateDesc()));
    EXPECT_NE(device.CreateRasterState(raster), device.CreateRasterState(sloped));
}

// Four raster descriptors differ in the slope bias alone: the default, 2, NaN and negative zero.
// Each must get its own object and keep finding it after the others have been added.
TEST(GfxDeviceStateCacheTest, DescriptorsAreKeysByTheirBytesSoNaNNeverAliasesAnotherState)
{
    // A NaN slope bias compares neither less nor greater than anything: compared by
    // value it would hand back whichever descriptor the search met first.
    RecordingGfxDevice device;
    RasterStateDesc plain;
    RasterStateDesc sloped;
    sloped.slopeScaledDepthBias = 2.0f;
    RasterStateDesc notANumber;
    notANumber.slopeScaledDepthBias = std::nanf("");
    RasterStateDesc negativeZero;
    // Negative zero equals positive zero in a float comparison but has the sign bit set, so its
    // bytes form another key.
    negativeZero.slopeScaledDepthBias = -0.0f;
    const DeviceRasterState* plainState = device.CreateRasterState(plain);
    const DeviceRasterState* slopedState = device.CreateRasterState(sloped);
    const DeviceRasterState* nanState = device.CreateRasterState(notANumber);
    // Asserted, not just expected, because the object is dereferenced further down.
    ASSERT_NE(nanState, nullptr);
    EXPECT_NE(nanState, plainState);
    EXPECT_NE(nanState, slopedState);
    EXPECT_TRUE(std::isnan(nanState->sourceState.slopeScaledDepthBias));
    // The same NaN finds its own object again, and the others still find theirs.
    EXPECT_EQ(device.CreateRasterState(notANumber), nanState);
    EXPECT_EQ(device.CreateRasterState(plain), plainState);
    EXPECT_EQ(device.CreateRasterState(sloped), slopedState);
    // Different bytes are different keys, even where the values compare equal.
    EXPECT_NE(device.CreateRasterState(negativeZero), plainState);
    // The repeated lookups added nothing: one entry each for the default, 2, NaN and negative
    // zero.
    EXPECT_EQ(device.stateCaches.raster.Size(), 4u);
}

// Setting the flag to the value it already has must leave the matrix alone. If each call flipped
// the sign, the second one would bring element 5 back to 6 and the test would fail.
TEST(GfxDeviceBaseTest, InvertProjectionNegatesTheSecondRowOnce)
{
    RecordingGfxDevice device;
    float projection[16];
    // Elements count from 1 to 16, so each value tells its own position: element 5 holds 6 and
    // element 13 holds 14.
    for (int i = 0; i < 16; ++i)
        projection[i] = static_cast<float>(i + 1);
    device.SetProjectionMatrix(projection);
    // The pointer is taken once and read after each later change, so the device has to update this
    // matrix in place.
    const float* builtin = device.GetBuiltinParamValues().GetMatrix(kBuiltinMatProjection);

    device.SetInvertProjectionMatrix(true);
    device.SetInvertProjectionMatrix(true);
    EXPECT_TRUE(device.GetInvertProjectionMatrix());
    // Elements 5 and 13 change sign, while element 1, which lies in the same row of a column-major
    // matrix, is expected to keep its 2.
    EXPECT_EQ(builtin[5], -6.0f);
    EXPECT_EQ(builtin[13], -14.0f);
    EXPECT_EQ(builtin[1], 2.0f);
    // The x component of the projection parameters carries the sign of the flip for shaders: -1
    // while inverted, 1 otherwise. It has to change together with the matrix.
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kBuiltinVecProjectionParams).x, -1.0f);

    device.SetInvertProjectionMatrix(false);
    EXPECT_EQ(builtin[5], 6.0f);
    EXPECT_EQ(builtin[13], 14.0f);
    EXPECT_EQ(device.GetBuiltinParamValues().GetVector(kBuiltinVecProjectionParams).x, 1.0f);
}

// Covers the conversion of a projection to the device's clip space. The first flag leaves the
// matrix as it is, whatever the second says; with the first flag false, the depth row is converted
// and the second flag decides about the vertical flip.
TEST(GfxDeviceBaseTest, DeviceProjectionMatrix)
{
    float m[16];
    // Sixteen different values, so a change or swap of any element shows up in the byte
    // comparison.
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i) * 0.37f - 2.0f;
    float gl[16];
    std::memcpy(gl, m, sizeof(m));
    MakeDeviceProjectionMatrix(gl, true, true);
    EXPECT_EQ(std::memcmp(gl, m, sizeof(m)), 0);

    // Third row (0, 0, -1, -2) and fourth (0, 0, -1, 0): clip depth from [-w, w] to [0, w].
    float p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0};
    // The new depth row is half the sum of the old depth row and the w row. Element 10 becomes (-1
    // + -1) / 2 = -1 and element 14 becomes (-2 + 0) / 2 = -1. The vertical scale in element 5
    // stays 1 as no flip is asked for.
    MakeDeviceProjectionMatrix(p, false, false);
    EXPECT_EQ(p[2], 0.0f);
    EXPECT_EQ(p[6], 0.0f);
    EXPECT_EQ(p[10], -1.0f);
    EXPECT_EQ(p[14], -1.0f);
    EXPECT_EQ(p[5], 1.0f);

    float q[16] = {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, -1, -1, 0, 3, -2, 0};
    // With the flip, the vertical scale 2 and offset 3 change sign.
    MakeDeviceProjectionMatrix(q, false, true);
    EXPECT_EQ(q[5], -2.0f);
    EXPECT_EQ(q[13], -3.0f);
}

TEST(GfxDeviceBaseTest, WorldMatrixAndTypeSplitsNormalizationAndBackface)
{
    RecordingGfxDevice device;
    float m[16];
    Identity(m);
    m[12] = 5.0f;
    // The type value packs two things: 6 is 4 + 2, where the 2 comes back as the normalization
    // mode and the 4 as the backface flag. In the second call 1 gives mode 1 without backface,
    // which also shows that the flag is cleared again.
    device.SetWorldMatrixAndType(m, 6);
    EXPECT_EQ(device.GetWorldMatrix()[12], 5.0f);
    EXPECT_EQ(device.normalizationMode, 2);
    EXPECT_TRUE(device.backface);
    device.SetWorldMatrixAndType(m, 1);
    EXPECT_EQ(device.normalizationMode, 1);
    EXPECT_FALSE(device.backface);
}

// Lights are stored in view space, ready for shaders, so the expected numbers combine the light's
// own values with the view matrix set at the start.
TEST(GfxDeviceBaseTest, FixedFunctionLights)
{
    RecordingGfxDevice device;
    float view[16];
    Identity(view);
    view[12] = 1.0f; // translation (1, 2, 3)
    view[13] = 2.0f;
    view[14] = 3.0f;
    // The view has to be set before SetLight, which transforms the light with the view matrix at
    // the time of the call.
    device.SetViewMatrix(view);
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();

    GfxVertexLight spot;
    spot.color[0] = 0.5f;
    spot.position[0] = 4.0f;
    spot.position[2] = 0.0f;
    spot.position[3] = 1.0f;
    spot.spotDirection[2] = 1.0f;
    spot.spotAngle = 90.0f;
    spot.range = 3.0f;
    spot.quadAtten = 0.25f;
    // Light 1 is used first so that an index that is ignored would show. The vectors of one kind
    // lie one after another, hence the + 1 in the lookups.
    device.SetLight(1, spot);
    EXPECT_EQ(values.GetVector(kBuiltinVecLightColor0 + 1).x, 0.5f);
    // A w of 1 makes this a point, so the translation applies: (4, 0, 0) plus (1, 2, 3) is (5, 2,
    // 3).
    const BuiltinVector& position = values.GetVector(kBuiltinVecLightPosition0 + 1);
    EXPECT_EQ(position.x, 5.0f);
    EXPECT_EQ(position.y, 2.0f);
    EXPECT_EQ(position.z, 3.0f);
    EXPECT_EQ(position.w, 1.0f);
    // A direction is rotated but not translated, and is stored negated: z 1 becomes -1 under a
    // view without rotation.
    const BuiltinVector& direction = values.GetVector(kBuiltinVecSpotDirection0 + 1);
    EXPECT_EQ(direction.z, -1.0f);
    EXPECT_EQ(direction.w, 0.0f);
    const BuiltinVector& atten = values.GetVector(kBuiltinVecLightAtten0 + 1);
    // Half of the 90 degree spot angle is 45 degrees and a quarter is 22.5. The attenuation holds
    // the cosine of the half angle, about 0.707, and the inverse of the distance between both
    // cosines, about 1 / (0.924 - 0.707) = 4.6.
    const float cos45 = std::cos(3.14159265358979323846f / 4.0f);
    const float cos22 = std::cos(3.14159265358979323846f / 8.0f);
    EXPECT_FLOAT_EQ(atten.x, cos45);
    EXPECT_FLOAT_EQ(atten.y, 1.0f / (cos22 - cos45));
    EXPECT_EQ(atten.z, 0.25f);
    // The range is stored squared, 3 * 3 = 9, which can be compared with a squared distance
    // without a root.
    EXPECT_EQ(atten.w, 9.0f);

    // Directional: the negated rotated direction, w 0; no spot.
    GfxVertexLight sun;
    // Type 1 reads position as a direction, so the view's translation must not appear in the
    // result: (0, 1, 0) gives y -1 and not a value shifted by 2.
    sun.type = 1;
    sun.position[0] = 0.0f;
    sun.position[1] = 1.0f;
    sun.position[2] = 0.0f;
    sun.quadAtten = 0.5f;
    device.SetLight(0, sun);
    const BuiltinVector& sunPosition = values.GetVector(kBuiltinVecLightPosition0);
    EXPECT_EQ(sunPosition.y, -1.0f);
    EXPECT_EQ(sunPosition.w, 0.0f);
    const BuiltinVector& sunAtten = values.GetVector(kBuiltinVecLightAtten0);
    // A light without a cone gets the fixed pair -1 and 1 in place of the two cosine terms; the
    // quadratic term is still passed on.
    EXPECT_EQ(sunAtten.x, -1.0f);
    EXPECT_EQ(sunAtten.y, 1.0f);
    EXPECT_EQ(sunAtten.z, 0.5f);
    EXPECT_EQ(values.GetVector(kBuiltinVecSpotDirection0).z, 1.0f);

    // Only lights 0-3 are written; the others keep their start value (1, 0, 0, 0).
    device.SetLight(4, sun);
    EXPECT_EQ(values.GetVector(kBuiltinVecLightPosition0 + 4).x, 1.0f);
}

// The base class answers the recording forms and the main-thread shader call with a log message
// and does nothing else.
TEST(GfxDeviceBaseTest, RecordingFormsAndMainThreadShadersAreRefused)
{
    RecordingGfxDevice device;
    // Declared ahead of the calls so that their messages fall within the capture.
    vanta::test::LogCapture log;
    const FloatPropertyRef value;
    const ColorPropertyRef color;
    device.RecordSetBlendState(nullptr, value, nullptr);
    device.RecordSetMaterial(color, color, color, color, value, nullptr);
    device.RecordSetColor(color, nullptr);
    device.RecordEnableFog(value, value, value, value, color, nullptr);
    // One message for each of the four recording calls; the exact count would also expose a
    // message logged twice.
    EXPECT_EQ(log.CountMessages("GfxDevice does not support recording"), 4);
    device.SetShadersMainThread(nullptr, nullptr, nullptr);
    EXPECT_EQ(log.CountMessages("Don't call SetShadersMainThread on threadable device! Use GraphicsHelper instead"),
              1);
    // An empty list shows that the refused calls were not passed on to the setters that take
    // effect at once.
    EXPECT_TRUE(device.calls.empty());
}

TEST(GfxDeviceBaseTest, StatisticsAndScreenMemory)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenMemory, 49152);
    // The three -1 arguments each end up as 4 bytes per pixel for the front, back and depth
    // buffers.
    stats.SetScreenParams(320, 480, -1, -1, -1, 4);
    EXPECT_EQ(stats.frontBytesPerPixel, 4);
    EXPECT_EQ(stats.backBytesPerPixel, 4);
    EXPECT_EQ(stats.depthBytesPerPixel, 4);
    // The 36 bytes per pixel match 4 for the front buffer plus 4 times the 8 of back and depth,
    // where the factor is the last argument. For 320 by 480 pixels that makes 5529600 bytes.
    EXPECT_EQ(stats.screenMemory, 320 * 480 * 36);

    // Twelve vertices or indices for each topology: 12 / 3 separate triangles, 12 - 2 in a strip,
    // 12 / 4 quads counted as two triangles each, 12 / 2 lines, 12 - 1 in a line strip and 12
    // points. A topology outside the known values counts as 0.
    struct
    {
        GfxPrimitiveType type;
        int count;
        int primitives;
    } const cases[] = {
        {kPrimitiveTriangles, 12, 4}, {kPrimitiveTriangleStrip, 12, 10}, {kPrimitiveQuads, 12, 6},
        {kPrimitiveLines, 12, 6},     {kPrimitiveLineStrip, 12, 11},     {kPrimitivePoints, 12, 12},
        {static_cast<GfxPrimitiveType>(9), 12, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPrimitiveCount(c.count, c.type), c.primitives) << c.type;

    RecordingGfxDevice device;
    // The arguments are triangles, vertices and merged draw calls. One call stands for one batch,
    // however many draws went into it.
    device.AddBatchingStats(30, 40, 3);
    // Held by reference, so the reset and the restore below are seen through the same variable
    // without fetching the counters again.
    GfxFrameCounters& counters = device.GetFrameStats().counters;
    EXPECT_EQ(counters.batches, 1);
    EXPECT_EQ(counters.batchedDrawCalls, 3);
    EXPECT_EQ(counters.batchedTriangles, 30);
    EXPECT_EQ(counters.batchedVertices, 40);
    // Saving has to come before the reset, which clears the counters; the restore then brings back
    // the saved 30 triangles.
    device.SaveStats();
    device.ResetFrameStats();
    EXPECT_EQ(counters.batches, 0);
    device.RestoreStats();
    EXPECT_EQ(counters.batchedTriangles, 30);
}

// Texture ids come from a counter and map to native records through a table reached by free
// functions, without a device. What is entered here is therefore also removed here.
TEST(GfxDeviceBaseTest, TextureIdsAndTheTextureMap)
{
    RecordingGfxDevice device;
    const TextureID first = device.CreateTextureID();
    // A lower bound and not an exact value, so the test does not depend on how many ids were
    // handed out before it.
    EXPECT_GE(first, 11u);
    device.FreeTextureID(first);
    // Freeing an id does not make it available again: the next one continues the count, so a stale
    // id cannot come to mean a new texture.
    EXPECT_EQ(device.CreateTextureID(), first + 1);
    const ComputeBufferID buffer = device.CreateComputeBufferID();
    EXPECT_GE(buffer, 1u);
    EXPECT_EQ(device.CreateComputeBufferID(), buffer + 1);

    EXPECT_EQ(device.GetTextureRecord(first), nullptr);
    // Only the address of this variable matters. The map stores pointers and does not look at what
    // they point to.
    int native = 0;
    device.UpdateTextureFromNative(first, device.CreateTextureRecordFromNative(&native));
    EXPECT_EQ(device.GetTextureRecord(first), &native);
    int other = 0;
    // A second update for a known id replaces its record.
    device.UpdateTextureFromNative(first, &other);
    EXPECT_EQ(device.GetTextureRecord(first), &other);
    device.DeleteTexture(first);
    EXPECT_EQ(device.GetTextureRecord(first), nullptr);

    // Many entries: the bucket count stays a power of two of at least 32, over twice the entries.
    std::vector<TextureID> ids;
    for (int i = 0; i < 100; ++i)
    {
        ids.push_back(device.CreateTextureID());
        device.UpdateTextureFromNative(ids.back(), &ids);
    }
    const size_t buckets = TextureIdMapBucketCount();
    // With 100 or more entries the count must reach 200, and the smallest power of two that does
    // is 256.
    EXPECT_GE(buckets, 200u);
    // A power of two has a single bit set, so it shares none with the number below it: 256 & 255
    // is 0.
    EXPECT_EQ(buckets & (buckets - 1), 0u);
    for (TextureID id : ids)
        EXPECT_EQ(device.GetTextureRecord(id), &ids);
    // Erasing reports whether the id was present, so each first erase succeeds and the repeated
    // one afterwards fails. It also empties the shared map of pointers to a local vector.
    for (TextureID id : ids)
        EXPECT_TRUE(TextureIdMapErase(id));
    EXPECT_FALSE(TextureIdMapErase(ids[0]));
    // The marker keys name no texture.
    TextureIdMapSet(static_cast<TextureID>(-1), &ids);
    // The set above must have stored nothing, so the lookup answers null.
    EXPECT_EQ(TextureIdMapFind(static_cast<TextureID>(-1)), nullptr);
}

// Operations a backend may leave alone have harmless answers in the base class: zero handles,
// fixed formats, a pair of ones. None of them may reach an operation that the recording device
// logs.
TEST(GfxDeviceBaseTest, NeutralBaseOperations)
{
    RecordingGfxDevice device;
    EXPECT_EQ(device.CreateComputeProgram(nullptr, 0), 0u);
    ComputeProgramHandle program = 0;
    device.DestroyComputeProgram(program);
    device.DispatchComputeProgram(0, 1, 1, 1);
    device.DrawNullGeometry(kPrimitiveTriangles, 3, 1);
    EXPECT_EQ(device.QueryDeviceIntPair(0, 0, 0, 0, 0, 0), std::make_pair(1, 1));
    EXPECT_EQ(device.GetDefaultRenderTextureFormat(), static_cast<RenderTextureFormat>(0));
    EXPECT_EQ(device.GetDefaultHDRRenderTextureFormat(), static_cast<RenderTextureFormat>(2));
    EXPECT_TRUE(device.HandleInvalidState());
    EXPECT_EQ(device.InsertCPUFence(), 0u);
    EXPECT_EQ(device.AfterCameraRendered(7), 0);
    EXPECT_TRUE(device.calls.empty());

    // The extended forms do forward: each ends in its plain counterpart, which the recording
    // device logs, and the extra information or flags are dropped on the way.
    device.PresentFrameWithInfo(nullptr);
    device.SetRenderTargetsWithFlags(1, nullptr, nullptr, 0, static_cast<CubemapFace>(0), 3);
    EXPECT_EQ(device.calls, (std::vector<std::string>{"PresentFrame", "SetRenderTargets 1"}));

    const int maxSize = GetGraphicsCaps().maxRenderTextureSize;
    // The limit is inclusive, and a single side above it is enough for a refusal.
    EXPECT_TRUE(device.IsRenderTargetSizeSupported(maxSize, maxSize, static_cast<RenderTextureFormat>(0)));
    EXPECT_FALSE(device.IsRenderTargetSizeSupported(maxSize + 1, 1, static_cast<RenderTextureFormat>(0)));
}

namespace
{
// The callbacks are plain function pointers and cannot capture anything, so they reach the test's
// vector through this pointer. It must be set before an event is sent.
std::vector<int>* g_PluginEvents = nullptr;
void PluginCallbackA(int eventID)
{
    g_PluginEvents->push_back(eventID);
}
void PluginCallbackB(int eventID)
{
    // Multiplied by 10 so that the log shows which callback ran.
    g_PluginEvents->push_back(eventID * 10);
}
const PluginRenderCallback* TwoPluginCallbacks(int& count)
{
    // Static because the caller uses the array after this function has returned.
    static const PluginRenderCallback callbacks[] = {&PluginCallbackA, &PluginCallbackB};
    count = 2;
    return callbacks;
}
} // namespace

// Event 3 goes to both callbacks in list order, giving 3 and then 30. Two callbacks cause four
// state invalidations, two for each, since a plugin may change device state behind the device's
// back.
TEST(GfxDeviceBaseTest, PluginRenderEventsRunBetweenInvalidations)
{
    RecordingGfxDevice device;
    std::vector<int> events;
    g_PluginEvents = &events;
    GetGfxShellHooks().pluginRenderCallbacks = &TwoPluginCallbacks;
    device.InvokePluginRenderEvent(3);
    // The hook is shared by the whole process and the vector is local, so both pointers are
    // cleared before the test ends.
    GetGfxShellHooks().pluginRenderCallbacks = nullptr;
    g_PluginEvents = nullptr;
    EXPECT_EQ(events, (std::vector<int>{3, 30}));
    EXPECT_EQ(device.calls, (std::vector<std::string>(4, "InvalidateState")));
}

TEST(GfxDeviceBaseTest, MaterialPropertiesAreCopied)
{
    RecordingGfxDevice device;
    MaterialPropertyBlock block;
    block.properties.PushBack({5, 1, 4, 0, 1, 0});
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f})
        block.values.PushBack(v);
    device.SetMaterialProperties(block);
    // Changed after the block was handed over: the device must still show the old value 1, so it
    // cannot have kept a reference to the caller's block.
    block.values[0] = 9.0f;
    const MaterialPropertyBlock& copy = device.GetMaterialProperties();
    // Asserted before the element is read, as an empty copy would make the index invalid.
    ASSERT_EQ(copy.properties.Size(), 1u);
    EXPECT_EQ(copy.properties[0].nameID, 5);
    ASSERT_EQ(copy.values.Size(), 4u);
    EXPECT_EQ(copy.values[0], 1.0f);
    EXPECT_EQ(copy.properties.GetLabel(), kMemDynamicArray);
}

TEST(GfxDeviceGlobalsTest, RenderThreadDeviceFallsBackToTheCurrentOne)
{
    RecordingGfxDevice device;
    // Declared after the device and so destroyed before it, which takes the local device out of
    // the global pointer while it still exists.
    ScopedCurrentDevice current(&device);
    EXPECT_TRUE(HasGfxDevice());
    EXPECT_EQ(&CurrentGfxDevice(), &device);
    EXPECT_EQ(&RenderThreadGfxDevice(), &device);
    // The fallback must not be mistaken for a render-thread device here: the current device is a
    // local variable and must not be deleted.
    DestroyRenderThreadGfxDevice(); // none set: nothing happens
    EXPECT_EQ(&RenderThreadGfxDevice(), &device);

    // Allocated with new because DestroyRenderThreadGfxDevice takes care of its end. The other
    // renderer value tells it apart from the current device.
    SetRenderThreadGfxDevice(new RecordingGfxDevice(kGfxRendererMetal, false));
    EXPECT_TRUE(IsRenderThread());
    EXPECT_EQ(RenderThreadGfxDevice().GetRenderer(), kGfxRendererMetal);
    DestroyRenderThreadGfxDevice();
    EXPECT_EQ(&RenderThreadGfxDevice(), &device);
}

// Both accessors must read the same pointer, also after it has been changed through
// SetCurrentGfxDevice.
TEST(GfxDeviceCurrentAccessorTest, TheSecondAccessorAnswersTheCurrentDevice)
{
    RecordingGfxDevice first;
    RecordingGfxDevice second(kGfxRendererMetal, false);
    ScopedCurrentDevice current(&first);
    EXPECT_EQ(&CurrentGfxDeviceAlt(), &first);
    SetCurrentGfxDevice(&second);
    EXPECT_EQ(&CurrentGfxDeviceAlt(), &second);
    EXPECT_EQ(&CurrentGfxDeviceAlt(), &CurrentGfxDevice());
}

// ---------------------------------------------------------------------------
// Device creation

namespace
{
// The value the hook returns. The hook is a plain function pointer, so the test selects the API
// through this variable.
int g_RequestedAPI = 0;
int RequestedAPI()
{
    return g_RequestedAPI;
}
} // namespace

// A failed initialization must leave no current device at all, not the one that was set before,
// and must report 0 for the threading mode and request.
TEST(GfxDeviceCreationTest, ApiValuesWithoutADeviceLeaveNone)
{
    RecordingGfxDevice previous;
    ScopedCurrentDevice restore(&previous);
    GetGfxShellHooks().requestedGraphicsAPI = &RequestedAPI;
    for (int api : {0, 1, 5, -3})
    {
        g_RequestedAPI = api;
        // Set again in each round because the failed call of the previous round cleared it;
        // otherwise the later rounds could not show that clearing happens.
        SetCurrentGfxDevice(&previous);
        EXPECT_FALSE(InitializeGfxDevice()) << api;
        EXPECT_FALSE(HasGfxDevice()) << api;
        EXPECT_EQ(CurrentGfxDevicePtr(), nullptr) << api;
        EXPECT_EQ(GetGfxThreadingMode(), 0);
        EXPECT_EQ(GetGfxThreadingRequest(), 0);
    }
    // Without the hook no API is requested, and that fails as well.
    GetGfxShellHooks().requestedGraphicsAPI = nullptr;
    EXPECT_FALSE(InitializeGfxDevice());

    // APIs 2, 3 and 4 have device types of their own, while 1 and 5 both end at type 4.
    struct
    {
        int api;
        int type;
    } const types[] = {{2, 8}, {3, 11}, {4, 16}, {1, 4}, {5, 4}};
    for (const auto& t : types)
        EXPECT_EQ(GfxDeviceTypeForAPI(t.api), t.type) << t.api;
    // The proxy is never built here, and unknown codes have no device.
    EXPECT_EQ(CreateGfxDevice(4, kGfxCreateRealDeviceOnly, 0, nullptr), nullptr);
    EXPECT_EQ(CreateGfxDevice(11, kGfxCreateThreaded, 0, nullptr), nullptr);
}

// Follows the device's list of live vertex buffers through registration, loss, recreation and the
// end of the device. The device is on the heap so that it can be destroyed before one of its
// buffers.
TEST(GfxDeviceBaseTest, LiveVertexBuffersAfterAContextLoss)
{
    auto device = std::make_unique<RecordingGfxDevice>();
    auto* a = static_cast<gfx_test::RecordingVBO*>(device->CreateVBO());
    auto* b = static_cast<gfx_test::RecordingVBO*>(device->CreateVBO());
    a->name = "a";
    b->name = "b";
    EXPECT_EQ(device->GetVBOCount(), 2);
    // The list was a, b and becomes b, a. The count must not grow, or a would be reported lost
    // twice.
    device->RegisterVBO(a); // again: moves to the end
    device->MarkAllVBOsLost();
    device->RecreateAllVBOs();
    // Both passes run in list order, and the dynamic buffer is recreated after the listed ones.
    EXPECT_EQ(device->bufferLog,
              (std::vector<std::string>{"lost b", "lost a", "recreate b", "recreate a", "recreate dynamic"}));

    // Deleting takes the buffer out of the list as well, which leaves a as the only entry.
    device->DeleteVBO(b);
    gfx_test::RecordingVBO unlisted(&device->bufferLog);
    device->UnregisterVBO(&unlisted); // not in the list: nothing happens
    device->UnregisterVBO(nullptr);
    EXPECT_EQ(device->GetVBOCount(), 1);

    // The device goes first: the buffer stays alive, out of any list.
    device.reset();
    EXPECT_FALSE(a->IsInList());
    // The device took the buffer out of its list but did not delete it, so the test has to.
    delete a;
}
