// Drawing the sky on the recording device: six-pass shaders draw one chunk per face
// (a refused chunk skips its face), other shaders draw the whole cube once per pass,
// the device's matrices come back afterwards, and the sky projection follows the
// camera's own or custom projection. GL.ClearWithSkybox draws with the sky camera's
// clip planes.
#include "runtime/render/Skybox.h"

#include "runtime/assets/AssetLoading.h"
#include "runtime/gfx/programs/BuiltinShaderParams.h"
#include "runtime/render/CameraSceneTestSupport.h"
#include "runtime/render/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// The number of passes decides which path DrawSkybox takes: 6 gives a chunk per face, 1 or 2 the
// whole cube in each pass.
std::string FixedFunctionSky(int passes)
{
    std::string text = "Shader \"Test/Fixed Sky\" {\n    SubShader {\n";
    for (int i = 0; i < passes; ++i)
        text += "        Pass { ZWrite Off Cull Off Color (1, 1, 1, 1) }\n";
    return text + "    }\n    Fallback Off\n}\n";
}

// The tests read two records: the names in device.calls and the vertex bytes in Chunks().drawn.
// Each is cleared just before the draw under test, so that set-up work is not counted.
class SkyboxDrawTest : public scene_test::SceneFixture
{
protected:
    // The same class set-up as the other tests of this program (the asset classes too).
    static void SetUpTestSuite()
    {
        AddClassRegistration(&RegisterAssetClasses);
        scene_test::SceneFixture::SetUpTestSuite();
    }

    // The cast is unchecked and relies on the recording device handing out a recording buffer.
    gfx_test::RecordingDynamicVBO& Chunks()
    {
        return static_cast<gfx_test::RecordingDynamicVBO&>(device.GetDynamicVBO());
    }
    int Count(const char* call) const
    {
        // Comparing a std::string with the C string compares the text, and each match adds one.
        int n = 0;
        for (const std::string& c : device.calls)
            n += c == call;
        return n;
    }
};

TEST_F(SkyboxDrawTest, SixPassesDrawAChunkPerFaceAndARefusedChunkSkipsIt)
{
    Camera* camera = MakeCamera();
    Vanta::Material* material = MakeMaterial(MakeShader(FixedFunctionSky(6)), ColorRGBAf(1, 1, 1, 1));
    Chunks().drawn.clear();
    DrawSkybox(material, *camera);
    ASSERT_EQ(Chunks().drawn.size(), 6u);
    // The first chunk belongs to pass 0, the +z face, whose first corner is (-1, 1, 1) with
    // texture coordinate (0, 1).
    const auto& front = Chunks().drawn[0];
    EXPECT_EQ(front.type, kDynamicQuads);
    ASSERT_EQ(front.vertices.size(), 4u * 20u); // position and one texture coordinate
    float first[5];
    std::memcpy(first, front.vertices.data(), sizeof first);
    EXPECT_EQ(first[0], -1.0f);
    EXPECT_EQ(first[1], 1.0f);
    EXPECT_EQ(first[2], 1.0f);
    EXPECT_EQ(first[3], 0.0f);
    EXPECT_EQ(first[4], 1.0f);
    float lastOfBottom[5];
    // Skips three vertices, 60 bytes, to reach the last corner of the sixth face, (-1, -1, -1).
    std::memcpy(lastOfBottom, Chunks().drawn[5].vertices.data() + 3 * 20, sizeof lastOfBottom);
    EXPECT_EQ(lastOfBottom[1], -1.0f) << "the sixth face is -y";

    Chunks().drawn.clear();
    // Every GetChunk call now fails, so each face is passed over before its pass is set. The flag
    // is cleared right after the draw.
    Chunks().failChunks = true;
    DrawSkybox(material, *camera);
    Chunks().failChunks = false;
    EXPECT_TRUE(Chunks().drawn.empty());
}

TEST_F(SkyboxDrawTest, OtherShadersDrawTheCubeOncePerPassAndTheMatricesComeBack)
{
    Camera* camera = MakeCamera();
    Vanta::Material* material = MakeMaterial(MakeShader(FixedFunctionSky(2)), ColorRGBAf(1, 1, 1, 1));
    // Elements 12 to 14 hold the translation (7, 8, 9). Neither matrix is one DrawSkybox would
    // load itself, so a matrix left behind shows up in the byte comparison.
    const float world[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 7, 8, 9, 1};
    const float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -0.5f, 0};
    device.SetProjectionMatrix(projection);
    device.SetWorldMatrix(world);
    device.calls.clear();
    DrawSkybox(material, *camera);
    // Two passes over six quads of four vertices make 48 vertices, each with its own texture
    // coordinate.
    EXPECT_EQ(Count("ImmediateBegin"), 2);
    EXPECT_EQ(Count("ImmediateVertex"), 48);
    EXPECT_EQ(Count("ImmediateTexCoordAll"), 48);
    EXPECT_EQ(std::memcmp(device.GetWorldMatrix(), world, sizeof world), 0);
    EXPECT_EQ(std::memcmp(device.GetProjectionMatrix(), projection, sizeof projection), 0);

    // A null material returns before the matrices are saved, so not even a matrix call is
    // recorded.
    device.calls.clear();
    DrawSkybox(nullptr, *camera);
    EXPECT_TRUE(device.calls.empty());
}

TEST_F(SkyboxDrawTest, TheSkyProjectionFollowsTheCamerasProjection)
{
    Camera* camera = MakeCamera();
    camera->SetFar(500.0f);
    Matrix4x4f expected;
    expected.SetPerspective(camera->GetFov(), camera->GetAspect(), 0.5f, 500.0f);
    Matrix4x4f got = camera->GetSkyboxProjection(0.5f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(got.GetPtr()[i], expected.GetPtr()[i]) << i;

    // An off-centre custom projection: the same frustum with the new near plane.
    Matrix4x4f custom;
    // The extents on the near plane scale with its distance: moving it from 1 to 0.25 turns -1, 3,
    // 2, -2 into -0.25, 0.75, 0.5, -0.5. The far plane becomes the camera's 500, not the custom
    // matrix's 100.
    custom.SetFrustum(-1.0f, 3.0f, 2.0f, -2.0f, 1.0f, 100.0f);
    camera->SetProjectionMatrix(custom);
    expected.SetFrustum(-0.25f, 0.75f, 0.5f, -0.5f, 0.25f, 500.0f);
    got = camera->GetSkyboxProjection(0.25f);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got.GetPtr()[i], expected.GetPtr()[i], 1e-5f) << i;
    // Drops the custom matrix so that the orthographic case is built from the camera's size and
    // aspect.
    camera->ResetProjectionMatrix();

    camera->SetOrthographic(true);
    camera->SetOrthographicSize(4.0f);
    // The size is half the height, so 4 spans -4 to 4. The extents do not shrink with the near
    // plane here.
    expected.SetOrtho(-4.0f * camera->GetAspect(), 4.0f * camera->GetAspect(), -4.0f, 4.0f, 0.5f, 500.0f);
    got = camera->GetSkyboxProjection(0.5f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(got.GetPtr()[i], expected.GetPtr()[i]) << i;
}
TEST_F(SkyboxDrawTest, ClearWithSkyboxDrawsWithTheSkyCamerasClipPlanes)
{
    Camera* camera = MakeCamera();
    // Off the origin on purpose: the side planes of a perspective camera at the origin pass
    // through it and have distance 0, which the zeroed values below could match.
    camera->GetGameObject().GetTransformComponent()->SetPosition(Vector3f(3.0f, -2.0f, 5.0f));
    auto* sky = static_cast<Skybox*>(Object::Produce(Skybox::kClassID, 0, kMemBaseObject, 0));
    sky->SetMaterial(MakeMaterial(MakeShader(FixedFunctionSky(1)), ColorRGBAf(1, 1, 1, 1)));
    camera->GetGameObject().AddComponentInternal(sky);
    int first = -1;
    ASSERT_TRUE(FindBuiltinVector("vanta_CameraWorldClipPlanes0", first));
    for (int i = 0; i < 6; ++i)
        device.GetBuiltinParamValues().SetVector(first + i, 0.0f, 0.0f, 0.0f, 0.0f); // a stale pass's
    std::vector<std::array<float, 4>> seen;
    // The values are captured when the draw happens, since that is when a shader would read them.
    // Only the first draw is kept.
    device.beforeDraw = [&] {
        if (!seen.empty())
            return;
        for (int i = 0; i < 6; ++i)
        {
            const BuiltinVector& v = device.GetBuiltinParamValues().GetVector(first + i);
            seen.push_back({v.x, v.y, v.z, v.w});
        }
    };
    camera->ClearWithSkybox(false);
    // The hook refers to locals of this test, so it must not outlive them.
    device.beforeDraw = nullptr;
    ASSERT_EQ(seen.size(), 6u) << "the sky was drawn";
    // The device keeps the sky camera's matrices afterwards: its planes are those.
    Plane planes[6];
    // Projection times view gives planes in world space. DrawSkybox has a projection of its own
    // loaded during the draw, yet the captured planes must match the one ClearWithSkybox set,
    // which is back on the device by now.
    ExtractFrustumPlanes(Matrix4x4f(device.GetDeviceProjectionMatrix()) * Matrix4x4f(device.GetViewMatrix()), planes);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(seen[size_t(i)][0], planes[i].normal.x);
        EXPECT_FLOAT_EQ(seen[size_t(i)][1], planes[i].normal.y);
        EXPECT_FLOAT_EQ(seen[size_t(i)][2], planes[i].normal.z);
        EXPECT_FLOAT_EQ(seen[size_t(i)][3], planes[i].distance);
    }
    EXPECT_NE(planes[0].distance, 0.0f);
}
} // namespace
