#!/usr/bin/env python3
"""Generator of the built-in tables of the photonuclear cross sections: the
giant-dipole-resonance Lorentzian sets, the Delta-region table, the three
high-energy tables per bound nucleon and the free-proton and free-neutron
photoabsorption tables.

    /usr/bin/python3 tools/xstables/gen_photonuclear_tables.py > src/xsection/photonuclear_tables_data.cpp

Every telling value is kept exactly (the Delta-region table is given whole).
The other values are approximate:

* Lorentzian sets: the element sets of Z = 25, 79, 82 and 90 are the telling
  rows. Manganese, gold and thorium have one natural isotope each (55Mn,
  197Au, 232Th), so their isotope sets are the element rows. 208Pb has the
  standard evaluated set (13.43 MeV, 640 mb, 4.05 MeV). No other element or
  isotope has a set: the systematics apply to them.
* Free proton (96 values on the logarithmic grid 0.155 .. 5.87 GeV, ub): the
  five first values, the Delta(1232) maximum 525.53 ub at node 20 and the
  last value are kept; in between a monotone cubic (in ln E) runs through
  anchor values read off the measured total photoabsorption cross section
  of the proton (threshold rise, the Delta, the second and third resonance
  regions near 0.72 and 1.0 GeV, the fall towards 2.5 GeV); from 2.5 GeV on
  the table follows the high-energy form 147 - 17 ln E + 2.2 ln^2 E that
  the routine blends in from 3.5 GeV, scaled near the top so that it ends
  on the last value.
* Free neutron: the proton table times a ratio that is the constant ratio
  of the five first telling values near threshold, about 0.95 over the
  Delta and its shoulder, lower (0.80 .. 0.85) over the second and third
  resonance regions where the neutron's resonances are weaker, and from
  2.5 GeV the ratio of the neutron's high-energy form to the proton's; the
  five first values and the last one are kept.
* High-energy part per bound proton (sighp1, 100 points 465 .. 200000 MeV,
  mb): a monotone cubic through 0 at 465 MeV and the telling values at 670,
  800 and 1000 MeV; above, the Regge form of the free proton times a factor
  that runs smoothly (in ln E) from the 1000 MeV value to the 7000 MeV
  value, and from there linearly in ln E to the last value.
* Per bound neutron (sighin, 107 points): the same up to 1000 MeV through
  its telling values; above, the proton curve times a ratio rising smoothly
  in ln E from its value at 1000 MeV to 0.9364 (the ratio of the last
  values) at 4500 MeV, constant beyond.
* Proton curve of the deuteron (sighip, 103 points 150 .. 200000 MeV): the
  free-proton cross section scaled so that the curve passes through 0.53 mb
  at 320 MeV; above 1000 MeV the scale runs linearly in ln E to the last
  value at 200000 MeV.
"""
import math

from gen_xstables import pchip as pchip_at

# Lorentzian sets: (Z, A, [(peak MeV, peak mb, width MeV), ...]); A = 0 is
# the element set.
ELEMENT_SETS = [
    (25, 0, [(16.82, 51.4, 4.33), (20.09, 45.2, 4.09)]),
    (79, 0, [(13.73, 502.0, 4.76)]),
    (82, 0, [(13.48, 602.0, 4.2)]),
    (90, 0, [(11.03, 302.0, 2.71), (13.87, 449.0, 4.77)]),
]
ISOTOPE_SETS = [
    (25, 55, ELEMENT_SETS[0][2]),
    (79, 197, ELEMENT_SETS[1][2]),
    (82, 208, [(13.43, 640.0, 4.05)]),
    (90, 232, ELEMENT_SETS[3][2]),
]

DELTA = [
    (87.25, 0), (100, 0.001998), (112.8, 0.007313), (125.5, 0.01235), (138.3, 0.02156), (151, 0.0321),
    (163.8, 0.04293), (176.5, 0.06412), (189.3, 0.08796), (202, 0.1139), (214.8, 0.1426), (227.6, 0.1745),
    (240.3, 0.2097), (253.1, 0.248), (265.8, 0.2818), (278.6, 0.3105), (291.3, 0.3327), (304.1, 0.3496),
    (316.8, 0.3589), (329.6, 0.3636), (342.4, 0.3633), (355.1, 0.3598), (367.9, 0.3535), (380.6, 0.3443),
    (393.4, 0.3323), (406.1, 0.3186), (418.9, 0.3039), (431.6, 0.2894), (444.4, 0.2749), (457.1, 0.2605),
    (465, 0.2515), (480, 0.2345), (490, 0.2233), (500, 0.2121), (510, 0.2009), (520, 0.1898),
    (530, 0.1788), (540, 0.1677), (550, 0.1566), (560, 0.1457), (570, 0.1348), (580, 0.1238),
    (590, 0.113), (600, 0.1022), (610, 0.09177), (620, 0.0814), (630, 0.07113), (640, 0.06125),
    (650, 0.05176), (660, 0.04287), (670, 0.03428), (680, 0.02588), (690, 0.01768), (700, 0.009771),
    (710, 0.002362), (720, 0),
]

MP, MP2 = 0.93827231, 0.880354927712736
MN, MN2 = 0.93956563, 0.8827835730772969
LN0, DLN = math.log(0.155), 0.03825871211709027

PROTON_FIRST = [7.4246, 21.185, 34.636, 48.239, 62.1]
PROTON_PEAK = (20, 525.53)
PROTON_LAST = 124.42
NEUTRON_FIRST = [5.4657, 15.596, 25.497, 35.511, 45.715]
NEUTRON_LAST = 118.03

# Anchors (GeV, ub) of the free proton between the telling values.
PROTON_ANCHORS = [
    (0.20, 118.0), (0.22, 175.0), (0.25, 295.0), (0.28, 420.0), (0.30, 498.0),
    (0.35, 490.0), (0.38, 400.0), (0.40, 330.0), (0.45, 230.0), (0.50, 200.0), (0.55, 198.0),
    (0.60, 208.0), (0.65, 228.0), (0.72, 245.0), (0.80, 205.0), (0.85, 192.0), (0.90, 195.0),
    (1.02, 212.0), (1.10, 182.0), (1.20, 162.0), (1.40, 154.0), (1.60, 148.0), (2.00, 140.0),
]
# Neutron-to-proton ratio anchors (GeV, ratio) between threshold and 2.5 GeV.
NEUTRON_RATIO = [(0.3206, 0.95), (0.50, 0.95), (0.72, 0.85), (1.02, 0.80), (1.50, 0.90)]


def pchip(xs, ys):
    """Monotone piecewise cubic through (xs, ys), as a function of x."""
    return lambda x: pchip_at(xs, ys, x)


def smoothstep(t):
    t = min(max(t, 0.0), 1.0)
    return t * t * (3 - 2 * t)


def high_form(e, neutron):
    """The free nucleon's high-energy form (ub) at e GeV."""
    l = math.log(e)
    f = 147 - 17 * l + 2.2 * l * l
    if neutron:
        f -= max(0.0, 31.9 / math.sqrt(e) - 4.7)
    return f


def regge(e, neutron=False):
    """The free nucleon's Regge form (ub) at e GeV."""
    m, m2 = (MN, MN2) if neutron else (MP, MP2)
    s = 2 * e * m + m2
    return 0.00308 * (35450 + 308 * math.log(s / 28.9444) ** 2) + 32 * s ** -0.458


def node_energy(i):
    return math.exp(LN0 + (i - 1) * DLN)


def proton_table():
    e5 = [node_energy(i) for i in range(1, 6)]
    ep = node_energy(PROTON_PEAK[0])
    pts = list(zip(e5, PROTON_FIRST)) + [(ep, PROTON_PEAK[1])]
    pts += [a for a in PROTON_ANCHORS]
    pts += [(e, high_form(e, False)) for e in (2.5, 3.0, 3.5)]
    pts.sort()
    f = pchip([math.log(x) for x, _ in pts], [y for _, y in pts])
    top = node_energy(96)
    scale_top = PROTON_LAST / high_form(top, False)
    vals = []
    for i in range(1, 97):
        e = node_energy(i)
        if i <= 5:
            v = PROTON_FIRST[i - 1]
        elif i == PROTON_PEAK[0]:
            v = PROTON_PEAK[1]
        elif i == 96:
            v = PROTON_LAST
        elif e <= 3.5:
            v = f(math.log(e))
        else:
            # The high-energy form, scaled from 4.5 GeV so that it ends on the last value.
            t = max(0.0, (e - 4.5) / (top - 4.5))
            v = high_form(e, False) * (1 + (scale_top - 1) * t)
        vals.append(round(v, 3) if i > 5 and i not in (PROTON_PEAK[0], 96) else v)
    return vals


def neutron_table(proton):
    r0 = sum(n / p for n, p in zip(NEUTRON_FIRST, PROTON_FIRST)) / 5
    pts = [(node_energy(5), r0)] + NEUTRON_RATIO
    pts += [(e, high_form(e, True) / high_form(e, False)) for e in (2.5, 3.0, 3.5)]
    f = pchip([math.log(x) for x, _ in pts], [y for _, y in pts])
    top = node_energy(96)
    scale_top = NEUTRON_LAST / high_form(top, True)
    vals = []
    for i in range(1, 97):
        e = node_energy(i)
        if i <= 5:
            v = NEUTRON_FIRST[i - 1]
        elif i == 96:
            v = NEUTRON_LAST
        elif e <= 3.5:
            v = proton[i - 1] * f(math.log(e))
            v = round(v, 3)
        else:
            t = max(0.0, (e - 4.5) / (top - 4.5))
            v = round(high_form(e, True) * (1 + (scale_top - 1) * t), 3)
        vals.append(v)
    return vals


def free_proton(e_gev, table):
    """The free-proton cross section (ub) as the routine forms it."""
    if e_gev <= 0.155:
        return 0.0
    if e_gev < 4.5:
        x = (math.log(e_gev) - LN0) / DLN
        i = int(x)
        w = x - i
        v = (1 - w) * table[i] + w * table[i + 1]
        if e_gev > 3.5:
            u = 4.5 - e_gev
            v = u * v + (1 - u) * high_form(e_gev, False)
        return v
    f = high_form(e_gev, False)
    if e_gev < 75:
        if e_gev > 45:
            w = (75 - e_gev) / 30
            return w * f + (1 - w) * regge(e_gev)
        return f
    return regge(e_gev)


def log_nodes(a, b, n):
    """n + 1 nodes from a to b, equally spaced in ln E (b included)."""
    return [a * (b / a) ** (k / n) for k in range(n + 1)]


def low_part(es, anchors):
    f = pchip([x for x, _ in anchors], [y for _, y in anchors])
    return [f(e) for e in es]


def sighp1():
    es = [465.0] + [470.0 + 10 * k for k in range(54)]  # .. 1000
    es += log_nodes(1000.0, 7000.0, 17)[1:] + log_nodes(7000.0, 200000.0, 28)[1:]
    assert len(es) == 100
    tell = {465.0: 0.0, 670.0: 0.2282, 800.0: 0.2584, 1000.0: 0.23, 7000.0: 0.1224, 200000.0: 0.1173}
    low = low_part([e for e in es if e <= 1000], [(465.0, 0.0), (670.0, 0.2282), (800.0, 0.2584), (1000.0, 0.23)])
    vals = list(low)
    f1, f7 = 0.23 / (regge(1.0) / 1000), 0.1224 / (regge(7.0) / 1000)
    ftop = 0.1173 / (regge(200.0) / 1000)
    for e in es[len(low):]:
        if e <= 7000:
            t = smoothstep(math.log(e / 1000) / math.log(7))
            fac = f1 + (f7 - f1) * t
        else:
            t = math.log(e / 7000) / math.log(200000 / 7000)
            fac = f7 + (ftop - f7) * t
        vals.append(regge(e / 1000) / 1000 * fac)
    return es, [tell.get(e, float(f"{v:.5g}")) for e, v in zip(es, vals)]


def sighin(hp_e, hp_v):
    es = [465.0] + [470.0 + 10 * k for k in range(54)]
    es += log_nodes(1000.0, 4500.0, 12)[1:] + log_nodes(4500.0, 200000.0, 40)[1:]
    assert len(es) == 107
    tell = {465.0: 0.0, 670.0: 0.2005, 800.0: 0.193, 1000.0: 0.1488, 200000.0: 0.10984}
    low = low_part([e for e in es if e <= 1000], [(465.0, 0.0), (670.0, 0.2005), (800.0, 0.193), (1000.0, 0.1488)])
    lhp = [math.log(e) for e in hp_e]

    def proton_at(e):
        x = math.log(e)
        for i in range(len(lhp) - 1):
            if lhp[i] <= x <= lhp[i + 1]:
                w = (x - lhp[i]) / (lhp[i + 1] - lhp[i])
                return (1 - w) * hp_v[i] + w * hp_v[i + 1]
        return hp_v[-1]
    r1, rtop = 0.1488 / 0.23, 0.10984 / 0.1173
    vals = list(low)
    for e in es[len(low):]:
        t = smoothstep(math.log(e / 1000) / math.log(4.5))
        vals.append(proton_at(e) * (r1 + (rtop - r1) * t))
    return es, [tell.get(e, float(f"{v:.5g}")) for e, v in zip(es, vals)]


def sighip(proton):
    es = [150.0 + 10 * k for k in range(86)]  # .. 1000
    es += log_nodes(1000.0, 200000.0, 17)[1:]
    assert len(es) == 103
    s_low = 0.53 / (free_proton(0.320, proton) / 1000)
    s_top = 0.1173 / (free_proton(200.0, proton) / 1000)
    vals = []
    for e in es:
        if e <= 1000:
            s = s_low
        else:
            s = s_low + (s_top - s_low) * math.log(e / 1000) / math.log(200)
        vals.append(free_proton(e / 1000, proton) / 1000 * s)
    tell = {150.0: 0.0, 320.0: 0.53, 200000.0: 0.1173}
    return es, [tell.get(e, float(f"{v:.5g}")) for e, v in zip(es, vals)]


def fmt(v):
    return f"{v:.10g}"


def emit_array(decl, vals, comment, per_line=8):
    print(f"// {comment}")
    print(f"const {decl} = {{")
    for i in range(0, len(vals), per_line):
        print("    " + ", ".join(fmt(v) for v in vals[i:i + per_line]) + ",")
    print("};")
    print()


def main():
    proton = proton_table()
    neutron = neutron_table(proton)
    hp_e, hp_v = sighp1()
    hn_e, hn_v = sighin(hp_e, hp_v)
    hip_e, hip_v = sighip(proton)

    print("// Built-in tables of the photonuclear cross sections, completed from their")
    print("// telling values by tools/xstables/gen_photonuclear_tables.py (which says")
    print("// how; the values that are not telling values are approximate). Do not edit:")
    print("// rerun it.")
    print('#include "xsection/photonuclear_tables.h"')
    print()
    print("namespace zqora {")
    print("namespace phtables {")
    print()
    lor, sets = [], []
    for z, a, members in ELEMENT_SETS + ISOTOPE_SETS:
        sets.append((z, a, len(lor), len(members)))
        lor += members
    print("// Lorentzians of the giant dipole resonance: peak energy (MeV), peak cross")
    print("// section (mb), width (MeV)")
    print(f"const Lorentzian lorentzians[{len(lor)}] = {{")
    for e, s, g in lor:
        print(f"    {{{fmt(e)}, {fmt(s)}, {fmt(g)}}},")
    print("};")
    print()
    print("// Lorentzian sets: Z, A (0: the element), first member, members")
    print(f"const LorentzianSet lorentzian_sets[{len(sets)}] = {{")
    for z, a, first, n in sets:
        print(f"    {{{z}, {a}, {first}, {n}}},")
    print("};")
    print(f"const int n_lorentzian_sets = {len(sets)};")
    print()
    emit_array(f"double delta_energy[{len(DELTA)}]", [e for e, _ in DELTA], "Delta region: energy (MeV)")
    emit_array(f"double delta_sigma[{len(DELTA)}]", [s for _, s in DELTA], "Delta region: cross section per nucleon (mb)")
    emit_array(f"double hp1_energy[{len(hp_e)}]", hp_e, "High-energy part per bound proton: energy (MeV)")
    emit_array(f"double hp1_sigma[{len(hp_v)}]", hp_v, "High-energy part per bound proton (mb)")
    emit_array(f"double hin_energy[{len(hn_e)}]", hn_e, "High-energy part per bound neutron: energy (MeV)")
    emit_array(f"double hin_sigma[{len(hn_v)}]", hn_v, "High-energy part per bound neutron (mb)")
    emit_array(f"double hip_energy[{len(hip_e)}]", hip_e, "Proton curve of the deuteron: energy (MeV)")
    emit_array(f"double hip_sigma[{len(hip_v)}]", hip_v, "Proton curve of the deuteron (mb)")
    emit_array("double free_proton[96]", proton, "Free proton on the logarithmic grid 0.155 .. 5.87 GeV (ub)")
    emit_array("double free_neutron[96]", neutron, "Free neutron on the same grid (ub)")
    print("}  // namespace phtables")
    print("}  // namespace zqora")


if __name__ == "__main__":
    main()
