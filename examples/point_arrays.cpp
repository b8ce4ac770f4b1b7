// Moves a ring of points with one transform and turns their offsets from the centre into unit directions, each
// array in one call: transformPoints and normalizeEach do to every element exactly what m * p and normalize() do
// to it alone, several elements at a time.
//
// transformPoints may write over its input (out == in); the matrix is read once, before the first point is
// written. A direction whose length counts as zero becomes (1, 0, 0), as normalize() makes it.
#include "geometry/vectortransformation.h"

#include <iostream>
#include <vector>

int main() {
    // Twelve points on a circle of radius 2 about the origin in the plane z = 0, and the origin itself.
    std::vector<cVector3> points;
    points.reserve(13);
    for (int i = 0; i < 12; ++i) points.push_back(cMatrix3::rotationZ(0.5235988f * float(i)) * cVector3(2, 0, 0));
    points.push_back(cVector3(0, 0, 0));

    // Tilt the ring about x and move it to (10, 0, 5), in place.
    const cMatrix3 m = cMatrix3::translation(cVector3(10, 0, 5)) * cMatrix3::rotationX(0.7f);
    const std::vector<cVector3> before = points;
    transformPoints(m, points.data(), points.data(), points.size());

    // The offsets from the new centre, normalised in one call; the centre's own offset is zero.
    const cVector3 centre = m * cVector3(0, 0, 0);
    std::vector<cVector3> directions;
    directions.reserve(points.size());
    for (const cVector3& p : points) directions.push_back(p - centre);
    normalizeEach(directions.data(), directions.size());

    int same = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const cVector3 one = m * before[i];
        const cVector3 unit = (points[i] - centre).normalized();
        same += one.x() == points[i].x() && one.y() == points[i].y() && one.z() == points[i].z() &&
                unit.x() == directions[i].x() && unit.y() == directions[i].y() && unit.z() == directions[i].z();
    }
    std::cout << "point 3 moved to " << points[3] << ", direction " << directions[3] << '\n';
    std::cout << "the centre's own direction: " << directions.back() << '\n';
    std::cout << same << " of " << points.size() << " elements as the single operations give them\n";
    return 0;
}
