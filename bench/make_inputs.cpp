// Writes the inputs of the end-to-end benchmark, the same bytes for the same seed:
//
//   pathinc_make_inputs path FILE BYTES SEED   one path of about BYTES bytes, then CR LF
//   pathinc_make_inputs icons DIR COUNT SEED   COUNT icon-sized files DIR/icon00000.txt ...
//   pathinc_make_inputs svg IN OUT             the first line of IN as SVG path data (for a
//                                              peer that reads SVG's grammar)
//   pathinc_make_inputs bounds IN              pathinc's exact bounds of the first line of IN,
//                                              "left top right bottom"
//
// The SVG form describes the same figure: it is written from pathinc's own reading of the
// commands (every point as the float pathinc builds with, smooth curves with their control
// points spelt out, arcs with both radii and the sweep flag in SVG's sense), so a peer that
// parses it measures the same geometry.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "d2d/d2d_helper.h"
#include "path_gen.h"
#include "pathdata/command_walk.h"
#include "pathdata/path_builder.h"
#include "pathdata/scanner.h"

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

// The drawing events of pathinc's command walk written as absolute SVG path commands.
class SvgWriter {
 public:
  explicit SvgWriter(std::string& out) : out_(out) {}
  void SetFillMode(D2D1_FILL_MODE) {}
  void BeginFigure(const D2D1_POINT_2F& p) {
    Letter('M');
    Point(p);
  }
  void EndFigure(pathinc::FigureEnd why) {
    if (why == pathinc::FigureEnd::kClose) Letter('Z');
  }
  void AddLine(const D2D1_POINT_2F& p) {
    Letter('L');
    Point(p);
  }
  void AddBezier(const D2D1_BEZIER_SEGMENT& b) {
    Letter('C');
    Point(b.point1);
    Point(b.point2);
    Point(b.point3);
  }
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT& q) {
    Letter('Q');
    Point(q.point1);
    Point(q.point2);
  }
  void AddArc(const D2D1_ARC_SEGMENT& a) {
    Letter('A');
    Number(a.size.width);
    Number(a.size.height);
    Number(a.rotationAngle);
    out_ += a.arcSize == D2D1_ARC_SIZE_LARGE ? " 1" : " 0";
    // SVG's sweep flag 1 is the clockwise turn on a y-down page.
    out_ += a.sweepDirection == D2D1_SWEEP_DIRECTION_CLOCKWISE ? " 1" : " 0";
    Point(a.point);
  }

 private:
  void Letter(char c) {
    if (!out_.empty()) out_ += ' ';
    out_ += c;
  }
  void Number(float v) {
    // The shortest text that reads back as the same float.
    char text[32];
    text[0] = ' ';
    const auto end = std::to_chars(text + 1, text + sizeof text, v).ptr;
    out_.append(text, end);
  }
  void Point(const D2D1_POINT_2F& p) {
    Number(p.x);
    Number(p.y);
  }
  std::string& out_;
};

std::string FirstLine(const std::string& in) {
  std::ifstream file(in, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  const std::string data = bytes.str();
  return data.substr(0, data.find_first_of("\r\x1a"));
}

int PrintBounds(const std::string& in) {
  pathinc::ComPtr<ID2D1Factory> factory;
  if (D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory) != 0) {
    return 1;
  }
  pathinc::ComPtr<ID2D1PathGeometry> geometry;
  pathinc::Reports reports;  // a path that runs short reads 0
  pathinc::SvgToPath(geometry, factory, FirstLine(in), 0.0f, 0.0f, 0.0f, reports);
  D2D1_MATRIX_3X2_F identity = pathinc::CD2D1Helper().Identity();
  D2D1_RECT_F bounds{0.0f, 0.0f, 0.0f, 0.0f};
  if (geometry) geometry->GetBounds(&identity, &bounds);
  std::printf("%.9g %.9g %.9g %.9g\n", static_cast<double>(bounds.left),
              static_cast<double>(bounds.top), static_cast<double>(bounds.right),
              static_cast<double>(bounds.bottom));
  return 0;
}

int WriteSvg(const std::string& in, const std::string& out) {
  const std::string data = FirstLine(in);
  pathinc::TokenList tokens;
  pathinc::ScanPathTokens(data, tokens);
  std::string svg;
  svg.reserve(data.size() * 2);
  SvgWriter writer(svg);
  pathinc::Reports reports;  // a path that runs short reads 0: nothing to say here
  if (!pathinc::WalkCommands(tokens, pathinc::Normalisation{}, writer, reports).complete) {
    std::fprintf(stderr, "%s: a token stands where a command is expected\n", in.c_str());
    return 1;
  }
  svg += '\n';
  return WriteFile(out, svg) ? 0 : 1;
}

int Usage() {
  std::fprintf(stderr,
               "usage: pathinc_make_inputs path FILE BYTES SEED\n"
               "       pathinc_make_inputs icons DIR COUNT SEED\n"
               "       pathinc_make_inputs svg IN OUT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "svg") return WriteSvg(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "bounds") return PrintBounds(argv[2]);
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
    std::vector<std::string> icons = pathinc::bench::MakeIcons(amount, seed);
    for (std::uint64_t i = 0; i < amount; ++i) {
      std::string& data = icons[i];
      data += "\r\n";
      if (!WriteFile(where + "/" + pathinc::bench::IconFigure(i) + ".txt", data)) return 1;
    }
    return 0;
  }
  return Usage();
}
