/*
 * Picks the headlines and tags out of the recorded reports, one entry per report in the same
 * order; a report without the lead phrase gets an empty tag, so the indexes still match.
 */
#include "support/scripted_reporter.h"

namespace pathinc::testing {

std::vector<std::string> ScriptedReporter::Headlines() const {
  std::vector<std::string> lines;
  for (const std::string& r : reports) lines.push_back(r.substr(0, r.find("\r\n")));
  return lines;
}

std::vector<std::string> ScriptedReporter::Tags() const {
  static const std::string kLead = "has occurred following execution of ";
  std::vector<std::string> tags;
  for (const std::string& r : reports) {
    std::size_t at = r.find(kLead);
    tags.push_back(at == std::string::npos ? std::string() : r.substr(at + kLead.size(), 8));
  }
  return tags;
}

}  // namespace pathinc::testing
