# The 343-sphere geometry of the navigation benchmark as deck cards, from
# GEOBEGIN to the material assignments: a 7 x 7 x 7 lattice of lead spheres
# (radius 0.7 cm, pitch 2 cm), each its own region, in air split into seven
# layer zones, inside a black-hole sphere.
BEGIN {
  side = 7; pitch = 2.0; r = 0.7; half = side * pitch / 2
  print "GEOBEGIN                                                              COMBNAME"
  print "  0 0 343 spheres"
  n = 0
  for (k = 0; k < side; ++k) for (j = 0; j < side; ++j) for (i = 0; i < side; ++i) {
    ++n
    printf "SPH s%03d %g %g %g %g\n", n, -half + (i + 0.5) * pitch, -half + (j + 0.5) * pitch, -half + (k + 0.5) * pitch, r
  }
  for (k = 0; k < side; ++k) printf "RPP l%d %g %g %g %g %g %g\n", k, -half, half, -half, half, -half + k * pitch, -half + (k + 1) * pitch
  printf "SPH world 0 0 0 %g\n", 3 * half
  printf "RPP cube %g %g %g %g %g %g\n", -half, half, -half, half, -half, half
  print "END"
  print "BLKHOLE 5 -world"
  for (s = 1; s <= n; ++s) printf "B%03d 5 +s%03d\n", s, s
  for (k = 0; k < side; ++k) {
    line = (k == 0 ? "AIR 5" : "    |") " +l" k
    for (s = 1; s <= side * side; ++s) {
      line = line " -s" sprintf("%03d", k * side * side + s)
      if (s % 16 == 0) { print line; line = "   " }
    }
    print line
  }
  print "OUTSIDE 5 +world -cube"
  print "END"
  print "GEOEND"
  print "ASSIGNMA    BLCKHOLE   BLKHOLE"
  print "ASSIGNMA        LEAD      B001      B343"
  print "ASSIGNMA    NITROGEN       AIR"
  print "ASSIGNMA      VACUUM   OUTSIDE"
}
