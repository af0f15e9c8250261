// flash.geom Point and Matrix, traced by scripts on the real player.
#include <gtest/gtest.h>

#include "avm1_fixture.h"
#include "avm1_script.h"

namespace swfrt_test {
namespace {

using namespace script;

std::string point(const std::string& x, const std::string& y)
{
    return make(geom(), "Point", {lit(x), lit(y)});
}

std::string matrix(const std::vector<std::string>& values)
{
    std::vector<std::string> pushed;
    for (const std::string& v : values)
        pushed.push_back(lit(v));
    return make(geom(), "Matrix", pushed);
}

// Traces "x,y" of the point expression.
std::string trace_xy(const std::string& p)
{
    // The point is stored in q first, so an expression with side effects runs once although two
    // members are read. Scripts that use q for themselves lose its value here.
    return set_var("q", p) + trace(member(var("q"), "x") + str(",") + "add_t\n" + member(var("q"), "y") + "add_t\n");
}

TEST(AsGeometry, Point)
{
    // The point (3, 4) has length 5, so normalize(10) doubles it to (6, 8). A length of 0 leaves
    // the point alone, while normalizing (0, 0) divides zero by zero and gives NaN. The
    // constructor wants exactly two arguments; one or three give (0, 0). length is computed on
    // reading, so writing it has no effect, and after x becomes the text "0" it is 4. Methods
    // called on an object that is no point return undefined.
    const std::string p = set_var("p", point("3", "4"));
    expect_traces({
        {p + trace(member(var("p"), "length")), "5\n"},
        {p + trace(member(var("p"), "X")), "3\n"},
        {p + statement(call(var("p"), "normalize", {lit("10")})) + trace_xy(var("p")), "6,8\n"},
        {p + statement(call(var("p"), "normalize", {lit("0")})) + trace_xy(var("p")), "3,4\n"},
        {set_var("p", point("0", "0")) + statement(call(var("p"), "normalize", {lit("1")})) + trace_xy(var("p")),
         "NaN,NaN\n"},
        {trace_xy(make(geom(), "Point", {lit("1")})), "0,0\n"},
        {trace_xy(make(geom(), "Point", {lit("1"), lit("2"), lit("3")})), "0,0\n"},
        {p + set_member(var("p"), "length", lit("7")) + trace(member(var("p"), "length")), "5\n"},
        {p + set_member(var("p"), "x", str("0")) + trace(member(var("p"), "length")), "4\n"},
        {p + trace_xy(call(var("p"), "add", {point("1", "2")})), "4,6\n"},
        {p + trace_xy(call(var("p"), "subtract", {point("1", "2")})), "2,2\n"},
        {p + trace(call(var("p"), "add", {lit("5")})), "undefined\n"},
        {p + set_var("o", make_global("Object")) + set_member(var("o"), "f", member(var("p"), "add")) +
             trace(call(var("o"), "f", {point("1", "1")})),
         "undefined\n"},
    });
}

TEST(AsGeometry, Matrix)
{
    // With arguments a, b, c, d, tx, ty the result is x' = a*x + b*y + tx and y' = c*x + d*y + ty.
    // Translating by (5, 7) and then scaling by 2 takes (1, 1) to ((1 + 5) * 2, (1 + 7) * 2) =
    // (12, 16). After the quarter turn x is only near 0, so it is compared with a small bound
    // instead of printed. A matrix whose four factors are 0 has no inverse; invert then leaves the
    // identity with the translation negated, so (1, 1) goes to (1 - 5, 1 - 7). Missing or wrong
    // arguments to translate and concat leave the matrix unchanged, and a clone does not follow
    // later changes to its source.
    const std::string m = set_var("m", matrix({}));
    expect_traces({
        {trace_xy(call(matrix({}), "transformPoint", {point("3", "4")})), "3,4\n"},
        // The second argument feeds the x result, the third the y result.
        {trace_xy(call(matrix({"1", "2", "3", "4", "0", "0"}), "transformPoint", {point("1", "0")})), "1,3\n"},
        {trace_xy(call(matrix({"1", "2", "3", "4", "0", "0"}), "transformPoint", {point("0", "1")})), "2,4\n"},
        {trace_xy(call(matrix({"2", "0", "0", "2", "10", "20"}), "transformPoint", {point("1", "1")})), "12,22\n"},
        // The scale applies after the translation.
        {m + statement(call(var("m"), "translate", {lit("5"), lit("7")})) +
             statement(call(var("m"), "scale", {lit("2"), lit("2")})) +
             trace_xy(call(var("m"), "transformPoint", {point("1", "1")})),
         "12,16\n"},
        {m + statement(call(var("m"), "rotate", {lit("1.5707963267949")})) +
             set_var("q", call(var("m"), "transformPoint", {point("1", "0")})) + trace(member(var("q"), "y")) +
             trace(member(var("q"), "x") + lit("0.000001") + "lt_t\n"),
         "1\ntrue\n"},
        {set_var("m", matrix({"0", "0", "0", "0", "5", "7"})) + statement(call(var("m"), "invert")) +
             trace_xy(call(var("m"), "transformPoint", {point("1", "1")})),
         "-4,-6\n"},
        {set_var("m", matrix({"2", "0", "0", "4", "0", "0"})) + statement(call(var("m"), "invert")) +
             trace_xy(call(var("m"), "transformPoint", {point("2", "4")})),
         "1,1\n"},
        {m + statement(call(var("m"), "translate", {lit("5")})) + statement(call(var("m"), "concat", {lit("5")})) +
             trace_xy(call(var("m"), "transformPoint", {point("1", "1")})),
         "1,1\n"},
        {m + statement(call(var("m"), "concat", {matrix({"1", "0", "0", "1", "3", "4"})})) +
             set_var("c", call(var("m"), "clone")) + statement(call(var("m"), "translate", {lit("1"), lit("1")})) +
             trace_xy(call(var("c"), "transformPoint", {point("0", "0")})),
         "3,4\n"},
        // Non-finite arguments become 0.
        {trace_xy(call(matrix({"1", "0", "0", "1", "\"x\"", "undefined"}), "transformPoint", {point("1", "1")})),
         "1,1\n"},
        {m + trace(call(var("m"), "transformPoint", {lit("1")})), "undefined\n"},
    });
}

} // namespace
} // namespace swfrt_test
