#pragma once
// Game text is bytes in the Windows code page the game was made with. This unit
// knows the pages we support: how characters split into one or two bytes, how
// they decode to Unicode (through iconv), and how to guess the page of a game
// from the text in its database.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace TextEncoding {

constexpr int DefaultCodePage = 1252;

// Code pages we know: 932 Shift-JIS, 936 GBK, 949 UHC, 950 Big5 and the
// single-byte Windows pages 874 and 1250..1258.
bool IsKnownCodePage(int codePage);
bool IsMultiByte(int codePage);
// Every page we know, multi-byte ones first.
const std::vector<int>& KnownCodePages();

// True when `byte` starts a two-byte character in the page (Windows' lead-byte ranges).
bool IsLeadByte(int codePage, uint8_t byte);
// Byte length (1 or 2) of the character at `pos`. A lead byte as the last byte of
// the text is a character of one byte.
int CharLength(int codePage, std::string_view text, size_t pos);

// Decodes one character (1 or 2 bytes). Returns U+FFFD when the bytes do not
// decode in the page.
char32_t DecodeChar(int codePage, std::string_view bytes);
// Decodes a whole text to UTF-8; undecodable characters become U+FFFD.
std::string ToUtf8(int codePage, std::string_view text);
// Encodes UTF-8 to the page; characters the page lacks become "?". Used by tests
// and tools that build game data.
std::string FromUtf8(int codePage, std::string_view utf8);

// Parses a page as written on the command line or in the ini file: a number
// ("932", "cp1251", "windows-1252") or a name ("shift-jis", "sjis", "gbk",
// "big5", "uhc", "euc-kr"). Returns 0 when it names no page we know.
int ParseCodePage(std::string_view text);
// A short name for reports, like "932 (Shift-JIS)".
std::string CodePageName(int codePage);

// Guesses the page of a game from samples of its text (names, messages, ...).
// Pure ASCII text gives the default page.
struct TDetection {
  int CodePage = DefaultCodePage;
  double Score = 0;      // fraction of non-ASCII bytes that read as plausible text
  size_t HighBytes = 0;  // non-ASCII bytes seen
};
TDetection DetectCodePage(const std::vector<std::string>& samples);

// The strings of a data file (database, map, save) found by walking its chunks
// without knowing its records: leaves that look like text. Bounded work on any input.
std::vector<std::string> CollectLcfStrings(std::string_view fileBytes);
// The page of a data file's text, from the strings above: what the player and the
// data tool both guess for a file.
TDetection DetectFileCodePage(std::string_view fileBytes);

// Where the page in use came from.
enum class TCodePageOrigin { CommandLine, IniFile, Detected, Default };
struct TCodePageChoice {
  int CodePage = DefaultCodePage;
  TCodePageOrigin Origin = TCodePageOrigin::Default;
  size_t HighBytes = 0;  // detected: the non-ASCII bytes the guess rests on (0: plain ASCII text)
};
// The page of a game: the command line's (0: none), else the ini file's Encoding
// value (empty or unknown: none), else detected from the database file, else 1252.
TCodePageChoice ChooseCodePage(int commandLine, const std::string& iniValue, const std::string& databasePath);
// The same for the game in `folder`: the Encoding value of its Tassel.ini and its
// database (names in any letter case). Every file of a game is read in this page.
TCodePageChoice ChooseGameCodePage(int commandLine, const std::string& folder);
// "given on the command line", "given in Tassel.ini", "detected", "default".
const char* OriginName(TCodePageOrigin origin);

}  // namespace TextEncoding
