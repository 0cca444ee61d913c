/*
 * Parses JSON text and hands out its values with type and range checks, reporting each problem as
 * a DataError that names the file and the field. Parse checks nesting before the library sees the
 * text. A reader pairs a value with its file and path; Get, Elements and Members produce child
 * readers with longer paths. The keyed getters use the fallback for an absent key or pass the
 * child to its As... method, which relies on the json_check functions for numbers and colours.
 */
#include "platform/JsonReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Files.h"

namespace platform {

namespace {

std::string Num(double x) {
    char buf[32];
    // %g drops trailing zeros, so a bound of 0.5 prints as "0.5" and not "0.500000".
    std::snprintf(buf, sizeof buf, "%g", x);
    return buf;
}

}  // namespace

namespace json_check {

// Returns the problem as text, or nullopt when the value is fine; Whole and Colour follow the same
// convention.
std::optional<std::string> Number(const nlohmann::json& v, double lo, double hi, bool loOpen) {
    if (!v.is_number()) return "must be a number";
    const double x = v.get<double>();
    if (!std::isfinite(x)) return "must be a finite number";
    // With loOpen the bound itself is refused: for lo 0, the value 0 is too low.
    const bool low = loOpen ? !(x > lo) : !(x >= lo);
    if (!low && x <= hi) return std::nullopt;
    // Bounds of FLT_MAX stand for the range of a float, so the message speaks of that instead of
    // printing the number.
    if ((x > hi && hi == FLT_MAX) || (low && lo == -FLT_MAX)) return "is too large for a float";
    // Limits at the extremes of double or float count as no limit and are left out. Bounds 0 and 1
    // give "must be at least 0 and at most 1"; an open 0 with no upper limit gives "must be above
    // 0".
    const bool hasLo = lo != -DBL_MAX && lo != -FLT_MAX, hasHi = hi != DBL_MAX && hi != FLT_MAX;
    std::string msg = "must be";
    if (hasLo) msg += std::string(loOpen ? " above " : " at least ") + Num(lo);
    if (hasLo && hasHi) msg += " and";
    if (hasHi) msg += " at most " + Num(hi);
    if (!hasLo && !hasHi) msg += " a finite number";
    return msg;
}

std::optional<std::string> Whole(const nlohmann::json& v, int64_t lo, int64_t hi) {
    auto range = [&] {
        return "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
    };
    // Unsigned values need their own test, because one above INT64_MAX would turn negative in the
    // int64_t conversion below.
    if (v.is_number_unsigned()) {
        if (v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return range();
    } else if (!v.is_number_integer()) {
        // A number with a fraction part, even 1.0, is not stored as an integer and gets the range
        // message; other types get the shorter one.
        return v.is_number() ? range() : std::string("must be a whole number");
    }
    const int64_t x = v.get<int64_t>();
    if (x < lo || x > hi) return range();
    return std::nullopt;
}

std::optional<std::string> Colour(const nlohmann::json& v, Color& out) {
    const char* expected = "must be a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b(, a)] in 0..1";
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // ParseHex accepts text without '#', but data files must have it, so it is checked here.
        if (s.empty() || s[0] != '#' || !Color::ParseHex(s, out))
            return std::string(expected) + ", not \"" + s + "\"";
        return std::nullopt;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // Alpha stays 1 for a three-entry list. out is assigned after the loop, so a bad channel
        // leaves it unchanged.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (Number(v[i], 0.0, 1.0)) return std::string(expected);
            c[i] = v[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return std::nullopt;
    }
    return std::string(expected);
}

}  // namespace json_check

namespace {
// Where the text nests deeper than `limit` lists and objects (npos when it
// does not). Readers of the parsed tree recurse, so depth is capped up front.
size_t TooDeepAt(std::string_view text, int limit) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets inside strings do not nest. Tracking the backslash keeps an escaped quote from
        // ending the string early.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // With limit 2, the text "[[[" returns index 2, the first bracket that goes too deep.
            if (++depth > limit) return i;
        } else if (c == ']' || c == '}') {
            // Surplus closing brackets can take depth below zero; the parser then rejects that
            // text.
            --depth;
        }
    }
    return std::string_view::npos;
}
}  // namespace

nlohmann::json JsonReader::Parse(std::string_view text, const std::string& file) {
    // This has to come before the parse, as the scan works on raw text and builds no tree.
    if (size_t at = TooDeepAt(text, kMaxNesting); at != std::string_view::npos)
        throw DataError(file + ": nested deeper than " + std::to_string(kMaxNesting) + " levels (at byte " +
                        std::to_string(at) + ")");
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // syntax errors, and numbers past a double ("1e999")
        throw DataError(file + ": not valid JSON (" + e.what() + ")");
    }
}

std::optional<nlohmann::json> JsonReader::ParseFileIfPresent(const std::string& path,
                                                             const std::string& shown, size_t limit) {
    // Messages use the shown name when there is one, while the path is still what gets opened.
    const std::string& name = shown.empty() ? path : shown;
    FileRead f = Files::Read(path, limit);
    // Only a missing file gives nullopt. An unreadable or oversized one throws, so it is not
    // mistaken for absent.
    if (f.status == FileRead::Status::Missing) return std::nullopt;
    if (f.status == FileRead::Status::TooLarge)
        throw DataError(name + ": larger than the " + std::to_string(limit) + " bytes such a file may hold");
    if (!f.ok()) throw DataError(name + ": cannot be read");
    return Parse(f.bytes, name);
}

nlohmann::json JsonReader::ParseFile(const std::string& path, const std::string& shown, size_t limit) {
    if (auto j = ParseFileIfPresent(path, shown, limit)) return std::move(*j);
    throw DataError((shown.empty() ? path : shown) + ": cannot be read");
}

std::string JsonReader::Field(std::string_view key) const {
    // The root has an empty path, so its fields carry no leading dot; "size" under "enemy" becomes
    // "enemy.size".
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
}

void JsonReader::Fail(std::string_view problem) const {
    std::string msg;
    if (!file_.empty()) msg += file_ + ": ";
    if (!path_.empty()) msg += path_ + ": ";
    msg += problem;
    throw DataError(msg);
}

void JsonReader::FailField(std::string_view key, std::string_view problem) const {
    // The child exists only to extend the path in the message. Passing the current value lets this
    // work for a key that is absent.
    Child(key, *value_).Fail(problem);
}

JsonReader JsonReader::Child(std::string_view key, const nlohmann::json& v) const {
    return JsonReader(v, file_, Field(key));
}

const JsonReader& JsonReader::RequireObject() const {
    if (!value_->is_object()) Fail("must be an object");
    return *this;
}

const nlohmann::json* JsonReader::Find(std::string_view key) const {
    // A value that is not an object gives null instead of an error, so callers that need an object
    // check that first.
    if (!value_->is_object()) return nullptr;
    auto it = value_->find(key);
    return it == value_->end() ? nullptr : &*it;
}

void JsonReader::Allow(std::initializer_list<std::string_view> keys) const {
    RequireObject();
    for (auto it = value_->begin(); it != value_->end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) FailField(it.key(), "unknown field");
}

JsonReader JsonReader::Get(std::string_view key) const {
    // Checked before the lookup, so a wrong type is reported as such and not as a missing field.
    RequireObject();
    const nlohmann::json* v = Find(key);
    // FailField throws, so v is not null below.
    if (!v) FailField(key, "is missing");
    return Child(key, *v);
}

JsonReader JsonReader::Object(std::string_view key) const {
    JsonReader r = Get(key);
    r.RequireObject();
    return r;
}

std::optional<JsonReader> JsonReader::OptionalObject(std::string_view key) const {
    if (!Has(key)) return std::nullopt;
    return Object(key);
}

std::vector<JsonReader> JsonReader::List(std::string_view key, size_t minCount, bool optional) const {
    // An absent optional list is empty whatever minCount says; a present one must still reach it.
    if (optional && !Has(key)) return {};
    return Get(key).Elements(minCount);
}

std::vector<JsonReader> JsonReader::Elements(size_t minCount) const {
    if (!value_->is_array()) Fail("must be a list");
    if (value_->size() < minCount)
        Fail("must hold at least " + std::to_string(minCount) + (minCount == 1 ? " entry" : " entries"));
    std::vector<JsonReader> out;
    out.reserve(value_->size());
    // Entries are named by index from 0, so the third entry of "waves" is reported as "waves[2]".
    for (size_t i = 0; i < value_->size(); ++i)
        out.emplace_back((*value_)[i], file_, path_ + "[" + std::to_string(i) + "]");
    return out;
}

std::vector<std::pair<std::string, JsonReader>> JsonReader::Members() const {
    RequireObject();
    std::vector<std::pair<std::string, JsonReader>> out;
    for (auto it = value_->begin(); it != value_->end(); ++it)
        out.emplace_back(it.key(), Child(it.key(), *it));
    return out;
}

// ---- typed fields ----

double JsonReader::Number(std::string_view key, std::optional<double> fallback, double lo, double hi,
                          bool loOpen) const {
    // The fallback is returned without a range check. It covers absence only: a present value of
    // the wrong type still fails, and an absent key with no fallback fails in Get. The other keyed
    // getters work the same way.
    if (!Has(key) && fallback) return *fallback;
    return Get(key).AsNumber(lo, hi, loOpen);
}

float JsonReader::Float(std::string_view key, std::optional<float> fallback, float lo, float hi,
                        bool loOpen) const {
    if (!Has(key) && fallback) return *fallback;
    return Get(key).AsFloat(lo, hi, loOpen);
}

int JsonReader::Int(std::string_view key, std::optional<int> fallback, int lo, int hi) const {
    if (!Has(key) && fallback) return *fallback;
    return Get(key).AsInt(lo, hi);
}

int64_t JsonReader::Int64(std::string_view key, std::optional<int64_t> fallback, int64_t lo,
                          int64_t hi) const {
    if (!Has(key) && fallback) return *fallback;
    return Get(key).AsInt64(lo, hi);
}

bool JsonReader::Bool(std::string_view key, std::optional<bool> fallback) const {
    if (!Has(key) && fallback) return *fallback;
    return Get(key).AsBool();
}

std::string JsonReader::String(std::string_view key, std::optional<std::string> fallback) const {
    if (!Has(key) && fallback) return *fallback;
    return Get(key).AsString();
}

std::string JsonReader::Choice(std::string_view key, std::initializer_list<std::string_view> options) const {
    // The first option doubles as the default, so options must not be empty.
    if (!Has(key)) return std::string(*options.begin());
    const nlohmann::json& v = *Find(key);
    std::string list;
    for (auto o : options) list += (list.empty() ? "" : ", ") + std::string(o);
    // The type test comes first because get<std::string>() on another type would throw the
    // library's own exception instead of a DataError.
    if (!v.is_string() || std::find(options.begin(), options.end(), v.get<std::string>()) == options.end())
        FailField(key, "must be one of " + list);
    return v.get<std::string>();
}

glm::vec2 JsonReader::Vec2(std::string_view key, std::optional<glm::vec2> fallback) const {
    if (!Has(key) && fallback) return *fallback;
    return Get(key).AsVec2();
}

Color JsonReader::Colour(std::string_view key, std::optional<Color> fallback) const {
    if (!Has(key) && fallback) return *fallback;
    return Get(key).AsColour();
}

// ---- this value ----

double JsonReader::AsNumber(double lo, double hi, bool loOpen) const {
    // Fail throws, so the conversion below runs only on a value that passed.
    if (auto problem = json_check::Number(*value_, lo, hi, loOpen)) Fail(*problem);
    return value_->get<double>();
}

float JsonReader::AsFloat(float lo, float hi, bool loOpen) const {
    // The check is done in double before narrowing, so with finite bounds the cast cannot overflow
    // a float.
    return static_cast<float>(AsNumber(lo, hi, loOpen));
}

int64_t JsonReader::AsInt64(int64_t lo, int64_t hi) const {
    if (auto problem = json_check::Whole(*value_, lo, hi)) Fail(*problem);
    return value_->get<int64_t>();
}

bool JsonReader::AsBool() const {
    if (!value_->is_boolean()) Fail("must be true or false");
    return value_->get<bool>();
}

std::string JsonReader::AsString() const {
    if (!value_->is_string()) Fail("must be a string");
    return value_->get<std::string>();
}

glm::vec2 JsonReader::AsVec2(bool allowZ) const {
    const nlohmann::json& v = *value_;
    const bool shape = v.is_array() && (v.size() == 2 || (allowZ && v.size() == 3));
    // The shape is tested first, so the entries exist when they are indexed. A third entry is
    // accepted only with allowZ; it must be a valid number but is then dropped.
    if (!shape || json_check::Number(v[0], -FLT_MAX, FLT_MAX) ||
        json_check::Number(v[1], -FLT_MAX, FLT_MAX) ||
        (v.size() == 3 && json_check::Number(v[2], -FLT_MAX, FLT_MAX)))
        Fail("must be [x, y]");
    return {v[0].get<float>(), v[1].get<float>()};
}

Color JsonReader::AsColour() const {
    Color c;
    if (auto problem = json_check::Colour(*value_, c)) Fail(*problem);
    return c;
}

}  // namespace platform
