// A look at the current directory before a run: which folders are there, how many input files
// the batch will take, and which SVG files it will pass over.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pathinc {

struct FolderSurvey {
  std::string directory;               // the current directory, in the host's form
  bool has_input = false;              // input/ is a folder
  bool has_output = false;             // output/ is a folder
  std::size_t text_files = 0;          // input/*.txt that the batch takes
  std::vector<std::string> svg_files;  // names of input/*.svg (any letter case), sorted
  // Names of input/*.txt and input/*.svg that are no regular file (nor a link to one): folders,
  // pipes, devices, sockets, links to nowhere. Sorted; passed over by the batch and the import.
  std::vector<std::string> special_files;
};

FolderSurvey SurveyCurrentFolder();

// A key that two figure names share exactly when they name the same output file: the names
// themselves on Linux, their upper-case forms on Windows, whose file names ignore letter case.
std::string OutputFileKey(std::string_view figure);

// Makes `directory` the current directory; on failure, the system's reason.
bool ChangeDirectory(const std::string& directory, std::string& reason);

}  // namespace pathinc
