// bench_listas [--runs N] [--rows N]
//
// The incapacity table <<lisempl>> filled through the tag filler over N rows
// of the incapacity buffer (10,000 by default) and over twice as many, with
// the job look-up answered by a stub server, so that the builder's own cost
// shows; then the same over the real look-up through the in-process server on
// a file SQLite database and, when ZN_TEST_PG names a server, on PostgreSQL.
// Then one template part of about 40 KB holding every tag of the vocabulary,
// filled against the demo database. Every figure is the median of N runs (5
// by default) after one untimed run, each timed from the call of the filler
// to its answer; building the databases and buffers is not timed.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

#include "DNmVexla.h"
#include "UNmVexla.h"
#include "appserver/localserver.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "ui/scripteddialogs.h"
#include "../support/benchsupport.h"
#include "../support/esquemapostgres.h"

namespace {

constexpr int kCargos = 200;

// Codes repeat after kCargos rows: rows 0 and 200 both get 200000, and row 399 gets 200199.
// CrearCargos inserts the same codes, so the real look-up has a job for whichever row asks.
QString CodigoCargo(int i) { return QStringLiteral("%1").arg(200000 + i % kCargos); }

// Answers every job look-up at once with one job, and nothing else.
class ServidorStub : public appsrv::IAppServer {
public:
    // The provider name is compared without regard to case. A request to another provider gets a
    // result set with no columns and no rows, and the parameters play no part in the answer.
    PResultSet Fetch(const QString& provider, const QString&, const QVector<PParamValue>&) override {
        ++consultas;
        PResultSet rs;
        if (provider.compare(QLatin1String("DtsPBiCargo"), Qt::CaseInsensitive) != 0)
            return rs;
        rs.columns = {{QStringLiteral("NOM_CARG"), PFieldType::String, 255}, {QStringLiteral("GRA_CARG"), PFieldType::String, 4}};
        // Values go by position, NOM_CARG first and GRA_CARG second, so a change to the column
        // list above needs the same change here.
        rs.rows = {{QStringLiteral("PROFESIONAL UNIVERSITARIO"), QStringLiteral("11")}};
        return rs;
    }
    int EjecutarSQL(const rtl::VariantArray&, const rtl::VariantArray&, QString&) override { return 0; }
    rtl::Variant BuscarFechaServidor() override { return rtl::Variant(); }
    int Generic(rtl::VariantArray&, rtl::Variant&) override { return 1; }
    int DiviPol(const rtl::VariantArray&, rtl::VariantArray&, QString&) override { return 1; }
    void BuscarPathProgramaArreglo(rtl::VariantArray&, const QString&, QString&, QString&, rtl::Variant&) override {}
    int consultas = 0;
};

// The engine and the workspace on `server`, as the module makes them.
class Sesion {
public:
    // The server is registered before the engine and the form are made, and both must exist before
    // ConectarServidor, which is given the form's connection. The server is held by pointer and
    // not owned, so it must outlive this object.
    explicit Sesion(appsrv::IAppServer& server) {
        SetSessionAppServer(&server);
        ApplicationTag() = 1;
        gStCodiEmpr = QStringLiteral("1");
        DtmNmVexla = new TDtmNmVexla();
        FrmNmVexla = new TFrmNmVexla();
        DtmNmVexla->ConectarServidor(&FrmNmVexla->DCOMCnction);
    }
    // Frees the two globals and clears them together with the server pointer, so that none is left
    // pointing at a finished session. As the state is global, two Sesion objects must not live at
    // once: the second would overwrite the pointers of the first.
    ~Sesion() {
        delete FrmNmVexla;
        FrmNmVexla = nullptr;
        delete DtmNmVexla;
        DtmNmVexla = nullptr;
        SetSessionAppServer(nullptr);
    }
    TDtmNmVexla& motor() { return *DtmNmVexla; }
};

void LlenarIncapacidades(PClientDataSet& b, int filas) {
    b.EmptyDataSet();
    // With no index order the rows stay in the order in which they are appended.
    b.SetIndexFieldNames(QString());
    for (int i = 0; i < filas; ++i) {
        b.Append();
        b.FieldByName("COD_EMPR").SetAsInteger(1);
        b.FieldByName("NRO_CONT").SetAsString(QStringLiteral("C%1").arg(i));
        b.FieldByName("COD_EMPL").SetAsFloat(79100000.0 + i);
        b.FieldByName("NOM_EMPL").SetAsString(QStringLiteral("MARTA CECILIA"));
        b.FieldByName("APE_EMPL").SetAsString(QStringLiteral("ARBELÁEZ QUINTERO"));
        b.FieldByName("COD_CARG").SetAsString(CodigoCargo(i));
        b.FieldByName("NUM_DIAS").SetAsFloat(3);
        // The remainder keeps both dates inside December: row 19 runs from the 20th to the 22nd,
        // and row 20 starts again at the 1st. Counting the first and the last day, that is the 3
        // put in NUM_DIAS.
        b.FieldByName("FEC_DESD").SetAsDateTime(rtl::EncodeDate(2026, 12, 1 + i % 20));
        b.FieldByName("FEC_HAST").SetAsDateTime(rtl::EncodeDate(2026, 12, 3 + i % 20));
        b.FieldByName("BOX_MAIL").SetAsString(QStringLiteral("servidor%1@correo.example").arg(i));
        b.Post();
    }
    // Appending leaves the cursor on the last row; the filler is handed the buffer at its first.
    b.First();
}

// Median milliseconds of `runs` calls after one untimed call (the first makes
// the look-ups' statements); `verificar` checks each answer.
double Medir(int runs, const std::function<QString()>& llamada, const std::function<void(const QString&)>& verificar) {
    // A wrong answer throws out of Medir, so no figure can come from a text that failed its check.
    verificar(llamada());
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer reloj;
        reloj.start();
        const QString t = llamada();
        // The clock is read before the check, so that searching a large answer is not counted.
        // Dividing by 1e6 turns nanoseconds into milliseconds: 2,500,000 ns is 2.5 ms.
        ms.push_back(static_cast<double>(reloj.nsecsElapsed()) / 1e6);
        verificar(t);
    }
    return znbench::Mediana(ms);
}

// Takes a left-aligned cell with exactly the row count as the sign that the last row was written:
// for 10000 it looks for \ql 10000\cell. The control words on both sides keep a longer number from
// matching. A tag still in the text fails as well.
void VerificarTabla(const QString& t, int filas) {
    if (!t.contains(QStringLiteral("\\ql %1\\cell").arg(filas)) || t.contains(QLatin1String("<<lisempl>>")))
        throw rtl::Exception(QStringLiteral("the table does not hold its %1 rows").arg(filas));
}

// Measures one table size in a session of its own, so that the next size starts with a new engine.
// The runs share one filled buffer. When `tamano` is given it receives the length of the whole
// filled text, including the few characters of the template around the table.
double TablaIncapacidades(appsrv::IAppServer& server, int filas, int runs, qsizetype* tamano = nullptr) {
    Sesion s(server);
    LlenarIncapacidades(*s.motor().CdsNmIncap, filas);
    const QString plantilla = QStringLiteral("{\\rtf1\\ansi <<lisempl>>\\par}");
    return Medir(
        runs, [&] { return s.motor().ReemplazaTags(plantilla, *s.motor().CdsNmIncap, true); },
        [&](const QString& t) {
            VerificarTabla(t, filas);
            if (tamano)
                *tamano = t.size();
        });
}

// The jobs the real look-up finds.
void CrearCargos(db::Connection& conn, db::Dialect dialecto) {
    // A handle onto the caller's connection, not a second one, so the tables and rows go where the
    // server later made on `conn` looks for them.
    QSqlDatabase d = conn.database();
    zdemo::ApplySchema(d, dialecto == db::Dialect::PostgreSQL ? zdemo::Dialect::Postgres : zdemo::Dialect::Sqlite);
    // One transaction for the inserts saves a commit for each row.
    d.transaction();
    QSqlQuery q(d);
    // Company 1 is fixed here because the rows of LlenarIncapacidades and the session belong to
    // company 1 too.
    q.prepare(QStringLiteral("INSERT INTO BI_CARGO (COD_EMPR, COD_CARG, NOM_CARG, GRA_CARG) VALUES (1, ?, ?, ?)"));
    for (int i = 0; i < kCargos; ++i) {
        q.addBindValue(CodigoCargo(i));
        q.addBindValue(QStringLiteral("PROFESIONAL ESPECIALIZADO %1").arg(i));
        // Grades go from 10 to 29 and start again: job 25 gets 15.
        q.addBindValue(QStringLiteral("%1").arg(10 + i % 20));
        if (!q.exec())
            throw rtl::EDatabaseError(q.lastError().text());
    }
    d.commit();
}

// A part of about 40 KB: every tag of the vocabulary once, between paragraphs of text.
QString PlantillaCompleta() {
    // Placed one to a paragraph in this order. A tag added here that reads the buffer also needs
    // its field in BufferCompleto.
    static const char* const tags[] = {
        "codempl", "nomempl", "apeempl", "codcarg", "nomcarg", "gracarg", "nomcart", "secreso", "numreso",
        "fecreso", "diareso", "mesreso", "anoreso", "fecpago", "periodo", "expreso", "nomdepe", "horlabo",
        "diacomp", "subdire", "coddire", "proyect", "revisso", "visbuen", "mespago", "anopago", "messipa",
        "anosipa", "carfirm", "feccau1", "feccau2", "fecirva", "fecfrva", "diaapla", "diaaplt", "diatoma",
        "diatomt", "codresp", "nomresp", "aperesp", "ubicomp", "codniv1", "nroresd", "fecresd", "codconc",
        "nomconc", "diaapld", "fecinid", "fecfind", "fecapld", "diasold", "diatomd", "diatodt", "tipdisd",
        "tipregd", "observd", "prescrd", "intpred", "fecintd", "nroreid", "fecprod", "estprvd", "fecinco",
        "fecfico", "fecccin", "fecccfi", "codesca", "nomesca", "fecinic", "fecfina", "codtipo", "nomtipo",
        "nomniv2", "fcdejac", "fcdejtx", "fcrevic", "fcrevtx", "resdeja", "fcresoc", "fcrestx", "fecaplv",
        "diapenv", "diapevt", "secempl", "codcare", "nomcare", "genfirm", "diainca", "numinca", "boxmail",
        "hisinca", "entinca", "lisempl", "lisemail", "numrole", "nomrole", "tippose", "ubicaci", "listdir",
        "bansent", "cuebanc", "tcueban", "zonries", "numecdp", "fechcdp", "proingr", "proegre", "netopag",
        "imgfirm", "suebasi", "fcingrc", "fcingtx", "fcvencc", "fcventx", "resnomb", "codcarn", "nomcarn"};
    QString s = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22 ");
    int i = 0;
    // The limit counts characters: 40 * 1024 is 40960. A paragraph with its tag takes about 90, so
    // the tags are used up in roughly the first quarter, and the rest is plain text that the
    // filler has to pass over.
    while (s.size() < 40 * 1024) {
        s += QStringLiteral("\\par Considerando %1: que el servidor cumple los requisitos del cargo. ").arg(i);
        if (i < int(std::size(tags)))
            s += QStringLiteral("Valor: <<%1>>.").arg(QLatin1String(tags[i]));
        ++i;
    }
    // Here `i` is the number of paragraphs written. If it is below the number of tags, the size
    // was reached with tags still to place, and the figure would not cover the vocabulary.
    if (i < int(std::size(tags)))
        throw rtl::Exception(QStringLiteral("the part is too short for every tag"));
    return s + QLatin1Char('}');
}

// Every field the buffer tags read, in one buffer row.
void BufferCompleto(PClientDataSet& b) {
    using T = PFieldType;
    for (const char* f : {"COD_EMPL", "HOR_LABO", "DIA_COMP", "DIA_APLA2", "DIA_APLA", "DIA_SOLI", "DIA_DISF",
                          "DIA_PENV", "NUM_DIAS"})
        b.AddField(QLatin1String(f), T::Float);
    for (const char* f : {"FEC_CAU1", "FEC_CAU2", "FEC_DISH2", "FEC_RESO", "FEC_DISD", "FEC_DISH", "FEC_APLA",
                          "FEC_INTE", "FEC_PROC", "FEC_INIC", "FEC_FINA", "FEC_DEJA", "FEC_REVI"})
        b.AddField(QLatin1String(f), T::DateTime);
    for (const char* f : {"COD_CONC", "COD_ENTI", "COD_EMPR", "COD_ARBO", "RMT_NIVE", "SEC_EMPL"})
        b.AddField(QLatin1String(f), T::Integer);
    for (const char* f : {"NOM_EMPL", "APE_EMPL", "COD_CARG", "NOM_CARG", "GRA_CARG", "NRO_RESO", "TIP_DISF",
                          "TIP_REGI", "OBS_ERVA", "PRE_SCRI", "INT_PRES", "NRO_INTE", "EST_PRVA", "COD_ESCA",
                          "NOM_ESCA", "COD_TIPO", "NOM_TIPO", "NOM_SECC", "RES_DEJA", "BOX_MAIL", "NRO_CONT",
                          "TIP_INCA", "NUM_ROLE", "NOM_ROLE", "TIP_POSE", "NOM_DEPE", "IDE_ARBO"})
        b.AddField(QLatin1String(f), T::String, 60);
    // Builds the dataset from the fields declared above, so a new AddField belongs before this
    // call.
    b.CreateDataSet();
    b.Insert();
    // The employee is the one whose contract ParteCompleta opens. Fields not set in this row stay
    // null.
    b.FieldByName("COD_EMPL").SetAsFloat(79100005);
    b.FieldByName("NOM_EMPL").SetAsString(QStringLiteral("OSCAR IVAN"));
    b.FieldByName("COD_EMPR").SetAsInteger(1);
    b.FieldByName("COD_ARBO").SetAsInteger(1);
    b.FieldByName("IDE_ARBO").SetAsString(QStringLiteral("OR"));
    b.FieldByName("RMT_NIVE").SetAsInteger(5);
    b.FieldByName("COD_CARG").SetAsString(QStringLiteral("219005"));
    b.FieldByName("COD_CONC").SetAsInteger(101);
    b.FieldByName("COD_ENTI").SetAsInteger(12);
    b.FieldByName("FEC_INIC").SetAsDateTime(rtl::EncodeDate(2026, 12, 1));
    b.Post();
}

// Loads the period, the two queries and the incapacity rows once, before Medir, so the timing
// covers the filling and the look-ups that the filler makes by itself.
double ParteCompleta(appsrv::IAppServer& server, int runs) {
    Sesion s(server);
    TDtmNmVexla& m = s.motor();
    m.gSmCodEmpr = 1;
    m.gDtFecInic = rtl::EncodeDate(2026, 12, 1);
    m.gDtFecFina = rtl::EncodeDate(2026, 12, 31);
    m.gDtFecPago = rtl::EncodeDate(2026, 12, 31);
    m.QryNmVexla->SetCommandText(QStringLiteral("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1 AND COD_EMPL = 79100005"));
    m.QryNmVexla->Open();
    // The parameters need their values before Open, which runs the query with them.
    m.QryNmPacad->Params().ParamByName(QStringLiteral("P_COD_EMPR")).SetAsSmallInt(1);
    m.QryNmPacad->Params().ParamByName(QStringLiteral("P_COD_TREP")).SetAsSmallInt(15);
    m.QryNmPacad->Open();
    // These rows go into the engine's own dataset, while `buffer` is the one passed to the filler.
    // Three are enough here, since TablaIncapacidades measures the cost of many.
    LlenarIncapacidades(*m.CdsNmIncap, 3);
    PClientDataSet buffer(QStringLiteral("CdsTodos"));
    BufferCompleto(buffer);
    const QString plantilla = PlantillaCompleta();
    return Medir(
        runs, [&] { return m.ReemplazaTags(plantilla, buffer, true); },
        [&](const QString& t) {
            // Two signs of a filled part: a simple tag has gone, and a text that the template does
            // not hold has appeared. That text is matched letter by letter, so it must be spelt
            // here as the filler writes it.
            if (t.contains(QLatin1String("<<nomempl>>")) || !t.contains(QLatin1String("PERIDO INCAPACIDAD")))
                throw rtl::Exception(QStringLiteral("the part was not filled"));
        });
}

} // namespace

int main(int argc, char** argv) {
    // Qt chooses its platform plugin when the QApplication is made, so this has to come first. It
    // lets the form be built without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int runs = 5;
    int filas = 10000;
    // Stops before the last argument because an option needs a value after it: a trailing --rows
    // is passed over and the default stays. A value that is not a number reads as 0 and is raised
    // to 1, so Medir has at least one time to take.
    for (int i = 1; i + 1 < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--runs"))
            runs = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (a == QLatin1String("--rows"))
            filas = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
    }

    // Declared before the databases and servers, so it is destroyed after them and their files are
    // removed last.
    QTemporaryDir dir;
    os::SetRoot(dir.path());
    zdemo::InstallDemoRoot(dir.path());
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped(dialogs);

    try {
        std::printf("<<lisempl>> through the tag filler, median of %d runs (%d distinct jobs)\n", runs, kCargos);
        ServidorStub stub;
        qsizetype tamano = 0;
        const double base = TablaIncapacidades(stub, filas, runs, &tamano);
        const double doble = TablaIncapacidades(stub, 2 * filas, runs);
        std::printf("  job look-up stubbed: %6d rows %8.1f ms (block %lld characters)\n", filas, base,
                    static_cast<long long>(tamano));
        // A builder whose cost grows with the rows gives a ratio near 2; one that goes over the
        // text built so far at each row tends towards 4.
        std::printf("  job look-up stubbed: %6d rows %8.1f ms, ratio %.2f\n", 2 * filas, doble, doble / base);

        const QString lite = dir.filePath(QStringLiteral("cargos.sqlite"));
        {
            // The server is declared after the connection it works on and so is destroyed first;
            // the end of the block closes both before the next database is opened.
            db::Connection conn(db::ConnectionProfile::SQLite(lite));
            CrearCargos(conn, db::Dialect::SQLite);
            const auto server = appsrv::CreateLocalServer(conn, dir.filePath(QStringLiteral("store")));
            std::printf("  real look-up, SQLite:     %6d rows %8.1f ms\n", filas, TablaIncapacidades(*server, filas, runs));
        }
        const QString pg = qEnvironmentVariable("ZN_TEST_PG");
        if (!pg.isEmpty()) {
            // The two PostgreSQL parts use schemas with different names, so these jobs do not mix
            // with the demo data.
            znbench::EsquemaPostgres esquema(pg, QStringLiteral("bench_listas_cargos"));
            CrearCargos(esquema.conn, db::Dialect::PostgreSQL);
            const auto server = appsrv::CreateLocalServer(esquema.conn, dir.filePath(QStringLiteral("store")));
            std::printf("  real look-up, PostgreSQL: %6d rows %8.1f ms\n", filas, TablaIncapacidades(*server, filas, runs));
        }

        // Whole division: a little over 40960 characters gives 40.
        const long long kb = PlantillaCompleta().size() / 1024;
        const QString demo = dir.filePath(QStringLiteral("demo.sqlite"));
        zdemo::BuildSqliteDemo(demo, true);
        {
            db::Connection conn(db::ConnectionProfile::SQLite(demo));
            const auto server = appsrv::CreateLocalServer(conn, dir.filePath(QStringLiteral("store")));
            std::printf("a template part of %lld KB holding every tag, demo database on SQLite:     %.1f ms\n", kb,
                        ParteCompleta(*server, runs));
        }
        if (!pg.isEmpty()) {
            znbench::EsquemaPostgres esquema(pg, QStringLiteral("bench_listas_demo"));
            QSqlDatabase d = esquema.conn.database();
            zdemo::ApplySchema(d, zdemo::Dialect::Postgres);
            zdemo::LoadDemoData(d);
            const auto server = appsrv::CreateLocalServer(esquema.conn, dir.filePath(QStringLiteral("store")));
            std::printf("a template part of %lld KB holding every tag, demo database on PostgreSQL: %.1f ms\n", kb,
                        ParteCompleta(*server, runs));
        } else {
            std::printf("PostgreSQL not run: ZN_TEST_PG names no server (scripts/start-test-postgres.sh starts one)\n");
        }
    } catch (const rtl::Exception& e) {
        // Figures printed before the failure stay on the output; the exit code tells a calling
        // script that the run did not finish.
        std::fprintf(stderr, "bench_listas: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
