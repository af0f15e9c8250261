// Seeds for texture_load: an options byte, then texture files of every
// pixel type from the project's texture writer, whole and damaged.
#include <string>
#include <vector>

#include "support/SeedWriter.h"
#include "texwriter/PvrWriter.h"

namespace {

// Bit 0 of the options makes the target map the file, bit 1 pretends the PVRTC extension, and bit
// 2 passes 1 as the last argument of the texture's constructor.
std::vector<uint8_t> With(uint8_t options, const std::vector<uint8_t>& file)
{
    std::vector<uint8_t> out{options};
    out.insert(out.end(), file.begin(), file.end());
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    SeedWriter w(argc, argv);
    texwriter::CRgbaPicture picture(16, 8, {200, 40, 90, 255});
    picture.Fill(0, 0, 8, 4, {10, 250, 30, 128});
    for (int type : {1, 16, 17, 18, 19, 21, 22, 23, 24, 25}) {
        const std::vector<uint8_t> file = texwriter::BuildPvrTexture(type, picture, 1, type == 25);
        // 0 to 3 are the four combinations of mapping and extension; 5 is mapped, without the
        // extension, and with the constructor argument set.
        for (uint8_t options : {0, 1, 2, 3, 5})
            w.Add("type" + std::to_string(type) + "_options" + std::to_string(options), With(options, file));
        const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<long>(file.size() / 2));
        w.Add("type" + std::to_string(type) + "_cut", With(1, cut));
    }
    texwriter::SPvrFileOptions o;
    o.width = 16;
    o.height = 8;
    o.headerSize = 40;
    // The 512 data bytes are 16 * 8 * 4, one level at four bytes per pixel, so the damage is in
    // the header and not in the amount of data.
    w.Add("bad_size_byte", With(1, texwriter::BuildPvrFile(o, std::vector<uint8_t>(512, 7))));
    // The options object is shared by the three damaged files, so the header size is put back
    // before the next field is changed.
    o.headerSize = 52;
    o.dataSize = 0x7FFFFFFF;
    w.Add("huge_data_size", With(0, texwriter::BuildPvrFile(o, std::vector<uint8_t>(512, 7))));
    o.dataSize = -1;
    o.mipCount = 0xFFFFFFFFu;
    w.Add("huge_mip_count", With(3, texwriter::BuildPvrFile(o, std::vector<uint8_t>(512, 7))));
    w.Add("tag_only", With(1, std::vector<uint8_t>{'B', 'T', 'E', 'X', 'p', 'v', 'r', 0}));
    // The options byte has to be there, since the target returns at once on no input; what it then
    // opens is a file of zero bytes.
    w.Add("empty", std::vector<uint8_t>{1});
    return w.Finish();
}
