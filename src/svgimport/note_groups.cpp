/*
 * Gathers notes by cause: a map leads from each cause to its index in a vector kept in first-seen
 * order. Add folds a repeated cause into its entry, and Take words the entries without changing
 * them, so it can be called again.
 */
#include "svgimport/note_groups.h"

#include <algorithm>
#include <utility>

namespace pathinc::svgimport {

void NoteGroups::Add(std::string cause, std::int32_t line, std::int32_t column) {
  // The map copies the cause as its key, so it can still be moved into the group below; the size
  // taken here is the index that push_back then fills.
  auto [at, first] = index_.try_emplace(cause, groups_.size());
  if (first) {
    groups_.push_back({std::move(cause), line, column, {}, 0});
    return;
  }
  Group& group = groups_[at->second];
  if (line == group.line ||
      std::find(group.lines.begin(), group.lines.end(), line) != group.lines.end()) {
    return;
  }
  if (group.lines.size() < kLinesShown) {
    group.lines.push_back(line);
  } else {
    ++group.more;
  }
}

std::vector<PlacedNote> NoteGroups::Take() const {
  std::vector<PlacedNote> out;
  for (const Group& g : groups_) {
    std::string message = g.cause;
    if (!g.lines.empty()) {
      message += " (also on line";
      message += g.lines.size() > 1 || g.more > 0 ? "s" : "";
      for (std::size_t i = 0; i < g.lines.size(); ++i) {
        message += (i == 0 ? " " : ", ") + std::to_string(g.lines[i]);
      }
      if (g.more > 0) message += " and " + std::to_string(g.more) + " more";
      message += ")";
    }
    out.push_back({g.line, g.column, std::move(message)});
  }
  return out;
}

}  // namespace pathinc::svgimport
