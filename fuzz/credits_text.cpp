// A credits text from the downloaded text database as the credits popup cuts it into
// rows: at most the popup's row cap, no row holding a cut character, separators empty.
// Any bytes give rows, never a crash or unbounded memory.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "fuzz/support/SealedFiles.h"
#include "game/screens/menus/CreditsPopupLayerHandler.h"
#include "objrt/gc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vanta::fuzz::StartGameRuntimeOnce();
    using game::CreditsPopupLayerHandler;
    using game::CreditsInfoType;
    // The popup reads the text through the managed string the database gives.
    const std::string text = objrt::ToUtf8(System::String::NewUtf8(
        std::string_view(reinterpret_cast<const char*>(data), size)));
    objrt::Ref<game::CreditsMenuItemHandler::Entries> rows = CreditsPopupLayerHandler::ParseCredits(text);
    vanta::fuzz::Check(rows->get_Count() <= CreditsPopupLayerHandler::kMaxCreditRows);
    for (int32_t i = 0; i < rows->get_Count(); ++i)
    {
        objrt::Ref<game::CreditsInfo> row = rows->get_Item(i);
        const std::string name = objrt::ToUtf8(row->get_Name());
        vanta::fuzz::Check(name.find_first_of("\n|") == std::string::npos);
        if (row->get_Type() == CreditsInfoType::Separator)
            vanta::fuzz::Check(name.empty());
        if (row->get_Type() == CreditsInfoType::Name)
            vanta::fuzz::Check(!name.empty());
    }
    objrt::gc::Collect();
    return 0;
}
