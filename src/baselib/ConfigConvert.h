#pragma once
// Conversions between the kinds of configuration values. Values come from
// text files, so out-of-range numbers saturate instead of being undefined.
#include <cstdint>

// Toward zero; beyond the 32-bit range the nearest limit; NaN gives 0.
int ConfigFloatToInt(double value);
// Nearest float; finite values beyond the float range give +-FLT_MAX.
float ConfigDoubleToFloat(double value);
// A 64-bit integer clamped to the 32-bit range.
int ConfigClampToInt(long long value);

// strtol in base 10 clamped to 32 bits: optional blanks and sign, decimal
// digits, stops at the first other character; no digits give 0.
int ConfigParseInt(const char* text);
// strtod narrowed to float (saturating); no number gives 0.
float ConfigParseFloat(const char* text);
