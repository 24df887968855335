#include "runtime/terrain/TreeRenderer.h"

// Mesh trees and billboards come with the terrain's trees; until then a tree renderer
// draws and hands over nothing.
void TreeRenderer::Render(Camera&, const std::vector<Light*>&, float, float, float, int, int)
{
}

void TreeRenderer::CollectTreeRenderers(std::vector<CullNode>&, std::vector<AABB>&)
{
}

void TreeRenderer::ReloadTrees()
{
}

void TreeRenderer::InjectTree()
{
}
