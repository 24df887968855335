// Shared operations of the master records: the loader's manager, asset-named
// units and number lists in master-data texts.
#include "game/base/GameLoader.h"
#include "game/battle/data/MorvaUtility.h"
#include "game/data/records/RecordFields.h"
#include "game/data/records/UnitStatRecords.h"
#include "objrt/exceptions.h"
#include "objrt/fmt.h"
#include "objrt/text.h"

#include <cstring>

namespace game::records
{
using objrt::Ref;
using System::String;

Ref<UlviBase::MetaManager> LoaderMetaManager(bool required)
{
    Ref<UlviBase::GameLoader> loader = UlviBase::GameLoader::S().s_instance;
    if (!loader)
        objrt::ThrowNullReference("There is no game loader.");
    Ref<UlviBase::MetaManager> manager = loader->get_MetaDataManager();
    if (!manager && required)
        objrt::ThrowNullReference("The game loader has no master-data manager.");
    return manager;
}

namespace
{
// The interned string of a table name. Table names are the program's own few names:
// each is made once (its hash kept) rather than a string per record looked up, and the
// last few are found again by their text's address (and the text itself, checked).
Ref<String> TableName(const char* table)
{
    struct Seen
    {
        const char* text;
        String* name;
    };
    thread_local Seen seen[8] = {};
    thread_local int next = 0;
    auto same = [](const char* text, const String* name) {
        const std::u16string_view units = name->View();
        std::size_t i = 0;
        for (; i < units.size(); ++i)
            if (text[i] == '\0' || static_cast<unsigned char>(text[i]) != units[i])
                return false;
        return text[i] == '\0';
    };
    for (const Seen& s : seen)
        if (s.text == table && same(table, s.name))
            return Ref<String>::FromRaw(s.name);
    String* name = objrt::InternUtf8(table, std::strlen(table));
    seen[next] = {table, name};
    next = (next + 1) % 8;
    return Ref<String>::FromRaw(name);
}
}

Ref<UlviBase::MBaseObject> LookUp(int64_t id, const char* table)
{
    return LoaderMetaManager()->GetMetaObject(id, TableName(table));
}

uint32_t DisplayUnitOf(const Ref<String>& assetName)
{
    if (assetName && assetName->Length() > 1)
        return objrt::fmt::ParseUInt32(objrt::text::Substring(assetName, 1));
    return MorvaConstant::S().DEFAULT_UNITID;
}

int32_t NumberOf(const Ref<String>& piece, bool single)
{
    double value = UlviBase::form::ParseDecimal(piece);
    if (single)
        value = static_cast<double>(static_cast<float>(value));
    return UlviBase::form::TruncateToInt32(value);
}

Ref<System::Collections::Generic::List<int32_t>> NumbersOf(const Ref<String>& text, bool single, bool skipEmpty)
{
    Ref<MorvaUtility::Texts> pieces = MorvaUtility::splitParam(text);
    auto list = objrt::New<System::Collections::Generic::List<int32_t>>(pieces ? pieces->Length() : 0);
    if (!pieces)
        return list;
    for (int32_t i = 0; i < pieces->Length(); ++i)
    {
        Ref<String> piece = (*pieces)[i];
        if (skipEmpty && objrt::text::IsNullOrEmpty(piece))
            continue;
        list->Add(NumberOf(piece, single));
    }
    return list;
}
}
