// The cameras against GLM's: cMatrix3::lookAt beside glm::lookAt and cMatrix3::perspective beside glm::perspective,
// on the same inputs (eyes, targets and ups as the points of SamePoints; fields of view, aspect ratios and planes
// drawn once for both).
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include <random>
#include <vector>

#include "bench.h"
#include "geometry/vectortransformation.h"
#include "same_points.h"

namespace {

constexpr size_t kCameras = 128;  // each a view or a projection: the results stay in the first-level cache

struct CameraData : SamePoints {
    std::vector<float> fovY, aspect, zNear, zFar;

    // Points 0 … 3·kCameras − 1: the eyes, the targets and the ups, kCameras of each.
    CameraData() {
        std::mt19937 engine(17);
        append(3 * kCameras, engine);
        std::uniform_real_distribution<float> angle(0.2f, 2.5f), ratio(0.5f, 2.5f), near(0.01f, 1.0f),
            far(10.0f, 1000.0f);
        for (size_t i = 0; i < kCameras; ++i) {
            fovY.push_back(angle(engine)), aspect.push_back(ratio(engine));
            zNear.push_back(near(engine)), zFar.push_back(far(engine));
        }
    }
};

const CameraData& data() {
    static const CameraData d;
    return d;
}

}  // namespace

void registerCameraBenchmarks() {
    const auto& d = data();
    const size_t n = kCameras;
    compare("cMatrix3::lookAt", 1.2, n,
            {"vantrel",
             [&](benchmark::State& s) {
                 storeEach(s, n, [&](size_t i) { return cMatrix3::lookAt(d.p3[i], d.p3[n + i], d.p3[2 * n + i]); });
             }},
            {{"glm::lookAt", [&](benchmark::State& s) {
                  storeEach(s, n,
                            [&](size_t i) { return glm::lookAt(d.glmP3[i], d.glmP3[n + i], d.glmP3[2 * n + i]); });
              }}});
    compare("cMatrix3::perspective", 1.2, n,
            {"vantrel",
             [&](benchmark::State& s) {
                 storeEach(s, n, [&](size_t i) {
                     return cMatrix3::perspective(d.fovY[i], d.aspect[i], d.zNear[i], d.zFar[i]);
                 });
             }},
            {{"glm::perspective", [&](benchmark::State& s) {
                  storeEach(s, n,
                            [&](size_t i) { return glm::perspective(d.fovY[i], d.aspect[i], d.zNear[i], d.zFar[i]); });
              }}});
}
