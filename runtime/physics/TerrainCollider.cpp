#include "runtime/physics/TerrainCollider.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

TerrainCollider::TerrainCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

void TerrainCollider::RegisterClass()
{
    RegisterClassRecordOf<TerrainCollider>("TerrainCollider", false);
}

void TerrainCollider::InitializeClass()
{
}

void TerrainCollider::CleanupClass()
{
}
