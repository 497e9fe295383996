#include "base/TextEncoding.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <unordered_set>

#include "base/AssetLookup.h"
#include "base/Iconv.h"
#include "base/IniFile.h"
#include "base/TextHelpers.h"

namespace TextEncoding {

namespace {

struct TPageInfo {
  int CodePage;
  const char* IconvName;
  const char* Label;
};

// Multi-byte pages first: detection walks this order and keeps the first best score.
constexpr TPageInfo Pages[] = {
    {932, "CP932", "Shift-JIS"},    {936, "CP936", "GBK"},       {949, "CP949", "UHC"},
    {950, "CP950", "Big5"},         {1252, "CP1252", "Western"}, {1250, "CP1250", "Central European"},
    {1251, "CP1251", "Cyrillic"},   {1253, "CP1253", "Greek"},   {1254, "CP1254", "Turkish"},
    {1255, "CP1255", "Hebrew"},     {1256, "CP1256", "Arabic"},  {1257, "CP1257", "Baltic"},
    {1258, "CP1258", "Vietnamese"}, {874, "CP874", "Thai"},
};

const TPageInfo* FindPage(int codePage) {
  for (const auto& page : Pages)
    if (page.CodePage == codePage) return &page;
  return nullptr;
}

// One iconv converter per page and direction, opened on first use and kept.
const TIconv& Converter(int codePage, bool toUnicode) {
  static std::map<std::pair<int, bool>, TIconv> converters;
  const auto key = std::make_pair(codePage, toUnicode);
  auto it = converters.find(key);
  if (it != converters.end()) return it->second;
  const TPageInfo* page = FindPage(codePage);
  TIconv converter;
  if (page) converter = toUnicode ? TIconv("UTF-32LE", page->IconvName) : TIconv(page->IconvName, "UTF-32LE");
  return converters.emplace(key, std::move(converter)).first->second;
}

char32_t ReadUtf32(std::string_view bytes) {
  const auto b = [&](int i) { return static_cast<char32_t>(static_cast<uint8_t>(bytes[i])); };
  return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

char32_t IconvDecode(int codePage, std::string_view bytes) {
  std::string out;
  // The character must decode whole into exactly one code point.
  if (bytes.empty() || !Converter(codePage, true).Convert(bytes.substr(0, 4), out, false) || out.size() != 4)
    return 0xFFFD;
  return ReadUtf32(out);
}

// Single-byte pages decode through a table built once per page.
const std::array<char32_t, 256>& SingleByteTable(int codePage) {
  static std::map<int, std::array<char32_t, 256>> tables;
  auto it = tables.find(codePage);
  if (it != tables.end()) return it->second;
  std::array<char32_t, 256> table{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    table[b] = b < 0x80 ? static_cast<char32_t>(b) : IconvDecode(codePage, std::string_view(&c, 1));
  }
  return tables.emplace(codePage, table).first->second;
}

// Two-byte characters of a multi-byte page, decoded once per page: lead byte high,
// trail byte low; U+FFFD where the pair does not decode.
const std::vector<char32_t>& DoubleByteTable(int codePage) {
  static std::map<int, std::vector<char32_t>> tables;
  auto it = tables.find(codePage);
  if (it != tables.end()) return it->second;
  std::vector<char32_t> table(65536, 0xFFFD);
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    if (!IsLeadByte(codePage, static_cast<uint8_t>(lead))) continue;
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      table[lead << 8 | trail] = IconvDecode(codePage, std::string_view(pair, 2));
    }
  }
  return tables.emplace(codePage, std::move(table)).first->second;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Reads one code point of UTF-8; malformed input yields U+FFFD and advances one byte.
char32_t NextUtf8(std::string_view text, size_t& pos) {
  uint8_t b = static_cast<uint8_t>(text[pos]);
  int extra = b < 0x80 ? 0 : (b & 0xE0) == 0xC0 ? 1 : (b & 0xF0) == 0xE0 ? 2 : (b & 0xF8) == 0xF0 ? 3 : -1;
  if (extra == 0) {
    ++pos;
    return b;
  }
  if (extra < 0 || pos + extra >= text.size()) {
    ++pos;
    return 0xFFFD;
  }
  char32_t cp = b & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    uint8_t c = static_cast<uint8_t>(text[pos + i]);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return 0xFFFD;
    }
    cp = (cp << 6) | (c & 0x3F);
  }
  pos += extra + 1;
  return cp;
}

std::u32string Utf8ToCodePoints(std::string_view utf8) {
  std::u32string out;
  size_t pos = 0;
  while (pos < utf8.size()) out += NextUtf8(utf8, pos);
  return out;
}

// ---------------------------------------------------------------- detection

// The most frequent Chinese characters in both scripts, plus words games use a lot.
// Correct decodings of Chinese (and Japanese kanji) hit this set often; wrong
// decodings of the same bytes land on rare characters.
constexpr const char* CommonHanzi =
    "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后小么"
    "心"
    "多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知民样现分"
    "将"
    "外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新什打便位因重"
    "被"
    "走电四第门相次东政海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别处总才场师书比住"
    "员"
    "九笑性通目华报立马命张活难神数件安表原车白应路期叫死常提感金何更反合放做系计或司利受光王果亲界及今京务制"
    "解"
    "各任至清物台象记边共风战干接它许八特觉望直服毛林题建南度统色字请交爱让认算论百吃义科怎元社术结六功指思非"
    "流"
    "這來國個說們為時對過後會還發現話兒問機給幾間聽氣處總員場書關內車應親麼點長門東開從兩經頭學們見當樣錢與"
    "攻擊防禦魔法體力經驗值金錢道具裝備武器技能狀態等級存檔讀取結束遊戲開始戰鬥逃跑勝利敗北得到獲得使用購買賣"
    "出"
    "攻击防御体经验钱装备状态级读结游戏战斗获购买卖劍剑盾藥药村城王國商店旅館馆勇者怪物敵敌人隊队伍";

constexpr const char* CommonHangul =
    "이다는의에을가하고지기로서한리사자도있대어시들나수그인일정아게해니요습것보전상없주되만부라제거우면내장조"
    "무마오"
    "동소중러려으구원여성비말스세미드신개까네저죠야때를은와과요한데서는면서까지부터처럼보다에게께서한테도만요"
    "까요"
    "공격방어마법체력경험치금돈도구장비무기기술상태레벨저장불러오기끝시작전투도망승리패배얻었습니다사용구입판"
    "매"
    "검방패약마을성왕나라상점여관용사괴물적동료파티입니까예아니오알겠습니다감사합니다안녕하세요어디무엇누구"
    "왜";

const std::unordered_set<char32_t>& SetOf(const char* utf8) {
  static std::map<const char*, std::unordered_set<char32_t>> sets;
  auto it = sets.find(utf8);
  if (it != sets.end()) return it->second;
  std::unordered_set<char32_t> set;
  for (char32_t cp : Utf8ToCodePoints(utf8)) set.insert(cp);
  return sets.emplace(utf8, std::move(set)).first->second;
}

bool IsIdeograph(char32_t cp) {
  return (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0x3400 && cp <= 0x4DBF);
}
bool IsKana(char32_t cp) {
  return cp >= 0x3041 && cp <= 0x30FF;
}
bool IsHangul(char32_t cp) {
  return cp >= 0xAC00 && cp <= 0xD7A3;
}
bool IsCjkPunctuation(char32_t cp) {
  return (cp >= 0x3000 && cp <= 0x303F) || (cp >= 0xFF01 && cp <= 0xFF5E) || cp == 0x2026 || cp == 0x2025 ||
         cp == 0x2018 || cp == 0x2019 || cp == 0x201C || cp == 0x201D || cp == 0x2015 || cp == 0x2014;
}

// Weight of one correctly formed two-byte character as evidence for the page:
// common characters count fully, then by the frequency band of the page's own
// character set (each page lists frequent characters before rare ones).
double DoubleByteWeight(int codePage, uint8_t lead, uint8_t trail, char32_t cp) {
  if (cp == 0xFFFD) return -1;
  if (codePage == 949 && IsHangul(cp)) {
    if (SetOf(CommonHangul).count(cp)) return 1;
    return (lead >= 0xB0 && lead <= 0xC8 && trail >= 0xA1) ? 0.3 : 0.1;
  }
  if (IsIdeograph(cp) && SetOf(CommonHanzi).count(cp)) return 1;
  if (codePage == 932 && IsKana(cp)) return 1;
  // Punctuation and full-width letters are common in real text but also where
  // accented Latin pairs land by chance, so they count for less.
  if (IsCjkPunctuation(cp)) return 0.5;
  switch (codePage) {
    case 932:
      if ((lead >= 0x89 && lead <= 0x97) || (lead == 0x88 && trail >= 0x9F) ||
          (lead == 0x98 && trail <= 0x72))
        return 0.6;
      if (lead >= 0x98 && lead <= 0xEA) return 0.2;
      if (lead <= 0x84) return 0.3;
      return 0.1;
    case 936:
      if (trail < 0xA1) return 0.1;
      if (lead >= 0xB0 && lead <= 0xD7) return 0.6;
      if (lead >= 0xD8 && lead <= 0xF7) return 0.2;
      if (lead >= 0xA1 && lead <= 0xA9) return 0.3;
      return 0.1;
    case 950: {
      int code = lead << 8 | trail;
      if (code >= 0xA440 && code <= 0xC67E) return 0.6;
      if (code >= 0xC940 && code <= 0xF9D5) return 0.2;
      if (code >= 0xA140 && code <= 0xA3BF) return 0.3;
      return 0.1;
    }
    case 949:
      if (lead >= 0xCA && lead <= 0xFD && trail >= 0xA1) return 0.2;
      if (lead >= 0xA1 && lead <= 0xAC && trail >= 0xA1) return 0.3;
      return 0.1;
    default:
      return 0;
  }
}

bool IsLatinLetter(char32_t cp) {
  return (cp >= 0xC0 && cp <= 0x24F && cp != 0xD7 && cp != 0xF7) || cp == 0x1EF ||
         (cp >= 0x1E00 && cp <= 0x1EFF);
}

// The letters of each Latin page's languages, by how often those languages use them:
// the most used (a few in a hundred letters of Spanish, French, German, Portuguese,
// Czech, Polish, Hungarian, Turkish...), and those used less. Between two pages that
// read the same bytes as letters, the one whose languages use its letters most wins.
struct TLatinLetters {
  const char* Most;
  const char* Used;
  // Punctuation that opens a sentence or a word in these languages ("¿Dónde?").
  const char* Opening;
};

const TLatinLetters* LatinLetters(int codePage) {
  static const TLatinLetters western = {"áéíóúñàèêçäöüßãÁÉÍÓÚÑÀÈÊÇÄÖÜÃ", "âôîûùõëïìòœæøåÂÔÎÛÙÕËÏÌÒŒÆØÅ",
                                        "¿¡"};
  static const TLatinLetters central = {"áéíóúýöěřžčšąęłżśőÁÉÍÓÚÝÖĚŘŽČŠĄĘŁŻŚŐ",
                                        "ůćńüűäôľĺťňďăâîşţŮĆŃÜŰÄÔĽĹŤŇĎĂÂÎŞŢ", ""};
  static const TLatinLetters turkish = {"çğıöşüİÇĞÖŞÜ", "âîûÂÎÛ", ""};
  static const TLatinLetters baltic = {"ąčęėįšųūžāēģīķļņõöäüĄČĘĖĮŠŲŪŽĀĒĢĪĶĻŅÕÖÄÜ", "", ""};
  static const TLatinLetters vietnamese = {"ăâđêôơưĂÂĐÊÔƠƯàáãèéìíòóõùúýÀÁÃÈÉÌÍÒÓÕÙÚÝ", "", ""};
  switch (codePage) {
    case 1252:
      return &western;
    case 1250:
      return &central;
    case 1254:
      return &turkish;
    case 1257:
      return &baltic;
    case 1258:
      return &vietnamese;
    default:
      return nullptr;
  }
}

// Accents and marks that stand alone (˘ ˇ ´ ¸ ¨ ...): never part of a word.
bool IsSpacingMark(char32_t cp) {
  return (cp >= 0x2C6 && cp <= 0x2DD) || cp == 0xA8 || cp == 0xAF || cp == 0xB4 || cp == 0xB8;
}

bool IsLowerLatin(char32_t cp) {
  if ((cp >= 'a' && cp <= 'z') || (cp >= 0xDF && cp <= 0xFF && cp != 0xF7)) return true;
  if (cp < 0x100 || cp > 0x17F) return cp == 0x1A1 || cp == 0x1B0;  // the Vietnamese o and u with horn
  if (cp == 0x138 || cp == 0x149 || cp == 0x17F) return true;
  // Extended Latin pairs each capital with its small letter; capitals take the even
  // codes, except in two stretches where they take the odd ones.
  const bool smallFirst = (cp >= 0x139 && cp <= 0x148) || (cp >= 0x179 && cp <= 0x17E);
  return (cp & 1) == (smallFirst ? 0u : 1u);
}

// +1 for a capital, -1 for a small letter (Latin, Cyrillic, Greek), 0 for anything else.
int LetterCase(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? 1 : (cp >= 'a' && cp <= 'z') ? -1 : 0;
  if (IsLatinLetter(cp)) return IsLowerLatin(cp) ? -1 : 1;
  if (cp >= 0x400 && cp <= 0x45F) return cp < 0x430 ? 1 : -1;
  if (cp >= 0x386 && cp <= 0x3CE && cp != 0x387) return cp < 0x3AC ? 1 : -1;
  return 0;
}

// The script a non-Latin single-byte page writes.
bool InScript(int codePage, char32_t cp) {
  switch (codePage) {
    case 1251:
      return cp >= 0x400 && cp <= 0x4FF;
    case 1253:
      return cp >= 0x370 && cp <= 0x3FF;
    case 1255:
      return cp >= 0x590 && cp <= 0x5FF;
    case 1256:
      return cp >= 0x600 && cp <= 0x6FF;
    case 874:
      return cp >= 0xE00 && cp <= 0xE7F;
    default:
      return false;
  }
}

bool IsAsciiLetter(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// Evidence that one string is text of a single-byte page: about +1 per non-ASCII
// byte that reads as a letter its languages use most, less for rarer letters, -1 for
// unassigned bytes, and below 0 for what no text holds: a stand-alone accent, a
// symbol inside a word, a small letter running into a capital.
double ScoreSingleByte(int codePage, std::string_view s) {
  const auto& table = SingleByteTable(codePage);
  const TLatinLetters* latin = LatinLetters(codePage);
  const auto* most = latin ? &SetOf(latin->Most) : nullptr;
  const auto* used = latin ? &SetOf(latin->Used) : nullptr;
  const auto* opening = latin ? &SetOf(latin->Opening) : nullptr;
  auto isWordByte = [&](size_t k) { return IsAsciiLetter(s[k]) || static_cast<uint8_t>(s[k]) >= 0x80; };
  double score = 0;
  size_t i = 0;
  while (i < s.size()) {
    // A word: a run of ASCII letters and non-ASCII bytes.
    size_t start = i;
    bool hasAscii = false;
    while (i < s.size() && isWordByte(i)) {
      hasAscii |= IsAsciiLetter(s[i]);
      ++i;
    }
    if (i == start) {
      ++i;
      continue;
    }
    size_t length = i - start;
    for (size_t k = start; k < i; ++k) {
      uint8_t b = static_cast<uint8_t>(s[k]);
      if (b < 0x80) continue;
      char32_t cp = table[b];
      // Words do not switch from small letters to capitals.
      const int letterCase = LetterCase(cp);
      const bool caseBreak =
          (letterCase > 0 && k > start && LetterCase(table[static_cast<uint8_t>(s[k - 1])]) < 0) ||
          (letterCase < 0 && k + 1 < i && LetterCase(table[static_cast<uint8_t>(s[k + 1])]) > 0);
      if (cp == 0xFFFD) {
        score -= 1;
      } else if (latin) {
        const bool inside = k > start && k + 1 < i;
        if (codePage == 1258 && cp >= 0x300 && cp <= 0x323) {
          score += 1;  // tone marks combine with the letter before them
        } else if (IsLatinLetter(cp)) {
          // Accents sit inside words of plain letters; long runs of accented letters
          // are another script read through the wrong page.
          bool plausible = (hasAscii || length <= 2) && !caseBreak;
          double weight = most->count(cp) ? 1 : used->count(cp) ? 0.6 : 0.3;
          score += plausible ? weight : 0.1;
        } else if (opening->count(cp)) {
          score += k == start && k + 1 < i ? 1 : -0.5;
        } else if (IsSpacingMark(cp) || (inside && cp >= 0xA0 && cp <= 0xBF)) {
          score -= 0.5;
        } else {
          score += 0.3;
        }
      } else if (InScript(codePage, cp)) {
        // Thai, Hebrew and Arabic fill nearly every byte value with letters, so any
        // text reads as them; they need more than that to win.
        double weight = codePage == 1251 || codePage == 1253 ? 1 : 0.7;
        score += hasAscii || caseBreak ? -0.5 : weight;
      } else {
        score += 0.3;
      }
    }
  }
  return score;
}

// The same for a multi-byte page: +1 per non-ASCII byte of a common character.
double ScoreMultiByte(int codePage, std::string_view s) {
  double score = 0;
  size_t pos = 0;
  while (pos < s.size()) {
    uint8_t b = static_cast<uint8_t>(s[pos]);
    if (b < 0x80) {
      ++pos;
      continue;
    }
    int length = CharLength(codePage, s, pos);
    std::string_view bytes = s.substr(pos, length);
    char32_t cp = DecodeChar(codePage, bytes);
    if (length == 1) {
      // Half-width katakana is real but rare in game text; anything else alone is broken.
      score += (codePage == 932 && cp >= 0xFF61 && cp <= 0xFF9F) ? 0.2 : -1;
    } else {
      int high = 1 + (static_cast<uint8_t>(bytes[1]) >= 0x80 ? 1 : 0);
      score +=
          DoubleByteWeight(codePage, static_cast<uint8_t>(bytes[0]), static_cast<uint8_t>(bytes[1]), cp) *
          high;
    }
    pos += length;
  }
  return score;
}

double ScorePage(int codePage, std::string_view s) {
  return IsMultiByte(codePage) ? ScoreMultiByte(codePage, s) : ScoreSingleByte(codePage, s);
}

size_t CountHighBytes(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += static_cast<uint8_t>(c) >= 0x80;
  return n;
}

// Multi-byte text read as a single-byte page still looks like letters (every
// byte of Cyrillic is one), while single-byte text read as a multi-byte page
// rarely makes frequent characters: a multi-byte reading wins unless the best
// single-byte reading is clearly better.
constexpr double MultiByteMargin = 0.3;

// The page that reads a set of strings best, among multi-byte or single-byte pages.
int BestPage(const std::vector<std::string_view>& strings, size_t highBytes, bool multiByte,
             double& bestScore) {
  int best = multiByte ? 0 : DefaultCodePage;
  bestScore = -1e9;
  for (const auto& page : Pages) {
    if (IsMultiByte(page.CodePage) != multiByte) continue;
    double score = 0;
    for (std::string_view s : strings) score += ScorePage(page.CodePage, s);
    score = highBytes ? score / static_cast<double>(highBytes) : 0;
    // Western text reads equally well in several Latin pages; the most common one wins ties.
    if (page.CodePage == DefaultCodePage) score += 0.02;
    if (score > bestScore) {
      bestScore = score;
      best = page.CodePage;
    }
  }
  return best;
}

// Plain ASCII with two words separated by a space: a sentence or a name in a
// language written with Latin letters. Games made with a translated editor keep
// some default text of another language (usually Japanese) in their database, so
// such sentences weigh against a handful of leftover multi-byte strings.
bool IsLatinSentence(std::string_view s) {
  int words = 0;
  size_t i = 0;
  while (i < s.size()) {
    if (static_cast<uint8_t>(s[i]) >= 0x80) return false;
    size_t start = i;
    while (i < s.size() && IsAsciiLetter(s[i])) ++i;
    if (i - start >= 2 && (i == s.size() || s[i] == ' ' || s[i] == '.' || s[i] == ',' || s[i] == '!' ||
                           s[i] == '?' || s[i] == '\'')) {
      ++words;
    }
    if (i == start) ++i;
  }
  return words >= 2;
}

}  // namespace

bool IsKnownCodePage(int codePage) {
  return FindPage(codePage) != nullptr;
}

bool IsMultiByte(int codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

const std::vector<int>& KnownCodePages() {
  static const std::vector<int> pages = [] {
    std::vector<int> v;
    for (const auto& page : Pages) v.push_back(page.CodePage);
    return v;
  }();
  return pages;
}

bool IsLeadByte(int codePage, uint8_t byte) {
  switch (codePage) {
    case 932:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

int CharLength(int codePage, std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  if (pos + 1 < text.size() && IsLeadByte(codePage, static_cast<uint8_t>(text[pos]))) return 2;
  return 1;
}

char32_t DecodeChar(int codePage, std::string_view bytes) {
  if (bytes.empty()) return 0xFFFD;
  if (bytes.size() == 1) {
    if (IsMultiByte(codePage)) {
      uint8_t b = static_cast<uint8_t>(bytes[0]);
      if (b < 0x80) return b;
      return IsLeadByte(codePage, b) ? 0xFFFD : IconvDecode(codePage, bytes);
    }
    return SingleByteTable(IsKnownCodePage(codePage) ? codePage
                                                     : DefaultCodePage)[static_cast<uint8_t>(bytes[0])];
  }
  if (!IsMultiByte(codePage) || bytes.size() != 2) return 0xFFFD;
  return DoubleByteTable(codePage)[static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1])];
}

std::string ToUtf8(int codePage, std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    int length = CharLength(codePage, text, pos);
    AppendUtf8(out, DecodeChar(codePage, text.substr(pos, length)));
    pos += length;
  }
  return out;
}

std::string FromUtf8(int codePage, std::string_view utf8) {
  std::string out, encoded;
  const TIconv& converter = Converter(codePage, false);
  for (char32_t cp : Utf8ToCodePoints(utf8)) {
    if (cp < 0x80)
      out += static_cast<char>(cp);
    else if (converter.ConvertCodePoint(cp, encoded))
      out += encoded;
    else
      out += '?';
  }
  return out;
}

int ParseCodePage(std::string_view text) {
  std::string name = FoldAsciiCase(text);
  static const std::map<std::string, int> names = {
      {"shift-jis", 932}, {"shift_jis", 932}, {"sjis", 932},   {"shiftjis", 932}, {"gbk", 936},
      {"gb2312", 936},    {"uhc", 949},       {"euc-kr", 949}, {"big5", 950},     {"big-5", 950}};
  auto it = names.find(name);
  if (it != names.end()) return it->second;
  for (const char* prefix : {"windows-", "cp", "ms"}) {
    size_t n = std::strlen(prefix);
    if (name.compare(0, n, prefix) == 0) {
      name.erase(0, n);
      break;
    }
  }
  if (name.empty() || name.size() > 5 || !std::all_of(name.begin(), name.end(), ::isdigit)) return 0;
  int page = std::stoi(name);
  return IsKnownCodePage(page) ? page : 0;
}

std::string CodePageName(int codePage) {
  const TPageInfo* page = FindPage(codePage);
  return std::to_string(codePage) + " (" + (page ? page->Label : "unknown") + ")";
}

TDetection DetectCodePage(const std::vector<std::string>& samples) {
  TDetection result;
  // Each string votes for the page that reads it best, with the weight of its text:
  // its letters when it reads as a single-byte page, its non-ASCII bytes when it
  // reads as a multi-byte one. Games made with a translated editor keep some default
  // text of another language in their database, so the game's own text must
  // outweigh a few such strings, however well they read.
  std::map<int, std::vector<std::string_view>> multi;
  std::map<int, size_t> multiHigh;
  std::vector<std::string_view> single;
  size_t multiWeight = 0, singleWeight = 0, singleHigh = 0;
  for (const std::string& s : samples) {
    size_t high = CountHighBytes(s);
    result.HighBytes += high;
    size_t letters = high;
    for (char c : s) letters += IsAsciiLetter(c);
    if (high == 0) {
      if (IsLatinSentence(s)) singleWeight += letters;
      continue;
    }
    std::vector<std::string_view> one{s};
    double multiScore, singleScore;
    int multiPage = BestPage(one, high, true, multiScore);
    BestPage(one, high, false, singleScore);
    if (multiScore + MultiByteMargin >= singleScore) {
      multi[multiPage].push_back(s);
      multiHigh[multiPage] += high;
      multiWeight += high;
    } else {
      single.push_back(s);
      singleHigh += high;
      singleWeight += letters;
    }
  }
  // A few stray bytes are no reason to leave the usual Western page.
  constexpr size_t MinimumEvidence = 8;
  if (multiWeight > singleWeight && result.HighBytes >= MinimumEvidence) {
    size_t most = 0;
    for (const auto& [page, high] : multiHigh) {
      if (high > most) {
        most = high;
        result.CodePage = page;
      }
    }
    result.Score = static_cast<double>(most) / static_cast<double>(multiWeight);
    return result;
  }
  if (singleHigh >= MinimumEvidence) {
    result.CodePage = BestPage(single, singleHigh, false, result.Score);
  } else {
    result.CodePage = DefaultCodePage;
    result.Score = 1;
  }
  return result;
}

TDetection DetectFileCodePage(std::string_view fileBytes) {
  return DetectCodePage(CollectLcfStrings(fileBytes));
}

// ---------------------------------------------------------------- strings of data files

namespace {

// Walks chunk lists, records and lists of records by their shape alone. Every
// attempt costs from a shared budget so that hostile input cannot make it slow.
class TStringWalker {
 public:
  TStringWalker(std::string_view data, std::vector<std::string>& out) : Data(data), Out(out) {}

  void Sections() {
    size_t pos = 0;
    uint32_t length;
    if (!ReadInt(pos, Data.size(), length) || length > Data.size() - pos) return;
    pos += length;
    while (pos < Data.size() && Budget > 0) {
      uint32_t field;
      if (!ReadInt(pos, Data.size(), field) || !ReadInt(pos, Data.size(), length) ||
          length > Data.size() - pos)
        break;
      Block(pos, pos + length, 0, Out);
      pos += length;
    }
  }

 private:
  std::string_view Data;
  std::vector<std::string>& Out;
  long Budget = 50'000'000;

  bool ReadInt(size_t& pos, size_t end, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 5; ++i) {
      if (pos >= end || --Budget <= 0) return false;
      uint8_t b = static_cast<uint8_t>(Data[pos++]);
      value = (value << 7) | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }

  static bool LooksLikeText(std::string_view leaf) {
    for (char c : leaf)
      if (static_cast<uint8_t>(c) < 0x20) return false;
    // Packed integers of two or more bytes look like short strings; leave them out.
    bool packedInt = leaf.size() <= 5 && static_cast<uint8_t>(leaf.back()) < 0x80;
    for (size_t i = 0; packedInt && i + 1 < leaf.size(); ++i)
      packedInt = static_cast<uint8_t>(leaf[i]) >= 0x80;
    // Nor are blocks of one repeated non-ASCII byte (flags, unused slots of saves),
    // down to a single one.
    const bool repeated =
        static_cast<uint8_t>(leaf[0]) >= 0x80 && leaf.find_first_not_of(leaf[0]) == std::string_view::npos;
    return !packedInt && !repeated;
  }

  // A record: chunks until a field number 0.
  bool Record(size_t& pos, size_t end, int depth, std::vector<std::string>& found) {
    while (true) {
      uint32_t field, length;
      if (!ReadInt(pos, end, field)) return false;
      if (field == 0) return true;
      if (field > 999 || !ReadInt(pos, end, length) || length > end - pos) return false;
      size_t chunkEnd = pos + length;
      if (length > 0 && !Block(pos, chunkEnd, depth + 1, found) && !Script(pos, chunkEnd, found)) {
        std::string_view leaf = Data.substr(pos, length);
        if (LooksLikeText(leaf)) found.emplace_back(leaf);
      }
      pos = chunkEnd;
    }
  }

  // An event script: lines of code, indent, text and parameters filling the payload
  // exactly and ending with the end line (code 0). Its texts are the game's messages.
  bool Script(size_t start, size_t end, std::vector<std::string>& out) {
    std::vector<std::string> found;
    size_t pos = start;
    uint32_t code = 1;
    while (pos < end) {
      uint32_t indent, length, count, value;
      if (!ReadInt(pos, end, code) || code > 99999 || !ReadInt(pos, end, indent) || indent > 1000 ||
          !ReadInt(pos, end, length) || length > end - pos)
        return false;
      std::string_view text = Data.substr(pos, length);
      pos += length;
      if (!ReadInt(pos, end, count) || count > end - pos) return false;
      for (uint32_t i = 0; i < count; ++i)
        if (!ReadInt(pos, end, value)) return false;
      if (!text.empty() && LooksLikeText(text)) found.emplace_back(text);
    }
    if (code != 0) return false;
    out.insert(out.end(), found.begin(), found.end());
    return true;
  }

  // A payload that is a whole record or a whole list of records.
  bool Block(size_t start, size_t end, int depth, std::vector<std::string>& out) {
    if (depth > 8 || Budget <= 0) return false;
    std::vector<std::string> found;
    size_t pos = start;
    if (Record(pos, end, depth, found) && pos == end) {
      out.insert(out.end(), found.begin(), found.end());
      return true;
    }
    found.clear();
    pos = start;
    uint32_t count;
    if (!ReadInt(pos, end, count) || count == 0 || count > end - pos) return false;
    for (uint32_t i = 0; i < count; ++i) {
      uint32_t id;
      if (!ReadInt(pos, end, id) || !Record(pos, end, depth, found)) return false;
    }
    if (pos != end) return false;
    out.insert(out.end(), found.begin(), found.end());
    return true;
  }
};

}  // namespace

std::vector<std::string> CollectLcfStrings(std::string_view fileBytes) {
  std::vector<std::string> out;
  TStringWalker(fileBytes, out).Sections();
  return out;
}

TCodePageChoice ChooseCodePage(int commandLine, const std::string& iniValue,
                               const std::string& databasePath) {
  if (IsKnownCodePage(commandLine)) return {commandLine, TCodePageOrigin::CommandLine};
  if (int page = ParseCodePage(iniValue)) return {page, TCodePageOrigin::IniFile};
  if (!databasePath.empty()) {
    std::ifstream in(databasePath, std::ios::binary | std::ios::ate);
    if (in) {
      // The text of a database is spread over the whole file; very large files
      // are sampled from their start.
      constexpr std::streamoff MaximumBytes = 32 << 20;
      std::streamoff size = std::min<std::streamoff>(std::max<std::streamoff>(in.tellg(), 0), MaximumBytes);
      in.seekg(0);
      std::string bytes(static_cast<size_t>(size), '\0');
      in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      bytes.resize(static_cast<size_t>(in.gcount()));
      TDetection detection = DetectFileCodePage(bytes);
      return {detection.CodePage, TCodePageOrigin::Detected, detection.HighBytes};
    }
  }
  return {DefaultCodePage, TCodePageOrigin::Default};
}

TCodePageChoice ChooseGameCodePage(int commandLine, const std::string& folder) {
  const std::string ini = ResolveInFolder(folder, "Tassel.ini").value_or("");
  const std::string database = ResolveInFolder(folder, "Tassel.ldb").value_or("");
  return ChooseCodePage(commandLine, ini.empty() ? "" : TIniFile(ini).ReadString("Tassel", "Encoding", ""),
                        database);
}

const char* OriginName(TCodePageOrigin origin) {
  switch (origin) {
    case TCodePageOrigin::CommandLine:
      return "given on the command line";
    case TCodePageOrigin::IniFile:
      return "given in Tassel.ini";
    case TCodePageOrigin::Detected:
      return "detected";
    default:
      return "default";
  }
}

}  // namespace TextEncoding
