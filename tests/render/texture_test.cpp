// Surface images: only names inside the content folder, size-capped, and every committed
// texture decodes.
#include "engine/render/gl/texture_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/harness.h"

namespace {

namespace fs = std::filesystem;
using engine::gl::LoadTextureImage;
using engine::gl::TextureImage;

// Checks LoadTextureImage from both sides. The first test loads each entry of the repository's
// textures folder by its name relative to the content folder, so a broken file fails with its name
// and reason. The second uses a temporary folder as the content root and asks for names that must
// be refused, checking the reason and that no pixels are left behind.
TEST(TextureImage, EveryCommittedTextureDecodes) {
  std::string content = lanterns::test::SourceDir() + "/content";
  int seen = 0;
  for (const auto& e : fs::directory_iterator(content + "/textures")) {
    TextureImage image;
    std::string why;
    std::string name = "textures/" + e.path().filename().string();
    ASSERT_TRUE(LoadTextureImage(content, name, image, why)) << name << ": " << why;
    EXPECT_GT(image.width, 0);
    // Four bytes a pixel and no row padding: a 64 x 32 image must give 8192 bytes.
    EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width * image.height * 4)) << name;
    ++seen;
  }
  // With an empty folder the loop would pass without checking anything.
  EXPECT_GT(seen, 0);
}

TEST(TextureImage, RefusesNamesOutsideTheFolderAndFilesThatAreNoFitImage) {
  fs::path dir = fs::temp_directory_path() / ("lanterns-textures-" + std::to_string(::getpid()));
  fs::create_directories(dir / "sub");
  std::ofstream(dir / "sub" / "notes.png") << "not an image at all";
  // A PNG header that claims 5000 x 5000 pixels: refused before anything is decoded.
  const unsigned char huge[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0, 0, 0x13, 0x88, 0, 0, 0x13, 0x88, 8, 6, 0, 0, 0, 0, 0, 0, 0};
  std::ofstream(dir / "huge.png", std::ios::binary).write(reinterpret_cast<const char*>(huge), sizeof huge);
  // This file exists one level above the content root, so its refusal must come from the path
  // check and not from a missing file.
  std::ofstream(dir.parent_path() / "outside.png") << "x";
  struct Case {
    const char* name;
    const char* why;
  };
  // "sub/../../outside.png" starts inside the folder but climbs two levels, ending at the same
  // file as "../outside.png".
  for (Case c : {Case{"../outside.png", "inside the content folder"}, Case{"/etc/passwd", "inside the content folder"},
                 Case{"sub/../../outside.png", "inside the content folder"}, Case{"", "inside the content folder"},
                 Case{"sub/missing.png", "no such file"}, Case{"sub/notes.png", "not an image"},
                 Case{"huge.png", "at most 4096 a side"}}) {
    TextureImage image;
    std::string why;
    EXPECT_FALSE(LoadTextureImage(dir.string(), c.name, image, why)) << c.name;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.name << ": " << why;
    EXPECT_TRUE(image.rgba.empty()) << c.name;
  }
  fs::remove(dir.parent_path() / "outside.png");
  fs::remove_all(dir);
}

}  // namespace
