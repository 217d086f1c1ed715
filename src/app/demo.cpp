/*
 * Reads and writes the text demo format. ParseDemo turns a "vorzakh-demo 1" script of header
 * lines, then events, each optionally timed with @MILLISECONDS, into a Demo. It splits lines with
 * Tokenize and maps key names and typed text to key Inputs through NamedKey and KeyForChar.
 * FormatHeader and FormatEvent write the same format back, and DemoRecorder appends those lines to
 * a file as input arrives, so a recording parses again. FolderCrc sums a saves folder's names,
 * bytes and modification times; CopyFolderFiles copies files keeping those times, which the sum
 * includes.
 */
#include "app/demo.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/crc32.h"
#include "platform/text1252.h"

namespace vz {
namespace {

struct KeyName {
    const char* name;
    std::int16_t code;
    int ascii;  // the character it types, -1 for none
};

// Names a demo may use after "key", with their key codes and the character each types; FormatEvent
// searches this table in order to turn a key back into a name.
constexpr KeyName kKeys[] = {
    {"Up", 38, -1},      {"Down", 40, -1},     {"Left", 37, -1},   {"Right", 39, -1},
    {"Enter", 13, 13},   {"Esc", 27, 27},      {"Space", 32, 32},  {"Tab", 9, 9},
    {"Backspace", 8, 8}, {"Delete", 46, -1},   {"Home", 36, -1},   {"End", 35, -1},
    {"PageUp", 33, -1},  {"PageDown", 34, -1}, {"Insert", 45, -1}, {"F1", 112, -1},
    {"F2", 113, -1},     {"F3", 114, -1},      {"F4", 115, -1},    {"F5", 116, -1},
    {"F6", 117, -1},     {"F7", 118, -1},      {"F8", 119, -1},    {"F9", 120, -1},
    {"F10", 121, -1},    {"F11", 122, -1},     {"F12", 123, -1},
};

// The US keyboard's punctuation keys: key code, the character unshifted and shifted.
struct SymbolKey {
    std::int16_t code;
    char plain, shifted;
};
constexpr SymbolKey kSymbols[] = {{189, '-', '_'},  {187, '=', '+'},  {219, '[', '{'},
                                  {221, ']', '}'},  {220, '\\', '|'}, {186, ';', ':'},
                                  {222, '\'', '"'}, {188, ',', '<'},  {190, '.', '>'},
                                  {191, '/', '?'},  {192, '`', '~'}};
// The characters shift gives on the digit keys, indexed by digit: index 2 is '@', the shifted 2.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// Far beyond any recorded game (an hour's play is some tens of thousands), and the most a
// few repeat counts may spread into memory (an event takes about 256 bytes).
constexpr std::size_t kMaxEvents = 500'000;
constexpr const char* kTooMany = "too many events: a demo holds at most 500000";

// At most 15 characters keeps v far inside int64 during the loop, so no overflow check is needed.
// A lone "-" and any non-digit fail; "-0" gives 0. The range check uses the signed value, e.g.
// "-1" against lo 0 fails.
bool ParseInt(const std::string& s, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
    if (s.empty() || s.size() > 15) return false;
    std::int64_t v = 0;
    std::size_t i = 0;
    bool neg = false;
    if (s[0] == '-') {
        neg = true;
        i = 1;
        if (s.size() == 1) return false;
    }
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (neg) v = -v;
    if (v < lo || v > hi) return false;
    out = v;
    return true;
}

struct Token {
    std::string text;
    bool quoted = false;
};

// Blanks between words: a stray carriage return (a file that went through two editors) is
// one too, or it would end up inside a control's name.
bool IsBlank(char c) {
    // Newline is not here because ParseDemo has already split on it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Words separated by blanks; "..." is one word, with \" and \\ inside.
bool Tokenize(const std::string& line, std::vector<Token>& out, std::string& error) {
    // A backslash followed by anything but a quote or backslash is kept as it stands, so "a\b"
    // reads as a, backslash, b. A quoted word may be empty; an unquoted word always holds at least
    // one character.
    std::size_t i = 0;
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        Token t;
        if (line[i] == '"') {
            t.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\')) {
                    t.text += line[i++];
                } else if (c == '"') {
                    closed = true;
                    break;
                } else {
                    t.text += c;
                }
            }
            if (!closed) {
                error = "a quoted text is not closed";
                return false;
            }
        } else {
            while (i < line.size() && !IsBlank(line[i])) t.text += line[i++];
        }
        out.push_back(std::move(t));
    }
    return true;
}

std::string Quote(const std::string& s) {
    // The inverse of Tokenize's quoted form: quote and backslash get a backslash, so Quote("a\"b")
    // reads back as a"b.
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// The key that types a character, as a US keyboard makes it.
std::optional<Input> KeyForChar(unsigned char c) {
    Input in;
    in.kind = Input::Kind::Key;
    in.ascii = c;
    // A lowercase letter is its uppercase key unshifted: 'q' gives key code 'Q' (81), ascii 'q',
    // shift 0.
    if (c >= 'a' && c <= 'z') {
        in.key_code = static_cast<std::int16_t>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
        in.key_code = c;
        in.shift = 1;
    } else if (c >= '0' && c <= '9') {
        in.key_code = c;
    } else if (c == ' ') {
        in.key_code = 32;
    } else {
        // Shifted digits are checked before the punctuation table; the two share no character, so
        // the order does not change the result.
        for (int d = 0; d < 10; ++d)
            if (kShiftedDigits[d] == c) {
                in.key_code = static_cast<std::int16_t>('0' + d);
                in.shift = 1;
                return in;
            }
        for (const auto& s : kSymbols) {
            if (s.plain == c || s.shifted == c) {
                in.key_code = s.code;
                in.shift = s.shifted == c ? 1 : 0;
                return in;
            }
        }
        // A letter beyond ASCII: no key of its own; the character is what counts.
        if (c < 0x80) return std::nullopt;
        // Code 0 marks a character with no key; its ascii still carries the byte.
        in.key_code = 0;
    }
    return in;
}

// A name without a dot is a control of frmMain: "txtName" gives frmMain/txtName, "frmHelp.cmdOK"
// gives frmHelp/cmdOK. Only the first dot splits.
void SplitControl(const std::string& name, Input& in) {
    const auto dot = name.find('.');
    if (dot == std::string::npos) {
        in.form = "frmMain";
        in.control = name;
    } else {
        in.form = name.substr(0, dot);
        in.control = name.substr(dot + 1);
    }
}

}  // namespace

// Letters and digits named by one character: "A" types 'a', or 'A' with shift; "2" types '2', or
// '@' with shift. Table names win over single characters, and any other name gives nothing.
std::optional<Input> NamedKey(const std::string& name, bool shift) {
    Input in;
    in.kind = Input::Kind::Key;
    in.shift = shift ? 1 : 0;
    for (const auto& k : kKeys) {
        if (name == k.name) {
            in.key_code = k.code;
            in.ascii = k.ascii;
            return in;
        }
    }
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'A' && c <= 'Z') {
            in.key_code = c;
            in.ascii = shift ? c : c - 'A' + 'a';
            return in;
        }
        if (c >= '0' && c <= '9') {
            in.key_code = c;
            in.ascii = shift ? kShiftedDigits[c - '0'] : c;
            return in;
        }
    }
    return std::nullopt;
}

std::optional<Warp> ParseWarp(const std::string& text) {
    Warp w;
    char extra = 0;
    // A trailing character fills `extra` and makes sscanf return 4, so "2,10,30" is taken and
    // "2,10,30x" is not.
    if (std::sscanf(text.c_str(), "%d,%d,%d%c", &w.level, &w.row, &w.column, &extra) != 3)
        return std::nullopt;
    if (w.level < 1 || w.level > 4 || w.row < 1 || w.row > 88 || w.column < 1 || w.column > 104)
        return std::nullopt;
    return w;
}

std::string CheckHeroWord(const std::string& word) {
    // `word` without '=' leaves `value` empty, so every named setting then fails its check.
    const auto eq = word.find('=');
    const std::string name = word.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
    std::int64_t v = 0;
    if (name == "money" || name == "vials" || name == "str" || name == "maxstr") {
        if (eq != std::string::npos && ParseInt(value, 0, 32767, v)) return "";
        return "expected " + name + "=NUMBER (0 to 32767)";
    }
    if (name == "set" || name == "clear") {
        std::size_t start = 0;
        // Each comma-separated slot must parse: "set=1,7" passes; "set=", "set=1," and "set=1,,2"
        // fail on an empty slot. The last slot runs to the end of the value because npos minus
        // start takes the rest.
        for (;;) {
            const std::size_t comma = value.find(',', start);
            if (eq == std::string::npos || !ParseInt(value.substr(start, comma - start), 0, 50, v))
                return "expected " + name + "=SLOT,SLOT... (quest slots 0 to 50)";
            if (comma == std::string::npos) return "";
            start = comma + 1;
        }
    }
    return "\"" + word + "\" is not a hero setting (money, vials, str, maxstr, set, clear)";
}

std::optional<Demo> ParseDemo(const std::string& text, std::string* error) {
    Demo demo;
    bool magic = false;
    bool events_started = false;
    int line_no = 0;
    std::size_t start = 0;
    // Reports the current `line_no`, so the loop updates it before any check that can fail.
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(line_no) + ": " + what;
        return std::nullopt;
    };
    if (const auto nul = text.find('\0'); nul != std::string::npos) {
        // The failing line is the one holding the first zero byte: one plus the newlines before
        // it.
        line_no = 1 + static_cast<int>(std::count(text.begin(), text.begin() + nul, '\n'));
        return fail("this is not a demo (it holds zero bytes)");
    }
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // A final newline ends the loop without an extra empty line, because `start` then equals
        // the text's size.
        start = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A comment is skipped before it is split into words: whatever it holds, a lone
        // quote included, it says nothing to the reader.
        const auto first = std::find_if_not(line.begin(), line.end(), IsBlank);
        if (first != line.end() && *first == '#') continue;
        std::vector<Token> tok;
        std::string terr;
        if (!Tokenize(line, tok, terr)) return fail(terr);
        if (tok.empty()) continue;
        const std::string& w0 = tok[0].text;
        // The first line that is neither blank nor a comment must be the magic line; anything
        // before it is an error.
        if (!magic) {
            if (w0 != "vorzakh-demo" || tok.size() != 2)
                return fail("a demo starts with the line \"vorzakh-demo 1\"");
            if (tok[1].text != "1")
                return fail("demo format " + tok[1].text + " is not known (1 is)");
            magic = true;
            continue;
        }
        std::int64_t v = 0;
        // Header lines come before the first event.
        if (w0 == "origin" || w0 == "seed" || w0 == "args" || w0 == "screen" || w0 == "warp" ||
            w0 == "hero" || w0 == "saves") {
            // Header lines may repeat: a later "args" replaces the earlier list, and each "hero"
            // line adds its words to the ones before.
            if (events_started) return fail("\"" + w0 + "\" belongs before the first event");
            if (w0 == "origin") {
                if (tok.size() != 2 || !ParseInt(tok[1].text, 0, 32503680000000, v))
                    return fail("expected \"origin MILLISECONDS\" (since 1970, UTC)");
                demo.header.origin = v;
            } else if (w0 == "seed") {
                if (tok.size() != 2 || !ParseInt(tok[1].text, 0, 0xFFFFFFFF, v))
                    return fail("expected \"seed NUMBER\" (0 to 4294967295)");
                demo.header.seed = static_cast<std::uint32_t>(v);
            } else if (w0 == "args") {
                demo.header.args.clear();
                for (std::size_t i = 1; i < tok.size(); ++i)
                    demo.header.args.push_back(tok[i].text);
            } else if (w0 == "screen") {
                int sw = 0, sh = 0;
                char extra = 0;
                if (tok.size() != 2 ||
                    std::sscanf(tok[1].text.c_str(), "%dx%d%c", &sw, &sh, &extra) != 2 || sw < 1 ||
                    sh < 1 || sw > 100000 || sh > 100000)
                    return fail("expected \"screen WIDTHxHEIGHT\"");
                demo.header.screen = std::make_pair(sw, sh);
            } else if (w0 == "warp") {
                std::optional<Warp> warp;
                if (tok.size() == 2) warp = ParseWarp(tok[1].text);
                if (!warp) return fail("expected \"warp LEVEL,ROW,COLUMN\" (1-4, 1-88, 1-104)");
                demo.header.warp = warp;
            } else if (w0 == "hero") {
                for (std::size_t i = 1; i < tok.size(); ++i) {
                    const std::string problem = CheckHeroWord(tok[i].text);
                    if (!problem.empty()) return fail(problem);
                    demo.header.hero.push_back(tok[i].text);
                }
            } else {
                if (tok.size() != 3 || !ParseInt(tok[2].text, 0, 0xFFFFFFFF, v))
                    return fail("expected \"saves FOLDER CRC\"");
                demo.header.saves = tok[1].text;
                demo.header.saves_crc = static_cast<std::uint32_t>(v);
            }
            continue;
        }
        events_started = true;
        DemoEvent ev;
        ev.line = line_no;
        std::size_t i = 0;
        // Only an unquoted first word can be a time, so a quoted "@5" is a verb. Unquoted words
        // are never empty, so reading its first character is always in range.
        if (!tok[0].quoted && tok[0].text[0] == '@') {
            if (!ParseInt(tok[0].text.substr(1), 0, 1'000'000'000'000, v))
                return fail("expected \"@MILLISECONDS\" before the event");
            ev.at = v;
            i = 1;
        }
        if (i >= tok.size()) return fail("a time without an event");
        const std::string verb = tok[i].text;
        const std::vector<Token> args(tok.begin() + static_cast<long>(i + 1), tok.end());
        auto push = [&](const DemoEvent& e) {
            if (demo.events.size() >= kMaxEvents) return false;
            demo.events.push_back(e);
            return true;
        };
        if (verb == "key") {
            if (args.empty()) return fail("expected a key name or #CODE after \"key\"");
            std::optional<Input> in;
            std::int64_t repeat = 1;
            bool shift = false;
            std::optional<std::int64_t> ascii, shift_n;
            // Options are read before the key name, so an unknown option fails even when the name
            // is bad as well.
            for (std::size_t k = 1; k < args.size(); ++k) {
                const std::string& a = args[k].text;
                if (a == "shift") {
                    shift = true;
                } else if (a.rfind("ascii=", 0) == 0 && ParseInt(a.substr(6), -1, 255, v)) {
                    ascii = v;
                } else if (a.rfind("shift=", 0) == 0 && ParseInt(a.substr(6), 0, 7, v)) {
                    shift_n = v;
                } else if (a.size() > 1 && a[0] == 'x' && ParseInt(a.substr(1), 1, 1'000'000, v)) {
                    repeat = v;
                } else {
                    return fail("\"" + a +
                                "\" is not a key option (shift, ascii=N, shift=N, xCOUNT)");
                }
            }
            const std::string& name = args[0].text;
            // A "#CODE" key takes its code as given, typing nothing unless ascii=N says so;
            // shift=N then overrides the plain shift flag for either form.
            if (name.size() > 1 && name[0] == '#') {
                if (!ParseInt(name.substr(1), 0, 255, v)) return fail("a key code is 0 to 255");
                Input raw;
                raw.kind = Input::Kind::Key;
                raw.key_code = static_cast<std::int16_t>(v);
                raw.shift = shift ? 1 : 0;
                in = raw;
            } else {
                in = NamedKey(name, shift);
                if (!in) return fail("\"" + name + "\" is not a key name");
            }
            if (ascii) in->ascii = static_cast<int>(*ascii);
            if (shift_n) in->shift = static_cast<std::int16_t>(*shift_n);
            ev.input = *in;
            // "@100 key Down x3" gives three events: the first at 100, the others untimed. A
            // repeat that would pass kMaxEvents fails the whole demo.
            for (std::int64_t r = 0; r < repeat; ++r) {
                if (!push(ev)) return fail(kTooMany);
                ev.at.reset();  // the repeats follow as soon as the game is idle
            }
        } else if (verb == "type") {
            if (args.size() != 1 || !args[0].quoted) return fail("expected type \"TEXT\"");
            // The text is converted to the game's code page before it is split into keys, so one
            // UTF-8 character becomes one key event.
            const auto text1252 = Utf8ToCp1252(args[0].text);
            if (!text1252) return fail("the text has a character the game cannot show");
            for (unsigned char c : *text1252) {
                const auto in = KeyForChar(c);
                // A control character or DEL has no key, and the whole demo fails on it.
                if (!in) return fail("the text has a control character");
                ev.input = *in;
                ev.type = true;
                if (!push(ev)) return fail(kTooMany);
                ev.at.reset();
            }
        } else if (verb == "click" || verb == "dblclick" || verb == "focus") {
            // The control must be unquoted. A second word picks a list line: "#3" by index, or a
            // quoted text found when the click is delivered.
            if (args.empty() || args.size() > 2 || args[0].quoted)
                return fail("expected " + verb + " CONTROL" +
                            (verb == "focus" ? "" : " [#LINE | \"TEXT\"]"));
            ev.input.kind = verb == "click"      ? Input::Kind::Click
                            : verb == "dblclick" ? Input::Kind::DblClick
                                                 : Input::Kind::Focus;
            SplitControl(args[0].text, ev.input);
            if (args.size() == 2) {
                if (verb == "focus") return fail("focus takes only a control");
                if (args[1].quoted) {
                    const auto t = Utf8ToCp1252(args[1].text);
                    if (!t) return fail("the text has a character the game cannot show");
                    ev.list_text = *t;
                    ev.input.index = -2;  // found by its text when the click is delivered
                } else if (args[1].text.size() > 1 && args[1].text[0] == '#' &&
                           ParseInt(args[1].text.substr(1), 0, 1'000'000, v)) {
                    ev.input.index = static_cast<int>(v);
                } else {
                    return fail("a list line is #INDEX or \"TEXT\"");
                }
            }
            if (!push(ev)) return fail(kTooMany);
        } else if (verb == "answer") {
            ev.input.kind = Input::Kind::Answer;
            // Anything but exactly one word leaves `a` empty, which maps to None and fails.
            const std::string a = args.size() == 1 ? args[0].text : "";
            ev.input.answer = a == "Yes"  ? BoxAnswer::Yes
                              : a == "No" ? BoxAnswer::No
                              : a == "OK" ? BoxAnswer::Ok
                                          : BoxAnswer::None;
            if (ev.input.answer == BoxAnswer::None) return fail("expected answer Yes, No or OK");
            if (!push(ev)) return fail(kTooMany);
        } else if (verb == "wait") {
            if (args.size() != 1 || !ParseInt(args[0].text, 0, 1'000'000'000, v))
                return fail("expected wait MILLISECONDS");
            ev.kind = DemoEvent::Kind::Wait;
            ev.wait_ms = v;
            if (!push(ev)) return fail(kTooMany);
        } else if (verb == "dump" || verb == "shot") {
            const bool shot = verb == "shot";
            // A dump takes exactly a file; a shot takes a file and optionally the window.
            if (args.empty() || args.size() > (shot ? 2u : 1u))
                return fail(shot ? "expected shot FILE [frmMain | frmHelp]" : "expected dump FILE");
            ev.kind = shot ? DemoEvent::Kind::Shot : DemoEvent::Kind::Dump;
            ev.file = args[0].text;
            if (args.size() == 2) {
                if (args[1].text != "frmMain" && args[1].text != "frmHelp")
                    return fail("a shot is of frmMain or frmHelp");
                ev.window = args[1].text;
            }
            if (!push(ev)) return fail(kTooMany);
        } else if (verb == "walk") {
            int row = 0, column = 0;
            char extra = 0;
            if (args.size() != 1 ||
                std::sscanf(args[0].text.c_str(), "%d,%d%c", &row, &column, &extra) != 2 ||
                row < 1 || row > 88 || column < 1 || column > 104)
                return fail("expected walk ROW,COLUMN (1-88, 1-104)");
            // A walk carries no time, and a timed walk fails the demo.
            if (ev.at) return fail("a walk goes in when the game is idle: it takes no time");
            ev.kind = DemoEvent::Kind::Walk;
            ev.cell = {row, column};
            if (!push(ev)) return fail(kTooMany);
        } else if (verb == "activate" || verb == "close") {
            if (!args.empty()) return fail(verb + " takes nothing after it");
            ev.input.kind = verb == "activate" ? Input::Kind::Activate : Input::Kind::Close;
            if (!push(ev)) return fail(kTooMany);
        } else {
            return fail("\"" + verb +
                        "\" is not an event (key, type, click, dblclick, focus, "
                        "answer, wait, walk, dump, shot, activate, close)");
        }
    }
    if (!magic) {
        line_no = std::max(line_no, 1);
        return fail("a demo starts with the line \"vorzakh-demo 1\"");
    }
    return demo;
}

std::string FormatHeader(const DemoHeader& h) {
    // The output parses back with ParseDemo: "args" is always written, so an empty list comes back
    // as an empty list; "saves" needs both the folder and the CRC.
    std::string out = "vorzakh-demo " + std::to_string(h.version) + "\n";
    if (h.origin) out += "origin " + std::to_string(*h.origin) + "\n";
    if (h.seed) out += "seed " + std::to_string(*h.seed) + "\n";
    out += "args";
    for (const auto& a : h.args) {
        out += ' ';
        out += Quote(a);
    }
    out += "\n";
    if (h.screen)
        out += "screen " + std::to_string(h.screen->first) + "x" +
               std::to_string(h.screen->second) + "\n";
    if (h.warp)
        out += "warp " + std::to_string(h.warp->level) + "," + std::to_string(h.warp->row) + "," +
               std::to_string(h.warp->column) + "\n";
    if (!h.hero.empty()) {
        out += "hero";
        for (const auto& w : h.hero) out += " " + w;
        out += "\n";
    }
    if (!h.saves.empty() && h.saves_crc)
        out += "saves " + Quote(h.saves) + " " + std::to_string(*h.saves_crc) + "\n";
    return out;
}

std::string FormatEvent(std::int64_t at, const Input& in,
                        const std::optional<std::string>& list_text) {
    std::string out = "@" + std::to_string(at) + " ";
    auto control = [&in] { return in.form == "frmMain" ? in.control : in.form + "." + in.control; };
    switch (in.kind) {
        case Input::Kind::Key: {
            // Only the pass matching the input's shift runs, and a shift other than 0 or 1 skips
            // both passes. Key code 50, ascii '@', shift 1 becomes "key 2 shift". Anything no name
            // reproduces exactly falls through to the "#CODE ascii= shift=" form, which parses
            // back to the same values.
            for (const bool shift : {false, true}) {
                if ((in.shift != 0) != shift || (in.shift != 0 && in.shift != 1)) continue;
                for (const auto& k : kKeys) {
                    const auto named = NamedKey(k.name, shift);
                    if (named && named->key_code == in.key_code && named->ascii == in.ascii)
                        return out + "key " + k.name + (shift ? " shift" : "");
                }
                if ((in.key_code >= 'A' && in.key_code <= 'Z') ||
                    (in.key_code >= '0' && in.key_code <= '9')) {
                    const std::string name(1, static_cast<char>(in.key_code));
                    const auto named = NamedKey(name, shift);
                    if (named && named->ascii == in.ascii)
                        return out + "key " + name + (shift ? " shift" : "");
                }
            }
            return out + "key #" + std::to_string(in.key_code) +
                   " ascii=" + std::to_string(in.ascii) + " shift=" + std::to_string(in.shift);
        }
        case Input::Kind::Click:
        case Input::Kind::DblClick:
            out += in.kind == Input::Kind::Click ? "click " : "dblclick ";
            out += control();
            // The list line is written as its text when known and free of control characters, else
            // by its index; an index below 0 writes neither.
            if (in.index >= 0 && list_text &&
                std::none_of(list_text->begin(), list_text->end(),
                             [](char c) { return static_cast<unsigned char>(c) < 32; }))
                out += " " + Quote(Cp1252ToUtf8(*list_text));
            else if (in.index >= 0)
                out += " #" + std::to_string(in.index);
            return out;
        case Input::Kind::Focus:
            return out + "focus " + control();
        case Input::Kind::Answer:
            return out + "answer " +
                   (in.answer == BoxAnswer::Yes  ? "Yes"
                    : in.answer == BoxAnswer::No ? "No"
                                                 : "OK");
        case Input::Kind::Activate:
            return out + "activate";
        case Input::Kind::Close:
            return out + "close";
    }
    return out;
}

namespace {

// Only regular files are listed, sorted by name, so callers see the same order whatever order
// readdir gives. An unopenable folder gives an empty list.
std::vector<std::string> FileNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return names;
    while (dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        struct stat st;
        if (::stat((folder + "/" + n).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace

std::uint32_t FolderCrc(const std::string& folder) {
    std::uint32_t crc = 0;
    for (const auto& n : FileNames(folder)) {
        // The terminating zero byte keeps names and contents apart: a file "ab" holding "c" sums
        // differently from "a" holding "bc". A missing or empty folder sums to 0.
        crc = Crc32(n.data(), n.size() + 1, crc);  // the name with its end
        if (const auto bytes = ReadAll(folder + "/" + n))
            crc = Crc32(bytes->data(), bytes->size(), crc);
        // The date decides the order of saves, so it is part of what a demo starts from.
        struct stat st;
        if (::stat((folder + "/" + n).c_str(), &st) == 0) {
            const std::int64_t ms =
                static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
            // The time goes in as eight little-endian bytes of milliseconds, so the sum does not
            // depend on the machine's byte order.
            std::uint8_t le[8];
            for (int i = 0; i < 8; ++i) le[i] = static_cast<std::uint8_t>(ms >> (8 * i));
            crc = Crc32(le, sizeof le, crc);
        }
    }
    return crc;
}

// Copies only regular files and leaves files already in `to` alone. A file that fails makes the
// result false, but the remaining files are still copied.
bool CopyFolderFiles(const std::string& from, const std::string& to) {
    ::mkdir(to.c_str(), 0755);
    bool ok = true;
    for (const auto& n : FileNames(from)) {
        const auto bytes = ReadAll(from + "/" + n);
        std::ofstream out(to + "/" + n, std::ios::binary | std::ios::trunc);
        if (!bytes || !out) {
            ok = false;
            continue;
        }
        out << *bytes;
        out.close();
        ok = ok && static_cast<bool>(out);
        struct stat st;
        if (::stat((from + "/" + n).c_str(), &st) == 0) {
            const timespec times[2] = {st.st_atim, st.st_mtim};
            // The source's access and modification times are set on the copy, so its names, bytes
            // and millisecond times, which FolderCrc sums, match the source's.
            ok = ::utimensat(AT_FDCWD, (to + "/" + n).c_str(), times, 0) == 0 && ok;
        }
    }
    return ok;
}

bool DemoRecorder::Open(const std::string& path, const DemoHeader& header) {
    out_ = std::fopen(path.c_str(), "wb");
    if (!out_) return false;
    const std::string h = FormatHeader(header);
    std::fputs(h.c_str(), out_);
    // The header is flushed at once, and each event below as it is appended, so the lines written
    // so far stay in the file if the run ends abruptly.
    std::fflush(out_);
    return true;
}

void DemoRecorder::Append(std::int64_t at, const Input& in,
                          const std::optional<std::string>& list_text) {
    // Appending before a successful Open writes nothing.
    if (!out_) return;
    const std::string line = FormatEvent(at, in, list_text) + "\n";
    std::fputs(line.c_str(), out_);
    std::fflush(out_);
}

DemoRecorder::~DemoRecorder() {
    if (out_) std::fclose(out_);
}

}  // namespace vz
