/*
 * Builds and prints the JSON value used for the state dump. `operator[]`, `At` and `Push` change a
 * value's kind on the fly, turning it into an object or an array. `Find` only reads and returns
 * null instead of creating anything. `Dump` prints through the recursive `DumpTo`, which adds line
 * breaks and indentation only when `indent` is positive.
 */
#include "platform/json.h"

#include <cstdio>

namespace vz {

std::string JsonEscape(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"')
            out += "\\\"";
        else if (c == '\\')
            out += "\\\\";
        else if (c >= 0x20 && c < 0x7F)
            out += static_cast<char>(c);
        else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        }
    }
    return out + "\"";
}

Json& Json::operator[](const std::string& key) {
    // Any value that is not an object, such as an array or a number, is replaced by an empty
    // object, and its old contents are lost.
    if (!is_object()) v_ = Object{};
    // A missing key is inserted as null by the map, so reaching a new key always works.
    return std::get<Object>(v_)[key];
}

Json& Json::At(const std::string& dotted_path) {
    Json* cur = this;
    std::size_t start = 0;
    for (;;) {
        // When no dot is left, `dot` is npos and `dot - start` wraps to a huge count, so `substr`
        // takes the rest. For "a.b", the first pass takes "a" and sets start to 2, and the second
        // takes "b" and returns. "a..b" walks through an empty key.
        const std::size_t dot = dotted_path.find('.', start);
        // Each missing step along the path is created as an object.
        cur = &(*cur)[dotted_path.substr(start, dot - start)];
        if (dot == std::string::npos) return *cur;
        start = dot + 1;
    }
}

const Json* Json::Find(const std::string& dotted_path) const {
    const Json* cur = this;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = dotted_path.find('.', start);
        const std::string key = dotted_path.substr(start, dot - start);
        if (const auto* obj = std::get_if<Object>(&cur->v_)) {
            const auto it = obj->find(key);
            if (it == obj->end()) return nullptr;
            cur = &it->second;
        } else if (const auto* arr = std::get_if<Array>(&cur->v_)) {
            // An array step must be 1 to 9 digits, which keeps `stoul` in range. A name or an
            // empty step on an array finds nothing.
            if (key.empty() || key.size() > 9 ||
                key.find_first_not_of("0123456789") != std::string::npos)
                return nullptr;
            const std::size_t i = std::stoul(key);
            if (i >= arr->size()) return nullptr;
            cur = &(*arr)[i];
        } else {
            // A scalar in the middle of the path cannot be walked into.
            return nullptr;
        }
        if (dot == std::string::npos) return cur;
        start = dot + 1;
    }
}

void Json::Push(Json v) {
    // A non-array value, including an object, is replaced by an empty array before the push.
    if (!std::holds_alternative<Array>(v_)) v_ = Array{};
    std::get<Array>(v_).push_back(std::move(v));
}

std::string Json::Dump(int indent) const {
    std::string out;
    DumpTo(out, indent, 0);
    // The printed text always ends with one newline.
    out += '\n';
    return out;
}

void Json::DumpTo(std::string& out, int indent, int depth) const {
    auto newline = [&](int d) {
        // With an indent of 0 or less, the whole value prints on one line with no spaces.
        if (indent <= 0) return;
        out += '\n';
        out.append(static_cast<std::size_t>(indent * d), ' ');
    };
    if (std::holds_alternative<std::nullptr_t>(v_)) {
        out += "null";
    } else if (auto* b = std::get_if<bool>(&v_)) {
        out += *b ? "true" : "false";
    } else if (auto* i = std::get_if<std::int64_t>(&v_)) {
        out += std::to_string(*i);
    } else if (auto* d = std::get_if<double>(&v_)) {
        char buf[32];
        // 17 significant digits are enough to read the same double back.
        std::snprintf(buf, sizeof buf, "%.17g", *d);
        out += buf;
    } else if (auto* s = std::get_if<std::string>(&v_)) {
        out += JsonEscape(*s);
    } else if (auto* a = std::get_if<Array>(&v_)) {
        // Empty containers print as [] or {} with no line break inside.
        if (a->empty()) {
            out += "[]";
            return;
        }
        out += '[';
        for (std::size_t k = 0; k < a->size(); ++k) {
            if (k) out += ',';
            newline(depth + 1);
            (*a)[k].DumpTo(out, indent, depth + 1);
        }
        newline(depth);
        out += ']';
    } else if (auto* o = std::get_if<Object>(&v_)) {
        if (o->empty()) {
            out += "{}";
            return;
        }
        out += '{';
        bool first = true;
        // The map iterates its keys in sorted order, so equal objects print the same text.
        for (const auto& [k, v] : *o) {
            if (!first) out += ',';
            first = false;
            newline(depth + 1);
            out += JsonEscape(k);
            // In compact output the colon has no space after it.
            out += indent > 0 ? ": " : ":";
            v.DumpTo(out, indent, depth + 1);
        }
        newline(depth);
        out += '}';
    }
}

}  // namespace vz
