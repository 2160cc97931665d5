/*
 * Records Direct2D drawing as lines of text, and reads the same lines back out of generated
 * include text, so that the two can be compared. The factory makes geometries and these make
 * sinks; all share one log and pass the options down, and nothing is drawn. BuildAndLog runs
 * SvgToPath against such a factory, while ReadBackSinkCalls follows the assignments and sink calls
 * in the text of a Sub. Both sides must keep the same words and the same order of values, so a
 * change to one line format has to be made in both.
 */
#include "support/recording_d2d.h"

#include <charconv>
#include <map>
#include <sstream>

#include "pathdata/path_builder.h"
#include "codegen/number_text.h"

namespace pathinc::testing {
namespace {

const char* SweepName(D2D1_SWEEP_DIRECTION d) {
  return d == D2D1_SWEEP_DIRECTION_CLOCKWISE ? "CW" : "CCW";
}
const char* SizeName(D2D1_ARC_SIZE s) {
  return s == D2D1_ARC_SIZE_LARGE ? "LARGE" : "SMALL";
}

// Reference counting for the COM objects below. An object starts with one reference, which belongs
// to whoever created it, and deletes itself when the last is released, so it must be made with
// new. The count is a plain number, meant for one thread.
template <class Interface>
class Counted : public Interface {
 public:
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    // The count is copied first because refs_ no longer exists after the delete.
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  // Virtual, so that the delete in Release also runs the derived class's destructor and lets go of
  // its share of the log.
  virtual ~Counted() = default;

 private:
  ULONG refs_ = 1;
};

// Turns each drawing call into one line of the log. It does not check the order of calls: a line
// added after Close or outside a figure is logged like any other.
class RecordingSink final : public Counted<ID2D1GeometrySink> {
 public:
  RecordingSink(std::shared_ptr<Log> log, LogNumbers numbers)
      : log_(std::move(log)), numbers_(numbers) {}
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  void SetFillMode(D2D1_FILL_MODE mode) override {
    log_->push_back(mode == D2D1_FILL_MODE_WINDING ? "SetFillMode WINDING"
                                                   : "SetFillMode ALTERNATE");
  }
  void SetSegmentFlags(D2D1_PATH_SEGMENT) override { log_->push_back("SetSegmentFlags"); }
  void BeginFigure(D2D1_POINT_2F p, D2D1_FIGURE_BEGIN b) override {
    Add("BeginFigure", {p.x, p.y}, b == D2D1_FIGURE_BEGIN_FILLED ? " FILLED" : " HOLLOW");
  }
  // The calls that take arrays, like SetSegmentFlags, leave only their name in the log, without
  // points or count.
  void AddLines(const D2D1_POINT_2F*, UINT32) override { log_->push_back("AddLines"); }
  void AddBeziers(const D2D1_BEZIER_SEGMENT*, UINT32) override { log_->push_back("AddBeziers"); }
  void EndFigure(D2D1_FIGURE_END e) override {
    log_->push_back(e == D2D1_FIGURE_END_CLOSED ? "EndFigure CLOSED" : "EndFigure OPEN");
  }
  HRESULT Close() override {
    log_->push_back("Close");
    return S_OK;
  }
  void AddLine(D2D1_POINT_2F p) override { Add("AddLine", {p.x, p.y}); }
  void AddBezier(const D2D1_BEZIER_SEGMENT* b) override {
    Add("AddBezier",
        {b->point1.x, b->point1.y, b->point2.x, b->point2.y, b->point3.x, b->point3.y});
  }
  void AddQuadraticBezier(const D2D1_QUADRATIC_BEZIER_SEGMENT* q) override {
    Add("AddQuadraticBezier", {q->point1.x, q->point1.y, q->point2.x, q->point2.y});
  }
  void AddQuadraticBeziers(const D2D1_QUADRATIC_BEZIER_SEGMENT*, UINT32) override {
    log_->push_back("AddQuadraticBeziers");
  }
  // Writes end point, radii, rotation, sweep and size in that order, for example "AddArc 10 0 5 5
  // 0 CW SMALL" in the shortest number style. ReadBackSinkCalls joins its values in the same
  // order.
  void AddArc(const D2D1_ARC_SEGMENT* a) override {
    std::string tail = " ";
    tail += SweepName(a->sweepDirection);
    tail += ' ';
    tail += SizeName(a->arcSize);
    Add("AddArc", {a->point.x, a->point.y, a->size.width, a->size.height, a->rotationAngle},
        tail.c_str());
  }

 private:
  // Puts one blank before each number; the tail brings its own leading blank. A number text that
  // itself begins with a blank therefore stands after two.
  void Add(const char* call, std::initializer_list<float> values, const char* tail = "") {
    std::string line = call;
    for (float v : values) {
      line += ' ';
      line += LogNumber(v, numbers_);
    }
    line += tail;
    log_->push_back(std::move(line));
  }
  std::shared_ptr<Log> log_;
  LogNumbers numbers_;
};

// A geometry that can only be opened for writing. It keeps no shape, so the bounds fail and both
// counts are 0 whatever was drawn; what was drawn is found in the log.
class RecordingGeometry final : public Counted<ID2D1PathGeometry> {
 public:
  RecordingGeometry(std::shared_ptr<Log> log, RecordingOptions options)
      : log_(std::move(log)), options_(options) {}
  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  void GetFactory(ID2D1Factory** factory) const override { *factory = nullptr; }
  HRESULT GetBounds(const D2D1_MATRIX_3X2_F*, D2D1_RECT_F*) const override { return E_FAIL; }
  // Each call makes a new sink with one reference, owned by the caller, and all of them append to
  // the same log. With fail_open the pointer is set to null along with the error code.
  HRESULT Open(ID2D1GeometrySink** sink) override {
    if (options_.fail_open) {
      *sink = nullptr;
      return E_FAIL;
    }
    *sink = new RecordingSink(log_, options_.numbers);
    return S_OK;
  }
  HRESULT GetSegmentCount(UINT32* count) const override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetFigureCount(UINT32* count) const override {
    *count = 0;
    return S_OK;
  }

 private:
  std::shared_ptr<Log> log_;
  RecordingOptions options_;
};

class RecordingFactory final : public Counted<ID2D1Factory> {
 public:
  RecordingFactory(std::shared_ptr<Log> log, RecordingOptions options)
      : log_(std::move(log)), options_(options) {}
  HRESULT QueryInterface(REFIID riid, void** object) override {
    // With answer_interface off, even the factory's own interface is refused, which lets a test
    // take the failing path. A pointer given out is one more reference for the caller to release,
    // hence the AddRef.
    if (options_.answer_interface && riid == IID_ID2D1Factory) {
      AddRef();
      *object = static_cast<ID2D1Factory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT CreatePathGeometry(ID2D1PathGeometry** geometry) override {
    if (options_.fail_create) {
      *geometry = nullptr;
      return E_FAIL;
    }
    *geometry = new RecordingGeometry(log_, options_);
    return S_OK;
  }

 private:
  std::shared_ptr<Log> log_;
  RecordingOptions options_;
};

}  // namespace

std::string LogNumber(float value, LogNumbers style) {
  if (style == LogNumbers::kNumberText) return SingleToText(value);
  char buffer[32];
  // Gives the shortest text that reads back as the same float, such as 0.1 for 0.1f. That always
  // fits in 32 characters, so the error code is not looked at. No terminating zero is written, so
  // the string is built from the end pointer.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  (void)ec;
  return std::string(buffer, end);
}

ComPtr<ID2D1Factory> MakeRecordingFactory(std::shared_ptr<Log> log, RecordingOptions options) {
  return ComPtr<ID2D1Factory>::Adopt(new RecordingFactory(std::move(log), options));
}

BuildResult BuildAndLog(const std::string& path_data, float scale, float offset_x, float offset_y,
                        LogNumbers numbers) {
  auto log = std::make_shared<Log>();
  RecordingOptions options;
  options.numbers = numbers;
  ComPtr<ID2D1Factory> factory = MakeRecordingFactory(log, options);
  ComPtr<ID2D1PathGeometry> geometry;
  BuildResult out;
  Reports reports;
  out.result = SvgToPath(geometry, factory, path_data, scale, offset_x, offset_y, reports);
  // A copy, since the factory and geometry still hold the shared log.
  out.calls = *log;
  // Shown last, through the installed reporter. A Cancel answer or a fatal number ends the process
  // here, so the caller then gets no result.
  ShowReports(reports);
  return out;
}

// Follows the text as the generated code would run: assignments are remembered, and each sink call
// writes a line with the values in force at that moment. Reading starts after the line that guards
// fSize.height and stops at End Sub; without that first line the result is empty.
Log ReadBackSinkCalls(const std::string& text) {
  struct Point {
    std::string x = " 0", y = " 0";
  };
  // Keyed by the variable's name and kept between calls. If only pa.x is assigned before the next
  // AddLine, pa.y still has its earlier value; a variable not yet assigned reads as 0.
  std::map<std::string, Point> points;
  std::string width = " 0", height = " 0", rotation = " 0", arc_size = "SMALL", sweep = "CW";
  Log calls;

  std::istringstream in(text);
  std::string line;
  bool in_sub = false;
  auto value_after = [](const std::string& s, const std::string& lead, const std::string& trail,
                        std::string& out) {
    // Checked first so that lead and trail cannot overlap and the length below cannot wrap round.
    // From "\tpa.x = center.x + .5 * fSize.width" the result is ".5"; when nothing matches, out is
    // left alone.
    if (s.size() < lead.size() + trail.size()) return false;
    if (s.compare(0, lead.size(), lead) != 0) return false;
    if (s.compare(s.size() - trail.size(), trail.size(), trail) != 0) return false;
    out = s.substr(lead.size(), s.size() - lead.size() - trail.size());
    return true;
  };
  while (std::getline(in, line)) {
    // Lines end in carriage return and line feed, and getline removes only the latter.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!in_sub) {
      in_sub = line == "If fSize.height = 0! Then fSize.height = 1!";
      continue;
    }
    if (line == "End Sub") break;
    // A figure's start stands in the text twice, in a hollow and a filled branch. The hollow one
    // is skipped, so one BeginFigure is logged for each figure, always as FILLED.
    if (line.empty() || line == "\tIf isHollow Then" || line == "\tElse" || line == "\tEnd If" ||
        line == "\t  sink.BeginFigure pa, %D2D1_FIGURE_BEGIN_HOLLOW") {
      continue;
    }
    std::string number;
    bool matched = false;
    for (const char* name : {"pa", "bez.point1", "bez.point2", "bez.point3", "qbez.point1",
                             "qbez.point2", "darc.point"}) {
      std::string n = name;
      // The tab in the lead ties the name to the start of the line, so bez.point1 does not match a
      // line about qbez.point1.
      if (value_after(line, "\t" + n + ".x = center.x + ", " * fSize.width", number)) {
        points[n].x = number;
        matched = true;
      } else if (value_after(line, "\t" + n + ".y = center.y + ", " * fSize.height", number)) {
        points[n].y = number;
        matched = true;
      }
    }
    if (matched) continue;
    // Sizes are scaled but not moved by the centre. The lead ends at the equals sign, so a blank
    // after it stays part of the number, as in the starting value " 0".
    if (value_after(line, "\tdarc.size.width =", " * fSize.width", number)) {
      width = number;
    } else if (value_after(line, "\tdarc.size.height =", " * fSize.height", number)) {
      height = number;
    } else if (value_after(line, "\tdarc.rotationAngle =", "", number)) {
      rotation = number;
    } else if (line == "\tdarc.arcSize = %D2D1_ARC_SIZE_LARGE") {
      arc_size = "LARGE";
    } else if (line == "\tdarc.arcSize = %D2D1_ARC_SIZE_SMALL") {
      arc_size = "SMALL";
    } else if (line == "\tdarc.sweepDirection = %D2D1_SWEEP_DIRECTION_CLOCKWISE") {
      sweep = "CW";
    } else if (line == "\tdarc.sweepDirection = %D2D1_SWEEP_DIRECTION_COUNTER_CLOCKWISE") {
      sweep = "CCW";
    } else if (line == "\t  sink.BeginFigure pa, %D2D1_FIGURE_BEGIN_FILLED") {
      calls.push_back("BeginFigure " + points["pa"].x + " " + points["pa"].y + " FILLED");
    } else if (line == "\tsink.AddLine pa") {
      calls.push_back("AddLine " + points["pa"].x + " " + points["pa"].y);
    } else if (line == "\tsink.AddBezier bez") {
      // Looking up a missing point inserts it, but references into a map stay valid, so all three
      // can be held at once.
      const Point &a = points["bez.point1"], &b = points["bez.point2"], &c = points["bez.point3"];
      calls.push_back("AddBezier " + a.x + " " + a.y + " " + b.x + " " + b.y + " " + c.x + " " +
                      c.y);
    } else if (line == "\tsink.AddQuadraticBezier qbez") {
      const Point &a = points["qbez.point1"], &b = points["qbez.point2"];
      calls.push_back("AddQuadraticBezier " + a.x + " " + a.y + " " + b.x + " " + b.y);
    } else if (line == "\tsink.AddArc darc") {
      const Point& p = points["darc.point"];
      calls.push_back("AddArc " + p.x + " " + p.y + " " + width + " " + height + " " + rotation +
                      " " + sweep + " " + arc_size);
    } else if (line == "\tsink.SetFillMode %D2D1_FILL_MODE_WINDING") {
      calls.push_back("SetFillMode WINDING");
    } else if (line == "\tsink.EndFigure( %D2D1_FIGURE_END_CLOSED )") {
      calls.push_back("EndFigure CLOSED");
    } else {
      // An unknown line is logged and not dropped, so new or changed output shows up as a
      // difference in the comparison.
      calls.push_back("UNEXPECTED " + line);
    }
  }
  return calls;
}

}  // namespace pathinc::testing
