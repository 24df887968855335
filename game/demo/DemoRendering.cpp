/*
 * Shows two ways of drawing from a script. RenderDemo hands a mesh to the components on its object
 * once, and they draw it from then on; GLDemo issues its vertices anew after every render of its
 * camera.
 */
#include "game/demo/DemoRendering.h"

#include "api/GL.h"
#include "api/GameObject.h"
#include "api/Mesh.h"
#include "api/Renderer.h"
#include "api/TypedComponentLookup.h"

namespace game
{
using objrt::Ref;
using namespace VantaEngine;

void RenderDemo::Start()
{
    Ref<Mesh> mesh = objrt::New<Mesh>();
    Ref<objrt::Array<Vector3>> vertices = objrt::Array<Vector3>::New(3);
    (*vertices)[0] = Vector3(-1, 3, 0);
    (*vertices)[1] = Vector3(1, 3, 0);
    (*vertices)[2] = Vector3(0, 4.5f, 0);
    // The vertices are set before the triangles, whose indices refer to them.
    mesh->set_vertices(vertices);
    // Clockwise as the camera sees it: the front face.
    Ref<objrt::Array<int32_t>> triangles = objrt::Array<int32_t>::New(3);
    (*triangles)[0] = 0;
    (*triangles)[1] = 2;
    (*triangles)[2] = 1;
    mesh->set_triangles(triangles);
    GetComponent<MeshFilter>()->set_mesh(mesh);
    get_renderer()->get_material()->set_color(Color{0.5f, 0.0f, 0.5f, 1.0f});
}

void GLDemo::OnPostRender()
{
    if (!m_Material)
    {
        m_Material = objrt::New<Material>(Shader::Find(System::String::NewUtf8("Demo/Unlit Color")));
        m_Material->set_color(Color{0.0f, 0.5f, 0.5f, 1.0f});
    }
    // The pass must be active before the vertices are issued, as it determines how they are drawn.
    m_Material->SetPass(0);
    GL::PushMatrix();
    // LoadOrtho maps 0 to 1 onto the viewport, so the quad is 0.06 wide and 0.08 high: 60 by 80
    // pixels in a view of 1000 by 1000. Push and Pop restore the matrices for later drawing.
    GL::LoadOrtho();
    GL::Begin(GL::QUADS);
    GL::Vertex3(0.62f, 0.60f, 0);
    GL::Vertex3(0.62f, 0.68f, 0);
    GL::Vertex3(0.68f, 0.68f, 0);
    GL::Vertex3(0.68f, 0.60f, 0);
    GL::End();
    GL::PopMatrix();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::RenderDemo, "", "RenderDemo")
{
    c.Method("Start", &game::RenderDemo::Start, Private);
}
OBJRT_REGISTER(game::GLDemo, "", "GLDemo")
{
    c.Field("m_Material", &game::GLDemo::m_Material, Private);
    c.Method("OnPostRender", &game::GLDemo::OnPostRender, Private);
}
