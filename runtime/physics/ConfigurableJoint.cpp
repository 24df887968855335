#include "runtime/physics/ConfigurableJoint.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

CharacterJoint::CharacterJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

void CharacterJoint::RegisterClass()
{
    RegisterClassRecordOf<CharacterJoint>("CharacterJoint", false);
}

ConfigurableJoint::ConfigurableJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::RegisterClass()
{
    RegisterClassRecordOf<ConfigurableJoint>("ConfigurableJoint", false);
}

void ConfigurableJoint::InitializeClass()
{
}

void ConfigurableJoint::CleanupClass()
{
}
