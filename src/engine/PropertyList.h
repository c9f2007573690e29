#pragma once
// Apple XML property lists (sprite sheets, particle files) read into a small
// value tree, and the "{x,y}" / "{{x,y},{w,h}}" strings sheet packers write.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Geometry.h"

namespace qe {

class PlistValue {
public:
    enum class Kind { None, Dict, Array, String, Integer, Real, Bool, Data, Date };

    Kind kind() const { return m_eKind; }
    bool isNone() const { return m_eKind == Kind::None; }
    bool isDict() const { return m_eKind == Kind::Dict; }
    bool isArray() const { return m_eKind == Kind::Array; }
    bool isString() const { return m_eKind == Kind::String; }
    bool isNumber() const { return m_eKind == Kind::Integer || m_eKind == Kind::Real; }

    // Dictionary entry, nullptr when this is no dictionary or lacks the key.
    const PlistValue* get(std::string_view key) const;

    // Entries of a dictionary (sorted by key, one per key: the last written
    // wins) or elements of an array; 0 for scalars.
    std::size_t size() const { return m_vChildren.size(); }
    const PlistValue* at(std::size_t index) const { return index < m_vChildren.size() ? &m_vChildren[index] : nullptr; }
    // Key of dictionary entry `index`; empty for arrays and scalars.
    const std::string& keyAt(std::size_t index) const;

    // The element's text as written: strings, numbers, dates and data (base64
    // with the white space removed). Empty for containers and booleans.
    const std::string& asString() const { return m_strText; }
    // Integers, reals and strings that hold a number; the default otherwise.
    double asDouble(double defaultValue = 0.0) const;
    float asFloat(float defaultValue = 0.0f) const;
    // Integers; reals truncated toward zero (the default when out of range or
    // not a number); strings holding a number.
    std::int64_t asInt(std::int64_t defaultValue = 0) const;
    // Booleans; numbers are true when not zero; strings "true" / "yes"
    // (any case) or a non-zero number.
    bool asBool(bool defaultValue = false) const;

    // Shorthands for dictionary entries: the default when the key is absent.
    float getFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::int64_t getInt(std::string_view key, std::int64_t defaultValue = 0) const;
    bool getBool(std::string_view key, bool defaultValue = false) const;
    std::string getString(std::string_view key, const std::string& defaultValue = "") const;

    // Building (the reader; tests).
    static PlistValue makeDict() { return PlistValue(Kind::Dict); }
    static PlistValue makeArray() { return PlistValue(Kind::Array); }
    static PlistValue makeString(std::string text);
    static PlistValue makeInteger(std::int64_t value);
    static PlistValue makeReal(double value);
    static PlistValue makeBool(bool value);
    // Dictionaries: inserts or replaces, keeping the keys sorted.
    void set(std::string key, PlistValue value);
    // Arrays: appends.
    void append(PlistValue value);

    PlistValue() = default;

private:
    explicit PlistValue(Kind kind) : m_eKind(kind) {}
    friend struct PlistBuilder;

    Kind m_eKind = Kind::None;
    bool m_b = false;
    std::int64_t m_i = 0;
    double m_f = 0.0;
    std::string m_strText;
    std::vector<std::string> m_vKeys;     // dictionaries: sorted, parallel to m_vChildren
    std::vector<PlistValue> m_vChildren;  // dictionary values or array elements
};

// Containers nested deeper than this make a property list malformed.
inline constexpr int kMaxPlistDepth = 64;

// Parses a whole property list held in memory. False on malformed XML or an
// unexpected structure; `error` (when given) says why. Never logs.
bool parsePropertyList(const void* data, std::size_t size, PlistValue& out, std::string* error = nullptr);

// Reads a property list through Resources. False, with one log line naming
// the file, when it is missing, unreadable or malformed; `out` is then None.
bool readPropertyList(const std::string& name, PlistValue& out);

// Sheet-packer strings, strict: the exact shape, decimal numbers, nothing
// after the closing brace (spaces around numbers are allowed). On failure
// `out` is left unchanged.
bool parsePlistPoint(std::string_view text, Point& out);  // "{x,y}"
bool parsePlistSize(std::string_view text, Size& out);    // "{w,h}"
bool parsePlistRect(std::string_view text, Rect& out);    // "{{x,y},{w,h}}"

}  // namespace qe
