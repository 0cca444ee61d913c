// Reading the game's JSON data files: typed getters whose errors name the
// file, the path of the value inside it and the field. Every loader of data/
// (sprites, templates, skeletons, sound recipes, replays, layers...) reads
// through this, so a bad file always fails the same way:
//
//   hand.json: sprites.hand.shapes[2].radius: must be a number
//
//   JsonReader root(JsonReader::Parse(text, "hand.json"), "hand.json");
//   for (JsonReader shape : root.Object("sprite").List("shapes")) {
//       float r = shape.Float("radius", std::nullopt, 0.0f);  // required, >= 0
//       Color fill = shape.Colour("fill", Color::White());     // optional
//   }
//
// A getter with a fallback returns it when the field is absent; without one an
// absent field fails ("is missing"). A present field of the wrong kind always
// fails: numbers must be finite and fit the target type (a float, an int...),
// whole numbers must be whole, colours are "#RRGGBB", "#RRGGBBAA" or a list of
// 3 or 4 channels in 0..1.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>
#include <glm/glm.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Color.h"
#include "platform/Files.h"

namespace platform {

// The one error of every data loader. The message names the file, the path and the problem.
class DataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class JsonReader {
  public:
    // `value` must outlive the reader. `path` is where it sits in the file ("" for the root).
    // An empty `file` leaves the file out of messages (for values inside a template field,
    // whose loader names the file and the field itself).
    JsonReader(const nlohmann::json& value, std::string file, std::string path = {})
        : value_(&value), file_(std::move(file)), path_(std::move(path)) {}

    // The deepest nesting of lists and objects a data file may have.
    static constexpr int kMaxNesting = 100;
    // Parses JSON text; a syntax error, or nesting past kMaxNesting, fails naming the file.
    static nlohmann::json Parse(std::string_view text, const std::string& file);
    // Reads and parses a file of at most `limit` bytes; `shown` names it in
    // errors (the path when empty).
    static nlohmann::json ParseFile(const std::string& path, const std::string& shown = {},
                                    size_t limit = FileLimit::kTemplate);
    // The same for a file that may not exist: nullopt when it is missing.
    static std::optional<nlohmann::json> ParseFileIfPresent(const std::string& path,
                                                            const std::string& shown = {},
                                                            size_t limit = FileLimit::kTemplate);

    const nlohmann::json& Json() const { return *value_; }
    const std::string& File() const { return file_; }
    const std::string& Path() const { return path_; }
    // The path of a field of this value ("path.key").
    std::string Field(std::string_view key) const;

    // Fails about this value, or about one of its fields.
    [[noreturn]] void Fail(std::string_view problem) const;
    [[noreturn]] void FailField(std::string_view key, std::string_view problem) const;

    // ---- this value as an object ----
    bool IsObject() const { return value_->is_object(); }
    // Fails unless this value is an object.
    const JsonReader& RequireObject() const;
    const nlohmann::json* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    // Refuses fields not in `keys` ("unknown field").
    void Allow(std::initializer_list<std::string_view> keys) const;
    // A field as a reader of its own (required).
    JsonReader Get(std::string_view key) const;
    // A field that must be an object (required unless `optional`, then nullopt when absent).
    JsonReader Object(std::string_view key) const;
    std::optional<JsonReader> OptionalObject(std::string_view key) const;
    // A field that must be a list; its elements as readers ("key[i]"). Absent: empty when
    // `optional`, else "is missing". At least `minCount` elements.
    std::vector<JsonReader> List(std::string_view key, size_t minCount = 0, bool optional = false) const;
    // This value as a list, or as an object's members in file order.
    std::vector<JsonReader> Elements(size_t minCount = 0) const;
    std::vector<std::pair<std::string, JsonReader>> Members() const;

    // ---- typed fields ----
    double Number(std::string_view key, std::optional<double> fallback = std::nullopt, double lo = -DBL_MAX,
                  double hi = DBL_MAX, bool loOpen = false) const;
    float Float(std::string_view key, std::optional<float> fallback = std::nullopt, float lo = -FLT_MAX,
                float hi = FLT_MAX, bool loOpen = false) const;
    int Int(std::string_view key, std::optional<int> fallback = std::nullopt, int lo = INT_MIN,
            int hi = INT_MAX) const;
    int64_t Int64(std::string_view key, std::optional<int64_t> fallback = std::nullopt,
                  int64_t lo = INT64_MIN, int64_t hi = INT64_MAX) const;
    bool Bool(std::string_view key, std::optional<bool> fallback = std::nullopt) const;
    std::string String(std::string_view key, std::optional<std::string> fallback = std::nullopt) const;
    // One of `options`; the first when absent.
    std::string Choice(std::string_view key, std::initializer_list<std::string_view> options) const;
    glm::vec2 Vec2(std::string_view key, std::optional<glm::vec2> fallback = std::nullopt) const;
    Color Colour(std::string_view key, std::optional<Color> fallback = std::nullopt) const;

    // ---- this value itself ----
    double AsNumber(double lo = -DBL_MAX, double hi = DBL_MAX, bool loOpen = false) const;
    float AsFloat(float lo = -FLT_MAX, float hi = FLT_MAX, bool loOpen = false) const;
    int64_t AsInt64(int64_t lo = INT64_MIN, int64_t hi = INT64_MAX) const;
    int AsInt(int lo = INT_MIN, int hi = INT_MAX) const { return static_cast<int>(AsInt64(lo, hi)); }
    bool AsBool() const;
    std::string AsString() const;
    // [x, y] (a third number, z, is allowed when `allowZ`).
    glm::vec2 AsVec2(bool allowZ = false) const;
    Color AsColour() const;

  private:
    JsonReader Child(std::string_view key, const nlohmann::json& v) const;
    const nlohmann::json* value_;
    std::string file_;
    std::string path_;
};

// The checks of the readers above on a bare value, for code that reports its
// own errors (the template loader): nullopt on success, else the problem.
namespace json_check {
std::optional<std::string> Number(const nlohmann::json& v, double lo = -DBL_MAX, double hi = DBL_MAX,
                                  bool loOpen = false);
std::optional<std::string> Whole(const nlohmann::json& v, int64_t lo, int64_t hi);
std::optional<std::string> Colour(const nlohmann::json& v, Color& out);
}  // namespace json_check

}  // namespace platform
