#pragma once
// Short-lived loaders of one asset bundle each: fetch the bundle from a URL, take
// its main asset or named assets out of it and hand each to an overridable save
// operation, then close the bundle while the saved assets stay alive. A subclass
// runs the four flows one after another as tasks.
#include "api/AssetBundle.h"
#include "api/services/WWW.h"
#include "objrt/coro.h"
#include "objrt/prelude.h"

namespace game
{
class BundlerLoader : public System::Object
{
    OBJRT_CLASS(BundlerLoader, System::Object)

public:
    objrt::Ref<VantaEngine::WWW> m_www;
    objrt::Ref<System::String> m_url;
    objrt::Bool m_isBundleLoadedSuccess;

    void ctor() { System::Object::ctor(); }
    bool get_isBundleLoadedSuccess() { return m_isBundleLoadedSuccess; }
    objrt::Ref<System::String> get_url() { return m_url; }
    void set_url(objrt::Ref<System::String> value) { m_url = value; }

    virtual bool isAssetLoaded(objrt::Ref<System::String>) { return false; }
    virtual void saveResouce(objrt::Ref<System::String>, objrt::Ref<VantaEngine::Object>) {}
    virtual void saveMainAsset(objrt::Ref<VantaEngine::Object>) {}
    virtual void clear() {}

    // Fetches the bundle at the URL.
    objrt::Coro loadBundleFlow();
    // Saves the open bundle's main asset, when it has one.
    objrt::Coro loadMainAssetFlow();
    // Saves the named asset, loaded in the background when asked.
    objrt::Coro loadAssetFlow(objrt::Ref<System::String> key, bool isAysync);
    // Closes the bundle, keeping the assets taken out of it, and releases the request.
    objrt::Coro unloadAssetFlow();
};

// Keeps the bundle's main asset.
class MainAssetBundleLoader : public BundlerLoader
{
    OBJRT_CLASS(MainAssetBundleLoader, BundlerLoader)

public:
    objrt::Ref<VantaEngine::Object> m_asset;

    using BundlerLoader::loadMainAssetFlow;

    void ctor() { BundlerLoader::ctor(); }
    objrt::Ref<VantaEngine::Object> get_asset() { return m_asset; }
    void saveMainAsset(objrt::Ref<VantaEngine::Object> asset) override { m_asset = asset; }
    // Fetches the bundle, keeps its main asset and closes it.
    virtual objrt::Coro loadMainAssetFlow(objrt::Ref<System::String> url);
};
}
