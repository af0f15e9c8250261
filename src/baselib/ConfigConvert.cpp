#include "baselib/ConfigConvert.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>

int ConfigFloatToInt(double value)
{
    if (std::isnan(value))
        return 0;
    // INT_MAX + 1 is exact in double; everything below it truncates into range.
    if (value >= 2147483648.0)
        return INT_MAX;
    if (value <= -2147483649.0)
        return INT_MIN;
    return static_cast<int>(value);
}

float ConfigDoubleToFloat(double value)
{
    if (std::isfinite(value)) {
        if (value > FLT_MAX)
            return FLT_MAX;
        if (value < -FLT_MAX)
            return -FLT_MAX;
    }
    return static_cast<float>(value);
}

int ConfigClampToInt(long long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int ConfigParseInt(const char* text)
{
    // long is 64-bit here, so the 32-bit limits need their own clamp.
    return ConfigClampToInt(std::strtol(text, nullptr, 10));
}

float ConfigParseFloat(const char* text)
{
    return ConfigDoubleToFloat(std::strtod(text, nullptr));
}
