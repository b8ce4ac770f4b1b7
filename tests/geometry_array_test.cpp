// The array operations in each of their forms, forced in turn, against the single operations element by element:
// every count of elements around the block sizes, in place and out of place, ordinary values and special ones.
#include "geometry/vectortransformation.h"
#include "tests/support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <cpuid.h>
#endif

namespace {

using vectortransformation_detail::ArrayForm;
using vectortransformation_detail::arrayFormInUse;
using vectortransformation_detail::useArrayForm;

const float INF = std::numeric_limits<float>::infinity();
const float NAN_ = std::numeric_limits<float>::quiet_NaN();
const float SUBNORMAL = std::numeric_limits<float>::denorm_min() * 3;
const float BIG = std::numeric_limits<float>::max();
// The float nearest 0.00001, which counts as zero, and the next one up, which does not.
const float BELOW_BOUND = 0.00001f;
const float AT_BOUND = std::nextafter(0.00001f, 1.0f);

// A float of random sign whose magnitude is anywhere from subnormal to near overflow, now and then exactly 0, a
// length at the zero bound, or 2^-30, 1 or 2^30, whose sums cancel often enough to show a change in the order of
// the terms; with specials, also infinities and NaN.
float anyFloat(std::mt19937& engine, bool specials) {
    const float sign = engine() % 2 ? 1.0f : -1.0f;
    switch (engine() % 16) {
        case 0:
            return sign * 0.0f;
        case 1:
        case 2:
        case 3:
            return sign * std::ldexp(1.0f, 30 * static_cast<int>(engine() % 3) - 30);
        case 4:
            return sign * (engine() % 2 ? BELOW_BOUND : AT_BOUND);
        case 5:
            return sign * SUBNORMAL;
        case 6:
            if (specials) return engine() % 2 ? sign * INF : NAN_;
            return sign * BIG;
        default:
            return sign * std::ldexp(std::uniform_real_distribution<float>(1.0f, 2.0f)(engine),
                                     static_cast<int>(engine() % 250) - 125);
    }
}

// The data sets: mostly values of moderate size, so that whole blocks stay in the fast path, with one component in
// twenty from anyFloat, without specials and with them; every component from anyFloat; every component ±2^-30, ±1
// or ±2^30, so that the terms of a sum cancel often.
enum class Data { ordinary, someSpecial, anything, powers };

float someFloat(std::mt19937& engine, Data data) {
    if (data == Data::powers)
        return (engine() % 2 ? 1.0f : -1.0f) * std::ldexp(1.0f, 30 * static_cast<int>(engine() % 3) - 30);
    if (data == Data::anything || engine() % 20 == 0) return anyFloat(engine, data != Data::ordinary);
    return std::uniform_real_distribution<float>(-100.0f, 100.0f)(engine);
}

cVector2 vector2(std::mt19937& engine, Data data) { return {someFloat(engine, data), someFloat(engine, data)}; }
cVector3 vector3(std::mt19937& engine, Data data) {
    return {someFloat(engine, data), someFloat(engine, data), someFloat(engine, data)};
}

bool same(const cVector2& a, const cVector2& b) { return sameFloat(a.x(), b.x()) && sameFloat(a.y(), b.y()); }
bool same(const cVector3& a, const cVector3& b) {
    return sameFloat(a.x(), b.x()) && sameFloat(a.y(), b.y()) && sameFloat(a.z(), b.z());
}

// Every count from 0 past two blocks of the widest form, and one long array.
std::vector<std::size_t> counts() {
    std::vector<std::size_t> c;
    for (std::size_t n = 0; n <= 19; ++n) c.push_back(n);
    c.push_back(1001);
    return c;
}

std::string formName(const ::testing::TestParamInfo<ArrayForm>& info) {
    switch (info.param) {
        case ArrayForm::portable:
            return "portable";
        case ArrayForm::sse2:
            return "sse2";
        case ArrayForm::avx2:
            return "avx2";
        default:
            return "automatic";
    }
}

// Whether this build and processor have the form, judged here rather than asked of the library: the SSE2 form
// wherever the inline kernels use SSE2, the AVX2 one where the library can build it for x86-64 and the processor runs
// it (AVX2 and fused multiply-add), the portable one everywhere.
bool buildHasForm(ArrayForm form) {
    switch (form) {
        case ArrayForm::sse2:
            return VANTREL_USE_SSE2 != 0;
        case ArrayForm::avx2:
#if VANTREL_USE_SSE2 && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
            return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
            return false;
#endif
        default:
            return true;
    }
}

// Each test runs with the array operations forced into one form. A form the build and processor have must be
// taken, or the test fails; only one they lack is skipped, and the library must then refuse it.
class ArrayForms : public ::testing::TestWithParam<ArrayForm> {
protected:
    void SetUp() override {
        const ArrayForm before = arrayFormInUse();
        const bool taken = useArrayForm(GetParam());
        if (buildHasForm(GetParam())) {
            ASSERT_TRUE(taken) << formName({GetParam(), 0}) << " is in this build and processor but was refused";
            // Forcing must take effect, or every instance of these tests tests the same form.
            ASSERT_EQ(arrayFormInUse(), GetParam()) << formName({GetParam(), 0}) << " was taken but is not in use";
        } else {
            ASSERT_FALSE(taken) << formName({GetParam(), 0}) << " is not in this build or processor but was taken";
            ASSERT_EQ(arrayFormInUse(), before) << "a refused form changed the form in use";
            GTEST_SKIP() << formName({GetParam(), 0}) << " is not in this build or processor";
        }
    }
    void TearDown() override { useArrayForm(ArrayForm::automatic); }
};

// Back to the automatic choice: a form of this build and processor, named as itself.
TEST(ArrayFormChoice, AutomaticIsAFormTheBuildHas) {
    ASSERT_TRUE(useArrayForm(ArrayForm::portable));
    ASSERT_TRUE(useArrayForm(ArrayForm::automatic));
    const ArrayForm chosen = arrayFormInUse();
    EXPECT_NE(chosen, ArrayForm::automatic);
    EXPECT_TRUE(buildHasForm(chosen)) << formName({chosen, 0});
    EXPECT_NE(chosen, VANTREL_USE_SSE2 ? ArrayForm::portable : ArrayForm::automatic)
        << "the automatic choice stayed with the portable form forced before it";
}

// For each count and data set: the operation out of place (the input left as it was) and in place, against
// op applied to each element alone.
template <class Vector, class Make, class Single, class Array>
void expectElementwise(Make make, Single single, Array array) {
    std::mt19937 engine(29);
    for (const Data data : {Data::ordinary, Data::someSpecial, Data::anything, Data::powers}) {
        for (const std::size_t n : counts()) {
            std::vector<Vector> in;
            for (std::size_t i = 0; i < n; ++i) in.push_back(make(engine, data));
            const std::vector<Vector> kept = in;
            std::vector<Vector> out(n);
            array(in.data(), out.data(), n);
            array(in.data(), in.data(), n);
            for (std::size_t i = 0; i < n; ++i) {
                const Vector expected = single(kept[i]);
                ASSERT_TRUE(same(out[i], expected)) << "count " << n << " element " << i << " of " << text(kept[i])
                                                    << ": " << text(out[i]) << ", not " << text(expected);
                ASSERT_TRUE(same(in[i], expected)) << "in place, count " << n << " element " << i;
            }
        }
    }
}

// An ordinary transform, then one with its cells from each data set (row 2 or 3 included, which no form reads).
template <class Matrix>
std::vector<Matrix> transforms(const Matrix& ordinary, unsigned seed) {
    std::mt19937 engine(seed);
    std::vector<Matrix> all = {ordinary};
    for (const Data data : {Data::ordinary, Data::powers, Data::anything, Data::someSpecial}) {
        Matrix m;
        for (auto& row : m.m)
            for (float& cell : row) cell = someFloat(engine, data);
        all.push_back(m);
    }
    return all;
}

TEST_P(ArrayForms, TransformPoints3GiveTheSingleTransformsBits) {
    const cMatrix3 ordinary =
        cMatrix3::rotation(cAxisAngle(0.7f, cVector3(1, 2, 3))) * cMatrix3::translation({4, -5, 6});
    for (const cMatrix3& m : transforms(ordinary, 31))
        expectElementwise<cVector3>(
            vector3, [&](const cVector3& p) { return m * p; },
            [&](const cVector3* in, cVector3* out, std::size_t n) { transformPoints(m, in, out, n); });
}

TEST_P(ArrayForms, TransformPoints2GiveTheSingleTransformsBits) {
    for (const cMatrix2& m : transforms(cMatrix2::rotation(0.7f) * cMatrix2::translation({4, -5}), 37))
        expectElementwise<cVector2>(
            vector2, [&](const cVector2& p) { return m * p; },
            [&](const cVector2* in, cVector2* out, std::size_t n) { transformPoints(m, in, out, n); });
}

TEST_P(ArrayForms, NormalizeEachGivesNormalizesBits) {
    // In place only; the out-of-place step of expectElementwise copies in, then normalises the copy.
    const auto normalizeCopy3 = [](const cVector3* in, cVector3* out, std::size_t n) {
        if (out != in) std::copy(in, in + n, out);
        normalizeEach(out, n);
    };
    const auto normalizeCopy2 = [](const cVector2* in, cVector2* out, std::size_t n) {
        if (out != in) std::copy(in, in + n, out);
        normalizeEach(out, n);
    };
    expectElementwise<cVector3>(
        vector3, [](const cVector3& v) { return v.normalized(); }, normalizeCopy3);
    expectElementwise<cVector2>(
        vector2, [](const cVector2& v) { return v.normalized(); }, normalizeCopy2);
}

// The lengths at the edges, each among otherwise ordinary vectors, at every position: the zero bound, lengths that
// overflow a float, and infinite and NaN components. Nine elements give one block of the widest form; 43 put the
// edge in each block of the pipelined loop of normalizeEach in space (the two blocks measured before the loop, those
// measured in it, the last two, divided after it) and in the elements left over after the blocks.
TEST_P(ArrayForms, NormalizeEachTakesEachElementsFallBack) {
    const std::vector<cVector3> edges = {
        {0, 0, 0},     {-0.0f, 0, -0.0f},   {0, BELOW_BOUND, 0},  {0, -AT_BOUND, 0}, {0, 0, SUBNORMAL},
        {BIG, BIG, 0}, {BIG, 0, 0},         {INF, 1, 1},          {1, -INF, INF},    {NAN_, 1, 1},
        {1, 1, NAN_},  {3e-20f, 4e-20f, 0}, {1e19f, 1e19f, 1e19f}};
    for (const std::size_t n : {std::size_t{9}, std::size_t{43}}) {
        for (const cVector3& edge : edges) {
            for (std::size_t at = 0; at < n; ++at) {
                std::vector<cVector3> v3(n, cVector3(1, 2, 3));
                std::vector<cVector2> v2(n, cVector2(1, 2));
                v3[at] = edge;
                v2[at] = cVector2(edge);
                normalizeEach(v3.data(), v3.size());
                normalizeEach(v2.data(), v2.size());
                for (std::size_t i = 0; i < n; ++i) {
                    const cVector3 e3 = i == at ? edge : cVector3(1, 2, 3);
                    const cVector2 e2 = i == at ? cVector2(edge) : cVector2(1, 2);
                    ASSERT_TRUE(same(v3[i], e3.normalized()))
                        << text(edge) << " at " << at << " of " << n << ", element " << i;
                    ASSERT_TRUE(same(v2[i], e2.normalized()))
                        << text(cVector2(edge)) << " at " << at << " of " << n << ", element " << i;
                }
            }
        }
    }
}

// Arrays larger than the last-level cache (more than 32 MB in and out), which take the paths with prefetching and,
// out of place, streaming stores where they pay: out of place with and without them at each of the four alignments
// a cVector3 can have to 16 bytes, in place, and normalizeEach in place, some elements special, against the single
// operations.
TEST_P(ArrayForms, LargeArraysGiveTheSameBits) {
    const std::size_t outOfPlace = (std::size_t(32) << 20) / 2 / sizeof(cVector3) + 5;
    const std::size_t inPlace = (std::size_t(32) << 20) / sizeof(cVector3) + 5;
    std::mt19937 engine(41);
    std::vector<cVector3> in(inPlace);
    for (cVector3& p : in) p = vector3(engine, Data::someSpecial);
    const cMatrix3 m = cMatrix3::rotation(cAxisAngle(0.7f, cVector3(1, 2, 3))) * cMatrix3::translation({4, -5, 6});
    std::vector<cVector3> transformed(inPlace), normalized(inPlace);
    for (std::size_t i = 0; i < inPlace; ++i) {
        transformed[i] = m * in[i];
        normalized[i] = in[i].normalized();
    }
    std::vector<cVector3> out(outOfPlace + 3);
    using vectortransformation_detail::StreamingStores;
    for (const StreamingStores stores : {StreamingStores::always, StreamingStores::never}) {
        vectortransformation_detail::useStreamingStores(stores);
        for (std::size_t offset = 0; offset < 4; ++offset) {
            transformPoints(m, in.data(), out.data() + offset, outOfPlace);
            for (std::size_t i = 0; i < outOfPlace; ++i)
                ASSERT_TRUE(same(out[offset + i], transformed[i]))
                    << (stores == StreamingStores::always ? "streaming" : "cached")
                    << " stores, out of place at offset " << offset << ", point " << i;
        }
    }
    vectortransformation_detail::useStreamingStores(StreamingStores::automatic);
    std::vector<cVector3> v = in;
    transformPoints(m, v.data(), v.data(), v.size());
    for (std::size_t i = 0; i < inPlace; ++i) ASSERT_TRUE(same(v[i], transformed[i])) << "in place, point " << i;
    v = in;
    normalizeEach(v.data(), v.size());
    for (std::size_t i = 0; i < inPlace; ++i) ASSERT_TRUE(same(v[i], normalized[i])) << "normalizeEach, vector " << i;
}

#if defined(__x86_64__)
// Whether the upper halves of the AVX registers are in use (XINUSE bit 2, read with XGETBV 1), or -1 where the
// processor cannot tell. While they are, SSE2 code runs slowly, the caller's included.
int upperHalvesInUse() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d) || (c & bit_OSXSAVE) == 0) return -1;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || (a & 4) == 0) return -1;
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return static_cast<int>((low >> 2) & 1);
}

// Every form returns with the upper halves clear, whatever the count, so that the caller's SSE2 code keeps its
// speed (g++ once left the clearing out of the AVX2 plane transform).
TEST_P(ArrayForms, ReturnWithTheUpperRegisterHalvesClear) {
    if (upperHalvesInUse() < 0) GTEST_SKIP() << "the processor does not report the registers' use (XGETBV 1)";
    const cMatrix3 m3 = cMatrix3::translation({1, 2, 3});
    const cMatrix2 m2 = cMatrix2::translation({1, 2});
    std::vector<cVector3> v3(19, cVector3(1, 2, 3));
    std::vector<cVector2> v2(19, cVector2(1, 2));
    for (std::size_t n = 0; n <= v3.size(); ++n) {
        transformPoints(m3, v3.data(), v3.data(), n);
        EXPECT_EQ(upperHalvesInUse(), 0) << "transformPoints of " << n << " points in space";
        transformPoints(m2, v2.data(), v2.data(), n);
        EXPECT_EQ(upperHalvesInUse(), 0) << "transformPoints of " << n << " points in the plane";
        normalizeEach(v3.data(), n);
        EXPECT_EQ(upperHalvesInUse(), 0) << "normalizeEach of " << n << " vectors in space";
        normalizeEach(v2.data(), n);
        EXPECT_EQ(upperHalvesInUse(), 0) << "normalizeEach of " << n << " vectors in the plane";
    }
}
#endif

INSTANTIATE_TEST_SUITE_P(EachForm, ArrayForms, ::testing::Values(ArrayForm::portable, ArrayForm::sse2, ArrayForm::avx2),
                         formName);

}  // namespace
