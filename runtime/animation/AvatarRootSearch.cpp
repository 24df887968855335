/*
 * Scores each transform of a hierarchy as a possible skeleton root and returns the best.
 * FindAvatarRoot lists the candidates in pre-order, then rates them either by walking skeleton and
 * transforms down together, comparing path hashes, or by comparing the names of direct children
 * alone.
 */
#include "runtime/animation/AvatarRootSearch.h"

#include "runtime/animation/kinetra/NameHash.h"
#include "runtime/objects/Transform.h"

namespace
{
// Skeletons are checked on read (parents before their nodes), so a walk down them
// ends; the bound keeps a hand-made constant from recursing without end.
constexpr int kMaxDepth = 1024;
}

void CollectTransformsRecursive(Transform& transform, std::vector<Transform*>& out)
{
    // Iterative pre-order: deep hierarchies do not grow the stack.
    std::vector<Transform*> pending{&transform};
    while (!pending.empty())
    {
        Transform* current = pending.back();
        pending.pop_back();
        out.push_back(current);
        // Children are pushed last to first because the stack pops from its end: for A and B, B is
        // pushed, then A, and A is visited next.
        for (int i = current->GetChildrenCount(); i-- > 0;)
            if (Transform* child = current->GetChild(i))
                pending.push_back(child);
    }
}

Transform* FindChildByPathHash(Transform& transform, uint32_t parentState, uint32_t hash, uint32_t& childState,
                               int start)
{
    const int count = transform.GetChildrenCount();
    for (int k = 0; k < count; ++k)
    {
        // With three children and a start of 2 the order is 2, 0, 1. Without children the loop
        // does not run, so the remainder never divides by zero.
        Transform* child = transform.GetChild((start + k) % count);
        if (!child)
            continue;
        const uint32_t state = kinetra::AppendPathHash(parentState, child->GetName());
        if (kinetra::PathHashOfState(state) == hash)
        {
            childState = state;
            return child;
        }
    }
    return nullptr;
}

int CountHierarchyMatches(Transform& transform, const kinetra::Skeleton& skeleton, uint32_t node, uint32_t state,
                          int depth)
{
    if (depth > kMaxDepth)
        return 0;
    int matched = 0;
    int total = 0;
    const uint32_t count = std::min(skeleton.m_Node.count, skeleton.m_ID.count);
    // Parents come before their nodes, so children of this node can only stand after it.
    for (uint32_t j = node; j < count; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != static_cast<int32_t>(node))
            continue;
        uint32_t childState = 0;
        // Starting at the number of matches so far finds siblings at the first try when both sides
        // keep the same order.
        Transform* child = FindChildByPathHash(transform, state, skeleton.m_ID[j], childState, matched);
        if (!child)
            continue;
        // A matched child counts one plus its own matches; below an unmatched node nothing counts.
        // An arm with a matched hand under it gives 1 + 1 = 2.
        total += 1 + CountHierarchyMatches(*child, skeleton, j, childState, depth + 1);
        ++matched;
    }
    return total;
}

int CountChildNameMatches(Transform& transform, const kinetra::Skeleton& skeleton, const uint32_t* nameIDs)
{
    int count = 0;
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        Transform* child = transform.GetChild(c);
        if (!child)
            continue;
        const uint32_t hash = kinetra::HashName(child->GetName());
        for (uint32_t i = 0; i < skeleton.NodeCount(); ++i)
            count += nameIDs[i] == hash;
    }
    return count;
}

Transform* FindAvatarRoot(const kinetra::Skeleton& skeleton, const uint32_t* nameIDs, Transform& transform,
                          bool hasTransformHierarchy)
{
    std::vector<Transform*> candidates;
    candidates.reserve(2 * static_cast<size_t>(skeleton.NodeCount()));
    CollectTransformsRecursive(transform, candidates);
    Transform* best = nullptr;
    size_t bestScore = 0;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        // The path starts empty at node 0, so the candidate's own name plays no part in its score.
        const int score = hasTransformHierarchy
                              ? CountHierarchyMatches(*candidates[i], skeleton, 0, kinetra::kEmptyPathState)
                              : (nameIDs ? CountChildNameMatches(*candidates[i], skeleton, nameIDs) : 0);
        if (score > 0 && static_cast<size_t>(score) > bestScore)
        {
            best = candidates[i];
            bestScore = static_cast<size_t>(score);
        }
        // Later candidates have fewer transforms below them than remain in the list. With 10
        // candidates and a best score of 6 at index 3, 6 remain, and the next has at most 5 below
        // it.
        if (bestScore >= candidates.size() - i - 1)
            break;
    }
    return best;
}
