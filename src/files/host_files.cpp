#include "files/host_files.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "runtime/errors.h"

namespace pathinc {
namespace {

// Writes go in pieces of a few megabytes: one call for hundreds of megabytes is many times
// slower on Linux than the same bytes in pieces. Where a piece stops short, the next one
// reports why, just as a second call for the rest would.
constexpr std::size_t kMostPerCall = std::size_t{4} << 20;

// The position of the first carriage return or byte 26 in `data`, or npos.
std::size_t LineEnd(std::string_view data) {
  const void* cr = std::memchr(data.data(), '\r', data.size());
  const std::size_t cr_at =
      cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data.data())
                    : data.size();
  const void* eof = std::memchr(data.data(), 26, cr_at);
  if (eof != nullptr) return static_cast<std::size_t>(static_cast<const char*>(eof) - data.data());
  return cr != nullptr ? cr_at : std::string_view::npos;
}

}  // namespace

void DataFile::ReadLine(std::string& line) {
  line.clear();
  if (!is_open()) {
    reports_.Raise(kBadFileNameOrNumber);
    return;
  }
  constexpr std::size_t kChunk = 1 << 16;
  // On the stack, whichever thread reads: not cleared first, since a read fills what is used.
  char chunk[kChunk];
  bool first = true;
  for (;;) {
    std::size_t got = 0;
    if (!ReadSome(chunk, kChunk, got)) {
      line.clear();
      return;
    }
    if (got == 0) {
      if (first) reports_.Raise(kInputPastEnd);
      return;
    }
    if (first && chunk[0] == 26) {
      reports_.Raise(kInputPastEnd);
      return;
    }
    const std::string_view data(chunk, got);
    const std::size_t end = LineEnd(data);
    if (first && end == std::string_view::npos && got == kChunk) ReserveForLine(line);
    first = false;
    try {
      line.append(data.substr(0, end));
    } catch (const std::exception&) {
      line.clear();
      reports_.Raise(kOutOfMemory);
      return;
    }
    if (end != std::string_view::npos) return;
  }
}

void DataFile::Write(std::string_view bytes) {
  if (!is_open()) {
    reports_.Raise(kBadFileNameOrNumber);
    return;
  }
  while (!bytes.empty()) {
    std::size_t put = 0;
    if (!WriteSome(bytes.data(), std::min(bytes.size(), kMostPerCall), put)) {
      write_failed_ = true;
      return;
    }
    if (put == 0) {
      write_failed_ = true;
      reports_.Raise(kDiskFull);
      return;
    }
    bytes.remove_prefix(put);
  }
}

void DataFile::Write(std::string_view bytes, std::string_view more) {
  // One call for both where it takes all of them; after a short or failed call, the rest goes
  // as two calls would send it, and a failure is met and reported as those calls meet it.
  std::size_t put = 0;
  if (is_open() && bytes.size() + more.size() <= kMostPerCall && WriteGathered(bytes, more, put) &&
      put > 0) {
    const std::size_t from_bytes = std::min(put, bytes.size());
    bytes.remove_prefix(from_bytes);
    more.remove_prefix(std::min(put - from_bytes, more.size()));
  }
  Write(bytes);
  Write(more);
}

void DataFile::Close() {
  if (is_open()) Finish(!write_failed_);
}

void DataFile::Abandon() {
  if (is_open()) Finish(false);
}

}  // namespace pathinc
