// A downloaded web stream of arbitrary bytes opened as an asset bundle: the stream is
// decoded, its files registered with the persistent manager, the bundle object found
// (or made) and checked, every name of its container loaded, the main asset loaded,
// and the bundle unloaded with everything it loaded.
#include "fuzz/support/Silence.h"
#include "runtime/assets/AssetBundle.h"
#include "runtime/assets/AssetBundleLoading.h"
#include "runtime/assets/AssetsTestSupport.h"
#include "runtime/assets/PreloadQueue.h"
#include "runtime/core/webstream/WebStream.h"
#include "runtime/core/webstream/WebStreamFormat.h"
#include "runtime/player/ObjectDestruction.h"
#include "runtime/serialize/PersistentManager.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace
{
std::set<InstanceID> LiveObjectIDs()
{
    std::vector<InstanceID> ids;
    Object::FindObjectIDsOfClass(kClassObject, &ids, 0);
    return {ids.begin(), ids.end()};
}

// What an unload left (objects of a bundle made at run time, components whose game
// object went first) goes too, game objects with their hierarchies first.
void DestroyObjectsNotIn(const std::set<InstanceID>& keep)
{
    for (InstanceID id : LiveObjectIDs())
    {
        Object* object = keep.count(id) ? nullptr : Object::FindByInstanceID(id);
        if (object && object->GetStoredClassID() == kClassGameObject)
            DestroyObjectImmediate(object, true);
    }
    for (InstanceID id : LiveObjectIDs())
        if (!keep.count(id))
            DestroyObjectNow(Object::FindByInstanceID(id));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Started = [] {
        assets_test::StartAssetsEngine();
        vanta::fuzz::SilenceConsole(); // damaged-bundle messages are expected
        GetPersistentManager();
        CreateWebStreamList();
        CreateDownloadChunkPool();
        return true;
    }();
    (void)s_Started;
    static std::set<InstanceID> s_Baseline = LiveObjectIDs();

    WebStreamHeader header;
    if (ParseWebStreamHeader(header, data, data + size) != HeaderParseResult::Complete)
        return 0;

    WebStream* stream = WebStream::Create(nullptr, 0, 0);
    if (!stream)
        return 0;
    stream->Retain();
    stream->Append(data, size, true);
    stream->WaitForWorker();

    if (AssetBundle* bundle = LoadAssetBundleFromStream(stream, "fuzz", true))
    {
        std::vector<std::string> names;
        for (const auto& entry : bundle->m_Container)
            names.push_back(entry.first);
        for (const std::string& name : names)
            bundle->LoadByName(name, kClassObject);
        bundle->GetMainAsset();
        bundle->Unload(true);
    }
    stream->Release();
    DestroyObjectsNotIn(s_Baseline);
    // Every file of the stream is closed again.
    return 0;
}
