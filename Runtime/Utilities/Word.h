#pragma once
// The engine's string helpers: compares, formatting, number text, splitting and case.
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// ASCII case handling: only 'A'..'Z' respectively 'a'..'z' change.
inline char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? (char)(c + ('a' - 'A')) : c; }
inline char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - ('a' - 'A')) : c; }
// A copy with 'A'..'Z' lower-cased; every other byte (UTF-8 sequences included) stays.
std::string StringToLower(const std::string& text);
// A copy with 'a'..'z' upper-cased; every other byte stays.
std::string StringToUpper(const std::string& text);

// Compares after ToLower; the difference of the first differing pair, 0 when equal.
int StrICmp(const char* a, const char* b);
bool BeginsWith(const std::string& str, const std::string& prefix);
bool BeginsWith(const char* str, const char* prefix);
// True when the blank-separated list holds word as a whole word (letter case counts).
bool ContainsWholeWord(const char* list, const char* word);

// printf into a 10240-byte buffer; longer output is cut to 10239 characters.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string VFormat(const char* format, va_list args);

std::string IntToString(int value);
long StringToInt(const char* text);
inline long StringToInt(const std::string& text) { return StringToInt(text.c_str()); }
std::string ConcatCStrings(const char* a, const char* b);

// [+-]digits[.digits]; consumed (optional) receives the number of characters read.
float ParseFloat(const char* text, int* consumed = nullptr);

// The packed version number: "3.5.5f3" -> 0x03558003, "" -> 0.
uint32_t GetNumericVersion(const char* text);
inline uint32_t GetNumericVersion(const std::string& text) { return GetNumericVersion(text.c_str()); }

// The non-empty parts between separators, in order.
std::vector<std::string> SplitString(const char* text, size_t length, char separator);
inline std::vector<std::string> SplitString(const std::string& text, char separator) { return SplitString(text.data(), text.size(), separator); }
