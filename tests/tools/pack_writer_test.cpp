#include "tools/pack_writer.h"

#include <gtest/gtest.h>

namespace sorine::tools {
namespace {

TEST(PackWriter, LaysOutCountNameSizeAndData) {
    PackWriter pack;
    pack.Add("a.bmp", std::string("xyz"));
    pack.Add(std::string(300, 'n'), Bytes{});
    Bytes out = pack.Build();
    ASSERT_EQ(out.size(), 4u + (260 + 4 + 3) + (260 + 4));
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out[4])), "a.bmp");
    EXPECT_EQ(out[4 + 260], 3);
    EXPECT_EQ(std::string(out.begin() + 268, out.begin() + 271), "xyz");
    // An overlong name is cut so that its field still ends in NUL.
    EXPECT_EQ(out[271 + 259], 0);
    EXPECT_EQ(out[271 + 258], 'n');
}

}  // namespace
}  // namespace sorine::tools
