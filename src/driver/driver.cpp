#include "driver/driver.h"

#include <string>
#include <utility>

#include "conversion/converter.h"
#include "driver/batch_observer.h"
#include "driver/host_files.h"
#include "runtime/errors.h"
#include "runtime/large_buffer.h"

namespace pathinc {
namespace {

// The text before the first "." of the file name; the whole name when it has none.
std::string_view FigureName(std::string_view file_name) {
  return file_name.substr(0, file_name.find('.'));
}

}  // namespace

std::string_view PathDataOf(std::string_view first_line) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (first_line.starts_with(kByteOrderMark)) first_line.remove_prefix(kByteOrderMark.size());
  return first_line;
}

std::int32_t WinMain(InstanceHandle, InstanceHandle, const char*, std::int32_t) {
  NameTag tag("WINMAIN ");
  RemoveStrayOutputTemporaries();
  Converter converter;
  if (!converter.ready()) return 0;

  DataFile file;
  std::string file_name;
  std::string path_data;
  InputSearch search;
  BatchObserver& observer = CurrentBatchObserver();
  while (search.Next(file_name)) {
    observer.FileStarted(file_name, FigureName(file_name));
    file.OpenForReading(InputFilePath(file_name));
    file.ReadLine(path_data);
    file.Close();
    observer.FirstLineRead(path_data);

    const std::string_view figure = FigureName(file_name);
    Conversion converted =
        converter.Convert(PathDataOf(path_data), figure, observer.ConversionHooksFor());
    observer.FileConverted(converted);

    file.OpenForWriting(OutputFilePath(figure));
    // The text is dropped once written: its memory may serve the file's cache meanwhile.
    DiscardWhileWriting(std::move(converted.text),
                        [&file](std::string_view text) { file.Write(text); });
    file.Write("\r\n");
    file.Close();
    observer.FileDone();
  }
  return 0;
}

}  // namespace pathinc
