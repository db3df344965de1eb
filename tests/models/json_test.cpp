/*
 * Fixes how JSON is written and read, down to the text of the errors and the places they name. The
 * JSON library serves as the reference for the project's own parser. That parser in turn is the
 * reference for the short cut that keeps long byte arrays in binary form, and the text taken in
 * pieces is compared with the same text taken whole. The last tests read typed values, where range
 * errors must name a place and a byte array must not be copied.
 */
#include "commands/models/json.h"

#include <gmock/gmock.h>

#include <cmath>

#include "commands/models/text.h"
#include "fixtures/support/results.h"

namespace emberkeep::test {
namespace {

using namespace std::string_literals;
using testing::EndsWith;
using testing::StartsWith;

// A whole number keeps its ".0", so it stays a float for the reader. The exponent form starts at
// 1e16 and below 1e-5: 1e15 is written out in full, 1e-6 is not. NaN and infinity have no JSON
// form and become null.
TEST(JsonWriter, WritesTheShortestFormOfAFloat) {
  const std::pair<double, const char*> cases[] = {
      {64.0, "64.0"},
      {-12.5, "-12.5"},
      {0.0, "0.0"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1e15, "1000000000000000.0"},
      {1e16, "1e16"},
      {1e21, "1e21"},
      {-1.5e300, "-1.5e300"},
      {1e-5, "0.00001"},
      {1e-6, "1e-6"},
      {NAN, "null"},
      {INFINITY, "null"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(to_compact_json(value), text);
}

TEST(JsonWriter, EscapesOnlyQuotesBackslashesAndControls) {
  // The s suffix keeps the text whole despite the zero byte in it. The byte 0x7F and the Korean
  // letter pass unchanged, while the invalid byte 0xFF becomes the replacement character U+FFFD.
  EXPECT_EQ(to_compact_json("\"\\/\b\t\n\f\r\0\x1F\x7F한\xFF"s), R"("\"\\/\b\t\n\f\r\u0000\u001f)"
                                                                 "\x7F한\uFFFD\"");
}

// "z" stands before "a" on purpose, so sorting the keys would fail the test. Empty arrays and
// objects stay on one line in the indented form.
TEST(JsonWriter, KeepsKeyOrderAndIndentsNestedValues) {
  const std::string compact = R"({"z":[1,-2,1e21,[]],"a":{},"m":{"k":null,"t":true}})";
  const Json value = must(parse_json(compact));
  EXPECT_EQ(to_compact_json(value), compact);
  EXPECT_EQ(to_pretty_json(value), R"({
  "z": [
    1,
    -2,
    1e21,
    []
  ],
  "a": {},
  "m": {
    "k": null,
    "t": true
  }
})");
}

// Lines and columns count from one, and columns count bytes. In "[1e999]" the number doesn't fit,
// and column 6 is its last digit. The hundred thousand brackets stop at the 129th, so nesting is
// cut off at 128 levels instead of using up the stack.
TEST(JsonParser, RefusesAnythingButOneValueAndSaysWhere) {
  const std::pair<std::string, const char*> cases[] = {
      {"", " at line 1 column 1"},
      {"\uFEFF{}", " at line 1 column 1"},
      {"{}\n1", " at line 2 column 1"},
      {"[]\0junk"s, " at line 1 column 3"},
      {"[1,\n ]", " at line 2 column 2"},
      {"\"\xFF\"", " at line 1 column 2"},
      {"[1e999]", " at line 1 column 6"},
      {std::string(100'000, '['), "recursion limit exceeded at line 1 column 129"},
  };
  for (const auto& [text, ending] : cases) {
    const std::string error = error_of(parse_json(text));
    EXPECT_THAT(error, EndsWith(ending));
    // The message has to be valid UTF-8 even where the input is not, and must not carry the
    // library's own prefix.
    EXPECT_TRUE(is_valid_utf8(error) && !error.contains("json.exception")) << error;
  }
  // With a repeated key the last value wins but the first position stays, so "a" is 3 and still
  // comes before "b".
  EXPECT_EQ(to_compact_json(must(parse_json(" {\"a\":1,\"b\":2,\"a\":3}\r\n\t\n"))), R"({"a":3,"b":2})");
}

TEST(JsonParser, ReadsWhatTheLibraryReadsAsTheLibraryDoesAndRefusesWhatItRefusesWhereItDoes) {
  for (const std::string& text : std::initializer_list<std::string>{
           R"(["\"\\\/\b\f\n\r\t", "a\u00E9\ud83d\uDE00\u0000b", "\u20ac", ""])",
           "[\"\xC2\x80\", \"\xE0\xA0\x80\", \"\xED\x9F\xBF\", \"\xEF\xBF\xBF\", \"\xF0\x90\x80\x80\", "
           "\"\xF4\x8F\xBF\xBF\", \"\xEC\x84\x9C\xEB\xB2\x84\"]",
           "[0, -0, 18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
           "[1.5, -0.0, 1E+2, 2e-3, 1e-400, 123456789012345678901234567890, 0.1e1]",
           " \t\r\n{ \"a\" : { \"b\" : [ [ ] , { } , true , false , null ] } } \n",
           "\"top\"",
           "7",
       }) {
    const Result<Json> value = parse_json(text);
    ASSERT_TRUE(value) << text << ": " << value.error();
    // Both sides are written by the library, so a difference can only come from parsing.
    EXPECT_EQ(value->dump(), Json::parse(text).dump()) << text;
  }
  // The table stays packed, many cases a line.
  // clang-format off
  for (const std::string& text : std::initializer_list<std::string>{
           "\"\xC0\x80\"", "\"\xE0\x80\x80\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"",
           "\"\xE2\x82\"", "\"\xE2\x82", "\"\x80\"", R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")",
           R"("\ud800\n")", R"("\u12G4")", R"("\u12")", R"("\x")", "\"a\x01\"", "\"abc", "01", "1.", ".5",
           "-", "-a", "+1", "1e", "1e+", "tru", "nul", "falsey", "[1 2]", "[1,]", "[,1]", R"({"a" 1})",
           "{1:2}", R"({"a":1,})", R"({"a":})", "{", "}", "[1e400]", "[-1e400]", "[1]]", "nan",
       }) {
    // clang-format on
    SCOPED_TRACE(text);
    // Keeps the table honest: for a text that the library accepts, nothing would be thrown below
    // and the byte would stay 0.
    ASSERT_FALSE(Json::accept(text));
    size_t byte = 0;
    try {
      std::ignore = Json::parse(text);
    } catch (const Json::exception& error) {
      // The parse error's byte, or for a number that does not fit, the end of the number.
      const auto* parse_error = dynamic_cast<const Json::parse_error*>(&error);
      // The zero-based index of the bracket equals the one-based column of the digit before it: in
      // "[1e400]" the bracket has index 6 and the last digit is in column 6.
      byte = parse_error ? parse_error->byte : text.find(']');
    }
    // The byte can stand for the column only because none of these texts contains a line break.
    EXPECT_THAT(error_of(parse_json(text)), EndsWith(" at line 1 column " + std::to_string(byte)));
  }
}

TEST(JsonParser, TheShortCutForBytesChangesNeitherValuesNorErrors) {
  // Folds value and error into one string, so a single comparison covers both.
  const auto outcome = [](const Result<Json>& value) {
    return value ? to_compact_json(*value) : value.error();
  };
  // The texts leave the byte form in different ways: by a value of 256, a space, a fraction, a
  // sign, a nested array, a leading zero or a missing end.
  for (const char* text :
       {"[0,255,256,1,2]", "[1,2, 3,4]", "[1,2.5,3e1,-4,5]", R"([[1,2,3],{"a":[4,5]},6,7])", "[1,2,]",
        "[1,,2]", "[1,02,3]", "[+1,2]", "[1,2", "[1,", "[", "[[1,2,3],\n[4,5,x]]"}) {
    EXPECT_EQ(outcome(parse_json_for_reading(text)), outcome(parse_json(text))) << text;
  }
}

TEST(JsonParser, ATextTakenInPiecesReadsAsTheWholeText) {
  const auto outcome = [](const Result<Json>& value) {
    return value ? to_compact_json(*value) : value.error();
  };
  std::string bytes;
  // Since 7 and 256 share no factor, the values run through all bytes, with one to three digits:
  // 0, 7, 14 and so on. Small pieces therefore cut numbers at different places.
  for (int index = 0; index < 3000; ++index) bytes += std::to_string(index * 7 % 256) + ",";
  bytes.pop_back();
  const std::string long_array = "[" + bytes + "]";
  // Gives count ones with commas between them, so ones(3) is "1,1,1".
  const auto ones = [](size_t count) {
    std::string text = "1";
    for (size_t index = 1; index < count; ++index) text += ",1";
    return text;
  };
  const std::string texts[] = {
      R"({"serverId":"a","fileName":"x.jar","bytes":)" + long_array + "}",
      R"({"bytes":)" + long_array + R"(,"after":[1,2,3],"more":)" + long_array + "}",
      "[" + long_array + "," + long_array + "]",
      // Around the size that is taken out.
      "[" + ones(PackedJsonText::k_min_packed_bytes - 1) + "]",
      "[" + ones(PackedJsonText::k_min_packed_bytes) + "]",
      // Arrays that turn out not to be byte arrays, at their end or in the middle.
      "[" + bytes + ",256]",
      "[" + bytes + ",-1," + bytes + "]",
      "[" + bytes + ",1.5]",
      "[" + bytes + ",[1,2]]",
      "[" + bytes + ", 1]",
      "[" + bytes + ",01]",
      // A leading zero inside a short array, which goes back into the text element by element.
      "[1,007,3]",
      "[" + bytes + ",1000]",
      "[" + bytes + ",\"x\"]",
      // Byte values inside strings stay text.
      R"({"a\"[":")" + long_array + R"(","b":)" + long_array + "}",
      // Mistakes after a long array name the place in the whole text.
      R"({"bytes":)" + long_array + R"(,"x":tru})",
      R"({"bytes":)" + long_array + ",\n\"x\":" + long_array + "]",
      "[" + long_array + "," + std::string(200, '[') + "]",
      "[" + long_array + ",\"\0\"]"s,
      // Cut off in the middle.
      "[" + bytes,
      "[" + bytes + ",",
      "[" + bytes + ",25",
  };
  for (const std::string& text : texts) {
    // The long texts would flood the output, so only both ends are shown. The minimum guards texts
    // shorter than 30 characters, such as "[1,007,3]".
    SCOPED_TRACE(text.substr(0, 60) + "..." + text.substr(text.size() - std::min<size_t>(text.size(), 30)));
    const std::string expected = outcome(parse_json_for_reading(text));
    // Single bytes split every number and keyword, while the last size hands over the text in one
    // go.
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{4096}, text.size()}) {
      PackedJsonText packed(text.size());
      for (size_t at = 0; at < text.size(); at += piece)
        packed.append(std::string_view(text).substr(at, piece));
      EXPECT_EQ(outcome(parse_json_for_reading(std::move(packed))), expected) << "pieces of " << piece;
    }
  }

  // The long arrays left the text: it holds about what is not a byte array.
  PackedJsonText packed;
  // Needs the second text, which holds two long arrays of more than ten thousand characters each;
  // about 34 characters are left without them.
  packed.append(texts[1]);
  // Completes the text before it is looked at.
  packed.finish();
  EXPECT_LT(packed.text().size(), 100U);
}

TEST(JsonReader, NamesThePlaceOfAMismatch) {
  using Lists = std::map<std::string, std::vector<std::string>>;
  const char* text = R"({"a,:\"[": ["x", "],\\"],
  "b" : ["y",  7]})";
  // Brackets, commas and escaped quotes inside the strings must not mislead the search for the
  // place. The 7 stands in column 16 of the second line, after two spaces of indentation.
  EXPECT_EQ(error_of(read_json_text<Lists>(text)),
            "invalid type: integer `7`, expected a string at line 2 column 16");
}

TEST(JsonReader, ChecksIntegersAtTheEdgesOfSixtyFourBits) {
  EXPECT_EQ(must(read_json_text<uint64_t>("18446744073709551615")), UINT64_MAX);
  EXPECT_FALSE(read_json_text<uint64_t>("18446744073709551616"));
  EXPECT_FALSE(read_json_text<uint64_t>("-1"));
  // The largest unsigned value would become -1 if it were simply cut down to 32 bits, so it has to
  // be refused before any conversion.
  EXPECT_FALSE(read_json_text<int32_t>("18446744073709551615"));
}

TEST(JsonReader, HandsOverALongByteArrayWithoutCopyingIt) {
  std::vector<uint8_t> bytes(5000);
  for (size_t index = 0; index < bytes.size(); ++index) bytes[index] = static_cast<uint8_t>(index);
  const std::string text = to_compact_json(bytes);

  Json parsed = must(parse_json_for_reading(text));
  // Taken before the move, because the parsed value no longer owns the bytes afterwards.
  const uint8_t* const storage = parsed.get_binary().data();
  const auto read = must(read_json<std::vector<uint8_t>>(std::move(parsed)));
  EXPECT_EQ(read, bytes);
  // Equal contents would also pass after a copy; the same address shows that the storage was
  // handed over.
  EXPECT_EQ(read.data(), storage);

  // To every other reader it is still an ordinary array.
  EXPECT_EQ(to_compact_json(must(read_json_text<std::vector<uint64_t>>(text))), text);
  EXPECT_EQ(to_compact_json(must(read_json_text<Json>(text))), text);
  EXPECT_THAT(error_of(read_json_text<std::string>(text)), StartsWith("invalid type: array"));
  for (const char* last : {",256]", ",-1]", ",1.0]", ",[1]]"}) {
    // The text has a single closing bracket, so it is replaced once. The new comma takes the
    // bracket's column, which equals the length of the text, and the refused element starts one
    // column later.
    EXPECT_THAT(error_of(read_json_text<std::vector<uint8_t>>(replace_all(text, "]", last))),
                EndsWith(" column " + std::to_string(text.size() + 1)));
  }
}

}  // namespace
}  // namespace emberkeep::test
