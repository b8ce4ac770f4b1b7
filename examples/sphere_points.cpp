// Scatters points uniformly on the unit sphere, prints the first few in the geometry
// library's text form ("x y z"), and counts how many lie near the north pole.
//
// A uniform spread puts the fraction (1 − cos a) / 2 of the points within the angle a of
// any direction: for 30 degrees about 6.7 %. The generator is seeded with a fixed number,
// so every run and every platform prints the same points and the same count.
#include "geometry/vectortransformation.h"
#include "random/randomsource.h"

#include <cmath>
#include <iostream>

int main() {
    cRandomSource random(7);
    const int count = 10000;
    const float nearPole = 30.0f * 3.14159265f / 180.0f;  // radians

    int nearNorthPole = 0;
    for (int i = 0; i < count; ++i) {
        float x, y, z;
        random.randomUnitSpherePoint(x, y, z);
        const cVector3 point(x, y, z);
        if (i < 5) std::cout << point << '\n';
        if (angleBetween(point, cVector3::UNIT_Z) < nearPole) ++nearNorthPole;
    }

    const double expected = count * (1.0 - std::cos(nearPole)) / 2.0;
    std::cout << nearNorthPole << " of " << count << " points lie within 30 degrees of the north pole; a uniform spread"
              << " expects " << std::lround(expected) << ".\n";
    return 0;
}
