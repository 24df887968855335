// Back-face culling on the OpenGL ES 2 and 3 devices over headless EGL: with `Cull Back`
// a quad whose triangles run clockwise as the camera sees them is drawn and the same
// quad wound the other way leaves no pixel.
#include "runtime/render/GlesSceneTestSupport.h"
#include "runtime/render/MeshTestSupport.h"
#include "runtime/render/UnlitColorShaderText.h"

#include <cstring>
#include <string>

namespace
{
using namespace gles_scene_test;

class CullBackOnGles : public SceneOnGles
{
protected:
    // The unlit test shader culling back faces.
    static std::string CullBackUnlit()
    {
        std::string text = scene_test::kUnlitColorShader;
        const std::string off = "Cull Off";
        text.replace(text.find(off), off.size(), "Cull Back");
        return text;
    }
    // The test quad with its triangles in the given index order.
    Mesh* QuadWound(const char* name, const uint16_t (&order)[6])
    {
        Mesh* mesh = Quad(name);
        std::vector<uint8_t>& indices = mesh->GetIndexBufferForWriting();
        std::memcpy(indices.data(), order, sizeof order);
        return mesh;
    }
    void Use(MeshRenderer* renderer, Mesh* mesh)
    {
        auto* filter =
            static_cast<MeshFilter*>(renderer->GetGameObject().FindComponentOfExactClass(MeshFilter::kClassID));
        filter->SetSharedMesh(mesh);
    }
};
} // namespace

TEST_P(CullBackOnGles, ShowsOnlyTheQuadWoundClockwiseAsSeen)
{
    // The camera at the origin looks down +z with x to the right and y up: (-1, -1),
    // (-1, 1), (1, -1) runs clockwise on the screen.
    const uint16_t clockwise[6] = {0, 2, 1, 2, 3, 1};
    const uint16_t counterClockwise[6] = {0, 1, 2, 2, 1, 3};
    Shader* shader = MakeShader(CullBackUnlit());
    Use(MakeRenderer("clockwise", Vector3f(-3, 0, 10), MakeMaterial(shader, ColorRGBAf(1, 0, 0, 1))),
        QuadWound("Clockwise", clockwise));
    Use(MakeRenderer("counter-clockwise", Vector3f(3, 0, 10), MakeMaterial(shader, ColorRGBAf(0, 1, 0, 1))),
        QuadWound("CounterClockwise", counterClockwise));
    DrawWithCameraOnBlack(2);
    // x = -3 at depth 10 lies about a quarter of the width from the left edge.
    EXPECT_EQ(At(kSize / 2 - 33, kSize / 2), (Pixel{255, 0, 0, 255})) << "the clockwise quad is drawn";
    EXPECT_EQ(At(kSize / 2 + 33, kSize / 2), (Pixel{0, 0, 0, 255})) << "the other winding is culled";
    EXPECT_EQ(At(2, 2), (Pixel{0, 0, 0, 255}));
}

INSTANTIATE_TEST_SUITE_P(Devices, CullBackOnGles, ::testing::Values(2, 3), VersionName);
