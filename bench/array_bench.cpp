// The array operations against GLM's loops, inlined, over arrays of 10^3, 10^5 and 10^6 elements: transformPoints
// against out[i] = vec3(M * vec4(in[i], 1)) (and vec2(M * vec3(in[i], 1)) in the plane), normalizeEach against
// v[i] = normalize(v[i]). Both sides get the same matrix and the same points.
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench.h"
#include "geometry/vectortransformation.h"
#include "same_points.h"

namespace {

// n points with coordinates uniform in [−100, 100], the same on both sides, and room for the results.
struct Points : SamePoints {
    std::vector<cVector3> out3;
    std::vector<glm::vec3> glmOut3;
    std::vector<cVector2> out2;
    std::vector<glm::vec2> glmOut2;

    explicit Points(size_t n) : out3(n), glmOut3(n), out2(n), glmOut2(n) {
        std::mt19937 engine(17);
        append(n, engine);
    }
};

// A rotation with a scale and a translation, as cMatrix3 and glm::mat4, and its plane part as cMatrix2 and
// glm::mat3.
struct Transforms {
    cMatrix3 m3 = cMatrix3::rotation(cAxisAngle(0.6f, cVector3(1, 2, 3))) * cMatrix3::scaling(1.5f) *
                  cMatrix3::translation(cVector3(4, -5, 6));
    cMatrix2 m2 = cMatrix2::rotation(0.6f) * cMatrix2::scaling(1.5f) * cMatrix2::translation(cVector2(4, -5));
    glm::mat4 glm3 = glm::transpose(glm::make_mat4(&m3.m[0][0]));
    glm::mat3 glm2 = glm::transpose(glm::make_mat3(&m2.m[0][0]));
};

const Transforms& transforms() {
    static const Transforms t;
    return t;
}

// Runs body once per iteration over the n points, then tells the compiler that the results are read.
template <class Body>
void overPoints(benchmark::State& state, Points& p, Body body) {
    for (auto _ : state) {
        body(p);
        benchmark::DoNotOptimize(&p);
        benchmark::ClobberMemory();
    }
}

using vectortransformation_detail::ArrayForm;

// A contender that runs body with the array operations forced into form, the automatic choice restored after it;
// where the build or processor lacks the form, the row says so and times nothing.
template <class Body>
Contender inForm(ArrayForm form, const char* name, const std::function<Points&()>& get, Body body) {
    return floor(name, [form, get, body](benchmark::State& s) {
        if (!vectortransformation_detail::useArrayForm(form)) {
            s.SkipWithError("the form is not in this build or processor");
            return;
        }
        overPoints(s, get(), body);
        vectortransformation_detail::useArrayForm(ArrayForm::automatic);
    });
}

// The glm loop, then each form of ours as a floor contender: the fastest of them is the floor of the operation.
template <class Body>
std::vector<Contender> withForms(const Contender& glm, const std::function<Points&()>& get, Body body) {
    return {glm, inForm(ArrayForm::sse2, "the SSE2 form", get, body),
            inForm(ArrayForm::avx2, "the AVX2 form", get, body)};
}

void registerArrays(size_t n) {
    // The points of this size, made on first use so that only the sizes that run take memory.
    auto points = std::make_shared<std::unique_ptr<Points>>();
    auto get = [points, n]() -> Points& {
        if (!*points) *points = std::make_unique<Points>(n);
        return **points;
    };
    const std::string size = std::to_string(n);
    const auto items = static_cast<int64_t>(n);
    const auto transform3 = [](Points& p) {
        transformPoints(transforms().m3, p.p3.data(), p.out3.data(), p.p3.size());
    };
    compare("transformPoints cMatrix3 " + size, 0.9, items,
            {"vantrel", [get, transform3](benchmark::State& s) { overPoints(s, get(), transform3); }},
            withForms({"glm loop mat4 * vec4(p, 1)",
                       [get](benchmark::State& s) {
                           overPoints(s, get(), [](Points& p) {
                               const glm::mat4 m = transforms().glm3;
                               for (size_t i = 0; i < p.glmP3.size(); ++i)
                                   p.glmOut3[i] = glm::vec3(m * glm::vec4(p.glmP3[i], 1));
                           });
                       }},
                      get, transform3));
    compare("transformPoints cMatrix2 " + size, 0.9, items,
            {"vantrel",
             [get](benchmark::State& s) {
                 overPoints(s, get(), [](Points& p) {
                     transformPoints(transforms().m2, p.p2.data(), p.out2.data(), p.p2.size());
                 });
             }},
            {{"glm loop mat3 * vec3(p, 1)", [get](benchmark::State& s) {
                  overPoints(s, get(), [](Points& p) {
                      const glm::mat3 m = transforms().glm2;
                      for (size_t i = 0; i < p.glmP2.size(); ++i)
                          p.glmOut2[i] = glm::vec2(m * glm::vec3(p.glmP2[i], 1));
                  });
              }}});
    // In place on both sides; after the first iteration the vectors are of unit length, on both sides alike.
    const auto normalize3 = [](Points& p) { normalizeEach(p.p3.data(), p.p3.size()); };
    compare("normalizeEach cVector3 " + size, 0.85, items,
            {"vantrel", [get, normalize3](benchmark::State& s) { overPoints(s, get(), normalize3); }},
            withForms({"glm loop normalize",
                       [get](benchmark::State& s) {
                           overPoints(s, get(), [](Points& p) {
                               for (glm::vec3& v : p.glmP3) v = glm::normalize(v);
                           });
                       }},
                      get, normalize3));
    compare("normalizeEach cVector2 " + size, 0.85, items,
            {"vantrel",
             [get](benchmark::State& s) {
                 overPoints(s, get(), [](Points& p) { normalizeEach(p.p2.data(), p.p2.size()); });
             }},
            {{"glm loop normalize", [get](benchmark::State& s) {
                  overPoints(s, get(), [](Points& p) {
                      for (glm::vec2& v : p.glmP2) v = glm::normalize(v);
                  });
              }}});
}

}  // namespace

void registerArrayBenchmarks() {
    for (size_t n : {size_t{1000}, size_t{100000}, size_t{1000000}}) registerArrays(n);
}
