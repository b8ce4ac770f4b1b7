// cQuaternion against glm::quat: the product, rotating a point, slerp and the rotation matrix. Both sides get the
// same unit quaternions, points and parameters.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

#include <cmath>
#include <random>
#include <vector>

#include "bench.h"
#include "geometry/quaternion.h"
#include "same_points.h"

namespace {

constexpr size_t kQuaternions = 256;  // pairs of quaternions with a point and a parameter each

// Entry i of a, b, t and the inherited points makes up one set of inputs; glmA and glmB repeat a
// and b value for value.
struct QuaternionData : SamePoints {
    std::vector<cQuaternion> a, b;
    std::vector<glm::quat> glmA, glmB;
    std::vector<float> t;

    QuaternionData() {
        std::mt19937 engine(13);
        std::normal_distribution<double> normal;
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (size_t i = 0; i < 2 * kQuaternions; ++i) {
            // Four independent normal deviates divided by their length give a uniformly
            // distributed unit quaternion, favouring no axis. The division is done in double and
            // rounded to float once, and both sides then receive the same four floats, w first.
            const double c[4] = {normal(engine), normal(engine), normal(engine), normal(engine)};
            const double n = std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + c[3] * c[3]);
            const float w = float(c[0] / n), x = float(c[1] / n), y = float(c[2] / n), z = float(c[3] / n);
            (i % 2 == 0 ? a : b).push_back(cQuaternion(w, x, y, z));
            (i % 2 == 0 ? glmA : glmB).push_back(glm::quat(w, x, y, z));
        }
        // One slerp parameter in [0, 1) for each pair, drawn after the quaternions and before the
        // points from the same engine.
        for (size_t i = 0; i < kQuaternions; ++i) t.push_back(unit(engine));
        append(kQuaternions, engine);
    }
};

const QuaternionData& data() {
    static const QuaternionData d;
    return d;
}

}  // namespace

void registerQuaternionBenchmarks() {
    const auto& d = data();
    // Turns an operation on index i into a benchmark body. op is captured by value because the
    // returned lambda outlives this call; what op itself refers to is the static data, which
    // stays.
    const auto each = [](auto op) { return [op](benchmark::State& s) { storeEach(s, kQuaternions, op); }; };
    compare("cQuaternion product", 1.2, kQuaternions, {"vantrel", each([&](size_t i) { return d.a[i] * d.b[i]; })},
            {{"glm::quat product", each([&](size_t i) { return d.glmA[i] * d.glmB[i]; })}});
    compare("cQuaternion * point", 1.2, kQuaternions, {"vantrel", each([&](size_t i) { return d.a[i] * d.p3[i]; })},
            {{"glm::quat * vec3", each([&](size_t i) { return d.glmA[i] * d.glmP3[i]; })}});
    // The two quaternions of a pair are independent, so about half the pairs have a negative dot
    // product, where glm::slerp negates one of them to go the shorter way. The timing therefore
    // mixes both cases.
    compare("slerp", 1.2, kQuaternions, {"vantrel", each([&](size_t i) { return slerp(d.a[i], d.b[i], d.t[i]); })},
            {{"glm::slerp", each([&](size_t i) { return glm::slerp(d.glmA[i], d.glmB[i], d.t[i]); })}});
    compare("cMatrix3::rotation(q)", 1.2, kQuaternions,
            {"vantrel", each([&](size_t i) { return cMatrix3::rotation(d.a[i]); })},
            {{"glm::mat4_cast", each([&](size_t i) { return glm::mat4_cast(d.glmA[i]); })}});
}
