/*
 * Compares floats by their bits, splits text into words and supplies locales with a decimal comma.
 * The vector and matrix comparisons all come down to sameBits() on two floats, which goes through
 * bitsOf(). The locales are built on first use and shared by later callers.
 */
#include "tests/support.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

uint32_t bitsOf(float v) {
    // Copying the bytes is the defined way to read a float's representation; a pointer cast would
    // break the aliasing rules.
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

class CommaPunctuation : public std::numpunct<char> {
public:
    explicit CommaPunctuation(bool groupDigits) : grouped(groupDigits) {}

protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return ' '; }
    // The string holds one char of value 3, and the last group size repeats, so 1234567 is written
    // 1 234 567. An empty string means no grouping.
    std::string do_grouping() const override { return grouped ? "\3" : ""; }

private:
    bool grouped;
};

template <typename Matrix>
bool sameCells(const Matrix& a, const Matrix& b) {
    for (std::size_t r = 0; r < std::size(a.m); ++r)
        for (std::size_t c = 0; c < std::size(a.m[r]); ++c)
            if (!sameBits(a.m[r][c], b.m[r][c])) return false;
    return true;
}

}  // namespace

bool sameBits(float a, float b) { return bitsOf(a) == bitsOf(b); }

bool sameBits(const cVector2& a, const cVector2& b) { return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()); }

bool sameBits(const cVector3& a, const cVector3& b) {
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.z(), b.z());
}

bool sameBits(const cMatrix2& a, const cMatrix2& b) { return sameCells(a, b); }

bool sameBits(const cMatrix3& a, const cMatrix3& b) { return sameCells(a, b); }

bool sameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return sameBits(a, b);
}

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> result;
    for (std::string w; in >> w;) result.push_back(w);
    return result;
}

const std::locale& commaLocale(bool grouped) {
    // The locale takes ownership of the facet and deletes it with its last reference, so the new
    // needs no matching delete.
    static const std::locale groupedLocale(std::locale::classic(), new CommaPunctuation(true));
    static const std::locale ungroupedLocale(std::locale::classic(), new CommaPunctuation(false));
    return grouped ? groupedLocale : ungroupedLocale;
}
