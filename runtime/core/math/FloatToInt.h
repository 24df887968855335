#pragma once
// Float to int conversion for values from outside (level data, scripts): NaN gives 0 and
// anything beyond +-limit gives +-limit, so the cast is always defined. `limit` must be
// below 2^31.
inline int ClampedFloatToInt(float value, float limit)
{
    if (!(value == value))
        return 0;
    if (value >= limit)
        return static_cast<int>(limit);
    if (value <= -limit)
        return -static_cast<int>(limit);
    return static_cast<int>(value);
}
