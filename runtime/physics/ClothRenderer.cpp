#include "runtime/physics/ClothRenderer.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

ClothRenderer::ClothRenderer(MemoryLabel label, int mode) : Renderer(kRendererCloth, label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(ClothRenderer)

void ClothRenderer::RegisterClass()
{
    RegisterClassRecordOf<ClothRenderer>("ClothRenderer", false);
}

void ClothRenderer::Render(int, const VertexChannelMap&)
{
}
