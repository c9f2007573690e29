#pragma once
// Reading the service's JSON without exceptions: a field of the wrong type
// reads as its default, as a missing one does.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace qhost::json {

using Json = nlohmann::json;

// A discarded value (is_discarded()) when the text is not JSON.
inline Json parse(const std::string& text) { return Json::parse(text, nullptr, false); }

inline const Json* field(const Json& object, const char* name) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

inline std::string text(const Json& object, const char* name, const std::string& fallback = "") {
    const Json* value = field(object, name);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

inline std::int64_t integer(const Json& object, const char* name, std::int64_t fallback = 0) {
    const Json* value = field(object, name);
    if (!value || !value->is_number()) return fallback;
    if (value->is_number_unsigned()) {
        const auto u = value->get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(u);
    }
    if (value->is_number_integer()) return value->get<std::int64_t>();
    // A float out of range (or NaN) has no integer: it reads as the nearest end.
    const double d = value->get<double>();
    if (!(d > -9.2e18)) return d < 0 ? INT64_MIN : fallback;
    if (d > 9.2e18) return INT64_MAX;
    return static_cast<std::int64_t>(d);
}

inline std::uint64_t count(const Json& object, const char* name) {
    const Json* value = field(object, name);
    if (!value || !value->is_number()) return 0;
    if (value->is_number_unsigned()) return value->get<std::uint64_t>();
    if (value->is_number_integer()) return value->get<std::int64_t>() < 0 ? 0 : value->get<std::uint64_t>();
    const double d = value->get<double>();
    if (!(d > 0)) return 0;
    return d >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(d);
}

inline double number(const Json& object, const char* name, double fallback = 0.0) {
    const Json* value = field(object, name);
    return value && value->is_number() ? value->get<double>() : fallback;
}

inline bool flag(const Json& object, const char* name, bool fallback = false) {
    const Json* value = field(object, name);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

inline const Json& array(const Json& object, const char* name) {
    static const Json kEmpty = Json::array();
    const Json* value = field(object, name);
    return value && value->is_array() ? *value : kEmpty;
}

}  // namespace qhost::json
