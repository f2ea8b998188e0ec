// Coordinate transformations of the input, as the geometry applies them to
// transformed bodies, lattice cells and the voxel cage. A transformation
// index lies in 1..9999; for any other index every routine does nothing.
#pragma once

namespace zqora {

// Points: add the translation of transformation irot, then rotate.
void dotrsf(int n, double* x, double* y, double* z, int irot);
// Vectors: rotate by transformation irot.
void dortno(int n, double* x, double* y, double* z, int irot);
// Points: the inverse of dotrsf (inverse rotation, then subtract the translation).
void undotr(int n, double* x, double* y, double* z, int irot);
// Vectors: the inverse rotation of transformation irot.
void undrto(int n, double* x, double* y, double* z, int irot);

}  // namespace zqora
