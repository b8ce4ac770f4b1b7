#include "geometry/vectortransformation.h"

#include <atomic>
#include <cassert>
#include <istream>
#include <iterator>
#include <limits>
#include <locale>
#include <ostream>
#include <string>
#include <type_traits>

// The AVX2 forms of the array operations, chosen at run time, where the compiler can build them for AVX2 alone.
#if VANTREL_USE_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VANTREL_HAVE_AVX2_FORM 1
#include <immintrin.h>
#else
#define VANTREL_HAVE_AVX2_FORM 0
#endif

#include "random/randomsource.h"

using vectortransformation_detail::countsAsZero;

namespace {

// 2π as this decimal, added in double to a negative atan2 result.
constexpr double FULL_TURN = 6.28318530717958;

// Polar angle of (x, y) in [0, 2π) at float precision.
float polarAngle(float x, float y) {
    float a = static_cast<float>(std::atan2(double(y), double(x)));
    if (a < 0.0f) a = static_cast<float>(a + FULL_TURN);
    // A direction just below the positive x axis wraps to the float 2π itself; it is 0.
    if (a == static_cast<float>(FULL_TURN)) a = 0.0f;
    return a;
}

// The zero rule for one component of roundOff().
void roundOffComponent(float& c) {
    if (countsAsZero(c)) c = 0.0f;
}

// The number punctuation of a locale without digit grouping: the decimal point and the rest as they are.
class UngroupedPunctuation : public std::numpunct<char> {
public:
    explicit UngroupedPunctuation(const std::numpunct<char>& base)
        : decimalPoint(base.decimal_point()),
          thousandsSeparator(base.thousands_sep()),
          trueName(base.truename()),
          falseName(base.falsename()) {}

protected:
    char do_decimal_point() const override { return decimalPoint; }
    char do_thousands_sep() const override { return thousandsSeparator; }
    std::string do_grouping() const override { return ""; }
    std::string do_truename() const override { return trueName; }
    std::string do_falsename() const override { return falseName; }

private:
    char decimalPoint;
    char thousandsSeparator;
    std::string trueName;
    std::string falseName;
};

// While it lives, a stream whose locale groups digits has that grouping switched off, every other setting kept:
// a grouped number ("5 100" for 5100) could not be told from two fields, and a reader that takes grouping would
// join two fields into one number. Only the stream's own locale changes (through ios_base::imbue), never its
// buffer's, and the former one comes back at the end. Under a locale that does not group, nothing is done.
class UngroupedDigits {
public:
    explicit UngroupedDigits(std::ios_base& target) : stream(target), former(target.getloc()) {
        const auto& punctuation = std::use_facet<std::numpunct<char>>(former);
        grouped = !punctuation.grouping().empty();
        if (grouped) stream.imbue(std::locale(former, new UngroupedPunctuation(punctuation)));
    }
    ~UngroupedDigits() {
        if (grouped) stream.imbue(former);
    }
    UngroupedDigits(const UngroupedDigits&) = delete;
    UngroupedDigits& operator=(const UngroupedDigits&) = delete;

private:
    std::ios_base& stream;
    std::locale former;
    bool grouped = false;
};

// Inserts count floats with the stream's float insertion, one space between them and nothing
// before or after, so the stream's precision, notation and flags apply to each.
std::ostream& writeFloats(std::ostream& out, const float* values, int count) {
    const UngroupedDigits ungrouped(out);
    for (int i = 0; i < count; ++i) {
        if (i > 0) out << ' ';
        out << values[i];
    }
    return out;
}

// Whether c, a character of the buffer or its end, is the letter `lower` in the case asked for.
bool isLetter(int c, char lower, bool upperCase) {
    return c == std::char_traits<char>::to_int_type(upperCase ? static_cast<char>(lower - 'a' + 'A') : lower);
}

// Extracts a float as `in >> field` does, and also the spellings the float insertion gives the
// infinities and NaN: inf and nan, in lower or in upper case, after a sign or none. Other text
// fails as before, stores what the extraction stores (0 where no number was read, ±FLT_MAX for one
// out of float range) and consumes what it consumes, except that a failed spelling (as "inx")
// loses the letters read up to the failure.
void readFloat(std::istream& in, float& field) {
    const std::istream::sentry ready(in);  // skips white space unless noskipws is set; fails at the end
    if (!ready) return;
    std::streambuf& buffer = *in.rdbuf();
    std::ios_base::iostate state = std::ios_base::goodbit;
    int c = buffer.sgetc();
    const bool negative = c == '-';
    const bool sign = negative || c == '+';
    if (sign) c = buffer.snextc();
    const bool upperCase = c == 'I' || c == 'N';
    if (isLetter(c, 'i', upperCase) || isLetter(c, 'n', upperCase)) {
        const bool infinite = isLetter(c, 'i', upperCase);
        const char* const letters = infinite ? "inf" : "nan";
        bool spelled = true;
        for (int k = 0; k < 3 && spelled; ++k) {
            spelled = isLetter(c, letters[k], upperCase);
            if (spelled) c = buffer.snextc();
        }
        if (spelled) {
            const float magnitude =
                infinite ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
            field = negative ? -magnitude : magnitude;
        } else {
            field = 0.0f;
            state |= std::ios_base::failbit;
        }
        if (std::char_traits<char>::eq_int_type(c, std::char_traits<char>::eof())) state |= std::ios_base::eofbit;
    } else if (sign && (c == '+' || c == '-')) {
        field = 0.0f;  // a second sign ends the number, as it does for the extraction
        state |= std::ios_base::failbit;
    } else {
        // The rest of the number through the locale's own float parsing, which reads no sign here.
        float value = 0.0f;
        std::use_facet<std::num_get<char>>(in.getloc())
            .get(std::istreambuf_iterator<char>(&buffer), std::istreambuf_iterator<char>(), in, state, value);
        // No number (the 0 that a failure stores) stays +0; a number, also one out of range, takes the sign.
        const bool noNumber = (state & std::ios_base::failbit) != 0 && value == 0.0f;
        field = negative && !noNumber ? -value : value;
    }
    in.setstate(state);
}

// Extracts count floats straight into the fields, skipping any white space before each. Once an
// extraction fails the stream stays failed, later extractions do nothing, and the later fields
// keep their values.
std::istream& readFloats(std::istream& in, float* fields, int count) {
    const UngroupedDigits ungrouped(in);
    for (int i = 0; i < count; ++i) readFloat(in, fields[i]);
    return in;
}

}  // namespace

// -- Lengths and angles beyond the range of floats --

namespace vectortransformation_detail {

namespace {

bool allFinite(const float* v, int dimension) {
    for (int i = 0; i < dimension; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// Σ a[i]·b[i] in double in the order of the inline dot product and magnitude(): each product of two floats is exact,
// the sums are rounded in double. For finite floats nothing here overflows or underflows.
double dotInDouble(const float* a, const float* b, int dimension) {
    double sum = double(a[0]) * b[0];
    for (int i = 1; i < dimension; ++i) sum += double(a[i]) * b[i];
    return sum;
}

// A power of two 2^−e scales a double exactly, and so commutes with every rounding above: with e the exponent of the
// double length, the scaled length lies in [1, 2), its float rounding is the float rounding of the length that floats
// without limits of range would give, scaled, and each scaled component divided by it is the quotient those floats
// would give. The double products and sums are the ones the inline forms make.
void divideByLengthBeyondFloats(float* coord, int dimension) {
    const double length = std::sqrt(dotInDouble(coord, coord, dimension));
    if (!allFinite(coord, dimension)) {
        const float floatLength = static_cast<float>(length);
        for (int i = 0; i < dimension; ++i) coord[i] /= floatLength;
        return;
    }
    const int e = std::ilogb(length);
    const double scaledLength = static_cast<float>(std::ldexp(length, -e));
    for (int i = 0; i < dimension; ++i) coord[i] = static_cast<float>(std::ldexp(double(coord[i]), -e) / scaledLength);
}

}  // namespace

cVector2 directionBeyondFloats(cVector2 v) {
    float coord[2] = {v.x(), v.y()};
    divideByLengthBeyondFloats(coord, 2);
    return cVector2(coord[0], coord[1]);
}

cVector3 directionBeyondFloats(cVector3 v) {
    float coord[3] = {v.x(), v.y(), v.z()};
    divideByLengthBeyondFloats(coord, 3);
    return cVector3(coord[0], coord[1], coord[2]);
}

// As above with one power of two for each vector: the lengths scaled into [1, 2) and the dot product by both powers.
// A scaled dot product that still underflows gives a cosine below 2^−126, whose angle is π/2 as a float anyway.
float angleBeyondFloats(const float* a, const float* b, int dimension) {
    const double dot = dotInDouble(a, b, dimension);
    const double lengthA = std::sqrt(dotInDouble(a, a, dimension));
    const double lengthB = std::sqrt(dotInDouble(b, b, dimension));
    if (!allFinite(a, dimension) || !allFinite(b, dimension) || lengthA == 0.0 || lengthB == 0.0) {
        return angleFromDot(static_cast<float>(dot), static_cast<float>(lengthA), static_cast<float>(lengthB));
    }
    const int eA = std::ilogb(lengthA), eB = std::ilogb(lengthB);
    return angleFromDot(static_cast<float>(std::ldexp(dot, -eA - eB)), static_cast<float>(std::ldexp(lengthA, -eA)),
                        static_cast<float>(std::ldexp(lengthB, -eB)));
}

}  // namespace vectortransformation_detail

// -- cVector2 --

const cVector2 cVector2::ZERO(0.0f, 0.0f);
const cVector2 cVector2::UNIT_X(1.0f, 0.0f);
const cVector2 cVector2::UNIT_Y(0.0f, 1.0f);
const cVector2 cVector2::UNIT_Z(0.0f, 0.0f, 1.0f);
const float cVector2::PRACTICALLY_ZERO = 0.001f;

float cVector2::operator[](int i) const {
    // clang-format off
    assert(0<=i && i<= 1);
    // clang-format on
    if (i < 0 || i > 1) return 0.0f;  // without assertions a bad index reads ZERO's component
    return coord[i];
}

float cVector2::angle() const { return polarAngle(coord[0], coord[1]); }

float cVector2::distanceTo(const cVector2& p) const {
    const float dx = coord[0] - p.coord[0];
    const float dy = coord[1] - p.coord[1];
    return static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy));
}

void cVector2::setMagnitude(float length) {
    normalize();
    coord[0] *= length;
    coord[1] *= length;
}

cVector2 cVector2::roundOff() {
    roundOffComponent(coord[0]);
    roundOffComponent(coord[1]);
    return *this;
}

cVector2 cVector2::randomUnit() {
    float x = 0.0f;
    float y = 0.0f;
    cRandomSource::shared().randomUnitCirclePoint(x, y);
    return cVector2(x, y);
}

cVector3 operator*(const cVector2& a, const cVector2& b) {
    // Only whether the operands are zero matters, never their lengths, order or angle.
    if (a.isZero() || b.isZero()) return cVector3::ZERO;
    return cVector3(0.0f, 0.0f, 1.0f);
}

float distance(const cVector2& a, const cVector2& b) { return a.distanceTo(b); }

// -- cVector3 --

const cVector3 cVector3::ZERO(0.0f, 0.0f, 0.0f);
const cVector3 cVector3::UNIT_X(1.0f, 0.0f, 0.0f);
const cVector3 cVector3::UNIT_Y(0.0f, 1.0f, 0.0f);
const cVector3 cVector3::UNIT_Z(0.0f, 0.0f, 1.0f);
const float cVector3::PRACTICALLY_ZERO = 0.001f;

float cVector3::operator[](int i) const {
    // clang-format off
    assert(0<=i && i<= 2);
    // clang-format on
    if (i < 0 || i > 2) return 0.0f;  // without assertions a bad index reads ZERO's component
    return coord[i];
}

float cVector3::angle() const { return polarAngle(coord[0], coord[1]); }

float cVector3::distanceTo(const cVector3& p) const {
    const float dx = coord[0] - p.coord[0];
    const float dy = coord[1] - p.coord[1];
    const float dz = coord[2] - p.coord[2];
    return static_cast<float>(std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz));
}

void cVector3::setMagnitude(float length) {
    normalize();
    coord[0] *= length;
    coord[1] *= length;
    coord[2] *= length;
}

cVector3 cVector3::roundOff() {
    roundOffComponent(coord[0]);
    roundOffComponent(coord[1]);
    roundOffComponent(coord[2]);
    return *this;
}

cVector3 cVector3::randomUnit() {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    cRandomSource::shared().randomUnitSpherePoint(x, y, z);
    return cVector3(x, y, z);
}

float distance(const cVector3& a, const cVector3& b) { return a.distanceTo(b); }

// -- cAxisAngle --

cAxisAngle::cAxisAngle(const cVector3& angular) : rotationAngle(0.0f), rotationAxis(angular), dimension(3) {
    rotationAngle = rotationAxis.magnitude();
    // A too short vector gets the axis (1, 0, 0) but keeps its length as the angle.
    rotationAxis.normalize();
}

cAxisAngle::cAxisAngle(float angle, const cVector3& axis) : rotationAngle(angle), rotationAxis(axis), dimension(3) {
    rotationAxis.normalize();
}

// -- cPlane --

namespace {

// v without its component along the unit normal n; the scale along n is rounded to float first.
cVector3 withoutNormalPart(cVector3 v, const cVector3& n) {
    const float along = v % n;
    v -= along * n;
    return v;
}

}  // namespace

float cPlane::signedDistance(const cVector3& p) const { return (p - point) % normal; }

float cPlane::distanceFromNormalLine(const cVector3& p) const {
    return withoutNormalPart(point - p, normal).magnitude();
}

cVector3 cPlane::project(const cVector3& p) const { return point + withoutNormalPart(p - point, normal); }

cVector3 cPlane::intersectLine(const cPlane& line) const {
    const float d = line.normal % normal;
    // A line that counts as parallel gets a large factor of d's sign instead of a division by
    // a value near zero; 0, −0 and NaN give +1e9.
    float factor = 1e9f;
    if (!countsAsZero(d)) {
        factor = static_cast<float>(1.0 / d);
    } else if (d < 0.0f) {
        factor = -1e9f;
    }
    const float t = ((point - line.point) % normal) * factor;
    return project(line.point + t * line.normal);
}

// -- Text stream form --

std::ostream& operator<<(std::ostream& out, const cVector2& v) { return writeFloats(out, v.coord, 2); }

std::istream& operator>>(std::istream& in, cVector2& v) { return readFloats(in, v.coord, 2); }

std::ostream& operator<<(std::ostream& out, const cVector3& v) { return writeFloats(out, v.coord, 3); }

std::istream& operator>>(std::istream& in, cVector3& v) { return readFloats(in, v.coord, 3); }

std::ostream& operator<<(std::ostream& out, const cAxisAngle& r) {
    const UngroupedDigits ungrouped(out);
    writeFloats(out, &r.rotationAngle, 1);
    // dimension goes through the int insertion, so e.g. std::fixed leaves it without decimals.
    return out << ' ' << r.rotationAxis << ' ' << static_cast<int>(r.dimension);
}

std::istream& operator>>(std::istream& in, cAxisAngle& r) {
    const UngroupedDigits ungrouped(in);
    readFloats(in, &r.rotationAngle, 1);
    in >> r.rotationAxis;
    // Read into a temporary: a failed or overflowing extraction stores something in its
    // target, and dimension must keep its value unless an integer was read.
    int dimension = 0;
    if (in >> dimension) r.dimension = dimension;
    return in;
}

std::ostream& operator<<(std::ostream& out, const cPlane& p) { return out << p.point << ' ' << p.normal; }

std::istream& operator>>(std::istream& in, cPlane& p) { return in >> p.point >> p.normal; }

// -- Determinants and general inverses --

namespace {

// Cofactor C(i, j) of a 3 × 3 matrix, m(i+1, j+1)·m(i+2, j+2) − m(i+1, j+2)·m(i+2, j+1) with the indices taken mod 3:
// the cyclic order carries the sign. Each product of two floats is exact in double, so only the difference rounds.
double cofactor3(const float (&a)[3][3], int i, int j) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
    return double(a[i1][j1]) * a[i2][j2] - double(a[i1][j2]) * a[i2][j1];
}

// The determinant of a 3 × 3 matrix expanded along row 0, summed left to right in double.
double determinant3(const float (&a)[3][3]) {
    return (a[0][0] * cofactor3(a, 0, 0) + a[0][1] * cofactor3(a, 0, 1)) + a[0][2] * cofactor3(a, 0, 2);
}

// Cofactor C(i, j) of a 4 × 4 matrix: the determinant of the minor without row i and column j (rows and columns kept
// in their order), negated when i + j is odd.
double cofactor4(const float (&a)[4][4], int i, int j) {
    float minor[3][3];
    for (int r = 0, mr = 0; r < 4; ++r) {
        if (r == i) continue;
        for (int c = 0, mc = 0; c < 4; ++c)
            if (c != j) minor[mr][mc++] = a[r][c];
        ++mr;
    }
    const double d = determinant3(minor);
    return (i + j) % 2 == 0 ? d : -d;
}

// All sixteen cofactors of a 4 × 4 matrix, and its determinant expanded along row 0, summed left to right.
double cofactors4(const float (&a)[4][4], double (&cofactor)[4][4]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) cofactor[i][j] = cofactor4(a, i, j);
    return ((a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1]) + a[0][2] * cofactor[0][2]) +
           a[0][3] * cofactor[0][3];
}

// A cell of an inverse, cofactor / determinant rounded once. Adding +0 turns a −0 (a zero cofactor over a negative
// determinant, or a negated zero) into +0, so that an exact inverse has the bits of the matrix it should equal.
float inverseCell(double cofactor, double determinant) { return static_cast<float>(cofactor / determinant + 0.0); }

}  // namespace

// -- The plain matrix products --

namespace vectortransformation_detail {

cMatrix2 productPortable(const cMatrix2& a, const cMatrix2& b) {
    cMatrix2 t;
    for (int i = 0; i < 2; ++i) {
        float* row = t.m[i];
        for (int j = 0; j < 3; ++j) row[j] = firstTerm(a.m[i][0], b.m[0][j]);
        for (int k = 1; k < 3; ++k) {
            const double aik = a.m[i][k];
            for (int j = 0; j < 3; ++j) row[j] = static_cast<float>(row[j] + aik * b.m[k][j]);
        }
    }
    return t;
}

cMatrix3 productPortable(const cMatrix3& a, const cMatrix3& b) {
    cMatrix3 t;
    for (int i = 0; i < 3; ++i) {
        float* row = t.m[i];
        for (int j = 0; j < 4; ++j) row[j] = firstTerm(a.m[i][0], b.m[0][j]);
        for (int k = 1; k < 4; ++k) {
            const double aik = a.m[i][k];
            for (int j = 0; j < 4; ++j) row[j] = static_cast<float>(row[j] + aik * b.m[k][j]);
        }
    }
    return t;
}

}  // namespace vectortransformation_detail

// -- cMatrix2 --

cVector2 cMatrix2::column(int i) const {
    // clang-format off
    assert(0<=i && i<= 2);
    // clang-format on
    // Without assertions a bad index must still not read outside the cells: it gives ZERO.
    if (i < 0 || i > 2) return cVector2::ZERO;
    return cVector2(m[0][i], m[1][i]);
}

void cMatrix2::setColumn(int i, const cVector2& v) {
    // clang-format off
    assert(0<=i && i<= 2);
    // clang-format on
    if (i < 0 || i > 2) return;  // without assertions a bad index writes nothing
    m[0][i] = v.x();
    m[1][i] = v.y();
}

namespace {

bool isFinite(const cVector2& v) { return std::isfinite(v.x()) && std::isfinite(v.y()); }
bool isFinite(const cVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

// v without its part along the unit vector u, the dot product rounded to float before it scales u. Where that
// overflows a float though v and u are finite, v / 4 stands in, since the caller keeps only the direction: an
// overflow needs |v| above half the largest float, so the dot product and the difference of v / 4 stay in range,
// and the components that lose bits in the division (below 2^−124) are too small beside |v| to show in the direction.
template <class Vector>
Vector withoutPartAlong(const Vector& v, const Vector& u) {
    Vector rest = v;
    rest -= (rest % u) * u;
    if (!isFinite(rest) && isFinite(v) && isFinite(u)) {
        rest = v * 0.25f;
        rest -= (rest % u) * u;
    }
    return rest;
}

}  // namespace

void cMatrix2::orthonormalize() {
    cVector2 tan = column(0);
    tan.normalize();
    cVector2 norm = withoutPartAlong(column(1), tan);
    norm.normalize();
    // clang-format off
    // The expression is the text the assertion reports, so it keeps the double fabs.
    // NOLINTNEXTLINE(performance-type-promotion-in-math-fn)
    assert(fabs(norm%tan) < cVector2::PRACTICALLY_ZERO);
    // clang-format on
    setColumn(0, tan);
    setColumn(1, norm);
}

void cMatrix2::setRotationScale(float angle, float scale) {
    // The double sine and cosine are scaled before the one rounding to float.
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    m[0][0] = static_cast<float>(c * scale);
    m[0][1] = static_cast<float>(s * -scale);
    m[1][0] = static_cast<float>(s * scale);
    m[1][1] = static_cast<float>(c * scale);
}

void cMatrix2::setRotationScaleAbout(cVector2 centre, float angle, float scale) {
    setRotationScale(angle, scale);
    m[0][2] = 0.0f;
    m[1][2] = 0.0f;
    // Shift by what the linear part does to the centre, so that the centre stays where it is.
    translate(centre - *this * centre);
}

cMatrix2 cMatrix2::rigidInverse() const {
    cMatrix2 t;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            t.m[i][j] = m[j][i];
            // The translation cell is rounded to float after every term.
            t.m[i][2] = static_cast<float>(t.m[i][2] - static_cast<double>(t.m[i][j]) * m[j][2]);
        }
    return t;
}

cMatrix2 cMatrix2::inverseTranspose() const { return rigidInverse().transpose(); }

float cMatrix2::scaleFactor() const { return cVector2(m[0][0], m[1][0]).magnitude(); }

float cMatrix2::determinant() const { return static_cast<float>(determinant3(m)); }

cMatrix2 cMatrix2::inverse() const {
    const double det = determinant3(m);
    // The zero rule on the float determinant, so that determinant() tells a caller which matrices fall back.
    if (countsAsZero(static_cast<float>(det))) return cMatrix2();
    cMatrix2 t;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) t.m[r][c] = inverseCell(cofactor3(m, c, r), det);
    return t;
}

cMatrix2 cMatrix2::rotation(float angle) {
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    cMatrix2 r;
    r.m[0][0] = static_cast<float>(c);
    r.m[0][1] = static_cast<float>(-s);
    r.m[1][0] = static_cast<float>(s);
    r.m[1][1] = static_cast<float>(c);
    return r;
}

cMatrix2 cMatrix2::rotation(const cAxisAngle& r) { return r.angle() == 0.0f ? cMatrix2() : rotation(r.angle()); }

cMatrix2 cMatrix2::rotationOnto(cVector2 from, cVector2 to) {
    const float c = from % to;
    const float s = static_cast<float>(static_cast<double>(from.x()) * to.y() - static_cast<double>(from.y()) * to.x());
    return cMatrix2(c, s, 0, -s, c, 0, 0, 0, 1);
}

cVector2 cVector2::rotate(float angle) {
    // No multiplication at all for 0: an infinite component times a zero cell would become NaN.
    if (angle != 0.0f) *this *= cMatrix2::rotation(angle);
    return *this;
}

cVector2 cVector2::rotate(const cAxisAngle& r) {
    if (r.angle() != 0.0f) *this *= cMatrix2::rotation(r);
    return *this;
}

// -- cMatrix3 --

cVector3 cMatrix3::column(int i) const {
    // clang-format off
    assert(0<=i && i<= 3);
    // clang-format on
    // Without assertions a bad index must still not read outside the cells: it gives ZERO.
    if (i < 0 || i > 3) return cVector3::ZERO;
    return cVector3(m[0][i], m[1][i], m[2][i]);
}

void cMatrix3::setColumn(int i, const cVector3& v) {
    // clang-format off
    assert(0<=i && i<= 3);
    // clang-format on
    if (i < 0 || i > 3) return;  // without assertions a bad index writes nothing
    m[0][i] = v.x();
    m[1][i] = v.y();
    m[2][i] = v.z();
}

void cMatrix3::orthonormalize() {
    cVector3 tan = column(0);
    tan.normalize();
    cVector3 norm = withoutPartAlong(column(1), tan);
    norm.normalize();
    // clang-format off
    // The expression is the text the assertion reports, so it keeps the double fabs.
    // NOLINTNEXTLINE(performance-type-promotion-in-math-fn)
    assert(fabs(norm%tan) < cVector3::PRACTICALLY_ZERO && "Failure in cMatrix3::orthonormalize.");
    // clang-format on
    setColumn(0, tan);
    setColumn(1, norm);
    setColumn(2, tan * norm);
}

namespace {

// Identity with the cosine and sine written into the four cells of the plane of axes a and b, so that a positive
// angle turns axis a towards axis b.
cMatrix3 axisRotation(float angle, int a, int b) {
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    cMatrix3 r;
    r.m[a][a] = c;
    r.m[a][b] = -s;
    r.m[b][a] = s;
    r.m[b][b] = c;
    return r;
}

}  // namespace

cMatrix3 cMatrix3::rotationX(float angle) { return axisRotation(angle, 1, 2); }

cMatrix3 cMatrix3::rotationY(float angle) { return axisRotation(angle, 2, 0); }

cMatrix3 cMatrix3::rotationZ(float angle) { return axisRotation(angle, 0, 1); }

cMatrix3 cMatrix3::rotation(const cAxisAngle& r) {
    if (r.angle() == 0.0f) return cMatrix3();
    const double cosine = std::cos(static_cast<double>(r.angle()));
    const float c = static_cast<float>(cosine);
    // 1 − cos from the unrounded cosine: for small angles the rounded one would lose most of its digits.
    const float t = static_cast<float>(1.0 - cosine);
    const float s = static_cast<float>(std::sin(static_cast<double>(r.angle())));
    const cVector3 axis = r.axis();
    const double x = axis.x(), y = axis.y(), z = axis.z();
    // Each cell is evaluated left to right in double and rounded once.
    return cMatrix3(static_cast<float>(x * x * t + c), static_cast<float>(x * y * t + z * s),
                    static_cast<float>(x * z * t - y * s), 0.0f,  // column 0
                    static_cast<float>(x * y * t - z * s), static_cast<float>(y * y * t + c),
                    static_cast<float>(y * z * t + x * s), 0.0f,  // column 1
                    static_cast<float>(x * z * t + y * s), static_cast<float>(y * z * t - x * s),
                    static_cast<float>(z * z * t + c), 0.0f,  // column 2
                    0.0f, 0.0f, 0.0f, 1.0f);
}

namespace {

// v / v.magnitude() for a nonzero v. Where that length overflows a float or is subnormal though v is finite, the
// length and the quotients are the ones floats without limits of range would give.
cVector3 direction(const cVector3& v) {
    const float length = v.magnitude();
    if (!vectortransformation_detail::outsideNormalFloats(length) || !isFinite(v)) return v / length;
    return vectortransformation_detail::directionBeyondFloats(v);
}

// The axis of the turn taking from onto to (both nonzero, at an angle): their cross product, or where that counts as
// zero the cross product of their directions, or where that counts as zero too an axis perpendicular to from. Where
// a component of the cross product overflows or underflows a float though the vectors are finite, the cross product
// scaled by a power of two stands in (exact in double; its largest component near 2^64, so that components 2^190
// times smaller still keep every bit), and its length is scaled back before the zero rule judges it: the axis is
// normalised afterwards, so only its direction matters.
cVector3 turnAxis(const cVector3& from, const cVector3& to) {
    // The cross product's components in double, as the inline cross product forms them before rounding.
    const double cross[3] = {double(from.y()) * to.z() - double(from.z()) * to.y(),
                             double(from.z()) * to.x() - double(from.x()) * to.z(),
                             double(from.x()) * to.y() - double(from.y()) * to.x()};
    cVector3 axis(static_cast<float>(cross[0]), static_cast<float>(cross[1]), static_cast<float>(cross[2]));
    double length = axis.magnitude();
    using vectortransformation_detail::outsideNormalFloats;
    if ((outsideNormalFloats(cross[0]) || outsideNormalFloats(cross[1]) || outsideNormalFloats(cross[2])) &&
        isFinite(from) && isFinite(to)) {
        const double largest = std::fmax(std::fabs(cross[0]), std::fmax(std::fabs(cross[1]), std::fabs(cross[2])));
        const int shift = std::ilogb(largest) - 64;
        axis =
            cVector3(static_cast<float>(std::ldexp(cross[0], -shift)), static_cast<float>(std::ldexp(cross[1], -shift)),
                     static_cast<float>(std::ldexp(cross[2], -shift)));
        length = std::ldexp(double(axis.magnitude()), shift);
    }
    if (countsAsZero(length)) {
        // The cross product is too short to give a direction. For short vectors at an angle the cross product of
        // their directions still gives one; for parallel or opposite ones any axis perpendicular to from turns it
        // onto the direction of to.
        const cVector3 fromDirection = direction(from);
        axis = fromDirection * direction(to);
        if (countsAsZero(axis.magnitude())) axis = fromDirection.perpendicular();
    }
    return axis;
}

}  // namespace

cMatrix3 cMatrix3::rotationOnto(const cVector3& from, const cVector3& to) {
    const float angle = angleBetween(from, to);
    // Both lengths are nonzero past this test, or the angle would have been 0.
    if (angle == 0.0f) return cMatrix3();
    return rotation(cAxisAngle(angle, turnAxis(from, to)));
}

cMatrix3 cMatrix3::rigidInverse() const {
    cMatrix3 t;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            t.m[i][j] = m[j][i];
            t.m[i][3] = static_cast<float>(t.m[i][3] - static_cast<double>(t.m[i][j]) * m[j][3]);
        }
    return t;
}

cMatrix3 cMatrix3::inverseTranspose() const { return rigidInverse().transpose(); }

float cMatrix3::scaleFactor() const { return cVector3(m[0][0], m[1][0], m[2][0]).magnitude(); }

float cMatrix3::determinant() const {
    double cofactor[4][4];
    return static_cast<float>(cofactors4(m, cofactor));
}

cMatrix3 cMatrix3::inverse() const {
    double cofactor[4][4];
    const double det = cofactors4(m, cofactor);
    if (countsAsZero(static_cast<float>(det))) return cMatrix3();
    cMatrix3 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) t.m[r][c] = inverseCell(cofactor[c][r], det);
    return t;
}

cVector3 cVector3::rotate(float angle) { return rotate(cAxisAngle(angle)); }

cVector3 cVector3::rotate(const cAxisAngle& r) {
    // No multiplication at all for 0: an infinite component times a zero cell would become NaN.
    if (r.angle() != 0.0f) *this *= cMatrix3::rotation(r);
    return *this;
}

// -- Text stream form of the matrices --

std::ostream& operator<<(std::ostream& out, const cMatrix2& a) {
    const UngroupedDigits ungrouped(out);
    for (int r = 0; r < 3; ++r) {
        if (r > 0) out << ' ';
        writeFloats(out, a.m[r], 3);
    }
    return out;
}

std::istream& operator>>(std::istream& in, cMatrix2& a) {
    const UngroupedDigits ungrouped(in);
    for (auto& row : a.m) readFloats(in, row, 3);
    return in;
}

std::ostream& operator<<(std::ostream& out, const cMatrix3& a) {
    const UngroupedDigits ungrouped(out);
    for (int r = 0; r < 4; ++r) {
        if (r > 0) out << ' ';
        writeFloats(out, a.m[r], 4);
    }
    return out;
}

std::istream& operator>>(std::istream& in, cMatrix3& a) {
    const UngroupedDigits ungrouped(in);
    for (auto& row : a.m) readFloats(in, row, 4);
    return in;
}

// -- Array operations --
//
// Each form works on several elements at a time and performs, for every element, the IEEE operations of the single
// operation in the same order, so its bits are those of the single operation. Elements left over after the last
// whole block, and blocks holding an element outside the usual range, take the single operation itself.

namespace {

using vectortransformation_detail::ArrayForm;

ArrayForm fastestForm() {
#if VANTREL_HAVE_AVX2_FORM
    __builtin_cpu_init();  // safe even before the run-time library has set up its processor data
    if (__builtin_cpu_supports("avx2")) return ArrayForm::avx2;
#endif
    return VANTREL_USE_SSE2 ? ArrayForm::sse2 : ArrayForm::portable;
}

// The form every call takes: the fastest the processor runs unless useArrayForm chose another.
std::atomic<ArrayForm>& chosenForm() {
    static std::atomic<ArrayForm> form(fastestForm());
    return form;
}

// -- The portable forms: the single operations, with the matrix copied once so that no store can change it.

void transformPointsPortable(const cMatrix2& m, const cVector2* in, cVector2* out, std::size_t count) {
    const cMatrix2 copy = m;
    for (std::size_t i = 0; i < count; ++i) out[i] = vectortransformation_detail::transformPortable(copy, in[i]);
}

void transformPointsPortable(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t count) {
    const cMatrix3 copy = m;
    for (std::size_t i = 0; i < count; ++i) out[i] = vectortransformation_detail::transformPortable(copy, in[i]);
}

template <class Vector>
void normalizeEachPortable(Vector* v, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) v[i].normalize();
}

#if VANTREL_USE_SSE2
// -- SSE2: four elements a block, their components transposed into one register of four floats each and widened
// to two registers of two doubles.

// The vectors' components as one array of floats: a vector holds nothing but its components.
static_assert(std::is_standard_layout<cVector2>::value && sizeof(cVector2) == 2 * sizeof(float), "packed cVector2");
static_assert(std::is_standard_layout<cVector3>::value && sizeof(cVector3) == 3 * sizeof(float), "packed cVector3");
const float* floatsOf(const void* vectors) { return static_cast<const float*>(vectors); }
float* floatsOf(void* vectors) { return static_cast<float*>(vectors); }

// Four points (x, y) as their four x and their four y.
struct Planar2 {
    __m128 x, y;
};

Planar2 loadPlanar(const cVector2* v) {
    const __m128 a = _mm_loadu_ps(floatsOf(v)), b = _mm_loadu_ps(floatsOf(v) + 4);  // x0 y0 x1 y1, x2 y2 x3 y3
    return {_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1))};
}

void storePlanar(const Planar2& p, cVector2* v) {
    _mm_storeu_ps(floatsOf(v), _mm_unpacklo_ps(p.x, p.y));
    _mm_storeu_ps(floatsOf(v) + 4, _mm_unpackhi_ps(p.x, p.y));
}

// Four points (x, y, z) as their four x, four y and four z.
struct Planar3 {
    __m128 x, y, z;
};

Planar3 loadPlanar(const cVector3* v) {
    const float* f = floatsOf(v);
    const __m128 a = _mm_loadu_ps(f), b = _mm_loadu_ps(f + 4), c = _mm_loadu_ps(f + 8);  // x0 y0 z0 x1 ...
    const __m128 x2y2x3y3 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));
    const __m128 y0z0y1z1 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));
    return {_mm_shuffle_ps(a, x2y2x3y3, _MM_SHUFFLE(2, 0, 3, 0)),
            _mm_shuffle_ps(y0z0y1z1, x2y2x3y3, _MM_SHUFFLE(3, 1, 2, 0)),
            _mm_shuffle_ps(y0z0y1z1, c, _MM_SHUFFLE(3, 0, 3, 1))};
}

void storePlanar(const Planar3& p, cVector3* v) {
    float* f = floatsOf(v);
    const __m128 x0x2y0y2 = _mm_shuffle_ps(p.x, p.y, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 y1y3z1z3 = _mm_shuffle_ps(p.y, p.z, _MM_SHUFFLE(3, 1, 3, 1));
    const __m128 z0z2x1x3 = _mm_shuffle_ps(p.z, p.x, _MM_SHUFFLE(3, 1, 2, 0));
    _mm_storeu_ps(f, _mm_shuffle_ps(x0x2y0y2, z0z2x1x3, _MM_SHUFFLE(2, 0, 2, 0)));
    _mm_storeu_ps(f + 4, _mm_shuffle_ps(y1y3z1z3, x0x2y0y2, _MM_SHUFFLE(3, 1, 2, 0)));
    _mm_storeu_ps(f + 8, _mm_shuffle_ps(z0z2x1x3, y1y3z1z3, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Floats 0–1 and 2–3 of v widened exactly to double.
__m128d widenLow(__m128 v) { return _mm_cvtps_pd(v); }
__m128d widenHigh(__m128 v) { return _mm_cvtps_pd(_mm_movehl_ps(v, v)); }
// Two pairs of doubles rounded to four floats.
__m128 narrow(__m128d low, __m128d high) { return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high)); }

// The cells of rows 0 to rows − 1 of a matrix, each widened to double in both halves of a register.
template <int rows, int columns>
struct WideCells {
    __m128d cell[rows][columns];

    explicit WideCells(const float (*m)[columns]) {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) cell[r][c] = _mm_set1_pd(m[r][c]);
    }
};

// One row of the transforms of two points x, y: (x·m(r,0) + y·m(r,1)) + m(r,2), as transformSse2 sums it.
__m128d transformRow(const __m128d* row, __m128d x, __m128d y) {
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(x, row[0]), _mm_mul_pd(y, row[1])), row[2]);
}

// One row of the transforms of two points x, y, z: ((x·m(r,0) + y·m(r,1)) + z·m(r,2)) + m(r,3).
__m128d transformRow(const __m128d* row, __m128d x, __m128d y, __m128d z) {
    return _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(x, row[0]), _mm_mul_pd(y, row[1])), _mm_mul_pd(z, row[2])),
                      row[3]);
}

void transformPointsSse2(const cMatrix2& m, const cVector2* in, cVector2* out, std::size_t count) {
    const WideCells<2, 3> w(m.m);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Planar2 p = loadPlanar(in + i);
        const __m128d x01 = widenLow(p.x), x23 = widenHigh(p.x), y01 = widenLow(p.y), y23 = widenHigh(p.y);
        storePlanar({narrow(transformRow(w.cell[0], x01, y01), transformRow(w.cell[0], x23, y23)),
                     narrow(transformRow(w.cell[1], x01, y01), transformRow(w.cell[1], x23, y23))},
                    out + i);
    }
    const cMatrix2 copy = m;
    for (; i < count; ++i) out[i] = vectortransformation_detail::transformSse2(copy, in[i]);
}

void transformPointsSse2(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t count) {
    const WideCells<3, 4> w(m.m);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Planar3 p = loadPlanar(in + i);
        const __m128d x01 = widenLow(p.x), x23 = widenHigh(p.x), y01 = widenLow(p.y), y23 = widenHigh(p.y);
        const __m128d z01 = widenLow(p.z), z23 = widenHigh(p.z);
        storePlanar({narrow(transformRow(w.cell[0], x01, y01, z01), transformRow(w.cell[0], x23, y23, z23)),
                     narrow(transformRow(w.cell[1], x01, y01, z01), transformRow(w.cell[1], x23, y23, z23)),
                     narrow(transformRow(w.cell[2], x01, y01, z01), transformRow(w.cell[2], x23, y23, z23))},
                    out + i);
    }
    const cMatrix3 copy = m;
    for (; i < count; ++i) out[i] = vectortransformation_detail::transformSse2(copy, in[i]);
}

// The lanes whose float length does not count as zero, as a mask. The other lanes divide by a length that counts
// as zero, and their quotients give way to the fall-back.
__m128 usable(__m128 lengths) { return _mm_cmpge_ps(lengths, _mm_set1_ps(vectortransformation_detail::LEAST_LENGTH)); }

// True when a length is infinite: such a block takes the single operation for each of its elements.
bool anyInfinite(__m128 lengths) {
    return _mm_movemask_ps(_mm_cmpeq_ps(lengths, _mm_set1_ps(std::numeric_limits<float>::infinity()))) != 0;
}

// sqrt(x² + y²) of four vectors in double, rounded to float, as magnitude() forms it.
__m128 lengths(const Planar2& p) {
    const __m128d x01 = widenLow(p.x), x23 = widenHigh(p.x), y01 = widenLow(p.y), y23 = widenHigh(p.y);
    return narrow(_mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x01, x01), _mm_mul_pd(y01, y01))),
                  _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(x23, x23), _mm_mul_pd(y23, y23))));
}

// sqrt((x² + y²) + z²) of four vectors in double, rounded to float, as magnitude() forms it.
__m128 lengths(const Planar3& p) {
    const __m128d x01 = widenLow(p.x), x23 = widenHigh(p.x), y01 = widenLow(p.y), y23 = widenHigh(p.y);
    const __m128d z01 = widenLow(p.z), z23 = widenHigh(p.z);
    const __m128d sum01 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x01, x01), _mm_mul_pd(y01, y01)), _mm_mul_pd(z01, z01));
    const __m128d sum23 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(x23, x23), _mm_mul_pd(y23, y23)), _mm_mul_pd(z23, z23));
    return narrow(_mm_sqrt_pd(sum01), _mm_sqrt_pd(sum23));
}

// x / length where the length is usable, else the fall-back's x, 1; and y / length or 0.
__m128 fallBackX(__m128 usable, __m128 quotient) {
    return _mm_or_ps(_mm_and_ps(usable, quotient), _mm_andnot_ps(usable, _mm_set1_ps(1.0f)));
}
__m128 fallBackZero(__m128 usable, __m128 quotient) { return _mm_and_ps(usable, quotient); }

void normalizeEachSse2(cVector2* v, std::size_t count) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Planar2 p = loadPlanar(v + i);
        const __m128 l = lengths(p);
        if (anyInfinite(l)) {
            normalizeEachPortable(v + i, 4);
            continue;
        }
        const __m128 u = usable(l);
        storePlanar({fallBackX(u, _mm_div_ps(p.x, l)), fallBackZero(u, _mm_div_ps(p.y, l))}, v + i);
    }
    normalizeEachPortable(v + i, count - i);
}

void normalizeEachSse2(cVector3* v, std::size_t count) {
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Planar3 p = loadPlanar(v + i);
        const __m128 l = lengths(p);
        if (anyInfinite(l)) {
            normalizeEachPortable(v + i, 4);
            continue;
        }
        const __m128 u = usable(l);
        storePlanar({fallBackX(u, _mm_div_ps(p.x, l)), fallBackZero(u, _mm_div_ps(p.y, l)),
                     fallBackZero(u, _mm_div_ps(p.z, l))},
                    v + i);
    }
    normalizeEachPortable(v + i, count - i);
}
#endif  // VANTREL_USE_SSE2

#if VANTREL_HAVE_AVX2_FORM
// -- AVX2, chosen at run time on processors that have it: the doubles four to a register, the blocks and
// transposes of SSE2 except in the plane transform, which needs none. Compiled for AVX2 alone (no fused
// multiply-add, which the library never uses). Each form clears the registers' upper halves (vzeroupper) before
// the SSE2 form takes the last elements: SSE2 code that runs while they are dirty, there and in the caller, is
// slowed down, by about 110 ns a call as measured here, and g++ 12 left the clearing out before the jump to the
// SSE2 form of the plane transform.
#define VANTREL_AVX2 __attribute__((target("avx2")))

VANTREL_AVX2 __m256d widen(__m128 v) { return _mm256_cvtps_pd(v); }

// Cell (r, c) of m widened to double in all four lanes.
template <class Matrix>
VANTREL_AVX2 __m256d wideCell(const Matrix& m, int r, int c) {
    return _mm256_set1_pd(m.m[r][c]);
}

// A row of four point transforms, summed as transformSse2 sums it, rounded to float.
VANTREL_AVX2 __m128 transformRow(__m256d x, __m256d y, __m256d z, __m256d m0, __m256d m1, __m256d m2, __m256d m3) {
    return _mm256_cvtpd_ps(_mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(x, m0), _mm256_mul_pd(y, m1)), _mm256_mul_pd(z, m2)), m3));
}

// Eight floats from the four of the first block and the four of the second.
VANTREL_AVX2 __m256 joined(__m128 first, __m128 second) { return _mm256_set_m128(second, first); }

// Two points a register as they lie in memory, (x0, y0, x1, y1) widened: their products with the rows' first two
// cells summed pairwise give (x, y) of both results in place, so that nothing is transposed.
VANTREL_AVX2 void transformPointsAvx2(const cMatrix2& m, const cVector2* in, cVector2* out, std::size_t count) {
    const __m256d row0 = _mm256_setr_pd(m.m[0][0], m.m[0][1], m.m[0][0], m.m[0][1]);
    const __m256d row1 = _mm256_setr_pd(m.m[1][0], m.m[1][1], m.m[1][0], m.m[1][1]);
    const __m256d translation = _mm256_setr_pd(m.m[0][2], m.m[1][2], m.m[0][2], m.m[1][2]);
    std::size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        const __m256d p = _mm256_cvtps_pd(_mm_loadu_ps(floatsOf(in + i)));
        // (x0·m00 + y0·m01, x0·m10 + y0·m11, the same for point 1)
        const __m256d sums = _mm256_hadd_pd(_mm256_mul_pd(p, row0), _mm256_mul_pd(p, row1));
        _mm_storeu_ps(floatsOf(out + i), _mm256_cvtpd_ps(_mm256_add_pd(sums, translation)));
    }
    _mm256_zeroupper();
    transformPointsSse2(m, in + i, out + i, count - i);
}

VANTREL_AVX2 void transformPointsAvx2(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t count) {
    const __m256d m00 = wideCell(m, 0, 0), m01 = wideCell(m, 0, 1), m02 = wideCell(m, 0, 2), m03 = wideCell(m, 0, 3);
    const __m256d m10 = wideCell(m, 1, 0), m11 = wideCell(m, 1, 1), m12 = wideCell(m, 1, 2), m13 = wideCell(m, 1, 3);
    const __m256d m20 = wideCell(m, 2, 0), m21 = wideCell(m, 2, 1), m22 = wideCell(m, 2, 2), m23 = wideCell(m, 2, 3);
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        const Planar3 p = loadPlanar(in + i);
        const __m256d x = widen(p.x), y = widen(p.y), z = widen(p.z);
        storePlanar({transformRow(x, y, z, m00, m01, m02, m03), transformRow(x, y, z, m10, m11, m12, m13),
                     transformRow(x, y, z, m20, m21, m22, m23)},
                    out + i);
    }
    _mm256_zeroupper();
    transformPointsSse2(m, in + i, out + i, count - i);
}

// Eight float lengths from the sums of squares of two blocks, each square root and rounding as magnitude()'s.
VANTREL_AVX2 __m256 lengthsFromSums(__m256d first, __m256d second) {
    return joined(_mm256_cvtpd_ps(_mm256_sqrt_pd(first)), _mm256_cvtpd_ps(_mm256_sqrt_pd(second)));
}

VANTREL_AVX2 __m256d squares(__m128 x, __m128 y) {
    const __m256d wx = widen(x), wy = widen(y);
    return _mm256_add_pd(_mm256_mul_pd(wx, wx), _mm256_mul_pd(wy, wy));
}

VANTREL_AVX2 __m256d squares(__m128 x, __m128 y, __m128 z) {
    const __m256d wz = widen(z);
    return _mm256_add_pd(squares(x, y), _mm256_mul_pd(wz, wz));
}

VANTREL_AVX2 bool anyInfinite(__m256 lengths) {
    const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    return _mm256_movemask_ps(_mm256_cmp_ps(lengths, infinity, _CMP_EQ_OQ)) != 0;
}

// As usable, eight lanes.
VANTREL_AVX2 __m256 usable(__m256 lengths) {
    return _mm256_cmp_ps(lengths, _mm256_set1_ps(vectortransformation_detail::LEAST_LENGTH), _CMP_GE_OS);
}

// quotient where the length is usable, otherwise fallBack.
VANTREL_AVX2 __m256 orFallBack(__m256 usable, __m256 quotient, float fallBack) {
    return _mm256_blendv_ps(_mm256_set1_ps(fallBack), quotient, usable);
}

VANTREL_AVX2 void normalizeEachAvx2(cVector2* v, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const Planar2 first = loadPlanar(v + i), second = loadPlanar(v + i + 4);
        const __m256 l = lengthsFromSums(squares(first.x, first.y), squares(second.x, second.y));
        if (anyInfinite(l)) {
            normalizeEachPortable(v + i, 8);
            continue;
        }
        const __m256 u = usable(l);
        const __m256 x = orFallBack(u, _mm256_div_ps(joined(first.x, second.x), l), 1.0f);
        const __m256 y = orFallBack(u, _mm256_div_ps(joined(first.y, second.y), l), 0.0f);
        storePlanar({_mm256_castps256_ps128(x), _mm256_castps256_ps128(y)}, v + i);
        storePlanar({_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1)}, v + i + 4);
    }
    _mm256_zeroupper();
    normalizeEachSse2(v + i, count - i);
}

VANTREL_AVX2 void normalizeEachAvx2(cVector3* v, std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const Planar3 first = loadPlanar(v + i), second = loadPlanar(v + i + 4);
        const __m256 l = lengthsFromSums(squares(first.x, first.y, first.z), squares(second.x, second.y, second.z));
        if (anyInfinite(l)) {
            normalizeEachPortable(v + i, 8);
            continue;
        }
        const __m256 u = usable(l);
        const __m256 x = orFallBack(u, _mm256_div_ps(joined(first.x, second.x), l), 1.0f);
        const __m256 y = orFallBack(u, _mm256_div_ps(joined(first.y, second.y), l), 0.0f);
        const __m256 z = orFallBack(u, _mm256_div_ps(joined(first.z, second.z), l), 0.0f);
        storePlanar({_mm256_castps256_ps128(x), _mm256_castps256_ps128(y), _mm256_castps256_ps128(z)}, v + i);
        storePlanar({_mm256_extractf128_ps(x, 1), _mm256_extractf128_ps(y, 1), _mm256_extractf128_ps(z, 1)}, v + i + 4);
    }
    _mm256_zeroupper();
    normalizeEachSse2(v + i, count - i);
}
#endif  // VANTREL_HAVE_AVX2_FORM

}  // namespace

namespace vectortransformation_detail {

bool useArrayForm(ArrayForm form) {
    const ArrayForm fastest = fastestForm();
    if (form == ArrayForm::automatic) form = fastest;
    const bool available = form == ArrayForm::portable || (form == ArrayForm::sse2 && VANTREL_USE_SSE2) ||
                           (form == ArrayForm::avx2 && fastest == ArrayForm::avx2);
    if (available) chosenForm().store(form, std::memory_order_relaxed);
    return available;
}

}  // namespace vectortransformation_detail

// Each call takes the chosen form for all its elements.

void transformPoints(const cMatrix2& m, const cVector2* in, cVector2* out, std::size_t count) {
    switch (chosenForm().load(std::memory_order_relaxed)) {
#if VANTREL_HAVE_AVX2_FORM
        case ArrayForm::avx2:
            return transformPointsAvx2(m, in, out, count);
#endif
#if VANTREL_USE_SSE2
        case ArrayForm::sse2:
            return transformPointsSse2(m, in, out, count);
#endif
        default:
            return transformPointsPortable(m, in, out, count);
    }
}

void transformPoints(const cMatrix3& m, const cVector3* in, cVector3* out, std::size_t count) {
    switch (chosenForm().load(std::memory_order_relaxed)) {
#if VANTREL_HAVE_AVX2_FORM
        case ArrayForm::avx2:
            return transformPointsAvx2(m, in, out, count);
#endif
#if VANTREL_USE_SSE2
        case ArrayForm::sse2:
            return transformPointsSse2(m, in, out, count);
#endif
        default:
            return transformPointsPortable(m, in, out, count);
    }
}

void normalizeEach(cVector2* v, std::size_t count) {
    switch (chosenForm().load(std::memory_order_relaxed)) {
#if VANTREL_HAVE_AVX2_FORM
        case ArrayForm::avx2:
            return normalizeEachAvx2(v, count);
#endif
#if VANTREL_USE_SSE2
        case ArrayForm::sse2:
            return normalizeEachSse2(v, count);
#endif
        default:
            return normalizeEachPortable(v, count);
    }
}

void normalizeEach(cVector3* v, std::size_t count) {
    switch (chosenForm().load(std::memory_order_relaxed)) {
#if VANTREL_HAVE_AVX2_FORM
        case ArrayForm::avx2:
            return normalizeEachAvx2(v, count);
#endif
#if VANTREL_USE_SSE2
        case ArrayForm::sse2:
            return normalizeEachSse2(v, count);
#endif
        default:
            return normalizeEachPortable(v, count);
    }
}
