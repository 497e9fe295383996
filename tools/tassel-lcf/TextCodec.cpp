#include "TextCodec.h"

#include <iconv.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

namespace {

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

bool Convert(void* handle, std::string_view input, std::string& output) {
  auto cd = static_cast<iconv_t>(handle);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  output.clear();
  std::string buffer(input.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* out = buffer.data();
  size_t outLeft = buffer.size();
  while (inLeft > 0) {
    if (iconv(cd, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
      if (errno != E2BIG) return false;
      size_t used = buffer.size() - outLeft;
      buffer.resize(buffer.size() * 2);
      out = buffer.data() + used;
      outLeft = buffer.size() - used;
    }
  }
  if (iconv(cd, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1)) return false;
  buffer.resize(buffer.size() - outLeft);
  output = std::move(buffer);
  return true;
}

}  // namespace

TTextCodec::TTextCodec(const std::string& codePage) : CodePage(codePage) {
  iconv_t to = iconv_open("UTF-8", codePage.c_str());
  if (to == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("Unknown encoding: " + codePage);
  iconv_t from = iconv_open(codePage.c_str(), "UTF-8");
  if (from == reinterpret_cast<iconv_t>(-1)) {
    iconv_close(to);
    throw std::runtime_error("Unknown encoding: " + codePage);
  }
  ToUtf8 = to;
  FromUtf8 = from;
}

TTextCodec::~TTextCodec() {
  iconv_close(static_cast<iconv_t>(ToUtf8));
  iconv_close(static_cast<iconv_t>(FromUtf8));
}

bool TTextCodec::Decode(std::string_view bytes, std::string& utf8) const {
  if (IsAscii(bytes)) {
    utf8.assign(bytes);
    return true;
  }
  std::string back;
  if (!Convert(ToUtf8, bytes, utf8) || !Convert(FromUtf8, utf8, back)) return false;
  return back == bytes;
}

bool TTextCodec::Encode(std::string_view utf8, std::string& bytes) const {
  if (IsAscii(utf8)) {
    bytes.assign(utf8);
    return true;
  }
  return Convert(FromUtf8, utf8, bytes);
}

namespace {

// Decodes every string; answers the share that decodes and the share of decoded
// non-ASCII characters that are common in East Asian text (kana, ideographs, Hangul,
// CJK punctuation and full-width forms).
double Score(const std::string& codePage, const std::vector<std::string>& strings) {
  TTextCodec codec(codePage);
  size_t good = 0, wide = 0, common = 0;
  std::string utf8;
  for (const auto& text : strings) {
    if (!codec.Decode(text, utf8)) continue;
    ++good;
    for (size_t i = 0; i < utf8.size();) {
      unsigned char c = static_cast<unsigned char>(utf8[i]);
      if (c < 0x80) {
        ++i;
        continue;
      }
      size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (length == 3 && i + 2 < utf8.size()) {
        unsigned code = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu) << 6) |
                        (static_cast<unsigned char>(utf8[i + 2]) & 0x3Fu);
        if ((code >= 0x3000 && code <= 0x30FF) || (code >= 0x4E00 && code <= 0x9FFF) ||
            (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xFF01 && code <= 0xFF5E))
          ++common;
      }
      ++wide;
      i += length;
    }
  }
  double valid = static_cast<double>(good) / static_cast<double>(strings.size());
  double natural = wide ? static_cast<double>(common) / static_cast<double>(wide) : 0.0;
  return valid * natural;
}

}  // namespace

std::string GuessCodePage(const std::vector<std::string>& strings) {
  // Each text with non-ASCII bytes votes: Latin text has its accented letters alone
  // between ASCII ones; double-byte text has runs of two or more high bytes.
  std::vector<std::string> texts;
  size_t latinVotes = 0, wideVotes = 0;
  for (const auto& text : strings) {
    if (IsAscii(text)) continue;
    texts.push_back(text);
    bool longRun = false;
    size_t run = 0;
    for (unsigned char c : text) {
      run = c >= 0x80 ? run + 1 : 0;
      if (run >= 2) longRun = true;
    }
    ++(longRun ? wideVotes : latinVotes);
  }
  if (texts.empty() || latinVotes > wideVotes) return "CP1252";
  std::string best = "CP1252";
  double bestScore = 0.5;  // below this the text is not convincingly East Asian
  for (const char* codePage : {"CP932", "CP950", "CP936", "CP949"}) {
    double score = Score(codePage, texts);
    if (score > bestScore + 1e-9) {
      bestScore = score;
      best = codePage;
    }
  }
  return best;
}
