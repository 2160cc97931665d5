// The peer of the end-to-end benchmark: lib2geom reads a file of SVG path data with
// Geom::parse_svg_path and takes the exact bounds of the result, the work pathinc does before
// it writes a line. Prints the bounds and the number of curves, so that the work cannot be
// skipped and the result can be compared with pathinc's.
//
//   pathinc_peer_lib2geom FILE   ->  "curves 123456 bounds 0 0 1000 1000"
#include <2geom/pathvector.h>
#include <2geom/svg-path-parser.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pathinc_peer_lib2geom FILE\n");
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "cannot open %s\n", argv[1]);
    return 1;
  }
  std::ostringstream bytes;
  bytes << file.rdbuf();
  try {
    const Geom::PathVector paths = Geom::parse_svg_path(bytes.str().c_str());
    const Geom::OptRect bounds = paths.boundsExact();
    std::printf("curves %zu", paths.curveCount());
    if (bounds) {
      std::printf(" bounds %.9g %.9g %.9g %.9g\n", bounds->left(), bounds->top(), bounds->right(),
                  bounds->bottom());
    } else {
      std::printf(" bounds none\n");
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
