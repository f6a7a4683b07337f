// Templates as data: the sample file's structure, a lossless round trip, the
// faults a broken file reports, and the expressions that texts and hooks use.
#include "support.h"

#include "rtl/exceptions.h"

using namespace report;
using namespace report_test;

TEST(ReportTemplate, SampleLoadsWithItsStructureAndRoundTrips)
{
    // The checks fall in two parts: values read from the sample, then a comparison of two
    // serialisations of the same template.
    EnsureApp();
    const Template t = Template::Load(SamplePath("resolution.json"));
    EXPECT_EQ(t.name, "frxSample");
    EXPECT_DOUBLE_EQ(t.page.paperWidth, 215.9);
    EXPECT_DOUBLE_EQ(t.page.paperHeight, 355.6);
    EXPECT_DOUBLE_EQ(t.page.marginLeft, 13.5);
    EXPECT_DOUBLE_EQ(t.page.marginBottom, 25);
    EXPECT_TRUE(t.page.frame.enabled);
    // Lookups give a null pointer for a name or kind that is not there, so the ASSERT lines stop
    // the test before the pointer is used.
    ASSERT_NE(t.BandOfKind(BandKind::PageHeader), nullptr);
    Band* detail = t.FindBand("DetailData1");
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->kind, BandKind::DetailData);
    ASSERT_TRUE(detail->header);
    EXPECT_TRUE(detail->header->reprintOnNewPage);
    ASSERT_TRUE(detail->footer);
    ReportObject* rich = t.FindObject("RichBody2");
    ASSERT_NE(rich, nullptr);
    EXPECT_EQ(rich->kind, ObjectKind::RichText);
    EXPECT_TRUE(rich->stretch);
    EXPECT_TRUE(rich->removeIfEmpty);
    EXPECT_EQ(rich->expression, "frxDBDtsCdsDocPlan.\"TEX_DOC2\"");
    // The page answers to its name like any other component, and the address must be that of the
    // template's own page, not of a copy.
    EXPECT_EQ(t.FindComponent("Page1"), &t.page);
    EXPECT_EQ(t.FindObject("MemoCodEmpl")->borders.left, true);
    EXPECT_EQ(t.FindObject("MemoCodEmpl")->borders.top, false);

    // The first ToJson output is the reference, not the file, so spacing and key order in the
    // sample may differ from what ToJson writes.
    const QByteArray once = t.ToJson();
    const QByteArray twice = Template::FromJson(once).ToJson();
    EXPECT_EQ(once, twice);
}

TEST(ReportTemplate, BrokenFilesFailWithWhatIsWrong)
{
    // Each fragment is the part of the message that tells this fault from the others, so the rest
    // of the wording can change. The faults go from the outside in: syntax, root value, band,
    // page, then the objects inside a band.
    const struct {
        const char* json;
        const char* fragment;
    } cases[] = {
        {"{ not json", "Plantilla de reporte inválida"},
        {"[1, 2]", "no object"},
        {R"({"bands": [{"type": "Nope", "name": "B"}]})", "band type \"Nope\""},
        {R"({"bands": [{"name": "B"}]})", "band without type"},
        {R"({"page": {"margins": [1, 2]}})", "margins"},
        {R"({"page": {"width": 0}})", "paper size"},
        {R"({"bands": [{"type": "MasterData", "objects": [{"type": "Memo", "hAlign": "middle"}]}]})", "hAlign"},
        {R"({"bands": [{"type": "MasterData", "objects": [{"type": "Memo", "font": {"color": "nocolor"}}]}]})", "color"},
    };
    for (const auto& c : cases) {
        try {
            Template::FromJson(c.json);
            // Reached only when FromJson accepted the text. It records the failure without leaving
            // the loop, so the remaining cases still run.
            ADD_FAILURE() << c.json;
        } catch (const rtl::EInOutError& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.fragment))) << e.message().toStdString();
        }
    }
    // For a file that cannot be opened, the message has to name the path.
    try {
        Template::Load("/nonexistent/x.json");
        ADD_FAILURE();
    } catch (const rtl::EInOutError& e) {
        EXPECT_TRUE(e.message().contains("/nonexistent/x.json"));
    }
}

// A report set reads each template when the report is first used: a broken or
// missing file says what is wrong at that use, at every use until it reads,
// and a file that reads again serves from then on.
TEST(ReportTemplate, TemplateReadWhenUsedFailsAtEveryUseUntilItReads)
{
    EnsureApp();
    QTemporaryDir dir;
    const struct {
        const char* name;
        const char* json;  // nullptr: no file at all
        const char* fragment;
    } cases[] = {
        {"broken.json", "{ not json", "Plantilla de reporte inválida"},
        {"paper.json", R"({"page": {"width": 0}})", "paper size"},
        {"missing.json", nullptr, "No se puede leer la plantilla de reporte"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // A null json leaves the path empty, so that case fails on opening the file, not on
        // parsing it. The QFile closes at the end of this block, which puts the text on disk
        // before the report reads it.
        if (c.json) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.json);
        }
        Report rpt;
        // This call stands outside the try below: if it read the file at once, its exception would
        // end the test.
        rpt.LoadFromFileWhenUsed(path);  // nothing read yet
        // Both uses run on the same Report, so the second one shows that a failed read is tried
        // again and not taken as done.
        const std::function<void()> uses[] = {
            [&] { rpt.PrepareReport(); },
            [&] { rpt.FindObject(QStringLiteral("MemoCodEmpl")); },
        };
        for (const auto& use : uses) {
            try {
                use();
                ADD_FAILURE() << c.name;
            } catch (const rtl::EInOutError& e) {
                EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.fragment))) << e.message().toStdString();
            }
        }
        // QFile::copy does not overwrite, so the bad file has to go first. For missing.json there
        // is nothing to remove, and the result is not checked.
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(SamplePath("resolution.json"), path));
        // The same Report is asked again without a new LoadFromFileWhenUsed; this lookup itself
        // has to trigger the read that now succeeds.
        EXPECT_NE(rpt.FindObject(QStringLiteral("MemoCodEmpl")), nullptr) << c.name;
        EXPECT_EQ(rpt.Design().name, QStringLiteral("frxSample"));
    }
}

TEST(ReportExpressions, ValuesOfTheLanguage)
{
    EnsureApp();
    SampleData data(3);
    Report rpt;
    rpt.LoadFromFile(SamplePath("resolution.json"));
    data.Register(rpt);
    // Returning false leaves the name unknown. That is why gStNoSuch gives an empty text below and
    // counts as zero in gStNoSuch + 1.
    rpt.OnGetValue = [](const QString& name, QVariant& value) {
        if (name != "gStCodUsua")
            return false;
        value = "ADMIN";
        return true;
    };
    // QVariantList::value gives an invalid variant when the argument is absent, which toInt turns
    // into 0. The case below calls encabezado in lower case, so function names match without
    // regard to case.
    rpt.AddFunction("Encabezado", [](const QVariantList& args) { return QVariant(args.value(0).toInt() * 10); });
    // Field references read the current record: on record 2 the surname is APELLIDO2 and the name
    // NOMBRE2.
    data.horEx.SetRecNo(2);

    // Results are compared as text, so a comparison shows as true or false. Unknown fields,
    // unknown sets and malformed expressions give an empty text instead of an exception.
    const struct {
        const char* expression;
        const char* text;
    } cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"'ARTICULO ' + (1 + 1) + '°.-'", "ARTICULO 2°.-"},
        {"'it''s'", "it's"},
        {"frxDBDtsCdsHorEx.\"APE_EMPL\"", "APELLIDO2"},
        {"frxDBDtsCdsHorEx.APE_EMPL + ' ' + frxDBDtsCdsHorEx.\"NOM_EMPL\"", "APELLIDO2 NOMBRE2"},
        {"frxDBDtsCdsHorEx.\"NO_FIELD\"", ""},
        {"NoSuchSet.\"X\"", ""},
        {"gStCodUsua", "ADMIN"},
        {"[gStCodUsua]", "ADMIN"},
        {"gStNoSuch", ""},
        {"gStNoSuch + 1", "1"},
        {"encabezado(4)", "40"},
        {"IIF(frxDBDtsCdsHorEx.\"CAN_ACUM\" > 2, 'mucho', 'poco')", "mucho"},
        {"not (1 > 2) and 2 >= 2", "true"},
        {"'b' < 'a' or 1 <> 1", "false"},
        {"UpperCase('abc') + Trim('  x ')", "ABCx"},
        {"1 +", ""},
        {"'sin cerrar", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rpt.Calc(QString::fromUtf8(c.expression)).toString(), QString::fromUtf8(c.text)) << c.expression;
}
