// The store plugin's reply texts as the store manager reads them: the purchase of a
// success text, its dictionary form, its text form and the item read back from that
// dictionary. Any text gives an item or none, never a crash, and the item read back
// from its dictionary has the same dictionary.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/SealedFiles.h"
#include "game/base/Json.h"
#include "game/plugins/AppstoreManager.h"
#include "objrt/exceptions.h"
#include "objrt/gc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::StartGameRuntimeOnce();
    try
    {
        std::string_view text(reinterpret_cast<const char*>(data), size);
        objrt::Ref<game::AppstoreItem> item = game::AppstoreManager::ReadPurchaseReply(System::String::NewUtf8(text));
        if (item)
        {
            objrt::Ref<UlviBase::Dict> dict = item->ToDict();
            std::string json = objrt::ToUtf8(UlviBase::Json::Serialize(dict));
            (void)item->ToString();
            auto back = objrt::New<game::AppstoreItem>(objrt::New<UlviBase::DictionaryExtended>(
                UlviBase::Json::Deserialize(std::string_view(json)).As<UlviBase::Dict>()));
            vanta::fuzz::Check(objrt::ToUtf8(UlviBase::Json::Serialize(back->ToDict())) == json);
        }
    }
    catch (const objrt::ManagedException&)
    {
        // Refused input: the managed error reaches the caller.
    }
    objrt::gc::Collect();
    return 0;
}
