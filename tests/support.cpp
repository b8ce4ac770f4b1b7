#include "tests/support.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

uint32_t bitsOf(float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

}  // namespace

bool sameBits(float a, float b) { return bitsOf(a) == bitsOf(b); }

bool sameBits(const cVector2& a, const cVector2& b) { return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()); }

bool sameBits(const cVector3& a, const cVector3& b) {
    return sameBits(a.x(), b.x()) && sameBits(a.y(), b.y()) && sameBits(a.z(), b.z());
}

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
