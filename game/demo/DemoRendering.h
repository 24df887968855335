#pragma once
// Two scripts of the demo level that draw from script code: RenderDemo gives its mesh
// filter a triangle built at start and colours its own copy of the renderer's material;
// GLDemo, on the main camera, draws a teal quad in viewport coordinates after the
// camera has rendered.
#include "api/Behaviours.h"
#include "api/Material.h"
#include "objrt/prelude.h"

namespace game
{
class RenderDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(RenderDemo, VantaEngine::RiziBehaviour)

public:
    void Start();
};

class GLDemo : public VantaEngine::RiziBehaviour
{
    OBJRT_CLASS(GLDemo, VantaEngine::RiziBehaviour)

public:
    // Made once, on the first draw.
    objrt::Ref<VantaEngine::Material> m_Material;

    void OnPostRender();
};
}
