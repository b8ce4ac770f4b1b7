// Helpers shared by the tests and the fuzz targets: bit-level comparisons of floats and vectors, the
// text form of a value, and the assertions on vector components.
//
// The assertions are inline, so a fuzz target that includes this header for the plain helpers needs
// GoogleTest's headers but not its library.
#ifndef VANTREL_TESTS_SUPPORT_H
#define VANTREL_TESTS_SUPPORT_H

#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/vectortransformation.h"

// Equal bits: tells −0 from +0 and compares NaN payloads.
bool sameBits(float a, float b);
// Equal bits in every component.
bool sameBits(const cVector2& a, const cVector2& b);
bool sameBits(const cVector3& a, const cVector3& b);
// Equal bits in every cell.
bool sameBits(const cMatrix2& a, const cMatrix2& b);
bool sameBits(const cMatrix3& a, const cMatrix3& b);
// Equal bits, or both NaN (which NaN comes out of two NaN operands may differ with their order).
bool sameFloat(float a, float b);

// The value as its stream operator writes it with 9 significant digits, which give back every float exactly.
template <typename T>
std::string text(const T& value) {
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
}

// The value as its stream operator writes it at the stream's default precision (6 digits).
template <typename T>
std::string written(const T& value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The words of a text, split at white space.
std::vector<std::string> words(const std::string& line);

// The classic locale with the number punctuation of many European locales, a decimal comma and digits grouped by
// three with a space (a separator that a reader cannot tell from the one between fields); or, not grouped, the
// decimal comma alone.
const std::locale& commaLocale(bool grouped);

// Every component == the expected one (so −0 matches +0 and NaN matches nothing); the failure message
// gives both vectors with 9 significant digits.
inline ::testing::AssertionResult isVector(const cVector2& v, float x, float y) {
    if (v.x() == x && v.y() == y) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << text(v) << ") != (" << text(cVector2(x, y)) << ")";
}
inline ::testing::AssertionResult isVector(const cVector3& v, float x, float y, float z) {
    if (v.x() == x && v.y() == y && v.z() == z) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << text(v) << ") != (" << text(cVector3(x, y, z)) << ")";
}

// The base of the death tests of the library's assertions, which exist only in a build that keeps them: CMake's
// Release, RelWithDebInfo and MinSizeRel types define NDEBUG, and there these cases are skipped, saying why.
class AssertionDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef NDEBUG
        GTEST_SKIP() << "assertions are compiled out (NDEBUG) in this build: the default preset keeps them and runs "
                        "this case, and geometry_ndebug_test covers what a build without them does";
#endif
    }
};

#endif  // VANTREL_TESTS_SUPPORT_H
