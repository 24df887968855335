#pragma once
// Made-by-code rows of the Animator's assets for content texts:
//   animatorcontroller "<lines>"   an AnimatorController's fields after its name
//   humanoidavatar "<root name>"   a humanoid Avatar's fields after its name
//   humanoidrig <first path id> <parent transform path id>   (a line of its own) the
//       rig's 24 bones as game objects with transforms: bone i's GameObject has path id
//       first + 2i, its Transform first + 2i + 1; bone 0 (Hips) is the parent's child.
//       Path id first + 48 is the clip HumanWalk: 1 s, looping, its motion (and body)
//       moving 1 unit along +x while the upper legs and arms swing front and back and
//       the knees bend, the body's height keeping the lower foot on one ground line; its
//       foot goals are where that pose puts the feet (for IK on feet).
//       With "<mesh path id> <material path id>" after them, bone i also gets a MeshFilter
//       (first + 50 + 2i) with that mesh and a MeshRenderer (first + 51 + 2i) with that material.
// Controller lines, separated by ';' or new lines:
//   param <name> float|int|bool|trigger [default]
//   clip <file id> <path id> [<duration scale>]          one clip slot, in order; the scale
//       multiplies the clip's own length (1, the default, plays it at its length)
//   layer <name> [weight <w>]                            a layer with its own state machine
//   state <name> [clip <slot>] [speed <s>] [ikonfeet] [loop]   (the first is the default)
//   transition <from> <to> [duration <d>] [offset <o>] [exit <t>] [if <param>]
//              [ifnot <param>] [greater <param> <x>] [less <param> <x>]
#include "tools/serialized/SerializedFileWriter.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace serialized
{
struct HumanoidBone
{
    const char* name;
    int parent; // index of the parent bone, -1 for the rig's root
    float position[3];
};
// The 24 human bones in pre-order, each one's index also its human bone index order
// position below (kHumanoidBoneOrder).
const std::vector<HumanoidBone>& HumanoidRigBones();
// For each human bone in the engine's bone order (Hips, LeftUpperLeg, ...), the rig
// bone standing for it.
const std::vector<int>& HumanoidBoneOrder();

bool WriteAnimatorController(const std::string& text, FieldWriter& fields, std::string& why);
void WriteHumanoidAvatar(const std::string& rootName, FieldWriter& fields);
using AddObjectFunction = std::function<void(int64_t pathID, int classID, const std::vector<uint8_t>& bytes)>;
void WriteHumanoidRig(int64_t firstPathID, int64_t parentTransformPathID, const AddObjectFunction& add,
                      int64_t meshPathID = 0, int64_t materialPathID = 0);
// The rig's walk clip (an AnimationClip's fields).
void WriteHumanWalkClip(FieldWriter& fields);

// The standard CRC-32 of a text, and of a transform path (names joined by '/').
uint32_t AnimatorNameHash(const std::string& text);
}
