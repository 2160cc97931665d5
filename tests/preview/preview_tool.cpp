// preview_tool FOLDER PAGE: converts FOLDER/input/*.txt as the batch driver does (path data,
// geometry, bounds, normalisation), draws each figure with the path-data consumer and writes
// the preview page to PAGE. Run-time reports are collected into the tiles and answered OK.
// A figure that has input/<figure>.svg beside it is shown as imported: that file is its
// original and the "# " lines of its .txt are its notes.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "conversion/converter.h"
#include "driver/host_files.h"
#include "preview/preview_page.h"
#include "preview/svg_path_consumer.h"
#include "runtime/errors.h"

namespace {

using namespace pathinc;

class CollectingReporter final : public Reporter {
 public:
  ReportAnswer Show(std::string_view report_text) override {
    std::string text(report_text);
    for (std::size_t at; (at = text.find('\r')) != std::string::npos;) text.erase(at, 1);
    reports.push_back(std::move(text));
    return ReportAnswer::kContinue;
  }
  std::vector<std::string> reports;
};

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AddImported(PreviewTile& tile, const std::string& file_name) {
  const std::filesystem::path svg = std::filesystem::path("input") / (tile.figure + ".svg");
  if (!std::filesystem::is_regular_file(svg)) return;
  tile.original = PreviewOriginal{};
  tile.original->markup = ReadWhole(svg);
  std::ifstream txt(std::filesystem::path("input") / file_name, std::ios::binary);
  std::string line;
  while (std::getline(txt, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("# ", 0) == 0) tile.notes.push_back(line.substr(2));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: preview_tool FOLDER PAGE\n";
    return 2;
  }
  const std::filesystem::path page_path = std::filesystem::absolute(argv[2]);
  std::filesystem::current_path(argv[1]);

  NameTag tag("PREVIEW ");
  std::vector<PreviewTile> tiles;
  {
    CollectingReporter reporter;
    ScopedReporter scoped(reporter);
    Converter converter;
    if (!converter.ready()) return 1;

    InputSearch search;
    std::string file_name;
    while (search.Next(file_name)) {
      reporter.reports.clear();
      PreviewTile tile;
      tile.file_name = file_name;
      tile.figure = file_name.substr(0, file_name.find('.'));
      tile.sub_name = PreviewSubName(tile.figure);
      tile.function_name = PreviewFunctionName(tile.figure);

      DataFile file;
      file.OpenForReading(InputFilePath(file_name));
      file.ReadLine(tile.path_data);
      file.Close();

      SvgPathConsumer consumer;
      ConversionHooks hooks;
      hooks.events = &consumer;
      const Conversion conversion = converter.Convert(tile.path_data, tile.figure, hooks);
      tile.bounds = NormaliseBounds(conversion.bounds, conversion.normalisation);
      tile.complete = conversion.complete;
      tile.figure_count = consumer.figure_count();
      tile.segment_count = consumer.segment_count();
      tile.d = consumer.TakePathData();
      tile.reports = reporter.reports;
      AddImported(tile, file_name);
      tiles.push_back(std::move(tile));
    }
  }
  // Outside the collecting reporter: a failing write is reported as the program reports it.
  WritePreviewPage(page_path.string(), PreviewPage(tiles));
  std::cout << "preview_tool: " << tiles.size() << " figures -> " << page_path.string() << "\n";
  return 0;
}
