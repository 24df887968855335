#include "runtime/physics/Joint.h"

#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

Joint::Joint(MemoryLabel label, int mode) : Component(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(Joint)

void Joint::RegisterClass()
{
    RegisterClassRecordOf<Joint>("Joint", true);
}

FixedJoint::FixedJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::RegisterClass()
{
    RegisterClassRecordOf<FixedJoint>("FixedJoint", false);
}

HingeJoint::HingeJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

void HingeJoint::RegisterClass()
{
    RegisterClassRecordOf<HingeJoint>("HingeJoint", false);
}

SpringJoint::SpringJoint(MemoryLabel label, int mode) : Joint(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::RegisterClass()
{
    RegisterClassRecordOf<SpringJoint>("SpringJoint", false);
}

Joint::~Joint()
{
}
