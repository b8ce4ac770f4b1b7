// Sine, cosine and the two-argument arc tangent in double, the same bits on every target: each is a fixed sequence of
// IEEE operations (a minimax polynomial after an argument reduction done in exact steps), where the C libraries'
// functions differ between glibc, musl (WebAssembly) and mingw in the last bit. A quantity that cancels (an Euler
// angle read at gimbal lock, say) would carry that bit into a float result. Internal to the geometry library: the
// quaternion layer computes with these; the older rotations keep the C library's, whose float results they round to.
#ifndef VANTREL_GEOMETRY_DETAIL_TRIGONOMETRY_H
#define VANTREL_GEOMETRY_DETAIL_TRIGONOMETRY_H

namespace vectortransformation_detail {

/// sin(x) within about one unit in the last place for every finite x; NaN for NaN and the infinities.
double sine(double x);
/// cos(x) within about one unit in the last place for every finite x; NaN for NaN and the infinities.
double cosine(double x);
/// atan2(y, x) in [−π, π] within about one unit in the last place, with the usual signs of zero; 0 for (0, 0).
double arcTangent2(double y, double x);

}  // namespace vectortransformation_detail

#endif  // VANTREL_GEOMETRY_DETAIL_TRIGONOMETRY_H
