#pragma once
// JSON for records, payloads and data files, on nlohmann-json.
//
// `engine::Json` keeps object members in insertion order and writes a C++ `float` in its
// shortest round-trip decimal form, so a record prints the way the engine's JSON utility
// prints plain records:
//
//     struct Placed { std::string modelName; bool selectedState = false; float baseHeight = 0;
//                     std::vector<int> cells; Vector2Int startIndex; };
//     KILN_JSON_RECORD(Placed, modelName, selectedState, baseHeight, cells, startIndex)
//
//     JsonUtility::ToJson(placed, /*prettyPrint=*/true) ==
//     {
//         "modelName": "cat",
//         "selectedState": false,
//         "baseHeight": 0.1,
//         "cells": [],
//         "startIndex": {
//             "x": 0,
//             "y": 3
//         }
//     }
//
// Pretty output: 4-space indent, `"key": value`, members in declaration order, "\n" line
// ends and no final line end; an empty array is [] and an empty object {}. Compact output has
// no whitespace at all. Reading is tolerant: a member that is missing or of the wrong kind
// keeps its default; text that is not JSON gives std::nullopt and a log line naming its source.
// Nothing here throws to the caller.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {

// The float as the double that prints as the float's shortest round-trip decimal
// (0.1f -> 0.1, not 0.10000000149011612).
inline double FloatToShortestDouble(float f) {
    if (!std::isfinite(f)) return double(f);
    char buffer[32];
    auto written = std::to_chars(buffer, buffer + sizeof buffer, f);
    double d = double(f);
    std::from_chars(buffer, written.ptr, d);
    return d;
}

// nlohmann's default conversions, except that floats go through their shortest decimal.
template <typename T, typename SFINAE = void>
struct JsonSerializer : nlohmann::adl_serializer<T, SFINAE> {};

template <>
struct JsonSerializer<float, void> {
    template <typename BasicJson>
    static void to_json(BasicJson& j, float value) {
        j = FloatToShortestDouble(value);
    }
    template <typename BasicJson>
    static void from_json(const BasicJson& j, float& value) {
        value = static_cast<float>(j.template get<double>());
    }
};

using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                  double, std::allocator, JsonSerializer, std::vector<std::uint8_t>>;

// Raised inside record reading when a record's JSON is not an object; caught by the readers.
struct JsonShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace json_detail {
inline void RequireObject(const Json& j, const char* type) {
    if (!j.is_object()) throw JsonShapeError(std::string(type) + " expects a JSON object");
}
// A member that is present and converts replaces the field; otherwise the field keeps its value.
template <typename T>
void ReadMember(const Json& j, const char* name, T& field) {
    auto it = j.find(name);
    if (it == j.end()) return;
    try {
        T value = it->template get<T>();
        field = std::move(value);
    } catch (const std::exception&) {
    }
}
}  // namespace json_detail

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF):
// what a JSON string can hold unchanged.
bool IsValidUtf8(std::string_view text);

class JsonUtility {
public:
    // Writes a JSON value; invalid UTF-8 in strings is written as U+FFFD rather than failing.
    static std::string Dump(const Json& value, bool prettyPrint);

    // Parses JSON text. On failure logs a warning naming `source` and the reason.
    static std::optional<Json> Parse(std::string_view text, std::string_view source = "JSON text");

    template <typename T>
    static std::string ToJson(const T& value, bool prettyPrint = false) {
        return Dump(Json(value), prettyPrint);
    }

    // Reads a record (or any type nlohmann can read into) from JSON text.
    template <typename T>
    static std::optional<T> FromJson(std::string_view text, std::string_view source = "JSON text") {
        auto parsed = Parse(text, source);
        if (!parsed) return std::nullopt;
        return FromJsonValue<T>(*parsed, source);
    }

    template <typename T>
    static std::optional<T> FromJsonValue(const Json& value, std::string_view source = "JSON value") {
        try {
            return value.template get<T>();
        } catch (const std::exception& e) {
            LogShapeError(source, e.what());
            return std::nullopt;
        }
    }

private:
    static void LogShapeError(std::string_view source, std::string_view reason);
};

}  // namespace engine

// Declares a plain record's JSON form: its listed members, in the listed order, each under
// its own name. Use at namespace scope, in the record's namespace (up to 63 members).
#define KILN_JSON_RECORD(Type, ...)                                                      \
    inline void to_json(::engine::Json& kiln_json_j, const Type& kiln_json_v) {          \
        kiln_json_j = ::engine::Json::object();                                          \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KILN_JSON_WRITE_MEMBER, __VA_ARGS__))   \
    }                                                                                    \
    inline void from_json(const ::engine::Json& kiln_json_j, Type& kiln_json_v) {        \
        ::engine::json_detail::RequireObject(kiln_json_j, #Type);                        \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(KILN_JSON_READ_MEMBER, __VA_ARGS__))    \
    }

#define KILN_JSON_WRITE_MEMBER(member) kiln_json_j[#member] = kiln_json_v.member;
#define KILN_JSON_READ_MEMBER(member) ::engine::json_detail::ReadMember(kiln_json_j, #member, kiln_json_v.member);

namespace engine {
KILN_JSON_RECORD(Vector2, x, y)
KILN_JSON_RECORD(Vector3, x, y, z)
KILN_JSON_RECORD(Vector4, x, y, z, w)
KILN_JSON_RECORD(Vector2Int, x, y)
KILN_JSON_RECORD(Vector3Int, x, y, z)
KILN_JSON_RECORD(Quaternion, x, y, z, w)
KILN_JSON_RECORD(Color, r, g, b, a)
KILN_JSON_RECORD(Color32, r, g, b, a)
}  // namespace engine
