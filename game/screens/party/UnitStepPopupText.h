#pragma once
// Texts shared by the evolution and promotion confirmation popups: the gold price,
// coloured by whether the player can pay it, and a stat with its gain.
#include <cstdint>
#include <string>

namespace game::UnitStepPopupText
{
// Red when the price is not negative and the gold is below it, gold-coloured otherwise.
inline std::string Price(int32_t price, uint32_t gold)
{
    const bool short_ = price >= 0 && gold < static_cast<uint32_t>(price);
    return std::string(short_ ? "[FF0000]" : "[BF9000]") + std::to_string(price) + "[-]";
}

// The current value, and its gain in green when the step raises it by 1 or more.
inline std::string Stat(int32_t current, int32_t next)
{
    std::string text = std::to_string(current);
    const int64_t gain = static_cast<int64_t>(next) - current;
    if (gain >= 1)
        text += "[57FF03] +" + std::to_string(gain) + "[-]";
    return text;
}
}
