// Tests of cPlane's queries and of the text stream form of the vectors and cAxisAngle.
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "geometry/vectortransformation.h"
#include "tests/support.h"

namespace {

// The plane z = 1, normal up.
const cPlane Z_EQUALS_ONE(cVector3(0, 0, 1), cVector3(0, 0, 1));

const float INF = std::numeric_limits<float>::infinity();
const float NaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

// -- cPlane --

TEST(Plane, StoresPointAndNormalAsGiven) {
    const cPlane plane(cVector3(1, 2, 3), cVector3(0, 0, 2));
    EXPECT_TRUE(isVector(plane.point, 1, 2, 3));
    EXPECT_TRUE(isVector(plane.normal, 0, 0, 2));
}

TEST(Plane, SignedDistanceIsPositiveOnTheNormalSide) {
    EXPECT_EQ(Z_EQUALS_ONE.signedDistance(cVector3(3, 4, 7)), 6.0f);
    EXPECT_EQ(Z_EQUALS_ONE.signedDistance(cVector3(0, 0, -1)), -2.0f);
    EXPECT_EQ(Z_EQUALS_ONE.signedDistance(cVector3(-8, 5, 1)), 0.0f);
}

TEST(Plane, ProjectAndDistanceFromTheNormalLine) {
    EXPECT_TRUE(isVector(Z_EQUALS_ONE.project(cVector3(3, 4, 7)), 3, 4, 1));
    EXPECT_TRUE(isVector(Z_EQUALS_ONE.project(cVector3(-8, 5, 1)), -8, 5, 1));
    // The distance from the z axis, not from the plane.
    EXPECT_EQ(Z_EQUALS_ONE.distanceFromNormalLine(cVector3(3, 4, 7)), 5.0f);
    EXPECT_EQ(Z_EQUALS_ONE.distanceFromNormalLine(cVector3(0, 0, -4)), 0.0f);

    const cPlane oblique(cVector3(1, 1, 0), cVector3(0.6f, 0.8f, 0));
    EXPECT_TRUE(isVector(oblique.project(cVector3(1, 1, 5)), 1, 1, 5));
    EXPECT_EQ(oblique.distanceFromNormalLine(cVector3(1, 1, 5)), 5.0f);
}

TEST(Plane, IntersectLineUsesTheLargeFactorForAParallelLine) {
    const float belowThreshold = 0.00001f;  // the float nearest 0.00001 counts as zero
    const struct {
        cVector3 point, direction, expected;
    } cases[] = {
        {{1, 2, 3}, {0, 0, -1}, {1, 2, 1}},
        {{1, 2, 3}, {0, 0, -2}, {1, 2, 1}},
        {{0, 0, 3}, {1, 0, -1}, {2, 0, 1}},
        {{5, 5, 1}, {1, 0, 0}, {5, 5, 1}},  // lies in the plane: t = 0
        // Parallel, 2 above the plane: d = 0 and −0 give k = +1e9, so t = −2e9.
        {{0, 0, 3}, {1, 0, 0}, {-2e9f, 0, 1}},
        {{0, 0, 3}, {1, 0, -0.0f}, {-2e9f, 0, 1}},
        {{0, 0, 3}, {1, 0, belowThreshold}, {-2e9f, 0, 1}},
        // A slightly negative d counts as parallel too and gives k = −1e9.
        {{0, 0, 3}, {1, 0, -belowThreshold}, {2e9f, 0, 1}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(isVector(Z_EQUALS_ONE.intersectLine(cPlane(c.point, c.direction)), c.expected.x(), c.expected.y(),
                             c.expected.z()))
            << "line through " << c.point << " along " << c.direction;
    }
    // Just above the threshold the reciprocal is used: t = −2 / −0.0000100000008, about 2e5.
    const cVector3 steep =
        Z_EQUALS_ONE.intersectLine(cPlane(cVector3(0, 0, 3), cVector3(1, 0, -std::nextafter(belowThreshold, 1.0f))));
    EXPECT_NEAR(steep.x(), 2e5f, 0.1f);
    EXPECT_EQ(steep.z(), 1.0f);
}

// -- Writing --

TEST(Stream, WritesTheFieldsSeparatedByOneSpace) {
    EXPECT_EQ(written(cVector2(1, 2)), "1 2");
    EXPECT_EQ(written(cVector3(0.5f, -1, 2)), "0.5 -1 2");
    EXPECT_EQ(written(cAxisAngle(0.5f)), "0.5 0 0 1 2");
    EXPECT_EQ(written(cAxisAngle(cVector3(3, 4, 0))), "5 0.6 0.8 0 3");
    EXPECT_EQ(written(cVector3(1.0f / 3, 1e-5f, -2e20f)), "0.333333 1e-05 -2e+20");
}

TEST(Stream, WriterRespectsTheStreamSettings) {
    std::ostringstream fixed;
    fixed << std::fixed << std::setprecision(2) << cAxisAngle(0.5f);
    EXPECT_EQ(fixed.str(), "0.50 0.00 0.00 1.00 2");  // dimension goes through the int insertion

    std::ostringstream signs;
    signs << std::showpos << cVector2(1, -2);
    EXPECT_EQ(signs.str(), "+1 -2");

    // The width is the stream's: it pads the next insertion only, here the first number.
    std::ostringstream padded;
    padded << std::setfill('*') << std::setw(4) << cVector3(1, 2, 3);
    EXPECT_EQ(padded.str(), "***1 2 3");
}

TEST(Stream, WriterOnAFailedStreamWritesNothing) {
    std::ostringstream out;
    out.setstate(std::ios::failbit);
    out << cVector2(1, 2) << cVector3(1, 2, 3) << cAxisAngle(1);
    EXPECT_EQ(out.str(), "");
}

// -- Reading --

TEST(Stream, RoundTripsToThePrecisionWritten) {
    const float values[] = {0.5f, -2, 0.1f, 1e-5f, 1.0f / 3, 123456.789f, -7.5e-30f, 3.4e38f};
    for (float value : values) {
        const cVector3 original(value, -value, 1);
        for (int precision : {6, 9}) {
            std::stringstream text;
            text << std::setprecision(precision) << original;
            cVector3 read;
            text >> read;
            ASSERT_FALSE(text.fail()) << text.str();
            // Six significant digits give back the value the text shows; nine give back every float.
            const float expected = precision == 9 ? value : std::stof(text.str().substr(0, text.str().find(' ')));
            EXPECT_TRUE(isVector(read, expected, -expected, 1)) << text.str();
        }
    }
    EXPECT_EQ(written(cVector2(0.1f, 0.5f)), "0.1 0.5");  // short values survive the default precision

    std::stringstream text;
    text << std::setprecision(9) << cAxisAngle(-7, cVector3(0, 2, 0)) << ' ' << cVector2(0.1f, 1.0f / 3);
    cAxisAngle rotation(0);
    cVector2 v;
    text >> rotation >> v;
    EXPECT_EQ(rotation.angle(), -7.0f);
    EXPECT_TRUE(isVector(rotation.axis(), 0, 1, 0));
    EXPECT_EQ(written(rotation), "-7 0 1 0 3");
    EXPECT_TRUE(isVector(v, 0.1f, 1.0f / 3));
}

TEST(Stream, ReaderAcceptsAnyWhiteSpace) {
    std::istringstream in(" \t1\n\n  2\r\n\v3\f   4.5 \n");
    cVector3 a;
    cVector2 b(9, 9);
    in >> a;
    EXPECT_TRUE(isVector(a, 1, 2, 3));
    in >> b;
    EXPECT_TRUE(in.fail());  // x read, then the input ended
    EXPECT_EQ(b.x(), 4.5f);
    EXPECT_EQ(b.y(), 9.0f);

    std::istringstream longGap(std::string(1 << 20, ' ') + "1 2");
    cVector2 c;
    longGap >> c;
    EXPECT_TRUE(isVector(c, 1, 2));
}

TEST(Stream, AxisAngleReaderTakesTheAxisAsReadAndTheDimensionOnlyWhenRead) {
    std::istringstream in("0.5 0 0 2 3");
    cAxisAngle rotation(1);
    in >> rotation;
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(rotation.angle(), 0.5f);
    EXPECT_TRUE(isVector(rotation.axis(), 0, 0, 2));  // not normalised
    EXPECT_EQ(written(rotation), "0.5 0 0 2 3");

    std::istringstream anyDimension("1 0 0 1 -17");
    anyDimension >> rotation;
    EXPECT_EQ(written(rotation), "1 0 0 1 -17");

    // The dimension keeps its value when its integer is missing, not a number, or out of range.
    for (const char* text : {"0.25 1 2 3", "0.25 1 2 3 x", "0.25 1 2 3 99999999999", "0.25 1 2 3 -"}) {
        cAxisAngle planar(0.5f);
        std::istringstream partial(text);
        partial >> planar;
        EXPECT_TRUE(partial.fail()) << text;
        EXPECT_EQ(written(planar), "0.25 1 2 3 2") << text;
    }
}

TEST(Stream, UnderAGroupingLocaleDigitsStayUngroupedAndReadBack) {
    std::stringstream text;
    text.imbue(commaLocale(true));
    text << std::setprecision(9);
    const float cells[16] = {1234567, -1000, 0.5f, 16777216, 1e-7f, 3.4e38f, 12345.5f, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const cVector2 first(5, 100), second(7, 200);
    const cVector3 wide(1234567, -1000, 0.5f);
    const cMatrix3 matrix(cells);
    cAxisAngle rotation(1500.25f, cVector3(0, 0, 1000));
    text << first << '\n' << second << '\n' << wide << '\n' << matrix << '\n' << rotation << '\n';
    EXPECT_EQ(text.str().substr(0, 30), "5 100\n7 200\n1234567 -1000 0,5\n") << text.str();
    // The stream's own settings stay: its locale still groups an int written by the caller.
    text << 4096;
    EXPECT_NE(text.str().find("\n4 096"), std::string::npos) << text.str();

    cVector2 a, b;
    cVector3 c;
    cMatrix3 m;
    cAxisAngle r(0);
    text >> a >> b >> c >> m >> r;
    ASSERT_FALSE(text.fail()) << text.str();
    EXPECT_TRUE(sameBits(a, first) && sameBits(b, second) && sameBits(c, wide));
    // Written again, what was read gives the same text: the matrix and the rotation came back too.
    EXPECT_EQ(text.str(), [&] {
        std::ostringstream again;
        again.imbue(commaLocale(true));
        again << std::setprecision(9) << a << '\n' << b << '\n' << c << '\n' << m << '\n' << r << '\n' << 4096;
        return again.str();
    }());
}

// The infinities and NaN as the float insertion spells them under each setting read back as what was written.
TEST(Stream, InfinitiesAndNaNReadBackUnderEverySetting) {
    const std::ios_base::fmtflags settings[] = {
        std::ios_base::fmtflags(), std::ios_base::uppercase,  std::ios_base::showpos,
        std::ios_base::fixed,      std::ios_base::scientific, std::ios_base::uppercase | std::ios_base::showpos,
    };
    for (float special : {INF, -INF, NaN, -NaN}) {
        for (std::ios_base::fmtflags flags : settings) {
            std::stringstream text;
            text.setf(flags);
            const cVector3 v(1, special, 3);
            const cMatrix2 m(special, 2, 0, -special, 5, 0, 7, special, 1);
            const cAxisAngle r(special);
            text << v << ' ' << m << ' ' << r;
            cVector3 readV;
            cMatrix2 readM;
            cAxisAngle readR(0.5f, cVector3(1, 0, 0));
            text >> readV >> readM >> readR;
            ASSERT_FALSE(text.fail()) << text.str();
            // NaN keeps its sign, the one thing of it that the text shows.
            const auto same = [](float got, float expected) {
                return std::isnan(expected) ? std::isnan(got) && std::signbit(got) == std::signbit(expected)
                                            : sameBits(got, expected);
            };
            EXPECT_TRUE(same(readV.x(), 1) && same(readV.y(), special) && same(readV.z(), 3)) << text.str();
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j) EXPECT_TRUE(same(readM.m[i][j], m.m[i][j])) << text.str();
            EXPECT_TRUE(same(readR.angle(), special)) << text.str();
        }
    }
    // At the end of the input the spelling ends the text, as a number does.
    std::istringstream last("1 2 -inf");
    cVector3 v;
    last >> v;
    EXPECT_FALSE(last.fail());
    EXPECT_TRUE(last.eof());
    EXPECT_TRUE(sameBits(v, cVector3(1, 2, -INF)));
}

// Every spelling of the infinities and NaN that strtod reads, whole, in any case and after a sign: the next field
// then reads as a number. The characters inside nan(...) are dropped; the NaN keeps its sign.
TEST(Stream, ReadersTakeEverySpellingThatStrtodTakes) {
    const struct {
        const char* spelling;
        float value;
    } cases[] = {
        {"inf", INF},
        {"INF", INF},
        {"Inf", INF},
        {"iNf", INF},
        {"infinity", INF},
        {"INFINITY", INF},
        {"Infinity", INF},
        {"InFiNiTy", INF},
        {"+infinity", INF},
        {"-Infinity", -INF},
        {"-inf", -INF},
        {"nan", NaN},
        {"NaN", NaN},
        {"-nan", -NaN},
        {"+NAN", NaN},
        {"nan()", NaN},
        {"nan(123)", NaN},
        {"NAN(0x7fc)", NaN},
        {"-nan(abc_DEF_09)", -NaN},
        {"nAn(_)", NaN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spelling);
        char* end = nullptr;
        std::strtod(c.spelling, &end);
        ASSERT_EQ(*end, '\0') << "strtod stops at " << end;  // the table holds strtod's spellings
        std::istringstream in(std::string(c.spelling) + " 4\t5");
        cVector3 v(1, 2, 3);
        in >> v;
        EXPECT_FALSE(in.fail());
        EXPECT_TRUE(std::isnan(c.value) ? std::isnan(v.x()) && std::signbit(v.x()) == std::signbit(c.value)
                                        : sameBits(v.x(), c.value))
            << v.x();
        EXPECT_EQ(v.y(), 4.0f);
        EXPECT_EQ(v.z(), 5.0f);
        // At the end of the input the spelling ends the text, as a number does.
        std::istringstream last(std::string("7 ") + c.spelling);
        cVector2 w;
        last >> w;
        EXPECT_FALSE(last.fail());
        EXPECT_TRUE(last.eof());
    }
}

// A spelling that strtod would cut short ("inf" of "infinite") fails here: the characters read up to where it went
// wrong are gone, and a stream cannot be relied on to give back more than one, so no field takes what is left.
TEST(Stream, ASpellingThatGoesWrongFailsTheField) {
    const struct {
        const char* text;
        const char* rest;  // what the stream holds after the failure
    } cases[] = {
        {"infinite 4", "e 4"}, {"infin 4", " 4"},    {"nan(12 4)", " 4)"}, {"nan(1-2) 4", "-2) 4"},
        {"nan( 4", " 4"},      {"na(1) 4", "(1) 4"}, {"in 4", " 4"},       {"nan(", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::istringstream in(c.text);
        cVector2 v(7, 8);
        in >> v;
        EXPECT_TRUE(in.fail());
        EXPECT_TRUE(sameBits(v.x(), 0.0f));
        EXPECT_EQ(v.y(), 8.0f);
        in.clear();
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.rest);
    }
}

// Where the first field fails, it holds what the stream's own float extraction stores there, bit for bit, and the
// second keeps its value.
TEST(Stream, AFailedFieldHoldsWhatTheStreamsOwnExtractionStores) {
    for (const char* text : {"+-1 2", "-+1 2", "--1 2", "- 1 2", "-", "abc 2", "-abc 2", "1e 2", "1e999 2", "-1e999 2",
                             "-inx 2", ".e1 2"}) {
        SCOPED_TRACE(text);
        std::istringstream own(text);
        float expected = 7;
        own >> expected;
        ASSERT_TRUE(own.fail());
        std::istringstream in(text);
        cVector2 v(7, 8);
        in >> v;
        EXPECT_TRUE(in.fail());
        EXPECT_TRUE(sameBits(v.x(), expected)) << v.x() << ", not " << expected;
        EXPECT_EQ(v.y(), 8.0f);
    }
}

TEST(Stream, FieldsAfterAFailedExtractionKeepTheirValues) {
    // Each text fails at field `read`: the fields before it hold what was read, the ones after
    // it keep their values, and the failed field itself is left to the stream's own rules.
    const struct {
        const char* text;
        int read;
        float x;
    } cases[] = {
        {"", 0, 0},          {"   \n\t ", 0, 0},
        {"7", 1, 7},         {"5 abc 6", 1, 5},
        {"na 4 5", 0, 0},    {"+-inf 4 5", 0, 0},
        {"- inf 4 5", 0, 0}, {"infinite 4 5", 0, 0},  // a spelling that ends in none of strtod's
        {"1e 4 5", 0, 0},                             // a truncated exponent
        {"1e999 4 5", 0, 0},                          // out of range for a float
        {"-", 0, 0},         {"\x01\xff\x7f garbage", 0, 0},
    };
    const float before[] = {1, 2, 3};
    for (const auto& c : cases) {
        cVector3 v(before[0], before[1], before[2]);
        std::istringstream in(c.text);
        in >> v;
        const float after[] = {v.x(), v.y(), v.z()};
        EXPECT_TRUE(in.fail()) << c.text;
        if (c.read == 1) {
            EXPECT_EQ(after[0], c.x) << c.text;
        }
        for (int i = c.read + 1; i < 3; ++i) EXPECT_EQ(after[i], before[i]) << c.text << ", field " << i;
    }

    std::istringstream failedBefore("4 5 6 7 8");
    failedBefore.setstate(std::ios::failbit);
    cVector2 v(1, 2);
    cAxisAngle rotation(0.5f);
    failedBefore >> v >> rotation;
    EXPECT_TRUE(isVector(v, 1, 2));
    EXPECT_EQ(written(rotation), "0.5 0 0 1 2");
}
