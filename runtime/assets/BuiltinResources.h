#pragma once
// The index of the engine's own resource file ("Library/vanta default resources"):
// a fixed table from (name, class id) to the object's instance id, filled once at
// graphics start-up. Objects are loaded on first request.
#include "runtime/objects/Object.h"

#include <string>
#include <vector>

struct BuiltinResourceEntry
{
    const char* name;
    int classID;
    int localIdentifier;
    InstanceID instanceID;
};

class BuiltinResourceStore
{
public:
    static constexpr const char* kResourceFilePath = "Library/vanta default resources";
    static constexpr int kDefaultResourceCount = 70;

    // The table's rows, then sorted by name (byte-wise), then class id.
    void RegisterDefaultResources();
    InstanceID RegisterResource(int localIdentifier, const char* name, const char* className);
    // The object, loading it when needed; null (silently) for an unknown pair, null with
    // "The resource <name> could not be loaded from the resource file!" when a known
    // one cannot be loaded or is not of the class.
    Object* GetResource(int classID, const std::string& name) const;
    // Empties the table (engine shutdown, tests).
    void Clear();

    const std::vector<BuiltinResourceEntry>& GetEntries() const { return m_Entries; }

private:
    std::vector<BuiltinResourceEntry> m_Entries;
    std::string m_ResourceFilePath;
};

// The process's store: made empty by the start-up table's step of order 0 (or by the
// first call before it) and destroyed by its clean-up step.
BuiltinResourceStore& GetBuiltinResourceStore();
void CreateBuiltinResourceStore();
void DestroyBuiltinResourceStore();
// Fills the store, installs it as the shaders' lookup of built-in shaders and loads
// the error shader; runs once at graphics start-up (a second call refills it).
void InitializeBuiltinResources();
