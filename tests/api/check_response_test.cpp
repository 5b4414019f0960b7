#include "api/check_response.h"

#include <gtest/gtest.h>

#include <string>

namespace tarnwick::api {
namespace {

// Error bodies in the character set their Content-Type names, by any of the labels browsers know.
TEST(DecodeBodyText, ReadsTheCharsetTheContentTypeNames) {
  struct Case {
    const char* name;
    std::string body;
    const char* content_type;
    std::string text;
  };
  const Case cases[] = {
      {"ISO-8859-2", "\xB1\xE6\xEA", "text/plain; charset=ISO-8859-2", "\u0105\u0107\u0119"},
      {"ISO-8859-2 by another label", "\xB1\xE6\xEA", "text/plain; charset=\"latin2\"", "\u0105\u0107\u0119"},
      {"KOI8-R", "\xF0\xD2\xC9\xD7\xC5\xD4", "text/html;charset=koi8-r", "\u041f\u0440\u0438\u0432\u0435\u0442"},
      {"KOI8-U reads the Belarusian letters", "\xAE\xBE", "text/plain; charset=koi8-u", "\u045e\u040e"},
      {"Shift_JIS keeps ASCII as ASCII", "\x82\xA0\x5C", "text/plain; charset=Shift_JIS", "\u3042\\"},
      {"UTF-16LE", std::string("h\0i\0\x3D\xD8\x00\xDE", 8), "application/json; charset=utf-16le", "hi\U0001F600"},
      {"utf-16 means little-endian", std::string("o\0k\0", 4), "text/plain; charset=UTF-16", "ok"},
      {"UTF-16BE", std::string("\0o\0k", 4), "text/plain; charset=utf-16be", "ok"},
      {"windows-1252", "caf\xE9 \x80", "text/plain; charset=us-ascii", "caf\u00e9 \u20ac"},
      {"the replacement encoding", "anything", "text/plain; charset=iso-2022-kr", "\ufffd"},
      {"unknown name as UTF-8", "caf\xC3\xA9", "text/plain; charset=x-unheard-of", "caf\u00e9"},
      {"no charset as UTF-8", "caf\xC3\xA9", "text/plain", "caf\u00e9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_body_text(c.body, c.content_type), c.text);
  }
}

// Decoding steps over a malformed sequence and goes on after it, in every charset.
TEST(DecodeBodyText, AMalformedSequenceBecomesOneReplacementAndDecodingGoesOn) {
  struct Case {
    const char* name;
    std::string body;
    const char* charset;
    std::string text;
  };
  const Case cases[] = {
      {"Shift_JIS byte",
       "a\xFF"
       "b\x82\xA0",
       "shift_jis",
       "a\ufffd"
       "b\u3042"},
      {"Shift_JIS lead byte at the end", "a\x82", "sjis", "a\ufffd"},
      {"lone UTF-16 surrogate",
       std::string("a\0\x00\xD8"
                   "b\0",
                   6),
       "utf-16le",
       "a\ufffd"
       "b"},
      {"odd UTF-16 byte at the end", std::string("a\0b", 3), "utf-16le", "a\ufffd"},
      {"UTF-8 byte",
       "a\xFF"
       "b",
       "utf-8",
       "a\ufffd"
       "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_body_text(c.body, std::string("text/plain; charset=") + c.charset), c.text);
  }
}

}  // namespace
}  // namespace tarnwick::api
