#include "svgimport/fill_orientation.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace pathinc::svgimport {
namespace {

struct Contour {
  std::vector<Point> points;
  double area = 0;  // signed
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Contour Flattened(const Subpath& subpath) {
  Contour c;
  c.points.push_back(subpath.start);
  Point from = subpath.start;
  for (const Segment& s : subpath.segments) {
    Flatten(s, from, c.points);
    from = s.end;
  }
  c.x0 = c.x1 = subpath.start.x;
  c.y0 = c.y1 = subpath.start.y;
  for (std::size_t i = 0; i < c.points.size(); ++i) {
    const Point p = c.points[i], q = c.points[(i + 1) % c.points.size()];
    c.area += (p.x * q.y - q.x * p.y) / 2;
    c.x0 = std::min(c.x0, p.x);
    c.x1 = std::max(c.x1, p.x);
    c.y0 = std::min(c.y0, p.y);
    c.y1 = std::max(c.y1, p.y);
  }
  return c;
}

// Whether p lies inside the polygon (crossing number).
bool Inside(const Contour& c, Point p) {
  bool in = false;
  const std::size_t n = c.points.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const Point a = c.points[i], b = c.points[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
      in = !in;
    }
  }
  return in;
}

double Orient(Point a, Point b, Point c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Whether the edges ab and cd cross at a point inside both.
bool Cross(Point a, Point b, Point c, Point d) {
  const double o1 = Orient(a, b, c), o2 = Orient(a, b, d);
  const double o3 = Orient(c, d, a), o4 = Orient(c, d, b);
  return ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
}

bool AnyCrossing(const std::vector<Contour>& contours) {
  for (std::size_t i = 0; i < contours.size(); ++i) {
    const Contour& u = contours[i];
    const std::size_t n = u.points.size();
    for (std::size_t j = i; j < contours.size(); ++j) {
      const Contour& v = contours[j];
      if (u.x1 < v.x0 || v.x1 < u.x0 || u.y1 < v.y0 || v.y1 < u.y0) continue;
      const std::size_t m = v.points.size();
      for (std::size_t a = 0; a < n; ++a) {
        const Point p = u.points[a], q = u.points[(a + 1) % n];
        for (std::size_t b = i == j ? a + 2 : 0; b < m; ++b) {
          if (i == j && (b + 1) % m == a) continue;  // neighbours share a point
          if (Cross(p, q, v.points[b], v.points[(b + 1) % m])) return true;
        }
      }
    }
  }
  return false;
}


}  // namespace

OrientResult OrientForNonzero(Outline& outline, bool nonzero, std::size_t& budget) {
  OrientResult result;
  std::vector<Contour> contours;
  std::size_t edges = 0;
  for (const Subpath& s : outline) {
    contours.push_back(Flattened(s));
    edges += contours.back().points.size();
  }
  // The work, counted in doubles so that no product overflows.
  const double k = static_cast<double>(contours.size()), e = static_cast<double>(edges);
  const double work = e * e / 2 + k * (k + e);
  if (work > static_cast<double>(budget)) {
    result.checked = false;
    result.exact = false;
  } else {
    budget -= static_cast<std::size_t>(work);
    if (AnyCrossing(contours)) result.exact = false;
  }
  // Nonzero contours that cross have no nesting to go by, nor has an outline beyond the
  // budget: wound as a whole, so that the larger part of the area winds negatively (exact
  // when the windings all have one sign).
  if (!result.checked || (!result.exact && nonzero)) {
    double total = 0;
    for (const Contour& c : contours) total += c.area;
    if (total > 0) {
      for (Subpath& s : outline) s = Reversed(s);
    }
    return result;
  }
  // Each contour's region (inside it, outside the contours it holds): the winding there, and
  // whether the element's rule fills it; its parent is the smallest contour holding it.
  const std::size_t n = contours.size();
  std::vector<long> parent(n, -1);
  for (std::size_t i = 0; i < n; ++i) {
    const Contour& c = contours[i];
    const Point probe = c.points.size() > 1
                            ? Point{(c.points[0].x + c.points[1].x) / 2,
                                    (c.points[0].y + c.points[1].y) / 2}
                            : c.points[0];
    for (std::size_t j = 0; j < n; ++j) {
      const Contour& o = contours[j];
      if (j == i || std::fabs(o.area) <= std::fabs(c.area)) continue;
      if (probe.x < o.x0 || probe.x > o.x1 || probe.y < o.y0 || probe.y > o.y1) continue;
      if (!Inside(contours[j], probe)) continue;
      if (parent[i] < 0 || std::fabs(contours[j].area) < std::fabs(contours[parent[i]].area)) {
        parent[i] = static_cast<long>(j);
      }
    }
  }
  // Parents before children: by decreasing size.
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return std::fabs(contours[a].area) > std::fabs(contours[b].area);
  });
  std::vector<long> winding(n, 0);
  std::vector<int> depth(n, 0);
  std::vector<bool> filled(n, false);
  Outline out;
  for (const std::size_t i : order) {
    const long p = parent[i];
    const long own = contours[i].area < 0 ? 1 : contours[i].area > 0 ? -1 : 0;
    winding[i] = (p >= 0 ? winding[p] : 0) + own;
    depth[i] = p >= 0 ? depth[p] + 1 : 0;
    filled[i] = nonzero ? winding[i] != 0 : depth[i] % 2 == 0;
  }
  for (std::size_t i = 0; i < n; ++i) {
    const long p = parent[i];
    const long own = contours[i].area < 0 ? 1 : contours[i].area > 0 ? -1 : 0;
    const bool parent_filled = p >= 0 && filled[p];
    if (own == 0 || filled[i] == parent_filled) continue;  // it changes nothing filled
    // Round what is filled: negative area; round a hole: positive.
    const bool want_negative = filled[i];
    if ((contours[i].area < 0) == want_negative) {
      out.push_back(std::move(outline[i]));
    } else {
      out.push_back(Reversed(outline[i]));
    }
  }
  outline = std::move(out);
  return result;
}

}  // namespace pathinc::svgimport
