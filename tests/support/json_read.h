// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads back the state dumps a separate run of the program wrote (the dump's own JSON: objects,
// arrays, strings with \uXXXX escapes, numbers, true, false, null). Enough for tests; nullopt
// for anything it cannot read.
#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/json.h"

namespace vz::test {

class JsonReader {
  public:
    // Holds a reference to text, not a copy: the string must outlive the reader, as it does in
    // ReadJson, which builds and uses the reader within one expression.
    explicit JsonReader(const std::string& text) : s_(text) {}
    // Succeeds only when a single value spans the whole text apart from blanks: for "[1] x" the
    // array reads but 'x' is left over, so the result is nullopt.
    std::optional<Json> Read() {
        auto v = Value();
        Blanks();
        if (!v || at_ != s_.size()) return std::nullopt;
        return v;
    }

  private:
    void Blanks() {
        while (at_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[at_]))) ++at_;
    }
    bool Eat(char c) {
        Blanks();
        if (at_ < s_.size() && s_[at_] == c) return ++at_, true;
        return false;
    }
    bool Word(const char* w) {
        Blanks();
        const std::string word(w);
        if (s_.compare(at_, word.size(), word) != 0) return false;
        at_ += word.size();
        return true;
    }
    std::optional<std::string> String() {
        if (!Eat('"')) return std::nullopt;
        std::string out;
        while (at_ < s_.size() && s_[at_] != '"') {
            char c = s_[at_++];
            if (c == '\\') {
                if (at_ >= s_.size()) return std::nullopt;
                const char e = s_[at_++];
                if (e == 'u') {
                    if (at_ + 4 > s_.size()) return std::nullopt;
                    c = static_cast<char>(std::strtol(s_.substr(at_, 4).c_str(), nullptr, 16));
                    at_ += 4;
                } else {
                    c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
                }
            }
            out += c;
        }
        if (!Eat('"')) return std::nullopt;
        return out;
    }
    std::optional<Json> Value() {
        Blanks();
        if (at_ >= s_.size()) return std::nullopt;
        const char c = s_[at_];
        if (c == '{') {
            ++at_;
            Json::Object o;
            if (Eat('}')) return Json(std::move(o));
            // Every comma demands another member, so a trailing comma fails: in {"a":1,} String
            // finds no quote, and in [1,] below Value finds nothing it can read.
            do {
                auto key = String();
                if (!key || !Eat(':')) return std::nullopt;
                auto v = Value();
                if (!v) return std::nullopt;
                o[*key] = std::move(*v);
            } while (Eat(','));
            if (!Eat('}')) return std::nullopt;
            return Json(std::move(o));
        }
        if (c == '[') {
            ++at_;
            Json::Array a;
            if (Eat(']')) return Json(std::move(a));
            do {
                auto v = Value();
                if (!v) return std::nullopt;
                a.push_back(std::move(*v));
            } while (Eat(','));
            if (!Eat(']')) return std::nullopt;
            return Json(std::move(a));
        }
        if (c == '"') {
            auto str = String();
            if (!str) return std::nullopt;
            return Json(std::move(*str));
        }
        if (Word("true")) return Json(true);
        if (Word("false")) return Json(false);
        if (Word("null")) return Json(nullptr);
        // Anything else is a number: the longest run of digits and +-.eE. A run containing '.',
        // 'e' or 'E' becomes a double via strtod ("1.5e3" gives 1500.0), any other an int64 via
        // strtoll ("42" gives 42); an empty run means no value.
        const std::size_t start = at_;
        while (at_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[at_])) ||
                                   std::string("+-.eE").find(s_[at_]) != std::string::npos))
            ++at_;
        const std::string num = s_.substr(start, at_ - start);
        if (num.empty()) return std::nullopt;
        if (num.find_first_of(".eE") != std::string::npos)
            return Json(std::strtod(num.c_str(), nullptr));
        return Json(static_cast<std::int64_t>(std::strtoll(num.c_str(), nullptr, 10)));
    }

    const std::string& s_;
    std::size_t at_ = 0;
};

inline std::optional<Json> ReadJson(const std::string& text) {
    return JsonReader(text).Read();
}

}  // namespace vz::test
