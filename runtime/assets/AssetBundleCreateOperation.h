#pragma once
// The operation that opens a bundle from bytes in memory: the instance id of the
// bundle it produced and whether the bundle it opens runs the script and class
// compatibility checks. The player opens bundles only from downloads, so only tests
// make one; the script side reads it through AssetBundleCreateRequest.
#include "runtime/assets/AsyncOperation.h"

#include <cstdint>

class AssetBundleCreateOperation final : public AsyncOperation
{
public:
    bool IsDone() const override { return m_Done; }
    float GetProgress() const override { return m_Done ? 1.0f : 0.0f; }

    // The bundle is there: the operation is done.
    void SetAssetBundle(InstanceID bundle)
    {
        m_AssetBundle = bundle;
        m_Done = true;
    }
    InstanceID GetAssetBundle() const { return m_AssetBundle; }
    bool GetDoCompatibilityChecks() const { return m_DoCompatibilityChecks != 0; }
    void DisableCompatibilityChecks() { m_DoCompatibilityChecks = 0; }

private:
    InstanceID m_AssetBundle = 0;
    uint8_t m_DoCompatibilityChecks = 1;
    bool m_Done = false;
};
