#!/usr/bin/env python3
"""Writes demo.sql and demo_pacpe.sql: the demo data set of a fictional public
institution, as plain INSERT statements that run unchanged on SQLite and on
PostgreSQL.

The output is committed; run this again after changing it:
    python3 db/demo/make_demo.py
Everything is deterministic (no random numbers, no clock).
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- helpers

def lit(v):
    if v is None:
        return "NULL"
    if isinstance(v, bool):
        raise TypeError("no booleans in this schema")
    if isinstance(v, int):
        return str(v)
    if isinstance(v, float):
        return repr(v)
    return "'" + str(v).replace("'", "''") + "'"


def d(s):
    """A pure date in the stored form."""
    return s + " 00:00:00"


OUT = []
COUNTS = {}


def ins(table, **cols):
    names = ", ".join(cols)
    vals = ", ".join(lit(v) for v in cols.values())
    OUT.append(f"INSERT INTO {table} ({names}) VALUES ({vals});")
    COUNTS[table] = COUNTS.get(table, 0) + 1


def comment(text):
    OUT.append("")
    OUT.append("-- " + text)


def rtf_escape(text):
    out = []
    for ch in text:
        if ch in "\\{}":
            out.append("\\" + ch)
        elif ord(ch) < 128:
            out.append(ch)
        else:
            out.append("\\'%02x" % ch.encode("cp1252")[0])
    return "".join(out)


class Title(str):
    """A paragraph of a template that stands bold and centred."""


def rtf(*paragraphs, bold_first=False, justified=False):
    """A small RTF document, one \\par per paragraph. Tags stay whole: they are
    plain ASCII and every control word before them ends with a blank. In a
    document with Title paragraphs (or `justified`) those are bold and centred,
    the others justified and spaced."""
    titled = justified or any(isinstance(p, Title) for p in paragraphs)
    parts = []
    for i, p in enumerate(paragraphs):
        t = rtf_escape(p)
        if (bold_first and i == 0) or isinstance(p, Title):
            t = "\\b " + t + "\\b0 "
        if titled:
            t = ("\\pard\\qc " if isinstance(p, Title) else "\\pard\\qj\\sa120 ") + t
        parts.append(t + "\\par ")
    return ("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 "
            + "".join(parts).rstrip() + "}")


AUDIT = dict(ACT_USUA="ADMIN", ACT_HORA="2026-12-01 08:00:00", ACT_ESTA="A")

# ---------------------------------------------------------------- people

FIRST_M = ["CIPRIANO", "ABELARDO", "JULIAN ANDRES", "OSCAR IVAN", "RODRIGO", "FABIAN ENRIQUE",
           "GERMAN", "WILSON", "EDGAR", "NELSON", "MAURICIO", "ANIBAL", "LEONEL", "FERMIN",
           "ISIDRO", "BENIGNO", "DAMIAN", "TEODORO", "ROSENDO", "EUSEBIO", "GUSTAVO ADOLFO",
           "HUMBERTO", "ARCADIO", "LISANDRO", "OCTAVIO", "PRUDENCIO", "SERAFIN", "EVARISTO",
           "CLODOMIRO", "HERIBERTO"]
FIRST_F = ["AURORA", "MARTA CECILIA", "ADRIANA", "BEATRIZ ELENA", "CLAUDIA MILENA",
           "DORA INES", "GLORIA AMPARO", "LILIANA", "NUBIA ESTELA", "OFELIA", "PIEDAD",
           "ROCIO DEL PILAR", "SANDRA PATRICIA", "TERESA", "YOLANDA", "ZORAIDA", "AMELIA",
           "BERENICE", "CELMIRA", "DIGNA ROSA", "ESPERANZA", "FLORALBA", "GRACIELA",
           "HERMINIA", "IMELDA", "JOSEFINA", "LEONOR", "MIRYAM", "NOHORA", "OLGA LUCIA"]
SURNAMES = ["SALCEDO", "ARANGO", "MONSALVE", "TORO", "MEJIA", "RUIZ", "VALDERRAMA",
            "CARDONA", "OSPINA", "BETANCUR", "ZULUAGA", "GALLEGO", "QUINTERO", "RENDON",
            "ARBELAEZ", "CASTAÑO", "LONDOÑO", "PATIÑO", "URIBE", "VILLEGAS", "ECHEVERRI",
            "MONTOYA", "RESTREPO", "AGUDELO", "HOYOS", "JARAMILLO", "LOTERO", "MARULANDA",
            "NARANJO", "OROZCO", "PELAEZ", "SIERRA", "TABARES", "VASCO", "YEPES", "ALZATE",
            "BEDOYA", "CORREA", "DUQUE", "ESCOBAR"]

# Company 1: 60 employees, identifications 79100001 .. 79100060.
EMP1 = {}
for i in range(1, 61):
    female = i % 2 == 0
    first = (FIRST_F if female else FIRST_M)[(i * 7) % 30]
    last = SURNAMES[(i * 3) % 40] + " " + SURNAMES[(i * 11 + 5) % 40]
    EMP1[i] = dict(id=79100000 + i, nom=first, ape=last, sex="F" if female else "M")

# Fixed people the other developers' tests rely on.
EMP1[1].update(nom="HERNANDO", ape="SALCEDO RUIZ", sex="M")            # director general
EMP1[2].update(nom="LUCIA FERNANDA", ape="ARANGO MEJIA", sex="F")      # sub-director HR
EMP1[3].update(nom="ALIRIO", ape="MONSALVE TORO", sex="M")             # sub-director admin.
EMP1[4].update(nom="BEATRIZ ELENA", ape="CARDONA OSPINA", sex=None)    # legal head, no sex
EMP1[10].update(nom="MARIA DE LOS ANGELES CONSTANZA",                  # names over 25 / 40
                ape="VALDERRAMA DE LA TORRE Y ARISTIZABAL MONTOYA", sex="F")

def eid(i):
    return EMP1[i]["id"]

# Company 2: 8 employees, identifications 81200001 .. 81200008.
EMP2 = {}
for i in range(1, 9):
    female = i % 2 == 1
    EMP2[i] = dict(id=81200000 + i,
                   nom=(FIRST_F if female else FIRST_M)[(i * 5 + 3) % 30],
                   ape=SURNAMES[(i * 13 + 2) % 40] + " " + SURNAMES[(i * 17 + 9) % 40],
                   sex="F" if female else "M")

# ---------------------------------------------------------------- organisation

# Tree 1 "OR" of company 1. (RMT_ANIV, RMT_ANTE, NUM_NIVE, COD_NIVE, name)
TREE1 = [
    (1, 0, 1, 1, "DIRECCIÓN GENERAL"),
    (2, 1, 2, 10, "SUBDIRECCIÓN ADMINISTRATIVA Y FINANCIERA"),
    (3, 1, 2, 20, "SUBDIRECCIÓN DE GESTIÓN HUMANA"),
    (4, 1, 2, 30, "SUBDIRECCIÓN TÉCNICA"),
    (5, 2, 3, 101, "GRUPO DE TESORERÍA"),
    (6, 3, 3, 201, "GRUPO DE NÓMINA"),
    (7, 3, 3, 202, "GRUPO DE BIENESTAR Y CAPACITACIÓN"),
    (8, 4, 3, 301, "GRUPO DE PROYECTOS REGIONALES"),
    (9, 99, 3, 302, "OFICINA DE ENLACE DE PUERTO ALDANA"),  # its parent 99 does not exist
]
NODE1 = {r[0]: r for r in TREE1}
LEVEL2_OF = {1: None, 2: 10, 3: 20, 4: 30, 5: 10, 6: 20, 7: 20, 8: 30, 9: 30}

TREE2 = [
    (1, 0, 1, 1, "GERENCIA"),
    (2, 1, 2, 10, "ÁREA DE PRESTACIONES ECONÓMICAS"),
    (3, 1, 2, 20, "ÁREA ADMINISTRATIVA"),
]

# Jobs: code of six characters, the last two the grade.
JOBS1 = [
    ("000901", "DIRECTOR GENERAL", "01", "S"),
    ("006802", "SUBDIRECTOR", "02", "S"),
    ("105004", "ASESOR", "0104", "S"),            # a grade of four characters
    ("222216", "PROFESIONAL ESPECIALIZADO", "16", "S"),
    ("204411", "PROFESIONAL UNIVERSITARIO", "11", "S"),
    ("314412", "TÉCNICO ADMINISTRATIVO", "12", "S"),
    ("440714", "AUXILIAR ADMINISTRATIVO", "14", "S"),
    ("480303", "CONDUCTOR MECÁNICO", "03", "S"),
    ("477001", "OPERARIO DE MANTENIMIENTO", "01", "S"),
    ("219005", "PROFESIONAL DE APOYO", "05", "N"),  # role not active
]
JOBS2 = [
    ("003901", "GERENTE", "01", "S"),
    ("204411", "PROFESIONAL UNIVERSITARIO", "11", "S"),
    ("440714", "AUXILIAR ADMINISTRATIVO", "14", "S"),
]
STAFF_JOBS = ["222216", "204411", "314412", "440714", "480303", "477001", "204411", "314412"]

# ---------------------------------------------------------------- contracts

CONTRACTS = []   # dicts with every NM_CONTR value we set


def contract(company, emp, nro, **kw):
    c = dict(COD_EMPR=company, COD_EMPL=emp["id"], NRO_CONT=nro, TIP_CONT="I",
             FEC_CONT=d("2019-02-01"), FEC_INGR=d("2019-02-01"), FEC_VENC=None,
             IND_SIND="N", COD_CARG="440714", COD_CARE=None, COD_ESCA="CARRE", COD_CENP=1,
             COD_CCOS=100, IND_ACTI="A", FEC_NOMB=d("2019-01-20"), RES_NOMB="0123",
             FEC_POSE=d("2019-02-01"), RES_POSE="0131", COD_MDEJ=None, RES_DEJA=None,
             FEC_DEJA=None, COD_TNOM=1, COD_GPRO=1, TIP_SALA="F", TIP_RETE="1", REG_SALA="N",
             SUE_BASI=2850000.0, FEC_SUEL=d("2026-01-01"), SUE_ANTE=2700000.0,
             COD_ARBO=1, IDE_ARBO="OR" if company == 1 else "FD", COD_NIV1=1, COD_NIV2=20,
             COD_NIV3=201, RMT_NIVE=6, COD_AREA=1, FOL_CONT=None, COD_FREP=None,
             FEC_RESO=None, FEC_REVI=None, FEC_NOVE=None, MAN_TURN="N", COD_GTUR=None,
             MAR_TARJ="N", OBS_ERVA=None)
    c.update(kw)
    CONTRACTS.append(c)
    return c


def place(node):
    n = NODE1[node]
    return dict(RMT_NIVE=node, COD_NIV2=LEVEL2_OF[node], COD_NIV3=n[3] if n[2] == 3 else None)


SALARY = {"000901": 12450000.0, "006802": 9870000.0, "105004": 7650000.0,
          "222216": 6123456.5, "204411": 4567890.75, "314412": 3210000.0,
          "440714": 2450000.0, "480303": 2150000.0, "477001": 1950000.0, "219005": 4100000.0}
ESCA_OF_GPRO = {1: "CARRE", 2: "TRAOF", 3: "PROVI", None: "LIBRE"}

C1 = {}  # employee index -> its active (or last) contract of company 1
for i in range(1, 61):
    e = EMP1[i]
    year = 2010 + (i % 15)
    nro = f"{year}{i:04d}"
    if i == 1:
        kw = dict(COD_CARG="000901", COD_GPRO=None, COD_ESCA="LIBRE", **place(1))
    elif i == 2:
        kw = dict(COD_CARG="006802", COD_GPRO=None, COD_ESCA="LIBRE", **place(3))
    elif i == 3:
        kw = dict(COD_CARG="006802", COD_GPRO=None, COD_ESCA="LIBRE", **place(2))
    elif i == 4:
        kw = dict(COD_CARG="105004", COD_GPRO=1, **place(1))
    else:
        job = STAFF_JOBS[i % len(STAFF_JOBS)]
        gpro = [1, 1, 2, 3][i % 4]
        node = [5, 6, 7, 8, 6, 8][i % 6]
        kw = dict(COD_CARG=job, COD_GPRO=gpro, COD_ESCA=ESCA_OF_GPRO[gpro],
                  COD_TNOM=2 if gpro == 2 else 1, **place(node))
        if gpro == 3:
            kw["FEC_VENC"] = d("2027-06-30")
    kw.setdefault("SUE_BASI", SALARY[kw["COD_CARG"]])
    kw["COD_AREA"] = [1, 2, 3][i % 3]
    kw["FEC_INGR"] = d(f"{year}-{(i % 12) + 1:02d}-01")
    kw["FEC_CONT"] = kw["FEC_INGR"]
    C1[i] = contract(1, e, nro, **kw)

# Particular contracts.
C1[5].update(COD_CARE="RC0001")
C1[6].update(COD_CARE="RC0002")
C1[9].update(RMT_NIVE=9, COD_NIV2=30, COD_NIV3=302)     # node whose parent is missing
C1[11].update(COD_CARG="999999")                        # job unknown in BI_CARGO
C1[12].update(COD_GPRO=None, COD_ESCA="LIBRE")          # no protocol group
C1[14].update(RES_NOMB=" 0457 de 2019  ", FEC_INGR=None)  # padded resolution, no entry date
C1[15].update(COD_AREA=9)                               # area unknown in GN_AREAS
C1[13].update(COD_GPRO=1, COD_ESCA="CARRE", IND_ACTI="A")  # career employee (recruitment)

# Employees 20..24 have an older, ended contract besides the active one.
for i in range(20, 25):
    c = C1[i]
    contract(1, EMP1[i], "2008" + c["NRO_CONT"][4:], FEC_CONT=d("2008-03-01"),
             FEC_INGR=d("2008-03-01"), IND_ACTI="I", FEC_DEJA=d("2012-06-30"),
             RES_DEJA="0612", COD_MDEJ="RENUN", COD_CARG="477001", SUE_BASI=950000.0,
             COD_GPRO=3, COD_ESCA="PROVI", RMT_NIVE=8, COD_NIV2=30, COD_NIV3=301)
# Employee 25 holds two active contracts.
C25b = contract(1, EMP1[25], "2026" + "9025", FEC_CONT=d("2026-07-01"), FEC_INGR=d("2026-07-01"),
                COD_CARG="480303", COD_GPRO=2, COD_ESCA="TRAOF", COD_TNOM=2, SUE_BASI=2150000.0,
                **place(5))

# Employees 50..54 left the institution.
LEAVERS = {
    50: dict(IND_ACTI="R", FEC_DEJA=d("2026-12-15"), RES_DEJA="1180", COD_MDEJ="PENSI",
             FEC_REVI=d("2025-12-16"), FEC_RESO=d("2026-12-01")),
    51: dict(IND_ACTI="I", FEC_DEJA=d("2026-12-20"), RES_DEJA="1195", COD_MDEJ="RENUN",
             FEC_REVI=d("2026-02-01"), FEC_RESO=d("2026-12-10")),
    52: dict(IND_ACTI="R", FEC_DEJA=d("2026-12-31"), RES_DEJA="1201", COD_MDEJ="PENSI",
             FEC_REVI=d("2026-01-01"), FEC_RESO=d("2026-12-18")),
    53: dict(IND_ACTI="I", FEC_DEJA=d("2026-11-15"), RES_DEJA="1102", COD_MDEJ="RENUN",
             FEC_REVI=d("2025-11-16"), FEC_RESO=d("2026-11-05")),
    54: dict(IND_ACTI="I", FEC_DEJA=d("2026-12-05"), RES_DEJA="1170", COD_MDEJ="INSUB",
             FEC_REVI=d("2026-01-10"), FEC_RESO=d("2026-12-01")),
}
for i, kw in LEAVERS.items():
    C1[i].update(kw)

C2 = {}
for i in range(1, 9):
    job = ["003901", "204411", "440714", "204411", "440714", "440714", "204411", "440714"][i - 1]
    node = 1 if i == 1 else (2 if i % 2 else 3)
    C2[i] = contract(2, EMP2[i], f"F{2015 + i}{i:03d}", COD_CARG=job, COD_GPRO=1 if i > 1 else None,
                     COD_ESCA="CARRE" if i > 1 else "LIBRE", RMT_NIVE=node,
                     COD_NIV2=None if node == 1 else (10 if node == 2 else 20), COD_NIV3=None,
                     SUE_BASI={"003901": 8900000.0, "204411": 4100000.0, "440714": 2300000.0}[job],
                     COD_AREA=1)
C2[3].update(COD_CARE="RC0001")   # a related job named differently in company 2

# ---------------------------------------------------------------- write: general tables

def gen_general():
    comment("Suite variables: the institution flag has no company column, so it holds for both companies.")
    ins("GN_DIGIF", COD_VARI="Z0000017", VAL_VARI="S")
    ins("GN_DIGIF", COD_VARI="Z0000001", VAL_VARI="N")

    comment("Companies (no logo blob: not portable between the two databases).")
    ins("GN_EMPRE", COD_EMPR=1, NOM_EMPR="INSTITUTO DEPARTAMENTAL DE EJEMPLO", NIT_EMPR=899999123.0,
        PAI_EMPR="169", BMP_REPO=None, SER_CORR="127.0.0.1", PUE_RTOC=2525, USA_ESSL="N",
        USA_EXCH="S", USA_ETLS="N", USA_GMAI="N", VER_TLSS=12, GRU_EMPR="IDE")
    ins("GN_EMPRE", COD_EMPR=2, NOM_EMPR="FONDO DEPARTAMENTAL DE PENSIONES DE EJEMPLO",
        NIT_EMPR=899999456.0, PAI_EMPR="169", BMP_REPO=None, SER_CORR="127.0.0.1", PUE_RTOC=2525,
        USA_ESSL="N", USA_EXCH="S", USA_ETLS="N", USA_GMAI="N", VER_TLSS=12, GRU_EMPR="IDE")

    comment("Geography of the fictional department of Valdoria.")
    ins("GN_PAISE", COD_PAIS=169, NOM_PAIS="REPÚBLICA DE ORISCA", ABR_PAIS="ORI", IND_PAIS=99,
        COD_MONE=1, **AUDIT)
    for mpio, loca, name in [(0, 0, "VALDORIA"), (1, 0, "SAN TELMO"), (7, 0, "PUERTO ALDANA"),
                             (15, 0, "VILLA ROSALES"), (1, 3, "CORREGIMIENTO LA ESPERANZA")]:
        ins("GN_DIVIP", COD_PAIS=169, COD_DPTO=91, COD_MPIO=mpio, COD_LOCA=loca, NOM_MPIO=name)

    comment("Programs: the three help links of the workspace and the module itself.")
    for prog, path in [("ZNmPacad", "C:\\Zorvan\\Ayuda\\nm\\ZNmPacad.htm"),
                       ("ZNmTprot", "C:\\Zorvan\\Ayuda\\nm\\ZNmTprot.htm"),
                       ("ZBiEmple", "C:\\Zorvan\\Ayuda\\bi\\ZBiEmple.htm"),
                       ("ZNmVexla", "C:\\Zorvan\\Ayuda\\nm\\ZNmVexla.htm")]:
        ins("GN_PROGR", COD_PROG=prog, RUT_PROG=path)

    comment("Users: mailboxes without passwords (the demo server takes mail without authentication).")
    ins("GN_USUAR", COD_USUA="ADMIN", NOM_USUA="ADMINISTRADOR DEL SISTEMA",
        USU_MBOX="nomina@ide.example", PAS_MBOX="", RTE_DESC="Gestión Humana",
        RTE_MAIL="gestionhumana@ide.example")
    ins("GN_USUAR", COD_USUA="NOMINA01", NOM_USUA="ANALISTA DE NÓMINA",
        USU_MBOX="analista.nomina@ide.example", PAS_MBOX="", RTE_DESC="Nómina",
        RTE_MAIL="nomina@ide.example")
    ins("GN_USUAR", COD_USUA="NOMINA02", NOM_USUA="AUXILIAR DE NÓMINA", USU_MBOX="",
        PAS_MBOX="", RTE_DESC=None, RTE_MAIL=None)
    comment("NOMINA02 gets no second body in the documents of company 1.")
    ins("GN_REUSC", COD_EMPR=1, COD_USUA="NOMINA02")

    comment("Mail templates of the appointment mailing.")
    ins("GN_INFNO", COD_EMPR=1, COD_PROG="ZNmVexla", TIP_MAIL="GE", RMT_INFN=1,
        ASU_NTOM="Notificación de nombramiento",
        CUE_RPOM="Cordial saludo. Adjunto encontrará el acto administrativo de su nombramiento.",
        COR_EMPL="S", COR_JEIN="N", COR_JEES="N", TAB_ADIC=None, COL_COL1=None, COL_COL2=None,
        DIA_ANTI=0.0, NOM_INFN="NOMBRAMIENTOS")
    ins("GN_INFNO", COD_EMPR=2, COD_PROG="znmvexla", TIP_MAIL="GE", RMT_INFN=1,
        ASU_NTOM="Notificación", CUE_RPOM="Documento adjunto.", COR_EMPL="N", COR_JEIN="N",
        COR_JEES="N", TAB_ADIC=None, COL_COL1=None, COL_COL2=None, DIA_ANTI=0.0,
        NOM_INFN="NOTIFICACIONES")
    comment("Mail template of the per-employee settlement documents the server mails.")
    ins("GN_INFNO", COD_EMPR=1, COD_PROG="ZNmVexla", TIP_MAIL="LQ", RMT_INFN=2,
        ASU_NTOM="Liquidación definitiva de prestaciones sociales",
        CUE_RPOM="Cordial saludo. Adjunto encontrará la resolución por la cual se reconoce y ordena "
                 "el pago de su liquidación definitiva de prestaciones sociales.",
        COR_EMPL="S", COR_JEIN="N", COR_JEES="N", TAB_ADIC=None, COL_COL1=None, COL_COL2=None,
        DIA_ANTI=0.0, NOM_INFN="LIQUIDACIONES")
    ins("GN_CORNO", COD_EMPR=1, COD_PROG="ZNmVexla", COD_EMPL=float(eid(2)), NOM_EMPL=EMP1[2]["nom"],
        APE_EMPL=EMP1[2]["ape"], DIR_MAIL="lucia.arango@ide.example", TIP_MAIL="GE", RMT_INFN=1)

    comment("Item catalogue: teleworking modes (item type 14 of module 24).")
    ins("GN_ITEMS", COD_EMPR=1, TIP_ITEM=14, COD_MODU=24)
    for code, name in [(1, "TELETRABAJO AUTÓNOMO"), (2, "TELETRABAJO SUPLEMENTARIO"),
                       (3, "TELETRABAJO MÓVIL")]:
        ins("GN_DITEM", COD_EMPR=1, TIP_ITEM=14, COD_ITEM=code, DES_ITEM=name)

    comment("Table counters.")
    ins("GN_CORMT", COD_EMPR=1, NOM_TABL="GN_DLOGF", RMT_MAXI=0)
    ins("GN_CORMT", COD_EMPR=1, NOM_TABL="AC_PLANT", RMT_MAXI=902)

    comment("Areas of the contracts (<<zonries>>).")
    for code, name in [(1, "ZONA URBANA"), (2, "ZONA RURAL"), (3, "ZONA DE RIESGO ALTO")]:
        ins("GN_AREAS", COD_EMPR=1, COD_AREA=code, NOM_AREA=name)
    ins("GN_AREAS", COD_EMPR=2, COD_AREA=1, NOM_AREA="SEDE CENTRAL")


def gen_organisation():
    comment("Organisation trees.")
    for company, tree, ide in [(1, TREE1, "OR"), (2, TREE2, "FD")]:
        for rmt, ante, num, cod, name in tree:
            ins("GN_NIVEL", COD_EMPR=company, COD_ARBO=1, IDE_ARBO=ide, NUM_NIVE=num, COD_NIVE=cod,
                IDE_NIVE=ide, NOM_NIVE=name)
        for rmt, ante, num, cod, name in tree:
            ins("GN_ANIVE", COD_EMPR=company, RMT_ANIV=rmt, RMT_ANTE=ante, COD_ARBO=1, IDE_ARBO=ide,
                COD_NIVE=cod, IDE_NIVE=ide, NUM_NIVE=num)

    comment("Jobs, roles, related jobs, job states.")
    for company, jobs in [(1, JOBS1), (2, JOBS2)]:
        for code, name, grade, roll in jobs:
            ins("BI_CARGO", COD_EMPR=company, COD_CARG=code, NOM_CARG=name, GRA_CARG=grade, ACT_ROLL=roll)
    for role in ["222216", "204411", "314412", "440714", "219005"]:
        ins("BI_ROLES", COD_EMPR=1, NUM_ROLE=role)
    ins("NM_CAREL", COD_EMPR=1, COD_CARE="RC0001", NOM_CARE="COORDINADOR DE GRUPO INTERNO")
    ins("NM_CAREL", COD_EMPR=1, COD_CARE="RC0002", NOM_CARE="ENLACE DE CONTROL INTERNO")
    ins("NM_CAREL", COD_EMPR=2, COD_CARE="RC0001", NOM_CARE="COORDINADOR DE ÁREA")
    for company in (1, 2):
        for code, name in [("CARRE", "CARRERA ADMINISTRATIVA"), ("PROVI", "PROVISIONALIDAD"),
                           ("LIBRE", "LIBRE NOMBRAMIENTO Y REMOCIÓN"), ("TEMPO", "TEMPORAL"),
                           ("TRAOF", "TRABAJADOR OFICIAL")]:
            ins("NM_ESCAR", COD_EMPR=company, COD_ESCA=code, NOM_ESCA=name)

    comment("Payroll classes and protocol groups.")
    for company in (1, 2):
        ins("NM_TNOMI", COD_EMPR=company, COD_TNOM=1, NOM_TNOM="NÓMINA MENSUAL EMPLEADOS PÚBLICOS")
        ins("NM_TNOMI", COD_EMPR=company, COD_TNOM=2, NOM_TNOM="NÓMINA TRABAJADORES OFICIALES")
        ins("NM_TNOMI", COD_EMPR=company, COD_TNOM=3, NOM_TNOM="NÓMINA DE PENSIONADOS")
        ins("NM_GPROT", COD_EMPR=company, COD_GPRO=1, NOM_GPRO="EMPLEADOS DE CARRERA")
        ins("NM_GPROT", COD_EMPR=company, COD_GPRO=2, NOM_GPRO="TRABAJADORES OFICIALES")
        ins("NM_GPROT", COD_EMPR=company, COD_GPRO=3, NOM_GPRO="EMPLEADOS PROVISIONALES")


# Concepts: code -> (name, type, DIA_CONT, CON_REAJ)
CONCEPTS = {
    1: ("SUELDO BÁSICO", "I", None, None),
    20: ("PRIMA DE SERVICIOS", "I", None, 25),
    21: ("PRIMA DE VACACIONES", "I", None, None),
    22: ("VACACIONES EN DINERO", "I", None, None),
    23: ("BONIFICACIÓN POR SERVICIOS", "I", None, None),
    25: ("REAJUSTE PRIMA DE SERVICIOS", "I", None, None),
    30: ("CESANTÍAS", "I", None, None),
    31: ("INTERESES SOBRE CESANTÍAS", "I", None, None),
    60: ("INCAPACIDAD ENFERMEDAD GENERAL", "I", None, None),
    61: ("INCAPACIDAD ACCIDENTE DE TRABAJO", "I", None, None),
    70: ("DESCANSO COMPENSATORIO", "I", None, None),
    101: ("HORA EXTRA DIURNA", "I", None, None),
    102: ("HORA EXTRA NOCTURNA", "I", None, None),
    103: ("RECARGO NOCTURNO", "I", None, None),
    104: ("HORA EXTRA DOMINICAL Y FESTIVA", "I", None, None),
    105: ("RECARGO DOMINICAL Y FESTIVO", "I", None, None),
    110: ("COMPENSATORIOS EN DINERO", "I", None, None),
    111: ("INDEMNIZACIÓN DESCANSOS NO DISFRUTADOS", "I", None, None),
    3001: ("REINTEGRO MAYOR VALOR PAGADO", "E", None, None),
    3504: ("REINTEGRO INCAPACIDADES", "E", None, None),
    4500: ("APORTE SALUD EMPLEADO", "E", None, None),
    4501: ("APORTE PENSIÓN EMPLEADO", "E", None, None),
    4505: ("FONDO DE SOLIDARIDAD PENSIONAL", "E", None, None),
    4506: ("CUOTA SINDICAL", "E", None, None),
    4510: ("RETENCIÓN EN LA FUENTE", "E", None, None),
    4517: ("DESCUENTO POR EMBARGO", "E", None, None),
    4520: ("DESCUENTO PÓLIZA COLECTIVA", "E", None, None),
    4538: ("LIBRANZA BANCO AGRARIO DE ORISCA", "E", None, None),
    4540: ("LIBRANZA COOPERATIVA DEL MAGISTERIO", "E", None, None),
    4550: ("APORTE PATRONAL SALUD", "E", None, None),
    4588: ("APORTE RIESGOS LABORALES", "E", None, None),
    5418: ("DESCUENTO DÍAS NO LABORADOS", "E", None, None),
}
CONCEPTS2 = [1, 20, 101, 102, 103, 110, 111, 4500, 4501]

# Protocols: code -> (name, type, [(concept, POR_PROM)])
PROTOCOLS = {
    10: ("HORAS EXTRAS Y RECARGOS", "P", [(c, 100.0) for c in (101, 102, 103, 104, 105)]),
    11: ("INDEMNIZACIÓN COMPENSATORIOS Y DESCANSOS", "P", [(110, 100.0), (111, 100.0)]),
    20: ("DEVENGADOS LIQUIDACIÓN DEFINITIVA", "P", [(c, 100.0) for c in (1, 20, 21, 22, 23)]),
    21: ("DEDUCCIONES LIQUIDACIÓN DEFINITIVA", "P", [(c, 100.0) for c in (4500, 4501, 4505, 4510)]),
    30: ("BASES DE CESANTÍAS", "C", [(20, 100.0), (25, 100.0), (21, 50.0), (4500, 100.0)]),
}


def gen_payroll_masters():
    comment("Concepts and protocols.")
    for code, (name, typ, dia, reaj) in CONCEPTS.items():
        ins("NM_CONCE", COD_EMPR=1, COD_CONC=code, NOM_CONC=name, TIP_CONC=typ, DIA_CONT=dia, CON_REAJ=reaj)
    for code in CONCEPTS2:
        name, typ, dia, reaj = CONCEPTS[code]
        ins("NM_CONCE", COD_EMPR=2, COD_CONC=code, NOM_CONC=name, TIP_CONC=typ, DIA_CONT=dia, CON_REAJ=reaj)
    for code, (name, typ, concs) in PROTOCOLS.items():
        ins("NM_TPROT", COD_EMPR=1, COD_PROT=code, NOM_PROT=name, TIP_PROT=typ)
        for conc, por in concs:
            ins("NM_PROTO", COD_EMPR=1, COD_PROT=code, COD_CONC=conc, POR_PROM=por)
    for code in (10, 11):
        name, typ, concs = PROTOCOLS[code]
        ins("NM_TPROT", COD_EMPR=2, COD_PROT=code, NOM_PROT=name, TIP_PROT=typ)
        for conc, por in concs:
            if conc in CONCEPTS2:
                ins("NM_PROTO", COD_EMPR=2, COD_PROT=code, COD_CONC=conc, POR_PROM=por)

    comment("Health, risk and bank entities (branch 0 is the main office).")
    for code, branch, typ, name in [
            (12, 0, "EPS", "EPS SALUD DEL VALLE DE ORISCA"),
            (12, 1, "EPS", "EPS SALUD DEL VALLE DE ORISCA - SUCURSAL PUERTO ALDANA"),
            (12, 0, "ARP", "ARL PREVENIR DE ORISCA"),
            (15, 0, "EPS", "NUEVA EPS COMUNITARIA DE VALDORIA"),
            (7, 0, "BAN", "BANCO AGRARIO DE ORISCA"),
            (8, 0, "BAN", "BANCO POPULAR DE VALDORIA")]:
        ins("NM_ENTID", COD_EMPR=1, COD_ENTI=code, COD_SUCU=branch, TIP_ENTI=typ, NOM_ENTI=name)


def gen_people():
    comment("Employees of company 1 (79100001 .. 79100060) and company 2 (81200001 .. 81200008).")
    for company, emps in [(1, EMP1), (2, EMP2)]:
        for i, e in emps.items():
            user = e["nom"].split()[0].lower() + "." + e["ape"].split()[0].lower()
            user = user.replace("ñ", "n")
            box = "" if (company == 1 and i in (16, 17)) else f"{user}@ide.example"
            ins("BI_EMPLE", COD_EMPR=company, COD_EMPL=float(e["id"]), NOM_EMPL=e["nom"], APE_EMPL=e["ape"],
                DIR_RESI=f"CALLE {10 + i} # {i % 9 + 1}-{20 + i}", PAI_RESI=169, DTO_RESI=91,
                MPI_RESI=40 if (company == 1 and i == 17) else [1, 7, 15][i % 3],
                SEX_EMPL=e["sex"], BOX_MAIL=box, EEE_MAIL=f"{user}@correo.example")

    comment("Contracts.")
    for c in CONTRACTS:
        row = dict(c)
        row["COD_EMPL"] = float(row["COD_EMPL"])
        row.update(AUDIT)
        ins("NM_CONTR", **row)

    comment("Registered signers.")
    for i, post in [(1, "DIRECTOR GENERAL"), (2, "SUBDIRECTORA DE GESTIÓN HUMANA"),
                    (3, "SUBDIRECTOR ADMINISTRATIVO Y FINANCIERO"),
                    (4, "JEFE OFICINA ASESORA JURÍDICA")]:
        ins("WF_NEFIR", COD_EMPR=1, COD_EMPL=float(eid(i)), NOM_FIRM=post)
    ins("WF_NEFIR", COD_EMPR=2, COD_EMPL=float(EMP2[1]["id"]), NOM_FIRM="GERENTE")

    comment("Bank accounts (<<bansent>>, <<cuebanc>>, <<tcueban>>).")
    for i, bank, acct, kind in [(50, 7, "0012-3456-7890", "AHORROS"), (51, 8, "4455-0099-1122", "CORRIENTE"),
                                (5, 7, "0012-0000-5555", "AHORROS"), (6, 8, "4455-1234-0006", "AHORROS")]:
        c = C1[i]
        ins("BI_CUENT", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"], TIP_ENTI="BAN",
            COD_ENTI=bank, COD_SUCU=0, NRO_CUEN=acct, CLA_CUEN=kind)


PAY_DATES = ["2026-11-30", "2026-12-31", "2027-01-31"]
MONTH_START = {"2026-11-30": "2026-11-01", "2026-12-31": "2026-12-01", "2027-01-31": "2027-01-01",
               "2026-10-30": "2026-10-01"}


def accrual(table, c, fec_acum, fec_inic, conc, can, val, tip_nomi="N"):
    ins(table, COD_EMPR=c["COD_EMPR"], COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"],
        COD_TNOM=c["COD_TNOM"], COD_GPRO=c["COD_GPRO"], RMT_NIVE=c["RMT_NIVE"], COD_CONC=conc,
        CAN_ACUM=can, VAL_ACUM=val, FEC_ACUM=d(fec_acum), FEC_INIC=d(fec_inic), TIP_NOMI=tip_nomi)


def gen_accruals():
    comment("Accumulated payroll: salary and overtime of employees 5..30, three pay dates.")
    for i in range(5, 31):
        c = C1[i]
        rate = round(c["SUE_BASI"] / 240.0, 2)
        for k, pay in enumerate(PAY_DATES):
            start = MONTH_START[pay]
            accrual("NM_ACUMU", c, pay, start, 1, 30.0, c["SUE_BASI"])
            # two or three overtime concepts, varying with employee and month
            for j, conc in enumerate([101, 102, 103, 104, 105]):
                if (i + j + k) % 3 == 0:
                    hours = float((i + 2 * j + k) % 9 + 1)
                    accrual("NM_ACUMU", c, pay, start, conc, hours, round(hours * rate * (1.25 + 0.25 * j), 2))
        accrual("NM_ACUMU", c, "2026-12-31", "2026-12-01", 4500, 0.0, round(c["SUE_BASI"] * 0.04, 2))
    comment("Overtime reported late: accrued on 2026-12-31 but worked in November (outside a December period).")
    for i in (5, 6, 7):
        accrual("NM_ACUMU", C1[i], "2026-12-31", "2026-11-20", 101, 4.0, 61500.0)
    comment("The second contract of employee 25.")
    accrual("NM_ACUMU", C25b, "2026-12-31", "2026-12-01", 101, 6.0, 80625.0)

    comment("Compensatory time paid in money and rest-day indemnities (protocol 11), 2026-12-31.")
    for n, i in enumerate(range(31, 36)):
        c = C1[i]
        accrual("NM_ACUMU", c, "2026-12-31", "2026-12-01", 110, float(n + 1), 95000.0 * (n + 1))
        if n % 2 == 0:
            accrual("NM_ACUMU", c, "2026-12-31", "2026-12-01", 111, 1.0, 120000.0)

    comment("Pre-payroll: January 2027 and a different December figure for employees 5..12.")
    for i in range(5, 21):
        c = C1[i]
        rate = round(c["SUE_BASI"] / 240.0, 2)
        accrual("NM_PRENO", c, "2027-01-31", "2027-01-01", 1, 30.0, c["SUE_BASI"])
        accrual("NM_PRENO", c, "2027-01-31", "2027-01-01", 101, float(i % 5 + 2), round((i % 5 + 2) * rate * 1.25, 2))
        if i % 2:
            accrual("NM_PRENO", c, "2027-01-31", "2027-01-01", 104, 3.0, round(3 * rate * 2.0, 2))
        if i <= 12:
            accrual("NM_PRENO", c, "2026-12-31", "2026-12-01", 102, 7.0, round(7 * rate * 1.75, 2))
    for i in (31, 33):
        accrual("NM_PRENO", C1[i], "2027-01-31", "2027-01-01", 110, 2.0, 190000.0)

    comment("Definitive-settlement payroll (TIP_NOMI 'D') of the leavers 50, 51, 52; 53 has deductions only.")
    settle = [(1, 15.0, None), (20, 0.0, 1450000.0), (21, 0.0, 980000.0), (22, 15.0, 1225000.0),
              (4500, 0.0, 196000.0), (4501, 0.0, 196000.0), (4505, 0.0, 49000.0), (4506, 0.0, 24500.0),
              (4510, 0.0, 310000.0), (4517, 0.0, 150000.0), (5418, 0.0, 81666.67),
              (4550, 0.0, 416500.0), (4588, 0.0, 25578.0), (4538, 0.0, 350000.0), (4540, 0.0, 120000.0),
              (3001, 0.0, 45000.0), (3504, 0.0, 12000.0), (4520, 0.0, 18000.0)]
    for i in (50, 51, 52):
        c = C1[i]
        for conc, can, val in settle:
            if val is None:
                val = round(c["SUE_BASI"] / 2, 2)
            accrual("NM_ACUMU", c, "2026-12-31", "2026-12-01", conc, can, val, tip_nomi="D")
    for conc, can, val in settle[4:8]:
        accrual("NM_ACUMU", C1[53], "2026-11-30", "2026-11-01", conc, can, val, tip_nomi="D")

    comment("Company 2: overtime on 2026-12-31.")
    for i in range(2, 9):
        c = C2[i]
        accrual("NM_ACUMU", c, "2026-12-31", "2026-12-01", 1, 30.0, c["SUE_BASI"])
        accrual("NM_ACUMU", c, "2026-12-31", "2026-12-01", 101 + i % 3, float(i), 18000.0 * i)

    comment("Payroll periods of each contract (NM_CTPRE), one per pay date.")
    for c in CONTRACTS:
        if c["IND_ACTI"] != "A" and c["COD_EMPR"] == 1 and c not in [C1[i] for i in LEAVERS]:
            continue
        for pay in ["2026-10-30"] + PAY_DATES:
            ins("NM_CTPRE", COD_EMPR=c["COD_EMPR"], COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"],
                FEC_PAGO=d(pay), FEC_INIC=d(MONTH_START[pay]), FEC_FINA=d(pay))
    c = C1[30]
    ins("NM_CTPRE", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"],
        FEC_PAGO=d("2026-12-15"), FEC_INIC=d("2026-11-20"), FEC_FINA=d("2026-12-15"))

    comment("Severance of the leavers (51 has two severance rows in December).")
    for i, rows in [(50, [(180.0, 0.0)]), (51, [(330.0, 5.0), (360.0, 0.0)])]:
        c = C1[i]
        for n, (trab, notr) in enumerate(rows):
            ins("NM_CESAN", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"],
                FEC_DESD=d("2026-01-01"), FEC_HAST=c["FEC_DEJA"], DIA_TRAB=trab, DIA_NOTR=notr,
                FEC_CESA=d("2026-12-%02d" % (20 + n)), VAL_PCES=1500000.0, VAL_PINT=180000.0,
                RMT_CESA=n + 1, VAL_SCES=0.0, PER_LIQU="2026", BAS_LIQU=3000000.0, VAL_CESA=1500000.0)
        bases = [(20, 2400000.0), (25, 150000.0), (21, 800000.0), (4500, 100.0), (22, 600000.0)]
        for conc, val in bases:
            ins("NM_BASES", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"], COD_CONC=conc,
                VAL_BASE=val, FEC_LIQU=d("2026-12-20"), COD_PROT=30, PRO_CESO="C",
                FEC_BASE=d("2026-12-20"), OBS_ERVA="BASE LIQUIDACION DEFINITIVA")
        ins("NM_BASES", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"], COD_CONC=23,
            VAL_BASE=999.0, FEC_LIQU=d("2026-12-20"), COD_PROT=30, PRO_CESO="C",
            FEC_BASE=d("2026-12-20"), OBS_ERVA="BASE LIQUIDACION PARCIAL")
        ins("NM_BASES", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"], COD_CONC=23,
            VAL_BASE=888.0, FEC_LIQU=d("2026-12-20"), COD_PROT=30, PRO_CESO="P",
            FEC_BASE=d("2026-12-20"), OBS_ERVA="BASE LIQUIDACION DEFINITIVA")


def vacac(c, sec, pago, dis1, dis2, cau1, cau2, num=None, fres=None, dias=15.0, liqu="N"):
    ins("NM_VACAC", COD_EMPR=c["COD_EMPR"], COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"],
        SEC_EMPL=sec, FEC_PAGO=d(pago), NUM_RESO=num, FEC_RESO=d(fres) if fres else None,
        FEC_DIS1=d(dis1), FEC_DIS2=d(dis2), FEC_CAU1=d(cau1), FEC_CAU2=d(cau2), DIA_ACUM=dias,
        TIP_LIQU=liqu, **AUDIT)


def gen_holidays():
    comment("Holidays paid on 2026-12-31 without resolution (employees 5..12; 7 has two periods).")
    for i in range(5, 13):
        vacac(C1[i], 1, "2026-12-31", "2027-01-04", "2027-01-22", "2025-11-01", "2026-10-31")
    vacac(C1[7], 2, "2026-12-31", "2026-12-14", "2026-12-31", "2024-11-01", "2025-10-31")
    comment("Paid on 2026-12-31 and already resolved; paid on other dates.")
    for i in (13, 14):
        vacac(C1[i], 1, "2026-12-31", "2027-01-11", "2027-01-29", "2025-12-01", "2026-11-30",
              num="310", fres="2026-12-20")
    for i in (15, 16):
        vacac(C1[i], 1, "2026-11-30", "2026-12-01", "2026-12-21", "2025-10-01", "2026-09-30")
    vacac(C1[17], 1, "2027-01-31", "2027-02-01", "2027-02-19", "2026-01-01", "2026-12-31")

    comment("Holiday periods whose changes are resolved by options 5 to 9 (period 1, resolution 200).")
    for i in range(18, 26):
        vacac(C1[i], 1, "2026-10-30", "2026-11-03", "2026-11-24", "2025-10-01", "2026-09-30",
              num="200", fres="2026-10-25")
    comment("Settlement-type holiday records of the leavers 50 and 51 (resolution 15).")
    vacac(C1[50], 3, "2026-12-31", "2026-12-16", "2026-12-31", "2025-12-16", "2026-12-15",
          num="15", fres="2026-12-20", liqu="D")
    vacac(C1[51], 2, "2026-12-31", "2026-12-21", "2026-12-31", "2026-02-01", "2026-12-20",
          num="16", fres="2026-12-22", liqu="D")

    def aplva(i, sec_apla, tip, rean, est="A", nro=None, fres=None, apla=10.0, toma=5.0,
              fapla="2026-12-10", disd="2027-01-12", dish="2027-01-26"):
        c = C1[i]
        ins("NM_APLVA", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"], SEC_EMPL=1,
            SEC_APLA=sec_apla, FEC_APLA=d(fapla), TIP_INTE=tip, IND_REAN=rean, DIA_APLA=apla,
            FEC_DISD=d(disd), FEC_DISH=d(dish), DIA_TOMA=toma, NRO_RESO=nro,
            FEC_RESO=d(fres) if fres else None, OBS_ERVA="NECESIDADES DEL SERVICIO",
            COD_RESP=float(eid(2)), EST_PRVA=est, **AUDIT)

    comment("Holiday changes: 18 postponed; 19 postponed twice (first under resolution 120);"
            " 20 interrupted; 21 postponed with enjoyment programmed; 22 interrupted and programmed;"
            " 23 newest change already resolved (77); 24 two earlier changes under one resolution;"
            " 25 only a change not yet approved.")
    aplva(18, 1, "A", "N")
    aplva(19, 1, "A", "N", nro="120", fres="2026-09-15", fapla="2026-09-01", apla=5.0, toma=0.0)
    aplva(19, 2, "A", "N")
    aplva(20, 1, "I", "N", apla=6.0, toma=9.0)
    aplva(21, 1, "A", "S", disd="2027-02-01", dish="2027-02-15")
    aplva(22, 1, "I", "S", apla=4.0, toma=11.0)
    aplva(23, 1, "A", "N", nro="77", fres="2026-12-12")
    aplva(24, 1, "A", "N", nro="130", fres="2026-08-10", fapla="2026-08-01")
    aplva(24, 2, "I", "N", nro="130", fres="2026-08-10", fapla="2026-08-05")
    aplva(24, 3, "A", "N")
    aplva(25, 1, "A", "N", est="P")


def aplde(i, sec_empl, sec_apla, est, disf="T", nro=None, fres=None, apla=2.0, toma=0.0,
          proc="2026-12-31", obs="HORAS LABORADAS: 8", niv1=1, niv2=20, disd=None, dish=None):
    c = C1[i]
    ins("NM_APLDE", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"], COD_CONC=70,
        SEC_EMPL=sec_empl, SEC_APLA=sec_apla, EST_PRVA=est, TIP_DISF=disf, DIA_APLA=apla,
        FEC_DISD=d(disd) if disd else None, FEC_DISH=d(dish) if dish else None, DIA_TOMA=toma,
        FEC_PROC=d(proc), NRO_RESO=nro, FEC_RESO=d(fres) if fres else None, OBS_ERVA=obs,
        COD_ARBO=1, IDE_ARBO="OR", COD_NIV1=niv1, COD_NIV2=niv2, **AUDIT)


def gen_compensatory():
    comment("Staff-plan types and positions (every active employee of company 1 holds one;"
            " 31 only a temporary one; 900..902 are vacant positions of the competition).")
    ins("AC_TIPLA", COD_EMPR=1, COD_TIPO=1, NOM_TIPO="PLANTA GLOBAL", TIP_PLAN="P")
    ins("AC_TIPLA", COD_EMPR=1, COD_TIPO=2, NOM_TIPO="PLANTA TEMPORAL", TIP_PLAN="T")
    rmt = 0
    for i in range(1, 50):
        c = C1[i]
        rmt += 1
        job = "204411" if i == 6 else c["COD_CARG"]     # 6 holds another job in the plan
        if job == "999999":
            job = "440714"
        rtem = None
        if i == 8:
            rtem = float(eid(9))                          # replaced by employee 9
        elif i == 10:
            rtem = 0.0
        ins("AC_PLANT", COD_EMPR=1, RMT_PLAN=rmt, COD_EMPL=float(c["COD_EMPL"]), COD_RTEM=rtem, COD_CARG=job,
            COD_ARBO=1, IDE_ARBO="OR", COD_NIV1=1, COD_NIV2=c["COD_NIV2"], COD_NIV3=c["COD_NIV3"],
            COD_NIV4=None, COD_NIV5=None, COD_NIV6=None, COD_NIV7=None, RMT_NIVE=c["RMT_NIVE"],
            NUM_ROLE=job, COD_ESCA=c["COD_ESCA"], TIP_MANO="A", TIP_CARG="ADM", COD_CCOS=100,
            OBS_ERVA=None, FEC_INIT=d("2026-07-01") if rtem else None,
            FEC_FINT=d("2027-06-30") if rtem else None, OCU_CONV="N", NIV_RESP="N",
            COD_TIPO=2 if i == 31 else 1, TIP_VINC=c["COD_ESCA"], **AUDIT)
    for rmt, node, job, vinc in [(900, 6, "222216", "CARRE"), (901, 8, "204411", "CARRE"),
                                 (902, 7, "314412", "PROVI")]:
        ins("AC_PLANT", COD_EMPR=1, RMT_PLAN=rmt, COD_EMPL=0.0, COD_RTEM=None, COD_CARG=job, COD_ARBO=1,
            IDE_ARBO="OR", COD_NIV1=1, COD_NIV2=LEVEL2_OF[node], COD_NIV3=NODE1[node][3], COD_NIV4=None,
            COD_NIV5=None, COD_NIV6=None, COD_NIV7=None, RMT_NIVE=node, NUM_ROLE=job, COD_ESCA=vinc,
            TIP_MANO="A", TIP_CARG="ADM", COD_CCOS=100, OBS_ERVA="VACANTE CONVOCATORIA 2026",
            FEC_INIT=None, FEC_FINT=None, OCU_CONV="S", NIV_RESP="N", COD_TIPO=1, TIP_VINC=vinc, **AUDIT)

    comment("Compensatory-time requests pending for December 2026 (options 1 and 2): 26 one, 27 two;"
            " 28..31 miss (step 2, approved, paid in money, period outside, temporary plan).")
    aplde(26, 1, 1, "P")
    aplde(27, 1, 1, "P", obs="8", apla=1.0)
    aplde(27, 2, 1, "P", obs="TOTAL: OCHO", apla=3.0)
    aplde(28, 1, 2, "P")
    aplde(28, 2, 1, "A")
    aplde(29, 1, 1, "P", disf="D")
    aplde(30, 1, 1, "P", proc="2026-12-15")
    aplde(31, 1, 1, "P")

    comment("Enjoyment authorisations (option 11): 32 at step 3 (recognition 45, enjoyment 60);"
            " 33 two pending requests recognised at level 2.")
    aplde(32, 1, 1, "A", nro="45", fres="2026-03-02", apla=10.0, toma=0.0, proc="2026-02-28", niv1=1)
    aplde(32, 1, 2, "A", nro="60", fres="2026-06-10", apla=0.0, toma=4.0, proc="2026-06-05",
          disd="2026-06-15", dish="2026-06-18")
    aplde(32, 1, 3, "S", apla=10.0, toma=4.0, proc="2026-12-20", disd="2027-01-05", dish="2027-01-08")
    aplde(32, 1, 4, "R", nro="61", fres="2026-07-01", toma=2.0, proc="2026-06-25")
    aplde(33, 1, 1, "A", nro="52", fres="2026-04-14", apla=6.0, proc="2026-04-10", niv1=2, niv2=20)
    aplde(33, 1, 2, "S", apla=6.0, toma=2.0, proc="2026-12-20", disd="2027-05-10", dish="2027-05-11")
    aplde(33, 2, 1, "A", nro="53", fres="2026-04-20", apla=4.0, proc="2026-04-16", niv1=2, niv2=20)
    aplde(33, 2, 2, "S", apla=4.0, toma=3.0, proc="2026-12-20", disd="2027-05-05", dish="2027-05-07")


def gen_other_processes():
    comment("Travel allowances: six paid on 2026-12-31, two on 2027-01-31.")
    dests = ["PUERTO ALDANA", "VILLA ROSALES", "SANTA ALMIRA DEL MONTE", "PUERTO ALDANA",
             "SAN TELMO", "CERRO DE LAS GARZAS", "VILLA ROSALES", "PUERTO ALDANA"]
    for n, i in enumerate(range(5, 13)):
        c = C1[i]
        pay = "2026-12-31" if n < 6 else "2027-01-31"
        day = 2 + 3 * n
        month = "2026-12" if n < 6 else "2027-01"
        ins("NM_VICAP", COD_EMPR=1, COD_RESP=12345.0 if n == 3 else float(eid(3)), COD_EMPL=float(c["COD_EMPL"]),
            NRO_CONT=c["NRO_CONT"], COD_CARG=c["COD_CARG"], COD_NIVE="AS", SUE_BASI=c["SUE_BASI"],
            COD_CCOS=100, COD_ESCA=1, COD_ARBO=1, IDE_ARBO="OR", COD_NIV1=1, COD_NIV2=c["COD_NIV2"],
            COD_NIV3=c["COD_NIV3"], COD_NIV4=None, COD_NIV5=None, COD_NIV6=None, COD_NIV7=None,
            RMT_NIVE=c["RMT_NIVE"], NUM_DIAS=4.0, CIU_ORIG="SAN TELMO", CIU_DEST=dests[n],
            FEC_INIC=d(f"{month}-{day:02d}"), FEC_FINA=d(f"{month}-{day + 3:02d}"),
            DIA_PERN=3.0, DIA_NPER=None if n == 4 else 1.0, VAL_VITR=85000.0,
            TOT_VIAT=round(3.5 * 215000.0 + 85000.0, 2),
            DES_COMI="Visita técnica de seguimiento a los proyectos regionales del departamento.",
            MOT_VIAT="C", FEC_PAGO=d(pay))

    comment("Commissions: 303 is a service commission; 36 has another kind, 37 starts before December,"
            " 38 names an unknown node.")
    for i, start, end, node, job, maus in [
            (34, "2026-12-07", "2026-12-11", 8, "222216", 303),
            (34, "2026-12-21", "2026-12-23", 8, "222216", 303),
            (35, "2026-12-02", "2026-12-04", 5, "204411", 303),
            (36, "2026-12-09", "2026-12-10", 6, "314412", 304),
            (37, "2026-11-28", "2026-12-03", 7, "440714", 303),
            (38, "2026-12-14", "2026-12-18", 77, "314412", 303)]:
        c = C1[i]
        ins("NM_COMIS", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"],
            FEC_INIC=d(start), FEC_FINA=d(end), RMT_ANIV=node, COD_CARG=job, COD_MAUS=maus)

    comment("Incapacities: 39 health entity 12, 40 work accident (risk entity 12), 41 starts the day"
            " before December, 42 on its last day, 43 two in December, 44 an unknown entity.")
    for i, conc, tip, reso, days, start, end, enti in [
            (39, 60, "EG", "INC-2026-118", 3.0, "2026-12-09", "2026-12-11", 12),
            (40, 61, "ATR", "INC-2026-121", 5.0, "2026-12-14", "2026-12-18", 12),
            (41, 60, "EG", "INC-2026-101", 2.0, "2026-11-30", "2026-12-01", 12),
            (42, 60, "EG", "INC-2026-130", 2.0, "2026-12-31", "2027-01-01", 15),
            (43, 60, "EG", "INC-2026-110", 1.0, "2026-12-03", "2026-12-03", 15),
            (43, 60, "EG", "INC-2026-125", 4.0, "2026-12-20", "2026-12-23", 15),
            (44, 60, "EG", "INC-2026-126", 2.0, "2026-12-22", "2026-12-23", 99)]:
        c = C1[i]
        ins("NM_INCAP", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"], COD_CONC=conc,
            TIP_INCA=tip, NUM_RESO=reso, NUM_INPR="PR-" + reso[-3:], NUM_DIAS=days, NUM_DIAT=days,
            FEC_DESD=d(start), FEC_HAST=d(end), COD_ENTI=enti)

    comment("Teleworking agreements: 45 Monday, Wednesday and Saturday; 46 Saturday only; 47 no day;"
            " 48 record inactive; 49 course not taken; 5 a mode without catalogue entry, Friday only.")
    days = ["DIA_LUNE", "DIA_MART", "DIA_MIER", "DIA_JUEV", "DIA_VIER", "DIA_SABA"]
    for i, mode, on, est, curs in [(45, 1, "LXS", "A", "S"), (46, 2, "S", "A", "S"), (47, 3, "", "A", "S"),
                                   (48, 1, "LM", "I", "S"), (49, 2, "J", "A", "N"), (5, 9, "V", "A", "S")]:
        c = C1[i]
        letters = "LMXJVS"
        flags = {col: ("S" if letters[k] in on else "N") for k, col in enumerate(days)}
        ins("AC_TELET", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"], MOD_TELE=mode,
            **flags, EST_REGI=est, REQ_CURS=curs)

    comment("Recruitment: resolution 450 names three candidates (the second, employee 13, already"
            " holds a career contract; the third a missing position and an inactive role);"
            " resolution 2026-0451 names one, with a number longer than six characters.")
    cands = [
        (1098765001.0, "DANIELA", "QUIROGA ESPINEL", "450", 1, "222216", 900, "CARRE", 6, 1),
        (float(eid(13)), EMP1[13]["nom"], EMP1[13]["ape"], "450", 2, "204411", 901, "CARRE", 8, 2),
        (1098765003.0, "RIGOBERTO", "FAJARDO LUNA", "450", 3, "219005", 999, "PROVI", 7, 3),
        (1098765004.0, "ESTELA", "MURCIA PARDO", "2026-0451", 4, "314412", 902, "PROVI", 7, 1),
    ]
    for cod, nom, ape, reso, sope, job, plan, vinc, depe, pues in cands:
        opec = 20261 if reso == "450" else 20262
        ins("RL_DSOPE", COD_EMPR=1, COD_EMPL=cod, NUM_OPEC=opec, NOM_EMPL=nom, APE_EMPL=ape, NUM_PUES=pues)
        ins("RL_NOPRO", COD_EMPR=1, COD_EMPL=cod, NUM_OPEC=opec, NRO_RESO=reso, RMT_SOPE=sope, NUM_ROLE=job,
            RMT_PLAN=plan, TIP_VINC=vinc, COD_CARG=job, RMT_DEPE=depe, FEC_RESO=d("2026-12-15"))
        if sope != 3:
            ins("RL_EMPLE", COD_EMPR=1, COD_EMPL=cod, EEE_MAIL=nom.split()[0].lower() + ".candidata@correo.example"
                if sope != 2 else "candidato.interno@correo.example")


# ---------------------------------------------------------------- templates

FOOT = ("COMUNÍQUESE Y CÚMPLASE. Dada en San Telmo, a los <<diareso>> días del mes de <<mesreso>> de <<anoreso>>.",
        "<<subdire>>", "<<carfirm>> <<genfirm>>",
        "Proyectó: <<proyect>>   Revisó: <<revisso>>   Visto bueno: <<visbuen>>")


def head(title):
    return rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO",
               "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>", title, bold_first=True)


# A signature block with room to sign. The post is the signer's own, as registered
# (<<carfirm>>); only without one does <<genfirm>> give "Director" or "Directora".
SIGNATURE = (Title("COMUNÍQUESE Y CÚMPLASE."),
             Title("Dada en San Telmo, a los <<diareso>> días del mes de <<mesreso>> de <<anoreso>>."),
             "", "", "",
             Title("<<subdire>>"), Title("<<carfirm>><<genfirm>>"),
             "", "Proyectó: <<proyect>>", "Revisó: <<revisso>>", "Vo. Bo.: <<visbuen>>")

def closing_articles(third):
    """The articles after the relation of a payment resolution: the payment, `third`
    and the entry into force."""
    return rtf("ARTÍCULO SEGUNDO: El pago se hará en la nómina de <<mespago>> de <<anopago>>, con cargo al "
               "presupuesto de gastos de personal de la vigencia.",
               third,
               "ARTÍCULO CUARTO: La presente resolución rige a partir de la fecha de su expedición.", justified=True)


# Option 0 prints the framed page header from page 2 on only, so the title and the
# number of page 1 stand in the body; the relation of servants and hours follows
# the body, the closing articles the relation.
OVERTIME = (
    "RESOLUCIÓN HORAS EXTRAS", 10,
    rtf(Title("INSTITUTO DEPARTAMENTAL DE EJEMPLO"),
        Title("Continuación de la Resolución No. <<numreso>> del <<fecreso>>")),
    rtf(Title("INSTITUTO DEPARTAMENTAL DE EJEMPLO"),
        Title("RESOLUCIÓN No. <<numreso>>"),
        Title("(<<fecreso>>)"),
        "",
        Title("Por la cual se reconoce y ordena el pago de horas extras, dominicales y festivos "
              "laborados entre el <<fecinic>> y el <<fecfina>>"),
        "",
        "<<expreso>>, en ejercicio de sus facultades legales y reglamentarias, en especial "
        "las que le confiere el Decreto 1042 de 1978, y",
        Title("CONSIDERANDO:"),
        "Que los servidores públicos relacionados en el artículo primero laboraron, con autorización "
        "previa de su jefe inmediato, trabajo suplementario y en días dominicales y festivos entre el "
        "<<fecinic>> y el <<fecfina>>.",
        "Que la dependencia de Talento Humano verificó los registros de tiempo laborado y liquidó su "
        "valor en la nómina de <<mespago>> de <<anopago>>, cuya fecha de pago es el <<fecpago>>.",
        "Que existe disponibilidad presupuestal para atender el pago.",
        "En mérito de lo expuesto,",
        Title("RESUELVE:"),
        "ARTÍCULO PRIMERO: Reconocer y ordenar el pago de las horas extras, dominicales y festivos "
        "laborados por los servidores públicos que se relacionan a continuación, en las cantidades y "
        "por los valores indicados:"),
    closing_articles("ARTÍCULO TERCERO: Comunicar la presente resolución a los servidores relacionados y a la "
                     "dependencia de Talento Humano."),
    rtf(*SIGNATURE), {})

# Option 12 gives no resolution number and no period: the number is left to be
# written by hand when the resolution is signed. Its report prints the body, then
# the header, then the relation, so the header carries the resolving part; its
# title band already names the institution.
INDEMNITY = (
    "INDEMNIZACIÓN DE COMPENSATORIOS Y DESCANSOS", 11,
    rtf(Title("RESUELVE:"),
        "ARTÍCULO PRIMERO: Reconocer y ordenar el pago de la indemnización por descansos compensatorios "
        "no disfrutados a los servidores públicos que se relacionan a continuación, en las cantidades y "
        "por los valores indicados:"),
    rtf(Title("RESOLUCIÓN No. ________"),
        Title("(<<fecreso>>)"),
        "",
        Title("Por la cual se reconoce y ordena el pago de una indemnización por descansos compensatorios "
              "no disfrutados"),
        "",
        "<<expreso>>, en ejercicio de sus facultades legales y reglamentarias, y",
        Title("CONSIDERANDO:"),
        "Que los servidores públicos relacionados en el artículo primero causaron descansos "
        "compensatorios que, por necesidades del servicio, no pudieron disfrutar.",
        "Que la dependencia de Talento Humano liquidó la indemnización de dichos descansos en la "
        "nómina de <<mespago>> de <<anopago>>, cuya fecha de pago es el <<fecpago>>.",
        "Que existe disponibilidad presupuestal para atender el pago.",
        "En mérito de lo expuesto,"),
    closing_articles("ARTÍCULO TERCERO: Contra la presente resolución procede el recurso de reposición, dentro "
                     "de los diez (10) días siguientes a su notificación."),
    rtf(*SIGNATURE), {})


# Option 15 prints its framed page header from page 2 on, as option 0: the title
# of page 1 stands in the body, the relation of servants follows it, then the
# closing articles and the signature.
TELEWORK = (
    "RESOLUCIÓN DE TELETRABAJO", None,
    rtf(Title("INSTITUTO DEPARTAMENTAL DE EJEMPLO"),
        Title("Continuación de la Resolución No. <<numreso>> del <<fecreso>>")),
    rtf(Title("INSTITUTO DEPARTAMENTAL DE EJEMPLO"),
        Title("RESOLUCIÓN No. <<numreso>>"),
        Title("(<<fecreso>>)"),
        "",
        Title("Por la cual se autoriza la modalidad de teletrabajo a unos servidores públicos"),
        "",
        "<<expreso>>, en ejercicio de sus facultades legales y reglamentarias, en especial "
        "las que le confieren la Ley 1221 de 2008 y el Decreto 1227 de 2022, y",
        Title("CONSIDERANDO:"),
        "Que los servidores públicos relacionados en el artículo primero solicitaron desempeñar sus "
        "funciones en la modalidad de teletrabajo y suscribieron el acuerdo correspondiente con su "
        "jefe inmediato.",
        "Que los servidores aprobaron el curso de teletrabajo y la visita de verificación de su "
        "puesto de trabajo en casa fue favorable.",
        "En mérito de lo expuesto,",
        Title("RESUELVE:"),
        "ARTÍCULO PRIMERO: Autorizar la modalidad de teletrabajo, entre el <<fecinic>> y el "
        "<<fecfina>>, a los servidores públicos que se relacionan a continuación, en la modalidad "
        "indicada para cada uno:"),
    rtf("ARTÍCULO SEGUNDO: Los servidores autorizados cumplirán desde su residencia la jornada y las "
        "funciones de su empleo en los días pactados en el acuerdo de teletrabajo, y conservarán los "
        "derechos y deberes de los demás servidores de la entidad.",
        "ARTÍCULO TERCERO: El jefe inmediato de cada servidor hará el seguimiento de los compromisos "
        "pactados e informará a la dependencia de Talento Humano cualquier novedad.",
        "ARTÍCULO CUARTO: La presente resolución rige a partir de la fecha de su expedición.", justified=True),
    rtf(*SIGNATURE), {})

# Option 3: one appointment per staff-plan position, numbered by the sequence the
# user types (<<secreso>>). The report prints header, body, the director's
# signature picture, the second body (who signs) and the footer at the foot of
# every page; with "Enviar Correo" the same document goes to the appointee.
APPOINTMENT = (
    "NOMBRAMIENTO EN LA PLANTA DE PERSONAL", None,
    rtf(Title("RESOLUCIÓN No. <<secreso>>"),
        Title("(<<fecreso>>)"),
        "",
        Title("Por la cual se efectúa un nombramiento en la planta de personal")),
    rtf("",
        "<<expreso>>, en ejercicio de sus facultades legales y reglamentarias, en especial las que le "
        "confieren la Ley 909 de 2004 y el Decreto 1083 de 2015, y",
        Title("CONSIDERANDO:"),
        "Que en la planta de personal del Instituto existe el empleo <<nomcarg>> código <<codcarg>> grado "
        "<<gracarg>>, adscrito a la <<nomniv2>>, el cual se encuentra en situación de ser provisto.",
        "Que <<nomempl>> <<apeempl>>, identificado(a) con cédula de ciudadanía No. <<codempl>>, reúne los "
        "requisitos y el perfil exigidos en el manual de funciones para desempeñar el empleo.",
        "En mérito de lo expuesto,",
        Title("RESUELVE:"),
        "ARTÍCULO PRIMERO: Nombrar a <<nomempl>> <<apeempl>>, identificado(a) con cédula de ciudadanía "
        "No. <<codempl>>, en el empleo <<nomcarg>> código <<codcarg>> grado <<gracarg>> de la planta de "
        "personal del Instituto, con ubicación en <<ubicomp>>.",
        "ARTÍCULO SEGUNDO: La persona nombrada deberá manifestar su aceptación dentro de los diez (10) "
        "días siguientes a la comunicación de la presente resolución y tomar posesión del empleo dentro "
        "de los diez (10) días siguientes a su aceptación.",
        "ARTÍCULO TERCERO: Comunicar la presente resolución a la persona nombrada y a la Subdirección de "
        "Gestión Humana para lo de su competencia.",
        "ARTÍCULO CUARTO: La presente resolución rige a partir de la fecha de su expedición.",
        Title("COMUNÍQUESE Y CÚMPLASE."),
        Title("Dada en San Telmo, a los <<diareso>> días del mes de <<mesreso>> de <<anoreso>>.")),
    rtf(Title("<<subdire>>"), Title("<<carfirm>><<genfirm>>")),
    rtf("Proyectó: <<proyect>>     Revisó: <<revisso>>     Vo. Bo.: <<visbuen>>"),
    dict(USA_IFIR="S", IMG_FIRM="firma_director.jpg"))


TEMPLATES = {
    # code: (name, COD_PROF, header, body, second body, footer, extras)
    0: ("ANEXOS DE LAS RESOLUCIONES", None,
        rtf("ANEXOS", bold_first=True), rtf("Relación de anexos."),
        rtf("ANEXO No. 1", "Relación de soportes de la Resolución No. <<numreso>> del <<fecreso>>:",
            "1. Planillas de control de asistencia.", "2. Certificados de disponibilidad presupuestal.",
            bold_first=True),
        rtf("Fin de los anexos."), {}),
    1: OVERTIME,
    2: ("COMPENSATORIOS DECRETO 1268", None,
        head("Por la cual se conceden descansos compensatorios"),
        rtf("Conceder a <<nomempl>> <<apeempl>>, cédula No. <<codempl>>, <<nomcarg>> código <<codcarg>> "
            "grado <<gracarg>>, <<diacomp>> día(s) de descanso compensatorio por <<horlabo>> horas "
            "laboradas entre el <<fecinco>> y el <<fecfico>> (solicitud <<secempl>>, <<nomesca>>, "
            "planta <<nomtipo>>)."),
        rtf("Los días compensatorios de <<nomempl>> <<apeempl>> se disfrutarán dentro del periodo "
            "comprendido entre el <<fecccin>> y el <<fecccfi>>, en la dependencia <<ubicomp>>."),
        rtf(*FOOT), {}),
    3: ("COMPENSATORIOS DECRETO 1042", None,
        head("Por la cual se reconocen compensatorios por trabajo dominical y festivo"),
        rtf("Reconocer a <<nomempl>> <<apeempl>>, <<nomcarg>> grado <<gracarg>>, <<diacomp>> día(s) "
            "compensatorio(s) por <<horlabo>> horas de trabajo entre el <<fecinco>> y el <<fecfico>> "
            "(tipo de planta <<codtipo>> <<nomtipo>>, estado <<codesca>>)."),
        rtf("Periodo laborado: del <<fecccin>> al <<fecccfi>>."),
        rtf(*FOOT), {}),
    4: APPOINTMENT,
    5: ("RESOLUCIÓN DE VACACIONES", None,
        head("Por la cual se conceden vacaciones pagadas en la nómina de <<mespago>> de <<anopago>>"),
        rtf("Conceder a <<nomempl>> <<apeempl>>, cédula No. <<codempl>>, el periodo de vacaciones "
            "<<secempl>> causado entre el <<feccau1>> y el <<feccau2>>, pagado el <<fecpago>>."),
        rtf("El empleo <<nomcarg>> de <<nomdepe>> no requiere encargo durante el disfrute."),
        rtf(*FOOT), {}),
}

APLVA_TITLES = {
    6: ("APLAZAMIENTO DE VACACIONES", "Por la cual se aplaza el disfrute de unas vacaciones"),
    7: ("APLAZAMIENTO DE VACACIONES PROGRAMADAS", "Por la cual se aplazan unas vacaciones programadas"),
    8: ("INTERRUPCIÓN DE VACACIONES", "Por la cual se interrumpe el disfrute de unas vacaciones"),
    9: ("INTERRUPCIÓN DE VACACIONES PROGRAMADAS", "Por la cual se interrumpen unas vacaciones programadas"),
    10: ("DISFRUTE DE VACACIONES", "Por la cual se autoriza el disfrute de unas vacaciones"),
}
for code, (name, title) in APLVA_TITLES.items():
    TEMPLATES[code] = (
        name, None, head(title),
        rtf("Que mediante Resolución No. <<nroresd>> del <<fecresd>> (<<fcrestx>>) se concedieron a "
            "<<nomempl>> <<apeempl>> las vacaciones <<secempl>> causadas entre el <<feccau1>> y el <<feccau2>>.",
            "Que el <<fecaplv>> se solicitó la novedad por <<diaapla>> (<<diaaplt>>) días, quedando "
            "<<diapenv>> (<<diapevt>>) días pendientes; días de la novedad anterior: <<diaapld>>, del "
            "<<fecinid>> al <<fecfind>>, solicitada el <<fecapld>>.",
            "Disfrute del <<fecirva>> al <<fecfrva>>, <<diatoma>> (<<diatomt>>) días, bajo la responsabilidad "
            "de <<nomresp>> <<aperesp>> (<<codresp>>, <<codniv1>>). Resolución de la novedad: <<fcresoc>>."),
        rtf("Notificar el contenido de la presente resolución al servidor público."),
        rtf(*FOOT), {})

TEMPLATES.update({
    11: ("RESOLUCIÓN DE VIÁTICOS", None,
         head("Por la cual se reconocen viáticos pagados el <<fecpago>>"),
         rtf("<<expreso>> reconoce los viáticos de las comisiones realizadas entre el <<fecinic>> y el "
             "<<fecfina>>, pagados en la nómina de <<mespago>> de <<anopago>>."),
         rtf("El pago se imputará al presupuesto de la vigencia."),
         rtf(*FOOT), {}),
    12: ("AUTORIZACIÓN DISFRUTE DE COMPENSATORIOS", None,
         head("Por la cual se autoriza el disfrute de descansos compensatorios"),
         rtf("Que <<nomempl>> <<apeempl>>, identificado(a) con cédula de ciudadanía No. <<codempl>>, "
             "funcionario(a) de <<nomtipo>>, solicitó autorización para disfrutar días compensatorios de los "
             "reconocidos mediante Resolución No. <<nroresd>> del <<fecresd>>."),
         rtf("Que en mérito de lo expuesto, RESUELVE:",
             "ARTÍCULO PRIMERO.- Autorizar a <<nomempl>> <<apeempl>> el disfrute de <<diatomd>> (<<diatodt>>) "
             "día(s) hábil(es) de tiempo compensatorio a partir del <<fecinid>>.",
             "ARTÍCULO SEGUNDO.- La presente resolución rige a partir de la fecha de su expedición."),
         rtf(*FOOT), {}),
    13: INDEMNITY,
    14: ("RESOLUCIÓN DE COMISIONES DE SERVICIO", None,
         head("Por la cual se confieren comisiones de servicio"),
         rtf("Conferir comisión de servicio a <<nomempl>> <<apeempl>>, cédula No. <<codempl>>, <<nomcarg>> "
             "código <<codcarg>> grado <<gracarg>> de <<ubicomp>>, del <<fecinco>> al <<fecfico>> "
             "(<<fecccin>> a <<fecccfi>>)."),
         rtf("La comisión no genera viáticos distintos de los reconocidos por resolución aparte."),
         rtf(*FOOT), {}),
    15: ("LIQUIDACIÓN DEFINITIVA DE PRESTACIONES", 20,
         rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO", "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>",
             "Página <<conpagi>>", bold_first=True),
         rtf("Por la cual se reconoce y ordena el pago de una liquidación definitiva de prestaciones sociales",
             "La Subdirección de Gestión Humana del Instituto Departamental de Ejemplo, en uso de sus "
             "facultades legales y reglamentarias, y",
             "CONSIDERANDO:",
             "Que <<nomempl>> <<apeempl>>, identificado(a) con cédula de ciudadanía No. <<codempl>>, se retiró "
             "del empleo <<nomcarn>> (<<codcarn>>) el <<fcdejac>> (<<fcdejtx>>), según Resolución No. "
             "<<resdeja>> expedida el <<fcresoc>> (<<fcrestx>>).",
             "Que ingresó al Instituto el <<fcingrc>> (<<fcingtx>>), nombrado(a) por Resolución <<resnomb>>, "
             "con una asignación básica mensual de <<suebasi>>, y que su última revisión salarial fue el "
             "<<fcrevic>> (<<fcrevtx>>).",
             "Que la nómina de liquidación definitiva le reconoce los siguientes valores:",
             "<<proingr>>", "Y le aplica las siguientes deducciones:", "<<proegre>>",
             "En mérito de lo expuesto,", "RESUELVE:",
             "ARTÍCULO PRIMERO: Reconocer y ordenar el pago a <<nomempl>> <<apeempl>> de la suma neta de "
             "<<netopag>>, que se consignará en <<bansent>>, cuenta <<tcueban>> No. <<cuebanc>>, con cargo al "
             "certificado de disponibilidad presupuestal No. <<numecdp>> del <<fechcdp>>."),
         rtf("ARTÍCULO SEGUNDO: Contra la presente resolución procede el recurso de reposición ante la "
             "Subdirección de Gestión Humana, dentro de los diez (10) días siguientes a su notificación.",
             "ARTÍCULO TERCERO: La presente resolución rige a partir de la fecha de su expedición.",
             "NOTIFÍQUESE Y CÚMPLASE. Dada en San Telmo, a los <<diareso>> días del mes de <<mesreso>> de "
             "<<anoreso>>.",
             "<<imgfirm>>", "<<subdire>>", "<<carfirm>>"),
         rtf("Proyectó: <<proyect>>   Revisó: <<revisso>>"),
         dict(USA_IFIR="S", IMG_FIRM="firma_subdirectora.png", USA_IPIE="S", IMG_PIEP="pie_pagina_ide.png",
              PRO_INGR=20, PRO_EGRE=21)),
    16: TELEWORK,
    17: ("RESOLUCIÓN DE INCAPACIDAD", None,
         head("Por la cual se reconoce una incapacidad"),
         rtf("<<hisinca>>",
             "Que <<nomempl>> <<apeempl>>, <<nomcarg>> código <<codcarg>> grado <<gracarg>>, ubicada en "
             "<<ubicomp>>, presentó incapacidad de <<diainca>> días (<<numinca>>) por el concepto "
             "<<codconc>> <<nomconc>>, expedida por la entidad <<entinca>>.",
             "<<lisempl>>"),
         rtf("Comunicar la presente decisión a <<boxmail>>.", "<<lisemail>>"),
         rtf(*FOOT), {}),
    18: ("NOMBRAMIENTO EN PERIODO DE PRUEBA", None,
         head("Por la cual se hacen unos nombramientos en periodo de prueba"),
         rtf("Nombrar a <<nomempl>> <<apeempl>>, cédula No. <<codempl>>, en el empleo <<nomcarg>> "
             "código <<codcarg>>, rol <<numrole>> <<nomrole>>, <<tippose>>, en <<ubicaci>>, según la lista "
             "de elegibles de la Resolución <<nroresd>>.",
             "<<listdir>>"),
         rtf("Comunicar el nombramiento a <<boxmail>>.", "<<lisemail>>"),
         rtf("COMUNÍQUESE Y CÚMPLASE.", "<<subdire>>", "<<carfirm>>"), {}),
    19: ("ACTA DE POSESIÓN", None,
         rtf("ACTA DE POSESIÓN", "Resolución No. <<nroresd>> del <<fecreso>>", bold_first=True),
         rtf("Se presentó <<nomempl>> <<apeempl>>, cédula No. <<codempl>>, con el fin de tomar posesión del "
             "empleo <<nomcarg>> (rol <<numrole>> <<nomrole>>), <<tippose>>, en <<ubicaci>>."),
         rtf("El posesionado juró cumplir la Constitución y las leyes."),
         rtf("<<subdire>>", "<<carfirm>>"), {}),
})

COMPANY2_TEMPLATES = {0: 0, 1: 1, 5: 5, 13: 13}

# ---------------------------------------------------------------- resolutions of compensatory time and holidays

SIGNER = ("El Subdirector(a) de Gestión Humana del Instituto Departamental de Ejemplo, en ejercicio de las "
          "facultades delegadas mediante la Resolución 0450 de 2019, y")
CLOSING_VAC = ("ARTÍCULO SEGUNDO: Comunicar el contenido de la presente resolución al servidor público, a su jefe "
               "inmediato y al Grupo de Nómina para lo de su competencia.",
               "ARTÍCULO TERCERO: La presente resolución rige a partir de la fecha de su expedición.")


def gen_resolution_templates():
    """The templates of options 1, 2, 4 and 5 to 9 (codes 2, 3, 5 and 6 to 10), as the
    Subdirectorate of Human Resources writes them. The compensatory-time articles are
    filled one by one (body and second body per article); the holiday-change body is
    read against the period's grant row and the change being resolved."""
    article = ("Reconocer a <<nomempl>> <<apeempl>>, identificado(a) con cédula de ciudadanía No. <<codempl>>, "
               "<<nomcarg>> código <<codcarg>> grado <<gracarg>> (<<nomesca>>), adscrito(a) a <<ubicomp>>, "
               "<<diacomp>> día(s) hábil(es) de descanso compensatorio por <<horlabo>> horas de trabajo "
               "suplementario laboradas entre el <<fecinco>> y el <<fecfico>>.")
    TEMPLATES[2] = (
        "COMPENSATORIOS DECRETO 1268", None,
        rtf(SIGNER, "CONSIDERANDO:",
            "Que los servidores públicos relacionados en la parte resolutiva laboraron, con autorización previa "
            "de su jefe inmediato, jornadas que excedieron la ordinaria entre el <<fecinic>> y el <<fecfina>>."),
        rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO", "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>",
            "Por la cual se reconoce tiempo compensatorio a unos servidores públicos", bold_first=True),
        rtf(article),
        rtf(*FOOT), {})
    TEMPLATES[3] = (
        "COMPENSATORIOS DECRETO 1042", None,
        rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO", "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>",
            "Por la cual se reconocen descansos compensatorios por trabajo en días dominicales y festivos",
            SIGNER, "CONSIDERANDO:", bold_first=True),
        rtf("Que <<nomempl>> <<apeempl>>, <<nomcarg>> grado <<gracarg>>, de la planta <<nomtipo>>, laboró "
            "<<horlabo>> horas en días dominicales y festivos entre el <<fecinco>> y el <<fecfico>>, según el "
            "formato de control de horas extras aprobado por su jefe inmediato."),
        rtf(article),
        rtf(*FOOT), {})
    TEMPLATES[5] = (
        "RESOLUCIÓN DE VACACIONES", None,
        rtf(SIGNER, "CONSIDERANDO:",
            "Que los servidores públicos relacionados a continuación cumplieron el tiempo de servicio que da "
            "derecho a vacaciones, las cuales fueron liquidadas en la nómina de <<mespago>> de <<anopago>> y "
            "pagadas el <<fecpago>>.",
            "Que es necesario conceder su disfrute en las fechas programadas por cada dependencia.",
            "En mérito de lo expuesto,", "RESUELVE:",
            "ARTÍCULO PRIMERO: Conceder el disfrute de sus vacaciones a los siguientes servidores públicos, en "
            "las fechas y por los periodos de servicio que se indican:"),
        rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO", "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>",
            "Por la cual se conceden vacaciones a unos servidores públicos", bold_first=True),
        rtf("ARTÍCULO SEGUNDO: Durante el disfrute de las vacaciones los jefes de dependencia distribuirán las "
            "funciones de los servidores relacionados sin necesidad de encargo.", *CLOSING_VAC[1:]),
        rtf(*FOOT), {})

    granted = ("Que mediante Resolución No. <<nroresd>> del <<fecresd>> se concedieron a <<nomempl>> <<apeempl>>, "
               "identificado(a) con cédula de ciudadanía No. <<codempl>>, las vacaciones del periodo de servicios "
               "comprendido entre el <<feccau1>> y el <<feccau2>>, con la historia que se relaciona:")
    changes = {
        6: ("APLAZAMIENTO DE VACACIONES", "Por la cual se aplaza el disfrute de unas vacaciones",
            ["Que el <<fecaplv>> el jefe inmediato solicitó, por necesidades del servicio, aplazar "
             "<<diaapla>> (<<diaaplt>>) días hábiles de dichas vacaciones, solicitud que fue aprobada.",
             "ARTÍCULO PRIMERO: Aplazar el disfrute de <<diaapla>> (<<diaaplt>>) días hábiles de las vacaciones "
             "de <<nomempl>> <<apeempl>>, que quedan pendientes por disfrutar hasta cuando las necesidades del "
             "servicio lo permitan."]),
        7: ("APLAZAMIENTO DE VACACIONES PROGRAMADAS", "Por la cual se aplazan y reprograman unas vacaciones",
            ["Que el <<fecaplv>> se solicitó aplazar <<diaapla>> (<<diaaplt>>) días hábiles de dichas "
             "vacaciones y programar su disfrute entre el <<fecirva>> y el <<fecfrva>>.",
             "ARTÍCULO PRIMERO: Aplazar <<diaapla>> (<<diaaplt>>) días hábiles de las vacaciones de "
             "<<nomempl>> <<apeempl>>, que los disfrutará entre el <<fecirva>> y el <<fecfrva>>."]),
        8: ("INTERRUPCIÓN DE VACACIONES", "Por la cual se interrumpe el disfrute de unas vacaciones",
            ["Que el <<fecaplv>> se solicitó interrumpir el disfrute de dichas vacaciones por necesidades del "
             "servicio, cuando el servidor había disfrutado <<diatoma>> (<<diatomt>>) días hábiles.",
             "ARTÍCULO PRIMERO: Interrumpir, a partir del <<fecaplv>>, el disfrute de las vacaciones de "
             "<<nomempl>> <<apeempl>>, quien deberá reintegrarse a sus funciones; los <<diaapla>> "
             "(<<diaaplt>>) días hábiles restantes quedan pendientes por disfrutar."]),
        9: ("INTERRUPCIÓN DE VACACIONES PROGRAMADAS", "Por la cual se interrumpen y reprograman unas vacaciones",
            ["Que el <<fecaplv>> se solicitó interrumpir el disfrute de dichas vacaciones y programar los "
             "<<diaapla>> (<<diaaplt>>) días hábiles restantes entre el <<fecirva>> y el <<fecfrva>>.",
             "ARTÍCULO PRIMERO: Interrumpir el disfrute de las vacaciones de <<nomempl>> <<apeempl>> a partir "
             "del <<fecaplv>> y autorizar el disfrute de los <<diaapla>> (<<diaaplt>>) días hábiles restantes "
             "entre el <<fecirva>> y el <<fecfrva>>."]),
        10: ("DISFRUTE DE VACACIONES", "Por la cual se autoriza el disfrute de unas vacaciones aplazadas",
             ["Que el <<fecaplv>> el servidor solicitó disfrutar los días de vacaciones que le fueron aplazados, "
              "con el visto bueno de <<nomresp>> <<aperesp>>.",
              "ARTÍCULO PRIMERO: Autorizar a <<nomempl>> <<apeempl>> el disfrute de <<diatoma>> (<<diatomt>>) "
              "días hábiles de vacaciones entre el <<fecirva>> y el <<fecfrva>>."]),
    }
    for code, (name, title, (why, first)) in changes.items():
        TEMPLATES[code] = (
            name, None,
            rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO", "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>", title,
                SIGNER, "CONSIDERANDO:", granted, bold_first=True),
            rtf(why, "En mérito de lo expuesto,", "RESUELVE:", first),
            rtf(*CLOSING_VAC),
            rtf(*FOOT), {})



def gen_templates():
    comment("Document templates of company 1: code 0 carries the annex; code n + 1 serves option n.")
    for code in sorted(TEMPLATES):
        name, prof, enca, repo, rep2, piep, extra = TEMPLATES[code]
        ins("NM_PACAD", COD_EMPR=1, COD_TREP=code, NOM_TREP=name, TEX_ENCA=enca, TEX_REPO=repo,
            TEX_REP2=rep2, TEX_PIEP=piep, USA_IFIR=extra.get("USA_IFIR", "N"), IMG_FIRM=extra.get("IMG_FIRM"),
            PRO_INGR=extra.get("PRO_INGR"), PRO_EGRE=extra.get("PRO_EGRE"), USA_IPIE=extra.get("USA_IPIE", "N"),
            IMG_PIEP=extra.get("IMG_PIEP"), COD_PROF=prof)
    comment("Company 2: annex, overtime, holidays (its default protocol 99 does not exist), indemnity.")
    for code, src in COMPANY2_TEMPLATES.items():
        name, prof, enca, repo, rep2, piep, extra = TEMPLATES[src]
        enca, repo, rep2, piep = (part.replace("INSTITUTO DEPARTAMENTAL DE EJEMPLO",
                                               "FONDO DEPARTAMENTAL DE PENSIONES DE EJEMPLO")
                                  for part in (enca, repo, rep2, piep))
        ins("NM_PACAD", COD_EMPR=2, COD_TREP=code, NOM_TREP=name, TEX_ENCA=enca, TEX_REPO=repo,
            TEX_REP2=rep2, TEX_PIEP=piep, USA_IFIR="N", IMG_FIRM=None, PRO_INGR=None, PRO_EGRE=None,
            USA_IPIE="N", IMG_PIEP=None, COD_PROF=99 if code == 5 else prof)


# ---------------------------------------------------------------- list-tag templates

# Overtime (option 0) with the list tags: the income table of the overtime
# protocol, the net pay and the incapacity table. The concept table reads the
# engine's company, which is 0 until a final settlement or an appointment mail
# step has run: a new session shows its header and a total of $ 0, the net pay
# tag stays, and the incapacity table (empty outside option 16) disappears.
LIST_TAG_TEMPLATE = 21


def gen_templates_list_tags():
    comment("Template 21: overtime with the income table, the net pay and the incapacity list.")
    ins("NM_PACAD", COD_EMPR=1, COD_TREP=LIST_TAG_TEMPLATE, NOM_TREP="HORAS EXTRAS CON RELACIÓN DE DEVENGADOS",
        TEX_ENCA=head("Por la cual se reconoce el trabajo suplementario del periodo <<periodo>>"),
        TEX_REPO=rtf("El <<carfirm>> del Instituto, en uso de sus facultades legales, y",
                     "CONSIDERANDO:",
                     "Que los servidores relacionados laboraron horas extras entre el <<fecinic>> y el <<fecfina>>, "
                     "liquidadas en la nómina de <<mespago>> de <<anopago>>.",
                     "Que los devengados del protocolo de horas extras del último servidor de la relación, "
                     "<<nomempl>> <<apeempl>>, son los siguientes:",
                     "<<proingr>>",
                     "Valor neto a pagar: <<netopag>>.",
                     "<<lisempl>>"),
        TEX_REP2=rtf("ARTÍCULO SEGUNDO: La presente resolución rige a partir de la fecha de su expedición."),
        TEX_PIEP=rtf(*FOOT), USA_IFIR="N", IMG_FIRM=None, PRO_INGR=10, PRO_EGRE=None, USA_IPIE="N",
        IMG_PIEP=None, COD_PROF=10)


# ---------------------------------------------------------------- final settlement

# Option 14 with the institution flag prints one resolution over every leaver:
# the body opens it, each employee's header, recitals and numbered articles
# come from the report itself, the second body and the footer close it. The
# header is printed once per employee, so it names no one.
SETTLEMENT_TEMPLATE = 22


def gen_templates_settlement():
    comment("Template 22: final settlement of the leavers, one resolution for all (option 14 with the flag).")
    ins("NM_PACAD", COD_EMPR=1, COD_TREP=SETTLEMENT_TEMPLATE,
        NOM_TREP="LIQUIDACIÓN DEFINITIVA DE PRESTACIONES SOCIALES (CONSOLIDADA)",
        TEX_ENCA=rtf("LIQUIDACIÓN DEFINITIVA DE PRESTACIONES SOCIALES", bold_first=True),
        TEX_REPO=rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO",
                     "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>",
                     "Por la cual se reconocen y ordenan pagar unas liquidaciones definitivas de prestaciones "
                     "sociales",
                     "<<carfirm>> del Instituto Departamental de Ejemplo, en uso de sus facultades legales y "
                     "reglamentarias, en especial las conferidas por el Acuerdo 014 de 2019 de la Junta Directiva, y",
                     "CONSIDERANDO:",
                     "Que los servidores públicos que se relacionan a continuación se retiraron del servicio y tienen "
                     "derecho a que se les reconozcan y paguen las prestaciones sociales causadas y no pagadas, "
                     "liquidadas en la nómina definitiva del periodo comprendido entre el <<fecinic>> y el <<fecfina>>.",
                     bold_first=True),
        TEX_REP2=rtf("Dada en San Telmo, a los <<diareso>> días del mes de <<mesreso>> de <<anoreso>>."),
        TEX_PIEP=rtf("NOTIFÍQUESE, COMUNÍQUESE Y CÚMPLASE", "<<subdire>>", "<<carfirm>>",
                     "Proyectó: <<proyect>>   Revisó: <<revisso>>   Visto bueno: <<visbuen>>"),
        USA_IFIR="N", IMG_FIRM=None, PRO_INGR=20, PRO_EGRE=21, USA_IPIE="N", IMG_PIEP=None, COD_PROF=20)


# ---------------------------------------------------------------- incapacity, recruitment, travel allowances

# The resolutions of options 10, 16, 17 and 18 as an HR office writes them. The
# travel allowances and the appointments print their own tables between the
# parts; the incapacity resolution brings its recitals and table through the list
# tags. Tags after a list tag in the same part read the list's last row, so the
# per-person tags come before the lists.
TEMPLATES.update({
    11: ("RESOLUCIÓN DE VIÁTICOS", None,
         rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO", "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>",
             Title("Por la cual se reconocen y ordenan el pago de viáticos y gastos de viaje a unos servidores"
                   " públicos"),
             "<<expreso>>, en uso de sus facultades legales y en especial las conferidas por el Decreto "
             "Departamental 0815 de 2019, y",
             Title("CONSIDERANDO:"),
             "Que los servidores públicos relacionados a continuación fueron comisionados para cumplir funciones"
             " propias de su empleo por fuera de la sede habitual de trabajo, con la autorización previa del "
             "jefe de la dependencia solicitante.",
             "Que las comisiones se cumplieron en las fechas y lugares indicados, y los días con y sin "
             "pernoctada se liquidan conforme a la escala de viáticos vigente.",
             "Que en mérito de lo expuesto,", Title("RESUELVE:"),
             "ARTÍCULO PRIMERO: Reconocer y ordenar el pago, en la nómina del <<fecpago>>, de los viáticos y "
             "gastos de viaje de los servidores públicos que se relacionan:"),
         rtf("ARTÍCULO SEGUNDO: El valor reconocido se imputará al rubro de viáticos y gastos de viaje del "
             "presupuesto de gastos de funcionamiento de la vigencia <<anopago>>, según el certificado de "
             "disponibilidad presupuestal expedido para el efecto.", justified=True),
         rtf("ARTÍCULO TERCERO: Los comisionados legalizarán la comisión ante la Subdirección Financiera dentro"
             " de los cinco (5) días hábiles siguientes a su terminación, con el informe de actividades y los "
             "soportes de transporte.",
             "ARTÍCULO CUARTO: La presente resolución rige a partir de la fecha de su expedición.",
             justified=True),
         rtf(*SIGNATURE), {}),
    17: ("RESOLUCIÓN DE INCAPACIDAD", None,
         rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO", "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>",
             Title("Por la cual se reconocen unas incapacidades médicas y se ordena su cobro"),
             bold_first=True),
         rtf("<<expreso>>, en uso de sus facultades legales y reglamentarias, y",
             Title("CONSIDERANDO:"),
             "<<hisinca>>",
             "Que la incapacidad de la última servidora relacionada fue expedida por la entidad <<entinca>>.",
             "Que las prestaciones económicas derivadas de las incapacidades por enfermedad general están a "
             "cargo de la entidad promotora de salud, y las de origen laboral de la administradora de riesgos "
             "laborales, a las que el Instituto debe solicitar su reconocimiento.",
             "Que en mérito de lo expuesto,", Title("RESUELVE:"),
             "ARTÍCULO PRIMERO: Reconocer las incapacidades de los servidores públicos que se relacionan a "
             "continuación, por los periodos indicados:",
             "<<lisempl>>"),
         rtf("ARTÍCULO SEGUNDO: Ordenar a la Subdirección Financiera adelantar ante las entidades promotoras "
             "de salud y administradoras de riesgos laborales el cobro de las prestaciones económicas "
             "reconocidas en el artículo anterior.",
             "ARTÍCULO TERCERO: Comunicar la presente resolución a los servidores públicos, a los correos "
             "electrónicos registrados:",
             "<<lisemail>>",
             "ARTÍCULO CUARTO: La presente resolución rige a partir de la fecha de su expedición.",
             justified=True),
         rtf(*SIGNATURE), {}),
    18: ("NOMBRAMIENTO EN PERIODO DE PRUEBA", None,
         rtf("INSTITUTO DEPARTAMENTAL DE EJEMPLO", "RESOLUCIÓN No. <<numreso>> DEL <<fecreso>>",
             Title("Por la cual se efectúan unos nombramientos en periodo de prueba"), bold_first=True),
         rtf("<<expreso>>, en uso de sus facultades legales, y",
             Title("CONSIDERANDO:"),
             "Que mediante la Convocatoria Departamental 2026 se ofertaron los empleos de carrera "
             "administrativa de la planta de personal del Instituto identificados con los números OPEC que "
             "se indican.",
             "Que la lista de elegibles de la Resolución No. <<nroresd>> se encuentra en firme, y corresponde "
             "nombrar en periodo de prueba a quienes ocupan en ella el primer lugar.",
             "Que en mérito de lo expuesto,", Title("RESUELVE:"),
             "ARTÍCULO PRIMERO: Nombrar en periodo de prueba, en los empleos de carrera administrativa que se "
             "indican, a las personas que se relacionan a continuación:"),
         rtf("ARTÍCULO SEGUNDO: El periodo de prueba tendrá una duración de seis (6) meses contados a partir "
             "de la posesión, al término de los cuales el desempeño será evaluado.",
             "ARTÍCULO TERCERO: Los nombrados que a continuación se relacionan son titulares de derechos de "
             "carrera en otro empleo del Instituto; conservarán ese empleo durante el periodo de prueba:",
             justified=True),
         rtf("ARTÍCULO CUARTO: Comunicar el presente acto a los nombrados, a los correos electrónicos "
             "registrados, y a las dependencias donde serán ubicados:",
             "<<lisemail>>", "<<listdir>>",
             "ARTÍCULO QUINTO: La presente resolución rige a partir de la fecha de su expedición.",
             *SIGNATURE, justified=True), {}),
    19: ("ACTA DE POSESIÓN", None,
         rtf("", "", Title("EL POSESIONADO"), "", "", Title("<<nomempl>> <<apeempl>>"),
             Title("C.C. No. <<codempl>>"), "", "", Title("QUIEN DA POSESIÓN"), "", "", Title("<<subdire>>"),
             Title("<<carfirm>><<genfirm>>")),
         rtf(Title("INSTITUTO DEPARTAMENTAL DE EJEMPLO"), Title("ACTA DE POSESIÓN"),
             "En San Telmo, el <<fecreso>>, se presentó ante el despacho de la Subdirección de Talento Humano "
             "<<nomempl>> <<apeempl>>, identificado(a) con la cédula de ciudadanía No. <<codempl>>, con el fin "
             "de tomar posesión del empleo <<nomcarg>>, código <<codcarg>>, ficha <<numrole>> <<nomrole>>, de "
             "<<tippose>>, ubicado en <<ubicaci>>, para el cual fue nombrado(a) mediante la Resolución No. "
             "<<nroresd>>.",
             "El posesionado prestó el juramento que ordena el artículo 122 de la Constitución Política, "
             "presentó los documentos exigidos para el ejercicio del empleo y manifestó no encontrarse incurso "
             "en causal alguna de inhabilidad o incompatibilidad."),
         rtf("Para constancia se firma por quienes en ella intervinieron."),
         rtf("Proyectó: <<proyect>>   Revisó: <<revisso>>"), {}),
})


def gen_incapacity_recruitment_travel():
    comment("More incapacities of December 2026 for a resolution of two pages.")
    for n, i in enumerate(range(50, 58)):
        c = C1[i]
        start = 2 + 3 * n
        ins("NM_INCAP", COD_EMPR=1, COD_EMPL=float(c["COD_EMPL"]), NRO_CONT=c["NRO_CONT"], COD_CONC=60,
            TIP_INCA="ATR" if n == 3 else "EG", NUM_RESO=f"INC-2026-{140 + n}", NUM_INPR=f"PR-{140 + n}",
            NUM_DIAS=float(2 + n % 4), NUM_DIAT=float(2 + n % 4), FEC_DESD=d(f"2026-12-{start:02d}"),
            FEC_HAST=d(f"2026-12-{start + 1 + n % 4:02d}"), COD_ENTI=12 if n % 2 == 0 else 15)

    comment("Recruitment: resolution 0452 names eight candidates of the 2026 competition.")
    names = [("SEBASTIAN", "PEÑUELA ROJAS"), ("MARIANA", "CUERVO DELGADO"), ("ALEJANDRO", "BAQUERO SOLANO"),
             ("NATALIA", "GUTIERREZ PRADA"), ("CAMILO ANDRES", "RINCON VELA"), ("PAOLA", "SARMIENTO CUBIDES"),
             ("JORGE ELIECER", "MORA TIRADO"), ("VALENTINA", "OCAMPO REYES")]
    # The last one is employee 17, who already holds a career job of the institution.
    names[-1] = (EMP1[17]["nom"], EMP1[17]["ape"])
    for n, (nom, ape) in enumerate(names):
        cod = float(eid(17)) if n == len(names) - 1 else 1098770001.0 + n
        plan, job, depe = [(900, "222216", 6), (901, "204411", 8), (902, "314412", 7)][n % 3]
        ins("RL_DSOPE", COD_EMPR=1, COD_EMPL=cod, NUM_OPEC=20263 + n % 3, NOM_EMPL=nom, APE_EMPL=ape,
            NUM_PUES=1 + n // 3)
        ins("RL_NOPRO", COD_EMPR=1, COD_EMPL=cod, NUM_OPEC=20263 + n % 3, NRO_RESO="0452", RMT_SOPE=10 + n,
            NUM_ROLE=job, RMT_PLAN=plan, TIP_VINC="CARRE", COD_CARG=job, RMT_DEPE=depe, FEC_RESO=d("2026-12-18"))
        ins("RL_EMPLE", COD_EMPR=1, COD_EMPL=cod,
            EEE_MAIL=(nom.split()[0] + "." + ape.split()[0]).lower().replace("ñ", "n") + "@correo.example")

    comment("Company 2 numbers a resolution 450 too: its candidates never show under company 1.")
    for n, (nom, ape) in enumerate([("ARMANDO", "CIFUENTES LARA"), ("ROSALBA", "ESPITIA NIÑO")]):
        cod = 1098780001.0 + n
        ins("RL_DSOPE", COD_EMPR=2, COD_EMPL=cod, NUM_OPEC=30261, NOM_EMPL=nom, APE_EMPL=ape, NUM_PUES=n + 1)
        ins("RL_NOPRO", COD_EMPR=2, COD_EMPL=cod, NUM_OPEC=30261, NRO_RESO="450", RMT_SOPE=n + 1,
            NUM_ROLE=None, RMT_PLAN=None, TIP_VINC="CARRE", COD_CARG=None, RMT_DEPE=None,
            FEC_RESO=d("2026-12-10"))

    comment("Company 2 pays a travel allowance on 2026-12-31 too: company 1 never lists it.")
    ins("NM_VICAP", COD_EMPR=2, COD_RESP=float(EMP2[1]["id"]), COD_EMPL=float(EMP2[2]["id"]), NRO_CONT="FD0002",
        COD_CARG=None, COD_NIVE=None, SUE_BASI=3100000.0, COD_CCOS=None, COD_ESCA=None, COD_ARBO=1,
        IDE_ARBO="FD", COD_NIV1=None, COD_NIV2=None, COD_NIV3=None, COD_NIV4=None, COD_NIV5=None,
        COD_NIV6=None, COD_NIV7=None, RMT_NIVE=None, NUM_DIAS=2.0, CIU_ORIG="SAN TELMO", CIU_DEST="VILLA ROSALES",
        FEC_INIC=d("2026-12-10"), FEC_FINA=d("2026-12-11"), DIA_PERN=1.0, DIA_NPER=1.0, VAL_VITR=60000.0,
        TOT_VIAT=382500.0, DES_COMI="Auditoría de afiliaciones en la sede regional.", MOT_VIAT="C",
        FEC_PAGO=d("2026-12-31"))


def main():
    gen_general()
    gen_organisation()
    gen_payroll_masters()
    gen_people()
    gen_accruals()
    gen_holidays()
    gen_compensatory()
    gen_other_processes()
    gen_resolution_templates()
    gen_templates()
    gen_templates_list_tags()
    gen_templates_settlement()
    gen_incapacity_recruitment_travel()
    header = ["-- Demo data set of a fictional public institution (company 1) and a small pension",
              "-- fund (company 2). Generated by make_demo.py; edit that script, not this file.",
              "-- Dates are written in the stored form 'YYYY-MM-DD HH:MM:SS' so the same",
              "-- statements load into SQLite and PostgreSQL. Current month of the demo: 2026-12.",
              "-- Rows per table: " + ", ".join(f"{t} {n}" for t, n in sorted(COUNTS.items()))]
    with open(os.path.join(HERE, "demo.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(header + OUT) + "\n")

    # Permissions live apart: the builder loads them only where NM_PACPE exists.
    OUT.clear()
    ins("NM_PACPE", COD_EMPR=1, COD_TREP=13, COD_USUA="ADMIN")
    ins("NM_PACPE", COD_EMPR=1, COD_TREP=19, COD_USUA="NOMINA01")
    with open(os.path.join(HERE, "demo_pacpe.sql"), "w", encoding="utf-8", newline="\n") as f:
        f.write("-- Per-user template permissions: template 13 only for ADMIN, 19 only for NOMINA01.\n"
                "-- Generated by make_demo.py.\n" + "\n".join(OUT) + "\n")


if __name__ == "__main__":
    main()
