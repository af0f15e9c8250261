// Seeds of gui_sidebar: each bar kind opened with its list, a selection,
// every order button, paging and drags; records of plain and of damaged
// bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "support/SeedWriter.h"

namespace {

// Commands by their index in the target's list.
enum { kProduction = 0, kTools = 1, kWeapons = 2, kStorage = 3, kBack = 4, kSpecialist = 5, kWarrior = 6,
       kVehicle = 7, kGoodsOut = 8, kFind = 9, kFindSingle = 10, kFindScreen = 11, kFindSector = 12, kLeft = 13,
       kRight = 14, kOpen = 15, kClose = 16, kDistribution = 17 };

struct SStep {
    uint8_t op, a, b;
};

std::vector<uint8_t> Seed(uint8_t bar, uint8_t race, uint8_t fill, const std::vector<SStep>& steps)
{
    std::vector<uint8_t> out{bar, race};
    for (int i = 0; i < 64; ++i)
        out.push_back(static_cast<uint8_t>(fill + i * 29));
    for (const SStep& s : steps) {
        out.push_back(s.op);
        out.push_back(s.a);
        out.push_back(s.b);
    }
    return out;
}

SStep Command(uint8_t command, int argument)
{
    return {0, command, static_cast<uint8_t>(static_cast<int8_t>(argument))};
}

std::vector<SStep> Orders(uint8_t select, int entry)
{
    std::vector<SStep> s = {Command(select, entry), {3, 20, 0}};
    for (int q : {1, 5, 100, -1, -5, 0})
        s.push_back(Command(kProduction, q));
    s.push_back(Command(select, entry + 40));
    s.push_back(Command(select, -3));
    s.push_back(Command(kProduction, 1));
    s.push_back({2, 0, 0});
    s.push_back(Command(kBack, 0));
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    // Bars by their index in the side bar's table.
    w.Add("weapons", Seed(0, 0, 1, Orders(kWeapons, 3)));
    w.Add("tools", Seed(1, 1, 9, Orders(kTools, 6)));
    w.Add("goods_out", Seed(2, 2, 3, {Command(kGoodsOut, 15), Command(kGoodsOut, 28), Command(kGoodsOut, -1),
                                      Command(kGoodsOut, 29), {2, 0, 0}, {5, 40, 60}, {5, 90, 70}}));
    w.Add("storage", Seed(3, 3, 7, {Command(kStorage, 0), Command(kStorage, 22), {2, 0, 0}, {5, 120, 110}}));
    w.Add("soldiers", Seed(4, 0, 11, Orders(kWarrior, 9)));
    w.Add("vehicles", Seed(5, 1, 200, Orders(kVehicle, 2)));
    w.Add("jobs", Seed(6, 2, 5, {Command(kRight, 0), {3, 10, 0}, Command(kRight, 0), Command(kRight, 0),
                                 Command(kRight, 0), Command(kLeft, 0), {3, 5, 0}, {5, 60, 40}}));
    w.Add("specialists", Seed(7, 3, 250, Orders(kSpecialist, 4)));
    w.Add("basic", Seed(8, 0, 128, Orders(kSpecialist, 2)));
    w.Add("goods", Seed(9, 1, 64, {Command(kLeft, 0), Command(kRight, 0), {3, 31, 0}, Command(kOpen, 0),
                                   {2, 0, 0}, {5, 200, 100}}));
    std::vector<SStep> drags = {Command(kDistribution, 3), Command(kDistribution, 3), Command(kDistribution, 9)};
    for (int i = 0; i < 12; ++i)
        drags.push_back({1, static_cast<uint8_t>((i % 6) | (i & 1 ? 0x80 : 0)), static_cast<uint8_t>(i * 23 - 60)});
    drags.push_back(Command(kClose, 0));
    w.Add("distribution", Seed(10, 1, 2, drags));
    w.Add("distribution_damaged", Seed(10, 255, 240, drags));
    w.Add("search", Seed(11, 3, 17, {Command(kFindSingle, 0), Command(kFind, 6), Command(kFindSingle, 0),
                                     Command(kFindScreen, 0), Command(kFindSector, 0), Command(kFind, 9),
                                     Command(kBack, 0), {4, 10, 0}, {1, 0x80, 50}}));
    return w.Finish();
}
