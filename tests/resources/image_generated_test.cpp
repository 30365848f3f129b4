// Files written by ImageMagick and Pillow, of the kinds those tools choose
// for ordinary pictures, against independent decodes of each.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host/GameFiles.h"
#include "resources/Image32.h"
#include "support/NetpbmImage.h"

namespace talvon {
namespace {

TEST(ImageReaders, FilesFromTodaysToolsMatchTheirReferences) {
  int checked = 0;
  for (const char* folder : {"png", "bmp", "pcx"}) {
    const std::string dir = std::string(TALVON_TEST_DATA) + "/generated/" + folder;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      const std::string path = entry.path().string();
      if (entry.path().extension() == ".pam") continue;
      SCOPED_TRACE(path);
      Image32 image, ref;
      ASSERT_TRUE(test::LoadNetpbm(path + ".ref.pam", ref));
      ASSERT_TRUE(image.Load(host::GameFiles(), path));
      ASSERT_EQ(image.GetWidth(), ref.GetWidth());
      ASSERT_EQ(image.GetHeight(), ref.GetHeight());
      for (int y = 0; y < ref.GetHeight(); ++y) {
        for (int x = 0; x < ref.GetWidth(); ++x) ASSERT_EQ(image.GetPixel(x, y), ref.GetPixel(x, y)) << x << "," << y;
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 22);
}

}  // namespace
}  // namespace talvon
