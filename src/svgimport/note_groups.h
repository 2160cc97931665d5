// Notes gathered by cause: each cause is noted once, at the first place it was seen, with the
// other lines it comes from.
//
//   Add("@media passed over", 3, 1); Add("@media passed over", 9, 1); Add("x", 4, 2)
//     -> {3, 1, "@media passed over (also on line 9)"}, {4, 2, "x"}
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace pathinc::svgimport {

struct PlacedNote {
  std::int32_t line = 0;
  std::int32_t column = 0;
  std::string message;
};

class NoteGroups {
 public:
  void Add(std::string cause, std::int32_t line, std::int32_t column);
  // The notes in the order their causes were first seen.
  std::vector<PlacedNote> Take() const;
  bool empty() const { return groups_.empty(); }

 private:
  static constexpr std::size_t kLinesShown = 8;
  struct Group {
    std::string cause;
    std::int32_t line = 0, column = 0;  // the first place
    std::vector<std::int32_t> lines;    // the other lines, the first kLinesShown of them
    std::size_t more = 0;               // places beyond those
  };
  std::map<std::string, std::size_t> index_;
  std::vector<Group> groups_;
};

}  // namespace pathinc::svgimport
