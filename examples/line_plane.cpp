// Casts three rays from a lamp at (0, 0, 4) and prints where each one meets the floor z = 0,
// and how far above a sloped roof the lamp hangs.
//
// A cPlane is a point and a unit normal. intersectLine takes the line as a cPlane too: its
// point lies on the line and its normal is the line's direction, of any length. A line
// parallel to the plane has no meeting point; the library then returns a point far out
// along the line (billions of units away) instead of dividing by zero.
#include "geometry/vectortransformation.h"

#include <iostream>

int main() {
    const cVector3 lamp(0, 0, 4);
    const cPlane floor(cVector3(0, 0, 0), cVector3::UNIT_Z);

    const cVector3 directions[] = {
        {0, 0, -1},  // straight down
        {1, 2, -2},  // slanting down
        {1, 0, 0},   // level: parallel to the floor
    };
    for (const cVector3& direction : directions) {
        const cPlane ray(lamp, direction);
        std::cout << "ray along " << direction << " meets the floor at " << floor.intersectLine(ray) << '\n';
    }

    // A roof through (0, 0, 3) rising along x at 45 degrees; its normal must have unit length.
    const cPlane roof(cVector3(0, 0, 3), cVector3(-1, 0, 1).normalized());
    std::cout << "the lamp is " << roof.signedDistance(lamp) << " above the roof, whose nearest point is "
              << roof.project(lamp) << '\n';
    return 0;
}
