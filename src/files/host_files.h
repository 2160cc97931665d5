// The file system as the batch driver sees it: the search of the input folder and the one data
// file that is open at a time. Failures raise run-time errors (the numbers of file_errors.h) on
// the reports the file was made with; the failed call has had no effect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/errors.h"

namespace pathinc {

// "input" + separator + name, and "output" + separator + figure + ".inc", in the host's form.
std::string InputFilePath(std::string_view file_name);
std::string OutputFilePath(std::string_view figure_name);

// The search for the input files: ordinary files of the input folder whose names end in
// ".txt" (letter case aside), or in another suffix such as ".svg". No folder, or no match,
// yields no name.
class InputSearch {
 public:
  InputSearch() : InputSearch(".txt") {}
  explicit InputSearch(std::string_view suffix);
  ~InputSearch();
  InputSearch(const InputSearch&) = delete;
  InputSearch& operator=(const InputSearch&) = delete;

  // The next file name (without folder); false when there is none left.
  bool Next(std::string& name);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Named temporaries of outputs that an earlier run left behind when it was killed while
// writing (files named ".pathinc-tmp.*" in the output folder that no running program holds):
// removed. Nothing is reported.
void RemoveStrayOutputTemporaries();
// The same in the input folder, where the SVG import writes.
void RemoveStrayInputTemporaries();

// How an output may be written. kReplaceOrWriteThrough: through a temporary that replaces it,
// or, where none can stand in (a link, a device, a file with a second hard link), directly, as
// the include files are. kReplaceOnly: only by a new regular file that takes the name's place,
// never through a link or into a special file; where that cannot be, the open is refused with
// error 75 (the .txt files that the SVG import writes).
enum class WriteMode { kReplaceOrWriteThrough, kReplaceOnly };

// Whether `path` is an output that this program may not write: a regular file of its own (no
// link, no second hard link) that is read-only, which LeaveIfSame may leave alone.
bool ReadOnlyOutput(const std::string& path);

// The driver's data file. At most one is open at a time.
class DataFile {
 public:
  // Reports of the file's calls go to `reports`, under the tag open there.
  explicit DataFile(Reports& reports) : reports_(reports) {}
  // An output not closed yet is dropped: its target stays as it was.
  ~DataFile() { Abandon(); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // An existing file, read access, no sharing. Opening never waits: a pipe or device put where
  // the file was is refused with error 75.
  void OpenForReading(const std::string& path);
  // Write access, no sharing. The bytes go to a temporary file beside `path` that takes its
  // place at Close, and only when every write succeeded: until then, and after a failed write,
  // a Cancel or a killed run, the file of that name stays as it was (or absent). The checks of
  // the open are those of the file itself (a read-only file or a folder is refused as before).
  // Where no temporary can stand in (a link, a device, a folder that takes no new file while
  // the file itself is writable) the file is opened directly: created when missing and cut to
  // length 0.
  void OpenForWriting(const std::string& path,
                      WriteMode mode = WriteMode::kReplaceOrWriteThrough);
  // An output that may not be written (a read-only file) but already holds exactly `bytes`, then
  // `more`, is left as it is: true, nothing open, and left_unchanged() true. False, with
  // nothing raised and nothing open, for any other output, which is then opened for writing as
  // always (where an unchanged one is left alone at Close).
  //   output/a.inc read-only, holding "text\r\n": LeaveIfSame(path, "text", "\r\n") -> true
  bool LeaveIfSame(const std::string& path, std::string_view bytes, std::string_view more);
  // The bytes from the start up to the first carriage return or byte 26, or to the end of the
  // file; the rest is not read. Empty file or first byte 26: error 62 and an empty line.
  // Not open: error 52.
  void ReadLine(std::string& line);
  // Writes all of `bytes`, after what earlier calls wrote: an output may be handed over in any
  // number of pieces. Not open: error 52; fewer bytes stored than asked: error 61.
  void Write(std::string_view bytes);
  // Writes `bytes`, then `more`: the same bytes, the same reports and the same state after them
  // as Write(bytes) followed by Write(more), in one call to the host where it can.
  void Write(std::string_view bytes, std::string_view more);
  // Closes the file; does nothing when none is open. An output written through a temporary
  // replaces its target now, unless one of its writes failed (then the temporary is dropped).
  // A replacement that the file system refuses raises the error of the refusal.
  void Close();
  // Closes the file, dropping an output's temporary without putting it in place.
  void Abandon();

  bool is_open() const { return handle_ != kNoHandle; }
  // Whether the output closed last already held exactly its bytes and was left as it was (not
  // rewritten, its time stamp kept).
  bool left_unchanged() const { return unchanged_; }

 private:
  // The host's calls on the open file. A failing call raises its run-time error and returns
  // false; `got` / `put` tell how many bytes moved.
  bool ReadSome(char* buffer, std::size_t size, std::size_t& got);
  bool WriteSome(const char* data, std::size_t size, std::size_t& put);
  // Writes from `first`, then `second`, in one call; false, with nothing raised and nothing
  // written, when that call failed or the host has none (then `put` is not set).
  bool WriteGathered(std::string_view first, std::string_view second, std::size_t& put);
  // Room in `line` for a first line longer than one read, as far as the file's size suggests.
  void ReserveForLine(std::string& line);
  // Opens a temporary beside `path` for an output; false (nothing raised, nothing open) when
  // none can stand in for it.
  bool OpenTemporaryFor(const std::string& path, WriteMode mode);
  // Closes the open file; a temporary is put in place of its target with `keep`, else removed.
  // A refused replacement raises its error.
  void Finish(bool keep);

  static constexpr std::intptr_t kNoHandle = -1;
  Reports& reports_;
  std::intptr_t handle_ = kNoHandle;
  // The output being written through a temporary: its target, and the temporary's name where
  // it has one. Empty when the open file is written directly.
  std::string target_;
  std::string temporary_;
  bool through_temporary_ = false;
  bool write_failed_ = false;
  bool unchanged_ = false;
};

}  // namespace pathinc
