// The floor under the icons case of run_e2e.sh: the file work pathinc does for a folder of many
// small inputs, on two threads as pathinc does it, with nothing converted. What it takes is what
// no conversion, however fast, can take away.
//
//   pathinc_file_floor OUTPUT_DIR SIZES_DIR     (in the folder that holds input/, as pathinc)
//
// Reads the names of input/*.txt once, in name order. A second thread reads the files
// ahead (the look at the file, then open, read, close), up to 16 ahead. In each file's turn the
// first thread looks at the input again, writes a warning of 291 bytes to standard error (all
// but a few of the benchmark's icons get one), looks at the target, and writes
// OUTPUT_DIR/<name>.inc with as many bytes as SIZES_DIR/<name>.inc has (pathinc's output
// of the same file) into an unnamed file that it then names. Those are the calls pathinc makes
// per file (strace), and the same bytes reach the disk. Prints the seconds the file work took
// (after the sizes are looked up, which pathinc does not need to do).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kAhead = 16;

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

std::vector<std::string> InputNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) Fail(folder);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) names.push_back(name);
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

std::string Stem(const std::string& name) {
  return name.substr(0, name.size() - 4);
}

// Names the unnamed file `fd` as `path`, through the descriptor where allowed, else its /proc link.
bool Name(int fd, const std::string& path) {
  if (::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  return ::linkat(AT_FDCWD, link.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pathinc_file_floor OUTPUT_DIR SIZES_DIR\n");
    return 2;
  }
  const std::string input = "input";
  const std::string output = argv[1];
  const std::string sizes_dir = argv[2];

  const std::vector<std::string> names = InputNames(input);
  std::vector<std::size_t> sizes;
  std::size_t largest = 0;
  for (const std::string& name : names) {
    struct stat info;
    const std::string sized = sizes_dir + "/" + Stem(name) + ".inc";
    if (::stat(sized.c_str(), &info) != 0) Fail(sized);
    sizes.push_back(static_cast<std::size_t>(info.st_size));
    largest = std::max(largest, sizes.back());
  }
  const std::string text(largest, 'x');
  const std::string warning = std::string(290, 'w') + "\n";

  // The threads wake each other only when one of them waits (the reader waits when it is
  // kAhead files ahead, until it is half that), as pathinc's do.
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t read_up_to = 0;  // files read ahead
  std::size_t done_up_to = 0;  // files written in turn
  bool reader_waits = false;
  bool writer_waits = false;
  const auto started = std::chrono::steady_clock::now();
  std::thread ahead([&] {
    std::vector<char> buffer(65536);
    for (std::size_t i = 0; i < names.size(); ++i) {
      {
        std::unique_lock lock(mutex);
        if (i >= done_up_to + kAhead) {
          reader_waits = true;
          changed.wait(lock, [&] { return !reader_waits; });
        }
      }
      const std::string path = input + "/" + names[i];
      struct stat info;
      if (::stat(path.c_str(), &info) != 0) Fail(path);
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 || ::read(fd, buffer.data(), buffer.size()) < 0) Fail(path);
      ::close(fd);
      std::lock_guard lock(mutex);
      read_up_to = i + 1;
      if (writer_waits) {
        writer_waits = false;
        changed.notify_all();
      }
    }
  });

  for (std::size_t i = 0; i < names.size(); ++i) {
    {
      std::unique_lock lock(mutex);
      if (read_up_to <= i) {
        writer_waits = true;
        changed.wait(lock, [&] { return !writer_waits; });
      }
    }
    const std::string path = input + "/" + names[i];
    const std::string target = output + "/" + Stem(names[i]) + ".inc";
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) Fail(path);
    if (::write(2, warning.data(), warning.size()) < 0) Fail("standard error");
    if (::lstat(target.c_str(), &info) == 0) Fail(target + " exists");
    const int fd = ::open(output.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) Fail(output);
    if (::write(fd, text.data(), sizes[i]) != static_cast<ssize_t>(sizes[i])) Fail(target);
    if (!Name(fd, target)) Fail(target);
    ::close(fd);
    std::lock_guard lock(mutex);
    done_up_to = i + 1;
    if (reader_waits && read_up_to < done_up_to + kAhead / 2) {
      reader_waits = false;
      changed.notify_all();
    }
  }
  ahead.join();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
  std::printf("%.6f\n", took.count());
  return 0;
}
