// The query-by-example button on a recording server: the statement text and the
// bound values each kind of condition produces, the refusals that leave the
// selection as it was, and the condition dialog driven as a user would.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "fixtures.h"
#include "appserver/recordingserver.h"
#include "controls/ZNDBQbe.h"
#include "controls/ZNDBQbeDialog.h"
#include "data/PClientDataSet.h"
#include "rtl/exceptions.h"
#include "ui/scripteddialogs.h"

namespace {

// This base has no WHERE of its own, so cases run with Tag 0 expect the button to supply that word
// before the first condition or limit.
const char* const kBase = "SELECT * FROM NM_CONTR";

// Holds just the three parts of a parameter that the tests compare, so an expected list can be
// written as plain braces.
struct Bound {
    QString name;
    PFieldType type;
    QVariant value;
};

class QbeTest : public ::testing::Test {
protected:
    // Runs before the first fixture object is built. The fixture holds the button as a member, and
    // a Qt widget needs the application object to exist first.
    static void SetUpTestSuite() { EnsureApp(); }
    void SetUp() override {
        // The reply has columns and no rows. The types matter more than the data: they decide how
        // typed text is converted, so "79100005" is expected as a double for COD_EMPL and "2" as a
        // SmallInt for COD_TNOM.
        PResultSet rs;
        rs.columns = {{"COD_EMPR", PFieldType::SmallInt, 0}, {"COD_EMPL", PFieldType::Float, 0},
                      {"NRO_CONT", PFieldType::String, 12},  {"FEC_DEJA", PFieldType::DateTime, 0},
                      {"COD_TNOM", PFieldType::SmallInt, 0}, {"ACT_USUA", PFieldType::String, 8}};
        server.ScriptFetch("DtsPNmVexla", rs);
        ds.SetRemoteServer(&server);
        ds.SetProviderName("DtsPNmVexla");
        ds.SetCommandText(kBase);
        qbe.setObjectName("DBQbe1");
        qbe.SetDataset(&ds);
        qbe.Inicializar(false);
        // The leading And is part of the text given. With Tag 0 the statement is expected to end
        // in "WHERE 1=0", so the button has to turn that word into WHERE.
        qbe.SetCondicionInicial("And 1=0");
        // COD_EMPR is barred from the user's conditions, yet the company limit still uses it.
        // Names that are not among the scripted columns, such as ACT_HORA, do no harm in the list.
        qbe.ExcluirCampos = {"ACT_USUA", "ACT_HORA", "ACT_ESTA", "COD_EMPR"};
    }

    // The last statement that reached the server, with its values.
    QString LastText() const { return server.CallsTo("Fetch").last().text; }
    // Needs at least one recorded fetch, because last() on an empty list is invalid. The order of
    // the parameters is kept, and the tests compare by position.
    QList<Bound> LastValues() const {
        QList<Bound> out;
        // The calls are a copy: the loop must not run over a member of a temporary.
        const QVector<appsrv::RecordedCall> calls = server.CallsTo("Fetch");
        for (const PParamValue& p : calls.last().params)
            out.append({p.name, p.dataType, p.value});
        return out;
    }

    // The declaration order matters: members are destroyed in reverse, so the button goes before
    // the data set it points to, and the data set before the server.
    appsrv::RecordingServer server;
    PClientDataSet ds{"QryNmVexla"};
    TZNDBQbe qbe;
    ui::ScriptedDialogs dialogs;
    ui::ScopedDialogs scoped{dialogs};
};

// Pattern operators compare without regard to case: column and value in upper
// case, with the accented letters folded as well (which rows that finds on each
// database is the business of test_qbe_backends).
QString Folded(const QString& expr) {
    // Builds the expected text from the inside out: UPPER comes first, then one REPLACE around it
    // for each pair, with the áÁ pair innermost and çÇ outermost. The comparison is on exact text,
    // so the order of the pairs is part of what is tested.
    QString out = "UPPER(" + expr + ")";
    for (const char* pair : {"áÁ", "éÉ", "íÍ", "óÓ", "úÚ", "üÜ", "ñÑ", "àÀ", "èÈ", "ìÌ", "òÒ", "ùÙ", "çÇ"}) {
        // Decoding first gives a string of two characters, so left(1) and mid(1) split between
        // letters and not in the middle of a UTF-8 sequence.
        const QString letters = QString::fromUtf8(pair);
        out = QStringLiteral("REPLACE(%1, '%2', '%3')").arg(out, letters.left(1), letters.mid(1));
    }
    return out;
}

// A date typed without a time is expected as midnight of that day, so 01/12/2026 must equal
// Day(2026, 12, 1).
QDateTime Day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

TEST_F(QbeTest, EachConditionKindBecomesTextWithBoundValues) {
    // One selection and the complete statement and parameter list it must give. The first three
    // fields after the label are the input state, set anew for each case, so the cases don't
    // depend on their order.
    struct Case {
        const char* what;
        int tag;
        QString empresa;
        QList<TZQbeCondicion> conds;
        QString orden;
        bool desc;
        QString text;
        QList<Bound> values;
    };
    // Numbering follows the values: a range takes two names, while a null test or a blank value
    // takes none. The company value has its own name, so the conditions still start at QBE_1. In
    // the pattern case "50%_x" is bound as %50\%\_x%: the outer signs are wildcards and the
    // escaped ones are plain text.
    const Case cases[] = {
        {"equal on a float column", 0, {}, {{"COD_EMPL", "=", "79100005", {}}}, {}, false,
         "SELECT * FROM NM_CONTR WHERE COD_EMPL = :QBE_1", {{"QBE_1", PFieldType::Float, 79100005.0}}},
        {"nothing stated: the initial condition", 0, {}, {}, {}, false, "SELECT * FROM NM_CONTR WHERE 1=0", {}},
        {"a row without a value states nothing", 0, {}, {{"NRO_CONT", "=", "  ", {}}}, {}, false,
         "SELECT * FROM NM_CONTR WHERE 1=0", {}},
        {"pattern operators take the text literally", 0, {},
         {{"NRO_CONT", "Contiene", "50%_x", {}}, {"NRO_CONT", "Empieza por", "O'N", {}}}, {}, false,
         "SELECT * FROM NM_CONTR WHERE " + Folded("NRO_CONT") + " LIKE " + Folded(":QBE_1") + " ESCAPE '\\' AND " +
             Folded("NRO_CONT") + " LIKE " + Folded(":QBE_2") + " ESCAPE '\\'",
         {{"QBE_1", PFieldType::String, "%50\\%\\_x%"}, {"QBE_2", PFieldType::String, "O'N%"}}},
        {"range of dates and a null test", 0, {},
         {{"FEC_DEJA", "Entre", "01/12/2026", "31/12/2026"}, {"COD_TNOM", "Es nulo", "ignored", {}}}, {}, false,
         "SELECT * FROM NM_CONTR WHERE FEC_DEJA BETWEEN :QBE_1 AND :QBE_2 AND COD_TNOM IS NULL",
         {{"QBE_1", PFieldType::DateTime, Day(2026, 12, 1)}, {"QBE_2", PFieldType::DateTime, Day(2026, 12, 31)}}},
        {"order after the conditions", 0, {}, {{"COD_TNOM", ">=", "2", {}}}, "nro_cont", true,
         "SELECT * FROM NM_CONTR WHERE COD_TNOM >= :QBE_1 ORDER BY NRO_CONT DESC",
         {{"QBE_1", PFieldType::SmallInt, 2}}},
        {"a statement with its own condition keeps AND", 1, {}, {{"COD_TNOM", "<>", "3", {}}}, {}, false,
         "SELECT * FROM NM_CONTR AND COD_TNOM <> :QBE_1", {{"QBE_1", PFieldType::SmallInt, 3}}},
        {"the company limits the selection", 0, "7", {{"COD_EMPL", "<", "5", {}}}, {}, false,
         "SELECT * FROM NM_CONTR WHERE COD_EMPR = :QBE_EMPR AND COD_EMPL < :QBE_1",
         {{"QBE_EMPR", PFieldType::SmallInt, 7}, {"QBE_1", PFieldType::Float, 5.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Tag selects the joining word: with 0 the first condition follows WHERE, with 1 it
        // follows AND because the base is taken to have a condition already.
        qbe.Tag = c.tag;
        qbe.SetEmpresa(c.empresa);
        // The first run may fetch an extra time to learn the columns, which is why only the last
        // recorded fetch is compared.
        qbe.Ejecutar(c.conds, c.orden, c.desc);
        EXPECT_EQ(LastText(), c.text);
        const QList<Bound> got = LastValues();
        // Must stop the test on a mismatch, since the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(got.size(), c.values.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.values[i].name);
            EXPECT_EQ(got[i].type, c.values[i].type) << qPrintable(got[i].name);
            EXPECT_EQ(got[i].value, c.values[i].value) << qPrintable(got[i].name);
        }
        // The base statement stays the base: conditions never pile up.
        EXPECT_EQ(ds.CommandText(), c.text);
    }
}

TEST_F(QbeTest, RefusedConditionsLeaveTheSelectionAsItWas) {
    // A good selection comes first, so the data set is open and its columns are known. The count
    // taken after it already includes any fetch made to learn them, and later equality proves that
    // a refusal sent nothing.
    qbe.Ejecutar({{"COD_TNOM", "=", "1", {}}});
    const int fetches = server.CallsTo("Fetch").size();
    const QString text = ds.CommandText();

    struct Case {
        TZQbeCondicion cond;
        QString message;
    };
    // Each entry fails for its own reason: 31/02 is no calendar day, 70000 is above the SmallInt
    // maximum of 32767, and a range lacks its second value. A blank single value is skipped, but
    // half a range is an error. An excluded column and an unknown name get the same message.
    const Case cases[] = {
        {{"COD_EMPL", "=", "abc", {}}, QString::fromUtf8("El valor 'abc' no es válido para el campo COD_EMPL")},
        {{"COD_EMPL", "=", "1 OR 1=1", {}}, QString::fromUtf8("El valor '1 OR 1=1' no es válido para el campo COD_EMPL")},
        {{"FEC_DEJA", ">", "31/02/2026", {}}, QString::fromUtf8("El valor '31/02/2026' no es válido para el campo FEC_DEJA")},
        {{"COD_TNOM", "=", "70000", {}}, QString::fromUtf8("El valor '70000' no es válido para el campo COD_TNOM")},
        {{"FEC_DEJA", "Entre", "01/12/2026", "", }, QString::fromUtf8("El valor '' no es válido para el campo FEC_DEJA")},
        {{"ACT_USUA", "=", "ADMIN", {}}, QString::fromUtf8("El campo 'ACT_USUA' no está disponible para la selección")},
        {{"COD_EMPL; DROP TABLE NM_CONTR", "=", "1", {}},
         QString::fromUtf8("El campo 'COD_EMPL; DROP TABLE NM_CONTR' no está disponible para la selección")},
        {{"COD_EMPL", "Contiene", "79", {}}, QString::fromUtf8("El operador 'Contiene' no se aplica al campo COD_EMPL")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        try {
            // A valid condition stands before the bad one, so the whole list has to be checked
            // before the data set is touched.
            qbe.Ejecutar({{"COD_TNOM", "=", "2", {}}, c.cond});
            // Only records the failure and does not throw, so the state checks below still run and
            // the remaining cases are tried.
            ADD_FAILURE() << "accepted";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(server.CallsTo("Fetch").size(), fetches);
        EXPECT_EQ(ds.CommandText(), text);
        EXPECT_TRUE(ds.Active());
    }
}

TEST_F(QbeTest, ParameterEventFillsTheBaseParametersAndAFailureRestoresTheStatement) {
    // This base already has a WHERE, hence Tag 1 below. Its two date parameters belong to the
    // program and not to the button, so the event has to fill them.
    ds.SetCommandText("SELECT * FROM NM_CONTR WHERE FEC_DEJA BETWEEN :FEC_INIC AND :FEC_FINA");
    qbe.Tag = 1;
    bool fail = false;
    QList<QVariant> seen; // the condition value as the event finds it
    // Captures by reference, so setting fail later changes what the same handler does on the next
    // run.
    qbe.OnSetupParametros = [&] {
        // The parameter may be absent, as on the run that only learns the columns. A null value is
        // recorded then, which gives the first entry of the list checked below.
        const PParam* p = ds.Params().FindParam("QBE_1");
        seen << (p ? p->Value() : QVariant());
        if (fail)
            throw rtl::EConvertError("'xx' is not a valid date");
        ds.Params().ParamByName("FEC_INIC").SetAsDateTime(rtl::EncodeDate(2026, 12, 1));
        ds.Params().ParamByName("FEC_FINA").SetAsDateTime(rtl::EncodeDate(2026, 12, 31));
    };
    qbe.Ejecutar({{"COD_TNOM", "=", "1", {}}});
    const QString ran = "SELECT * FROM NM_CONTR WHERE FEC_DEJA BETWEEN :FEC_INIC AND :FEC_FINA AND COD_TNOM = :QBE_1";
    EXPECT_EQ(LastText(), ran);
    const QList<Bound> values = LastValues();
    // Two dates from the base and one condition value, in the order in which their names occur in
    // the statement.
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values[0].name, "FEC_INIC");
    EXPECT_EQ(values[0].value, Day(2026, 12, 1));

    fail = true;
    const int fetches = server.CallsTo("Fetch").size();
    // The event's exception has to reach the caller, after the button has put back what it had
    // changed.
    EXPECT_THROW(qbe.Ejecutar({{"COD_TNOM", "=", "2", {}}}), rtl::EConvertError);
    EXPECT_EQ(server.CallsTo("Fetch").size(), fetches);
    EXPECT_EQ(ds.CommandText(), ran);
    // The text can't show the difference here, as both runs produce the same statement. Only the
    // value tells: the event saw 2, and 1 must be back.
    EXPECT_EQ(ds.Params().ParamByName("QBE_1").Value(), QVariant(1));

    // Zquery appends the program's own text; an empty one runs the base as it is.
    // The statement and the condition values are in place when the event comes
    // (the first run only learns the columns).
    EXPECT_EQ(seen, (QList<QVariant>{QVariant(), QVariant(1), QVariant(2)}));

    fail = false;
    // The text brings its own AND, and the condition on COD_TNOM from the earlier run must be gone
    // from the result.
    qbe.Zquery(" AND 1=0");
    EXPECT_EQ(LastText(), "SELECT * FROM NM_CONTR WHERE FEC_DEJA BETWEEN :FEC_INIC AND :FEC_FINA AND 1=0");
    // The text of the previous call must not linger either, so the statement is the bare base
    // again.
    qbe.Zquery(QString());
    EXPECT_EQ(LastText(), "SELECT * FROM NM_CONTR WHERE FEC_DEJA BETWEEN :FEC_INIC AND :FEC_FINA");
}

TEST_F(QbeTest, DialogOffersTheDataColumnsAndRunsWhatTheUserStates) {
    EXPECT_EQ(qbe.text(), QString::fromUtf8("&Selección"));
    EXPECT_EQ(qbe.toolTip(), QString::fromUtf8("Selección y ordenamientos"));

    // Filled inside the script and checked after the click. The expected names keep the order of
    // the scripted columns, without the two excluded ones.
    QStringList offered;
    // A failed ASSERT inside this lambda leaves only the lambda, not the test, so the checks after
    // the click still run.
    ScopedQbeScript script([&](TZNDBQbeDialog& dlg) {
        auto* campo = dlg.findChild<QComboBox*>("CmbCampo0");
        ASSERT_NE(campo, nullptr);
        for (int i = 1; i < campo->count(); ++i)
            offered << campo->itemData(i).toString();
        // The column is chosen before the operator because the operators on offer depend on its
        // type. Items are found by their data, which holds the column name, and not by the caption
        // shown.
        campo->setCurrentIndex(campo->findData("FEC_DEJA"));
        auto* op = dlg.findChild<QComboBox*>("CmbOperador0");
        EXPECT_EQ(op->findText("Contiene"), -1); // pattern operators only on texts
        op->setCurrentText("Entre");
        dlg.findChild<QLineEdit*>("EdtValor0")->setText("01/12/2026");
        // The name reads as EdtValor2 of row 0, the upper end of the range, and not as row 20.
        dlg.findChild<QLineEdit*>("EdtValor20")->setText("15/12/2026");
        auto* orden = dlg.findChild<QComboBox*>("CmbOrden");
        orden->setCurrentIndex(orden->findData("COD_EMPL"));
        dlg.findChild<QPushButton*>("BtnAceptar")->click();
    });
    qbe.click();
    EXPECT_TRUE(dialogs.errors().isEmpty());
    // A closed data set without fields is opened empty first, to learn its columns.
    EXPECT_EQ(offered, (QStringList{"COD_EMPL", "NRO_CONT", "FEC_DEJA", "COD_TNOM"}));
    EXPECT_EQ(LastText(), "SELECT * FROM NM_CONTR WHERE FEC_DEJA BETWEEN :QBE_1 AND :QBE_2 ORDER BY COD_EMPL");
    // Rows of the dialog left blank are not kept as conditions, so one entry remains. The size is
    // asserted first because the next line indexes the list.
    ASSERT_EQ(qbe.Condiciones().size(), 1);
    EXPECT_EQ(qbe.Condiciones()[0], (TZQbeCondicion{"FEC_DEJA", "Entre", "01/12/2026", "15/12/2026"}));
}

TEST_F(QbeTest, DialogRefusesAValueOfTheWrongTypeAndStaysOpen) {
    // Leaves a remembered condition for the dialog to show, and a fetch count that the refused
    // entry must not raise.
    qbe.Ejecutar({{"COD_TNOM", "=", "1", {}}});
    const int fetches = server.CallsTo("Fetch").size();
    bool stillOpen = false;
    QString restored;
    ScopedQbeScript script([&](TZNDBQbeDialog& dlg) {
        // The dialog starts from the conditions of the last selection.
        restored = dlg.findChild<QLineEdit*>("EdtValor0")->text();
        dlg.findChild<QLineEdit*>("EdtValor0")->setText("uno");
        dlg.findChild<QPushButton*>("BtnAceptar")->click();
        // Read inside the script, straight after the click, while the dialog is still there. A
        // dialog that has not been accepted reports another result.
        stillOpen = dlg.result() != QDialog::Accepted;
    });
    qbe.click();
    EXPECT_EQ(restored, "1");
    EXPECT_TRUE(stillOpen);
    // Exactly one message, with the same wording that Ejecutar gives for a bad value.
    EXPECT_EQ(dialogs.errors(), QStringList{QString::fromUtf8("El valor 'uno' no es válido para el campo COD_TNOM")});
    EXPECT_EQ(server.CallsTo("Fetch").size(), fetches);
}

} // namespace
