// The process log: lines, direct and cached writes on both databases, the
// client-side list, the packet reader, clean-ups and the error report.
#include "support.h"

#include "appserver/PDCOMConnection.h"
#include "appserver/localserver.h"
#include "appserver/recordingserver.h"
#include "report/Report.h"
#include "rtl/exceptions.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

using namespace zntest;

namespace {

// Also counts as the 2 characters between lines in the length sum of
// OnlyTheInsertedFirstLineIsCut.
const QString kCrLf = QStringLiteral("\r\n");
// A fixed date, handed to both ways of opening the log, so that no result hangs on the day the
// tests run.
const rtl::TDateTime kFecha = rtl::EncodeDate(2026, 12, 30);

// Fixture for the logs kept in the database. The base class brings the module, the connection and
// the choice of backend; this one adds the program row, short ways to open a log and read it back,
// and a switch that makes the table refuse one given text.
class Log : public GnLibreTest {
protected:
    void SetUp() override
    {
        GnLibreTest::SetUp();
        // A skip raised in the base SetUp ends that function alone. Without this test the INSERT
        // below would still run, with the fixture not set up.
        if (IsSkipped())
            return;
        // The code is stored in upper case while the tests open the log as "nmvexla", so finding
        // it depends on the module folding the case first.
        Exec(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES ('NMVEXLA')"));
    }
    // Opens the log of one session and thread. The defaults, session 77 and thread 1, are what
    // Texto() and the report test look for; `cache` picks the opening that holds lines back until
    // a flush instead of writing them straight away.
    void Abrir(bool cache = false, int sesion = 77, int hilo = 1)
    {
        if (cache)
            dtm->InicLogCache(QStringLiteral("nmvexla"), 1, sesion, *database, QStringLiteral("ADMIN"), kFecha, {}, hilo);
        else
            dtm->InicLog(QStringLiteral("nmvexla"), 1, sesion, *database, QStringLiteral("ADMIN"), kFecha, {}, hilo);
    }
    // Counts the whole table, whatever the session or thread, so an expected number must include
    // the rows of earlier openings in the same test.
    int Filas() { return rtl::VarToInt(Scalar(QStringLiteral("SELECT COUNT(*) FROM GN_DLOGE"))); }
    // Filters by thread and not by session. Once two sessions have written under the same thread,
    // a test has to query by RMT_LOGP instead, as OnlyTheInsertedFirstLineIsCut does for session
    // 78.
    QString Texto(int hilo = 1)
    {
        return rtl::VarToStr(Scalar(QStringLiteral("SELECT TXT_ERRO FROM GN_DLOGE WHERE RMT_THRD = :H"), {P("H", hilo)}));
    }
    // Refuses the log row whose text is exactly `texto`.
    void Rechazar(const QString& texto)
    {
        // PostgreSQL takes a CHECK on an existing table; the other backend gets a trigger that
        // aborts the insert. The text is pasted into the SQL between quotes, so it must hold no
        // apostrophe. PostgreSQL also checks the rows already there, so call this before the
        // refused text is stored.
        if (IsPostgres())
            Exec(QStringLiteral("ALTER TABLE GN_DLOGE ADD CONSTRAINT GN_DLOGE_RECHAZO CHECK (TXT_ERRO <> '%1')").arg(texto));
        else
            Exec(QStringLiteral("CREATE TRIGGER GN_DLOGE_RECHAZO BEFORE INSERT ON GN_DLOGE WHEN NEW.TXT_ERRO = '%1'"
                                " BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END").arg(texto));
    }
    // Lifts the refusal set by Rechazar, using the same constraint or trigger name, so that rows
    // still pending can be sent again.
    void Aceptar()
    {
        Exec(IsPostgres() ? QStringLiteral("ALTER TABLE GN_DLOGE DROP CONSTRAINT GN_DLOGE_RECHAZO")
                          : QStringLiteral("DROP TRIGGER GN_DLOGE_RECHAZO"));
    }
};

TEST(LogLine, CodeTextsAndDriverPrefixes)
{
    struct Codigo { rtl::Variant codigo; const char* texto; };
    // Unassigned and Null part ways here: the first becomes "0", the second an empty text. A
    // fraction is rounded and not cut, so 12.6 gives "13", and a numeric text such as "15" passes
    // through unchanged.
    const Codigo codigos[] = {
        {7, "7"}, {QStringLiteral("E01"), "E01"}, {QStringLiteral("15"), "15"}, {rtl::Unassigned(), "0"},
        {rtl::Null(), ""}, {QStringLiteral(""), ""}, {12.6, "13"},
    };
    for (const Codigo& c : codigos)
        EXPECT_EQ(TDtmGnLibre::TextoCodigo(c.codigo), QString::fromLatin1(c.texto)) << c.texto;

    struct Mensaje { const char* entrada; const char* limpio; };
    // Prefixes go in any letter case and DBO. goes in mid-sentence too, while the blanks around
    // the message stay. The last case shows that the result is not scanned again: taking the inner
    // [ODBC] out of "[ODBC[ODBC]]" joins the rest into a new "[ODBC]", which remains.
    const Mensaje mensajes[] = {
        {"[Microsoft][ODBC]falla", "falla"},
        {"Tabla DBO.NM_CONTR y dbo.x", "Tabla NM_CONTR y x"},
        {"[sql server native client 11.0][SQL Server]Error", "Error"},
        {"[FireDAC][Phys] uno ", " uno "},
        {"  sin prefijo  ", "  sin prefijo  "},
        {"[ODBC[ODBC]]", "[ODBC]"},
    };
    for (const Mensaje& m : mensajes)
        EXPECT_EQ(TDtmGnLibre::LimpiarMensajeError(QString::fromLatin1(m.entrada)), QString::fromLatin1(m.limpio))
            << m.entrada;
}

TEST_P(Log, DirectLinesOfOneSessionMakeOneRow)
{
    // Direct mode: the first line inserts the row for session 77 and thread 1, and the later ones
    // are appended to its text.
    Abrir();
    EXPECT_EQ(dtm->gStCodProg, QStringLiteral("NMVEXLA"));
    dtm->GrabarLog(7, QStringLiteral("x"));
    // The driver prefix is removed but the trailing blank is kept, hence the "y " expected below.
    dtm->GrabarLog(QStringLiteral("E01"), QStringLiteral("[Microsoft]y "));
    // GrabarLogQ2 takes no code, so its line has no bold part and keeps its leading blank.
    dtm->GrabarLogQ2(QStringLiteral(" z"));
    EXPECT_TRUE(dtm->gBoIndErro);
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(Texto(), QStringLiteral("<b>7:</b>  x") + kCrLf + QStringLiteral("<b>E01:</b>  y ") + kCrLf +
                           QStringLiteral(" z"));
    // Another thread of the session keeps a row of its own.
    Abrir(false, 77, 2);
    dtm->GrabarLogQ2(QStringLiteral("hilo 2"));
    EXPECT_EQ(Filas(), 2);
    EXPECT_EQ(Texto(2), QStringLiteral("hilo 2"));
    // Trimmed because a fixed-width column may come back padded with blanks.
    EXPECT_EQ(rtl::VarToStr(Scalar(QStringLiteral("SELECT COD_USUA FROM GN_DLOGE WHERE RMT_THRD = 2"))).trimmed(),
              QStringLiteral("ADMIN"));
}

TEST_P(Log, OnlyTheInsertedFirstLineIsCut)
{
    const QString largo(1500, QLatin1Char('a'));
    Abrir();
    // The code adds 11 characters in front, making 1511 in all, and the inserted text is cut to
    // 1024.
    dtm->GrabarLog(1, largo);
    EXPECT_EQ(Texto().size(), 1024);
    dtm->GrabarLog(2, largo);
    // The appended line is whole: 1024 already stored, 2 for the line break, 11 for "<b>2:</b>  "
    // and 1500 of message, 2537 in all.
    EXPECT_EQ(Texto().size(), 1024 + 2 + 11 + 1500);

    // A new session number starts a new row, so the next line is again a first one.
    Abrir(false, 78, 1);
    // Without a code the first line is not cut: all 3000 characters are stored, so the 1024 limit
    // belongs to GrabarLog and not to GrabarLogQ2.
    dtm->GrabarLogQ2(largo + largo);
    EXPECT_EQ(rtl::VarToStr(Scalar(QStringLiteral("SELECT TXT_ERRO FROM GN_DLOGE WHERE RMT_LOGP = 78"))).size(), 3000);
}

TEST_P(Log, OpeningFindsTheProgramAndKeepsTheFirstUser)
{
    // An unknown program goes on blank; a set user stays through a second opening.
    dtm->InicLog(QStringLiteral("OTRO"), 1, 5, *database, QStringLiteral("ADMIN"), kFecha, {}, 1);
    // No exception here: a code that is given but not found leaves the program blank, whereas the
    // blank code with no usable host name further down does raise an error.
    EXPECT_EQ(dtm->gStCodProg, QString());
    dtm->InicLog(QStringLiteral("nmvexla"), 1, 5, *database, QStringLiteral("OTRO"), kFecha, {}, 1);
    EXPECT_EQ(dtm->gStCodUsua, QStringLiteral("ADMIN"));

    // A blank code takes the host program's name, without ".exe" in any case.
    TDtmGnLibre::SetNombrePrograma(QStringLiteral("NmVexla.EXE"));
    dtm->InicLog(QStringLiteral("  "), 1, 5, *database, QStringLiteral("ADMIN"), kFecha, {}, 1);
    EXPECT_EQ(dtm->gStCodProg, QStringLiteral("NMVEXLA"));
    // Taking off ".exe" leaves nothing, so there is no name to look up and the opening must fail
    // with the full message.
    TDtmGnLibre::SetNombrePrograma(QStringLiteral(".exe"));
    EXPECT_EQ(MessageOf([&] { dtm->InicLog(QString(), 1, 5, *database, QStringLiteral("ADMIN"), kFecha, {}, 1); }),
              QStringLiteral("Error al iniciar Log de Errores: El código de programa no ha sido encontrado en el "
                             "maestro de programas."));
    // The name is set through the class and outlives this module, so it is cleared to keep it from
    // reaching the tests that follow.
    TDtmGnLibre::SetNombrePrograma(QString());
}

TEST_P(Log, FailedDirectWritesCarryThePrefix)
{
    // A module whose log was not opened: the write must fail with the same prefix as a database
    // error.
    TDtmGnLibre fresco;
    EXPECT_TRUE(MessageOf([&] { fresco.GrabarLog(1, QStringLiteral("x")); }).startsWith(QStringLiteral("Error GrabarLog: ")));
    Abrir();
    // Dropped after the opening, so that the failure comes from the write itself.
    Exec(QStringLiteral("DROP TABLE GN_DLOGE"));
    const QString m = MessageOf([&] { dtm->GrabarLog(1, QStringLiteral("x")); });
    EXPECT_TRUE(m.startsWith(QStringLiteral("Error GrabarLog: "))) << m.toStdString();
    // The prefix takes 17 characters, so a length above 20 shows that the cause follows it.
    EXPECT_GT(m.size(), 20);
}

TEST_P(Log, CachedRowsGoFiftyAtATime)
{
    Abrir(true);
    // One short of the batch size. In cached mode each line is a row of its own, unlike the single
    // growing row of direct mode, and none may reach the table yet.
    for (int i = 1; i <= 49; ++i)
        dtm->GrabarLog(i, QStringLiteral("mensaje"));
    EXPECT_EQ(Filas(), 0);
    // The fiftieth pending line sets off the flush with no call to AplicarLogCache, and the
    // pending list must end up empty.
    dtm->GrabarLogQ2(QStringLiteral("quincuagésimo"));
    EXPECT_EQ(Filas(), 50);
    EXPECT_EQ(dtm->QryInsGnDlogeCache.PendingCount(), 0);
    dtm->GrabarLogQ2(QString(1500, QLatin1Char('b')));
    // A part-filled batch waits until it is applied by hand; without this call the fifty-first
    // line would not be in the table.
    dtm->AplicarLogCache();
    EXPECT_EQ(Filas(), 51);
    // Row numbers must go on after a flush. Starting again from the first one would repeat a
    // number and give fewer than 51 distinct values.
    EXPECT_EQ(rtl::VarToInt(Scalar(QStringLiteral("SELECT COUNT(DISTINCT RMT_ERRO) FROM GN_DLOGE"))), 51);
    // The cached GrabarLogQ2 line is stored whole, past the 1024 that bound the first coded line
    // of direct mode.
    EXPECT_EQ(rtl::VarToInt(Scalar(QStringLiteral("SELECT MAX(LENGTH(TXT_ERRO)) FROM GN_DLOGE"))), 1500);
}

TEST_P(Log, ARejectedRowKeepsEveryPendingRow)
{
    // In place before any line is written, so the flush meets the refusal at its eleventh row.
    Rechazar(QStringLiteral("malo"));
    Abrir(true);
    // The fiftieth call tries the flush and fails, yet nothing here catches an exception: logging
    // must not throw at the caller when the batch is refused.
    for (int i = 0; i < 50; ++i)
        dtm->GrabarLogQ2(i == 10 ? QStringLiteral("malo") : QStringLiteral("bueno"));
    // Zero and not ten: the good rows ahead of the refused one have to be undone as well, or the
    // next attempt would store them twice.
    EXPECT_EQ(Filas(), 0);
    EXPECT_EQ(dtm->QryInsGnDlogeCache.PendingCount(), 50);
    Aceptar();
    // Sends the same fifty pending rows again, the one that was refused included.
    dtm->AplicarLogCache();
    EXPECT_EQ(Filas(), 50);
    EXPECT_EQ(dtm->QryInsGnDlogeCache.PendingCount(), 0);
}

TEST_P(Log, TheFlushRollsBackTheCallersOpenTransaction)
{
    Abrir(true);
    // Opened after the log and before the lines, so the automatic flush finds the caller's
    // transaction still in progress.
    database->StartTransaction();
    database->ExecSQL(QStringLiteral("INSERT INTO GN_PROGR (COD_PROG) VALUES ('NOQUEDA')"), {});
    for (int i = 0; i < 50; ++i)
        dtm->GrabarLogQ2(QStringLiteral("m"));
    // Code that logs in cached mode inside a transaction has to count on this: the fiftieth line
    // ends the transaction and drops the caller's own work, here the NOQUEDA row, while the fifty
    // log rows are stored.
    EXPECT_FALSE(database->InTransaction());
    EXPECT_EQ(Filas(), 50);
    EXPECT_EQ(rtl::VarToInt(Scalar(QStringLiteral("SELECT COUNT(*) FROM GN_PROGR WHERE COD_PROG = 'NOQUEDA'"))), 0);
}

ZN_INSTANTIATE_BACKENDS(Log);

// ---------------------------------------------------------------------------
// Client-side list, title file and packets

class ListaCliente : public ::testing::Test {
protected:
    // A bare module with no connection: the client-side list lives in memory and needs no
    // database.
    TDtmGnLibre dtm;
    // Reads the list from first to last and leaves its cursor past the end, so the calls that
    // follow must not rely on a current row.
    QStringList Lineas()
    {
        QStringList l;
        for (dtm.CdsRptErrores.First(); !dtm.CdsRptErrores.Eof(); dtm.CdsRptErrores.Next())
            l << dtm.CdsRptErrores.FieldByName(QStringLiteral("TXT_ERRO")).AsString();
        return l;
    }
};

TEST_F(ListaCliente, LinesAreTrimmedAndCut)
{
    dtm.InicLog();
    // The prefix is taken off and the message trimmed, where a direct line would have kept its
    // blanks.
    dtm.GrabarLogCli(3, QStringLiteral("  [ODBC]tres  "));
    // Here the 1024 limit holds for a line without code too, unlike GrabarLogQ2 on the database.
    dtm.GrabarLogQ2Cli(QString(2000, QLatin1Char('c')));
    EXPECT_TRUE(dtm.gBoIndErro);
    const QStringList l = Lineas();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0], QStringLiteral("<b>3:</b>  tres"));
    EXPECT_EQ(l[1].size(), 1024);
    // A new opening empties the list and clears the mark.
    dtm.InicLog();
    EXPECT_TRUE(Lineas().isEmpty());
    EXPECT_FALSE(dtm.gBoIndErro);
}

TEST_F(ListaCliente, PacketsAppendWholeOrNotAtAll)
{
    dtm.InicLog();
    dtm.GrabarLogQ2Cli(QStringLiteral("antes"));
    // The line just added has set the mark. Clearing it lets the check after the copy show that
    // CopiarErrores does not set it by itself.
    dtm.gBoIndErro = false;
    // A packet as a client dataset writes it: the text sits in the TEX_EROR attribute, so its XML
    // escapes must be decoded, and the second row of 1100 characters must be cut to 1024 like any
    // other line of the list.
    dtm.CopiarErrores(QStringLiteral(
        "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"TEX_EROR\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/></FIELDS><PARAMS/></METADATA>"
        "<ROWDATA><ROW TEX_EROR=\"uno &amp; &lt;b&gt;dos&lt;/b&gt;\"/><ROW TEX_EROR=\"%1\"/></ROWDATA></DATAPACKET>")
                         .arg(QString(1100, QLatin1Char('d'))));
    EXPECT_FALSE(dtm.gBoIndErro);
    QStringList l = Lineas();
    ASSERT_EQ(l.size(), 3);
    EXPECT_EQ(l[1], QStringLiteral("uno & <b>dos</b>"));
    EXPECT_EQ(l[2].size(), 1024);

    // In turn: a row left unclosed after a good one, a wrong root element, an external entity,
    // nested internal entities, an empty text, and a well-formed packet of half a million rows,
    // some 9.5 million characters, which is turned down for its bulk.
    const QString malos[] = {
        QStringLiteral("<DATAPACKET><ROWDATA><ROW TEX_EROR=\"a\"/><ROW TEX_EROR=\"b\"></ROWDATA>"),
        QStringLiteral("<OTRO><ROWDATA><ROW TEX_EROR=\"a\"/></ROWDATA></OTRO>"),
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                       "<DATAPACKET><ROWDATA><ROW TEX_EROR=\"&x;\"/></ROWDATA></DATAPACKET>"),
        QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                       "<DATAPACKET><ROWDATA><ROW TEX_EROR=\"&b;\"/></ROWDATA></DATAPACKET>"),
        QString(),
        QStringLiteral("<DATAPACKET><ROWDATA>") + QStringLiteral("<ROW TEX_EROR=\"x\"/>").repeated(500000) +
            QStringLiteral("</ROWDATA></DATAPACKET>"),
    };
    for (const QString& malo : malos) {
        const QString m = MessageOf([&] { dtm.CopiarErrores(malo); });
        EXPECT_TRUE(m.startsWith(QStringLiteral("Error al copiar los errores"))) << m.toStdString();
        // Still the three lines from before. The first case matters most, as its row "a" is
        // readable before the fault shows up, so rows may be added only once the whole packet has
        // been accepted.
        EXPECT_EQ(Lineas().size(), 3);
    }
}

TEST_F(ListaCliente, TitlesGoToTheOpenFile)
{
    // With no file open the title raises an error instead of being lost without notice.
    EXPECT_THROW(dtm.GrabarTitulo(QStringLiteral("x")), rtl::EInOutError);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("titulos.txt"));
    dtm.gTxArcErro.Open(ruta, false);
    dtm.GrabarTitulo(QStringLiteral("Título"));
    // Closed before reading, so that what was written has reached the disk.
    dtm.gTxArcErro.Close();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The accented letter is the single byte ED, where UTF-8 would take two, and the title is
    // followed by a blank and a line break.
    EXPECT_EQ(f.readAll(), QByteArray("T\xEDtulo \r\n"));
}

TEST(LogLimpieza, StatementsValuesAndRefusals)
{
    appsrv::RecordingServer servidor;
    PDCOMConnection conexion;
    conexion.SetAppServer(&servidor);
    TDtmGnLibre::LimpiarLogErrores(conexion, 3, 99, QStringLiteral(" admin "), QStringLiteral("nmvexla "));
    auto llamadas = servidor.CallsTo(QStringLiteral("EjecutarSQL"));
    // Two statements in a set order: the detail table first, then the log itself.
    ASSERT_EQ(llamadas.size(), 2);
    EXPECT_TRUE(llamadas[0].text.contains(QStringLiteral("DELETE FROM GN_DLOGE")));
    EXPECT_TRUE(llamadas[1].text.contains(QStringLiteral("DELETE FROM GN_LOGPR")));
    // User and program arrive trimmed and in upper case, and the company as a 16-bit integer. The
    // comparison covers type and order as well as value.
    EXPECT_EQ(llamadas[0].args, (rtl::VariantArray{QVariant::fromValue<qint16>(3), 99, QStringLiteral("ADMIN"),
                                                   QStringLiteral("NMVEXLA")}));

    servidor.ClearCalls();
    TDtmGnLibre::LimpiarRegistroProc(conexion, 3, 99, QStringLiteral(" admin "), QStringLiteral("nmvexla "));
    llamadas = servidor.CallsTo(QStringLiteral("EjecutarSQL"));
    ASSERT_EQ(llamadas.size(), 2);
    EXPECT_TRUE(llamadas[0].text.contains(QStringLiteral("DELETE FROM GN_RGPRO")));
    EXPECT_TRUE(llamadas[1].text.contains(QStringLiteral("DELETE FROM GN_TOTRG")));
    // The process register works differently: user and program go exactly as given, blanks and
    // case included, and the parameters run in the opposite order.
    EXPECT_EQ(llamadas[1].args, (rtl::VariantArray{QStringLiteral("nmvexla "), QStringLiteral(" admin "), 99,
                                                   QVariant::fromValue<qint16>(3)}));

    // `cual` tells which of the two statements is refused.
    struct Rechazo { int cual; const char* prefijo; };
    for (const Rechazo& r : {Rechazo{1, "Error al Borrar el Detalle del Log de Errores: "},
                             Rechazo{2, "Error al Borrar el Log de Errores: "}}) {
        appsrv::RecordingServer s;
        PDCOMConnection c;
        c.SetAppServer(&s);
        // Replies are used in the order they were scripted, so a success goes first when the
        // second statement is the one to fail.
        if (r.cual == 2)
            s.ScriptEjecutarSQL(0);
        s.ScriptEjecutarSQL(1, QStringLiteral("sin permiso"));
        EXPECT_EQ(MessageOf([&] { TDtmGnLibre::LimpiarLogErrores(c, 1, 1, QStringLiteral("u"), QStringLiteral("p")); }),
                  QString::fromLatin1(r.prefijo) + QStringLiteral("sin permiso"));
        // Equal to `cual` because a refusal stops the work: when the first statement fails, the
        // second is not sent.
        EXPECT_EQ(s.CallsTo(QStringLiteral("EjecutarSQL")).size(), r.cual);
    }
    appsrv::RecordingServer s;
    PDCOMConnection c;
    c.SetAppServer(&s);
    s.ScriptEjecutarSQL(1, QStringLiteral("bloqueado"));
    EXPECT_EQ(MessageOf([&] { TDtmGnLibre::LimpiarRegistroProc(c, 1, 1, QStringLiteral("u"), QStringLiteral("p")); }),
              QStringLiteral("Error al Borrar el Registro del Proceso: bloqueado"));
    EXPECT_EQ(s.CallsTo(QStringLiteral("EjecutarSQL")).size(), 1);
}

// ---------------------------------------------------------------------------
// Error report

class RptErrores : public Log {
protected:
    // Runs once ahead of the suite's tests, because laying out the report needs a Qt application
    // in place.
    static void SetUpTestSuite() { EnsureApp(); }
};

TEST_P(RptErrores, ShowsTheClientListAndTheSessionLog)
{
    // 80 by 50 has the same proportions as the 40 by 25 box checked below, so the scaled logo can
    // fill it without distortion.
    QImage logo(80, 50, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    Exec(QStringLiteral("INSERT INTO GN_EMPRE (COD_EMPR, NOM_EMPR, NIT_EMPR, BMP_REPO)"
                        " VALUES (1, 'ALCALDÍA DE PRUEBA', 890123456, :LOGO)"),
         {PParamValue{QStringLiteral("LOGO"), PFieldType::Blob, PParamType::Input, png}});
    // The company dataset goes through a server working on the same connection, so it sees the row
    // just inserted.
    auto servidor = appsrv::CreateLocalServer(*conn, root->filePath(QStringLiteral("store")));
    PDCOMConnection conexion;
    conexion.SetAppServer(servidor.get());
    PClientDataSet empresa(QStringLiteral("QryGnEmpre"));
    empresa.SetRemoteServer(&conexion);
    empresa.SetProviderName(QStringLiteral("DtsPGnEmpre"));
    empresa.SetCommandText(QStringLiteral("SELECT NOM_EMPR, NIT_EMPR, PAI_EMPR, BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = 1"));
    empresa.Open();

    Abrir();
    dtm->GrabarLog(7, QStringLiteral("en la base"));
    dtm->GrabarLogQ2(QStringLiteral("segunda línea"));
    // A second thread of session 77. The report is asked for by session alone, so the rows of both
    // threads must show up in it.
    Abrir(false, 77, 2);
    dtm->GrabarLogQ2(QStringLiteral("otro hilo"));
    dtm->GrabarLogCli(1, QStringLiteral("primera del cliente"));
    dtm->GrabarLogQ2Cli(QStringLiteral("segunda del cliente"));
    dtm->GrabarLogQ2Cli(QStringLiteral("tercera del cliente"));
    // A single blank asks for the default title "Reporte Errores". An empty text is another case
    // and gives no default, as the end of this test checks.
    dtm->gStTituloRpt = QStringLiteral(" ");
    dtm->gStRptDefinicion = QStringLiteral("Proceso de prueba");

    report::Report& rpt = dtm->PrepararRptError(77, empresa);
    const report::PreparedPages& pages = rpt.Prepared();
    ASSERT_EQ(pages.Count(), 1);
    // Letter paper in millimetres, 8.5 by 11 inches.
    EXPECT_DOUBLE_EQ(pages.pages[0].size.width(), 215.9);
    EXPECT_DOUBLE_EQ(pages.pages[0].size.height(), 279.4);
    const QString texto = pages.Text();
    for (const char* t : {"ALCALDÍA DE PRUEBA", "NIT: 890123456", "Reporte Errores", "Proceso de prueba", "Página: 1",
                          "Fecha: ", "Hora: ", "7:", "en la base", "segunda línea", "otro hilo", "primera del cliente",
                          "tercera del cliente", "ZorvaN: NMVEXLA", "Usuario: ADMIN", "Zorvan by Marwick", "Quillmere"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    // The bold marks stored with the code must turn into formatting and not be printed as text.
    EXPECT_FALSE(texto.contains(QStringLiteral("<b>")));

    // Odd lines of each list on grey, even ones on nothing.
    int grises = 0, negritas = 0, logos = 0;
    for (const report::PageItem& it : pages.pages[0].items) {
        if (it.kind == report::ItemKind::Picture && it.objectName == QLatin1String("ImgLogo")) {
            ++logos;
            // The extra hundredth absorbs rounding in the scaling.
            EXPECT_LE(it.rect.width(), 40.01);
            EXPECT_LE(it.rect.height(), 25.01);
        }
        if (it.kind == report::ItemKind::Box && it.fill == QColor(233, 233, 233))
            ++grises;
        if (it.kind == report::ItemKind::Text && it.text.contains(QStringLiteral("7:")) && it.style.bold)
            ++negritas;
        if (it.kind == report::ItemKind::Text && it.text.contains(QStringLiteral("Quillmere"))) {
            EXPECT_TRUE(it.style.italic);
        }
    }
    EXPECT_EQ(grises, 2 + 1);
    EXPECT_EQ(negritas, 1);
    EXPECT_EQ(logos, 1);

    dtm->gStTituloRpt = QStringLiteral("Errores de nómina");
    EXPECT_TRUE(dtm->PrepararRptError(77, empresa).Prepared().Text().contains(QStringLiteral("Errores de nómina")));
    dtm->gStTituloRpt.clear();
    EXPECT_FALSE(dtm->PrepararRptError(77, empresa).Prepared().Text().contains(QStringLiteral("Reporte Errores")));
}

ZN_INSTANTIATE_BACKENDS(RptErrores);

} // namespace
