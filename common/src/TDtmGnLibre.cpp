/*
 * Prepares the data sets and queries used by the module's other methods, and adds helpers for SQL
 * text, ranges, grid columns and place names. The constructor stores SQL, filters and field
 * layouts and opens nothing; each new database connection then gets its session settings from
 * DBGnLibreAfterConnect. LocalQuerys opens the four place data sets through the application server
 * on first use and leaves them open, so later lookups search the same sets. DiviPol asks the
 * application server directly and copies the answer into the caller's data set.
 */
#include "UGnLibre/TDtmGnLibre.h"

#include "appserver/PDCOMConnection.h"
#include "controls/ZorvanDBgrid.h"
#include "os/paths.h"
#include "report/Report.h"
#include "rtl/exceptions.h"
#include "rtl/inifile.h"
#include "rtl/sysutils.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

const QString kArchivoTextos = QStringLiteral("c:\\zorvan\\version\\textos.ini");
const QString kNoExiste = QStringLiteral("NO EXISTE");
const QString kProveedorTemporal = QStringLiteral("DtsPTemporal");
const QString kOrdenInvalido = QStringLiteral("Lista de ordenamiento inválida: \"%1\"");

// Column names, optionally qualified, each with ASC or DESC, separated by commas.
const QRegularExpression& PatronOrden()
{
    // Compiled once and shared by later calls. "nom_pais DESC, t.cod_pais" matches;
    // "UPPER(nom_pais)", a column number or a trailing comma does not.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?(\s+(ASC|DESC))?\s*)"
                       R"((,\s*[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)?(\s+(ASC|DESC))?\s*)*$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Variant order: numbers and dates by value, texts as texts.
int Comparar(const rtl::Variant& a, const rtl::Variant& b)
{
    // Two texts compare by character code with case counting, so "10" comes before "9". If only
    // one side is text, both go through VarToFloat and 10 follows 9.
    if (rtl::VarIsStr(a) && rtl::VarIsStr(b))
        return QString::compare(a.toString(), b.toString());
    const double x = rtl::VarToFloat(a);
    const double y = rtl::VarToFloat(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

QString NombreEn(PDataSet& ds, const QString& campos, const QVariantList& valores, const QString& campo)
{
    return ds.Locate(campos, valores) ? ds.FieldByName(campo).AsString() : kNoExiste;
}

} // namespace

TDtmGnLibre::TDtmGnLibre(QObject* owner)
    : QObject(owner),
      QryPais(QStringLiteral("QryPais")), QryDpto(QStringLiteral("QryDpto")), QryMpio(QStringLiteral("QryMpio")),
      QryLoca(QStringLiteral("QryLoca")), QryTemporal(QStringLiteral("QryTemporal")),
      QryGnProgr(QStringLiteral("QryGnProgr")), QryGnDlogeCount(QStringLiteral("QryGnDlogeCount")),
      QryGnDlogeIns(QStringLiteral("QryGnDlogeIns")), QryUpdGnDloge(QStringLiteral("QryUpdGnDloge")),
      QryInsGnDlogeCache(QStringLiteral("QryInsGnDlogeCache")), QryGnDloge(QStringLiteral("QryGnDloge")),
      CdsRptErrores(QStringLiteral("CdsRptErrores")), CdsRptErrorAux(QStringLiteral("CdsRptErrorAux"))
{
    setObjectName(QStringLiteral("DtmGnLibre"));
    DBGnLibre.SetDriverName(QStringLiteral("MSSQL"));
    DBGnLibre.LoginPrompt = false;
    DBGnLibre.AfterConnect = [this](db::Database& d) { DBGnLibreAfterConnect(d); };

    QryPais.SetCommandText(QStringLiteral("SELECT * FROM gn_paise"));
    QryPais.SetFilter(QStringLiteral("cod_pais > 0"));
    QryPais.AddField(QStringLiteral("cod_pais"), PFieldType::SmallInt);
    QryPais.AddField(QStringLiteral("nom_pais"), PFieldType::String, 40, QStringLiteral("Nombre Pais"));
    QryPais.AddField(QStringLiteral("abr_pais"), PFieldType::String, 8);
    QryPais.AddField(QStringLiteral("ind_pais"), PFieldType::Integer);
    QryPais.AddField(QStringLiteral("cod_mone"), PFieldType::SmallInt);
    QryPais.AddField(QStringLiteral("act_usua"), PFieldType::String, 8);
    QryPais.AddField(QStringLiteral("act_hora"), PFieldType::DateTime);
    QryPais.AddField(QStringLiteral("act_esta"), PFieldType::String, 1);

    // One table holds three levels, and zeros mark the level: cod_mpio 0 is a department, cod_mpio
    // above 0 with cod_loca 0 a municipality, cod_loca above 0 a locality. The name is in nom_mpio
    // at each level, so codes (1, 5, 0) name department 5 of country 1.
    QryDpto.SetCommandText(QStringLiteral("SELECT cod_pais, cod_dpto, nom_mpio FROM gn_divip WHERE cod_mpio = 0"));
    QryDpto.SetFilter(QStringLiteral("cod_dpto > 0"));
    QryDpto.AddField(QStringLiteral("cod_dpto"), PFieldType::SmallInt);
    QryDpto.AddField(QStringLiteral("nom_mpio"), PFieldType::String, 30, QStringLiteral("Nombre Departamento"));
    QryDpto.AddField(QStringLiteral("cod_pais"), PFieldType::SmallInt);

    QryMpio.SetCommandText(QStringLiteral(
        "SELECT cod_pais, cod_dpto, cod_mpio, nom_mpio FROM gn_divip WHERE cod_mpio > 0 AND cod_loca = 0"));
    QryMpio.SetFilter(QStringLiteral("cod_mpio > 0"));
    QryMpio.AddField(QStringLiteral("cod_pais"), PFieldType::SmallInt);
    QryMpio.AddField(QStringLiteral("cod_dpto"), PFieldType::SmallInt);
    QryMpio.AddField(QStringLiteral("cod_mpio"), PFieldType::SmallInt);
    QryMpio.AddField(QStringLiteral("nom_mpio"), PFieldType::String, 30);

    QryLoca.SetCommandText(QStringLiteral(
        "SELECT cod_pais, cod_dpto, cod_mpio, cod_loca, nom_mpio FROM gn_divip WHERE cod_loca > 0"));
    QryLoca.SetFilter(QStringLiteral("cod_loca > 0"));

    for (PClientDataSet* ds : {&QryPais, &QryDpto, &QryMpio, &QryLoca})
        ds->SetFiltered(true);

    // The log's components; their statements are made when the log opens.
    QryGnProgr.SetSQL(QStringLiteral("SELECT COD_PROG FROM GN_PROGR WHERE UPPER (COD_PROG) = UPPER (:PSTCODPROG)"));
    // The columns are trimmed and uppercased but the parameters only uppercased, so the codes must
    // be bound without surrounding spaces. GrabarLinea does that through Clave.
    QryGnDlogeCount.SetSQL(QStringLiteral(
        "SELECT COUNT(COD_EMPR) AS CONTEO FROM GN_DLOGE"
        " WHERE COD_EMPR = :PSM_COD_EMPR AND RMT_LOGP = :PIN_RMT_LOGP"
        " AND UPPER(RTRIM(COD_USUA)) = UPPER(:PST_COD_USUA)"
        " AND UPPER(RTRIM(COD_PROG)) = UPPER(:PST_COD_PROG)"
        " AND RMT_THRD = :PIN_RMT_THRD"));
    // The condition is never true: the query brings the columns and no rows, and the set only
    // holds appended lines until AplicarLogCache writes them.
    QryInsGnDlogeCache.SetSQL(QStringLiteral(
        "SELECT ACT_USUA, ACT_HORA, ACT_ESTA, COD_EMPR, RMT_LOGP, COD_USUA, COD_PROG, FEC_PROC, RMT_ERRO, RMT_THRD,"
        " TXT_ERRO FROM GN_DLOGE WHERE 1 = 0"));
    QryInsGnDlogeCache.SetUpdateTableName(QStringLiteral("GN_DLOGE"));
    QryInsGnDlogeCache.AddField(QStringLiteral("ACT_USUA"), PFieldType::String, 8);
    QryInsGnDlogeCache.AddField(QStringLiteral("ACT_HORA"), PFieldType::DateTime);
    QryInsGnDlogeCache.AddField(QStringLiteral("ACT_ESTA"), PFieldType::FixedChar, 1);
    QryInsGnDlogeCache.AddField(QStringLiteral("COD_EMPR"), PFieldType::SmallInt);
    QryInsGnDlogeCache.AddField(QStringLiteral("RMT_LOGP"), PFieldType::Integer);
    QryInsGnDlogeCache.AddField(QStringLiteral("COD_USUA"), PFieldType::FixedChar, 8);
    QryInsGnDlogeCache.AddField(QStringLiteral("COD_PROG"), PFieldType::FixedChar, 8);
    QryInsGnDlogeCache.AddField(QStringLiteral("FEC_PROC"), PFieldType::DateTime);
    QryInsGnDlogeCache.AddField(QStringLiteral("RMT_ERRO"), PFieldType::Integer);
    QryInsGnDlogeCache.AddField(QStringLiteral("RMT_THRD"), PFieldType::Integer);
    QryInsGnDlogeCache.AddField(QStringLiteral("TXT_ERRO"), PFieldType::Memo);
    QryInsGnDlogeCache.SetGeneratedField(QStringLiteral("RMT_ERRO"), true);

    QryGnDloge.SetProviderName(QStringLiteral("DtsPGnDloge"));
    QryGnDloge.Params().CreateParam(PFieldType::SmallInt, QStringLiteral("PSM_COD_EMPR"));
    QryGnDloge.Params().CreateParam(PFieldType::Integer, QStringLiteral("PIN_RMT_LOGP"));
    QryGnDloge.Params().CreateParam(PFieldType::String, QStringLiteral("PST_COD_PROG"));

    CdsRptErrores.FieldDefs().Add(QStringLiteral("TXT_ERRO"), PFieldType::String, 1024);
    CdsRptErrorAux.FieldDefs().Add(QStringLiteral("TEX_EROR"), PFieldType::Memo);
}

TDtmGnLibre::~TDtmGnLibre() = default;

void TDtmGnLibre::DBGnLibreAfterConnect(PDatabase& Sender)
{
    const QString driver = Sender.DriverName().toUpper();
    if (driver == QLatin1String("MSSQL")) {
        // With NOCOUNT off, SQL Server reports how many rows a statement changed. GenerarRMT needs
        // that number to tell an existing counter row from a missing one.
        Sender.ExecSQL(QStringLiteral("SET NOCOUNT OFF"), {});
        Sender.ExecSQL(QStringLiteral("SET DATEFORMAT dmy"), {});
    } else if (driver == QLatin1String("ORA")) {
        Sender.ExecSQL(QStringLiteral("ALTER SESSION SET NLS_DATE_FORMAT = 'DD/MM/YYYY'"), {});
    }
}

// A missing key, a text that is not an integer and an rtl exception while reading all end in 65,
// so callers get a number in those cases and no error.
int16_t TDtmGnLibre::VersionMSSQL()
{
    try {
        const rtl::TIniFile textos(os::MapPath(kArchivoTextos));
        const QString v = textos.ReadString(QStringLiteral("VERSION"), QStringLiteral("MSSQL"), QStringLiteral("65"));
        int n = 0;
        return rtl::TryStrToInt(v, n) ? static_cast<int16_t>(n) : int16_t{65};
    } catch (const rtl::Exception&) {
        return 65;
    }
}

// Positions are found in an uppercase copy and the cut is made in the original, so values keep
// their case. "SELECT a FROM t WHERE b = 'x' ORDER BY a" gives "WHERE b = 'x'"; without a WHERE
// the result is empty.
QString TDtmGnLibre::SentenciaWhere(const PClientDataSet& pQry)
{
    const QString& texto = pQry.CommandText();
    const QString mayus = texto.toUpper();
    const qsizetype where = mayus.indexOf(QLatin1String("WHERE"));
    if (where < 0)
        return QString();
    qsizetype fin = texto.size();
    const qsizetype orden = mayus.indexOf(QLatin1String("ORDER BY"));
    const qsizetype grupo = mayus.indexOf(QLatin1String("GROUP BY"));
    if (orden >= 0)
        fin = orden - 1;
    else if (grupo >= 0)
        fin = grupo - 1;
    // A keyword standing before the WHERE would make the length negative, and mid takes -1 as "up
    // to the end"; the clamp gives an empty text instead.
    return texto.mid(where, std::max<qsizetype>(fin - where, 0));
}

void TDtmGnLibre::VerOrden(PQuery& pQuery, const QString& pStFiltro)
{
    const bool blanco = pStFiltro.trimmed().isEmpty();
    // Checked before Close, so a rejected list leaves the query as it was, with its old SQL. The
    // text is joined to the SQL unchanged, which is why the pattern must cover all of it. A blank
    // list is allowed and just removes the existing ORDER BY.
    if (!blanco && !PatronOrden().match(pStFiltro).hasMatch())
        throw rtl::Exception(kOrdenInvalido.arg(pStFiltro));
    pQuery.Close();
    QString sql = pQuery.SQL();
    const qsizetype orden = sql.toUpper().indexOf(QLatin1String("ORDER BY"));
    if (orden >= 0)
        sql = sql.left(orden);
    if (!blanco)
        sql += QStringLiteral("\n ORDER BY ") + pStFiltro;
    pQuery.SetSQL(sql);
    pQuery.Open();
}

// Looks for the data set of the same object name inside the application's direct child that is
// named like pDataset's parent. Without a parent, an underscore in its name or such a child, the
// argument itself comes back. If the child exists but lacks the data set, the result is null, so
// callers must check it.
PDataSet* TDtmGnLibre::BuscarDataset(PDataSet* pDataset)
{
    if (!pDataset || !pDataset->parent() || !QCoreApplication::instance())
        return pDataset;
    const QString owner = pDataset->parent()->objectName();
    if (!owner.contains(QLatin1Char('_')))
        return pDataset;
    QObject* component = QCoreApplication::instance()->findChild<QObject*>(owner, Qt::FindDirectChildrenOnly);
    if (!component)
        return pDataset;
    return component->findChild<PDataSet*>(pDataset->objectName());
}

int TDtmGnLibre::NumeroColumna(const TZorvanDBgrid& Grilla, const QString& NomCampo)
{
    const QList<TZColumn>& columnas = Grilla.Columns();
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].FieldName == NomCampo)
            return i;
    throw rtl::EListError(QStringLiteral("List index out of bounds (-1)"));
}

TArrayVar TDtmGnLibre::IntersecRangNum(const rtl::Variant& pVrRango1Izq, const rtl::Variant& pVrRango1Der,
                                       const rtl::Variant& pVrRango2Izq, const rtl::Variant& pVrRango2Der)
{
    // The larger left end and the smaller right end bound the overlap: 1-10 with 5-20 gives 5 and
    // 10, 1-5 with 5-9 gives 5 and 5, and 1-3 with 5-9 leaves 5 above 3, hence two nulls.
    const rtl::Variant menor = Comparar(pVrRango1Izq, pVrRango2Izq) >= 0 ? pVrRango1Izq : pVrRango2Izq;
    const rtl::Variant mayor = Comparar(pVrRango1Der, pVrRango2Der) <= 0 ? pVrRango1Der : pVrRango2Der;
    if (Comparar(menor, mayor) <= 0)
        return {menor, mayor};
    return {rtl::Null(), rtl::Null()};
}

void TDtmGnLibre::LocalQuerys(PDCOMConnection& DComConnection, const rtl::Variant& Pais, const rtl::Variant& Dpto,
                              const rtl::Variant& Mpio, const rtl::Variant& Loca, QString& NomPais, QString& NomDpto,
                              QString& NomMpio, QString& NomLoca)
{
    for (PClientDataSet* ds : {&QryPais, &QryDpto, &QryMpio, &QryLoca}) {
        // An open set keeps its rows and its server, so DComConnection matters only to sets that
        // are still closed.
        if (ds->Active())
            continue;
        ds->SetRemoteServer(&DComConnection);
        ds->SetProviderName(kProveedorTemporal);
        ds->Open();
    }
    NomPais = NombreEn(QryPais, QStringLiteral("cod_pais"), {Pais}, QStringLiteral("nom_pais"));
    NomDpto = NombreEn(QryDpto, QStringLiteral("cod_pais;cod_dpto"), {Pais, Dpto}, QStringLiteral("nom_mpio"));
    NomMpio = NombreEn(QryMpio, QStringLiteral("cod_pais;cod_dpto;cod_mpio"), {Pais, Dpto, Mpio},
                       QStringLiteral("nom_mpio"));
    NomLoca.clear();
    if (!rtl::VarIsEmptyOrNull(Loca)) {
        NomLoca = NombreEn(QryLoca, QStringLiteral("cod_pais;cod_dpto;cod_mpio;cod_loca"), {Pais, Dpto, Mpio, Loca},
                           QStringLiteral("nom_mpio"));
        // QryLoca filters out code 0, so a 0 is not found; here it means that no locality applies
        // and gives an empty name. A 7 that is not found keeps the "NO EXISTE" text.
        if (NomLoca == kNoExiste && rtl::VarEquals(Loca, 0))
            NomLoca.clear();
    }
}

void TDtmGnLibre::DiviPol(PDCOMConnection& DComConnection, PDataSet& DataSet, const rtl::VariantArray& Valores,
                          const QStringList& Campos)
{
    // Null and empty codes travel as 0, the value gn_divip uses for a level that does not apply.
    rtl::VariantArray pedido;
    for (const rtl::Variant& v : Valores)
        pedido.append(rtl::VarIsEmptyOrNull(v) ? rtl::Variant(0) : v);
    rtl::VariantArray respuesta;
    QString error;
    if (DComConnection.AppServer().DiviPol(pedido, respuesta, error) != 0)
        throw rtl::Exception(error);
    // Answer i goes to field i, and surplus answers are ignored. A shorter answer raises an
    // exception after the earlier fields were set. No Edit or Post is called here, so the caller
    // must have DataSet ready for writing.
    for (int i = 0; i < Campos.size(); ++i) {
        if (i >= respuesta.size())
            throw rtl::EVariantError(QStringLiteral("Variant or safe array index out of bounds"));
        DataSet.FieldByName(Campos[i]).SetAsString(rtl::VarToStr(respuesta[i]));
    }
}
