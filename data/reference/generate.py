#!/usr/bin/env python3
"""Build the default reference database of Brisola as plain SQL.

Reads the published values in sources/*.csv, derives the values that have no
published counterpart (each one marked as an estimate), writes the estimates
and their method to sources/derived_*.csv and the whole database to data.sql.

Usage: python3 data/reference/generate.py     (from any directory)

Standard library only. The output is deterministic: running the script twice
gives byte-identical files.
"""

import csv
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "sources")
OUT_SQL = os.path.join(HERE, "data.sql")

SUMMER = (6, 7, 8)                 # June, July, August
MONTH_COLS = ("GIU", "LUG", "AGO")
DAYS = {6: 30, 7: 31, 8: 31}
# TABFsh and the F_W tables hold one row per month from April to September:
# row 0 April, 1 May, 2 June, 3 July, 4 August, 5 September.
FSH_MONTHS = (4, 5, 6, 7, 8, 9)

SOLAR_CONSTANT = 1367.0            # W/m2

# Latitude bands L1..L6 of the shading-factor tables, represented by their centre.
BAND_LATS = (36, 38, 40, 42, 44, 46)
PUBLISHED_LATS = (44, 46)

# Angle classes of overhangs and fins (rows 0..5) and of obstructions (rows 0..7),
# each represented by its midpoint.
OV_CLASSES = ((0, 15), (15, 30), (30, 37.5), (37.5, 45), (45, 52.5), (52.5, 60))
OB_CLASSES = tuple((5 * i, 5 * i + 5) for i in range(8))

# Latitudes that represent the eleven hour-angle bands of AngOrarioMedioMensile.
HOUR_ANGLE_BAND_LATS = (36.25, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47)

PLACEHOLDER = "Seleziona"


def read_csv(name):
    with open(os.path.join(SRC, name), newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def write_csv(name, header, rows):
    with open(os.path.join(SRC, name), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def fmt(x, nd):
    """A REAL literal with at most nd decimals, always with a decimal point."""
    s = f"{round(x, nd):.{nd}f}".rstrip("0")
    if s.endswith("."):
        s += "0"
    if s == "-0.0":
        s = "0.0"
    return s


def clamp01(x):
    return min(1.0, max(0.0, x))


def lerp_table(points, x):
    """Piecewise-linear interpolation in a list of (x, y) sorted by x."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    raise ValueError(f"{x} outside {points[0][0]}..{points[-1][0]}")


# ---------------------------------------------------------------------------
# Provinces and latitudes


def load_provinces():
    return read_csv("provinces_capoluogo_coords.csv")


def latitude_text_and_number(lat):
    """Latitude rounded to the whole minute: text as a consultant reads it
    (degrees and minutes, as printed in the climatic tables) and the same
    value in decimal degrees rounded to 0.01 deg."""
    minutes = round(lat * 60)
    deg, mins = divmod(minutes, 60)
    return f"{deg}°{mins:02d}'", round(minutes / 60.0, 2)


# ---------------------------------------------------------------------------
# Solar geometry


def declinations():
    rows = read_csv("solar_declination_monthly.csv")
    return {int(r["month"]): (float(r["decl_duffie_beckman_deg"]), int(r["klein_day_of_year"]))
            for r in rows}


def sunset_hour_angle_deg(lat, decl):
    x = -math.tan(math.radians(lat)) * math.tan(math.radians(decl))
    return math.degrees(math.acos(max(-1.0, min(1.0, x))))


def extraterrestrial_daily(lat, month, decl_table):
    """Monthly-mean daily extraterrestrial irradiation on the horizontal, MJ/m2,
    at the recommended average day of the month."""
    decl, n = decl_table[month]
    phi, d = math.radians(lat), math.radians(decl)
    ws = math.radians(sunset_hour_angle_deg(lat, decl))
    e0 = 1 + 0.033 * math.cos(2 * math.pi * n / 365)
    return (24 * 3600 * SOLAR_CONSTANT / math.pi * e0
            * (math.cos(phi) * math.cos(d) * math.sin(ws) + ws * math.sin(phi) * math.sin(d)) / 1e6)


def erbs_monthly_diffuse_fraction(kt, ws_deg):
    """Erbs, Klein & Duffie (1982), monthly-mean diffuse fraction."""
    if ws_deg <= 81.4:
        return 1.391 - 3.560 * kt + 4.189 * kt ** 2 - 2.137 * kt ** 3
    return 1.311 - 3.022 * kt + 3.427 * kt ** 2 - 1.821 * kt ** 3


def linear_fit(xs, ys):
    n = len(xs)
    mx, my = sum(xs) / n, sum(ys) / n
    sxx = sum((x - mx) ** 2 for x in xs)
    sxy = sum((x - mx) * (y - my) for x, y in zip(xs, ys))
    b = sxy / sxx
    return my - b * mx, b


def province_climate(provinces, decl_table):
    """Monthly horizontal irradiation (MJ/m2 per month) and diffuse ratio for
    every province, June to August. Published values where they exist;
    otherwise estimates (see README.md)."""
    coords = {p["sigla"]: float(p["lat_deg"]) for p in provinces}
    pub = {}
    for r in read_csv("irradiation_uni10349_2016_horizontal_partial.csv"):
        m = int(r["month"])
        if m not in SUMMER:
            continue
        lat = float(r["station_lat_deg"]) if r["station_lat_deg"] else coords[r["sigla"]]
        frac = float(r["diffuse_fraction"]) if r["diffuse_fraction"] else None
        pub.setdefault(r["sigla"], {})[m] = (lat, float(r["H_gh_MJ_m2_day"]), frac, r["source_id"])

    # Clearness index K_T = H / H0, fitted per month as a linear function of
    # latitude on the provinces with published irradiation, then limited to
    # the range of K_T seen in those provinces (no extrapolation beyond it).
    kt_model = {}
    for m in SUMMER:
        lats, kts = [], []
        for s in sorted(pub):
            lat, h, _, _ = pub[s][m]
            lats.append(lat)
            kts.append(h / extraterrestrial_daily(lat, m, decl_table))
        a, b = linear_fit(lats, kts)
        kt_model[m] = (a, b, min(kts), max(kts))

    # Diffuse ratio: Erbs correlation scaled by one factor, fitted (least
    # squares through the origin) on the published diffuse ratios.
    num = den = 0.0
    for s in sorted(pub):
        for m in SUMMER:
            lat, h, frac, _ = pub[s][m]
            if frac is None:
                continue
            kt = h / extraterrestrial_daily(lat, m, decl_table)
            e = erbs_monthly_diffuse_fraction(kt, sunset_hour_angle_deg(lat, decl_table[m][0]))
            num += frac * e
            den += e * e
    erbs_scale = num / den

    def estimated_kt(lat, m):
        a, b, lo, hi = kt_model[m]
        return min(hi, max(lo, a + b * lat))

    def estimated_ratio(lat, m, kt):
        ws = sunset_hour_angle_deg(lat, decl_table[m][0])
        return erbs_scale * erbs_monthly_diffuse_fraction(kt, ws)

    result = []
    for p in provinces:
        s = p["sigla"]
        lat = coords[s]
        entry = {"sigla": s, "H": {}, "r": {}, "H_src": {}, "r_src": {}}
        for m in SUMMER:
            if s in pub:
                _, h, frac, src = pub[s][m]
                entry["H"][m] = round(h * DAYS[m], 1)
                entry["H_src"][m] = f"published {src}"
                kt = h / extraterrestrial_daily(lat, m, decl_table)
                if frac is not None:
                    entry["r"][m] = frac
                    entry["r_src"][m] = f"published {src}"
                else:
                    entry["r"][m] = round(estimated_ratio(lat, m, kt), 3)
                    entry["r_src"][m] = "estimated: scaled Erbs correlation at published K_T"
            else:
                kt = estimated_kt(lat, m)
                h = kt * extraterrestrial_daily(lat, m, decl_table)
                entry["H"][m] = round(h * DAYS[m], 1)
                entry["H_src"][m] = "estimated: K_T(latitude) x H0"
                entry["r"][m] = round(estimated_ratio(lat, m, kt), 3)
                entry["r_src"][m] = "estimated: scaled Erbs correlation at estimated K_T"
        result.append(entry)
    return result, kt_model, erbs_scale


# ---------------------------------------------------------------------------
# Shading in use (F_sh) and glass exposure correction (F_W)


def fsh_rows():
    """Rows April..September, columns SUD EST OVEST SE SO PORIZZ SUDI ESTI OVESTI SEI SOI."""
    table = {int(r["month"]): r for r in read_csv("fsh_with_fraction_shading_in_use.csv")}
    out, derived = [], []
    for m in FSH_MONTHS:
        r = table[m]
        s, e, w = float(r["S"]), float(r["E"]), float(r["W"])
        se, so = (s + e) / 2, (s + w) / 2       # intermediate orientations: linear interpolation
        horiz = max(s, e, w)                    # estimate: no published value for the horizontal
        vals = [s, e, w, se, so, horiz, s, e, w, se, so]
        out.append(vals)
        derived.append([m, fmt(se, 3), fmt(so, 3), fmt(horiz, 3),
                        "SE/SO interpolated (S+E)/2, (S+W)/2; PORIZZ estimated max(S,E,W)"])
    write_csv("derived_fsh.csv", ["month", "SE", "SO", "PORIZZ_estimated", "method"], derived)
    return out


def fw_rows():
    """Per glass family, rows April..September, columns SUD E_O SE_SO PORIZZ SUDI E_O_I SE_SO_I."""
    data = {}
    for r in read_csv("glass_angular_correction_Fgl.csv"):
        data[(int(r["month"]), r["glass_type"], r["exposure"])] = float(r["F_gl"])
    tables = {}
    for fam in ("single", "double", "triple"):
        rows = []
        for m in FSH_MONTHS:
            s, eo, h = data[(m, fam, "S")], data[(m, fam, "E/O")], data[(m, fam, "horizontal")]
            seso = (s + eo) / 2
            rows.append([s, eo, seso, h, s, eo, seso])
        tables[fam] = rows
    return tables


# ---------------------------------------------------------------------------
# Shading reduction factors of overhangs, fins and obstructions


def shading_tables():
    """Nine tables {name: (columns, rows)} plus the derived-values log."""
    families = (
        ("TABAGGORIZZ", "shading_Fov_overhangs.csv", "overhang_angle_deg", "Fov", OV_CLASSES,
         ("S", "SE_SO", "E_O", "N")),
        ("TABAGGVERT", "shading_Ffin_fins.csv", "fin_angle_deg", "Ffin", OV_CLASSES,
         ("S", "SE_SO", "E_O", "NE_NO", "N")),
        ("TABOSTR", "shading_Fhor_obstructions.csv", "horizon_angle_deg", "Fhor", OB_CLASSES,
         ("S", "SE_SO", "E_O")),
    )
    month_suffix = {6: "GIU", 7: "LUG", 8: "AGO"}
    tables, log = {}, []
    for prefix, fname, angle_col, val_col, classes, exps in families:
        curves = {}
        for r in read_csv(fname):
            key = (int(r["lat_deg"]), int(r["month"]), r["exposure"])
            curves.setdefault(key, []).append((float(r[angle_col]), float(r[val_col])))
        for k in curves:
            curves[k].sort()

        def published(lat, m, exp, angle):
            """Factor at a published latitude; intermediate exposures interpolated
            linearly between the neighbouring published ones."""
            if exp == "SE_SO":
                return (published(lat, m, "S", angle) + published(lat, m, "E_O", angle)) / 2
            if exp == "NE_NO":
                return (published(lat, m, "E_O", angle) + published(lat, m, "N", angle)) / 2
            name = {"S": "S", "E_O": "E/O", "N": "N"}[exp]
            return lerp_table(curves[(lat, m, name)], angle)

        for m in SUMMER:
            cols = [f"L{b + 1}{e}" for b in range(len(BAND_LATS)) for e in exps]
            rows = []
            for ci, (lo, hi) in enumerate(classes):
                mid = (lo + hi) / 2
                row = []
                for lat in BAND_LATS:
                    for e in exps:
                        f44 = published(44, m, e, mid)
                        f46 = published(46, m, e, mid)
                        if lat in PUBLISHED_LATS:
                            v = f44 if lat == 44 else f46
                            how = ("published, interpolated at class midpoint" if e in ("S", "E_O", "N")
                                   else "published, exposure and angle interpolated")
                        else:
                            # No summer values south of 44 N: linear extrapolation in
                            # latitude through the 44 and 46 N values, clamped to 0..1.
                            v = clamp01(f44 + (f46 - f44) * (lat - 44) / 2)
                            how = "estimated: extrapolated in latitude from 44/46 N"
                        row.append(v)
                        log.append([prefix + month_suffix[m], ci, f"L{BAND_LATS.index(lat) + 1}{e}",
                                    lat, m, e, fmt(mid, 2), fmt(v, 3), how])
                rows.append(row)
            tables[prefix + month_suffix[m]] = (cols, rows)
    write_csv("derived_shading_factors.csv",
              ["table", "row", "column", "band_lat_deg", "month", "exposure",
               "class_mid_angle_deg", "value", "status"], log)
    return tables, log



# ---------------------------------------------------------------------------
# Provenance of every cell a calculation can read


PUBBLICATO, INTERPOLATO, STIMATO = "pubblicato", "interpolato", "stimato"

# Short id and text of each source of the cells. S-ids are those of
# sources/SOURCES.md; the others name our own derivations.
SOURCE_TEXTS = {
    "S1": "S1: centroide ISTAT del comune capoluogo",
    "S2": "S2: Regione Lombardia, Allegato H (CENED+2.0), che cita UNI 10349-1 e UNI/TS 11300-1",
    "S4": "S4: Roma, UNI 10349:2016 riportata da una relazione tecnica di terzi",
    "S6": "S6: Duffie & Beckman, tabella 1.6.1 (giorno medio di Klein)",
    "S2-INTERP": "S2 interpolato: media delle esposizioni vicine o valore al centro della "
                 "classe di angolo, interpolato linearmente tra gli angoli tabulati",
    "STIMA-KT": "stima Brisola: K_T lineare in latitudine (adattato alle 13 province "
                "pubblicate) per l'irradiazione extraterrestre; errore atteso circa 10 %",
    "STIMA-ERBS": "stima Brisola: correlazione di Erbs-Klein-Duffie scalata sui valori "
                  "lombardi pubblicati",
    "STIMA-OMEGA": "calcolo Brisola: arccos(-tan(lat)·tan(decl)) alla latitudine centrale "
                   "della fascia, non da una tabella pubblicata",
    "STIMA-ORIZZ": "stima Brisola: per il piano orizzontale il massimo delle esposizioni "
                   "S, E, O del mese",
    "STIMA-LAT": "stima Brisola: estrapolazione lineare in latitudine dai valori di 44 e 46 N",
    "TIPICO-UG": "valore tipico di centro vetro, non tratto da una norma",
}


class Provenance:
    """Status and source of each (table, column, row) cell, written as ranges
    of consecutive rows with the same status and source."""

    def __init__(self):
        self.cells = {}
        self.order = []

    def set(self, table, column, row, status, source):
        key = (table, column)
        if key not in self.cells:
            self.cells[key] = {}
            self.order.append(key)
        self.cells[key][row] = (status, source)

    def set_rows(self, table, column, rows, status, source):
        for r in rows:
            self.set(table, column, r, status, source)

    def rows(self):
        out = []
        for table, column in self.order:
            by_row = self.cells[(table, column)]
            start = None
            for r in sorted(by_row):
                if start is not None and r == prev + 1 and by_row[r] == by_row[start]:
                    prev = r
                    continue
                if start is not None:
                    out.append(self._row(table, column, start, prev, by_row[start]))
                start = prev = r
            if start is not None:
                out.append(self._row(table, column, start, prev, by_row[start]))
        return out

    @staticmethod
    def _row(table, column, first, last, status_source):
        status, source = status_source
        return [table, column, first, last, status, source, SOURCE_TEXTS[source]]


def climate_status(text):
    """Status and source id of a status text of derived_province_climate.csv."""
    if text.startswith("published "):
        return PUBBLICATO, text.split()[1]
    if "Erbs" in text:
        return STIMATO, "STIMA-ERBS"
    return STIMATO, "STIMA-KT"


def shading_status(text):
    """Status and source id of a status text of derived_shading_factors.csv."""
    if text.startswith("estimated"):
        return STIMATO, "STIMA-LAT"
    return INTERPOLATO, "S2-INTERP"


def provenance(provinces, climate, fsh_columns, fw_tables, fw_columns, shading_log):
    prov = Provenance()
    n = len(provinces)
    prov.set_rows("TABLATITUDINE", "Latarrotondata", range(n), PUBBLICATO, "S1")
    for table, key in (("RadsolarePORIZZ", "H_src"), ("RapportoProspetto6", "r_src")):
        for m, col in zip(SUMMER, MONTH_COLS):
            for row, c in enumerate(climate):
                prov.set(table, col, row, *climate_status(c[key][m]))
    prov.set_rows("Declinazionemediamensile", "Declinazionemediamensile", range(12),
                  PUBBLICATO, "S6")
    for i in range(len(HOUR_ANGLE_BAND_LATS)):
        prov.set_rows("AngOrarioMedioMensile", f"colonna{i + 1}", range(12), STIMATO, "STIMA-OMEGA")
    prov.set_rows("TABVETROPARAM", "Ug", range(4), STIMATO, "TIPICO-UG")
    prov.set_rows("TABVETROPARAM", "g", range(4), PUBBLICATO, "S2")
    rows = range(len(FSH_MONTHS))
    for col in fsh_columns:
        if col == "PORIZZ":
            prov.set_rows("TABFsh", col, rows, STIMATO, "STIMA-ORIZZ")
        elif col.startswith(("SE", "SO")):
            prov.set_rows("TABFsh", col, rows, INTERPOLATO, "S2-INTERP")
        else:
            prov.set_rows("TABFsh", col, rows, PUBBLICATO, "S2")
    for table in fw_tables:
        for col in fw_columns:
            if col.startswith("SE_SO"):
                prov.set_rows(table, col, rows, INTERPOLATO, "S2-INTERP")
            else:
                prov.set_rows(table, col, rows, PUBBLICATO, "S2")
    for table, row, column, *_, status in shading_log:
        prov.set(table, column, row, *shading_status(status))
    return prov.rows()


# ---------------------------------------------------------------------------
# Templates of the user's own tables (read by brisola-importa)


TEMPLATES = os.path.join(HERE, "templates")


def write_template(name, header, rows):
    """Semicolon-separated UTF-8, as an Italian spreadsheet saves "CSV UTF-8"."""
    os.makedirs(TEMPLATES, exist_ok=True)
    with open(os.path.join(TEMPLATES, name), "w", newline="", encoding="utf-8") as f:
        w = csv.writer(f, delimiter=";", lineterminator="\n")
        w.writerow(header)
        w.writerows(rows)


def decimal_comma(x):
    return str(int(x)) if x == int(x) else f"{x:g}".replace(".", ",")


def write_templates(codes):
    write_template("irradiazione_provincia.csv",
                   ["Provincia"] + [f"Irradiazione {m} [MJ/m²]" for m in MONTH_COLS]
                   + [f"Diffusa/globale {m} [-]" for m in MONTH_COLS],
                   [[c] + [""] * 6 for c in codes])
    rows = []
    for m in MONTH_COLS:
        for e in ("SUD", "EST", "OVEST", "SUD-EST", "SUD-OVEST", "ORIZZONTALE"):
            rows.append(["F_sh", m, e, ""])
    for glass in ("F_W vetro singolo", "F_W vetri doppi", "F_W vetro triplo"):
        for m in MONTH_COLS:
            for e in ("SUD", "EST/OVEST", "SUD-EST/SUD-OVEST", "ORIZZONTALE"):
                rows.append([glass, m, e, ""])
    write_template("fattori_fsh_fw.csv", ["Fattore", "Mese", "Esposizione", "Valore [-]"], rows)
    elements = (
        ("aggetto orizzontale", ("SUD", "SUD-EST/SUD-OVEST", "EST/OVEST", "NORD"), OV_CLASSES),
        ("aggetto verticale", ("SUD", "SUD-EST/SUD-OVEST", "EST/OVEST", "NORD-EST/NORD-OVEST",
                               "NORD"), OV_CLASSES),
        ("ostruzione", ("SUD", "SUD-EST/SUD-OVEST", "EST/OVEST"), OB_CLASSES),
    )
    rows = []
    for element, exposures, classes in elements:
        for m in MONTH_COLS:
            for band in range(1, 7):
                for e in exposures:
                    for lo, hi in classes:
                        rows.append([element, m, f"L{band}", e, decimal_comma(lo),
                                     decimal_comma(hi), ""])
    write_template("fattori_ombreggiatura.csv",
                   ["Elemento", "Mese", "Fascia", "Esposizione", "Angolo da [°]", "Angolo a [°]",
                    "Valore [-]"], rows)

# ---------------------------------------------------------------------------
# SQL output


def q_ident(name):
    return '"' + name.replace('"', '""') + '"'


def q_text(s):
    return "'" + s.replace("'", "''") + "'"


class Sql:
    def __init__(self):
        self.lines = []

    def table(self, name, columns, types, rows):
        cols = ", ".join(f"{q_ident(c)} {t}" for c, t in zip(columns, types))
        self.lines.append(f"CREATE TABLE {q_ident(name)} ({cols});")
        for row in rows:
            cells = ", ".join(self.literal(v) for v in row)
            self.lines.append(f"INSERT INTO {q_ident(name)} VALUES ({cells});")
        self.lines.append("")

    @staticmethod
    def literal(v):
        if v is None:
            return "NULL"
        if isinstance(v, str):
            return q_text(v)
        if isinstance(v, int):
            return str(v)
        return fmt(v, 4)

    def pick_list(self, name, column, entries):
        self.table(name, [column], ["TEXT"], [[e] for e in entries + [PLACEHOLDER]])


def main():
    provinces = load_provinces()
    decl = declinations()
    climate, kt_model, erbs_scale = province_climate(provinces, decl)

    derived = []
    for c in climate:
        for m, col in zip(SUMMER, MONTH_COLS):
            derived.append([c["sigla"], col, fmt(c["H"][m], 1), c["H_src"][m],
                            fmt(c["r"][m], 3), c["r_src"][m]])
    write_csv("derived_province_climate.csv",
              ["sigla", "month", "H_month_MJ_m2", "H_status", "diffuse_ratio", "ratio_status"],
              derived)
    with open(os.path.join(SRC, "derived_fit_parameters.csv"), "w", encoding="utf-8") as f:
        f.write("parameter,month,value\n")
        for m, col in zip(SUMMER, MONTH_COLS):
            a, b, lo, hi = kt_model[m]
            f.write(f"KT_intercept,{col},{a:.5f}\nKT_slope_per_deg,{col},{b:.6f}\n"
                    f"KT_min,{col},{lo:.4f}\nKT_max,{col},{hi:.4f}\n")
        f.write(f"erbs_scale,all,{erbs_scale:.5f}\n")

    sql = Sql()
    sql.lines += ["-- Brisola default reference database.",
                  "-- Generated by data/reference/generate.py from data/reference/sources/*.csv;",
                  "-- do not edit by hand. See data/reference/README.md for what is published",
                  "-- and what is estimated.",
                  "BEGIN TRANSACTION;", ""]

    codes = [p["sigla"] for p in provinces]
    sql.table("Provincie", ["PROV"], ["TEXT"], [[c] for c in codes] + [[PLACEHOLDER]])
    lat_rows = []
    for p in provinces:
        text, num = latitude_text_and_number(float(p["lat_deg"]))
        lat_rows.append([p["sigla"], text, num])
    lat_rows.append([PLACEHOLDER, "", None])
    sql.table("TABLATITUDINE", ["Sigla", "Latitudine", "Latarrotondata"],
              ["TEXT", "TEXT", "REAL"], lat_rows)

    sql.table("RadsolarePORIZZ", list(MONTH_COLS), ["REAL"] * 3,
              [[c["H"][m] for m in SUMMER] for c in climate])
    sql.table("RapportoProspetto6", list(MONTH_COLS), ["REAL"] * 3,
              [[c["r"][m] for m in SUMMER] for c in climate])

    sql.table("Declinazionemediamensile", ["Declinazionemediamensile"], ["REAL"],
              [[decl[m][0]] for m in range(1, 13)])
    sql.table("AngOrarioMedioMensile", [f"colonna{i}" for i in range(1, 12)], ["REAL"] * 11,
              [[round(sunset_hour_angle_deg(lat, decl[m][0]), 2) for lat in HOUR_ANGLE_BAND_LATS]
               for m in range(1, 13)])

    glass_types = ["Vetro singolo chiaro", "Vetro doppio chiaro",
                   "Vetro doppio chiaro con rivestimento a bassa emissività",
                   "Triplo vetro con rivestimento a bassa emissività"]
    sql.pick_list("Tipo_vetro", "Tipo di vetro", glass_types)
    gperp = {r["glass"]: float(r["g_perp"]) for r in read_csv("glass_g_perp_conventional.csv")}
    # Ug: typical centre-of-glass values (not taken from a standard); g: conventional g_perp.
    glass_params = [
        (5.7, gperp["Vetro singolo"]),
        (2.8, gperp["Doppio vetro normale"]),
        (1.6, gperp["Doppio vetro con rivestimento basso emissivo"]),
        (1.0, gperp["Triplo vetro con doppio rivestimento basso emissivo"]),
    ]
    sql.table("TABVETROPARAM", ["Ug", "g"], ["REAL", "REAL"], [list(p) for p in glass_params])

    sql.pick_list("Esposizione", "Esposizione",
                  ["SUD", "EST", "OVEST", "SUD-EST", "SUD-OVEST", "P-ORIZZONTALE"])
    sql.pick_list("Opacita", "Opacita", ["Opaco", "Trasparente medio", "Molto trasparente"])
    sql.pick_list("Opacitainclinate", "Opacitainclinate", ["Opaco", "Trasparente medio"])
    sql.pick_list("Colore", "Coloreschermatura", ["bianco", "pastello", "scuro", "nero"])
    sql.pick_list("Posizione_scherm", "Posizione",
                  ["Esterna", "Interna", "Integrata tra due superfici vetrate",
                   "Veneziana interna con alette a 45°", "Veneziana esterna con alette a 45°",
                   "Veneziana integrata con alette a 45°"])

    fsh_cols = ["SUD", "EST", "OVEST", "SE", "SO", "PORIZZ", "SUDI", "ESTI", "OVESTI", "SEI", "SOI"]
    sql.table("TABFsh", fsh_cols, ["REAL"] * 11, fsh_rows())
    fw_cols = ["SUD", "E_O", "SE_SO", "PORIZZ", "SUDI", "E_O_I", "SE_SO_I"]
    fw = fw_rows()
    fw_tables = ["TABFWVETROSINGOLO", "TABFWTUTTIVETRIDOPPI", "TABFWVETROTRIPLO"]
    for name, family in zip(fw_tables, ("single", "double", "triple")):
        sql.table(name, fw_cols, ["REAL"] * 7, fw[family])

    shading, shading_log = shading_tables()
    for name, (cols, rows) in shading.items():
        sql.table(name, cols, ["REAL"] * len(cols), rows)

    # Read by no window: one row per range of consecutive rows (0-based, in rowid
    # order) of one column with the same status and source.
    sql.table("Provenienza",
              ["Tabella", "Colonna", "RigaDa", "RigaA", "Stato", "Fonte", "Descrizione"],
              ["TEXT", "TEXT", "INTEGER", "INTEGER", "TEXT", "TEXT", "TEXT"],
              provenance(provinces, climate, fsh_cols, fw_tables, fw_cols, shading_log))

    write_templates(codes)

    sql.lines.append("COMMIT;")
    with open(OUT_SQL, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(sql.lines) + "\n")


if __name__ == "__main__":
    main()
