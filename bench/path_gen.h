// Deterministic path data for the benchmarks: figures that mix every command (M L H V C S Q T A
// Z), in both letter cases, with blanks, commas and command letters as separators, implicit
// repetition, decimals, negative numbers, leading points and the odd exponent. Everything it
// makes is well-formed: every group is complete, numbers are separated by a blank, a comma or a
// command letter, no number starts with "+", and no run of blanks is long enough to leave an
// empty token. So converting it never raises a report.
//
//   MakePathData(80, 1) -> "M 412.5 87 l 31,9.25 H 640 c 8 -3.5 ..."  (the same for the same seed)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace pathinc::bench {

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // 0 <= result < n.
  std::uint32_t Below(std::uint32_t n) {
    return static_cast<std::uint32_t>((Next() >> 32) * n >> 32);
  }
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }

 private:
  std::uint64_t state_;
};

class PathWriter {
 public:
  explicit PathWriter(std::uint64_t seed, double extent = 1000.0)
      : random_(seed), extent_(static_cast<std::uint32_t>(extent)) {}

  // Appends whole figures to `out` until it holds at least `target_bytes` bytes.
  void Fill(std::string& out, std::size_t target_bytes) {
    out.reserve(target_bytes + 512);
    while (out.size() < target_bytes) Figure(out);
  }

  // One figure: a move, 3 to 12 drawing commands, usually a close.
  void Figure(std::string& out) {
    Command(out, 'M');
    Coordinate(out);
    Coordinate(out);
    if (random_.Chance(10)) {  // a second group after the same M: another figure
      Coordinate(out);
      Coordinate(out);
    }
    const std::uint32_t commands = 3 + random_.Below(10);
    for (std::uint32_t i = 0; i < commands; ++i) Drawing(out);
    if (random_.Chance(85)) Command(out, 'Z');
  }

 private:
  void Drawing(std::string& out) {
    static constexpr char kLetters[] = "LLLHVCCSQTA";
    const char letter = kLetters[random_.Below(sizeof kLetters - 1)];
    Command(out, letter);
    const std::uint32_t groups = random_.Chance(20) ? 2 + random_.Below(3) : 1;
    for (std::uint32_t g = 0; g < groups; ++g) {
      switch (letter) {
        case 'L':
          Point(out);
          break;
        case 'H':
        case 'V':
          Coordinate(out);
          break;
        case 'C':
          Point(out);
          Point(out);
          Point(out);
          break;
        case 'S':
        case 'Q':
        case 'T':
          Point(out);
          Point(out);
          break;
        default: {  // 'A': radius, rotation, large-arc flag, sweep flag, end point
          // One draw a statement: the order in which a call's arguments are evaluated is the
          // compiler's, and a seed must give the same paths whatever the compiler. This order
          // is the one the figures of bench/README.md were made with.
          const std::uint32_t decimals = random_.Below(3);
          const std::uint32_t radius = 1 + random_.Below(extent_ / 2);
          Number(out, radius, decimals, false);
          Number(out, random_.Below(360), 0, false);
          Flag(out);
          Flag(out);
          Point(out);
          break;
        }
      }
    }
  }

  // The command letter, either directly after the last number or after a blank, in either case.
  void Command(std::string& out, char letter) {
    if (!out.empty() && random_.Chance(50)) out += ' ';
    out += random_.Chance(25) ? static_cast<char>(letter - 'A' + 'a') : letter;
    pending_ = random_.Chance(70) ? Separator::kBlank : Separator::kNone;
  }

  void Point(std::string& out) {
    Coordinate(out);
    pending_ = random_.Chance(40) ? Separator::kComma : Separator::kBlank;
    Coordinate(out);
  }

  void Coordinate(std::string& out) {
    // One draw a statement, for the reason given at the arc's radius.
    const bool negative = random_.Chance(15);
    const std::uint32_t decimals = random_.Below(4);
    const std::uint32_t whole = random_.Below(extent_);
    Number(out, whole, decimals, negative);
  }

  void Flag(std::string& out) {
    Separate(out);
    out += random_.Chance(50) ? '1' : '0';
    pending_ = Separator::kBlank;
  }

  // `whole` with `decimals` digits after the point (their values random), maybe negative,
  // sometimes as ".5" or with an exponent.
  void Number(std::string& out, std::uint32_t whole, std::uint32_t decimals, bool negative) {
    Separate(out);
    if (negative) out += '-';
    if (random_.Chance(2)) {
      // 1.25e2 style: the same order of magnitude written with an exponent.
      out += static_cast<char>('1' + random_.Below(9));
      out += '.';
      out += static_cast<char>('0' + random_.Below(10));
      out += random_.Chance(50) ? "e2" : "E1";
      pending_ = Separator::kBlank;
      return;
    }
    if (whole != 0 || decimals == 0 || random_.Chance(50)) out += std::to_string(whole);
    if (decimals != 0) {
      out += '.';
      for (std::uint32_t i = 0; i < decimals; ++i) {
        out += static_cast<char>('0' + random_.Below(10));
      }
    }
    pending_ = Separator::kBlank;
  }

  void Separate(std::string& out) {
    switch (pending_) {
      case Separator::kNone:
        break;
      case Separator::kBlank:
        out += random_.Chance(3) ? "  " : " ";
        break;
      case Separator::kComma:
        out += random_.Chance(20) ? ", " : ",";
        break;
    }
  }

  enum class Separator { kNone, kBlank, kComma };
  Random random_;
  std::uint32_t extent_;
  Separator pending_ = Separator::kNone;
};

// Path data of at least `target_bytes` bytes (a few hundred more at most).
inline std::string MakePathData(std::size_t target_bytes, std::uint64_t seed) {
  std::string out;
  PathWriter(seed).Fill(out, target_bytes);
  return out;
}

// `count` icons of 24 units with 100 to 1,500 bytes of path data each, as run_e2e.sh makes its
// icon files (each file holds one of them and a line end).
inline std::vector<std::string> MakeIcons(std::uint64_t count, std::uint64_t seed) {
  Random sizes(seed);
  std::vector<std::string> icons;
  for (std::uint64_t i = 0; i < count; ++i) {
    PathWriter writer(seed * 1000003u + i, 24.0);
    std::string data;
    writer.Fill(data, 100 + sizes.Below(1400));
    icons.push_back(std::move(data));
  }
  return icons;
}

// The figure name of the icon at `index`: its file is this name and ".txt".
inline std::string IconFigure(std::uint64_t index) {
  char name[32];
  std::snprintf(name, sizeof name, "icon%05llu", static_cast<unsigned long long>(index));
  return name;
}

}  // namespace pathinc::bench
