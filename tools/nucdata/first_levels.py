"""First excited levels of natural odd-A nuclides, from the standard
nuclear-level tables, for the nuclides whose level scheme the data file
would otherwise lack: without it the program takes the first excited level
of an odd nucleus outside the built-in lowest-level rows as 0 MeV, which
opens the nucleon inelastic channels at 0 MeV and leaves the gamma
de-excitation of the nucleus without its lowest line.

(A, Z): (E MeV, 2J and parity of the ground state, 2J and parity of the
level). Energies carry the digits the tables give reliably; the level
decays by one gamma to the ground state. Natural odd-A nuclides not listed
here (97Mo, 113Cd, 135Ba, 145Nd, 157Gd, 163Dy, 167Er, 179Hf, 185Re, 187Os,
189Os, 191Ir, 231Pa, 235U) and the odd-odd 138La, 176Lu and 180Ta keep no
level scheme: their lowest levels are not known well enough here, or the
lowest one is an isomer that decays mostly by beta emission, or (235U, at
76.8 eV) lies below the 1 keV of excitation that the gamma de-excitation
drops instead of emitting.

Read by gennucdat.py (two-level blocks of the data file, and the ground
states' spins) and geneexlv.py (the first level of the formula path).
"""

FIRST_LEVELS = {
    (31, 15): (1.2661, 1, 1, 3, 1),
    (33, 16): (0.8410, 3, 1, 1, 1),
    (35, 17): (1.2193, 3, 1, 1, 1),
    (37, 17): (1.7266, 3, 1, 1, 1),
    (41, 19): (0.9805, 3, 1, 1, 1),
    (43, 20): (0.3728, 7, -1, 5, -1),
    (45, 21): (0.0124, 7, -1, 3, 1),
    (49, 22): (1.3817, 7, -1, 3, -1),
    (61, 28): (0.06741, 3, -1, 5, -1),
    (63, 29): (0.6696, 3, -1, 1, -1),
    (65, 29): (0.7706, 3, -1, 1, -1),
    (67, 30): (0.09331, 5, -1, 1, -1),
    (69, 31): (0.3187, 3, -1, 1, -1),
    (73, 32): (0.01328, 9, 1, 5, 1),
    (81, 35): (0.2760, 3, -1, 5, -1),
    (83, 36): (0.009405, 9, 1, 7, 1),
    (85, 37): (0.1512, 5, -1, 3, -1),
    (95, 42): (0.2041, 5, 1, 3, 1),
    (99, 44): (0.08968, 5, 1, 3, 1),
    (101, 44): (0.1272, 5, 1, 3, 1),
    (103, 45): (0.03976, 1, -1, 7, 1),
    (109, 47): (0.08803, 1, -1, 7, 1),
    (111, 48): (0.2454, 1, 1, 5, 1),
    (113, 49): (0.3917, 9, 1, 1, -1),
    (115, 49): (0.3362, 9, 1, 1, -1),
    (115, 50): (0.4973, 1, 1, 3, 1),
    (117, 50): (0.15856, 1, 1, 3, 1),
    (119, 50): (0.02387, 1, 1, 3, 1),
    (121, 51): (0.03713, 5, 1, 7, 1),
    (123, 51): (0.1603, 7, 1, 5, 1),
    (123, 52): (0.1590, 1, 1, 3, 1),
    (125, 52): (0.03549, 1, 1, 3, 1),
    (127, 53): (0.05761, 5, 1, 7, 1),
    (129, 54): (0.03958, 1, 1, 3, 1),
    (131, 54): (0.08019, 3, 1, 1, 1),
    (133, 55): (0.08100, 7, 1, 5, 1),
    (137, 56): (0.2835, 3, 1, 1, 1),
    (139, 57): (0.16586, 7, 1, 5, 1),
    (141, 59): (0.14544, 5, 1, 7, 1),
    (143, 60): (0.7420, 7, -1, 3, -1),
    (147, 62): (0.1212, 7, -1, 5, -1),
    (149, 62): (0.02251, 7, -1, 5, -1),
    (151, 63): (0.02154, 5, 1, 7, 1),
    (153, 63): (0.08337, 5, 1, 7, 1),
    (155, 64): (0.06001, 3, -1, 5, -1),
    (159, 65): (0.05799, 3, 1, 5, 1),
    (161, 66): (0.02565, 5, 1, 5, -1),
    (165, 67): (0.09470, 7, -1, 9, -1),
    (169, 69): (0.00841, 1, 1, 3, 1),
    (171, 70): (0.06673, 1, -1, 3, -1),
    (173, 70): (0.07865, 5, -1, 7, -1),
    (175, 71): (0.1138, 7, 1, 9, 1),
    (177, 72): (0.11295, 7, -1, 9, -1),
    (181, 73): (0.006238, 7, 1, 9, -1),
    (183, 74): (0.04648, 1, -1, 3, -1),
    (187, 75): (0.1342, 5, 1, 7, 1),
    (193, 77): (0.07304, 3, 1, 1, 1),
    (195, 78): (0.09888, 1, -1, 3, -1),
    (201, 80): (0.001565, 3, -1, 1, -1),
}


def level_list(a, z):
    """The nuclide's ground state and first level as rows (E MeV, 2J,
    parity) of a level block."""
    e, jg, pg, j1, p1 = FIRST_LEVELS[(a, z)]
    return [(0.0, jg, pg), (e, j1, p1)]
