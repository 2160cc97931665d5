// The file system as the batch driver sees it: the search of the input folder and the one data
// file that is open at a time. Failures raise run-time errors (the numbers of file_errors.h);
// when the user continues, the failed call has had no effect.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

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

// The driver's data file. At most one is open at a time.
class DataFile {
 public:
  DataFile() = default;
  ~DataFile() { Close(); }
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // An existing file, read access, no sharing.
  void OpenForReading(const std::string& path);
  // Write access, no sharing, created when missing and cut to length 0.
  void OpenForWriting(const std::string& path);
  // The bytes from the start up to the first carriage return or byte 26, or to the end of the
  // file; the rest is not read. Empty file or first byte 26: error 62 and an empty line.
  // Not open: error 52.
  void ReadLine(std::string& line);
  // Writes all of `bytes`. Not open: error 52; fewer bytes stored than asked: error 61.
  void Write(std::string_view bytes);
  // Closes the file; does nothing when none is open.
  void Close();

  bool is_open() const { return handle_ != kNoHandle; }

 private:
  // The host's calls on the open file. A failing call raises its run-time error and returns
  // false; `got` / `put` tell how many bytes moved.
  bool ReadSome(char* buffer, std::size_t size, std::size_t& got);
  bool WriteSome(const char* data, std::size_t size, std::size_t& put);
  // Room in `line` for a first line longer than one read, as far as the file's size suggests.
  void ReserveForLine(std::string& line);

  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;
};

}  // namespace pathinc
