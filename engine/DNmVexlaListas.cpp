// The list tags: blocks of RTF (tables and recital paragraphs) that stand for
// a whole buffer in a document. They are pasted into the templates' RTF and
// printed by the reports' rich-text objects, so every control word below is
// part of the output and written exactly so, blanks included. Also the two
// buffers these blocks read, the incapacities and the appointees.
#include <QHash>

#include "DNmVexla.h"
#include "FormatosDocumento.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"

namespace {

// For pieces that are plain ASCII, such as the control words. Text with accents goes through Utf8:
// É is two bytes there, which this function would turn into two characters.
QString Latin(const char* text) { return QString::fromLatin1(text); }
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// --- the fixed pieces ------------------------------------------------------------

const char* const kInicioFila = "\\viewkind4\\uc1\\trowd\\trgaph15\\trleft-29";
// One blank after the first \brdrcf1 only, as the documents have always had it.
const char* const kBordesFila = "\\trbrdrt\\brdrs\\brdrw10\\brdrcf1 \\trbrdrl\\brdrs\\brdrw10\\brdrcf1"
                                "\\trbrdrb\\brdrs\\brdrw10\\brdrcf1\\trbrdrr\\brdrs\\brdrw10\\brdrcf1";
const char* const kBordesCelda = "\\clbrdrt\\brdrw15\\brdrs\\clbrdrl\\brdrw15\\brdrs\\clbrdrb\\brdrw15\\brdrs"
                                 "\\clbrdrr\\brdrw15\\brdrs";
const char* const kBordeCelda = "\\cellx";
// The closing blank ends the control word: without it the first title, NRO, would be read as part
// of \qc.
const char* const kParrafoTitulos = "\\pard\\intbl\\ltrpar\\sl252\\slmult1\\b\\qc ";
const char* const kFinCelda = "\\cell ";
const char* const kFinTitulos = "\\qc0 \\b0\\row";
// A data row carries no \trowd and no \cellx of its own, so it takes borders and edges from the
// header row; it has to follow one in the same text.
const char* const kInicioDatos = "\\intbl";
// Leaves the table: \pard resets the paragraph properties, \intbl among them, so that the text
// after the block is not taken as a further cell.
const char* const kFinTabla = "\\pard\\ltrpar\\ri2160\\par";

const char* const kSimboloMonto = "$ ";

// --- the tables ------------------------------------------------------------------

struct Columna {
    // Edges are cumulative, not widths, and must rise along the row: 1500, 5600 and 7600 make the
    // second column 4100 wide and the third 2000.
    int borde;          // right edge in twips from the left margin
    const char* titulo; // UTF-8
};

// Each of these arrays has as many columns as the cells its table method passes to AgregarFila; a
// column added here needs its cell and its alignment letter there.
const Columna kColIncapacidades[] = {
    {800, "NRO"}, {2400, "CÉDULA"}, {5200, "NOMBRES"}, {7600, "EMPLEO"}, {9600, "PERIDO INCAPACIDAD"}};
const Columna kColCorreos[] = {{4000, "NOMBRE"}, {7900, "CORREO ELECTRÓNICO"}};
const Columna kColConceptos[] = {{1500, "CONCEPTO"}, {5600, "NOMBRE"}, {7600, "VALOR"}};
const Columna kColDirecciones[] = {{7900, "DIRECCIONES/SUBDIRECCIONES"}};

// The job as the incapacity table cites it: name, code and grade.
const char* const kTabCodigo = " Código ";
const char* const kTabGrado = " Grado ";

// --- the recital -------------------------------------------------------------------

const char* const kRecServidora = "Que la servidora pública° ";
const char* const kRecCedula = ", identificada con cédula de ciudadanía  No. ";
const char* const kRecEmpleo = "quien actualmente desempeña el empleo de ";
const char* const kRecCodigo = "código ";
const char* const kRecGrado = " grado ";
const char* const kRecUbicada = " ubicada ";
const char* const kRecEps = "afiliada a la EPS ";
const char* const kRecIncapacidad = ", presentó incapacidad No. ";
const char* const kRecPor = " por (";
const char* const kRecDias = ") días expedida por ";
const char* const kRecPeriodo = ", correspondiente al periodo comprendido entre el ";
const char* const kRecY = " y el ";
const char* const kRecFin = ".  \\par ";
const char* const kFinRecital = " \\par ";

// --- the concept query ---------------------------------------------------------------

const char* const kTablaPrenomina = "NM_PRENO";
const char* const kTablaAcumulados = "NM_ACUMU";
const char* const kErrorTablaAcumulados = "Tabla de acumulados no válida: ";

// Only the accrual table's name is put into the text; it is one of the two above.
QString SqlConceptos(const QString& tabla) {
    // The join to NM_PROTO limits the result to concepts of the protocol asked for, and BETWEEN
    // takes both end dates in. No ORDER BY is given, so the table prints in the server's order.
    return QStringLiteral("SELECT A.COD_CONC, B.NOM_CONC, A.CAN_ACUM, A.VAL_ACUM FROM ") + tabla +
           QStringLiteral(" A INNER JOIN NM_CONCE B ON A.COD_EMPR = B.COD_EMPR AND A.COD_CONC = B.COD_CONC"
                          " INNER JOIN NM_PROTO P ON A.COD_EMPR = P.COD_EMPR AND A.COD_CONC = P.COD_CONC"
                          " WHERE A.COD_EMPR = :PSMCOD_EMPR AND A.COD_EMPL = :PFLCOD_EMPL"
                          " AND A.NRO_CONT = :PSTNRO_CONT"
                          " AND A.FEC_ACUM BETWEEN :PDTFEC_INIC AND :PDTFEC_FINA"
                          " AND TIP_NOMI = :PSTTIP_NOMI AND P.COD_PROT = :PSMCOD_PROT");
}

// --- building ------------------------------------------------------------------------

const char* CodigoAlineacion(QChar letra) {
    // Each known letter ends in a blank that parts the control word from the cell text. Another
    // letter writes nothing: the alignment in force goes on, and nothing separates a first cell's
    // text from \intbl or \b, so the first cell needs a known letter.
    switch (letra.unicode()) {
    case u'C':
        return " \\qc ";
    case u'L':
        return " \\ql ";
    case u'R':
        return " \\qr ";
    default:
        return "";
    }
}

QString Monto(double valor) { return Latin(kSimboloMonto) + formatos::Miles(valor); }

template <size_t N>
QString Titulos(const Columna (&columnas)[N]) {
    QList<int> bordes;
    QStringList titulos;
    for (const Columna& c : columnas) {
        bordes << c.borde;
        titulos << Utf8(c.titulo);
    }
    return TDtmNmVexla::FilaTitulosRtf(int(N), bordes, titulos);
}

// One data row appended to `destino`; the cell texts are in their final form
// (an 'R' cell's amount included) and are escaped here.
void AgregarFila(QString& destino, bool negrita, QStringView alineacion, const QString* celdas, qsizetype n) {
    destino += QLatin1String(kInicioDatos);
    if (negrita)
        destino += QLatin1String("\\b");
    for (qsizetype i = 0; i < n; ++i) {
        destino += QLatin1String(CodigoAlineacion(i < alineacion.size() ? alineacion[i] : QChar()));
        formatos::AgregarEscapado(destino, celdas[i]);
        destino += QLatin1String(kFinCelda);
    }
    destino += QLatin1Char(' ');
    // Data rows do not reset the character format, so bold has to be switched off here or the text
    // after the row would keep it.
    if (negrita)
        destino += QLatin1String("\\b0");
    destino += QLatin1String("\\row");
}

void AgregarFila(QString& destino, bool negrita, QStringView alineacion, std::initializer_list<QString> celdas) {
    AgregarFila(destino, negrita, alineacion, celdas.begin(), qsizetype(celdas.size()));
}

// A table built in one text: the header row first, then the rows appended
// in place, then the end; nothing at all when no row was added.
class Tabla {
public:
    // The row size is an estimate that only spares reallocations, and the extra 32 leaves room for
    // the closing words: 80 per row and 10 rows reserve 832 characters past the header. A wrong
    // estimate costs time, not text.
    Tabla(const QString& titulos, qsizetype porFila, int filas) : m_texto(titulos), m_titulos(titulos.size()) {
        m_texto.reserve(m_titulos + porFila * filas + 32);
    }
    // Gives out the text itself for rows to be appended. It must only grow, since Terminar knows
    // that rows exist from the length alone.
    QString& Filas() { return m_texto; }
    // Compares the length with that of the header row to tell an empty table. The text is moved
    // out, so this has to be the last call on the object.
    QString Terminar() {
        if (m_texto.size() == m_titulos)
            return QString();
        m_texto += QLatin1String(kFinTabla);
        return std::move(m_texto);
    }

private:
    QString m_texto;
    qsizetype m_titulos;
};

// The job code as the documents cite it: without its last two characters.
QString CodigoCitado(const QString& codCarg) { return codCarg.left(std::max<qsizetype>(0, codCarg.size() - 2)); }

// The fields a walk reads, found once for all its rows.
struct CamposIncapacidad {
    // These are references to the set's own fields, so a value read through them is that of the
    // row the cursor is on. The set must outlive this object, and its fields must not be rebuilt
    // meanwhile.
    const PField& codEmpl;
    const PField& nomEmpl;
    const PField& apeEmpl;
    const PField& codCarg;
    const PField& fecDesd;
    const PField& fecHast;
    explicit CamposIncapacidad(const PDataSet& ds)
        : codEmpl(ds.FieldByName("COD_EMPL")), nomEmpl(ds.FieldByName("NOM_EMPL")),
          apeEmpl(ds.FieldByName("APE_EMPL")), codCarg(ds.FieldByName("COD_CARG")),
          fecDesd(ds.FieldByName("FEC_DESD")), fecHast(ds.FieldByName("FEC_HAST")) {}
    QString Nombre() const { return nomEmpl.AsString() + QLatin1Char(' ') + apeEmpl.AsString(); }
};

} // namespace

// --- the buffers ---------------------------------------------------------------------

bool TDtmNmVexla::CrearDatosListas() {
    using T = PFieldType;

    CdsNmIncap = new PClientDataSet(QStringLiteral("CdsNmIncap"), this);
    PClientDataSet& i = *CdsNmIncap;
    i.AddField("COD_EMPR", T::Integer);
    i.AddField("NRO_CONT", T::String, 12);
    i.AddField("COD_EMPL", T::Float);
    i.AddField("NOM_EMPL", T::String, 40);
    i.AddField("APE_EMPL", T::String, 40);
    i.AddField("COD_CONC", T::SmallInt);
    i.AddField("TIP_INCA", T::String, 3);
    i.AddField("NUM_RESO", T::String, 20);
    i.AddField("NUM_INPR", T::String, 20);
    i.AddField("NUM_DIAS", T::Float);
    i.AddField("NUM_DIAT", T::Float);
    i.AddField("FEC_DESD", T::DateTime);
    i.AddField("FEC_HAST", T::DateTime);
    i.AddField("COD_ENTI", T::SmallInt);
    i.AddField("BOX_MAIL", T::String, 250);
    i.AddField("EEE_MAIL", T::String, 250);
    i.AddField("NOM_ENTI", T::String, 150);
    i.AddField("EMP_MAIL", T::String, 250);
    i.AddField("COD_CARG", T::String, 6);
    i.AddField("GRA_CARG", T::String, 4);
    i.AddField("NOM_CARG", T::String, 255);
    i.AddField("COD_ARBO", T::SmallInt);
    i.AddField("IDE_ARBO", T::String, 2);
    i.AddField("RMT_NIVE", T::Integer);
    i.CreateDataSet();

    CdsRlNopro = new PClientDataSet(QStringLiteral("CdsRlNopro"), this);
    PClientDataSet& r = *CdsRlNopro;
    r.AddField("SEC_REGI", T::Integer);
    r.AddField("NUM_OPEC", T::Integer);
    r.AddField("COD_EMPL", T::Float);
    r.AddField("NOM_EMPL", T::String, 40);
    r.AddField("APE_EMPL", T::String, 60);
    r.AddField("NRO_RESO", T::String, 6);
    r.AddField("COD_CARG", T::String, 6);
    r.AddField("NOM_CARG", T::String, 100);
    r.AddField("TIP_POSE", T::String, 20);
    r.AddField("RMT_DEPE", T::Integer);
    r.AddField("NOM_DEPE", T::String, 255);
    r.AddField("NUM_ROLE", T::String, 6);
    r.AddField("NOM_ROLE", T::String, 100);
    r.AddField("RMT_PLAN", T::Integer);
    r.AddField("NUM_PUES", T::Integer);
    // CdsNmIncap has NOM_EMPL, APE_EMPL and BOX_MAIL under the same names; TablaCorreos needs
    // these three in whichever set gCdsMail points to.
    r.AddField("BOX_MAIL", T::String, 255);
    r.CreateDataSet();

    // Made without a text: the table it reads can change from call to call, and
    // TablaConceptosProtocolo sets the SQL before opening. The fields declared here are the
    // columns that SqlConceptos selects, so the two must change together.
    QryTgLista = NuevaConsulta(QStringLiteral("QryTgLista"));
    PField& conc = QryTgLista->AddField("COD_CONC", T::SmallInt);
    conc.SetRequired(true);
    QryTgLista->AddField("NOM_CONC", T::FixedChar, 40);
    QryTgLista->AddField("CAN_ACUM", T::Float);
    PField& valor = QryTgLista->AddField("VAL_ACUM", T::Float);
    valor.SetRequired(true);
    return true;
}

// --- the row builders ------------------------------------------------------------------

QString TDtmNmVexla::FilaTitulosRtf(int pInColumnas, const QList<int>& pBordes, const QStringList& pTitulos) {
    QString s = Latin(kInicioFila) + Latin(kBordesFila);
    // All cell edges go in before the first title, because RTF wants the row defined before its
    // contents. The concept table gives \cellx1500, \cellx5600 and \cellx7600, then its three
    // titles. A list shorter than pInColumnas yields edge 0 or an empty title.
    for (int i = 0; i < pInColumnas; ++i)
        s += Latin(kBordesCelda) + Latin(kBordeCelda) + QString::number(pBordes.value(i));
    s += Latin(kParrafoTitulos);
    for (int i = 0; i < pInColumnas; ++i)
        s += pTitulos.value(i) + Latin(kFinCelda);
    return s + Latin(kFinTitulos);
}

// Builds a row from loose values. The letter R means an amount as well as right alignment: the
// value is written with the currency sign, and an empty or null one as an amount of zero. Cells
// with other letters, or with none, are written as plain text.
QString TDtmNmVexla::FilaDatosRtf(bool pBoNegrita, const QString& pStAlineacion, const QList<rtl::Variant>& pValores) {
    QStringList celdas;
    for (qsizetype i = 0; i < pValores.size(); ++i) {
        const rtl::Variant& v = pValores[i];
        if (i < pStAlineacion.size() && pStAlineacion[i] == u'R')
            celdas << Monto(rtl::VarIsEmptyOrNull(v) ? 0.0 : rtl::VarToFloat(v));
        else
            celdas << rtl::VarToStr(v);
    }
    QString s;
    AgregarFila(s, pBoNegrita, pStAlineacion, celdas.constData(), celdas.size());
    return s;
}

// --- the blocks ---------------------------------------------------------------------------

QString TDtmNmVexla::ParrafoIncapacidad(int pInCodEmpr, const PDataSet& pCds, const QString& pStExpedida) {
    using formatos::AgregarEscapado;
    const CamposIncapacidad c(pCds);
    QString cargo, grado;
    // The grade comes back before the name. Both are texts, so swapping them would compile and
    // print each in the other's place.
    NombreGradoCargo(ApplicationTag(), c.codCarg.AsString(), grado, cargo);
    const QString ubicacion = UbicacionNivel(QString::number(pInCodEmpr), pCds.FieldByName("COD_ARBO").AsString(),
                                             pCds.FieldByName("IDE_ARBO").AsString(),
                                             pCds.FieldByName("RMT_NIVE").AsInteger());
    QString s = Utf8(kRecServidora);
    // Data texts are escaped one by one as they are added; the fixed pieces are not, since kRecFin
    // carries a control word that escaping would print as text.
    AgregarEscapado(s, c.Nombre());
    s += Utf8(kRecCedula) + formatos::Miles(c.codEmpl.AsFloat()) + QLatin1String(", ") + Utf8(kRecEmpleo);
    AgregarEscapado(s, cargo);
    s += Utf8(kRecCodigo);
    AgregarEscapado(s, CodigoCitado(c.codCarg.AsString()));
    s += Utf8(kRecGrado);
    AgregarEscapado(s, grado);
    s += Utf8(kRecUbicada);
    AgregarEscapado(s, ubicacion);
    s += QLatin1String(", ") + Utf8(kRecEps);
    AgregarEscapado(s, pCds.FieldByName("NOM_ENTI").AsString());
    s += Utf8(kRecIncapacidad);
    AgregarEscapado(s, pCds.FieldByName("NUM_RESO").AsString());
    s += Utf8(kRecPor) + pCds.FieldByName("NUM_DIAS").AsString() + Utf8(kRecDias);
    AgregarEscapado(s, pStExpedida);
    s += Utf8(kRecPeriodo) + formatos::FechaPalabras(c.fecDesd.AsDateTime()) + Utf8(kRecY) +
         formatos::FechaPalabras(c.fecHast.AsDateTime());
    return s + Latin(kRecFin);
}

// Walks the whole of CdsNmIncap: of the arguments only the company is used, so the contract and
// the identification do not narrow it.
QString TDtmNmVexla::HistoriaIncapacidades(int pInCodEmpr, const QString&, double) {
    // Every recital names a job and a node of the tree again.
    const MemoriaCatalogos memoria(*this);
    QString s;
    PClientDataSet& ds = *CdsNmIncap;
    for (ds.First(); !ds.Eof(); ds.Next())
        s += ParrafoIncapacidad(pInCodEmpr, ds, QString()) + Latin(kFinRecital);
    // Points the mail table at the people just recited, since TablaCorreos depends on gCdsMail
    // having been set before it is called. It is set even when there were no rows.
    gCdsMail = CdsNmIncap;
    return s;
}

// Uses none of its arguments: it lists the rows of CdsNmIncap in buffer order, numbered from 1.
// Unlike HistoriaIncapacidades it leaves gCdsMail as it was.
QString TDtmNmVexla::TablaIncapacidades(int, const QString&, double) {
    PClientDataSet& ds = *CdsNmIncap;
    const CamposIncapacidad c(ds);
    // A table of many incapacities cites few jobs: each is looked up once.
    QHash<QString, std::pair<QString, QString>> cargos;
    const int empresa = ApplicationTag();
    Tabla tabla(Titulos(kColIncapacidades), 240, ds.RecordCount());
    int k = 0;
    for (ds.First(); !ds.Eof(); ds.Next()) {
        const QString codigo = c.codCarg.AsString();
        auto cargo = cargos.constFind(codigo);
        // The result is stored whatever texts the lookup left, so a job without a name is not
        // asked for again either. The pair holds name first and grade second, the reverse of the
        // lookup's own order.
        if (cargo == cargos.cend()) {
            QString nombre, grado;
            NombreGradoCargo(empresa, codigo, grado, nombre);
            cargo = cargos.insert(codigo, {nombre, grado});
        }
        const QString empleo =
            cargo->first + Utf8(kTabCodigo) + CodigoCitado(codigo) + Utf8(kTabGrado) + cargo->second;
        AgregarFila(tabla.Filas(), false, u"LLLLL",
                    {QString::number(++k), formatos::Miles(c.codEmpl.AsFloat()), c.Nombre(), empleo,
                     formatos::FechaPalabras(c.fecDesd.AsDateTime()) + QLatin1Char(' ') +
                         formatos::FechaPalabras(c.fecHast.AsDateTime())});
    }
    return tabla.Terminar();
}

QString TDtmNmVexla::TablaCorreos() {
    if (!gCdsMail)
        return QString();
    PClientDataSet& ds = *gCdsMail;
    const PField& nombres = ds.FieldByName("NOM_EMPL");
    const PField& apellidos = ds.FieldByName("APE_EMPL");
    const PField& correo = ds.FieldByName("BOX_MAIL");
    Tabla tabla(Titulos(kColCorreos), 80, ds.RecordCount());
    for (ds.First(); !ds.Eof(); ds.Next())
        AgregarFila(tabla.Filas(), false, u"LL",
                    {nombres.AsString() + QLatin1Char(' ') + apellidos.AsString(), correo.AsString()});
    return tabla.Terminar();
}

QString TDtmNmVexla::TablaConceptosProtocolo(int pSmCodEmpr, const QString& pStNroCont, double pFlCodEmpl,
                                             const QString& pStTipNomi, int pSmCodProt, rtl::TDateTime pDtFecInic,
                                             rtl::TDateTime pDtFecFina, const QString& pStTitTotal,
                                             const QString& pStTabla, double& pDoTotal) {
    // Set before the table name is checked, so the caller has zero and no stale total if that
    // check raises.
    pDoTotal = 0;
    const QString titulos = Titulos(kColConceptos);
    // A table name cannot be a query parameter and so goes into the text; only the two known names
    // pass this test, compared exactly, case included.
    if (pStTabla != QLatin1String(kTablaPrenomina) && pStTabla != QLatin1String(kTablaAcumulados))
        throw rtl::Exception(Utf8(kErrorTablaAcumulados) + pStTabla);

    PClientDataSet& q = *QryTgLista;
    q.Close();
    q.SetCommandText(QString());
    q.SetCommandText(SqlConceptos(pStTabla));
    PParams& p = q.Params();
    p.ParamByName("PSMCOD_EMPR").SetAsSmallInt(pSmCodEmpr);
    p.ParamByName("PFLCOD_EMPL").SetAsFloat(pFlCodEmpl);
    p.ParamByName("PSTNRO_CONT").SetAsString(pStNroCont);
    p.ParamByName("PDTFEC_INIC").SetAsDateTime(pDtFecInic);
    p.ParamByName("PDTFEC_FINA").SetAsDateTime(pDtFecFina);
    p.ParamByName("PSTTIP_NOMI").SetAsString(pStTipNomi);
    p.ParamByName("PSMCOD_PROT").SetAsSmallInt(pSmCodProt);
    q.Open();

    const PField& concepto = q.FieldByName("COD_CONC");
    const PField& nombre = q.FieldByName("NOM_CONC");
    const PField& valor = q.FieldByName("VAL_ACUM");
    Tabla tabla(titulos, 80, q.RecordCount() + 1);
    for (q.First(); !q.Eof(); q.Next()) {
        pDoTotal += valor.AsFloat();
        AgregarFila(tabla.Filas(), false, u"CLR", {concepto.AsString(), nombre.AsString(), Monto(valor.AsFloat())});
    }
    // Added whatever the query returned, so this table is never empty: with no concepts it shows
    // the headings and a total of zero. It is the extra row counted in the size estimate.
    AgregarFila(tabla.Filas(), true, u"CCR", {QString(), pStTitTotal, Monto(pDoTotal)});
    return tabla.Terminar();
}

QString TDtmNmVexla::TablaDirecciones() {
    PClientDataSet& ds = *CdsRlNopro;
    const PField& dependencia = ds.FieldByName("NOM_DEPE");
    Tabla tabla(Titulos(kColDirecciones), 60, ds.RecordCount());
    // One row per record of the buffer: two appointees in the same dependency list it twice.
    for (ds.First(); !ds.Eof(); ds.Next())
        AgregarFila(tabla.Filas(), false, u"L", {dependencia.AsString()});
    return tabla.Terminar();
}
