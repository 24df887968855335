/*
 * Holds the fixed names of plugs, muscles, fingers and animation bindings, with the CRC-32 ids
 * made from them. Plug ids are hashed on first use, but the binding names and ids stay blank until
 * InitGenericBindingNames has run, so that call must come before either binding accessor is used.
 * A binding's slot is its place in the order the names are written there, and its id is the hash
 * of the finished name. The last functions only pass pairs of field names to the rename table.
 */
#include "runtime/animation/kinetra/NameTables.h"

#include "runtime/animation/kinetra/AvatarConstant.h"
#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/serialize/RenamedFieldTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kinetra
{
namespace
{
// The position is the plug's index and the spelling gives its id: GetPlugId(8) is the hash of "X".
// An insertion shifts the index of every later plug, though not its id.
const char* const kPlugNames[kPlugNameCount] = {
    "T", "Q", "S", "A", "B", "C", "D", "E", "X", "Y", "Z", "W", "Result", "Min", "Max", "Value", "MinMin", "MinMax",
    "MaxMin", "MaxMax", "In", "Out", "RangeA", "RangeB", "RangeC", "RangeD", "RangeE", "WeightA", "WeightB",
    "WeightC", "WeightD", "WeightE", "OutA", "OutB", "OutC", "OutD", "OutE", "Num", "Den", "Rem", "DampTime",
    "DeltaTime", "PreviousValue", "GravityWeight", "SrcRefX", "DstRefX", "SrcPivotX", "DstPivotX", "RefWeight",
    "PivotWeight", "XI", "XO", "Condition", "StateTime", "StateSpeed", "StateExitTime", "DoTransition",
    "NextStateStartTime", "TransitionDuration", "TransitionOffset", "TransitionStartTime", "StateMachineWeight",
    "TransitionTime", "BlendWeight", "StateWeight", "StabilizeFeet", "RootX", "LeftFoot.WeightT",
    "LeftFoot.WeightR", "RightFoot.WeightT", "RightFoot.WeightR", "ComputeSource", "LookAt", "LeftFootX",
    "RightFootX", "LeftFootSpeedT", "LeftFootSpeedQ", "RightFootSpeedT", "RightFootSpeedQ", "LeftFootStableT",
    "LeftFootStableQ", "RightFootStableT", "RightFootStableQ", "RootSpeedT", "RootSpeedQ", "RootStableT",
    "RootStableQ", "LeftFootProjX", "RightFootProjX", "PlantFeet", "LeftFootSafeX", "RightFootSafeX", "PositionX",
    "PositionY", "PositionZ", "QuaternionX", "QuaternionY", "QuaternionZ", "QuaternionW", "ScaleX", "ScaleY",
    "ScaleZ", "DynamicCurve",
};

const char* const kFingerNames[kFingerCount] = {"Thumb", "Index", "Middle", "Ring", "Little"};
const char* const kPhalanxNames[kPhalanxCount] = {"Proximal", "Intermediate", "Distal"};
const char* const kFingerDoFNames[kFingerDoFCount] = {"1 Stretched", "Spread", "2 Stretched", "3 Stretched"};
// Ordered by body muscle number, which also fixes the binding slot: "Jaw Close" is muscle 16 and
// lands in slot 42 + 16 = 58.
const char* const kMuscleNames[kBodyMuscleCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right",
    "Head Nod Down-Up", "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out",
    "Right Eye Down-Up", "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back",
    "Left Upper Leg In-Out", "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out",
    "Left Foot Up-Down", "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back",
    "Right Upper Leg In-Out", "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch",
    "Right Lower Leg Twist In-Out", "Right Foot Up-Down", "Right Foot Twist In-Out", "Right Toes Up-Down",
    "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up", "Left Arm Front-Back",
    "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up",
    "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up",
    "Right Arm Front-Back", "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out",
    "Right Hand Down-Up", "Right Hand In-Out",
};

const char* const kMotionRootNames[14] = {"MotionT.x", "MotionT.y", "MotionT.z", "MotionQ.x", "MotionQ.y",
                                          "MotionQ.z", "MotionQ.w", "RootT.x",   "RootT.y",   "RootT.z",
                                          "RootQ.x",   "RootQ.y",   "RootQ.z",   "RootQ.w"};

char s_BindingNames[kGenericBindingCount][kGenericBindingNameSize] = {};
GenericBindingId s_BindingIds[kGenericBindingCount] = {};

// Joins up to four pieces into the slot's buffer. A text longer than the buffer is cut to fit with
// its terminator, and the id would then be the hash of the cut text.
void SetName(uint32_t slot, const char* a, const char* b = "", const char* c = "", const char* d = "")
{
    std::snprintf(s_BindingNames[slot], kGenericBindingNameSize, "%s%s%s%s", a, b, c, d);
}
}

// One row per limb goal. Only the first column is read here, as the bone whose name starts the
// goal's binding names.
const uint32_t kGoalBones[4][4] = {{5, 1, 3, 5}, {6, 2, 4, 6}, {17, 13, 15, 17}, {18, 14, 16, 18}};

const PlugName* GetPlugNameTable()
{
    // Being a local static, the table is built once, on the first call, and the pointer returned
    // stays good until the program ends.
    static const struct Table
    {
        PlugName entries[kPlugNameCount];
        Table()
        {
            for (uint32_t i = 0; i < kPlugNameCount; ++i)
                entries[i] = {HashName(kPlugNames[i]), kPlugNames[i]};
        }
    } s_Table;
    return s_Table.entries;
}

uint32_t GetPlugId(uint32_t index)
{
    return GetPlugNameTable()[index].id;
}

// This and the four name getters after it index their arrays unchecked, so the caller keeps the
// index in range.
const char* FingerName(uint32_t index)
{
    return kFingerNames[index];
}
const char* PhalanxName(uint32_t index)
{
    return kPhalanxNames[index];
}
const char* FingerDoFName(uint32_t index)
{
    return kFingerDoFNames[index];
}
const char* HumanBoneName(uint32_t index)
{
    return kHumanBoneNames[index];
}
const char* MuscleName(uint32_t index)
{
    return kMuscleNames[index];
}

// The order of the loops is the slot layout: 0 to 13 motion and root, 14 to 41 the four goals with
// seven values each, 42 to 93 the muscles, 94 to 133 the fingers. Reordering them or a name table
// moves bindings to other slots.
void InitGenericBindingNames()
{
    uint32_t slot = 0;
    for (const char* name : kMotionRootNames)
        SetName(slot++, name);
    static const char* const kPosition[3] = {".x", ".y", ".z"};
    static const char* const kRotation[4] = {".x", ".y", ".z", ".w"};
    for (const auto& goal : kGoalBones)
    {
        const char* bone = kHumanBoneNames[goal[0]];
        for (const char* lane : kPosition)
            SetName(slot++, bone, "T", lane);
        for (const char* lane : kRotation)
            SetName(slot++, bone, "Q", lane);
    }
    for (const char* muscle : kMuscleNames)
        SetName(slot++, muscle);
    // Hand, finger, then value: "RightHand.Index.Spread" is 94 + 20 + 4 + 1 = slot 119.
    for (const char* hand : {"LeftHand.", "RightHand."})
        for (const char* finger : kFingerNames)
            for (const char* dof : kFingerDoFNames)
                SetName(slot++, hand, finger, ".", dof);
    // Hashing waits until the names are complete. Each entry carries its slot because the sort
    // below breaks the link between position and slot.
    for (uint32_t i = 0; i < kGenericBindingCount; ++i)
        s_BindingIds[i] = {i, HashName(s_BindingNames[i])};
    std::sort(std::begin(s_BindingIds), std::end(s_BindingIds),
              [](const GenericBindingId& a, const GenericBindingId& b) { return a.id < b.id; });
}

const char* GenericBindingName(uint32_t slot)
{
    return s_BindingNames[slot];
}

// Ascending by id, which allows a binary search; take the slot from the entry found, not from its
// position.
const GenericBindingId* GenericBindingIds()
{
    return s_BindingIds;
}

// The rename functions use none of the tables above, so they don't depend on
// InitGenericBindingNames.
void RegisterControllerConstantRenames()
{
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
}

void RegisterAvatarConstantRenames()
{
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}

void RegisterStateConstantRenames()
{
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
}
}
