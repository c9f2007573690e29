/*
 * Reads property-list XML into a tree of PlistValue nodes and gives typed access to it.
 * readPropertyList finds and loads the file, parsePropertyList lets pugixml parse the bytes, and
 * PlistBuilder walks the elements recursively to fill the tree. Dictionaries are held as two
 * parallel vectors sorted by key, an order that the builder and set maintain and get searches by.
 * Reading a missing or unconvertible value gives the caller's default instead of an error. The
 * functions at the end are separate from the tree and parse points, sizes and rectangles written
 * in braces.
 */
#include "engine/PropertyList.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <pugixml.hpp>

#include "engine/FloatChars.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace qe {

namespace {

// keyAt returns a reference, so its fallback has to be an object that outlives the call.
const std::string kEmpty;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Whole-text integer: optional sign, decimal digits.
bool parseInt64(std::string_view text, std::int64_t& out) {
    text = trim(text);
    // std::from_chars does not accept a leading plus, so it is removed first: "+12" is read as
    // "12".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // Stopping early counts as failure: "12px" ends at the p and is refused. The output may have
    // been written by then, so callers use it only when the result is true.
    return ec == std::errc() && ptr == end;
}

// Whole-text decimal number, independent of the C locale.
bool parseDouble(std::string_view text, double& out) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = fromChars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char ca = a[i], cb = b[i];
        // Only ASCII letters are folded, so the result does not depend on the locale.
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return true;
}

// All character data directly inside an element (text and CDATA pieces).
std::string elementText(pugi::xml_node node) {
    // Pieces are joined in document order, so text "a", a CDATA section "b" and text "c" give
    // "abc". Nested elements and comments add nothing.
    std::string text;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

}  // namespace

// The reader lives here so it may fill the private fields directly.
struct PlistBuilder {
    std::string m_strError;

    bool fail(const std::string& why) {
        // The first reason is kept, and the false result then unwinds every level of the
        // recursion.
        if (m_strError.empty()) m_strError = why;
        return false;
    }

    // Depth counts containers from the top-level value (1). Recursion is
    // bounded by kMaxPlistDepth, so hostile nesting cannot exhaust the stack.
    bool build(pugi::xml_node node, int depth, PlistValue& out) {
        const std::string_view name = node.name();
        if (name == "dict" || name == "array") {
            // Only containers are checked because only they recurse: a string inside a container
            // at the deepest permitted level is still accepted.
            if (depth > kMaxPlistDepth) return fail("nested deeper than " + std::to_string(kMaxPlistDepth) + " levels");
            return name == "dict" ? buildDict(node, depth, out) : buildArray(node, depth, out);
        }
        if (name == "string" || name == "date") {
            out = PlistValue(name == "string" ? PlistValue::Kind::String : PlistValue::Kind::Date);
            // String text keeps its surrounding white space, whereas numbers are trimmed before
            // they are parsed.
            out.m_strText = elementText(node);
            return true;
        }
        if (name == "data") {
            out = PlistValue(PlistValue::Kind::Data);
            // The content stays in its encoded text form with the white space removed; nothing is
            // decoded here.
            for (char c : elementText(node))
                if (!isSpace(c)) out.m_strText.push_back(c);
            return true;
        }
        if (name == "integer") {
            out = PlistValue(PlistValue::Kind::Integer);
            out.m_strText = std::string(trim(elementText(node)));
            if (!parseInt64(out.m_strText, out.m_i)) return fail("bad integer \"" + out.m_strText.substr(0, 40) + "\"");
            // The double mirrors the integer and is rounded beyond 2^53, so exact reads have to
            // use m_i.
            out.m_f = static_cast<double>(out.m_i);
            return true;
        }
        if (name == "real") {
            out = PlistValue(PlistValue::Kind::Real);
            out.m_strText = std::string(trim(elementText(node)));
            if (!parseDouble(out.m_strText, out.m_f)) return fail("bad real \"" + out.m_strText.substr(0, 40) + "\"");
            return true;
        }
        if (name == "true" || name == "false") {
            out = PlistValue(PlistValue::Kind::Bool);
            out.m_b = name == "true";
            return true;
        }
        return fail("unexpected element <" + std::string(name.substr(0, 40)) + ">");
    }

    bool buildArray(pugi::xml_node node, int depth, PlistValue& out) {
        out = PlistValue(PlistValue::Kind::Array);
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            // White space between elements arrives as text nodes, because the parser is told to
            // keep it, and has to be skipped along with comments.
            if (child.type() != pugi::node_element) continue;
            // The child is added first and built in place. The reference stays valid because the
            // recursion grows only the child's own vectors, not this one.
            out.m_vChildren.emplace_back();
            if (!build(child, depth + 1, out.m_vChildren.back())) return false;
        }
        return true;
    }

    bool buildDict(pugi::xml_node node, int depth, PlistValue& out) {
        std::vector<std::pair<std::string, PlistValue>> entries;
        pugi::xml_node child = node.first_child();
        auto nextElement = [](pugi::xml_node n) {
            while (n && n.type() != pugi::node_element) n = n.next_sibling();
            return n;
        };
        // Each pass takes a key and the element after it. The body moves child on to the value, so
        // the loop step then looks for the next key.
        for (child = nextElement(child); child; child = nextElement(child.next_sibling())) {
            // This also catches two values in a row, as the second one stands where a key is due.
            if (std::strcmp(child.name(), "key") != 0) return fail("dictionary entry without a <key>");
            pugi::xml_node valueNode = nextElement(child.next_sibling());
            if (!valueNode) return fail("key \"" + elementText(child).substr(0, 40) + "\" has no value");
            entries.emplace_back(elementText(child), PlistValue());
            if (!build(valueNode, depth + 1, entries.back().second)) return false;
            child = valueNode;
        }
        // Sorted for lookup; among equal keys the last one written wins.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        // From here on m_vKeys[i] names m_vChildren[i]. Any change must touch both vectors at the
        // same index, or lookups return the wrong value.
        out = PlistValue(PlistValue::Kind::Dict);
        out.m_vKeys.reserve(entries.size());
        out.m_vChildren.reserve(entries.size());
        for (auto& [key, value] : entries) {
            // Sorting has put equal keys side by side in written order, so comparing with the last
            // key is enough. Entries a=1, b=2, a=3 sort to a=1, a=3, b=2 and end as a=3, b=2.
            if (!out.m_vKeys.empty() && out.m_vKeys.back() == key) {
                out.m_vChildren.back() = std::move(value);
                continue;
            }
            out.m_vKeys.push_back(std::move(key));
            out.m_vChildren.push_back(std::move(value));
        }
        return true;
    }
};

// A binary search that relies on the sorted keys. The pointer refers into m_vChildren, so it must
// not be kept across a set on the same dictionary, which may move the elements.
const PlistValue* PlistValue::get(std::string_view key) const {
    if (m_eKind != Kind::Dict) return nullptr;
    const auto it = std::lower_bound(m_vKeys.begin(), m_vKeys.end(), key,
                                     [](const std::string& a, std::string_view b) { return a < b; });
    if (it == m_vKeys.end() || *it != key) return nullptr;
    return &m_vChildren[static_cast<size_t>(it - m_vKeys.begin())];
}

// An index past the end, or a value without keys, gives the shared empty string.
const std::string& PlistValue::keyAt(std::size_t index) const {
    return index < m_vKeys.size() ? m_vKeys[index] : kEmpty;
}

double PlistValue::asDouble(double defaultValue) const {
    switch (m_eKind) {
        case Kind::Integer: return static_cast<double>(m_i);
        case Kind::Real: return m_f;
        case Kind::String: {
            double value = 0.0;
            return parseDouble(m_strText, value) ? value : defaultValue;
        }
        // Booleans, dates, data and containers have no numeric reading here, so they yield the
        // default.
        default: return defaultValue;
    }
}

float PlistValue::asFloat(float defaultValue) const {
    // The default passes through double and back unchanged, since every float is exactly
    // representable as a double.
    const double value = asDouble(static_cast<double>(defaultValue));
    return static_cast<float>(value);
}

std::int64_t PlistValue::asInt(std::int64_t defaultValue) const {
    double real = 0.0;
    switch (m_eKind) {
        case Kind::Integer: return m_i;
        case Kind::Real: real = m_f; break;
        case Kind::String: {
            std::int64_t value = 0;
            // The integer reading comes first to keep all digits: "9007199254740993" would lose
            // its last one as a double. Text such as "2.9" fails here and goes on as a real.
            if (parseInt64(m_strText, value)) return value;
            if (!parseDouble(m_strText, real)) return defaultValue;
            break;
        }
        default: return defaultValue;
    }
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(real > -kLimit && real < kLimit)) return defaultValue;  // also NaN
    // The fraction is cut towards zero, so 2.9 gives 2 and -2.9 gives -2. The range test has to
    // come first because converting a double that does not fit is undefined.
    return static_cast<std::int64_t>(real);
}

bool PlistValue::asBool(bool defaultValue) const {
    switch (m_eKind) {
        case Kind::Bool: return m_b;
        case Kind::Integer: return m_i != 0;
        case Kind::Real: return m_f != 0.0;
        case Kind::String: {
            // Words are tried before numbers: " Yes " is true, "0.0" is false, and "maybe" is
            // neither and gives the default.
            const std::string_view text = trim(m_strText);
            if (equalsIgnoringCase(text, "true") || equalsIgnoringCase(text, "yes")) return true;
            if (equalsIgnoringCase(text, "false") || equalsIgnoringCase(text, "no")) return false;
            double value = 0.0;
            return parseDouble(text, value) ? value != 0.0 : defaultValue;
        }
        default: return defaultValue;
    }
}

// The default covers three cases alike: this value is not a dictionary, the key is absent, or the
// entry does not convert. The integer and boolean getters below work the same way.
float PlistValue::getFloat(std::string_view key, float defaultValue) const {
    const PlistValue* value = get(key);
    return value ? value->asFloat(defaultValue) : defaultValue;
}

std::int64_t PlistValue::getInt(std::string_view key, std::int64_t defaultValue) const {
    const PlistValue* value = get(key);
    return value ? value->asInt(defaultValue) : defaultValue;
}

bool PlistValue::getBool(std::string_view key, bool defaultValue) const {
    const PlistValue* value = get(key);
    return value ? value->asBool(defaultValue) : defaultValue;
}

std::string PlistValue::getString(std::string_view key, const std::string& defaultValue) const {
    const PlistValue* value = get(key);
    // Containers and booleans count as having no text and give the default; a number, date or data
    // entry passes through asString.
    return value && !value->isDict() && !value->isArray() && value->kind() != Kind::Bool ? value->asString()
                                                                                         : defaultValue;
}

PlistValue PlistValue::makeString(std::string text) {
    PlistValue value(Kind::String);
    value.m_strText = std::move(text);
    return value;
}

PlistValue PlistValue::makeInteger(std::int64_t number) {
    PlistValue value(Kind::Integer);
    value.m_i = number;
    // The same three fields are filled as when an integer is read from XML, so built and parsed
    // values behave alike.
    value.m_f = static_cast<double>(number);
    value.m_strText = std::to_string(number);
    return value;
}

PlistValue PlistValue::makeReal(double number) {
    PlistValue value(Kind::Real);
    value.m_f = number;
    char buffer[64];
    const auto [ptr, ec] = toChars(buffer, buffer + sizeof buffer, number);
    // If the conversion fails the text is left empty, while m_f still holds the number.
    value.m_strText.assign(buffer, ec == std::errc() ? static_cast<size_t>(ptr - buffer) : 0);
    return value;
}

PlistValue PlistValue::makeBool(bool flag) {
    PlistValue value(Kind::Bool);
    value.m_b = flag;
    return value;
}

void PlistValue::set(std::string key, PlistValue value) {
    // Setting a key on anything but a dictionary is silently ignored.
    if (m_eKind != Kind::Dict) return;
    const auto it = std::lower_bound(m_vKeys.begin(), m_vKeys.end(), key);
    // The index is taken before the insertion, which invalidates the iterator. Adding b to keys a
    // and c gives index 1, used for both vectors, so they stay sorted and in step.
    const size_t index = static_cast<size_t>(it - m_vKeys.begin());
    if (it != m_vKeys.end() && *it == key) {
        m_vChildren[index] = std::move(value);
        return;
    }
    m_vKeys.insert(it, std::move(key));
    m_vChildren.insert(m_vChildren.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

void PlistValue::append(PlistValue value) {
    // Anything but an array is left unchanged, without an error.
    if (m_eKind == Kind::Array) m_vChildren.push_back(std::move(value));
}

bool parsePropertyList(const void* data, std::size_t size, PlistValue& out, std::string* error) {
    // The output is cleared first and assigned only at the very end, so after a failure it holds a
    // default value and not half a tree.
    out = PlistValue();
    // The nodes used below are handles into this document, so it has to stay alive until the tree
    // is built.
    pugi::xml_document doc;
    // Keep white-space-only strings: <string> </string> is one space.
    const pugi::xml_parse_result result =
        doc.load_buffer(data, size, pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_auto);
    if (!result) {
        if (error) *error = std::string(result.description()) + " at offset " + std::to_string(result.offset);
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        if (error) *error = "no document element";
        return false;
    }
    // The <plist> wrapper is optional: a document whose root is itself a value, such as <dict>, is
    // read directly. Inside a wrapper only the first element is used.
    pugi::xml_node top = root;
    if (std::strcmp(root.name(), "plist") == 0) {
        top = root.first_child();
        while (top && top.type() != pugi::node_element) top = top.next_sibling();
        if (!top) {
            if (error) *error = "empty <plist>";
            return false;
        }
    }
    PlistBuilder builder;
    PlistValue value;
    if (!builder.build(top, 1, value)) {
        if (error) *error = builder.m_strError;
        return false;
    }
    out = std::move(value);
    return true;
}

// Each way to fail logs its own warning and returns false with the output at its default value, so
// callers need no message of their own.
bool readPropertyList(const std::string& name, PlistValue& out) {
    out = PlistValue();
    const std::string path = Resources::inst().fullPath(name);
    if (path.empty()) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Property list not found: %s", name.c_str());
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes)) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Property list could not be read: %s", path.c_str());
        return false;
    }
    std::string error;
    if (!parsePropertyList(bytes.data(), bytes.size(), out, &error)) {
        logPrint(LogPriority::Warn, kDefaultLogTag, "Property list %s is malformed: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

namespace {

// Consumes one finite number; spaces around it are allowed.
bool takeNumber(std::string_view& text, float& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    const char* begin = text.data();
    const char* end = begin + text.size();
    float value = 0.0f;
    const auto [ptr, ec] = fromChars(begin, end, value);
    // Infinity and NaN are refused even if the conversion accepts them, so coordinates read here
    // are finite.
    if (ec != std::errc() || ptr == begin || !std::isfinite(value)) return false;
    // The view moves past the digits only, leaving the comma or brace for the next call.
    text.remove_prefix(static_cast<size_t>(ptr - begin));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    out = value;
    return true;
}

bool takeChar(std::string_view& text, char c) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

bool takePair(std::string_view& text, float& a, float& b) {
    // The && chain fixes the reading order and stops at the first mismatch. The text may then be
    // partly consumed and the first number already written, so callers pass local variables.
    return takeChar(text, '{') && takeNumber(text, a) && takeChar(text, ',') && takeNumber(text, b) &&
           takeChar(text, '}');
}

// The view is taken by value, so looking past trailing spaces does not move the caller's position.
bool atEnd(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    return text.empty();
}

}  // namespace

bool parsePlistPoint(std::string_view text, Point& out) {
    float x = 0.0f, y = 0.0f;
    // Anything after the closing brace is refused: "{3, 4} " is accepted, "{3, 4}x" is not. The
    // output is untouched on failure.
    if (!takePair(text, x, y) || !atEnd(text)) return false;
    out = Point(x, y);
    return true;
}

bool parsePlistSize(std::string_view text, Size& out) {
    float w = 0.0f, h = 0.0f;
    if (!takePair(text, w, h) || !atEnd(text)) return false;
    out = Size(w, h);
    return true;
}

bool parsePlistRect(std::string_view text, Rect& out) {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    // Two pairs inside an outer pair of braces: "{{1,2},{30,40}}" gives x 1, y 2, width 30 and
    // height 40. The flat form "{1,2,30,40}" fails at the second brace.
    if (!takeChar(text, '{') || !takePair(text, x, y) || !takeChar(text, ',') || !takePair(text, w, h) ||
        !takeChar(text, '}') || !atEnd(text))
        return false;
    out = Rect(x, y, w, h);
    return true;
}

}  // namespace qe
