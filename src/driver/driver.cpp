#include "driver/driver.h"

#include <memory>
#include <new>
#include <string>

#include "codegen/generator.h"
#include "d2d/d2d_helper.h"
#include "driver/host_files.h"
#include "driver/normalisation.h"
#include "pathdata/path_builder.h"
#include "runtime/errors.h"
#include "runtime/large_buffer.h"

namespace pathinc {
namespace {

// The text before the first "." of the file name; the whole name when it has none.
std::string_view FigureName(std::string_view file_name) {
  return file_name.substr(0, file_name.find('.'));
}

}  // namespace

std::int32_t WinMain(InstanceHandle, InstanceHandle, const char*, std::int32_t) {
  NameTag tag("WINMAIN ");
  RemoveStrayOutputTemporaries();
  ComPtr<ID2D1Factory> factory;
  if (D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, factory) != S_OK) return 0;
  std::unique_ptr<CD2D1Helper> helper(new (std::nothrow) CD2D1Helper);
  if (!helper) return 0;

  ComPtr<ID2D1PathGeometry> geometry;
  D2D1_RECT_F bounds{0.0f, 0.0f, 0.0f, 0.0f};
  DataFile file;
  std::string file_name;
  std::string path_data;
  InputSearch search;
  while (search.Next(file_name)) {
    file.OpenForReading(InputFilePath(file_name));
    file.ReadLine(path_data);
    file.Close();

    SvgToPath(geometry, factory, path_data, 0.0f, 0.0f, 0.0f);
    D2D1_MATRIX_3X2_F identity = helper->Identity();
    if (geometry) geometry->GetBounds(&identity, &bounds);
    geometry.Reset();  // nothing else uses this file's geometry

    const Normalisation n = NormalisationFromBounds(bounds);
    const std::string_view figure = FigureName(file_name);
    std::string text = SvgToCode(path_data, n.scale, n.offset_x, n.offset_y, figure);

    file.OpenForWriting(OutputFilePath(figure));
    {
      // The text is dropped once written: its memory may serve the file's cache meanwhile.
      DiscardWhileWriting discard(text);
      file.Write(text);
    }
    file.Write("\r\n");
    file.Close();
  }
  return 0;
}

}  // namespace pathinc
