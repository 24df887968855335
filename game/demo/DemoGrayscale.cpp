/*
 * Filters the picture with a single Blit, so `material` alone decides how each source pixel
 * appears in the destination.
 */
#include "game/demo/DemoGrayscale.h"

#include "api/Graphics.h"

namespace game
{
void DemoGrayscale::OnRenderImage(objrt::Ref<VantaEngine::RenderTexture> source,
                                  objrt::Ref<VantaEngine::RenderTexture> destination)
{
    VantaEngine::Graphics::Blit(source, destination, material);
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::DemoGrayscale, "", "DemoGrayscale")
{
    c.Field("material", &game::DemoGrayscale::material);
    c.Method("OnRenderImage", &game::DemoGrayscale::OnRenderImage, Private);
}
