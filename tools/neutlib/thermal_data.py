#!/usr/bin/env python3
"""Thermal neutron data of the media of the generated multigroup library,
taken from the neutron tables of the periodictable package (2200 m/s
values) and its isotope masses and abundances:

    python3 tools/neutlib/thermal_data.py > tools/neutlib/thermal_data.h

Per medium: the atomic mass, the bound scattering cross section, the
capture cross section (the element's absorption), the capture-weighted
Q value of (n,gamma) over the natural isotopes (from the atomic masses),
and the residual nuclei of capture with their shares. Two values are not
in the package and are taken from the standard thermal tables: the split
of nitrogen's absorption into 14N(n,p) 1.83 b and 14N(n,gamma) 0.075 b, and
the 94 % branch of 10B(n,alpha) to the 0.4776 MeV level of lithium-7,
the split of lithium-6's absorption into (n,gamma) 38.5 mb and (n,t) (the
rest, carried as the (n,alpha) channel), the (n,gamma) part of
oxygen-17's absorption, 0.538 mb (the rest is 17O(n,alpha)14C, which
emits no capture photons and leaves no oxygen-18), which weighs that
isotope in oxygen's capture Q value and residual nuclei,
and the fission part of the absorption of uranium-235 (582.6 b) and
plutonium-239 (747 b), the rest being capture. Isotopes without a
scattering value of their own (xenon) take the element's.
"""
import periodictable as pt

AMU_MEV = 931.49410242  # MeV per atomic mass unit

# name, symbol, mass number (0: natural element), second identifier, kind
# (0 ordinary, 1 hydrogen bound in water, 2 free hydrogen)
MEDIA = [
    ("HYDROGEN", "H", 0, 1, 1),
    ("HYDROGEN", "H", 0, -5, 2),
    ("CARBON", "C", 0, -2, 0),
    ("NITROGEN", "N", 0, -2, 0),
    ("OXYGEN", "O", 0, -2, 0),
    ("BORON-10", "B", 10, 10, 0),
    ("SODIUM", "Na", 0, -2, 0),
    ("MAGNESIU", "Mg", 0, -2, 0),
    ("ALUMINUM", "Al", 0, -2, 0),
    ("SILICON", "Si", 0, -2, 0),
    ("POTASSIU", "K", 0, -2, 0),
    ("CALCIUM", "Ca", 0, -2, 0),
    ("IRON", "Fe", 0, -2, 0),
    ("CADMIUM", "Cd", 0, -2, 0),
    ("LEAD", "Pb", 0, -2, 0),
    # The other predefined materials and common elements of shielding,
    # detectors and structures, after the first fifteen so that their
    # medium numbers stay.
    ("HELIUM", "He", 0, -2, 0),
    ("LITHIUM", "Li", 0, -2, 0),
    ("BERYLLIU", "Be", 0, -2, 0),
    ("FLUORINE", "F", 0, -2, 0),
    ("PHOSPHO", "P", 0, -2, 0),
    ("SULFUR", "S", 0, -2, 0),
    ("CHLORINE", "Cl", 0, -2, 0),
    ("ARGON", "Ar", 0, -2, 0),
    ("TITANIUM", "Ti", 0, -2, 0),
    ("CHROMIUM", "Cr", 0, -2, 0),
    ("MANGANES", "Mn", 0, -2, 0),
    ("NICKEL", "Ni", 0, -2, 0),
    ("COPPER", "Cu", 0, -2, 0),
    ("ZINC", "Zn", 0, -2, 0),
    ("ZIRCONIU", "Zr", 0, -2, 0),
    ("SILVER", "Ag", 0, -2, 0),
    ("TIN", "Sn", 0, -2, 0),
    ("BARIUM", "Ba", 0, -2, 0),
    ("TANTALUM", "Ta", 0, -2, 0),
    ("TUNGSTEN", "W", 0, -2, 0),
    ("GOLD", "Au", 0, -2, 0),
    ("MERCURY", "Hg", 0, -2, 0),
    ("BISMUTH", "Bi", 0, -2, 0),
    # Fissile and fertile isotopes, and the xenon isotopes whose capture
    # photons follow level schemes.
    ("U-235", "U", 235, 235, 0),
    ("U-238", "U", 238, 238, 0),
    ("PU-239", "Pu", 239, 239, 0),
] + [("XE-%d" % a, "Xe", a, a, 0) for a in (124, 126, 128, 129, 130, 131, 132, 134, 136)] + [
    # The isotopes whose point-wise data the input may ask for.
    ("LITHIU-6", "Li", 6, 6, 0),
    ("ARGON-40", "Ar", 40, 40, 0),
]
MEDIA = [m + ("",) for m in MEDIA]
MEDIA[0] = MEDIA[0][:5] + ("water-H",)

# Media bound in the solids and liquids that shields and moderators are
# made of, whose thermal groups come from the scattering kernels of
# tools/neutlib/thermal_kernels.h: hydrogen of polyethylene, deuterium of
# heavy water, the carbon of graphite and beryllium metal.
MEDIA += [
    ("HYDROGEN", "H", 0, 11, 1, "polyethylene-H"),
    ("DEUTERIU", "H", 2, 2, 0, "heavywater-D"),
    ("GRAPHITE", "C", 0, -3, 0, "graphite-C"),
    ("BERYLLIU", "Be", 0, -3, 0, "beryllium-Be"),
]

# Every other natural element the package has thermal data for, by atomic
# number, named by the program's element names cut to eight characters.
NAMES = {
    5: "BORON", 10: "NEON", 21: "SCANDIUM", 23: "VANADIUM", 27: "COBALT", 31: "GALLIUM", 32: "GERMANIU",
    33: "ARSENIC", 34: "SELENIUM", 35: "BROMINE", 36: "KRYPTON", 37: "RUBIDIUM", 38: "STRONTIU", 39: "YTTRIUM",
    41: "NIOBIUM", 42: "MOLYBDEN", 44: "RUTHENIU", 45: "RHODIUM", 46: "PALLADIU", 49: "INDIUM", 51: "ANTIMONY",
    52: "TELLURIU", 53: "IODINE", 54: "XENON", 55: "CESIUM", 57: "LANTHANU", 58: "CERIUM", 59: "PRASEODY",
    60: "NEODYMIU", 62: "SAMARIUM", 63: "EUROPIUM", 64: "GADOLINI", 65: "TERBIUM", 66: "DYSPROSI", 67: "HOLMIUM",
    68: "ERBIUM", 69: "THULIUM", 70: "YTTERBIU", 71: "LUTETIUM", 72: "HAFNIUM", 75: "RHENIUM", 76: "OSMIUM",
    77: "IRIDIUM", 78: "PLATINUM", 81: "THALLIUM", 90: "THORIUM", 91: "PROTACTI", 92: "URANIUM",
}
MEDIA += [(NAMES[z], pt.elements[z].symbol, 0, -2, 0, "") for z in sorted(NAMES)]

# Every medium carries a residual-nuclei block: the nuclei its captures
# leave (without one a medium would score no residual nuclei and activate
# nothing). The block lists at most eight residuals: an element with more
# capturing isotopes keeps the eight of the largest shares, in order of A.
MAX_RESIDUALS = 8

N14_NP, N14_NG = 1.83, 0.075  # b, standard thermal values
LI6_NG = 0.0385  # b, standard thermal value; the rest of lithium-6's absorption is (n,t)
O17_NG = 0.000538  # b, standard thermal value; the rest of oxygen-17's absorption is (n,alpha)
LI7_LEVEL, LI7_BRANCH = 0.4776, 0.94  # MeV, share of 10B(n,alpha) to the level
FISSION = {("U", 235): 582.6, ("Pu", 239): 747.0}  # b at 2200 m/s, standard thermal values


def q_capture(el, a):
    """Q value (MeV) of (n,gamma) on isotope a of element el."""
    return (el[a].mass + pt.n.mass - el[a + 1].mass) * AMU_MEV


def isotope_capture(sym, a):
    """(n,gamma) cross section (b) of isotope a of element sym: its
    absorption less the fission, (n,t) and (n,alpha) parts."""
    iso = getattr(pt, sym)[a]
    if sym == "B" and a == 10:
        return 0.0
    if sym == "Li" and a == 6:
        return LI6_NG
    if sym == "O" and a == 17:
        return O17_NG
    if sym == "He" and a == 3:
        return 0.0
    return iso.neutron.absorption - FISSION.get((sym, a), 0.0)


def abundances(el):
    """(A, atom fraction) of the natural isotopes of element el."""
    rows = [(iso.isotope, iso.abundance) for iso in el if iso.abundance > 0]
    total = sum(x for _, x in rows)
    return [(a, x / total) for a, x in rows]


def capture_isotopes(el, a0):
    """(A, share, Q) of the capturing isotopes: one isotope, or the natural
    ones weighted by abundance times capture cross section."""
    if a0:
        return [(a0, 1.0, q_capture(el, a0))]
    rows = []
    for a, x in abundances(el):
        if el[a].neutron.absorption:
            rows.append((a, x * isotope_capture(el.symbol, a), q_capture(el, a)))
    total = sum(r[1] for r in rows)
    if total <= 0:  # no capture at all (natural boron, helium): weigh by absorption
        rows = [(a, x * el[a].neutron.absorption, q) for (a, _, q), (_, x) in zip(rows, abundances(el))]
        total = sum(r[1] for r in rows)
    return [(a, w / total, q) for a, w, q in rows]


def medium_row(name, sym, a0, id2, kind, kernel):
    el = getattr(pt, sym)
    src = el[a0] if a0 else el
    mass = src.mass
    scatter = src.neutron.total if src.neutron.total is not None else el.neutron.total
    absorption = src.neutron.absorption
    capture, np_, na = absorption, 0.0, 0.0
    q_np = q_na = 0.0
    share = dict(abundances(el)) if not a0 else {a0: 1.0}
    # Fission: that of the isotope, or of the fissile isotopes of the element.
    fission = sum(x * FISSION.get((sym, a), 0.0) for a, x in share.items())
    capture -= fission
    if sym == "N":
        capture, np_ = N14_NG, N14_NP
        q_np = (pt.N[14].mass + pt.n.mass - pt.C[14].mass - pt.H[1].mass) * AMU_MEV
    if sym == "He" and not a0:
        # 3He(n,p)3H makes all of helium's absorption.
        capture, np_ = 0.0, absorption
        q_np = (pt.He[3].mass + pt.n.mass - pt.H[3].mass - pt.H[1].mass) * AMU_MEV
    if sym == "Li" and (a0 == 6 or not a0):
        # 6Li(n,t)4He, carried as the (n,alpha) channel (alpha and triton);
        # natural lithium adds the capture of lithium-7.
        x6 = share.get(6, 0.0)
        capture = x6 * LI6_NG + (1.0 - x6) * isotope_capture("Li", 7) if not a0 else LI6_NG
        na = absorption - capture
        q_na = (pt.Li[6].mass + pt.n.mass - pt.H[3].mass - pt.He[4].mass) * AMU_MEV
    if sym == "B":
        capture, na = 0.0, absorption
        q_na = (pt.B[10].mass + pt.n.mass - pt.Li[7].mass - pt.He[4].mass) * AMU_MEV
    isos = capture_isotopes(el, a0)
    q_cap = sum(s * q for _, s, q in isos)
    kept = sorted(sorted(isos, key=lambda r: -r[1])[:MAX_RESIDUALS])
    residuals = [(a + 1, el.number, s) for a, s, _ in kept]
    return (name, el.number, id2, kind, kernel, mass, scatter, capture, np_, na, fission, q_cap, q_np, q_na,
            residuals)


def main():
    rows = [medium_row(*m) for m in MEDIA]
    out = []
    out.append("// Written by tools/neutlib/thermal_data.py from the neutron tables of the")
    out.append("// periodictable package (%s): do not edit." % pt.__version__)
    out.append("#pragma once")
    out.append("")
    out.append("namespace neutlib {")
    out.append("")
    out.append("struct Residual {")
    out.append("  int a, z;")
    out.append("  double share;  // of the captures")
    out.append("};")
    out.append("")
    out.append("struct ThermalData {")
    out.append("  const char* name;")
    out.append("  int z, id2;")
    out.append("  int kind;           // 0 ordinary, 1 bound hydrogen, 2 free hydrogen")
    out.append("  const char* kernel; // thermal scattering kernel of the thermal groups (\"\": free gas)")
    out.append("  double mass;        // atomic mass, u")
    out.append("  double scatter;     // bound scattering cross section, b")
    out.append("  double capture;     // (n,gamma) at 2200 m/s, b")
    out.append("  double np, na;      // (n,p) and (n,alpha) at 2200 m/s, b")
    out.append("  double fission;     // (n,f) at 2200 m/s, b")
    out.append("  double qcap;        // (n,gamma) Q value, MeV (capture-weighted)")
    out.append("  double qnp, qna;    // Q values of (n,p) and (n,alpha), MeV")
    out.append("  int nres;           // residual nuclei of capture listed")
    out.append("  Residual res[8];")
    out.append("};")
    out.append("")
    out.append("constexpr double kNeutronMass = %.11f;  // u" % pt.n.mass)
    out.append("constexpr double kLi7Level = %.4f;  // MeV" % LI7_LEVEL)
    out.append("constexpr double kLi7Branch = %.2f;" % LI7_BRANCH)
    out.append("")
    out.append("constexpr ThermalData kMedia[] = {")
    for (name, z, id2, kind, kernel, mass, sc, cap, np_, na, fis, qc, qnp, qna, res) in rows:
        r = ", ".join("{%d, %d, %.6e}" % (a, zz, s) for a, zz, s in res)
        out.append('    {"%s", %d, %d, %d, "%s", %.10g, %.6g, %.6g, %.6g, %.6g, %.6g, %.6f, %.6f, %.6f, %d, {%s}},'
                   % (name, z, id2, kind, kernel, mass, sc, cap, np_, na, fis, qc, qnp, qna, len(res), r))
    out.append("};")
    out.append("")
    out.append("}  // namespace neutlib")
    print("\n".join(out))


if __name__ == "__main__":
    main()
