#include "system/text_encoding.h"

#include <cstddef>
#include <utility>

#include "core/text.h"
#include "core/utf8.h"
#include "system/iconv_converter.h"

namespace tarnwick::system {
namespace {

enum class Decoder { Utf8, Windows1252, Replacement, UserDefined, Converter };

struct Encoding {
  Decoder decoder;
  const char* converter_name = nullptr;  // glibc's name, for Decoder::Converter
  std::size_t unit = 1;                  // bytes a malformed sequence is stepped over by
};

constexpr Encoding converted(const char* name, std::size_t unit = 1) { return {Decoder::Converter, name, unit}; }

struct LabelledEncoding {
  std::string_view labels;  // separated by single spaces
  Encoding encoding;
};

// The web's labels for each encoding. Where glibc has the encoding under a narrower name, the superset
// browsers decode is named: windows-31j for Shift_JIS, UHC for EUC-KR, gb18030 for GBK, Big5-HKSCS
// for Big5, KOI8-RU for KOI8-U.
constexpr LabelledEncoding encodings[] = {
    {"unicode-1-1-utf-8 unicode11utf8 unicode20utf8 utf-8 utf8 x-unicode20utf8", {Decoder::Utf8}},
    {"866 cp866 csibm866 ibm866", converted("IBM866")},
    {"csisolatin2 iso-8859-2 iso-ir-101 iso8859-2 iso88592 iso_8859-2 iso_8859-2:1987 l2 latin2",
     converted("ISO-8859-2")},
    {"csisolatin3 iso-8859-3 iso-ir-109 iso8859-3 iso88593 iso_8859-3 iso_8859-3:1988 l3 latin3",
     converted("ISO-8859-3")},
    {"csisolatin4 iso-8859-4 iso-ir-110 iso8859-4 iso88594 iso_8859-4 iso_8859-4:1988 l4 latin4",
     converted("ISO-8859-4")},
    {"csisolatincyrillic cyrillic iso-8859-5 iso-ir-144 iso8859-5 iso88595 iso_8859-5 iso_8859-5:1988",
     converted("ISO-8859-5")},
    {"arabic asmo-708 csiso88596e csiso88596i csisolatinarabic ecma-114 iso-8859-6 iso-8859-6-e iso-8859-6-i "
     "iso-ir-127 iso8859-6 iso88596 iso_8859-6 iso_8859-6:1987",
     converted("ISO-8859-6")},
    {"csisolatingreek ecma-118 elot_928 greek greek8 iso-8859-7 iso-ir-126 iso8859-7 iso88597 iso_8859-7 "
     "iso_8859-7:1987 sun_eu_greek",
     converted("ISO-8859-7")},
    // ISO-8859-8-I differs from ISO-8859-8 only in the text direction it implies.
    {"csiso88598e csisolatinhebrew hebrew iso-8859-8 iso-8859-8-e iso-ir-138 iso8859-8 iso88598 iso_8859-8 "
     "iso_8859-8:1988 visual csiso88598i iso-8859-8-i logical",
     converted("ISO-8859-8")},
    {"csisolatin6 iso-8859-10 iso-ir-157 iso8859-10 iso885910 l6 latin6", converted("ISO-8859-10")},
    {"iso-8859-13 iso8859-13 iso885913", converted("ISO-8859-13")},
    {"iso-8859-14 iso8859-14 iso885914", converted("ISO-8859-14")},
    {"csisolatin9 iso-8859-15 iso8859-15 iso885915 iso_8859-15 l9", converted("ISO-8859-15")},
    {"iso-8859-16", converted("ISO-8859-16")},
    {"cskoi8r koi koi8 koi8-r koi8_r", converted("KOI8-R")},
    {"koi8-ru koi8-u", converted("KOI8-RU")},
    {"csmacintosh mac macintosh x-mac-roman", converted("MACINTOSH")},
    {"dos-874 iso-8859-11 iso8859-11 iso885911 tis-620 windows-874", converted("CP874")},
    {"cp1250 windows-1250 x-cp1250", converted("CP1250")},
    {"cp1251 windows-1251 x-cp1251", converted("CP1251")},
    {"ansi_x3.4-1968 ascii cp1252 cp819 csisolatin1 ibm819 iso-8859-1 iso-ir-100 iso8859-1 iso88591 iso_8859-1 "
     "iso_8859-1:1987 l1 latin1 us-ascii windows-1252 x-cp1252",
     {Decoder::Windows1252}},
    {"cp1253 windows-1253 x-cp1253", converted("CP1253")},
    {"cp1254 csisolatin5 iso-8859-9 iso-ir-148 iso8859-9 iso88599 iso_8859-9 iso_8859-9:1989 l5 latin5 "
     "windows-1254 x-cp1254",
     converted("CP1254")},
    {"cp1255 windows-1255 x-cp1255", converted("CP1255")},
    {"cp1256 windows-1256 x-cp1256", converted("CP1256")},
    {"cp1257 windows-1257 x-cp1257", converted("CP1257")},
    {"cp1258 windows-1258 x-cp1258", converted("CP1258")},
    {"x-mac-cyrillic x-mac-ukrainian", converted("MAC-CYRILLIC")},
    {"chinese csgb2312 csiso58gb231280 gb2312 gb_2312 gb_2312-80 gbk iso-ir-58 x-gbk gb18030", converted("GB18030")},
    {"big5 big5-hkscs cn-big5 csbig5 x-x-big5", converted("BIG5-HKSCS")},
    {"cseucpkdfmtjapanese euc-jp x-euc-jp", converted("EUC-JP")},
    {"csiso2022jp iso-2022-jp", converted("ISO-2022-JP")},
    {"csshiftjis ms932 ms_kanji shift-jis shift_jis sjis windows-31j x-sjis", converted("CP932")},
    {"cseuckr csksc56011987 euc-kr iso-ir-149 korean ks_c_5601-1987 ks_c_5601-1989 ksc5601 ksc_5601 windows-949",
     converted("CP949")},
    // Encodings browsers refuse to read, because their escapes can hide markup.
    {"csiso2022kr hz-gb-2312 iso-2022-cn iso-2022-cn-ext iso-2022-kr replacement", {Decoder::Replacement}},
    {"unicodefffe utf-16be", converted("UTF-16BE", 2)},
    {"csunicode iso-10646-ucs-2 ucs-2 unicode unicodefeff utf-16 utf-16le", converted("UTF-16LE", 2)},
    {"x-user-defined", {Decoder::UserDefined}},
};

const Encoding* find_encoding(std::string_view label) {
  for (const LabelledEncoding& entry : encodings) {
    std::string_view labels = entry.labels;
    while (!labels.empty()) {
      const auto space = labels.find(' ');
      if (labels.substr(0, space) == label) return &entry.encoding;
      labels = space == std::string_view::npos ? std::string_view() : labels.substr(space + 1);
    }
  }
  return nullptr;
}

// windows-1252's bytes 0x80-0x9F; the rest of the range is Latin-1.
constexpr char16_t windows_1252_high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                            0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                            0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                            0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Single-byte encodings that every byte decodes in: `high` gives the code point of bytes from 0x80.
template <typename High>
std::string decode_single_bytes(std::string_view bytes, High high) {
  std::string out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    core::utf8::append(out, byte < 0x80 ? char32_t(byte) : high(byte));
  }
  return out;
}

}  // namespace

std::optional<std::string> decode_labelled_text(std::string_view bytes, std::string_view label) {
  const Encoding* encoding = find_encoding(core::text::ascii_lower(core::text::trim(label)));
  if (!encoding) return std::nullopt;
  switch (encoding->decoder) {
    case Decoder::Utf8:
      return core::utf8::decode_lossy(bytes);
    case Decoder::Windows1252:
      return decode_single_bytes(bytes, [](unsigned char byte) {
        return byte <= 0x9F ? char32_t(windows_1252_high[byte - 0x80]) : char32_t(byte);
      });
    case Decoder::UserDefined:
      return decode_single_bytes(bytes, [](unsigned char byte) { return char32_t(0xF780 + byte - 0x80); });
    case Decoder::Replacement:
      return bytes.empty() ? std::string() : std::string("\xEF\xBF\xBD");
    case Decoder::Converter: {
      auto text = convert_to_utf8(bytes, encoding->converter_name, encoding->unit);
      if (!text) return std::nullopt;
      return std::move(*text);
    }
  }
  return std::nullopt;
}

}  // namespace tarnwick::system
