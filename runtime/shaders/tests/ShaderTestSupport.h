#pragma once
// A fixture for the runtime shader model: the object model with the graphics classes
// and a test texture class, a recording device as the current device, the shader
// layer's globals set up for each test and torn down after it.
#include "runtime/gfx/caps/GraphicsCaps.h"
#include "runtime/gfx/device/GfxDeviceTestSupport.h"
#include "runtime/gfx/texture/Texture.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/objects/ObjectModelTestSupport.h"
#include "runtime/player/PlayerStartup.h"
#include "runtime/shaders/PropertySheet.h"
#include "runtime/shaders/ShaderKeywords.h"
#include "runtime/shaders/TagRegistry.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace shaders_test
{
// A texture of a chosen dimension, size and UV scale.
class TestTexture : public Texture
{
public:
    using Super = Texture;
    static constexpr int kClassID = 31; // not in the engine's class table

    TestTexture(MemoryLabel label, int mode) : Texture(label, mode) {}
    int GetClassID() const override { return kClassID; }
    int GetDimension() const override { return dimension; }
    int GetDataWidth() const override { return 8; }
    int GetDataHeight() const override { return 4; }
    bool HasMipMap() const override { return false; }
    int GetMipCount() const override { return 1; }
    void UnloadFromGfxDevice(bool) override {}
    void UploadToGfxDevice() override {}
    void SetScaleOfUV(float x, float y)
    {
        SetUVScale(x, y);
        NotifyUVScaleChanged();
    }
    void SetTexel(float x, float y) { SetTexelSize(x, y); }

    int dimension = kTexDim2D;

    static void RegisterClass() { RegisterClassRecordOf<TestTexture>("TestTexture", false); }
};

class ShaderLangTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterGraphicsClasses);
        objects_test::StartObjectModel(&RegisterBuiltinClasses);
        static const bool registered = [] {
            TestTexture::RegisterClass();
            Object::BuildClassRegistry();
            return true;
        }();
        (void)registered;
    }
    void SetUp() override
    {
        SetCurrentGfxDevice(&device);
        m_SavedCaps = GetGraphicsCaps();
        ShaderLang::ResetGlobalsForTests();
        ShaderLang::InitializeGlobals();
        g_GlobalShaderKeywords.Reset();
    }
    void TearDown() override
    {
        for (TestTexture* t : m_Textures)
            DestroyObjectNow(t);
        ShaderLang::ResetGlobalsForTests();
        GetGraphicsCaps() = m_SavedCaps;
        g_GlobalShaderKeywords.Reset();
        SetCurrentGfxDevice(nullptr);
    }
    TestTexture* MakeTexture(int dimension = kTexDim2D)
    {
        auto* t = static_cast<TestTexture*>(
            Object::Produce(TestTexture::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        t->dimension = dimension;
        m_Textures.push_back(t);
        return t;
    }
    static FastPropertyName Name(const char* text) { return FastPropertyName(text); }

    gfx_test::RecordingGfxDevice device;
    vanta::test::LogCapture log;

private:
    GraphicsCaps m_SavedCaps;
    std::vector<TestTexture*> m_Textures;
};

// Releases a sheet (or program) reference at the end of a scope.
struct ReleaseRef
{
    template <class T>
    void operator()(T* object) const
    {
        if (object)
            object->Release();
    }
};
using SheetPtr = std::unique_ptr<ShaderLang::PropertySheet, ReleaseRef>;
} // namespace shaders_test
