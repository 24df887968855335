// The script-side compute buffer over the bridge: the native buffer behind `m_Ptr`, the
// bytes handed to the device, count copies, disposal and the null-reference error.
#include "api/Graphics.h"
#include "api/Material.h"
#include "objrt/exceptions.h"
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/shaders/ComputeShader.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <string>

namespace
{
namespace VE = VantaEngine;
using objrt::Ref;

// Runs the call and gives back the text of the managed exception it raised, so a test can compare
// the kind of error and its message. A call that returns normally reaches the last return instead,
// and an exception of another C++ type passes through to the test.
std::string RaisedBy(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const objrt::ManagedException& e)
    {
        return e.what();
    }
    return "";
}
} // namespace

TEST(ComputeBufferApiTest, ScriptBuffersOwnANativeBufferUntilDisposed)
{
    // The recording device is declared before the scope that makes it current, so at the end of
    // the test the scope is destroyed first and the device is still alive then.
    gfx_test::RecordingGfxDevice device;
    gfx_test::ScopedCurrentDevice current(&device);
    // The live count is shared by the whole process, so the checks below compare against this
    // starting value and not against zero.
    const int live = ComputeBuffer::GetLiveCount();
    Ref<VE::ComputeBuffer> buffer = objrt::New<VE::ComputeBuffer>(10, 16);
    ASSERT_NE(buffer->m_Ptr, nullptr);
    auto* native = static_cast<ComputeBuffer*>(buffer->m_Ptr);
    EXPECT_EQ(native->GetCount(), 10);
    EXPECT_EQ(native->GetStride(), 16);
    EXPECT_NE(native->GetID(), 0u);
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), live + 1);

    // 50 floats are 200 bytes: 160 of them are whole elements that fit.
    buffer->SetData(Ref<objrt::ArrayObject>::FromRaw(objrt::Array<float>::New(50).Raw()));
    // The upload is cut twice: 200 bytes hold 12 whole elements of 16 bytes, but the buffer has
    // room for only 10, so 10 * 16 = 160 bytes reach the device.
    ASSERT_EQ(device.computeDataSizes.size(), 1u);
    EXPECT_EQ(device.computeDataSizes[0], 160);
    // A search limited to position 0 tests for a prefix: the kind of error counts here, whatever
    // text follows it.
    EXPECT_EQ(RaisedBy([&] { buffer->SetData(nullptr); }).rfind("System.NullReferenceException", 0), 0u);
    // Disposable through the interface, as a using block disposes it.
    Ref<VE::ComputeBuffer> scoped = objrt::New<VE::ComputeBuffer>(2, 4);
    Ref<System::IDisposable> disposable = Ref<System::Object>(scoped).Cast<System::IDisposable>();
    ASSERT_TRUE(disposable);
    disposable->Dispose();
    EXPECT_EQ(scoped->m_Ptr, nullptr);

    // Of the three copies below only the first reaches the device. The second has a source that is
    // not a counter and the third has no destination, and both return without raising.
    Ref<VE::ComputeBuffer> counter = objrt::New<VE::ComputeBuffer>(1, 4, VE::ComputeBufferType::Counter);
    VE::ComputeBuffer::CopyCount(counter, buffer, 0);
    VE::ComputeBuffer::CopyCount(buffer, counter, 0); // Default: nothing
    VE::ComputeBuffer::CopyCount(counter, nullptr, 0);
    EXPECT_EQ(device.computeCountCopies, 1);

    buffer->Release();
    EXPECT_EQ(buffer->m_Ptr, nullptr);
    // One buffer is left over the starting count: the counter. The scoped buffer went through its
    // interface and this one through Release.
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), live + 1);
    buffer->Dispose(); // again: nothing
    EXPECT_EQ(RaisedBy([&] { buffer->SetData(Ref<objrt::ArrayObject>::FromRaw(objrt::Array<float>::New(4).Raw())); }),
              "System.NullReferenceException: GetRef");
    counter->Dispose();
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), live);
}

// Each script topology reaches the device's indirect draw as the primitive of that name.
TEST(ScriptMeshTopologyTest, EachTopologyDrawsItsPrimitive)
{
    gfx_test::RecordingGfxDevice device;
    gfx_test::ScopedCurrentDevice current(&device);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool compute = caps.hasComputeShaders;
    const bool indirect = caps.hasIndirectDraw;
    // The caps are one shared object, so both values are saved above, forced on for the draws and
    // put back at the end.
    caps.hasComputeShaders = true;
    caps.hasIndirectDraw = true;
    Ref<VE::ComputeBuffer> args = objrt::New<VE::ComputeBuffer>(4, 4, VE::ComputeBufferType::DrawIndirect);
    // The device records a native buffer ID, so the ID is read here from behind the script object.
    const ComputeBufferID id = static_cast<ComputeBuffer*>(args->m_Ptr)->GetID();
    const std::pair<VE::MeshTopology, GfxPrimitiveType> cases[] = {
        {VE::MeshTopology::Triangles, kPrimitiveTriangles}, {VE::MeshTopology::Quads, kPrimitiveQuads},
        {VE::MeshTopology::Lines, kPrimitiveLines},         {VE::MeshTopology::LineStrip, kPrimitiveLineStrip},
        {VE::MeshTopology::Points, kPrimitivePoints},
    };
    for (const auto& [topology, primitive] : cases)
    {
        device.indirectDraws.clear();
        // The draw counter keeps running over the cases, so each pass compares with the value just
        // before its own draw. The list of indirect draws is cleared instead, which lets each pass
        // look at entry 0.
        const int drawCalls = device.GetFrameStats().counters.drawCalls;
        VE::Graphics::DrawProceduralIndirect(topology, args, 4);
        ASSERT_EQ(device.indirectDraws.size(), 1u) << static_cast<int>(topology);
        EXPECT_EQ(device.indirectDraws[0].topology, primitive);
        EXPECT_EQ(device.indirectDraws[0].buffer, id);
        EXPECT_EQ(device.indirectDraws[0].offset, 4);
        EXPECT_EQ(device.GetFrameStats().counters.drawCalls, drawCalls + 1);
    }
    args->Dispose();
    caps.hasComputeShaders = compute;
    caps.hasIndirectDraw = indirect;
}
