/*
 * Compares Sha256 and Base64 with known results. Hex makes a digest readable for the table, while
 * Raw passes its bytes on unchanged, so that the last Base64 case runs through both functions.
 */
#include "runtime/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace pathinc {
namespace {

std::string Hex(const std::array<std::uint8_t, 32>& digest) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : digest) {
    // High half first: 0xe3 gives 'e', then '3'.
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

std::string Raw(const std::array<std::uint8_t, 32>& digest) {
  // The length is passed because a digest may contain zero bytes, which would end a C string.
  return std::string(reinterpret_cast<const char*>(digest.data()), digest.size());
}

TEST(Sha256Test, KnownDigests) {
  // The standard's examples, and lengths around the end of a block (55, 56, 64 bytes).
  const struct {
    std::string bytes;
    const char* hex;
  } kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // A failure prints the input's length, which identifies the case without dumping a million
  // characters.
  for (const auto& c : kCases) EXPECT_EQ(Hex(Sha256(c.bytes)), c.hex) << c.bytes.size();
}

TEST(Sha256Test, Base64) {
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foo"), "Zm9v");
  EXPECT_EQ(Base64("foob"), "Zm9vYg==");
  // The bits regroup as 62, 63 and 60, giving "+/8"; this reaches the two symbols outside letters
  // and digits.
  EXPECT_EQ(Base64("\xFB\xFF"), "+/8=");
  EXPECT_EQ(Base64(Raw(Sha256(""))), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
}

}  // namespace
}  // namespace pathinc
