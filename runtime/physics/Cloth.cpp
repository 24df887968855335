#include "runtime/physics/Cloth.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

Cloth::Cloth(MemoryLabel label, int mode) : Behaviour(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(Cloth)

void Cloth::RegisterClass()
{
    RegisterClassRecordOf<Cloth>("Cloth", true);
}

InteractiveCloth::InteractiveCloth(MemoryLabel label, int mode) : Cloth(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(InteractiveCloth)

void InteractiveCloth::RegisterClass()
{
    RegisterClassRecordOf<InteractiveCloth>("InteractiveCloth", false);
}

SkinnedCloth::SkinnedCloth(MemoryLabel label, int mode) : Cloth(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedCloth)

void SkinnedCloth::RegisterClass()
{
    RegisterClassRecordOf<SkinnedCloth>("SkinnedCloth", false);
}

Cloth::~Cloth()
{
}

void Cloth::InitializeClass()
{
}

void Cloth::CleanupClass()
{
}
