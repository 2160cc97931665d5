/*
 * Applies the CSS in a document's style elements to its element tree and gives, for the elements a
 * rule matches, the winning declaration of each property. ResolveStyles gathers the sheets in
 * document order, SheetReader turns their text into rules and notes what it passes over, then
 * Cascade walks the tree and asks Matcher which selectors match. The declaration blocks live in a
 * deque owned by the result; rules and resolved styles point into it, so blocks must stay in place
 * while either is in use. One step budget covers the whole walk, and when it runs out the result
 * is marked failed and its declarations are cleared.
 */
#include "svgimport/style_sheet.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "runtime/quoted.h"
#include "runtime/utf16.h"
#include "svgimport/note_groups.h"
#include "svgimport/text_scan.h"

namespace pathinc::svgimport {
namespace {

constexpr char kSvg[] = "http://www.w3.org/2000/svg";

bool IsHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Bytes of 0x80 and up count as name characters, so a name in UTF-8 passes through byte by byte
// without being decoded.
bool IsNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// The end of the string that starts at `p` (a quote): past its closing quote, or at the line
// break or end that cuts it short.
std::size_t StringEnd(std::string_view t, std::size_t p) {
  const char quote = t[p++];
  while (p < t.size() && t[p] != quote && t[p] != '\n') p += t[p] == '\\' ? 2 : 1;
  // A backslash takes the next byte with it, so an escaped quote does not close the string; that
  // step of 2 can land past the end, hence the min.
  return std::min(p + 1, t.size());
}

// The end of the comment that starts at `p` ("/*"): past its "*/", or the end of the text.
std::size_t CommentEnd(std::string_view t, std::size_t p) {
  const std::size_t close = t.find("*/", p + 2);
  return close == std::string_view::npos ? t.size() : close + 2;
}

// The first of `stops` at nesting depth 0 from `p` on, strings, comments and escapes passed
// over and (), [] and {} nested; the text's size when there is none.
std::size_t ScanUntil(std::string_view t, std::size_t p, std::string_view stops) {
  // One counter serves all three kinds of bracket, without checking that they pair up. A closing
  // bracket at depth 0 is passed over unless it is among the stops.
  std::int64_t depth = 0;
  while (p < t.size()) {
    const char c = t[p];
    // Stops are tested before the depth changes, so an opening brace can itself be a stop. With
    // stops "{", the scan of a[b="{"] { ends at the last brace, as the first sits inside a string.
    if (depth == 0 && stops.find(c) != std::string_view::npos) return p;
    if (c == '"' || c == '\'') {
      p = StringEnd(t, p);
      continue;
    }
    if (c == '/' && p + 1 < t.size() && t[p + 1] == '*') {
      p = CommentEnd(t, p);
      continue;
    }
    if (c == '\\') {
      // This may step past the end after a final backslash; the loop then ends and the text's size
      // is returned, so the result never exceeds that size.
      p += 2;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
    ++p;
  }
  return t.size();
}

// `t` with each comment replaced by a space (strings kept as they are).
std::string WithoutComments(std::string_view t) {
  std::string out;
  std::size_t p = 0;
  while (p < t.size()) {
    if (t[p] == '"' || t[p] == '\'') {
      const std::size_t end = StringEnd(t, p);
      out.append(t.substr(p, end - p));
      p = end;
    } else if (t[p] == '/' && p + 1 < t.size() && t[p + 1] == '*') {
      out += ' ';
      p = CommentEnd(t, p);
    } else {
      out += t[p++];
    }
  }
  return out;
}

// One escape at `p` (a backslash) into `out`: up to six hex digits and one blank after them,
// or the character itself. False when nothing follows the backslash on its line.
bool ReadEscape(std::string_view t, std::size_t& p, std::string& out) {
  // On failure p is left on the backslash, so ReadName ends its name there and the caller sees the
  // unread character.
  if (p + 1 >= t.size() || t[p + 1] == '\n') return false;
  ++p;
  if (!IsHex(t[p])) {
    // One byte is enough even for a character of several: its remaining bytes are 0x80 or above,
    // which ReadName and ReadString copy as they come.
    out += t[p++];
    return true;
  }
  char32_t code = 0;
  for (int i = 0; i < 6 && p < t.size() && IsHex(t[p]); ++i, ++p) {
    const char c = t[p];
    // Setting bit 0x20 makes a letter lower case, so \2F gives 2 * 16 + 15 = 47, the slash. Six
    // digits reach 0xFFFFFF at most, so the sum cannot overflow.
    code = code * 16 + static_cast<char32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  if (p < t.size() && IsBlank(t[p])) ++p;
  // Zero, surrogates and values above 0x10FFFF become U+FFFD, so AppendUtf8 is not handed a code
  // that UTF-8 has no form for.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  AppendUtf8(out, code);
  return true;
}

// Whether a name may start at p: an optional hyphen, then an escape or a name character that is no
// digit. So "-a" and "--a" pass, while "-5" and a lone "-" do not.
bool StartsIdent(std::string_view t, std::size_t p) {
  if (p >= t.size()) return false;
  std::size_t q = p;
  if (t[q] == '-') ++q;
  if (q >= t.size()) return false;
  if (t[q] == '\\') return q + 1 < t.size() && t[q + 1] != '\n';
  return IsNameChar(t[q]) && !(t[q] >= '0' && t[q] <= '9');
}

// A name (escapes resolved) from `p`; empty when none starts there.
std::string ReadName(std::string_view t, std::size_t& p) {
  std::string out;
  while (p < t.size()) {
    // ReadEscape does its reading inside the second condition: on success p has moved on and the
    // loop goes round, on failure the name ends.
    if (IsNameChar(t[p])) {
      out += t[p++];
    } else if (t[p] != '\\' || !ReadEscape(t, p, out)) {
      break;
    }
  }
  return out;
}

// A quoted string from `p` (at its quote), escapes resolved. False when it is cut short.
bool ReadString(std::string_view t, std::size_t& p, std::string& out) {
  const char quote = t[p++];
  while (p < t.size() && t[p] != quote) {
    if (t[p] == '\n') return false;
    if (t[p] == '\\') {
      if (p + 1 < t.size() && t[p + 1] == '\n') {
        p += 2;
        continue;
      }
      if (!ReadEscape(t, p, out)) return false;
      continue;
    }
    out += t[p++];
  }
  if (p >= t.size()) return false;
  ++p;
  return true;
}

void SkipBlanks(std::string_view t, std::size_t& p) {
  while (p < t.size() && IsBlank(t[p])) ++p;
}

// ---- Selectors ----

struct AttributeTest {
  std::string name;
  char op = 0;  // 0: present; '=', '~', '|', '^', '$', '*'
  std::string value;
  bool ignore_case = false;
};

// The tests on one single element, such as rect.a[fill]; the element must pass all of them.
struct Compound {
  std::string type;  // empty: any element
  std::vector<std::string> ids, classes;
  std::vector<AttributeTest> attributes;
  bool first_child = false;
  bool last_child = false;
  bool root = false;
};

// combinators[i] stands between compounds[i] and compounds[i + 1], so a selector in use has one
// compound more than it has combinators. The sibling combinators '+' and '~' are kept there too.
struct Selector {
  std::vector<Compound> compounds;  // left to right
  std::vector<char> combinators;    // between compounds: ' ' descendant, '>' child
  // Counts of ids, then of classes, attributes and pseudo-classes, then of types. Arrays compare
  // from the left, so one id outweighs any number of classes; "g.a > rect[fill]" gives {0, 2, 2}.
  std::array<std::uint32_t, 3> specificity{};
};

// Why a selector is not used; empty when it is.
struct SelectorVerdict {
  // kStatic marks interaction states and pseudo-elements, kUnsupported what is not evaluated here.
  // Both lose just the one selector, while kInvalid loses the whole rule.
  enum class Kind { kUsed, kStatic, kUnsupported, kInvalid } kind = Kind::kUsed;
  std::string what;  // the part that decided, e.g. ":hover"
};

// Matcher::From goes one call deeper for each compound, so this also bounds its recursion.
constexpr std::size_t kMostCompounds = 64;

bool IsDynamicPseudo(std::string_view name) {
  // States of interaction a still picture is never in (:visited never matches in browsers
  // either). :link does match a link, so it is among the unsupported ones instead.
  static constexpr std::array<std::string_view, 10> kDynamic = {
      "hover", "active", "focus", "focus-within", "focus-visible", "visited", "target",
      "checked", "playing", "paused"};
  return std::find(kDynamic.begin(), kDynamic.end(), name) != kDynamic.end();
}

SelectorVerdict Verdict(SelectorVerdict::Kind kind, std::string what) {
  return {kind, std::move(what)};
}

// One attribute test from `p` (after "["), up to and past its "]".
SelectorVerdict ReadAttributeTest(std::string_view t, std::size_t& p, AttributeTest& test) {
  using K = SelectorVerdict::Kind;
  SkipBlanks(t, p);
  if (p < t.size() && (t[p] == '|' || t[p] == '*')) return Verdict(K::kUnsupported, "namespace");
  test.name = ReadName(t, p);
  if (test.name.empty()) return Verdict(K::kInvalid, "[");
  SkipBlanks(t, p);
  if (p < t.size() && t[p] == '|' && (p + 1 >= t.size() || t[p + 1] != '=')) {
    return Verdict(K::kUnsupported, "namespace");
  }
  // op stays 0 here, which asks just for the attribute's presence.
  if (p < t.size() && t[p] == ']') {
    ++p;
    return {};
  }
  if (p < t.size() && t[p] == '=') {
    test.op = '=';
    ++p;
  } else if (p + 1 < t.size() && t[p + 1] == '=' &&
             std::string_view("~|^$*").find(t[p]) != std::string_view::npos) {
    test.op = t[p];
    p += 2;
  } else {
    return Verdict(K::kInvalid, "[");
  }
  SkipBlanks(t, p);
  if (p < t.size() && (t[p] == '"' || t[p] == '\'')) {
    if (!ReadString(t, p, test.value)) return Verdict(K::kInvalid, "[");
  } else {
    test.value = ReadName(t, p);
    if (test.value.empty()) return Verdict(K::kInvalid, "[");
  }
  SkipBlanks(t, p);
  // After an unquoted value the flag needs a blank before it: [a=b i] compares without case, while
  // [a=bi] has the value "bi".
  if (p < t.size() && (t[p] == 'i' || t[p] == 'I' || t[p] == 's' || t[p] == 'S')) {
    test.ignore_case = t[p] == 'i' || t[p] == 'I';
    ++p;
    SkipBlanks(t, p);
  }
  if (p >= t.size() || t[p] != ']') return Verdict(K::kInvalid, "[");
  ++p;
  return {};
}

// A pseudo-class or pseudo-element from `p` (at its ":").
SelectorVerdict ReadPseudo(std::string_view t, std::size_t& p, Compound& compound) {
  using K = SelectorVerdict::Kind;
  ++p;
  const bool element = p < t.size() && t[p] == ':';
  if (element) ++p;
  const std::string name = Lower(ReadName(t, p));
  if (name.empty()) return Verdict(K::kInvalid, ":");
  const std::string shown = (element ? "::" : ":") + name;
  if (p < t.size() && t[p] == '(') {
    // The argument is skipped unread, nested brackets included, so that reading can go on behind
    // it: :not(:is(a)) is reported as ":not()".
    const std::size_t close = ScanUntil(t, p + 1, ")");
    if (close >= t.size()) return Verdict(K::kInvalid, shown);
    p = close + 1;
    return Verdict(K::kUnsupported, shown + "()");
  }
  // The four names listed are pseudo-elements that CSS also accepts with a single colon.
  if (element || name == "before" || name == "after" || name == "first-line" ||
      name == "first-letter") {
    return Verdict(K::kStatic, shown);
  }
  if (name == "first-child" || name == "last-child" || name == "only-child") {
    // only-child sets both flags. The "or" keeps what an earlier pseudo-class of the same compound
    // set, so :first-child:last-child means the same as :only-child.
    compound.first_child = compound.first_child || name != "last-child";
    compound.last_child = compound.last_child || name != "first-child";
    return {};
  }
  if (name == "root") {
    compound.root = true;
    return {};
  }
  if (IsDynamicPseudo(name)) return Verdict(K::kStatic, shown);
  return Verdict(K::kUnsupported, shown);
}

// One complex selector (no commas). The first verdict that is not kUsed decides, except that
// an invalid part anywhere makes the whole selector invalid.
SelectorVerdict ReadSelector(std::string_view t, Selector& selector) {
  using K = SelectorVerdict::Kind;
  SelectorVerdict verdict;
  const auto note = [&verdict](SelectorVerdict v) {
    // Reading goes on after a static or unsupported part, because an invalid part further on must
    // still be able to override it.
    if (v.kind == K::kInvalid || verdict.kind == K::kUsed) verdict = std::move(v);
  };
  std::size_t p = 0;
  SkipBlanks(t, p);
  if (p >= t.size()) return Verdict(K::kInvalid, "");
  while (p < t.size() && verdict.kind != K::kInvalid) {
    Compound compound;
    // Becomes true once the compound has a part; without one, as at the start of "> a", the
    // selector is invalid.
    bool any = false;
    if (t[p] == '*') {
      ++p;
      any = true;
    } else if (StartsIdent(t, p)) {
      compound.type = ReadName(t, p);
      any = true;
    }
    if (p < t.size() && t[p] == '|') note(Verdict(K::kUnsupported, "namespace"));
    while (p < t.size() && verdict.kind != K::kInvalid) {
      const char c = t[p];
      if (c == '.' || c == '#') {
        ++p;
        std::string name = c == '.' && !StartsIdent(t, p) ? std::string() : ReadName(t, p);
        if (name.empty()) {
          note(Verdict(K::kInvalid, std::string(1, c)));
          break;
        }
        (c == '.' ? compound.classes : compound.ids).push_back(std::move(name));
        selector.specificity[c == '#' ? 0 : 1]++;
      } else if (c == '[') {
        ++p;
        AttributeTest test;
        note(ReadAttributeTest(t, p, test));
        compound.attributes.push_back(std::move(test));
        selector.specificity[1]++;
      } else if (c == ':') {
        note(ReadPseudo(t, p, compound));
        selector.specificity[1]++;
      } else {
        break;
      }
      any = true;
    }
    if (verdict.kind == K::kInvalid) break;
    if (!any) return Verdict(K::kInvalid, std::string(1, t[p]));
    if (!compound.type.empty()) selector.specificity[2]++;
    selector.compounds.push_back(std::move(compound));
    if (selector.compounds.size() > kMostCompounds) {
      note(Verdict(K::kUnsupported, "more than 64 compound selectors"));
    }
    // Tells a blank, which can itself be the descendant combinator, from a character that cannot
    // follow a compound: "a b" is a descendant selector, "a%" is invalid. Blanks before '>' or at
    // the end of the text add no combinator of their own.
    const std::size_t before = p;
    SkipBlanks(t, p);
    if (p >= t.size()) break;
    char combinator = ' ';
    if (t[p] == '>' || t[p] == '+' || t[p] == '~') {
      combinator = t[p++];
      SkipBlanks(t, p);
      if (p >= t.size()) return Verdict(K::kInvalid, std::string(1, combinator));
    } else if (p == before) {
      return Verdict(K::kInvalid, std::string(1, t[p]));
    }
    selector.combinators.push_back(combinator);
  }
  return verdict;
}

// ---- Rules ----

struct Rule {
  std::vector<Selector> selectors;
  // Points into the blocks of the ResolvedStyles being built, which must outlive the rule.
  const std::vector<CssDeclaration>* declarations = nullptr;
  // Counts on through all the sheets, so between selectors of equal specificity the rule in the
  // later sheet wins.
  std::size_t order = 0;
};

// The notes of the sheets, each cause once.
class Notes {
 public:
  void Add(const std::string& cause, std::pair<std::int32_t, std::int32_t> place) {
    groups_.Add("style sheet: " + cause, place.first, place.second);
  }
  std::vector<CssNote> Take() const { return groups_.Take(); }

 private:
  NoteGroups groups_;
};

// Properties the import reads from attributes only: a sheet that sets them is noted.
bool IsAttributeOnly(std::string_view name) { return name == "transform" || name == "d"; }

class SheetReader {
 public:
  SheetReader(std::vector<Rule>& rules, std::deque<std::vector<CssDeclaration>>& blocks,
              Notes& notes)
      : rules_(rules), blocks_(blocks), notes_(notes) {}

  void Read(std::string_view t, std::int32_t first_line, std::int32_t first_column) {
    // Each sheet starts the place count afresh, since PlaceOf moves forward only; rules, blocks
    // and notes go on from sheet to sheet.
    text_ = t;
    line_at_ = 0;
    line_ = first_line;
    line_start_ = 0;
    first_column_ = first_column;
    std::size_t p = 0;
    while (p < t.size()) {
      if (IsBlank(t[p])) {
        ++p;
      } else if (t.compare(p, 2, "/*") == 0) {
        p = CommentEnd(t, p);
      } else if (t.compare(p, 4, "<!--") == 0) {
        p += 4;
      } else if (t.compare(p, 3, "-->") == 0) {
        p += 3;
      } else if (t[p] == '@') {
        p = AtRule(p);
      } else {
        p = QualifiedRule(p);
      }
    }
  }

 private:
  // The line and column of byte `p` (asked for in increasing order within one sheet).
  std::pair<std::int32_t, std::int32_t> PlaceOf(std::size_t p) {
    // Goes on from where the last call stopped, so all the calls for one sheet together scan its
    // text at most once.
    for (; line_at_ < p && line_at_ < text_.size(); ++line_at_) {
      if (text_[line_at_] == '\n') {
        ++line_;
        line_start_ = line_at_ + 1;
      }
    }
    const auto column = static_cast<std::int32_t>(std::min<std::size_t>(p - line_start_, 1 << 30));
    // The first line begins at first_column_ rather than 1: with 8, byte 3 is in column 11. Later
    // lines count from 1, and columns are counted in bytes.
    return {line_, line_start_ == 0 ? first_column_ + column : column + 1};
  }

  std::size_t AtRule(std::size_t p) {
    const auto line = PlaceOf(p);
    std::size_t q = p + 1;
    const std::string name = Lower(ReadName(text_, q));
    // An at-rule ends at its semicolon or with its block. In "@media print { a { fill: red } }"
    // the inner braces nest, so the scan for "}" stops at the last one and the whole block is
    // skipped.
    const std::size_t end = ScanUntil(text_, q, ";{}");
    std::size_t next = end + 1;
    if (end < text_.size() && text_[end] == '{') next = ScanUntil(text_, end + 1, "}") + 1;
    if (end < text_.size() && text_[end] == '}') next = end + 1;
    notes_.Add(Excerpt("@" + name) + " passed over: " + AtRuleNote(name), line);
    // ScanUntil gives the text's size when its stop is missing, and the + 1 would then point past
    // the end.
    return std::min(next, text_.size());
  }

  static const char* AtRuleNote(std::string_view name) {
    if (name == "media") return "media queries are not evaluated (its rules are not applied)";
    if (name == "import") return "other files are never read";
    if (name == "font-face") return "fonts are not loaded (text is not imported)";
    if (name == "keyframes" || name == "-webkit-keyframes") {
      return "animation is not applied (the still figure is imported)";
    }
    if (name == "charset" || name == "namespace") return "not needed here";
    return "its rules are not applied";
  }

  std::size_t QualifiedRule(std::size_t p) {
    const auto line = PlaceOf(p);
    const std::size_t open = ScanUntil(text_, p, "{");
    if (open >= text_.size()) {
      notes_.Add("a rule without a block passed over", line);
      return text_.size();
    }
    // A block that is never closed runs to the end of the text, and its declarations still count.
    const std::size_t close = ScanUntil(text_, open + 1, "}");
    const std::string prelude = WithoutComments(text_.substr(p, open - p));
    const std::string_view body = text_.substr(open + 1, close - open - 1);
    ReadRule(prelude, body, line);
    return std::min(close + 1, text_.size());
  }

  // One invalid selector drops the whole rule, while a static or unsupported one drops out alone:
  // "a, b:hover { fill: red }" is kept for a and noted for b:hover.
  void ReadRule(const std::string& prelude, std::string_view body, std::pair<std::int32_t, std::int32_t> line) {
    Rule rule;
    rule.order = rules_.size();
    // Held back until the whole list is read: if a later selector proves invalid, the rule gets
    // that single note instead.
    std::vector<std::string> passed;
    std::size_t p = 0;
    // The <= gives the empty text after a trailing comma its turn: "a," has size 2, p becomes 2,
    // and the empty selector makes the rule invalid. For "a" p becomes 2 as well, but the size is
    // 1 and the loop ends.
    while (p <= prelude.size()) {
      const std::size_t comma = ScanUntil(prelude, p, ",");
      const std::string_view one = Trim(std::string_view(prelude).substr(p, comma - p));
      Selector selector;
      const SelectorVerdict verdict = ReadSelector(one, selector);
      using K = SelectorVerdict::Kind;
      if (verdict.kind == K::kInvalid) {
        notes_.Add("a rule whose selector " + Quoted(Trim(prelude), '"') +
                       " is not valid CSS passed over",
                   line);
        return;
      }
      if (verdict.kind == K::kStatic) {
        passed.push_back(Excerpt(verdict.what) + " passed over: a still picture never is in it");
      } else if (verdict.kind == K::kUnsupported) {
        passed.push_back("selector " + Quoted(one, '"') + " not applied: " +
                         Excerpt(verdict.what) + " is not supported");
      } else {
        rule.selectors.push_back(std::move(selector));
      }
      p = comma + 1;
    }
    for (std::string& cause : passed) notes_.Add(std::move(cause), line);
    // Parsed even when no selector is left, so that properties read from attributes only are still
    // noted.
    std::vector<CssDeclaration> declarations = ParseDeclarations(body);
    for (const CssDeclaration& d : declarations) {
      if (IsAttributeOnly(d.name)) {
        notes_.Add("property " + Excerpt(d.name) +
                       " not applied from a style sheet (it is read from the attribute only)",
                   line);
      }
    }
    if (rule.selectors.empty() || declarations.empty()) return;
    // A deque leaves its elements in place as it grows at the end, so the pointers in earlier
    // rules stay valid; a vector could move the blocks.
    rule.declarations = &blocks_.emplace_back(std::move(declarations));
    rules_.push_back(std::move(rule));
  }

  static std::string Excerpt(std::string_view text) {
    std::string q = Quoted(text, '"');
    return q.size() >= 2 && q.front() == '"' && q.back() == '"' ? q.substr(1, q.size() - 2) : q;
  }

  std::vector<Rule>& rules_;
  std::deque<std::vector<CssDeclaration>>& blocks_;
  Notes& notes_;
  std::string_view text_;
  std::size_t line_at_ = 0;
  std::int32_t line_ = 0;
  // 0 also means that the first line is still being read, which PlaceOf relies on for its columns.
  std::size_t line_start_ = 0;
  std::int32_t first_column_ = 1;
};

// ---- Matching ----

bool ContainsWord(std::string_view list, std::string_view word) {
  if (word.empty()) return false;
  std::size_t p = 0;
  while (p < list.size()) {
    while (p < list.size() && IsBlank(list[p])) ++p;
    std::size_t end = p;
    while (end < list.size() && !IsBlank(list[end])) ++end;
    if (end > p && list.substr(p, end - p) == word) return true;
    p = end;
  }
  return false;
}

bool AttributeMatches(const AttributeTest& test, const std::string& actual) {
  const std::string value = test.ignore_case ? Lower(actual) : actual;
  const std::string want = test.ignore_case ? Lower(test.value) : test.value;
  const std::string_view v(value);
  switch (test.op) {
    case 0:
      return true;
    case '=':
      return v == want;
    case '~':
      return want.find_first_of(" \t\n\r\f") == std::string::npos && ContainsWord(v, want);
    case '|':
      // Matches the value itself or the value followed by a hyphen: "en" matches "en" and "en-US"
      // but not "english".
      return v == want || (v.size() > want.size() && v.substr(0, want.size()) == want &&
                           v[want.size()] == '-');
    case '^':
      // An empty value matches nothing here, nor for '$' and '*', although every string starts
      // with the empty one.
      return !want.empty() && v.substr(0, std::min(v.size(), want.size())) == want &&
             v.size() >= want.size();
    case '$':
      return !want.empty() && v.size() >= want.size() && v.substr(v.size() - want.size()) == want;
    case '*':
      return !want.empty() && v.find(want) != std::string_view::npos;
    default:
      return false;
  }
}

// One matcher serves the whole tree, so its steps add up over all elements and selectors. Past the
// limit Matches returns false just as for a mismatch, so a caller must ask exhausted() before it
// acts on a false.
class Matcher {
 public:
  explicit Matcher(std::size_t max_steps) : max_steps_(max_steps) {}

  // Whether `s` matches path.back(), the path running from the root.
  bool Matches(const Selector& s, const std::vector<const XmlElement*>& path) {
    path_ = &path;
    // Starts at the rightmost compound, the one that describes the element itself. Neither the
    // selector nor the path may be empty, or these indices wrap round.
    return From(s, s.compounds.size() - 1, *path.back(), path.size() - 1);
  }

  bool exhausted() const { return steps_ > max_steps_; }

  // Counts `n` steps of other work; false past the limit.
  bool Charge(std::size_t n) {
    // The cap cuts a huge n down to just enough to pass the limit.
    steps_ += std::min(n, max_steps_ + 1);
    return !exhausted();
  }

 private:
  // Whether compounds 0 to `ci` match, the last one `e`, whose parent is path_[pos - 1] (e is
  // path_[pos] itself, or a sibling of it). Right to left, trying every ancestor or sibling a
  // combinator allows; each compound tried is a step.
  bool From(const Selector& s, std::size_t ci, const XmlElement& e, std::size_t pos) {
    if (++steps_ > max_steps_) return false;
    if (!CompoundMatches(s.compounds[ci], e, pos)) return false;
    if (ci == 0) return true;
    if (pos == 0) return false;  // the root has neither ancestors nor siblings
    const char combinator = s.combinators[ci - 1];
    const XmlElement& parent = *(*path_)[pos - 1];
    if (combinator == '>') return From(s, ci - 1, parent, pos - 1);
    if (combinator == ' ') {
      // The nearest match is not always the right one: in "a > b c" the closest b may have another
      // parent while a b further up is a child of a. Such retries can multiply with each
      // combinator, which is why steps are limited.
      for (std::size_t q = pos; q-- > 0;) {
        if (From(s, ci - 1, *(*path_)[q], q)) return true;
        if (exhausted()) return false;
      }
      return false;
    }
    // '+' the sibling just before, '~' any before.
    const auto& siblings = parent.children;
    std::size_t at = 0;
    while (at < siblings.size() && siblings[at].get() != &e) ++at;
    // Finding e costs a step for each sibling passed, so long lists of children count against the
    // limit too.
    if (!Charge(at)) return false;
    for (std::size_t k = at; k-- > 0;) {
      // pos stays the same, as a sibling shares the parent at path_[pos - 1].
      if (From(s, ci - 1, *siblings[k], pos)) return true;
      if (combinator == '+' || exhausted()) return false;
    }
    return false;
  }

  bool CompoundMatches(const Compound& c, const XmlElement& e, std::size_t pos) const {
    if (!c.type.empty() && c.type != e.name) return false;
    for (const std::string& id : c.ids) {
      const std::string* v = e.Attribute("id");
      if (v == nullptr || *v != id) return false;
    }
    for (const std::string& name : c.classes) {
      const std::string* v = e.Attribute("class");
      if (v == nullptr || !ContainsWord(*v, name)) return false;
    }
    for (const AttributeTest& test : c.attributes) {
      const std::string* v = e.Attribute(test.name);
      if (v == nullptr || !AttributeMatches(test, *v)) return false;
    }
    const XmlElement* parent = pos > 0 ? (*path_)[pos - 1] : nullptr;
    // The root has no parent here, so it passes both the first-child and the last-child test.
    if (c.first_child && parent && parent->children.front().get() != &e) return false;
    if (c.last_child && parent && parent->children.back().get() != &e) return false;
    return !c.root || pos == 0;
  }

  std::size_t max_steps_;
  std::size_t steps_ = 0;
  const std::vector<const XmlElement*>* path_ = nullptr;
};

bool IsSvgElement(const XmlElement& e) { return e.ns.empty() || e.ns == kSvg; }

bool IsCss(const XmlElement& style) {
  const std::string* type = style.Attribute("type");
  return type == nullptr || Trim(*type).empty() || Lower(Trim(*type)) == "text/css";
}

void CollectSheets(const XmlElement& e, std::vector<const XmlElement*>& sheets, int depth) {
  // An element in another namespace is left out with everything inside it, so a style element in
  // foreign content does not count. Cascade::Walk draws the same line.
  if (!IsSvgElement(e) || depth > 1024) return;
  if (KeepsText(e) && IsCss(e)) sheets.push_back(&e);
  for (const auto& child : e.children) CollectSheets(*child, sheets, depth + 1);
}

struct Match {
  bool important;
  std::array<std::uint32_t, 3> specificity;
  std::size_t order;      // of the rule
  std::size_t position;   // of the declaration in its rule
  const CssDeclaration* declaration;
};

// Visits the tree in document order, with path_ holding the elements from the root to the current
// one, as Matcher needs it. matches_ and slots_ are scratch space, cleared before each use.
class Cascade {
 public:
  Cascade(const std::vector<Rule>& rules, std::size_t max_steps, ResolvedStyles& out)
      : rules_(rules), max_steps_(max_steps), matcher_(max_steps), out_(out) {}

  void Walk(const XmlElement& e) {
    if (out_.failed || !IsSvgElement(e) || path_.size() > 1024) return;
    path_.push_back(&e);
    Resolve(e);
    for (const auto& child : e.children) Walk(*child);
    path_.pop_back();
  }

 private:
  void Resolve(const XmlElement& e) {
    matches_.clear();
    for (const Rule& rule : rules_) {
      // A rule counts once for an element, with its most specific matching selector. A selector no
      // stronger than the best so far is not tried, which saves steps.
      std::optional<std::array<std::uint32_t, 3>> best;
      for (const Selector& s : rule.selectors) {
        if ((!best || s.specificity > *best) && matcher_.Matches(s, path_)) best = s.specificity;
      }
      // Must come before best is used, since past the limit a missing match says nothing about the
      // element.
      if (matcher_.exhausted()) {
        Exhausted(e);
        return;
      }
      if (!best) continue;
      for (std::size_t i = 0; i < rule.declarations->size(); ++i) {
        const CssDeclaration& d = (*rule.declarations)[i];
        matches_.push_back({d.important, *best, rule.order, i, &d});
      }
    }
    // An element that no rule matches gets no entry, even when it has a style attribute, so a
    // missing entry does not mean that it is unstyled.
    if (matches_.empty()) return;
    // From weakest to strongest: specificity first, then the later rule, then the later place in
    // its block. Importance is left to the two passes below.
    std::stable_sort(matches_.begin(), matches_.end(), [](const Match& a, const Match& b) {
      return std::tie(a.specificity, a.order, a.position) <
             std::tie(b.specificity, b.order, b.position);
    });
    const std::vector<CssDeclaration>* inline_declarations = &kNone;
    if (const std::string* style = e.Attribute("style")) {
      // Parsed into out_.blocks rather than a local, because the result keeps pointers to these
      // declarations.
      inline_declarations = &out_.blocks.emplace_back(ParseDeclarations(*style));
    }
    // What is kept is bounded as the matching is: each declaration taken is a step.
    if (!matcher_.Charge(matches_.size() + inline_declarations->size())) {
      Exhausted(e);
      return;
    }
    Declared& declared = out_.declared[&e];
    slots_.clear();
    const auto set = [&](const CssDeclaration& d) {
      // The first declaration of a property takes the next free place, and a stronger one replaces
      // it there, so each property is listed once. The keys are views of names held in the blocks.
      const auto [at, first] = slots_.try_emplace(d.name, declared.size());
      if (first) {
        declared.push_back(&d);
      } else {
        declared[at->second] = &d;
      }
    };
    // Lowest first: the sheets, the style attribute, then the same two for !important.
    for (const bool important : {false, true}) {
      // With fill red !important in a sheet and fill blue in the style attribute, the first pass
      // ends with blue and the second puts red in its place.
      for (const Match& m : matches_) {
        if (m.important == important) set(*m.declaration);
      }
      for (const CssDeclaration& d : *inline_declarations) {
        if (d.important == important) set(d);
      }
    }
  }

  void Exhausted(const XmlElement& e) {
    out_.failed = true;
    out_.error = {e.line, e.column, "matching the style sheets' selectors took more than " +
                                        GroupedCount(max_steps_) + " steps"};
  }

  static inline const std::vector<CssDeclaration> kNone;
  const std::vector<Rule>& rules_;
  std::size_t max_steps_;
  Matcher matcher_;
  ResolvedStyles& out_;
  std::vector<const XmlElement*> path_;
  std::vector<Match> matches_;
  std::unordered_map<std::string_view, std::size_t> slots_;  // property -> place in declared
};

}  // namespace

// Serves rule bodies and style attributes alike. A piece that is no declaration is skipped and the
// others still count.
std::vector<CssDeclaration> ParseDeclarations(std::string_view text) {
  std::vector<CssDeclaration> out;
  std::size_t p = 0;
  while (p < text.size()) {
    // A semicolon inside quotes or brackets does not end a declaration, so "fill: url(a;b);
    // stroke: red" gives two.
    const std::size_t end = ScanUntil(text, p, ";");
    const std::string one = WithoutComments(text.substr(p, end - p));
    p = end + 1;
    const std::size_t colon = one.find(':');
    if (colon == std::string::npos) continue;
    const std::string_view name = Trim(std::string_view(one).substr(0, colon));
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar)) continue;
    std::string_view value = Trim(std::string_view(one).substr(colon + 1));
    bool important = false;
    // The last '!' counts as the mark only if nothing but "important" follows, in either case and
    // with blanks allowed: "red ! IMPORTANT" has it, while url(a!b) stays whole.
    const std::size_t bang = value.rfind('!');
    if (bang != std::string_view::npos && Lower(Trim(value.substr(bang + 1))) == "important") {
      important = true;
      value = Trim(value.substr(0, bang));
    }
    // Drops "fill:" and also "fill: !important", which has no value left once the mark is cut off.
    if (value.empty()) continue;
    out.push_back({Lower(name), std::string(value), important});
  }
  return out;
}

ResolvedStyles ResolveStyles(const XmlElement& root, std::size_t max_steps) {
  ResolvedStyles out;
  std::vector<const XmlElement*> sheets;
  CollectSheets(root, sheets, 0);
  // Without a sheet the result is empty and style attributes are not looked at.
  if (sheets.empty()) return out;
  std::vector<Rule> rules;
  Notes notes;
  SheetReader reader(rules, out.blocks, notes);
  for (const XmlElement* sheet : sheets) {
    out.sheet_bytes += sheet->text.size();
    // A sheet for other media than a screen is not a browser's either.
    if (const std::string* media = sheet->Attribute("media")) {
      const std::string m = Lower(Trim(*media));
      if (!m.empty() && m != "all" && m != "screen") {
        notes.Add("<style media=" + Quoted(*media, '"') + "> passed over: a still picture takes "
                  "no media queries",
                  {sheet->line, sheet->column});
        continue;
      }
    }
    if (sheet->text_line > 0) {
      reader.Read(sheet->text, sheet->text_line, sheet->text_column);
    } else {
      reader.Read(sheet->text, sheet->line, sheet->column);
    }
  }
  // Taken before the early return and the walk, so the notes reach the caller even if no rule is
  // left or the matching fails.
  out.notes = notes.Take();
  if (rules.empty()) return out;
  Cascade cascade(rules, max_steps, out);
  cascade.Walk(root);
  // A walk cut short has covered just part of the tree, so its entries are dropped and a failed
  // result holds no partial styling.
  if (out.failed) out.declared.clear();
  return out;
}

}  // namespace pathinc::svgimport
