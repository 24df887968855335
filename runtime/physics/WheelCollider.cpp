#include "runtime/physics/WheelCollider.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

WheelCollider::WheelCollider(MemoryLabel label, int mode) : Collider(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

void WheelCollider::RegisterClass()
{
    RegisterClassRecordOf<WheelCollider>("WheelCollider", false);
}

void WheelCollider::InitializeClass()
{
}

void WheelCollider::CleanupClass()
{
}
