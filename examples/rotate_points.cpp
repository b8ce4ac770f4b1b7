// Turns the corners of a square a quarter turn about the z axis, doubles them, and then moves them 10 along x,
// printing each corner before and after in the library's text form ("x y z"). The inverse of the transform takes
// every moved corner back; the rigid inverse, which undoes only turns and moves, does not undo the doubling.
//
// The float nearest π/2 lies a little beyond it, so some cells are off by a few parts in
// 10⁸ (its cosine is about −4.4e−08, not 0), and the corners by as little, which the
// default six digits do not show. Written with nine significant digits, the transform reads
// back into exactly the same cells: nine digits give back every float.
#include "geometry/vectortransformation.h"

#include <iomanip>
#include <iostream>
#include <sstream>

int main() {
    const float quarterTurn = 3.14159265f / 2;
    // Products apply right to left: first the rotation, then the scaling, then the translation.
    const cMatrix3 transform = cMatrix3::translation(cVector3(10, 0, 0)) * cMatrix3::scaling(2) *
                               cMatrix3::rotation(cAxisAngle(quarterTurn, cVector3::UNIT_Z));
    const cMatrix3 undo = transform.inverse();

    const cVector3 corners[] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}};
    for (const cVector3& corner : corners) {
        const cVector3 moved = transform * corner;
        std::cout << corner << "  ->  " << moved << "  ->  back to " << undo * moved << '\n';
    }
    std::cout << "the rigid inverse takes " << transform * corners[0] << " to "
              << transform.rigidInverse() * (transform * corners[0]) << '\n';

    std::stringstream text;
    text << std::setprecision(9) << transform;
    cMatrix3 readBack;
    text >> readBack;
    std::cout << "transform, row by row: " << text.str() << '\n'
              << "read back from that text: " << (readBack == transform ? "the same cells" : "different cells") << '\n';
    return 0;
}
