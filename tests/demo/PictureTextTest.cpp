// The numbers and text of the pictures.
#include "PictureText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

namespace picture_text = kawm::demo::picture_text;

TEST(PictureText, WritesNumbersAndTextInOneWay) {
    EXPECT_EQ(picture_text::pixels(-0.04), "0");
    EXPECT_EQ(picture_text::pixels(12.0), "12");
    EXPECT_EQ(picture_text::pixels(-3.26), "-3.3");
    EXPECT_EQ(picture_text::pixels(std::numeric_limits<double>::infinity()), "0");
    EXPECT_EQ(picture_text::coordinate(1e9 / 3), "333333333.333");
    EXPECT_EQ(picture_text::coordinate(-0.0004), "0");
    std::string const replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(picture_text::xml("a<b>&\"c\x01\td"), "a&lt;b&gt;&amp;&quot;c" + replacement + "\td");
    // U+FFFF, a lone continuation byte, a surrogate, an overlong slash, a cut sequence; then
    // U+0085, U+D7FF, U+10000 and "é", which XML allows
    EXPECT_EQ(picture_text::xml("\xEF\xBF\xBF|\x80|\xED\xA0\x80|\xC0\xAF|\xE2\x82"),
              replacement + '|' + replacement + '|' + replacement + replacement + replacement +
                  '|' + replacement + replacement + '|' + replacement + replacement);
    EXPECT_EQ(picture_text::xml("\xC2\x85\xED\x9F\xBF\xF0\x90\x80\x80\xC3\xA9"),
              "\xC2\x85\xED\x9F\xBF\xF0\x90\x80\x80\xC3\xA9");
    EXPECT_EQ(picture_text::dot("a\"b\\c\nd\x02&lt;\xC2\x9B\xEF\xBF\xBE"),
              "a\\\"b\\\\c\\nd" + replacement + "&amp;lt;" + replacement + replacement);
    EXPECT_EQ(picture_text::characters("x–z"), 3U);
}

} // namespace
