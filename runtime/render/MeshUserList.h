#pragma once
// What the users a mesh keeps in its lists (runtime/core/utility/ObjectUserList.h)
// are told.
#include "runtime/core/utility/ObjectUserList.h"

// What an intermediate renderer drawing a mesh is told: the mesh went away (kind 0) or
// its data or bounds changed (kind 1).
class MeshIntermediateUser
{
public:
    virtual void OnUsedObjectGone() = 0;
    virtual void OnUsedObjectChanged() = 0;

protected:
    ~MeshIntermediateUser() = default;
};

// Kind 0 calls OnUsedObjectGone, kind 1 OnUsedObjectChanged, other kinds nothing.
inline void NotifyAllUsers(ObjectUserList<MeshIntermediateUser>& list, int kind)
{
    list.NotifyAll(kind);
}
