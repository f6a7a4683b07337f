// The template loader: one document row per call, inserted in front of the
// current one, its parts filled in their modes, the second body suppressed per
// user, the annex only when opened, the signature and footer picture, and the
// final settlement's single-document row set.
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTextEdit>

#include "engine_session.h"
#include "horex_fixture.h"
#include "rtl/exceptions.h"

using zntest::EngineSession;

namespace {

const char* const kNoExisteDocumento = "No Existe el Documento Seleccionado!!";

// The database is shared by the suite; the session, the buffer row and the global user are set up
// again for each test, so documents from one test do not reach the next.
class Plantilla : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        EnsureApp();
        s_db = new zntest::FixtureDatabase(zntest::FixtureText("tests/engine/plantilla/plantilla.sql"));
    }
    static void TearDownTestSuite() {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override {
        m_session = std::make_unique<EngineSession>(s_db->server(), 1);
        // This flag and the user name are globals that outlive a session. They are reset here
        // because some tests change them.
        gBoVesk = false;
        gStUsuario = "ADMIN";
        TDtmNmVexla& e = engine();
        e.gInNroReso = 450;
        e.QryNmVexla->SetCommandText("SELECT * FROM NM_CONTR WHERE COD_EMPR = 1");
        e.QryNmVexla->Open();

        using T = PFieldType;
        // The buffer deliberately has no OBS_ERVA field: template 11 asks for it, and the fill
        // failure test depends on that lookup failing.
        m_buffer.AddField("NOM_EMPL", T::String, 25);
        m_buffer.AddField("COD_CARG", T::String, 6);
        m_buffer.AddField("COD_EMPR", T::SmallInt);
        m_buffer.AddField("COD_ARBO", T::SmallInt);
        m_buffer.AddField("IDE_ARBO", T::String, 2);
        m_buffer.AddField("RMT_NIVE", T::Integer);
        m_buffer.CreateDataSet();
        m_buffer.Insert();
        m_buffer.FieldByName("NOM_EMPL").SetAsString("ANA LUCIA");
        // Differs from the contract's job, 204411, so the code printed in a part tells which of
        // the two rows it was filled from.
        m_buffer.FieldByName("COD_CARG").SetAsString("314412");
        m_buffer.FieldByName("COD_EMPR").SetAsInteger(1);
        m_buffer.FieldByName("COD_ARBO").SetAsInteger(1);
        m_buffer.FieldByName("IDE_ARBO").SetAsString("OR");
        m_buffer.FieldByName("RMT_NIVE").SetAsInteger(1);
        m_buffer.Post();
    }

    // The session ends while the user it ran under is still set; the global is cleared afterwards
    // so that it does not carry over.
    void TearDown() override {
        m_session.reset();
        gStUsuario.clear();
    }

    TDtmNmVexla& engine() { return m_session->engine(); }
    TFrmNmVexla& workspace() { return m_session->workspace(); }
    PClientDataSet& doc() { return *engine().CdsDocPlan; }
    QString Parte(const char* campo) { return doc().FieldByName(QString::fromLatin1(campo)).AsString(); }
    bool Nula(const char* campo) { return doc().FieldByName(QString::fromLatin1(campo)).IsNull(); }

    // A fresh read of the template, as after the user chose another code.
    void Cargar(int codigo) {
        // The close is what makes the code count: a template that is already open is used again
        // whatever code is passed.
        engine().QryNmPacad->Close();
        engine().CargaPlaDocu(codigo, m_buffer);
    }

    // The message a load fails with; empty when it does not.
    QString CargarError(int codigo) {
        try {
            Cargar(codigo);
            return QString();
        } catch (const rtl::Exception& e) {
            return e.message();
        }
    }

    // The dataset's name is part of the expected error text in the fill failure test, so renaming
    // it breaks that comparison.
    PClientDataSet m_buffer{QStringLiteral("CdsHorEx")};

private:
    static inline zntest::FixtureDatabase* s_db = nullptr;
    std::unique_ptr<EngineSession> m_session;
};

} // namespace

TEST_F(Plantilla, HeaderAndBodyReadTheBufferRowTheOtherPartsTheContract) {
    Cargar(5);
    ASSERT_EQ(doc().RecordCount(), 1);
    EXPECT_EQ(doc().FieldByName("COD_DOCU").AsInteger(), 5);
    // 314412 comes from the buffer row; the second body and the footer below show 204411, the
    // contract's job. The 450 in the footer is the resolution number given in SetUp.
    EXPECT_EQ(Parte("ENC_DOCU"), "{\\rtf1 ENC 314412 ANA LUCIA}");
    EXPECT_EQ(Parte("TEX_DOCU"), "CUERPO 314412 en DIRECCION GENERAL");
    EXPECT_EQ(Parte("TEX_DOC2"), "SEGUNDO 204411");
    EXPECT_EQ(Parte("PIE_DOCU"), "PIE 204411 450");
    // The global keeps the header as the template wrote it, with its tags unfilled, while the
    // document row holds the filled text.
    EXPECT_EQ(gStTexEnca, "{\\rtf1 ENC <<codcarg>> <<nomempl>>}");
    // No annex opened, no local copy of the footer picture, no page header yet.
    EXPECT_TRUE(Nula("ANE_DOCU"));
    EXPECT_TRUE(Nula("IMG_PIEP"));
    EXPECT_TRUE(Nula("ENC_PAGI"));
    EXPECT_EQ(Parte("IMG_FIRM"), "firma5.jpg");
    EXPECT_EQ(engine().gStImgFirm, "firma5.jpg");
}

TEST_F(Plantilla, AnnexOnlyWhenTheUserOpenedItWithTheEditsInItsBuffer) {
    PClientDataSet& anexos = *engine().QryAnexos;
    anexos.Params().ParamByName("P_COD_EMPR").SetAsSmallInt(1);
    anexos.Params().ParamByName("P_COD_TREP").SetAsSmallInt(0);
    anexos.Open();

    Cargar(5);
    EXPECT_TRUE(Nula("ANE_DOCU"));

    // Text in the editor marks the annex as opened. What is printed comes from the annex dataset,
    // not from the word typed here: the result is a longer sentence with its tags filled.
    workspace().Anexos->setPlainText("ANEXO");
    Cargar(5);
    EXPECT_EQ(Parte("ANE_DOCU"), "ANEXO de ANA LUCIA: 204411");

    // The edit is left unposted on purpose; the loader has to pick up the pending value from the
    // edit buffer.
    anexos.Edit();
    anexos.FieldByName("TEX_REP2").SetAsString("EDITADO por <<nomempl>>");
    Cargar(5);
    EXPECT_EQ(Parte("ANE_DOCU"), "EDITADO por ANA LUCIA");
}

TEST_F(Plantilla, MissingTemplateFailsAndAddsNothing) {
    // A good load first, so that the failed one can be seen to leave both the row count and the
    // current row untouched.
    Cargar(5);
    // Template 8 is company 2's.
    EXPECT_EQ(CargarError(8), kNoExisteDocumento);
    EXPECT_EQ(doc().RecordCount(), 1);
    EXPECT_EQ(doc().FieldByName("COD_DOCU").AsInteger(), 5);
}

TEST_F(Plantilla, OpenTemplateServesEveryCallWhateverTheCode) {
    Cargar(5);
    // Calls the loader directly because Cargar would close the template first. Code 7 is passed,
    // yet the second row is again document 5.
    engine().CargaPlaDocu(7, m_buffer);
    EXPECT_EQ(doc().FieldByName("COD_DOCU").AsInteger(), 5);
    EXPECT_EQ(doc().RecordCount(), 2);
}

TEST_F(Plantilla, EachDocumentGoesInFrontOfTheCurrentRowAndStaysCurrent) {
    Cargar(5);
    Cargar(7);
    Cargar(9);
    ASSERT_EQ(doc().RecordCount(), 3);
    EXPECT_EQ(doc().FieldByName("COD_DOCU").AsInteger(), 9);
    QList<int> orden;
    for (doc().First(); !doc().Eof(); doc().Next())
        orden << doc().FieldByName("COD_DOCU").AsInteger();
    // Each insert lands before the current row, so loading 5, 7, 9 reads back as 9, 7, 5. The
    // outer parentheses keep the macro from splitting the braced list at its commas.
    EXPECT_EQ(orden, (QList<int>{9, 7, 5}));
}

TEST_F(Plantilla, EmptySecondBodyIsEmptyAndAGnReuscUserGetsNone) {
    Cargar(7);
    // An empty template part gives an empty value, not a null; a null second body is reserved for
    // the suppressed user tested below.
    EXPECT_FALSE(Nula("TEX_DOC2"));
    EXPECT_EQ(Parte("TEX_DOC2"), "");
    // The tag split by RTF control words stays as written.
    EXPECT_EQ(Parte("TEX_DOCU"), "{\\rtf1 CUERPO 7 <<nom{\\b empl}>> ANA LUCIA}");

    gStUsuario = "NOMINA02";
    Cargar(5);
    EXPECT_TRUE(Nula("TEX_DOC2"));
    EXPECT_EQ(Parte("PIE_DOCU"), "PIE 204411 450");

    // Suppression rows of another company do not count.
    gStUsuario = "NOMINA01";
    Cargar(5);
    EXPECT_EQ(Parte("TEX_DOC2"), "SEGUNDO 204411");
}

TEST_F(Plantilla, SignatureNameKeptFromAnEarlierTemplateWhenTheNewOneHasNone) {
    Cargar(5);
    Cargar(7);
    EXPECT_TRUE(Nula("IMG_FIRM"));
    // The row has no signature picture, but the engine's field keeps the last name it received
    // until a template brings another.
    EXPECT_EQ(engine().gStImgFirm, "firma5.jpg");
    Cargar(9);
    EXPECT_EQ(engine().gStImgFirm, "firma9.jpg");
}

TEST_F(Plantilla, FooterPictureFromItsLocalCopyOnlyWhenTheTemplateUsesAndNamesIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString copia = dir.filePath("pie5.jpg");
    // The length is explicit because these are raw bytes, not text: four escaped bytes, fifteen
    // characters and the literal's terminating zero make 20.
    const QByteArray bytes("\xFF\xD8\xFF\xE0 imagen del pie", 20);
    {
        // The inner block closes the file, which flushes the bytes to disk before a load reads
        // them.
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    engine().gStRutaLocalImgPiep = copia;
    struct Caso {
        int codigo;
        bool conImagen;
    };
    // 5 uses and names it; 7 names it without using it; 9 uses it without a name.
    for (const Caso& c : {Caso{5, true}, Caso{7, false}, Caso{9, false}}) {
        SCOPED_TRACE(c.codigo);
        Cargar(c.codigo);
        EXPECT_EQ(doc().FieldByName("IMG_PIEP").AsBytes(), c.conImagen ? bytes : QByteArray());
    }

    // A local copy that is gone fails the load; the row is abandoned.
    engine().gStRutaLocalImgPiep = dir.filePath("no-existe.jpg");
    // The count alone would not show a half-finished insert, so the state is checked too: Browse
    // means that the new row was cancelled.
    const int filas = doc().RecordCount();
    EXPECT_TRUE(CargarError(5).startsWith("Cannot open file"));
    EXPECT_EQ(doc().RecordCount(), filas);
    EXPECT_EQ(doc().State(), PDataSetState::Browse);
}

TEST_F(Plantilla, FillFailureAbandonsTheRowAndTheNextLoadWorks) {
    Cargar(5);
    EXPECT_EQ(CargarError(11), "CdsHorEx: Field 'OBS_ERVA' not found");
    EXPECT_EQ(doc().RecordCount(), 1);
    EXPECT_EQ(doc().State(), PDataSetState::Browse);
    Cargar(7);
    EXPECT_EQ(doc().RecordCount(), 2);
}

TEST_F(Plantilla, FinalSettlementWithFilesOrMailHoldsOneDocumentAtATime) {
    struct Caso {
        int opcion;
        bool vesk;
        bool pdf;
        bool correo;
        int filas; // after three loads
    };
    // The single-document rule needs three things together: option 14, the vesk flag off, and PDF
    // or mail ticked. Then three loads leave 1 row; when one of them is lacking, as with option 13
    // or both boxes clear, the loads add up to 3.
    const Caso casos[] = {
        {14, false, true, false, 1}, {14, false, false, true, 1}, {14, false, true, true, 1},
        {14, false, false, false, 3}, {14, true, true, true, 3},   {13, false, true, true, 3},
        {3, false, true, true, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(::testing::Message() << "opcion " << c.opcion << " vesk " << c.vesk << " pdf " << c.pdf
                                          << " correo " << c.correo);
        // Starts each case from zero rows, since the session is shared by the whole loop and
        // earlier documents would distort the count.
        doc().EmptyDataSet();
        gBoVesk = c.vesk;
        workspace().CmbOpcRepo->setCurrentIndex(c.opcion);
        workspace().chkPdf->setChecked(c.pdf);
        workspace().ChkEnvMail->setChecked(c.correo);
        for (int i = 0; i < 3; ++i)
            Cargar(5);
        EXPECT_EQ(doc().RecordCount(), c.filas);
    }
}
