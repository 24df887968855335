// Downloaded text tables ("^"-separated cells, a header line): any text parses into
// rows, and every data row turns into one JSON object text that never reads a cell
// beyond the header. The first byte chooses the first column of the JSON rows.
#include <cstdint>
#include <string>

#include "fuzz/support/Check.h"
#include "game/plugins/GeneralExtensions.h"
#include "objrt/gc.h"
#include "objrt/icalls.h"

namespace
{
using objrt::Ref;
using System::String;
using VantaExtensions::GeneralExtensions;
using vanta::fuzz::Check;

int g_ErrorLines = 0;

// The engine's log is not running here: the table's error lines are counted.
void CountLogLine(int32_t, String* message, System::Object*)
{
    Check(message != nullptr);
    ++g_ErrorLines;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        objrt::InitOptions options;
        options.domainName = "fuzz";
        objrt::Init(options);
        objrt::icalls::Add("VantaEngine.Debug::Internal_Log(System.Int32,System.String,VantaEngine.Object)",
                           &CountLogLine);
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    const int32_t startColumn = static_cast<int8_t>(data[0]) % 8;
    Ref<String> text = String::NewUtf8(reinterpret_cast<const char*>(data) + 1, size - 1);
    g_ErrorLines = 0;
    Ref<GeneralExtensions::Table> rows = GeneralExtensions::Parse(text);
    // The header is the first line, even when it is empty (and so skipped as a row).
    int32_t columns = 1;
    for (int32_t i = 0; i < text->Length() && text->Chars()[i] != u'\n'; ++i)
        columns += text->Chars()[i] == u'^';
    int32_t mismatched = 0;
    for (int32_t i = 0; i < rows->get_Count(); ++i)
    {
        Ref<GeneralExtensions::Row> row = rows->get_Item(i);
        Check(row->get_Count() >= 1);
        mismatched += row->get_Count() != columns;
    }
    Check(g_ErrorLines == mismatched);
    Ref<GeneralExtensions::Texts> objects = GeneralExtensions::GetJsonFromTable(rows, startColumn);
    Check(objects->get_Count() == (rows->get_Count() > 0 ? rows->get_Count() - 1 : 0));
    for (int32_t i = 0; i < objects->get_Count(); ++i)
    {
        Ref<String> json = objects->get_Item(i);
        Check(json->Length() >= 2 && json->Chars()[0] == u'{' && json->Chars()[json->Length() - 1] == u'}');
    }
    return 0;
}
