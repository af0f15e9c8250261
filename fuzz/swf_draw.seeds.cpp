// Seeds: a red triangle, a NaN start then a curve, non-finite and huge
// coordinates, widths and colours, a clear between paths, and cuts.
#include <string>

#include "support/SeedWriter.h"

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    // Method bytes: 0 moveTo, 1 lineTo, 2 curveTo, 3 beginFill, 4 lineStyle,
    // 5 endFill, 6 clear, 7 lineStyle(). Value bytes index the target's table:
    // 0 NaN, 1 inf, 2 -inf, 3 1e300, 4 -1e300, 5 3.5e38, 6 1e9, 7 -1e9,
    // 8 0, 9 1, 10 100, 11 -100, 12 0.5, 13 undefined, 14 "abc", 15 red.
    const std::vector<uint8_t> triangle = {3, 15, 1, 10, 8, 1, 10, 10, 5};
    seeds.Add("triangle", triangle);
    seeds.Add("nan-start-curve", std::vector<uint8_t>{0, 13, 8, 2, 10, 10, 9, 8});
    seeds.Add("non-finite", std::vector<uint8_t>{4, 1, 15, 12, 3, 15, 0, 0, 1, 1, 2, 2, 2, 1, 0, 0, 1, 5});
    seeds.Add("huge", std::vector<uint8_t>{4, 5, 15, 10, 3, 15, 1, 3, 4, 2, 6, 7, 5, 7, 5, 1, 5, 6, 5});
    seeds.Add("clear-between", std::vector<uint8_t>{3, 15, 1, 10, 8, 6, 1, 8, 10, 7, 2, 11, 11, 10, 10, 5});
    seeds.Add("odd-values", std::vector<uint8_t>{4, 14, 14, 14, 3, 14, 0, 14, 12, 2, 12, 13, 14, 12, 5});
    for (size_t cut = 1; cut < triangle.size(); cut += 2)
        seeds.Add("triangle-cut" + std::to_string(cut),
                  std::vector<uint8_t>(triangle.begin(), triangle.begin() + static_cast<long>(cut)));
    return seeds.Finish();
}
