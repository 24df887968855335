#include "runtime/animation/kinetra/ConstantDefaults.h"

namespace kinetra
{
const char* const kHumanBoneNames[kHumanBoneCount] = {
    "Hips",          "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",
    "RightFoot",     "Spine",        "Chest",         "Neck",          "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",
    "RightHand",     "LeftToes",     "RightToes",     "LeftEye",       "RightEye",      "Jaw",
};

const float kDefaultHumanBoneMass[kHumanBoneCount] = {
    12, 10, 10, 4, 4, 0.8f, 0.8f, 2.5f, 24, 1, 4, 0.5f, 0.5f, 2, 2, 1.5f, 1.5f, 0.5f, 0.5f, 0.2f, 0.2f, 0, 0, 0,
};

Hand::Hand()
{
    InitHand(*this);
}

Human::Human()
{
    InitHuman(*this);
}

Hand& InitHand(Hand& hand)
{
    for (int32_t& index : hand.m_HandBoneIndex)
        index = -1;
    return hand;
}

Human& InitHuman(Human& human)
{
    human.m_RootX = xform();
    human.m_Skeleton.Set(nullptr);
    human.m_SkeletonPose.Set(nullptr);
    human.m_LeftHand.Set(nullptr);
    human.m_RightHand.Set(nullptr);
    human.m_Handles = {};
    human.m_ColliderArray = {};
    float sum = 0;
    for (float mass : kDefaultHumanBoneMass)
        sum += mass;
    for (uint32_t i = 0; i < kHumanBoneCount; ++i)
    {
        human.m_HumanBoneIndex[i] = -1;
        human.m_ColliderIndex[i] = -1;
        human.m_HumanBoneMass[i] = kDefaultHumanBoneMass[i] / sum;
    }
    human.m_Scale = 1;
    human.m_ArmTwist = 0.5f;
    human.m_ForeArmTwist = 0.5f;
    human.m_UpperLegTwist = 0.5f;
    human.m_LegTwist = 0.5f;
    human.m_ArmStretch = 0.05f;
    human.m_LegStretch = 0.05f;
    human.m_FeetSpacing = 0;
    human.m_HasLeftHand = false;
    human.m_HasRightHand = false;
    return human;
}

LayerConstant* CreateLayerConstant(memory::Allocator& allocator)
{
    return allocator.Construct<LayerConstant>();
}

BlendTreeNodeConstant* CreateBlendTreeNodeConstant(memory::Allocator& allocator)
{
    return allocator.Construct<BlendTreeNodeConstant>();
}
}
