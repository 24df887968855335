#pragma once
// Freeing what nothing in use refers to: a mark-and-sweep pass over every live
// engine object. Roots are the scene's components, bundles, objects that must not be
// saved, the global managers and (with script objects included) what script code
// reaches; everything reachable from them is kept and the rest is destroyed.
#include "runtime/assets/AsyncOperation.h"
#include "runtime/objects/Object.h"

class UnloadMarker;

// Main thread: the pass. Prints what it unloaded and how long each phase took.
void UnloadUnusedAssets(bool includeScriptObjects);

// The queued form: the pass runs as the operation's main-thread part.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    // Queues a new operation; the caller owns the creation reference.
    static UnloadUnusedAssetsOperation* Create();

    void Perform() override {}
    void IntegrateMainThread() override;
    bool HasIntegrateMainThread() const override { return true; }
};

// Marks objects while a traversal walks an object's references.
class UnloadMarker
{
public:
    virtual void MarkInstanceID(InstanceID instanceID) = 0;
    void MarkObject(const Object* object)
    {
        if (object)
            MarkInstanceID(object->GetInstanceID());
    }

protected:
    ~UnloadMarker() = default;
};

// A class whose references the pass follows by direct field access instead of its
// reference-remapping transfer (classes of higher layers register theirs at start-up;
// the exact class id counts, not derivation).
using UnloadTraversal = void (*)(Object& object, UnloadMarker& marker);
void RegisterUnloadTraversal(int classID, UnloadTraversal traversal);
// The traversal registered for the exact class id, or null (the pass then runs the
// class's reference-remapping transfer).
UnloadTraversal GetUnloadTraversal(int classID);
