// SHA-256 of a byte string (FIPS 180-4).
//
//   Sha256("abc") -> ba7816bf 8f01cfea 414140de 5dae2223 b00361a3 96177a9c b410ff61 f20015ad
//   Base64(Sha256("")) -> "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pathinc {

std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

// The standard Base64 text of `bytes`, with "=" padding.
std::string Base64(std::string_view bytes);

}  // namespace pathinc
