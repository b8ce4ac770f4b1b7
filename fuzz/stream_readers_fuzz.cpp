// Fuzz target for the five stream readers: the input, taken as text, is read into each of cVector2,
// cVector3, cAxisAngle, cMatrix2 and cMatrix3. Every reader must leave the value's fields, the stream's
// state and its read position exactly as the reference reading below does, starting from the same
// prefilled value (so fields after a failure keep their old values): each field as the stream's own
// extraction reads it, except that the spellings of the infinities and NaN that strtod takes (inf,
// infinity, nan, nan(n-char-sequence), any case, after a sign or none) are read too. A value read
// whole must come back the same after being written and read again, infinities and NaN included.
//
// Runs whose first byte is a multiple of 4 read under a locale that groups digits with a space and
// writes a decimal comma; the readers must take no grouping there (the reference reads under the
// same locale without grouping), and the round trip goes through that locale.
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

namespace {

void require(bool kept, const char* type, const char* promise) {
    if (kept) return;
    std::fprintf(stderr, "reading a %s broke its promise: %s\n", type, promise);
    std::abort();
}

// The reference reading of `input` from `position` on: each field read on its own, the state and
// the position kept as the readers keep them.
struct sReference {
    const std::string& input;
    const std::locale& locale;
    std::size_t position = 0;
    bool failed = false;
    bool ended = false;  // eofbit

    // The stream's own extraction of a T at the position; white space is already skipped.
    template <typename T>
    void extract(T& field) {
        std::istringstream rest(input.substr(position));
        rest.imbue(locale);
        rest >> field;
        failed = rest.fail();
        ended = rest.eof();
        rest.clear();
        position = ended ? input.size() : position + static_cast<std::size_t>(rest.tellg());
    }

    static char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    // Advances p over the letters of word, in either case, as far as they match; false where one differs.
    bool matchLetters(std::size_t& p, const char* word) const {
        for (; *word != '\0'; ++word, ++p)
            if (p == input.size() || lowerCase(input[p]) != *word) return false;
        return true;
    }

    // Skips white space as the extraction's sentry does; false, with failbit and eofbit, at the end.
    bool skipWhiteSpace() {
        while (position < input.size() && std::isspace(static_cast<unsigned char>(input[position]))) ++position;
        if (position < input.size()) return true;
        failed = ended = true;
        return false;
    }

    void readFloat(float& field) {
        if (failed || !skipWhiteSpace()) return;
        std::size_t p = position;
        const bool sign = input[p] == '+' || input[p] == '-';
        const bool negative = input[p] == '-';
        if (sign) ++p;
        const char first = p < input.size() ? lowerCase(input[p]) : '\0';
        if (first == 'i' || first == 'n') {
            const bool infinite = first == 'i';
            bool spelled = matchLetters(p, infinite ? "inf" : "nan");
            if (spelled && infinite && p < input.size() && lowerCase(input[p]) == 'i')
                spelled = matchLetters(p, "inity");
            if (spelled && !infinite && p < input.size() && input[p] == '(') {
                ++p;
                while (p < input.size() && (std::isalnum(static_cast<unsigned char>(input[p])) || input[p] == '_')) ++p;
                spelled = p < input.size() && input[p] == ')';
                if (spelled) ++p;
            }
            position = p;
            ended = position == input.size();
            if (spelled) {
                const float magnitude =
                    infinite ? std::numeric_limits<float>::infinity() : std::numeric_limits<float>::quiet_NaN();
                field = negative ? -magnitude : magnitude;
            } else {
                field = 0;
                failed = true;
            }
        } else if (sign && (first == '+' || first == '-')) {
            position = p;  // the first sign is read, the second ends the number
            field = 0;
            failed = true;
        } else {
            extract(field);
        }
    }

    void readInt(int& field) {
        if (failed || !skipWhiteSpace()) return;
        extract(field);
    }
};

// The prefilled fields in text order, then for a cAxisAngle its dimension, which is stored only
// when its integer was read.
struct sFields {
    std::vector<float> floats;
    bool hasDimension = false;
    int dimension = 0;

    void readFrom(sReference& reference) {
        for (float& f : floats) reference.readFloat(f);
        if (!hasDimension) return;
        int d = 0;
        reference.readInt(d);
        if (!reference.failed) dimension = d;
    }
    std::string text() const {
        std::ostringstream out;
        out.precision(9);
        for (float f : floats) out << f << ' ';
        if (hasDimension) out << dimension;
        return out.str();
    }
};

// `value` and `fields` hold the same prefilled contents.
template <typename T>
void checkReader(const char* type, const std::string& input, bool grouping, T value, sFields fields) {
    const T prefilled = value;
    std::istringstream in(input);
    if (grouping) in.imbue(commaLocale(true));
    in >> value;
    sReference reference{input, grouping ? commaLocale(false) : std::locale::classic()};
    fields.readFrom(reference);
    const std::ios_base::iostate expected = (reference.failed ? std::ios_base::failbit : std::ios_base::goodbit) |
                                            (reference.ended ? std::ios_base::eofbit : std::ios_base::goodbit);
    require(in.rdstate() == expected, type, "stream state as the reference reading leaves it");
    in.clear();
    require(in.tellg() == static_cast<std::streamoff>(reference.position), type,
            "reads exactly the characters of its fields");
    require(words(text(value)) == words(fields.text()), type, "fields as the reference reading gives them");

    if (reference.failed) return;
    // Written and read back, under the locale of the run.
    std::stringstream back;
    if (grouping) back.imbue(commaLocale(true));
    back.precision(9);
    back << value;
    T again = prefilled;
    back >> again;
    require(!back.fail() && text(again) == text(value), type, "written and read back unchanged");
}

// Prefilled fields 101, 102, ... in text order, that is row by row.
std::vector<float> numbered(int count) {
    std::vector<float> fields;
    fields.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) fields.push_back(101.0f + i);
    return fields;
}

// The matrix with the cells of numbered(side * side); its constructors take the cells column by column.
cMatrix2 numberedMatrix2() {
    const std::vector<float> f = numbered(9);
    return cMatrix2(f[0], f[3], f[6], f[1], f[4], f[7], f[2], f[5], f[8]);
}
cMatrix3 numberedMatrix3() {
    const std::vector<float> f = numbered(16);
    float columns[16];
    for (int i = 0; i < 16; ++i) columns[i] = f[(i % 4) * 4 + i / 4];
    return cMatrix3(columns);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const bool grouping = size > 0 && data[0] % 4 == 0;
    checkReader("cVector2", input, grouping, cVector2(101, 102), {{101, 102}});
    checkReader("cVector3", input, grouping, cVector3(101, 102, 103), {{101, 102, 103}});
    checkReader("cAxisAngle", input, grouping, cAxisAngle(0.25f, cVector3(0, 1, 0)), {{0.25f, 0, 1, 0}, true, 3});
    checkReader("cMatrix2", input, grouping, numberedMatrix2(), {numbered(9)});
    checkReader("cMatrix3", input, grouping, numberedMatrix3(), {numbered(16)});
    return 0;
}
