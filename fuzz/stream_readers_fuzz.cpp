// Fuzz target for the five stream readers: the input, taken as text, is read into each of cVector2,
// cVector3, cAxisAngle, cMatrix2 and cMatrix3. Every reader must leave the value's fields, the stream's
// state and its read position exactly as reading the fields one by one with the stream's own
// extraction does, starting from the same prefilled value (so fields after a failure keep their old
// values). A value read whole and finite must come back the same after being written and read again.
#include "geometry/vectortransformation.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

void require(bool kept, const char* type, const char* promise) {
    if (kept) return;
    std::fprintf(stderr, "reading a %s broke its promise: %s\n", type, promise);
    std::abort();
}

// The numbers of a text, split at white space.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> result;
    for (std::string w; in >> w;) result.push_back(w);
    return result;
}

// Nine significant digits give back every float exactly.
template <typename T>
std::string written(const T& value) {
    std::ostringstream out;
    out.precision(9);
    out << value;
    return out.str();
}

std::streamoff readPosition(std::istream& in) {
    in.clear();
    return in.tellg();
}

// The reference reading: the float fields in text order, then for a cAxisAngle its dimension,
// which is stored only when its integer was read.
struct sFields {
    std::vector<float> floats;
    bool hasDimension = false;
    int dimension = 0;

    void readFrom(std::istream& in) {
        for (float& f : floats) in >> f;
        if (!hasDimension) return;
        int d = 0;
        if (in >> d) dimension = d;
    }
    std::string text() const {
        std::ostringstream out;
        out.precision(9);
        for (float f : floats) out << f << ' ';
        if (hasDimension) out << dimension;
        return out.str();
    }
    bool allFinite() const {
        for (float f : floats)
            if (!std::isfinite(f)) return false;
        return true;
    }
};

// `value` and `fields` hold the same prefilled contents.
template <typename T>
void checkReader(const char* type, const std::string& text, T value, sFields fields) {
    const T prefilled = value;
    std::istringstream in(text), reference(text);
    in >> value;
    fields.readFrom(reference);
    require(in.rdstate() == reference.rdstate(), type, "stream state as the field-by-field reading leaves it");
    require(readPosition(in) == readPosition(reference), type, "reads exactly the characters of its fields");
    require(words(written(value)) == words(fields.text()), type, "fields as the field-by-field reading gives them");

    if (reference.fail() || !fields.allFinite()) return;
    T again = prefilled;
    std::istringstream back(written(value));
    back >> again;
    require(!back.fail() && written(again) == written(value), type, "written and read back unchanged");
}

// Prefilled fields 101, 102, ... in text order, that is row by row.
std::vector<float> numbered(int count) {
    std::vector<float> fields;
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
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkReader("cVector2", text, cVector2(101, 102), {{101, 102}});
    checkReader("cVector3", text, cVector3(101, 102, 103), {{101, 102, 103}});
    checkReader("cAxisAngle", text, cAxisAngle(0.25f, cVector3(0, 1, 0)), {{0.25f, 0, 1, 0}, true, 3});
    checkReader("cMatrix2", text, numberedMatrix2(), {numbered(9)});
    checkReader("cMatrix3", text, numberedMatrix3(), {numbered(16)});
    return 0;
}
