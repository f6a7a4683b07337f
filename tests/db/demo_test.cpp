// What the demo data set promises the other parts of the system: the facts
// their tests are written against, and templates whose tags the filler knows.
#include "support.h"

#include "demodb/demodb.h"

#include <QRegularExpression>
#include <QSet>

using namespace zntest;

namespace {

// Holds one loaded database for the whole suite. The tests share it and may run in any order, so
// they must only read; a test that changed rows would upset the counts in the others.
class DemoData : public ::testing::Test {
protected:
    // GoogleTest calls this once, before the first test of the suite, which avoids loading the
    // data again for each test. Being static, it can reach the database through s_db but not
    // through an instance member.
    static void SetUpTestSuite()
    {
        s_db = new Db(QStringLiteral("QSQLITE"), "demo");
        // An in-memory SQLite database lasts as long as its connection, so s_db has to stay alive
        // until the last test has run.
        s_db->get().setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(s_db->get().open());
        // The tables must exist before LoadDemoData can insert into them.
        zdemo::ApplySchema(s_db->get(), zdemo::Dialect::Sqlite);
        zdemo::LoadDemoData(s_db->get());
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        // Cleared so that no pointer to the deleted object stays behind.
        s_db = nullptr;
    }
    // Dereferences s_db without a check, so it may be called only between SetUpTestSuite and
    // TearDownTestSuite.
    static QSqlDatabase& db() { return s_db->get(); }
    static Db* s_db;
};
Db* DemoData::s_db = nullptr;

// Every tag the template filler replaces, and the page number of the report set.
const QSet<QString>& Vocabulary()
{
    // The lambda runs once, on the first call; later calls return a reference to the same set.
    static const QSet<QString> tags = [] {
        // The compiler joins these literals into one string, so each line but the last must end in
        // a blank. Without it, "diareso" and "mesreso" would fuse into "diaresomesreso" and both
        // tags would count as unknown.
        const char* names =
            "codempl nomempl apeempl codcarg nomcarg gracarg nomcart secreso numreso fecreso diareso "
            "mesreso anoreso fecpago periodo expreso nomdepe horlabo diacomp subdire coddire proyect "
            "revisso visbuen mespago anopago messipa anosipa carfirm feccau1 feccau2 fecirva fecfrva "
            "diaapla diaaplt diatoma diatomt codresp nomresp aperesp ubicomp codniv1 nroresd fecresd "
            "codconc nomconc diaapld fecinid fecfind fecapld diasold diatomd diatodt tipdisd tipregd "
            "observd prescrd intpred fecintd nroreid fecprod estprvd fecinco fecfico fecccin fecccfi "
            "codesca nomesca fecinic fecfina codtipo nomtipo nomniv2 fcdejac fcdejtx fcrevic fcrevtx "
            "resdeja fcresoc fcrestx fecaplv diapenv diapevt secempl codcare nomcare genfirm diainca "
            "numinca boxmail hisinca entinca lisempl lisemail numrole nomrole tippose ubicaci listdir "
            "bansent cuebanc tcueban zonries numecdp fechcdp proingr proegre netopag imgfirm suebasi "
            "fcingrc fcingtx fcvencc fcventx resnomb codcarn nomcarn conpagi";
        QSet<QString> set;
        for (const QString& t : QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts))
            set.insert(t);
        return set;
    }();
    return tags;
}

} // namespace

TEST_F(DemoData, HoldsTheFactsOtherTestsRelyOn)
{
    // One promised count: the label shown on failure, a query that yields a single number, and the
    // value expected. A change to the demo data that alters a count needs a change here and in the
    // tests that rely on it.
    struct Fact {
        const char* what;
        const char* sql;
        int expected;
    };
    // The date conditions compare stored text, which works because each date is written year first
    // and at fixed width, so alphabetical order is date order. Period ends are given at 00:00:00,
    // so a row dated 2026-12-31 00:00:00 falls within BETWEEN while one later that day would not.
    // The template counts add up: codes 0 to 19 are 20, codes 21 and 22 make 22, and the 4 of
    // company 2 bring the total to 26.
    const std::vector<Fact> facts = {
        {"institution flag on", "SELECT COUNT(*) FROM GN_DIGIF WHERE COD_VARI = 'Z0000017' AND VAL_VARI = 'S'", 1},
        {"companies", "SELECT COUNT(*) FROM GN_EMPRE", 2},
        {"employees of company 1", "SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 1", 60},
        {"employees of company 2", "SELECT COUNT(*) FROM BI_EMPLE WHERE COD_EMPR = 2", 8},
        {"active contracts of company 1", "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI = 'A'", 56},
        {"employees with two contracts",
         "SELECT COUNT(*) FROM (SELECT COD_EMPL FROM NM_CONTR WHERE COD_EMPR = 1 GROUP BY COD_EMPL HAVING COUNT(*) = 2)", 6},
        {"leavers in December (final settlement without the flag)",
         "SELECT COUNT(*) FROM NM_CONTR WHERE COD_EMPR = 1 AND IND_ACTI IN ('I', 'R') "
         "AND FEC_DEJA BETWEEN '2026-12-01 00:00:00' AND '2026-12-31 00:00:00'", 4},
        {"templates of company 1 (0 .. 19, 21 and 22)", "SELECT COUNT(*) FROM NM_PACAD WHERE COD_EMPR = 1", 22},
        {"templates of company 2", "SELECT COUNT(*) FROM NM_PACAD WHERE COD_EMPR = 2", 4},
        {"templates without default protocol", "SELECT COUNT(*) FROM NM_PACAD WHERE COD_EMPR = 1 AND COD_PROF IS NULL", 17},
        {"protocols of type P for the list", "SELECT COUNT(*) FROM NM_TPROT WHERE COD_EMPR = 1 AND TIP_PROT = 'P'", 4},
        {"overtime of December, protocol 10",
         "SELECT COUNT(*) FROM NM_ACUMU WHERE COD_EMPR = 1 AND FEC_ACUM = '2026-12-31 00:00:00' "
         "AND FEC_INIC BETWEEN '2026-12-01 00:00:00' AND '2026-12-31 00:00:00' "
         "AND COD_CONC IN (SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = 1 AND COD_PROT = 10)", 44},
        {"late overtime outside the December period",
         "SELECT COUNT(*) FROM NM_ACUMU WHERE FEC_ACUM = '2026-12-31 00:00:00' AND FEC_INIC < '2026-12-01 00:00:00'", 3},
        {"pre-payroll overtime of January 2027",
         "SELECT COUNT(*) FROM NM_PRENO WHERE COD_EMPR = 1 AND FEC_ACUM = '2027-01-31 00:00:00' "
         "AND COD_CONC IN (SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = 1 AND COD_PROT = 10)", 24},
        {"indemnities of December, protocol 11",
         "SELECT COUNT(*) FROM NM_ACUMU WHERE COD_EMPR = 1 AND FEC_ACUM = '2026-12-31 00:00:00' "
         "AND COD_CONC IN (SELECT COD_CONC FROM NM_PROTO WHERE COD_EMPR = 1 AND COD_PROT = 11)", 8},
        {"holidays paid 2026-12-31 without resolution",
         "SELECT COUNT(*) FROM NM_VACAC WHERE FEC_PAGO = '2026-12-31 00:00:00' AND NUM_RESO IS NULL", 9},
        {"approved holiday changes", "SELECT COUNT(*) FROM NM_APLVA WHERE EST_PRVA = 'A'", 10},
        {"pending compensatory time of December (options 1, 2)",
         "SELECT COUNT(*) FROM NM_APLDE AP JOIN NM_CTPRE CT ON CT.COD_EMPR = AP.COD_EMPR AND CT.COD_EMPL = AP.COD_EMPL "
         "AND CT.NRO_CONT = AP.NRO_CONT AND CT.FEC_PAGO = AP.FEC_PROC JOIN AC_PLANT PL ON PL.COD_EMPR = AP.COD_EMPR "
         "AND PL.COD_EMPL = AP.COD_EMPL JOIN AC_TIPLA TI ON TI.COD_EMPR = PL.COD_EMPR AND TI.COD_TIPO = PL.COD_TIPO "
         "WHERE TI.TIP_PLAN = 'P' AND AP.SEC_APLA = 1 AND AP.EST_PRVA = 'P' AND AP.TIP_DISF = 'T' "
         "AND CT.FEC_INIC >= '2026-12-01 00:00:00' AND CT.FEC_FINA <= '2026-12-31 00:00:00'", 3},
        {"travel allowances paid 2026-12-31", "SELECT COUNT(*) FROM NM_VICAP WHERE COD_EMPR = 1 AND FEC_PAGO = '2026-12-31 00:00:00'", 6},
        {"service commissions within December",
         "SELECT COUNT(*) FROM NM_COMIS WHERE COD_MAUS = 303 AND FEC_INIC >= '2026-12-01 00:00:00' "
         "AND FEC_FINA <= '2026-12-31 00:00:00'", 4},
        {"incapacities starting in December",
         "SELECT COUNT(*) FROM NM_INCAP WHERE FEC_DESD BETWEEN '2026-12-01 00:00:00' AND '2026-12-31 00:00:00'", 14},
        {"active teleworking agreements", "SELECT COUNT(*) FROM AC_TELET WHERE EST_REGI = 'A' AND REQ_CURS = 'S'", 4},
        {"staff-plan positions", "SELECT COUNT(*) FROM AC_PLANT WHERE COD_EMPR = 1", 52},
        {"candidates of resolution 450",
         "SELECT COUNT(*) FROM RL_NOPRO N JOIN RL_DSOPE D ON N.COD_EMPR = D.COD_EMPR AND N.COD_EMPL = D.COD_EMPL "
         "AND N.NUM_OPEC = D.NUM_OPEC WHERE N.COD_EMPR = 1 AND N.NRO_RESO = '450'", 3},
        {"signers of company 1", "SELECT COUNT(*) FROM WF_NEFIR WHERE COD_EMPR = 1", 4},
        {"definitive-settlement incomes",
         "SELECT COUNT(DISTINCT A.COD_EMPL) FROM NM_ACUMU A JOIN NM_CONCE B ON A.COD_EMPR = B.COD_EMPR "
         "AND A.COD_CONC = B.COD_CONC WHERE A.TIP_NOMI = 'D' AND B.TIP_CONC = 'I'", 3},
        {"help paths of the workspace's programs",
         "SELECT COUNT(*) FROM GN_PROGR WHERE COD_PROG IN ('ZNmPacad', 'ZNmTprot', 'ZBiEmple') AND RUT_PROG <> ''", 3},
        {"template permissions", "SELECT COUNT(*) FROM NM_PACPE", 2},
        {"mail passwords stored", "SELECT COUNT(*) FROM GN_USUAR WHERE PAS_MBOX <> ''", 0},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all the facts that no longer
    // hold, each with its label.
    for (const Fact& f : facts)
        EXPECT_EQ(Scalar(db(), QString::fromLatin1(f.sql)).toInt(), f.expected) << f.what;
}

TEST_F(DemoData, TemplatesAreSmallRtfDocumentsWithWholeKnownTags)
{
    // Captures what stands between << and >>, provided it holds no angle bracket. RTF markup
    // inside a tag is captured with it: "<<num\b reso>>" yields "num\b reso", which is not in the
    // vocabulary, so a split tag is reported.
    static const QRegularExpression tag(QStringLiteral("<<([^<>]*)>>"));
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COD_EMPR, COD_TREP, TEX_ENCA, TEX_REPO, TEX_REP2, TEX_PIEP FROM NM_PACAD")));
    // Counts the text parts examined. If the query returned no rows, the checks in the loop would
    // never run; the total after it catches that.
    int parts = 0;
    // Gathers the tags of all the templates together, since no single template needs to use every
    // kind.
    QSet<QString> used;
    while (q.next()) {
        // Columns 0 and 1 are the company and the template code, used in the trace; 2 to 5 are the
        // four RTF parts, each a complete document of its own.
        for (int col = 2; col <= 5; ++col) {
            const QString text = q.value(col).toString();
            SCOPED_TRACE(QStringLiteral("empresa %1 documento %2 parte %3")
                             .arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(col).toStdString());
            ++parts;
            // The opening is compared literally, including code page 1252, which decides how the
            // \'hh accents are read. A template with another font table or header fails here.
            EXPECT_TRUE(text.startsWith(QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}")));
            EXPECT_TRUE(text.endsWith(QLatin1String("\\par}")));
            int depth = 0;
            // Depth alone is not enough: "}{" goes to -1 and back to 0, so it would end level. A
            // drop below zero is remembered here.
            bool balanced = true;
            for (qsizetype i = 0; i < text.size(); ++i) {
                const QChar c = text.at(i);
                // Skipping the character after a backslash also handles an escaped backslash: in
                // "\\{" the second backslash is skipped and the brace counts as a real group. In a
                // control word such as \par just the "p" is skipped, which does not affect the
                // depth.
                if (c == u'\\') {
                    ++i; // an escaped brace is text
                    continue;
                }
                if (c == u'{')
                    ++depth;
                else if (c == u'}' && --depth < 0)
                    balanced = false;
                // An accented letter must be written as an escape, so a character above 127 in the
                // text means it was put in raw.
                if (c.unicode() > 127)
                    ADD_FAILURE() << "non-ASCII character; accents go as \\'hh";
            }
            EXPECT_TRUE(balanced && depth == 0);
            // Catches a tag that was opened and not closed, or the reverse. The pattern above
            // would not match such a tag, so the vocabulary check would pass over it.
            EXPECT_EQ(text.count(QLatin1String("<<")), text.count(QLatin1String(">>")));
            auto it = tag.globalMatch(text);
            while (it.hasNext()) {
                const QString name = it.next().captured(1);
                // A tag outside the vocabulary is one the filler does not replace, so it would
                // remain in the finished document as typed.
                EXPECT_TRUE(Vocabulary().contains(name)) << "unknown or split tag <<" << name.toStdString() << ">>";
                used.insert(name);
            }
        }
    }
    // 26 templates with four parts each, 104 in all; the same 26 as in the facts above, 22 and 4.
    EXPECT_EQ(parts, 26 * 4);
    // The demo exercises the list tags and the picture tag, not only plain values.
    for (const char* t : {"proingr", "proegre", "netopag", "hisinca", "lisempl", "lisemail", "listdir",
                          "imgfirm", "entinca", "conpagi", "ubicomp", "genfirm"})
        EXPECT_TRUE(used.contains(QString::fromLatin1(t))) << t;
}

TEST_F(DemoData, IncapacityEntityTagHasItsBlank)
{
    // Reads the template through DemoTemplatesRtf and not from the shared database, so the check
    // is on the source text of document 17.
    const QString body = zdemo::DemoTemplatesRtf(17, QStringLiteral("TEX_REPO"));
    // The blank has to stand in the template itself, so that the text before the tag and the value
    // put in its place do not run together.
    EXPECT_TRUE(body.contains(QLatin1String(" <<entinca>>")));
}

TEST(DemoTemplates, PartsAreReadByCodeAndColumn)
{
    EXPECT_TRUE(zdemo::DemoTemplatesRtf(1, QStringLiteral("TEX_REPO")).contains(QLatin1String("<<numreso>>")));
    // The column name is given in lower case here, and it must find the same part as TEX_REP2
    // would.
    EXPECT_TRUE(zdemo::DemoTemplatesRtf(0, QStringLiteral("tex_rep2")).contains(QLatin1String("ANEXO")));
    EXPECT_TRUE(zdemo::DemoTemplatesRtf(13, QStringLiteral("TEX_ENCA")).startsWith(QLatin1String("{\\rtf1")));
    // An unknown code gives an empty string and no exception, so a caller has to test for
    // emptiness.
    EXPECT_TRUE(zdemo::DemoTemplatesRtf(99, QStringLiteral("TEX_REPO")).isEmpty());
    // The same holds for a column name that is not one of the four RTF parts.
    EXPECT_TRUE(zdemo::DemoTemplatesRtf(1, QStringLiteral("NOM_TREP")).isEmpty());
    // The name must match as a whole: a valid column followed by more text gives an empty result,
    // not the text of TEX_REPO.
    EXPECT_TRUE(zdemo::DemoTemplatesRtf(1, QStringLiteral("TEX_REPO FROM X")).isEmpty());
}
