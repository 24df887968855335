#pragma once
// The fixed name tables of the evaluation: the ports of the animation graph and the
// generic muscle bindings a clip's curves address, each identified by the CRC-32 of its
// name; the human finger, bone and muscle names; and the renamed fields of the
// constants, registered at module start-up before any data is read.
#include <cstdint>

namespace kinetra
{
struct PlugName
{
    uint32_t id;
    const char* name;
};
inline constexpr uint32_t kPlugNameCount = 103;
// Built on first use, once, also under concurrent first calls.
const PlugName* GetPlugNameTable();
uint32_t GetPlugId(uint32_t index);
// The plug of the controller value that carries the gravity weight.
inline constexpr uint32_t kGravityWeightPlug = 43;

inline constexpr uint32_t kFingerCount = 5;
inline constexpr uint32_t kPhalanxCount = 3;
inline constexpr uint32_t kFingerDoFCount = 4;
inline constexpr uint32_t kBodyMuscleCount = 52;
const char* FingerName(uint32_t index);
const char* PhalanxName(uint32_t index);
const char* FingerDoFName(uint32_t index);
const char* HumanBoneName(uint32_t index);
const char* MuscleName(uint32_t index);

// Goal order left foot, right foot, left hand, right hand: the goal's bone, then the
// upper, middle and end bone of its limb.
extern const uint32_t kGoalBones[4][4];

inline constexpr uint32_t kGenericBindingCount = 134;
inline constexpr uint32_t kGenericBindingNameSize = 128;
struct GenericBindingId
{
    uint32_t slot;
    uint32_t id;
};
// Builds the 134 slot names and the id table sorted by ascending id. Module start-up
// only (main thread); a second call rebuilds the same tables.
void InitGenericBindingNames();
const char* GenericBindingName(uint32_t slot);
const GenericBindingId* GenericBindingIds();

void RegisterControllerConstantRenames();
void RegisterAvatarConstantRenames();
void RegisterStateConstantRenames();
}
