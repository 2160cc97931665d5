/*
 * Turns the argument list into an Options value in one pass from left to right, and holds the
 * usage text. An argument is tried as a plain switch, then as -C, --jobs and --strokes; the first
 * that fits none of them, or has a bad value, ends the pass with parsed.error set. Rules that span
 * two options are checked after the loop, so the order of the arguments doesn't matter to them.
 * Callers must look at the error first, since the options may be half filled when it is set.
 */
#include "cli/options.h"

#include <array>
#include <string>
#include <string_view>

#include "runtime/quoted.h"

namespace pathinc {
namespace {

// A switch: its long name and the flag it sets.
struct Switch {
  // Compared with the whole argument, so "--quiet=1" and "--qui" match no switch.
  std::string_view name;
  // A pointer to member, applied to the Options being filled: a new switch needs a row in the
  // table but no new branch in the parser.
  bool Options::*flag;
};

// The size must equal the number of rows. Too small doesn't compile; too large leaves a row with
// an empty name and a null member pointer, which an empty argument would match.
constexpr std::array<Switch, 7> kSwitches{{
    {"--help", &Options::help},
    {"--version", &Options::version},
    {"--keep-going", &Options::keep_going},
    {"--quiet", &Options::quiet},
    {"--import-svg", &Options::import_svg},
    {"--tight", &Options::tight},
    {"--preview", &Options::preview},
}};

// No line end here: ProgramEntry adds it, together with the hint to --help.
std::string Unrecognized(std::string_view argument) {
  return "pathinc: unrecognized option " + Quoted(argument);
}

// The most threads --jobs may ask for.
constexpr std::size_t kMostJobs = 64;

// The value of --jobs: a whole number from 1 to kMostJobs, else 0.
std::size_t JobsValue(std::string_view text) {
  // Two digits are enough for kMostJobs and keep the value at 99 or below, so it can't overflow.
  // Padded numbers are refused as well: "008" gives 0.
  if (text.empty() || text.size() > 2) return 0;
  std::size_t value = 0;
  for (const char c : text) {
    // Signs and blanks are refused here too: "+4" gives 0.
    if (c < '0' || c > '9') return 0;
    // "48" gives 4, then 4 * 10 + 8 = 48.
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  // 0 is the mark of failure, so "0" and "00" are refused just as "65" is.
  return value <= kMostJobs ? value : 0;
}

}  // namespace

// A repeated option is no error and the last one wins: {"--jobs", "2", "--jobs=8"} gives 8. --help
// doesn't stop the pass, so a bad argument after it is still an error.
ParsedOptions ParseOptions(const std::vector<std::string>& arguments) {
  ParsedOptions parsed;
  Options& options = parsed.options;
  // Loops by index because -C and --jobs step over the argument they take as their value.
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    bool known = false;
    for (const Switch& s : kSwitches) {
      if (argument == s.name) {
        options.*s.flag = true;
        known = true;
        break;
      }
    }
    if (known) continue;
    if (argument == "-C") {
      if (i + 1 == arguments.size()) {
        parsed.error = "pathinc: option requires an argument -- 'C'";
        return parsed;
      }
      // Takes the next argument whatever it looks like: {"-C", "--quiet"} sets the directory to
      // "--quiet" and leaves quiet off.
      options.directory = arguments[++i];
      continue;
    }
    // The bare "-C" was handled above. The rest is taken as it stands: "-C=work" gives the
    // directory "=work".
    if (argument.size() > 2 && argument.substr(0, 2) == "-C") {
      options.directory = std::string(argument.substr(2));
      continue;
    }
    if (argument == "--jobs" || argument.starts_with("--jobs=")) {
      std::string_view value;
      if (argument != "--jobs") {
        // Skips the 7 characters of "--jobs=", so "--jobs=8" leaves "8".
        value = argument.substr(7);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      }
      // When --jobs is the last argument, the value is still empty and gives 0, so the message
      // below covers that case too.
      options.jobs = JobsValue(value);
      // In Options, 0 jobs stands for the host's default, so a refused value has to end the pass
      // here or it would pass for that default.
      if (options.jobs == 0) {
        parsed.error = "pathinc: --jobs takes a whole number from 1 to " +
                       std::to_string(kMostJobs) + ", not " + Quoted(value);
        return parsed;
      }
      continue;
    }
    // Only the form with "=" is taken: a bare "--strokes" ends as an unrecognized option.
    if (argument.starts_with("--strokes=")) {
      const std::string_view value = argument.substr(10);
      if (value != "outline" && value != "centerline") {
        parsed.error = "pathinc: --strokes takes outline or centerline, not " + Quoted(value);
        return parsed;
      }
      // Assigned both ways, so that a later "outline" undoes an earlier "centerline".
      options.centerline_strokes = value == "centerline";
      // Kept apart because "--strokes=outline" leaves centerline_strokes at its default, and the
      // check after the loop couldn't tell that the option was given.
      options.strokes_given = true;
      continue;
    }
    // Anything else, operands included: the program takes none.
    parsed.error = Unrecognized(argument);
    return parsed;
  }
  // --tight says how to import; alone it would be silently ignored.
  if (options.tight && !options.import_svg && !options.help && !options.version) {
    // --help and --version end the run before the import, so beside them a missing --import-svg is
    // let pass.
    parsed.error = "pathinc: option '--tight' needs '--import-svg'";
  } else if (options.strokes_given && !options.import_svg && !options.help && !options.version) {
    // With both options given and no --import-svg, only --tight is named.
    parsed.error = "pathinc: option '--strokes' needs '--import-svg'";
  }
  return parsed;
}

// One string literal, joined at compile time, so PATHINC_VERSION must itself be a literal and the
// caller frees nothing. The list of options is kept in step with ParseOptions by hand.
const char* UsageText() {
  return "pathinc " PATHINC_VERSION
         " - turns path data into Direct2D include files\n"
         "\n"
         "Usage: pathinc [OPTION]...   (in the folder that holds input/ and output/)\n"
         "\n"
         "Reads the first line of every input/*.txt as path data (commands M L H V C S Q T A Z,\n"
         "all absolute, arcs with one radius) and writes output/<figure>.inc, <figure> being the\n"
         "file name up to its first \".\": a BASIC Sub <Figure>Figure that replays the figure "
         "into\n"
         "an ID2D1GeometrySink and a Function Create<Figure>Path, with every coordinate\n"
         "normalised so that the figure's bounds are centred on the origin with larger side 1.\n"
         "\n"
         "Options:\n"
         "  -C DIR, -CDIR  run in DIR as if started there\n"
         "  --keep-going   print every error report and go on without asking (answer OK)\n"
         "  --quiet        no warnings and no summary (error reports still appear)\n"
         "  --import-svg   first import every input/*.svg into input/<name>.txt\n"
         "  --tight        with --import-svg: import without the icon's frame\n"
         "  --strokes=outline, --strokes=centerline\n"
         "                 with --import-svg: strokes become filled outlines (the default), or\n"
         "                 stay centre lines for DrawGeometry at a width of the program's own\n"
         "  --preview      after the batch, write output/preview.html showing every figure\n"
         "  --jobs N       read and convert (and import) files on N threads, ahead of the one\n"
         "                 being written (default: one per core; 1: everything on one thread)\n"
         "  --help         this text\n"
         "  --version      the version, the commit it was built from and the build type\n"
         "\n"
         "--import-svg writes input/<name>.txt for every input/*.svg (<name>: the file name\n"
         "without \".svg\", each \".\" made \"_\"): the outlines on the first line, then notes\n"
         "beginning with \"# \". A .txt without the import's note is never replaced. What is not\n"
         "geometry (text, images, clipping, style sheets...) is warned about; an SVG that\n"
         "cannot be imported at all gets an error, and the run exits with 1 after the batch.\n"
         "Strokes become closed figures that, filled nonzero (F1), cover what a browser\n"
         "strokes: widths, joins, caps, dashes and transforms included. --tight or --strokes\n"
         "without --import-svg is a usage error.\n"
         "\n"
         "Warnings about doubtful input go to standard error as FILE:LINE:COLUMN: warning: ...,\n"
         "and a run in which anything was reported or warned ends with a summary line.\n"
         "\n"
         "When a file operation fails or path data runs short, an error report goes to standard\n"
         "error followed by \"[OK/Cancel]? \". Answer with an empty line, o/O or y/Y to continue,\n"
         "c/C to end the run; end of input also ends it. So `pathinc </dev/null` stops at the\n"
         "first error and `yes | pathinc` continues through every error.\n"
         "\n"
         "Exit codes:\n"
         "  0    done\n"
         "  1    error reports occurred under --keep-going, or an SVG file could not be imported\n"
         "  2    usage error (unknown option or an operand); nothing converted\n"
         "  3    the Direct2D factory could not be created; nothing converted\n"
         "  255  the run was ended from an error report (Cancel, end of input, fatal error)\n"
         "\n"
         "Full documentation: man pathinc\n";
}

}  // namespace pathinc
