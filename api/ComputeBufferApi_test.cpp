// The script-side compute buffer over the bridge: the native buffer behind `m_Ptr`, the
// bytes handed to the device, count copies, disposal and the null-reference error.
#include "api/Material.h"
#include "objrt/exceptions.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/shaders/ComputeShader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
namespace VE = VantaEngine;
using objrt::Ref;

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
    gfx_test::RecordingGfxDevice device;
    gfx_test::ScopedCurrentDevice current(&device);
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
    ASSERT_EQ(device.computeDataSizes.size(), 1u);
    EXPECT_EQ(device.computeDataSizes[0], 160);
    EXPECT_NE(RaisedBy([&] { buffer->SetData(nullptr); }), "");

    Ref<VE::ComputeBuffer> counter = objrt::New<VE::ComputeBuffer>(1, 4, VE::ComputeBufferType::Counter);
    VE::ComputeBuffer::CopyCount(counter, buffer, 0);
    VE::ComputeBuffer::CopyCount(buffer, counter, 0); // Default: nothing
    VE::ComputeBuffer::CopyCount(counter, nullptr, 0);
    EXPECT_EQ(device.computeCountCopies, 1);

    buffer->Release();
    EXPECT_EQ(buffer->m_Ptr, nullptr);
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), live + 1);
    buffer->Dispose(); // again: nothing
    EXPECT_EQ(RaisedBy([&] { buffer->SetData(Ref<objrt::ArrayObject>::FromRaw(objrt::Array<float>::New(4).Raw())); }),
              "System.NullReferenceException: GetRef");
    counter->Dispose();
    EXPECT_EQ(ComputeBuffer::GetLiveCount(), live);
}
