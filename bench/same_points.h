// Points for the geometry benchmarks that compare with GLM: the same coordinates on both sides.
#ifndef VANTREL_BENCH_SAME_POINTS_H
#define VANTREL_BENCH_SAME_POINTS_H

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <random>
#include <vector>

#include "geometry/vectortransformation.h"

/// Points in space and in the plane as ours and as GLM's, each point's coordinates drawn once for all four.
struct SamePoints {
    std::vector<cVector3> p3;
    std::vector<glm::vec3> glmP3;
    std::vector<cVector2> p2;
    std::vector<glm::vec2> glmP2;

    /// Appends n points with coordinates uniform in [−100, 100] drawn from engine (x, y, z in that order).
    void append(size_t n, std::mt19937& engine) {
        std::uniform_real_distribution<float> coordinate(-100.0f, 100.0f);
        for (size_t i = 0; i < n; ++i) {
            const float x = coordinate(engine), y = coordinate(engine), z = coordinate(engine);
            p3.push_back(cVector3(x, y, z));
            glmP3.push_back(glm::vec3(x, y, z));
            p2.push_back(cVector2(x, y));
            glmP2.push_back(glm::vec2(x, y));
        }
    }
};

#endif  // VANTREL_BENCH_SAME_POINTS_H
