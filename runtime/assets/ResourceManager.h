#pragma once
// The global manager of the build's resource folders (manager slot 12): resource
// paths to assets, and for assets that need them the assets to load first. Read from
// "mainData"; never changed at run time.
#include "runtime/assets/AssetBundle.h"
#include "runtime/objects/GameManager.h"
#include "runtime/serialize/PPtr.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct ResourceManagerDependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

class ResourceManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 147;
    // Keys compare byte for byte; equal keys keep their stored order.
    using Container = std::multimap<std::string, PPtr<Object>>;
    using Range = std::pair<Container::const_iterator, Container::const_iterator>;

    ResourceManager(MemoryLabel label, int mode) : GlobalGameManager(label, mode) {}
    bool ClassTraitQuery() const override { return true; }
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFER_SLOTS()
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    static void RegisterClass();

    // The entries whose key equals the path with its ASCII capitals lowered.
    Range GetPathRange(const std::string& path) const;
    Range GetAll() const { return {m_Container.begin(), m_Container.end()}; }
    // Loads, depth first, what the dependency records list for the asset (each asset once).
    void PreloadDependencies(InstanceID instanceID) const;

    Container m_Container;
    // Sorted by the instance id of m_Object after every read.
    std::vector<ResourceManagerDependency> m_DependentAssets;

private:
    void PreloadDependenciesRecursive(InstanceID instanceID, std::set<InstanceID>& visited) const;
};

ResourceManager* GetResourceManager();

// LoadAll's folder rule: the key lies within the path taken as a folder (ASCII
// letters compared without case).
bool ResourceKeyIsInFolder(const std::string& key, const std::string& folder);
