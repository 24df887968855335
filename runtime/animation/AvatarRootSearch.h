#pragma once
// Which transform of an Animator's hierarchy plays the avatar skeleton's root: the
// Animator's own transform or the descendant whose subtree matches the skeleton best.
#include "runtime/animation/kinetra/AvatarConstant.h"

#include <cstdint>
#include <vector>

class Transform;

// With the hierarchy flag, the candidate matching most skeleton nodes by path below
// it; without, the one with most children named like skeleton nodes. Ties go to the
// first in pre-order; null when nothing matches.
Transform* FindAvatarRoot(const kinetra::Skeleton& skeleton, const uint32_t* nameIDs, Transform& transform,
                          bool hasTransformHierarchy);
// The transform and all its descendants, each before its children.
void CollectTransformsRecursive(Transform& transform, std::vector<Transform*>& out);
// The first child, tried round-robin from `start`, whose path continued from the
// parent's state hashes to `hash`; its state goes to `childState`.
Transform* FindChildByPathHash(Transform& transform, uint32_t parentState, uint32_t hash, uint32_t& childState,
                               int start);
int CountHierarchyMatches(Transform& transform, const kinetra::Skeleton& skeleton, uint32_t node, uint32_t state,
                          int depth = 0);
int CountChildNameMatches(Transform& transform, const kinetra::Skeleton& skeleton, const uint32_t* nameIDs);
