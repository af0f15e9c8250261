/*
 * Provides the Math object: two tables pair member names with constants and with routines, and
 * fill_math copies both into the object on first use. Functions of one argument share the unary
 * template, while those with two arguments or none have their own routine. Arguments are converted
 * with to_number and results are stored as doubles, so the routines keep no state of their own;
 * only random draws on the shared generator.
 */
#include "swf/as_math.h"

#include <cmath>

#include "swf/swfrt_environment.h"
#include "swf/swfrt_object.h"
#include "swf/vx_random.h"

namespace swfrt {

namespace {

double number_arg(const fn_call& fn, int n)
{
    return fn.arg(n).to_number();
}

// F is a template argument, so each instantiation is a plain function that fits the routine column
// of the table.
template <double (*F)(double)>
void unary(const fn_call& fn)
{
    fn.result->set_double(F(number_arg(fn, 0)));
}

// The standard functions are overloaded for several floating types; these wrappers each have one
// signature, which the template can name without ambiguity.
double c_acos(double x) { return std::acos(x); }
double c_asin(double x) { return std::asin(x); }
double c_atan(double x) { return std::atan(x); }
double c_ceil(double x) { return std::ceil(x); }
double c_cos(double x) { return std::cos(x); }
double c_exp(double x) { return std::exp(x); }
double c_floor(double x) { return std::floor(x); }
double c_log(double x) { return std::log(x); }
double c_sin(double x) { return std::sin(x); }
double c_sqrt(double x) { return std::sqrt(x); }
double c_tan(double x) { return std::tan(x); }
double c_fabs(double x) { return std::fabs(x); }
// Halves round upwards, negative ones too (-2.5 gives -2).
double c_round(double x) { return std::floor(x + 0.5); }

void math_atan2(const fn_call& fn)
{
    // The order is y, then x: (1, -1) gives about 2.356, in the second quadrant.
    fn.result->set_double(std::atan2(number_arg(fn, 0), number_arg(fn, 1)));
}

void math_pow(const fn_call& fn)
{
    // An exponent of zero gives 1 whatever the base, even NaN.
    fn.result->set_double(std::pow(number_arg(fn, 0), number_arg(fn, 1)));
}

// Two arguments only; a NaN on either side gives the second.
void math_max(const fn_call& fn)
{
    const double a = number_arg(fn, 0);
    const double b = number_arg(fn, 1);
    fn.result->set_double(a > b ? a : b);
}

void math_min(const fn_call& fn)
{
    const double a = number_arg(fn, 0);
    const double b = number_arg(fn, 1);
    // As with max, any comparison with NaN is false and picks the second argument: (NaN, 3) gives
    // 3, but (3, NaN) gives NaN.
    fn.result->set_double(a < b ? a : b);
}

// 0 to 1 inclusive: the divisor is 2^32 - 1.
void math_random(const fn_call& fn)
{
    fn.result->set_double(static_cast<double>(vx_random::next_random()) / 4294967295.0);
}

struct constant_row {
    const char* key;
    double value;
};

// Lower case keys suffice because vx_stringi compares without regard to case, so a script's "PI"
// finds "pi".
const constant_row s_constants[] = {
    {"e", 2.718281828459045},     {"ln2", 0.6931471805599453},  {"log2e", 1.4426950408889634},
    {"ln10", 2.302585092994046},  {"log10e", 0.4342944819032518}, {"pi", 3.141592653589793},
    {"sqrt1_2", 0.7071067811865476}, {"sqrt2", 1.4142135623730951},
};

struct function_row {
    const char* key;
    as_c_function_ptr routine;
};

const function_row s_functions[] = {
    {"abs", unary<c_fabs>},   {"acos", unary<c_acos>}, {"asin", unary<c_asin>},   {"atan", unary<c_atan>},
    {"ceil", unary<c_ceil>},  {"cos", unary<c_cos>},   {"exp", unary<c_exp>},     {"floor", unary<c_floor>},
    {"log", unary<c_log>},    {"random", math_random}, {"round", unary<c_round>}, {"sin", unary<c_sin>},
    {"sqrt", unary<c_sqrt>},  {"tan", unary<c_tan>},   {"atan2", math_atan2},     {"max", math_max},
    {"min", math_min},        {"pow", math_pow},
};

void fill_math(as_object& math)
{
    // Reserved before the loops, with room for the 8 constants and 18 functions. Raise it if the
    // tables outgrow 32.
    math.m_members.set_raw_capacity(32);
    for (const constant_row& row : s_constants)
        math.add_fresh_member(vx_stringi(row.key), as_value(row.value));
    for (const function_row& row : s_functions)
        math.add_fresh_member(vx_stringi(row.key), as_value(row.routine));
}

} // namespace

as_object* math_init(player* owner)
{
    as_object* math = new (swf::MEMHINT_DEFAULT) as_object(owner);
    math->fill_members_on_first_use(fill_math);
    return math;
}

} // namespace swfrt
