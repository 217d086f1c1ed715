#pragma once
#include <optional>
#include <string>

namespace vz {

// The game's strings are single-byte Windows-1252 text. These convert at the edges
// (file names on disk, the window's text, JSON output).
std::string Cp1252ToUtf8(const std::string& text);
// Returns nullopt when a character has no Windows-1252 form.
std::optional<std::string> Utf8ToCp1252(const std::string& text);
// One Unicode code point to its Windows-1252 byte, or -1.
int CodePointTo1252(char32_t cp);
char32_t Cp1252ToCodePoint(unsigned char c);

// Case folding used for file names: ASCII and the accented Latin letters.
unsigned char FoldCase1252(unsigned char c);
bool EqualsNoCase(const std::string& a, const std::string& b);

}  // namespace vz
