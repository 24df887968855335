/*
 * Fetches one asset bundle, takes assets out of it and closes it, as separate coroutines that
 * share m_www and m_isBundleLoadedSuccess. The fetch sets both; the extraction flows read the open
 * bundle through m_www and hand what they find to the virtual save methods. Unloading comes last,
 * since it disposes the request the others read. MainAssetBundleLoader chains the flows as tasks,
 * waiting for each.
 */
#include "game/content/BundlerLoader.h"

#include "game/base/D.h"
#include "game/base/Task.h"
#include "objrt/type.h"

#include <string>
#include "game/base/ManagedText.h"

namespace game
{
using objrt::Ref;
using System::String;

namespace
{
}

objrt::Coro BundlerLoader::loadBundleFlow()
{
    m_www = objrt::New<VantaEngine::WWW>(m_url);
    co_yield m_www;
    Ref<String> error = m_www->get_error();
    // A null and an empty error both mean success; any other text counts as a failed fetch.
    if (!error || error->Length() == 0)
    {
        ::D::Log(String::NewUtf8("Load asset successfully from " + Utf8(m_url) + "!"), false);
        m_isBundleLoadedSuccess = true;
        co_yield nullptr;
        co_return;
    }
    ::D::Warn(String::NewUtf8("Load asset failed from " + Utf8(m_url)), false);
    // The failed request is disposed below but m_www stays set, so a null test in a later flow
    // does not reveal the failure; the flag does.
    m_isBundleLoadedSuccess = false;
    m_www->Dispose();
}

objrt::Coro BundlerLoader::loadMainAssetFlow()
{
    if (!m_www)
        co_return;
    Ref<VantaEngine::AssetBundle> bundle = m_www->get_assetBundle();
    if (!bundle)
        co_return;
    Ref<VantaEngine::Object> main = bundle->get_mainAsset();
    if (!main)
        co_return;
    saveMainAsset(main);
    co_yield nullptr;
}

objrt::Coro BundlerLoader::loadAssetFlow(Ref<String> key, bool isAysync)
{
    Ref<VantaEngine::AssetBundle> bundle = m_www ? m_www->get_assetBundle() : nullptr;
    // The null test comes first because Contains needs a bundle. On a miss the flow ends without
    // calling saveResouce.
    if (!bundle || !bundle->Contains(key))
    {
        ::D::Warn(String::NewUtf8("You are trying to load assets that not in the bundle: " + Utf8(key)), false);
        co_return;
    }
    if (isAysync)
    {
        Ref<VantaEngine::AssetBundleRequest> request =
            bundle->LoadAsync(key, objrt::TypeOf<VantaEngine::Object>());
        // The asset is read only after this wait, once the background load has finished.
        co_yield request;
        saveResouce(key, request->get_asset());
    }
    else
        saveResouce(key, bundle->Load(key));
    co_yield nullptr;
}

objrt::Coro BundlerLoader::unloadAssetFlow()
{
    if (m_www)
    {
        // False frees the bundle but leaves objects loaded from it alive; true would destroy the
        // saved asset too.
        if (Ref<VantaEngine::AssetBundle> bundle = m_www->get_assetBundle())
            bundle->Unload(false);
        m_www->Dispose();
    }
    co_yield nullptr;
}

objrt::Coro MainAssetBundleLoader::loadMainAssetFlow(Ref<String> url)
{
    // The single-asset flow's body belongs with the loaders that use it; until
    // then it runs the base flows in order.
    m_url = url;
    co_yield UlviBase::Task::Create(loadBundleFlow())->get_UntilDone();
    // A failed fetch leaves m_asset as it was, and has already disposed the request, so the unload
    // flow is skipped.
    if (!m_isBundleLoadedSuccess)
        co_return;
    co_yield UlviBase::Task::Create(BundlerLoader::loadMainAssetFlow())->get_UntilDone();
    co_yield UlviBase::Task::Create(unloadAssetFlow())->get_UntilDone();
}
}

using namespace objrt::attrs;

OBJRT_REGISTER(game::BundlerLoader, "", "BundlerLoader")
{
    using T = game::BundlerLoader;
    c.Field("m_www", &T::m_www, Family);
    c.Field("m_url", &T::m_url, Family);
    c.Field("m_isBundleLoadedSuccess", &T::m_isBundleLoadedSuccess, Family);
    c.Ctor(&T::ctor);
    c.Property("isBundleLoadedSuccess", &T::get_isBundleLoadedSuccess, nullptr, Public);
    c.Property("url", &T::get_url, &T::set_url, Public);
    c.Method("isAssetLoaded", &T::isAssetLoaded, Public | Virtual);
    c.Method("saveResouce", &T::saveResouce, Public | Virtual);
    c.Method("saveMainAsset", &T::saveMainAsset, Public | Virtual);
    c.Method("clear", &T::clear, Public | Virtual);
    c.Method("loadBundleFlow", &T::loadBundleFlow, Public);
    c.Method<objrt::Coro()>("loadMainAssetFlow", &T::loadMainAssetFlow, Public);
    c.Method("loadAssetFlow", &T::loadAssetFlow, Public);
    c.Method("unloadAssetFlow", &T::unloadAssetFlow, Public);
}

OBJRT_REGISTER(game::MainAssetBundleLoader, "", "MainAssetBundleLoader")
{
    using T = game::MainAssetBundleLoader;
    c.Field("m_asset", &T::m_asset, Private);
    c.Ctor(&T::ctor);
    c.Property("asset", &T::get_asset, nullptr, Public);
    c.Method("saveMainAsset", &T::saveMainAsset, Public | Virtual);
    // The class's using declaration makes this name an overload set, so the explicit signature
    // picks the version taking a URL.
    c.Method<objrt::Coro(objrt::Ref<System::String>)>("loadMainAssetFlow", &T::loadMainAssetFlow, Public | Virtual);
}
