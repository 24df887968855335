/*
 * Serves lookups of resource paths and loads the recorded dependencies of an asset. Reading fills
 * the path table and sorts the dependency records by instance id; the preload walk relies on that
 * order, because it finds each record by binary search. A lookup lowers the path asked for but not
 * the stored keys, so a key holding ASCII capitals is never matched.
 */
#include "runtime/assets/ResourceManager.h"

#include "runtime/objects/ManagerSlots.h"
#include "runtime/objects/ClassRegistration.h"
#include "runtime/serialize/TransferUtility.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// Works on single bytes without a locale, so the bytes of multi-byte UTF-8 characters pass through
// unchanged.
std::string LowerAscii(const std::string& text)
{
    std::string lowered = text;
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

char LowerAsciiChar(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    if constexpr (TransferFunction::IsReading())
        m_Container.clear();
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // The sort is stable, so of several records for one object the first stored stays first, and
    // that is the one findRecord returns.
    if constexpr (TransferFunction::IsReading())
        std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                         [](const ResourceManagerDependency& a, const ResourceManagerDependency& b) {
                             return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
                         });
}

IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

void ResourceManager::RegisterClass()
{
    RegisterClassRecordOf<ResourceManager>("ResourceManager", false);
}

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    return m_Container.equal_range(LowerAscii(path));
}

void ResourceManager::PreloadDependencies(InstanceID instanceID) const
{
    std::set<InstanceID> visited;
    PreloadDependenciesRecursive(instanceID, visited);
}

void ResourceManager::PreloadDependenciesRecursive(InstanceID instanceID, std::set<InstanceID>& visited) const
{
    auto findRecord = [this](InstanceID id) -> const ResourceManagerDependency* {
        auto it = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), id,
                                   [](const ResourceManagerDependency& record, InstanceID value) {
                                       return record.m_Object.GetInstanceID() < value;
                                   });
        return it == m_DependentAssets.end() || it->m_Object.GetInstanceID() != id ? nullptr : &*it;
    };
    if (visited.count(instanceID))
        return;
    const ResourceManagerDependency* first = findRecord(instanceID);
    if (!first)
        return;
    visited.insert(instanceID);
    // Depth first, in list order, with a stack of its own: a chain of records read from a
    // file is as deep as it is long, deeper than the thread's stack can take.
    std::vector<std::pair<const ResourceManagerDependency*, size_t>> pending{{first, 0}};
    while (!pending.empty())
    {
        // Both names refer into the vector, and emplace_back below may move its storage. The index
        // is therefore advanced before the push, and neither name is used after it.
        auto& [record, next] = pending.back();
        if (next == record->m_Dependencies.size())
        {
            pending.pop_back();
            continue;
        }
        const InstanceID dependency = record->m_Dependencies[next++].GetInstanceID();
        (void)ResolveObjectPPtr(dependency); // loads it when needed
        if (visited.count(dependency))
            continue;
        if (const ResourceManagerDependency* own = findRecord(dependency))
        {
            // Marked when pushed, not when finished, so a cycle can't enter a record twice: with 2
            // -> 3 -> 5 -> 3 the second 3 is skipped.
            visited.insert(dependency);
            pending.emplace_back(own, 0);
        }
    }
}

ResourceManager* GetResourceManager()
{
    return dynamic_cast<ResourceManager*>(GetManagerInSlot(kResourceManagerSlot));
}

bool ResourceKeyIsInFolder(const std::string& key, const std::string& folder)
{
    if (folder.size() > key.size())
        return false;
    for (size_t i = 0; i < folder.size(); ++i)
        if (LowerAsciiChar(key[i]) != LowerAsciiChar(folder[i]))
            return false;
    // The order of the tests keeps the indexing in range: equal lengths end before
    // key[folder.size()], and an empty folder before back(). For folder "ui", "ui/icon" has '/' at
    // index 2 and is inside, while "uix/icon" has 'x' and is not.
    return key.size() == folder.size() || folder.empty() || key[folder.size()] == '/' || folder.back() == '/';
}
