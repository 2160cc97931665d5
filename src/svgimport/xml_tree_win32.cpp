// The XML layer over XmlLite, the XML reader that is part of Windows (xmllite.dll). The DLL is
// loaded when the first document is read: MinGW-w64 ships no import library for it. XmlLite
// reads only the bytes handed to it through a stream over memory: no resolver is set, DTDs are
// prohibited (a document type declaration, and with it any entity, stops the read), and the
// nesting depth is bounded by XmlLimits as well as by the reader itself.
#include <objidl.h>
#include <windows.h>
#include <xmllite.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "d2d/com_ptr.h"
#include "svgimport/xml_tree.h"

namespace pathinc::svgimport {
namespace {

// XmlLite reports xmlns declarations as ordinary attributes in this namespace; ReadXml uses it to
// leave them out of the tree.
constexpr wchar_t kXmlnsNamespace[] = L"http://www.w3.org/2000/xmlns/";

// The XmlLite error codes that have a message of their own.
constexpr HRESULT kDtdProhibited = static_cast<HRESULT>(WC_E_DTDPROHIBITED);
// The casts bring the enumerators of the Windows headers to HRESULT, so that ReadError can compare
// them with a status directly.
constexpr HRESULT kEntityExpansion = static_cast<HRESULT>(SC_E_MAXENTITYEXPANSION);
constexpr HRESULT kTooDeep = static_cast<HRESULT>(SC_E_MAXELEMENTDEPTH);

using CreateXmlReaderFunction = HRESULT(WINAPI*)(REFIID, void**, IMalloc*);

// CreateXmlReader from xmllite.dll, loaded once and kept for the life of the process; null when
// the DLL or the function is missing.
CreateXmlReaderFunction XmlLiteFactory() {
  // A function-local static is initialised once, even with several threads calling. A failed load
  // is remembered too: later calls return the same null without trying again.
  static const CreateXmlReaderFunction function = [] {
    HMODULE module = ::LoadLibraryW(L"xmllite.dll");
    if (module == nullptr) return CreateXmlReaderFunction{};
    // The step through void* avoids a compiler warning about casting between unlike function
    // types. The module is never freed, so the pointer stays valid.
    return reinterpret_cast<CreateXmlReaderFunction>(
        reinterpret_cast<void*>(::GetProcAddress(module, "CreateXmlReader")));
  }();
  return function;
}

// A read-only stream over bytes that outlive it: what XmlLite reads the document from.
class MemoryStream final : public IStream {
 public:
  explicit MemoryStream(std::string_view bytes) : bytes_(bytes) {}

  // IStream derives from ISequentialStream, which derives from IUnknown, so one pointer answers
  // for all three. Any other interface gets a null pointer, as COM requires.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == __uuidof(IUnknown) || iid == __uuidof(ISequentialStream) ||
        iid == __uuidof(IStream)) {
      *object = static_cast<IStream*>(this);
      // The pointer handed out carries a reference of its own, which the receiver releases.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The count is a plain integer without interlocking, so a stream has to stay on one thread. Here
  // it lives within a single ReadXml call.
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // Copied to a local because the member is gone after `delete this`.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override {
    // Seek and Read both keep position_ at or below the size, so this subtraction cannot wrap.
    const std::size_t left = bytes_.size() - position_;
    const ULONG n = static_cast<ULONG>(left < size ? left : size);
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    if (read != nullptr) *read = n;
    // A short read is a success with S_FALSE. Ten bytes read four at a time give 4 and 4 with
    // S_OK, then 2 with S_FALSE; further reads give 0 with S_FALSE.
    return n < size ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override {
    return STG_E_ACCESSDENIED;
  }
  // Works out the target in signed arithmetic and checks it before storing it, so a refused move
  // leaves the position as it was. In a stream of 10 bytes, -3 from the end gives 7, and +1 from
  // the end is refused. Moving to the end itself is allowed.
  HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin,
                                 ULARGE_INTEGER* new_position) override {
    LONGLONG base = 0;
    if (origin == STREAM_SEEK_CUR) base = static_cast<LONGLONG>(position_);
    if (origin == STREAM_SEEK_END) base = static_cast<LONGLONG>(bytes_.size());
    const LONGLONG target = base + move.QuadPart;
    if (target < 0 || target > static_cast<LONGLONG>(bytes_.size())) {
      return STG_E_INVALIDFUNCTION;
    }
    position_ = static_cast<std::size_t>(target);
    if (new_position != nullptr) new_position->QuadPart = position_;
    return S_OK;
  }
  // From here on, whatever reading from memory does not need answers E_NOTIMPL; only Stat has a
  // real answer.
  HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*,
                                   ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return E_NOTIMPL;
  }
  // Reports the type and the size. The other fields stay zero, including the name pointer, so the
  // caller has no string to free.
  HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return E_POINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = bytes_.size();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

 private:
  // Private, so that a stream can be neither a local variable nor deleted from outside: Release is
  // the only way it ends.
  ~MemoryStream() = default;

  std::string_view bytes_;
  std::size_t position_ = 0;
  // Starts at the creator's own reference, so `new MemoryStream` is not followed by an AddRef.
  ULONG references_ = 1;
};

// UTF-16 to UTF-8 in two calls, the first to measure and the second to write. The length is passed
// explicitly, so no terminator is counted: a single U+00E9 gives two bytes. Null, empty or failing
// input gives an empty string.
std::string Utf8(const wchar_t* text, UINT length) {
  if (text == nullptr || length == 0) return {};
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr,
                          nullptr);
  }
  return out;
}

// The reader's current local name, namespace URI and value, in UTF-8.
bool CurrentName(IXmlReader& reader, std::string& ns, std::string& name) {
  // The text belongs to the reader and may change when it moves, so both parts are copied at once.
  // The names are those of the element or the attribute, whichever the reader stands on.
  const wchar_t* text = nullptr;
  UINT length = 0;
  if (FAILED(reader.GetLocalName(&text, &length))) return false;
  name = Utf8(text, length);
  if (FAILED(reader.GetNamespaceUri(&text, &length))) return false;
  ns = Utf8(text, length);
  return true;
}

std::string HexCode(HRESULT code) {
  // "0x", eight digits and the terminator take 11 of the 16 characters. E_FAIL gives "0x80004005".
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(code));
  return text;
}

// Words for a failure reported by XmlLite itself. Limits found by ReadXml's own checks have their
// text in `stop` and do not come through here.
std::string ReadError(HRESULT code) {
  if (code == kDtdProhibited) return "document type declarations (DTD) are refused";
  if (code == kEntityExpansion) return "entity expansion beyond its limit (refused)";
  if (code == kTooDeep) return "elements nested too deeply";
  return "not well-formed XML (XmlLite error " + HexCode(code) + ")";
}

// Where the content of the element whose "<" is at `line` and `column` (in characters, from 1)
// starts: just after its start tag's ">", attribute values passed over.
std::pair<std::int32_t, std::int32_t> ContentStart(std::string_view bytes, std::int32_t line,
                                                   std::int32_t column) {
  std::size_t p = 0;
  for (std::int32_t l = 1; l < line && p < bytes.size(); ++p) {
    if (bytes[p] == '\n') ++l;
  }
  std::int32_t at_column = 1;
  const auto advance = [&] {
    if (bytes[p] == '\n') {
      ++line;
      at_column = 1;
    } else if ((static_cast<unsigned char>(bytes[p]) & 0xC0) != 0x80) {
      ++at_column;  // a character begins here
    }
    ++p;
  };
  while (p < bytes.size() && at_column < column) advance();
  char quote = 0;
  while (p < bytes.size()) {
    const char c = bytes[p];
    advance();
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      break;
    }
  }
  return {line, at_column};
}

}  // namespace

XmlDocument ReadXml(std::string_view bytes, const XmlLimits& limits) {
  XmlDocument document;
  if (bytes.size() > limits.max_file_bytes) {
    document.error = "file larger than " + std::to_string(limits.max_file_bytes) + " bytes";
    return document;
  }
  const CreateXmlReaderFunction create = XmlLiteFactory();
  if (create == nullptr) {
    document.error = "the XML reader of the system (xmllite.dll) cannot be loaded";
    return document;
  }
  ComPtr<IXmlReader> reader;
  if (FAILED(create(__uuidof(IXmlReader), reinterpret_cast<void**>(reader.Put()), nullptr))) {
    document.error = "the XML reader of the system cannot be created";
    return document;
  }
  reader->SetProperty(XmlReaderProperty_DtdProcessing, DtdProcessing_Prohibit);
  reader->SetProperty(XmlReaderProperty_XmlResolver, 0);
  // One more than ours, so that our own check (and its message) comes first.
  reader->SetProperty(XmlReaderProperty_MaxElementDepth,
                      static_cast<LONG_PTR>(limits.max_depth) + 1);
  const ComPtr<IStream> stream = ComPtr<IStream>::Adopt(new MemoryStream(bytes));
  if (FAILED(reader->SetInput(stream.Get()))) {
    document.error = "the XML reader of the system refused the input";
    return document;
  }

  std::unique_ptr<XmlElement> root;
  std::vector<XmlElement*> open;
  std::size_t elements = 0;
  std::size_t style_text = 0;  // bytes of <style> text kept
  std::string stop;  // our own reason for stopping
  const auto position = [&reader](std::int32_t& line, std::int32_t& column) {
    UINT value = 0;
    line = SUCCEEDED(reader->GetLineNumber(&value)) ? static_cast<std::int32_t>(value) : 0;
    column = SUCCEEDED(reader->GetLinePosition(&value)) ? static_cast<std::int32_t>(value) : 0;
  };

  XmlNodeType type = XmlNodeType_None;
  HRESULT status = S_OK;
  while ((status = reader->Read(&type)) == S_OK) {
    if (type == XmlNodeType_EndElement) {
      if (!open.empty()) open.pop_back();
      continue;
    }
    if ((type == XmlNodeType_Text || type == XmlNodeType_CDATA ||
         type == XmlNodeType_Whitespace) &&
        !open.empty() && KeepsText(*open.back())) {
      const wchar_t* value = nullptr;
      UINT length = 0;
      if (FAILED(reader->GetValue(&value, &length))) continue;
      // XmlLite stands at the end of the text it has read: its start is as many lines up,
      // and the first text of an element starts where its start tag ends.
      const std::string text = Utf8(value, length);
      std::int32_t line = 0, column = 0;
      position(line, column);
      const auto breaks = std::count(text.begin(), text.end(), '\n');
      line -= static_cast<std::int32_t>(breaks);
      // Its column: known when it is on one line (XmlLite counts UTF-16 units; characters
      // outside the BMP in a style sheet may shift it).
      std::int32_t chars = 0;
      for (const char c : text) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      const bool cdata = type == XmlNodeType_CDATA;
      column = breaks == 0 && !cdata && column > chars ? column - chars : 0;
      if (open.back()->text.empty()) {
        const std::pair<std::int32_t, std::int32_t> start =
            ContentStart(bytes, open.back()->line, open.back()->column);
        // A CDATA section's text begins after its "<![CDATA[".
        if (start.first == line) column = start.second + (cdata ? 9 : 0);
      }
      if (!KeepText(*open.back(), text, line, column, style_text, limits)) {
        stop = "style sheets longer than " + std::to_string(limits.max_style_text_bytes) +
               " bytes in all";
        break;
      }
      continue;
    }
    if (type != XmlNodeType_Element) continue;
    if (static_cast<std::int32_t>(open.size()) >= limits.max_depth) {
      stop = "elements nested deeper than " + std::to_string(limits.max_depth);
      break;
    }
    if (++elements > limits.max_elements) {
      stop = "more than " + std::to_string(limits.max_elements) + " elements";
      break;
    }
    auto element = std::make_unique<XmlElement>();
    position(element->line, element->column);
    // XmlLite places an element at its name; the tree places it at its "<".
    if (element->column > 1) --element->column;
    const bool empty = reader->IsEmptyElement() != FALSE;
    if (!CurrentName(*reader.Get(), element->ns, element->name)) {
      status = E_FAIL;
      break;
    }
    for (HRESULT at = reader->MoveToFirstAttribute(); at == S_OK;
         at = reader->MoveToNextAttribute()) {
      if (reader->IsDefault()) continue;
      XmlAttribute attribute;
      if (!CurrentName(*reader.Get(), attribute.ns, attribute.name)) break;
      if (attribute.ns == Utf8(kXmlnsNamespace, ARRAYSIZE(kXmlnsNamespace) - 1)) continue;
      const wchar_t* value = nullptr;
      UINT length = 0;
      if (FAILED(reader->GetValue(&value, &length))) break;
      attribute.value = Utf8(value, length);
      element->attributes.push_back(std::move(attribute));
    }
    reader->MoveToElement();
    XmlElement* raw = element.get();
    if (open.empty()) {
      if (root) {
        stop = "more than one root element";
        break;
      }
      root = std::move(element);
    } else {
      open.back()->children.push_back(std::move(element));
    }
    if (!empty) open.push_back(raw);
  }

  if (!stop.empty() || FAILED(status)) {
    position(document.error_line, document.error_column);
    document.error = !stop.empty() ? stop : ReadError(status);
    return document;
  }
  document.root = std::move(root);
  if (!document.root) document.error = "no root element";
  return document;
}

}  // namespace pathinc::svgimport
