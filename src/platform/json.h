#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace vz {

// A small JSON value for the state dump. Objects keep their keys sorted, so equal states
// always print the same text. Strings are the game's bytes: printable ASCII is written as
// is and every other byte as \u00XX.
class Json {
  public:
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json>;

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : v_(b) {}
    Json(int i) : v_(static_cast<std::int64_t>(i)) {}
    Json(std::int64_t i) : v_(i) {}
    Json(std::uint32_t i) : v_(static_cast<std::int64_t>(i)) {}
    Json(double d) : v_(d) {}
    Json(const char* s) : v_(std::string(s)) {}
    Json(std::string s) : v_(std::move(s)) {}
    Json(Array a) : v_(std::move(a)) {}
    Json(Object o) : v_(std::move(o)) {}

    // Object access; turns a null value into an object. Dotted paths nest: "a.b" is a.b.
    Json& operator[](const std::string& key);
    Json& At(const std::string& dotted_path);
    void Push(Json v);
    // Reading by a dotted path; a number picks an array element ("boxes.0.title").
    const Json* Find(const std::string& dotted_path) const;

    bool is_object() const { return std::holds_alternative<Object>(v_); }
    const Object* object() const { return std::get_if<Object>(&v_); }

    std::string Dump(int indent = 1) const;

  private:
    void DumpTo(std::string& out, int indent, int depth) const;
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object> v_{
        nullptr};
};

std::string JsonEscape(const std::string& bytes);

}  // namespace vz
