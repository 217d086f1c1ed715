// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
#include "tmx.h"

#include <cctype>
#include <memory>
#include <optional>

#include "source.h"

namespace vz::contentc {

namespace {

// Just enough XML for Tiled's files: elements, attributes, text, the five named entities and
// character references; declarations, comments and doctypes are skipped.
struct Element {
    std::string name;
    // The line where the element's opening tag starts.
    int line = 0;
    // Attributes kept in the order they were written. Lookup is linear, and readAttributes refuses
    // a repeated key.
    std::vector<std::pair<std::string, std::string>> attributes;
    // All text and CDATA runs inside the element joined together, including the whitespace between
    // child tags, with entities in plain text already decoded.
    std::string text;
    int textLine = 0;  // where the text starts
    // Each parent owns its children. The root is owned by whoever receives the result of
    // document().
    std::vector<std::unique_ptr<Element>> children;

    // Returns a pointer into this element's attribute list, or nullptr when the key is absent. The
    // pointer stays valid only as long as the element does.
    const std::string* attribute(std::string_view key) const {
        for (const auto& [k, v] : attributes)
            if (k == key) return &v;
        return nullptr;
    }
};

// Builds an Element tree from the text in one pass. document() walks the input, and a stack of
// open elements receives text and children. Every error throws SourceError with the file name and
// the line that advance counts. The reader keeps a reference to the name and a view of the text,
// so both must outlive it.
class XmlReader {
  public:
    XmlReader(const std::string& name, std::string_view text) : name_(name), s_(text) {}

    std::unique_ptr<Element> document() {
        // A leading UTF-8 byte order mark is skipped before parsing starts.
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") advance(3);
        std::unique_ptr<Element> root;
        // The stack of currently open elements, innermost last. The raw pointers stay valid
        // because each element lives on the heap and is owned by a unique_ptr, which never moves
        // the element itself.
        std::vector<Element*> open;
        while (pos_ < s_.size()) {
            if (s_[pos_] != '<') {
                const int line = line_;
                std::string text = readText();
                // Whitespace before or after the root element is allowed; any other text there is
                // refused.
                if (open.empty()) {
                    if (text.find_first_not_of(" \t\r\n") != std::string::npos)
                        fail(line, "text outside the root element");
                } else {
                    // textLine records where the first text run starts, so the CSV reader can
                    // count lines from that point.
                    if (open.back()->text.empty()) open.back()->textLine = line;
                    open.back()->text += text;
                }
                continue;
            }
            // The order of these tests matters: "<![CDATA[" must be checked before the general
            // "<!", and every "<!" or "<?" form must be checked before the final branch treats the
            // "<" as an opening tag.
            if (starts("<?")) {
                skipPast("?>", "an unterminated <? ... ?>");
            } else if (starts("<!--")) {
                skipPast("-->", "an unterminated comment");
            } else if (starts("<![CDATA[")) {
                const int line = line_;
                // 9 is the length of "<![CDATA[". The content is copied raw with no entity
                // decoding, and advance then moves past "]]>" while counting any newlines inside.
                advance(9);
                const std::size_t end = s_.find("]]>", pos_);
                if (end == std::string_view::npos) fail(line, "an unterminated CDATA section");
                if (open.empty()) fail(line, "text outside the root element");
                if (open.back()->text.empty()) open.back()->textLine = line;
                open.back()->text += std::string(s_.substr(pos_, end - pos_));
                advance(end + 3 - pos_);
            } else if (starts("<!")) {
                skipPast(">", "an unterminated <!");
            } else if (starts("</")) {
                const int line = line_;
                advance(2);
                std::string name = readName();
                skipBlanks();
                expect('>');
                // Only the innermost open element can be closed, so "<a><b></a>" fails on "</a>".
                if (open.empty() || open.back()->name != name)
                    fail(line, "</" + name + "> closes no open element");
                open.pop_back();
            } else {
                // An opening tag is refused when 32 elements are already open, which limits how
                // deep the tree can grow.
                if (!open.empty() && open.size() >= kMaxDepth)
                    fail(line_, "elements nested more than " + std::to_string(kMaxDepth) + " deep");
                if (open.empty() && root) fail(line_, "a second root element");
                auto element = std::make_unique<Element>();
                element->line = line_;
                advance(1);
                element->name = readName();
                // A self-closing tag is still attached as a child, but it is never pushed onto the
                // open stack, so no closing tag is expected for it.
                bool empty = readAttributes(*element);
                Element* raw = element.get();
                if (open.empty())
                    root = std::move(element);
                else
                    open.back()->children.push_back(std::move(element));
                if (!empty) open.push_back(raw);
            }
        }
        if (!open.empty()) fail(open.back()->line, "<" + open.back()->name + "> is never closed");
        if (!root) fail(line_, "no XML element in the file");
        return root;
    }

  private:
    static constexpr std::size_t kMaxDepth = 32;

    [[noreturn]] void fail(int line, const std::string& what) const {
        throw SourceError(name_, line, what);
    }
    bool starts(std::string_view prefix) const { return s_.substr(pos_, prefix.size()) == prefix; }
    // Moves forward up to n characters, stopping at the end of the text, and adds one to line_ for
    // each newline it passes. Error lines depend on pos_ moving through here wherever newlines can
    // occur.
    void advance(std::size_t n) {
        for (std::size_t i = 0; i < n && pos_ < s_.size(); ++i)
            if (s_[pos_++] == '\n') ++line_;
    }
    void skipBlanks() {
        while (pos_ < s_.size() &&
               (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\r' || s_[pos_] == '\n'))
            advance(1);
    }
    // Moves to just after the next occurrence of end. The error reports the line where the skipped
    // construct began.
    void skipPast(std::string_view end, const char* what) {
        const int line = line_;
        const std::size_t at = s_.find(end, pos_);
        if (at == std::string_view::npos) fail(line, what);
        advance(at + end.size() - pos_);
    }
    void expect(char c) {
        if (pos_ >= s_.size() || s_[pos_] != c) fail(line_, std::string("expected '") + c + "'");
        advance(1);
    }
    // Accepts letters, digits, '_', ':', '-' and '.', none of which is a newline, so pos_ can move
    // directly without counting lines. An empty name such as in "< a>" fails.
    std::string readName() {
        const std::size_t start = pos_;
        while (pos_ < s_.size()) {
            const char c = s_[pos_];
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '-' ||
                  c == '.'))
                break;
            ++pos_;
        }
        if (pos_ == start) fail(line_, "expected a name");
        return std::string(s_.substr(start, pos_ - start));
    }
    // Reads up to the tag's end; true for "/>".
    bool readAttributes(Element& element) {
        // Loops over key="value" pairs until it reaches ">" or "/>". Blanks are allowed around
        // '=', and either quote character can delimit the value.
        for (;;) {
            skipBlanks();
            if (starts("/>")) {
                advance(2);
                return true;
            }
            if (starts(">")) {
                advance(1);
                return false;
            }
            std::string key = readName();
            skipBlanks();
            expect('=');
            skipBlanks();
            if (pos_ >= s_.size() || (s_[pos_] != '"' && s_[pos_] != '\''))
                fail(line_, "the value of \"" + key + "\" is not quoted");
            const char quote = s_[pos_];
            advance(1);
            std::string value;
            // The value runs to the matching quote, with entities decoded through appendChar. A
            // raw '<' is refused, and a value that never closes is reported at the element's line.
            while (pos_ < s_.size() && s_[pos_] != quote) {
                if (s_[pos_] == '<') fail(line_, "'<' inside the value of \"" + key + "\"");
                appendChar(value);
            }
            if (pos_ >= s_.size()) fail(element.line, "the value of \"" + key + "\" never ends");
            advance(1);
            // The duplicate check uses the key as written, after the value has been read.
            if (element.attribute(key)) fail(line_, "\"" + key + "\" is given twice");
            element.attributes.emplace_back(std::move(key), std::move(value));
        }
    }
    std::string readText() {
        std::string text;
        while (pos_ < s_.size() && s_[pos_] != '<') appendChar(text);
        return text;
    }
    // One character of text or an attribute value, an entity decoded.
    void appendChar(std::string& out) {
        if (s_[pos_] != '&') {
            out += s_[pos_];
            advance(1);
            return;
        }
        const std::size_t end = s_.find(';', pos_);
        // The ';' must come within 12 characters of the '&'; for "&amp;" the distance is 4.
        if (end == std::string_view::npos || end - pos_ > 12) fail(line_, "a bad '&' entity");
        const std::string_view entity = s_.substr(pos_ + 1, end - pos_ - 1);
        static const std::pair<std::string_view, char> named[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        bool found = false;
        for (const auto& [n, c] : named)
            if (entity == n) {
                out += c;
                found = true;
            }
        // Handles numeric references: "#65" gives code 65 and "#x41" gives 0x41. An empty digit
        // list such as "#" or "#x" is refused, as are any non-digit, zero, and any value of
        // 0x110000 or more.
        if (!found) {
            unsigned long code = 0;
            bool ok = entity.size() > 1 && entity[0] == '#';
            const bool hex = ok && (entity[1] == 'x' || entity[1] == 'X');
            const std::size_t first = hex ? 2 : 1;
            ok = ok && entity.size() > first;
            for (std::size_t i = first; ok && i < entity.size(); ++i) {
                const int d = digitValue(entity[i], hex ? 16 : 10);
                // code is checked before each multiplication, so its largest value is 0x10FFFF *
                // 16 + 15, which cannot overflow unsigned long.
                ok = d >= 0 && code < 0x110000;
                code = code * (hex ? 16 : 10) + static_cast<unsigned long>(d);
            }
            if (!ok || code == 0 || code >= 0x110000)
                fail(line_, "the entity &" + std::string(entity) + "; is not known");
            appendUtf8(out, code);
        }
        advance(end + 1 - pos_);
    }
    static int digitValue(char c, int base) {
        if (c >= '0' && c <= '9') return c - '0';
        if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // Encodes the code point as standard UTF-8 in one to four bytes; for example 0xE9 becomes 0xC3
    // 0xA9.
    static void appendUtf8(std::string& out, unsigned long c) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }

    // A reference to the caller's file name, used only in error messages.
    const std::string& name_;
    std::string_view s_;
    std::size_t pos_ = 0;
    // The current line number, starting at 1, and kept in step with pos_ by advance.
    int line_ = 1;
};

// Returns nullopt for a null pointer, an empty string, more than 12 characters or any non-digit,
// so "-1" and "+5" are refused. Twelve digits always fit in a long long.
std::optional<long long> wholeNumber(const std::string* text) {
    if (!text || text->empty() || text->size() > 12) return std::nullopt;
    long long v = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// index is zero-based in row-major order. An index equal to kTmxColumns is reported as row 2,
// column 1.
std::string cellName(std::size_t index) {
    return "cell " + std::to_string(index + 1) + " (row " +
           std::to_string(index / kTmxColumns + 1) + ", column " +
           std::to_string(index % kTmxColumns + 1) + ")";
}

// The global tile ids of a layer's <data>, in the encoding Tiled wrote them.
std::vector<std::uint32_t> layerGids(const std::string& name, const Element& data) {
    // Every call to this lambda throws, so the code after it in each branch runs only on valid
    // data.
    auto fail = [&](int line, const std::string& what) -> void {
        throw SourceError(name, line, what);
    };
    std::vector<std::uint32_t> gids;
    const std::string* encoding = data.attribute("encoding");
    if (const std::string* compression = data.attribute("compression"))
        fail(data.line, "the tile layer is compressed (" + *compression +
                            "); set Map > Map Properties > Tile Layer Format to CSV and save");
    for (const auto& child : data.children)
        if (child->name == "chunk")
            fail(child->line, "the map is infinite (its layer is in chunks); a board is 104 x 88");
    // With no encoding, the gids come from <tile> children, and a tile without a gid counts as 0,
    // an empty cell.
    if (!encoding) {
        for (const auto& child : data.children) {
            if (child->name != "tile") continue;
            const std::string* gid = child->attribute("gid");
            auto v = gid ? wholeNumber(gid) : std::optional<long long>(0);
            if (!v || *v > 0xFFFFFFFFll) fail(child->line, "the tile's gid is not a number");
            gids.push_back(static_cast<std::uint32_t>(*v));
            // Reading stops at one gid more than a board holds. That is enough for readTmxCells to
            // report an oversized layer without reading all of it.
            if (gids.size() > static_cast<std::size_t>(kTmxColumns * kTmxRows)) break;
        }
    } else if (*encoding == "csv") {
        int line = data.textLine;
        const std::string& t = data.text;
        std::size_t i = 0;
        while (i < t.size()) {
            const char c = t[i];
            if (c == '\n') ++line;
            // Commas and whitespace all act as separators, so line breaks and spacing in the CSV
            // do not matter, and a newline also moves the line count used in errors.
            if (c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c < '0' || c > '9')
                fail(line, std::string("'") + c + "' in the CSV tile data, which holds numbers");
            std::uint64_t v = 0;
            while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
                v = v * 10 + static_cast<std::uint64_t>(t[i] - '0');
                // The limit is checked after every digit, so the 64-bit value can never grow past
                // 0xFFFFFFFF plus one more digit.
                if (v > 0xFFFFFFFFull) fail(line, "a gid larger than 32 bits");
                ++i;
            }
            gids.push_back(static_cast<std::uint32_t>(v));
            if (gids.size() > static_cast<std::size_t>(kTmxColumns * kTmxRows)) break;
        }
    } else if (*encoding == "base64") {
        // Each base64 character adds 6 bits to acc, and a byte is produced whenever 8 or more bits
        // are waiting. Higher bits shifted out of the 32-bit acc have already been used.
        // Whitespace is skipped, and any data character after a '=' is refused.
        std::vector<std::uint8_t> bytes;
        std::uint32_t acc = 0;
        int bits = 0;
        bool ended = false;
        for (char c : data.text) {
            int v;
            if (c >= 'A' && c <= 'Z')
                v = c - 'A';
            else if (c >= 'a' && c <= 'z')
                v = c - 'a' + 26;
            else if (c >= '0' && c <= '9')
                v = c - '0' + 52;
            else if (c == '+')
                v = 62;
            else if (c == '/')
                v = 63;
            else if (c == '=') {
                ended = true;
                continue;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
                continue;
            else
                v = -1;
            if (v < 0 || ended) fail(data.textLine, "the base64 tile data is damaged");
            acc = (acc << 6) | static_cast<std::uint32_t>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                bytes.push_back(static_cast<std::uint8_t>(acc >> bits));
            }
        }
        // Every gid takes exactly four bytes, so for example 9 decoded bytes are refused.
        if (bytes.size() % 4 != 0)
            fail(data.textLine, "the base64 tile data is not a whole number of 4-byte gids");
        // The bytes are assembled little-endian, so the bytes 0x05 0x00 0x00 0x00 give gid 5.
        for (std::size_t k = 0; k + 3 < bytes.size(); k += 4)
            gids.push_back(static_cast<std::uint32_t>(bytes[k]) |
                           static_cast<std::uint32_t>(bytes[k + 1]) << 8 |
                           static_cast<std::uint32_t>(bytes[k + 2]) << 16 |
                           static_cast<std::uint32_t>(bytes[k + 3]) << 24);
    } else {
        fail(data.line,
             "the tile layer's encoding \"" + *encoding + "\" is not known; save it as CSV");
    }
    return gids;
}

// Escapes the characters that would break a double-quoted attribute value. Apostrophes are left as
// they are because every value is written in double quotes.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// Reads a Tiled map into one tile code per cell, in row-major order. The map must be orthogonal,
// finite and kTmxColumns by kTmxRows, with one tileset and one top-level tile layer. Each gid
// becomes codeOfTile(gid - firstgid).
std::vector<std::uint8_t> readTmxCells(const std::string& name, std::string_view text) {
    auto fail = [&](int line, const std::string& what) -> void {
        throw SourceError(name, line, what);
    };
    const std::unique_ptr<Element> map = XmlReader(name, text).document();
    if (map->name != "map") fail(map->line, "not a Tiled map (its root is <" + map->name + ">)");
    const std::string* orientation = map->attribute("orientation");
    if (!orientation || *orientation != "orthogonal")
        fail(map->line, "the map's orientation is " +
                            (orientation ? *orientation : std::string("not given")) +
                            "; a board is orthogonal");
    // A map with no "infinite" attribute counts as finite.
    if (const std::string* infinite = map->attribute("infinite"); infinite && *infinite != "0")
        fail(map->line, "the map is infinite; a board is 104 x 88 cells");
    const auto width = wholeNumber(map->attribute("width"));
    const auto height = wholeNumber(map->attribute("height"));
    // An empty optional never equals a number, so a missing or non-numeric size falls into this
    // error, and the message shows "?" for it.
    if (width != kTmxColumns || height != kTmxRows)
        fail(map->line, "the map is " + (width ? std::to_string(*width) : std::string("?")) +
                            " x " + (height ? std::to_string(*height) : std::string("?")) +
                            " cells; a board is 104 x 88");

    const Element* tileset = nullptr;
    const Element* layer = nullptr;
    // Children other than tilesets, layers and groups, such as object layers, are ignored. A group
    // is searched one level deep only for tile layers.
    for (const auto& child : map->children) {
        if (child->name == "tileset") {
            if (tileset)
                fail(child->line, "a second tileset; a board's map uses one of the game's");
            tileset = child.get();
        } else if (child->name == "layer") {
            if (layer)
                fail(child->line,
                     "a second tile layer; a board is one layer (merge them, or delete one)");
            layer = child.get();
        } else if (child->name == "group") {
            for (const auto& inner : child->children)
                if (inner->name == "layer")
                    fail(inner->line, "a tile layer inside a group; a board is one layer");
        }
    }
    if (!tileset) fail(map->line, "the map has no tileset");
    if (!layer) fail(map->line, "the map has no tile layer");

    // The tileset: ours by its name, or its file's name when it lives in a .tsx.
    std::string tilesetName;
    // When the tileset lives in a .tsx file, its file name is taken after the last '/' or '\\', so
    // "maps/vorzakh-icons1.tsx" gives "vorzakh-icons1.tsx".
    if (const std::string* source = tileset->attribute("source")) {
        tilesetName = *source;
        if (auto slash = tilesetName.find_last_of("/\\"); slash != std::string::npos)
            tilesetName.erase(0, slash + 1);
    } else if (const std::string* n = tileset->attribute("name")) {
        tilesetName = *n;
    }
    // compare returns nonzero when the name is shorter than the prefix, so an empty or missing
    // name is refused too.
    if (tilesetName.compare(0, kTilesetPrefix.size(), kTilesetPrefix) != 0)
        fail(tileset->line, "the tileset \"" + tilesetName +
                                "\" is not one of the game's (vorzakh-icons1.tsx ..., written "
                                "by vz_levelcheck tiled)");
    const auto firstGid = wholeNumber(tileset->attribute("firstgid"));
    // The upper limit keeps firstgid clear of the top four bits, which the cell check below treats
    // as flip and rotation flags.
    if (!firstGid || *firstGid < 1 || *firstGid > 0x0FFFFFFF)
        fail(tileset->line, "the tileset has no valid firstgid");

    if (wholeNumber(layer->attribute("width")) != kTmxColumns ||
        wholeNumber(layer->attribute("height")) != kTmxRows)
        fail(layer->line, "the tile layer is not 104 x 88 cells");
    const Element* data = nullptr;
    // If the layer has more than one <data>, the last one is used.
    for (const auto& child : layer->children)
        if (child->name == "data") data = child.get();
    if (!data) fail(layer->line, "the tile layer has no <data>");

    const std::vector<std::uint32_t> gids = layerGids(name, *data);
    constexpr std::size_t kCells = static_cast<std::size_t>(kTmxColumns * kTmxRows);
    // One code is needed per cell. layerGids stops one gid past the limit, so an oversized layer
    // is reported only as "more than".
    if (gids.size() != kCells)
        fail(data->line, "the tile layer holds " +
                             (gids.size() > kCells ? std::string("more than 9152")
                                                   : std::to_string(gids.size())) +
                             " cells, not 9152");
    std::vector<std::uint8_t> cells(kCells);
    for (std::size_t i = 0; i < kCells; ++i) {
        const std::uint32_t gid = gids[i];
        if (gid & 0xF0000000u)
            fail(data->line,
                 cellName(i) + " is flipped or rotated; the game draws its icons only upright");
        if (gid == 0) fail(data->line, cellName(i) + " is empty; every cell needs a tile");
        // The gid must fall inside the tileset's range. With firstgid 1, gid 1 is tile 0 and the
        // largest accepted gid is kTileCount.
        if (gid < *firstGid || gid - *firstGid >= static_cast<std::uint32_t>(kTileCount))
            fail(data->line, cellName(i) + " holds gid " + std::to_string(gid) +
                                 ", outside the tileset's " + std::to_string(kTileCount) +
                                 " tiles");
        // Each tile index is turned into the game's code with codeOfTile; writeTmx uses tileOfCode
        // for the reverse direction.
        cells[i] = static_cast<std::uint8_t>(codeOfTile(static_cast<int>(gid - *firstGid)));
    }
    return cells;
}

// Writes the reverse of readTmxCells: one tileset with firstgid 1, so each cell's gid is 1 +
// tileOfCode(code), in a single CSV layer. The header states 104 x 88, so readTmxCells accepts the
// result only when that matches kTmxColumns and kTmxRows and cells holds one code per cell.
std::string writeTmx(const std::vector<std::uint8_t>& cells, const std::string& tilesetFile) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" "
        "width=\"104\" height=\"88\" tilewidth=\"64\" tileheight=\"48\" infinite=\"0\" "
        "nextlayerid=\"2\" nextobjectid=\"1\">\n"
        " <tileset firstgid=\"1\" source=\"" +
        escape(tilesetFile) +
        "\"/>\n"
        " <layer id=\"1\" name=\"cells\" width=\"104\" height=\"88\">\n"
        "  <data encoding=\"csv\">\n";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        out += std::to_string(1 + tileOfCode(cells[i]));
        // Commas go between all cells, including across line ends. Only the final cell has no
        // comma.
        if (i + 1 < cells.size()) out += ',';
        // A line break follows every kTmxColumns cells, so the CSV shows one board row per line.
        if ((i + 1) % kTmxColumns == 0) out += '\n';
    }
    out += "</data>\n </layer>\n</map>\n";
    return out;
}

// Writes a tileset that gives each tile an integer "code" property, equal to codeOfTile(tile), and
// a "description" property only when descriptions has an entry for that code.
std::string writeTsx(const std::string& name, const std::string& imageFile,
                     const std::map<int, std::string>& descriptions) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"" +
        escape(name) + "\" tilewidth=\"" + std::to_string(kTileWidth) + "\" tileheight=\"" +
        std::to_string(kTileHeight) + "\" spacing=\"1\" tilecount=\"" + std::to_string(kTileCount) +
        "\" columns=\"" + std::to_string(kTileColumns) + "\">\n <image source=\"" +
        escape(imageFile) + "\" width=\"" + std::to_string(kTilesetImageWidth) + "\" height=\"" +
        std::to_string(kTilesetImageHeight) + "\"/>\n";
    for (int tile = 0; tile < kTileCount; ++tile) {
        const int code = codeOfTile(tile);
        out += " <tile id=\"" + std::to_string(tile) +
               "\">\n  <properties>\n   <property name=\"code\" type=\"int\" value=\"" +
               std::to_string(code) + "\"/>\n";
        if (auto d = descriptions.find(code); d != descriptions.end())
            out += "   <property name=\"description\" value=\"" + escape(d->second) + "\"/>\n";
        out += "  </properties>\n </tile>\n";
    }
    out += "</tileset>\n";
    return out;
}

}  // namespace vz::contentc
