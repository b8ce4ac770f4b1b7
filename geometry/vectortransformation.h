// Geometry library: 2D and 3D vectors, axis-angle rotations, homogeneous matrices, planes.
#ifndef VANTREL_GEOMETRY_VECTORTRANSFORMATION_H
#define VANTREL_GEOMETRY_VECTORTRANSFORMATION_H

#endif  // VANTREL_GEOMETRY_VECTORTRANSFORMATION_H
