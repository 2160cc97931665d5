// Writes the inputs of the end-to-end benchmark, the same bytes for the same seed:
//
//   pathinc_make_inputs path FILE BYTES SEED   one path of about BYTES bytes, then CR LF
//   pathinc_make_inputs icons DIR COUNT SEED   COUNT icon-sized files DIR/icon00000.txt ...
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "path_gen.h"

namespace {

bool WriteFile(const std::string& name, const std::string& bytes) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "cannot create %s: %s\n", name.c_str(), std::strerror(errno));
    return false;
  }
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (std::fclose(f) != 0 || !ok) {
    std::fprintf(stderr, "cannot write %s\n", name.c_str());
    return false;
  }
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: pathinc_make_inputs path FILE BYTES SEED\n"
               "       pathinc_make_inputs icons DIR COUNT SEED\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return Usage();
  const std::string mode = argv[1];
  const std::string where = argv[2];
  const std::uint64_t amount = std::strtoull(argv[3], nullptr, 10);
  const std::uint64_t seed = std::strtoull(argv[4], nullptr, 10);

  if (mode == "path") {
    std::string data = pathinc::bench::MakePathData(amount, seed);
    data += "\r\n";
    return WriteFile(where, data) ? 0 : 1;
  }
  if (mode == "icons") {
    pathinc::bench::Random sizes(seed);
    for (std::uint64_t i = 0; i < amount; ++i) {
      // Icons of 24 units, 100 to 1500 bytes of path data each.
      pathinc::bench::PathWriter writer(seed * 1000003u + i, 24.0);
      std::string data;
      writer.Fill(data, 100 + sizes.Below(1400));
      data += "\r\n";
      char name[32];
      std::snprintf(name, sizeof name, "/icon%05llu.txt", static_cast<unsigned long long>(i));
      if (!WriteFile(where + name, data)) return 1;
    }
    return 0;
  }
  return Usage();
}
