// A skill record's process parameters from outside: the first byte picks the
// process type and the skill level, the rest is the parameter list, entries split at
// line feeds. The numbers are read and written into a template; a refused entry
// gives a reason and no number, a read one a finite number, never more than the
// process can name.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/support/Check.h"
#include "fuzz/support/GameTargets.h"
#include "game/battle/data/SkillDefinitions.h"
#include "game/battle/formulas/SkillDataParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool started = [] {
        vanta::fuzz::StartQuietRuntime();
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    objrt::Ref<game::ProcessData> process = objrt::New<game::ProcessData>();
    process->set_type(static_cast<game::PROC_TYPE>(data[0] % 25));
    const int32_t level = static_cast<int32_t>(data[0] / 25) - 1;
    objrt::Ref<game::ProcessData::Texts> list = objrt::New<game::ProcessData::Texts>();
    std::string entry;
    for (size_t i = 1; i < size; ++i)
    {
        if (data[i] == '\n')
        {
            list->Add(System::String::NewUtf8(entry));
            entry.clear();
        }
        else
            entry.push_back(static_cast<char>(data[i]));
    }
    list->Add(System::String::NewUtf8(entry));
    process->set_varList(list);

    std::vector<double> numbers;
    std::string error;
    const bool ok = game::SkillDataParser::AddNumbers(process, level, numbers, error);
    vanta::fuzz::Check(ok == error.empty());
    vanta::fuzz::Check(ok ? numbers.size() <= 4 : numbers.size() <= 3);
    vanta::fuzz::Check(error.size() < 200);
    for (double n : numbers)
        vanta::fuzz::Check(std::isfinite(n));
    if (ok)
    {
        const std::string text = game::SkillDataParser::FillTemplate("{0}|{1}|{2}|{3}", numbers);
        vanta::fuzz::Check(numbers.empty() ? text == "{0}|{1}|{2}|{3}" : text.find("{0}") == std::string::npos);
    }
    return 0;
}
