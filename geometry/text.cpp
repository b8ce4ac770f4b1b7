// The plain-text stream form: every << and >> of the geometry types, and the guard that switches digit grouping off.

#include "geometry/quaternion.h"
#include "geometry/vectortransformation.h"

#include <istream>
#include <iterator>
#include <limits>
#include <locale>
#include <ostream>
#include <string>

namespace {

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

// Whether c, a character of the buffer or its end, is the letter `lower` in either case.
bool isLetter(int c, char lower) {
    using traits = std::char_traits<char>;
    return c == traits::to_int_type(lower) || c == traits::to_int_type(static_cast<char>(lower - 'a' + 'A'));
}

// Whether c may stand between the parentheses of nan(...): a digit, a Latin letter or _, as strtod takes them.
bool isNanSequenceChar(int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// Consumes the letters of word in either case from the buffer, whose next character is c, leaving c at the
// character after them; false at the first letter that differs, which stays in the buffer.
bool consumeLetters(std::streambuf& buffer, int& c, const char* word) {
    for (; *word != '\0'; ++word) {
        if (!isLetter(c, *word)) return false;
        c = buffer.snextc();
    }
    return true;
}

// Extracts a float as `in >> field` does, and also the spellings of the infinities and NaN that strtod takes: inf,
// infinity, nan and nan(n-char-sequence), every letter in either case, after a sign or none; the sequence in the
// parentheses (digits, letters and _) is read and dropped, the NaN is the quiet one with the sign read. Other text
// fails as before, stores what the extraction stores (0 where no number was read, ±FLT_MAX for one out of float
// range) and consumes what it consumes, except that a failed spelling (as "inx", "infinite" or "nan(1") loses the
// characters read up to the failure: a stream cannot be relied on to take back more than one.
//
// Where the stream buffer throws (a failing device), badbit is set as the stream's own extraction sets it, the
// field keeps its value, and the exception goes on only when badbit is in exceptions().
void readFloat(std::istream& in, float& field) {
    const std::istream::sentry ready(in);  // skips white space unless noskipws is set; fails at the end
    if (!ready) return;
    std::ios_base::iostate state = std::ios_base::goodbit;
    try {
        std::streambuf& buffer = *in.rdbuf();
        int c = buffer.sgetc();
        const bool negative = c == '-';
        const bool sign = negative || c == '+';
        if (sign) c = buffer.snextc();
        if (isLetter(c, 'i') || isLetter(c, 'n')) {
            const bool infinite = isLetter(c, 'i');
            bool spelled = consumeLetters(buffer, c, infinite ? "inf" : "nan");
            if (spelled && infinite && isLetter(c, 'i')) spelled = consumeLetters(buffer, c, "inity");
            if (spelled && !infinite && c == '(') {
                c = buffer.snextc();
                while (isNanSequenceChar(c)) c = buffer.snextc();
                spelled = c == ')';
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
    } catch (...) {
        // With badbit in exceptions(), setstate throws ios_base::failure, which gives way to the buffer's exception.
        try {
            in.setstate(std::ios_base::badbit);
        } catch (const std::ios_base::failure&) {
        }
        if ((in.exceptions() & std::ios_base::badbit) != 0) throw;
        return;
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

// -- Text stream form of the quaternion --

std::ostream& operator<<(std::ostream& out, const cQuaternion& q) {
    const float components[4] = {q.w(), q.x(), q.y(), q.z()};
    return writeFloats(out, components, 4);
}

std::istream& operator>>(std::istream& in, cQuaternion& q) {
    // Read over a copy, so that the components after a failed extraction keep their values.
    float components[4] = {q.w(), q.x(), q.y(), q.z()};
    readFloats(in, components, 4);
    q = cQuaternion(components[0], components[1], components[2], components[3]);
    return in;
}
