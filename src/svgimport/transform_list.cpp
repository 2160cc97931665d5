/*
 * Turns the text of an SVG transform list into one Affine. ReadTransformList splits the text into
 * names and bracketed arguments, MakeTransform builds each matrix, and the product is gathered
 * from left to right.
 */
#include "svgimport/transform_list.h"

#include <string>
#include <vector>

#include "svgimport/path_data.h"

namespace pathinc::svgimport {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// Names are matched with their letter case and argument count; any other pairing gives false and
// leaves `t` alone.
bool MakeTransform(std::string_view name, const std::vector<double>& v, Affine& t) {
  const std::size_t n = v.size();
  if (name == "matrix" && n == 6) {
    t = {v[0], v[1], v[2], v[3], v[4], v[5]};
  } else if (name == "translate" && (n == 1 || n == 2)) {
    t = Affine::Translate(v[0], n == 2 ? v[1] : 0.0);
  } else if (name == "scale" && (n == 1 || n == 2)) {
    t = Affine::Scale(v[0], n == 2 ? v[1] : v[0]);
  } else if (name == "rotate" && (n == 1 || n == 3)) {
    t = Affine::Rotate(v[0]);
    if (n == 3) {
      // Moves the centre to the origin, turns, and moves back: rotate(90 10 10) keeps (10,10) in
      // place.
      t = Affine::Translate(v[1], v[2]).After(t).After(Affine::Translate(-v[1], -v[2]));
    }
  } else if (name == "skewX" && n == 1) {
    t = Affine::SkewX(v[0]);
  } else if (name == "skewY" && n == 1) {
    t = Affine::SkewY(v[0]);
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool ReadTransformList(std::string_view text, Affine& out) {
  Affine total;
  std::size_t p = 0;
  // Commas count as blanks here, so leading, repeated and trailing ones pass.
  const auto skip = [&] {
    while (p < text.size() && (IsBlank(text[p]) || text[p] == ',')) ++p;
  };
  skip();
  while (p < text.size()) {
    std::size_t name_end = p;
    while (name_end < text.size() && ((text[name_end] >= 'a' && text[name_end] <= 'z') ||
                                      (text[name_end] >= 'A' && text[name_end] <= 'Z'))) {
      ++name_end;
    }
    const std::string_view name = text.substr(p, name_end - p);
    p = name_end;
    while (p < text.size() && IsBlank(text[p])) ++p;
    if (name.empty() || p >= text.size() || text[p] != '(') return false;
    const std::size_t close = text.find(')', p);
    if (close == std::string_view::npos) return false;
    std::vector<double> values;
    if (!ReadNumberList(text.substr(p + 1, close - p - 1), values)) return false;
    Affine t;
    if (!MakeTransform(name, values, t)) return false;
    // The rightmost transform acts first: "translate(10) scale(2)" takes x = 1 to 2, then to 12.
    total = total.After(t);
    p = close + 1;
    skip();
  }
  // Set only on success; a bad list leaves the caller's value untouched.
  out = total;
  return true;
}

}  // namespace pathinc::svgimport
