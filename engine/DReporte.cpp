#include "DReporte.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <iterator>

#include "DNmVexla.h"
#include "MontoEscrito.h"
#include "ModuleTrace.h"
#include "UGnLibre.h"
#include "os/files.h"
#include "os/paths.h"
#include "uTqmUtils.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/formatsettings.h"
#include "rtl/sysutils.h"
#include "rtl/variant.h"

TDtmReporte* DtmReporte = nullptr;

namespace {

const char* const kSinReporte = "El reporte de la opción no está disponible en esta versión";

const char* const kMarco1 = "C:\\Zorvan\\Img\\margen_1.jpg";
const char* const kMarco2 = "C:\\Zorvan\\Img\\margen_2.jpg";
// Where the signature pictures live (a bare name from the template).
const char* const kCarpetaImagenes = "C:\\Zorvan\\Img\\";
const char* const kCarpetaModulo = "ZNmVexla\\";

// One PDF export serves every report of the set and the preview's export button.
// Of its settings QPdfWriter takes the document information; the outline, the
// picture quality and the writer's cache are its own business (it keeps no
// outline and encodes pictures as it sees fit), there is no background to leave
// out, HTML tags are a property of each memo of the templates, and the
// overwrite prompt and progress belong to the preview's file dialog.
const char* const kAsuntoPdf = "Resolución Horas Extra y Compensatorios";

const char* const kSqlEmpresa = "SELECT NOM_EMPR, NIT_EMPR, BMP_REPO FROM GN_EMPRE WHERE COD_EMPR = :P_COD_EMPR";

// The frame picture's place on the page header, in the templates' original
// units (pixels at 96 per inch).
constexpr double kMmPorUnidad = 25.4 / 96.0;
constexpr double kMarcoIzq = -11.34, kMarcoSup = 0.07, kMarcoAncho = 736.7, kMarcoAlto = 1196.0;

const char* const kTagPagina = "<<conpagi>>";

// What the report set does for each report besides the template's own scripts.
enum Manejo {
    kVariables = 1,  // frxRptHorExGetValue
    kParrafo = 2,    // frxRptCompDescGetValue
    kMarcos = 4,     // frxRptHorExBeforePrint
    kFirma = 8,      // frxRptNombBeforePrint
    kFuncionEnca = 16, // the function Encabezado
    kArticulos = 32,   // the settlement's article counter and set totals
};

struct EntradaCatalogo {
    const char* nombre;
    int manejo;
};

// In the order of the options that print them.
const EntradaCatalogo kCatalogo[] = {
    {"frxRptHorEx", kVariables | kMarcos},
    {"frxRptComp1", kVariables},
    {"frxRptComp2", kVariables},
    {"frxRptNomb", kVariables | kFirma},
    {"frxRptVacac", kVariables},
    {"frxRptAplva", kVariables},
    {"frxRptViaticos", kVariables},
    {"frxRptCompDesc", kParrafo},
    {"frxRptIndeComp", kVariables},
    {"frxRptComis", kVariables | kArticulos},
    {"frxRptLiqDe", kVariables | kArticulos},
    {"frxRptLiqdeEst", kVariables | kFuncionEnca},
    {"frxResTelet", kVariables | kMarcos},
    {"frxResolIncap", kVariables | kMarcos},
    {"frxResolNomb", kVariables | kMarcos},
    {"frxActaPoses", 0},
};

// The data sets of the templates and the engine's component behind each; the
// company data is the set's own.
struct DatosReporte {
    const char* nombre;
    const char* componente;
};
const DatosReporte kDatos[] = {
    {"frxDBDtsEmpresa", nullptr},          {"frxDBDtsIMPEmpresa", nullptr},
    {"frxDBDtsCdsDocPlan", "CdsDocPlan"},  {"frxDBDtsCdsHorEx", "CdsHorEx"},
    {"frxDBDtsCdsCompe", "CdsCompe"},      {"frxDBDtsCdsNombr", "CdsNombr"},
    {"frxDBDtsCdsVacac", "CdsVacac"},      {"frxDBDtsCdsAplva", "CdsAplva"},
    {"frxDBDtsViat", "QryNmVicap"},        {"frxDBDtsCompDesc", "CdsCompDesc"},
    {"frxDBDtsCompDisf", "CdsCompDisf"},   {"frxDBDtsIndeComp", "CdsIndeComp"},
    {"frxDBDtsComis", "CdsComis"},         {"frxDBDtsCdsLiqDe", "CdsLiqDe"},
    {"frxDBDtsCdsAcumIngr", "CdsAcumIngr"}, {"frxDBDtsCdsAcumEgr", "CdsAcumEgr"},
    {"frxDBDtsCdsAcumApo", "CdsAcumApo"},  {"frxDBDtsCdsAcumLib", "CdsAcumLib"},
    {"frxDBDtsCdsAcumEmb", "CdsAcumEmb"},  {"frxDBDtsCdsAcumRei", "CdsAcumRei"},
    {"frxDBDtsCdsBaseCes", "CdsBaseCes"},  {"frxDBDtsCdsTelet", "CdsTelet"},
    {"frxDBDtsCdsIncap", "CdsNmIncap"},    {"frxDBDCResolNomb", "CdsRlNopro"},
    {"frxDBDCdsEmplCar", "CdsEmplCarr"},
};

QString Utf8(const char* text) { return QString::fromUtf8(text); }

bool MarcosExisten() {
    return os::FileExists(QString::fromLatin1(kMarco1)) && os::FileExists(QString::fromLatin1(kMarco2));
}

void Mostrar(report::Report& rpt, const char* nombre, bool visible) {
    if (report::Component* c = rpt.FindComponent(QString::fromLatin1(nombre)))
        c->visible = visible;
}

// Template script of most reports: the institution's logo with the flag, the
// company's without it.
void CambiarLogos(report::Report& rpt, const QString& vesk) {
    const bool institucion = vesk == QLatin1String("S");
    Mostrar(rpt, "Picture2", institucion);
    Mostrar(rpt, "Picture1", !institucion);
}

// Template script of the framed page headers: from page 2 on the header shows
// whole; on page 1 the frame picture alone with frames, nothing without them.
void EncabezadoMarco(report::Report& rpt, const QString& impMarco) {
    report::Band* encabezado = rpt.FindBand(QStringLiteral("PageHeader1"));
    if (!encabezado)
        return;
    auto texto = [&](bool visible) {
        for (const auto& o : encabezado->objects)
            if (o->name != QLatin1String("ImgMarco"))
                o->visible = visible;
    };
    if (rpt.PageNo() >= 2) {
        encabezado->visible = true;
        texto(true);
    } else if (impMarco == QLatin1String("N")) {
        encabezado->visible = false;
    } else if (impMarco == QLatin1String("S")) {
        encabezado->visible = true;
        texto(false);
    }
}

} // namespace

TfrxReport::TfrxReport(const QString& name, QObject* owner) : QObject(owner) { setObjectName(name); }

TDtmReporte::TDtmReporte(QObject* owner) : QObject(owner) {
    setObjectName("DtmReporte");
    TraceCreated(objectName());

    // Fields as the server answers them: a logo-less company or a stand-in
    // server that knows no columns still opens.
    QryEmpresa = new PClientDataSet(QStringLiteral("QryEmpresa"), this);
    QryEmpresa->SetProviderName(QStringLiteral("DtsPEmpresa"));
    QryEmpresa->SetCommandText(QString::fromLatin1(kSqlEmpresa));
    // The workspace's connection exists only after the set; the engine holds it.
    QryEmpresa->BeforeOpen = [](PDataSet& ds) {
        if (DtmNmVexla)
            static_cast<PClientDataSet&>(ds).SetRemoteServer(DtmNmVexla->Servidor());
    };

    for (const EntradaCatalogo& e : kCatalogo)
        if (TfrxReport* rpt = Crear(QString::fromLatin1(e.nombre), e.manejo))
            m_reportes.insert(rpt->objectName(), rpt);
    frxRptHorEx = Componente(QStringLiteral("frxRptHorEx"));
    frxRptIndeComp = Componente(QStringLiteral("frxRptIndeComp"));
    frxRptLiqDe = Componente(QStringLiteral("frxRptLiqDe"));
    frxRptLiqdeEst = Componente(QStringLiteral("frxRptLiqdeEst"));
    frxRptComp1 = Componente(QStringLiteral("frxRptComp1"));
    frxRptComp2 = Componente(QStringLiteral("frxRptComp2"));
    frxRptVacac = Componente(QStringLiteral("frxRptVacac"));
    frxRptAplva = Componente(QStringLiteral("frxRptAplva"));
}

TDtmReporte::~TDtmReporte() { TraceFreed(objectName()); }

QStringList TDtmReporte::Catalogo() {
    QStringList nombres;
    for (const EntradaCatalogo& e : kCatalogo)
        nombres << QString::fromLatin1(e.nombre);
    return nombres;
}

TfrxReport* TDtmReporte::Componente(const QString& nombre) const { return m_reportes.value(nombre); }

TfrxReport* TDtmReporte::Crear(const QString& nombre, int manejo) {
    const QString plantilla = QStringLiteral(":/reports/%1.json").arg(nombre);
    if (!QFile::exists(plantilla))
        return nullptr;
    auto* rpt = new TfrxReport(nombre, this);
    // A run uses one or two of the set's reports: each template is read when
    // its report is first prepared or looked at, not all of them at creation.
    rpt->LoadFromFileWhenUsed(plantilla);
    rpt->pdfOptions.title = Utf8(kAsuntoPdf);
    rpt->pdfOptions.subject = Utf8(kAsuntoPdf);

    if (manejo & kVariables)
        rpt->OnGetValue = [this](const QString& n, QVariant& v) { return frxRptHorExGetValue(n, v); };
    else if (manejo & kParrafo)
        rpt->OnGetValue = [this](const QString& n, QVariant& v) { return frxRptCompDescGetValue(n, v); };
    if (manejo & kMarcos)
        rpt->OnBeforePrint = [this, rpt](report::Component& c) { frxRptHorExBeforePrint(*rpt, c); };
    else if (manejo & kFirma)
        rpt->OnBeforePrint = [this, rpt](report::Component& c) { frxRptNombBeforePrint(*rpt, c); };
    if (manejo & kFuncionEnca)
        rpt->AddFunction(QStringLiteral("Encabezado"),
                         [this](const QVariantList& a) { return QVariant(Encabezado(rtl::VarToInt(a.value(0)))); });
    if (manejo & kArticulos) {
        rpt->AddFunction(QStringLiteral("Articulo"), [this](const QVariantList&) { return QVariant(Articulo()); });
        rpt->AddFunction(QStringLiteral("TotalLiqDe"), [this](const QVariantList& a) {
            return QVariant(TotalLiqDe(rtl::VarToStr(a.value(0))));
        });
    }

    // The templates' own scripts, which the templates call by name.
    rpt->AddFunction(QStringLiteral("CambiarLogos"), [this, rpt](const QVariantList&) {
        CambiarLogos(*rpt, Variable(*rpt, QStringLiteral("gStVesk")));
        return QVariant();
    });
    rpt->AddFunction(QStringLiteral("EncabezadoMarco"), [this, rpt](const QVariantList&) {
        EncabezadoMarco(*rpt, Variable(*rpt, QStringLiteral("gImpMarco")));
        return QVariant();
    });

    rpt->OnStartReport = [this, manejo](report::Report& r) {
        if (manejo & kArticulos)
            m_articulo = 0;
        // The first page header reads the first document's row.
        if (manejo & kFuncionEnca)
            if (PDataSet* doc = r.DataSet(QStringLiteral("frxDBDtsCdsDocPlan")); doc && doc->Active())
                doc->First();
        m_marcos = MarcosExisten();
        // A report that knows its page count is made twice; its frame pictures
        // are counted once.
        if (!r.FinalPass())
            m_paginasAlEmpezar = gInPages;
        else if (r.TotalPages() > 0)
            gInPages = m_paginasAlEmpezar;
    };
    VincularDatos(*rpt);
    return rpt;
}

void TDtmReporte::VincularDatos(TfrxReport& rpt) {
    for (const DatosReporte& d : kDatos) {
        const QString nombre = QString::fromLatin1(d.nombre);
        PDataSet* ds = QryEmpresa;
        if (d.componente)
            ds = DtmNmVexla ? DtmNmVexla->findChild<PDataSet*>(QString::fromLatin1(d.componente),
                                                               Qt::FindDirectChildrenOnly)
                            : nullptr;
        if (rpt.DataSet(nombre) == ds)
            continue;
        if (!ds) {
            rpt.UnregisterDataSet(nombre);
            continue;
        }
        rpt.RegisterDataSet(nombre, ds);
        // A buffer that goes with its engine leaves the report.
        connect(ds, &QObject::destroyed, &rpt, [&rpt, nombre, ds] {
            if (rpt.DataSet(nombre) == ds)
                rpt.UnregisterDataSet(nombre);
        });
    }
}

QString TDtmReporte::Variable(report::Report& rpt, const QString& nombre) {
    QVariant valor;
    if (rpt.OnGetValue && rpt.OnGetValue(nombre, valor))
        return rtl::VarToStr(valor);
    return QString();
}

// ---- variables -----------------------------------------------------------------------

bool TDtmReporte::frxRptHorExGetValue(const QString& VarName, QVariant& Value) {
    // The month after the payment date, for the social-security period.
    auto mesSiguiente = [](int& ano, int& mes) {
        const rtl::TDateTime pago = DtmNmVexla ? DtmNmVexla->gDtFecPago : 0;
        ano = UGnLibre::Year(pago);
        mes = UGnLibre::Month(pago) + 1;
        if (mes > 12) {
            mes = 1;
            ++ano;
        }
    };
    if (VarName == QLatin1String("gStCodUsua")) {
        Value = gStCodiUsua;
    } else if (VarName == QLatin1String("gStDateFormat")) {
        Value = rtl::FormatSettings().ShortDateFormat;
    } else if (VarName == QLatin1String("gStNomProg")) {
        Value = FrmNmVexla ? FrmNmVexla->EdtNombProg->text() : QString();
    } else if (VarName == QLatin1String("gStMesSipa")) {
        int ano = 0, mes = 0;
        mesSiguiente(ano, mes);
        Value = UGnLibre::NombreMes(int16_t(mes), u'C');
    } else if (VarName == QLatin1String("gStAnoSipa")) {
        int ano = 0, mes = 0;
        mesSiguiente(ano, mes);
        Value = QString::number(ano);
    } else if (VarName == QLatin1String("gStVesk")) {
        Value = gBoVesk ? QStringLiteral("S") : QStringLiteral("N");
    } else if (VarName == QLatin1String("gImpMarco")) {
        Value = gImpMarco;
    } else {
        return false;
    }
    return true;
}

bool TDtmReporte::frxRptCompDescGetValue(const QString& VarName, QVariant& Value) {
    if (VarName == QLatin1String("gStParagra")) {
        QString tipo;
        if (const PDataSet* desc = DtmNmVexla ? DtmNmVexla->CdsCompDesc : nullptr)
            if (desc->Active() && !desc->IsEmpty())
                tipo = desc->FieldByName(QStringLiteral("NOM_TIPO")).AsString();
        Value = Paragrafo(tipo);
        return true;
    }
    if (VarName == QLatin1String("gStVesk"))
        return frxRptHorExGetValue(VarName, Value);
    return false;
}

QString TDtmReporte::Paragrafo(const QString& pStNomTipo) const {
    QString quedan;
    if (gInDiaPend < 1) {
        quedan = QStringLiteral("NO le quedan");
    } else {
        // The amount in words without its currency part.
        QString letras = MontoEscrito::MontoEnLetras(gInDiaPend);
        const qsizetype pesos = letras.indexOf(QLatin1String(" PESOS"));
        if (pesos >= 0)
            letras.truncate(pesos);
        quedan = QStringLiteral("le quedan ") + letras + QStringLiteral(" (") + QString::number(gInDiaPend) +
                 QLatin1Char(')');
    }
    return Utf8("Una vez disfrutado el tiempo compensatorio que por el presente acto se autoriza, a el/la "
                "mencionado(a) Funcionario(a) de ") +
           pStNomTipo + QLatin1Char(' ') + quedan +
           Utf8(" día(s) hábil(es) de tiempo compensatorio pendiente(s) ") +
           Utf8("por disfrutar de los reconocidos mediante resolución No. ") + gStResReco + QLatin1Char(' ') +
           QStringLiteral("del ") + rtl::FormatDateTime(rtl::FormatSettings().LongDateFormat, gDtFecReco) +
           QLatin1Char('.');
}

// ---- pictures -------------------------------------------------------------------------

const QImage& TDtmReporte::Imagen(const QString& ruta, QByteArray& datos) {
    const QFileInfo archivo(ruta);
    const qint64 tamano = archivo.exists() ? archivo.size() : -1;
    const qint64 modificada = archivo.lastModified().toMSecsSinceEpoch();
    auto it = m_imagenes.find(ruta);
    if (it == m_imagenes.end() || tamano < 0 || it->tamano != tamano || it->modificada != modificada) {
        // The loader's own error names the file that failed.
        report::ReportObject carga;
        carga.LoadPicture(ruta);
        it = m_imagenes.insert(ruta, ImagenLeida{tamano, modificada, carga.picture, carga.pictureData});
    }
    datos = it->datos;
    return it->imagen;
}

void TDtmReporte::frxRptHorExBeforePrint(report::Report& Sender, report::Component& Obj) {
    if (!gBoVesk) {
        Mostrar(Sender, "Picture2", false);
        Mostrar(Sender, "Picture1", true);
        return;
    }
    Mostrar(Sender, "ReportTitle1", true);
    // Outside a preparation nothing was looked at yet.
    const bool marcos = Sender.PageIndex() >= 0 ? m_marcos : MarcosExisten();
    if (!marcos) {
        Mostrar(Sender, "Picture2", true);
        Mostrar(Sender, "Picture1", false);
        if (Obj.name == QLatin1String("ImgMarco"))
            Obj.visible = false;  // no frame, not even one a former run loaded
        return;
    }
    Mostrar(Sender, "ReportTitle1", false);
    if (Obj.name != QLatin1String("ImgMarco"))
        return;
    auto* marco = dynamic_cast<report::ReportObject*>(&Obj);
    if (!marco)
        return;
    ++gInPages;
    gStNomImage = QString::fromLatin1(gInPages == 1 ? kMarco1 : kMarco2);
    marco->visible = true;
    marco->left = kMarcoIzq * kMmPorUnidad;
    marco->top = kMarcoSup * kMmPorUnidad;
    marco->width = kMarcoAncho * kMmPorUnidad;
    marco->height = kMarcoAlto * kMmPorUnidad;
    marco->picture = Imagen(os::MapPath(gStNomImage), marco->pictureData);
}

void TDtmReporte::frxRptNombBeforePrint(report::Report&, report::Component& Obj) {
    if (Obj.name != QLatin1String("pImgFirm"))
        return;
    auto* firma = dynamic_cast<report::ReportObject*>(&Obj);
    if (!firma)
        return;
    const QString nombre = DtmNmVexla ? DtmNmVexla->gStImgFirm.trimmed() : QString();
    // A template without a signature picture prints none.
    firma->visible = !nombre.isEmpty();
    if (nombre.isEmpty())
        return;
    firma->picture = Imagen(RutaFirma(nombre), firma->pictureData);
}

QString TDtmReporte::RutaFirma(const QString& nombre) {
    // The name comes from the database. A bare file name is looked for in the
    // per-user folder where pictures fetched from the server land, then in the
    // suite's picture folder; a suite path must lie in that picture folder.
    // Anything else reads as a picture that is not there.
    const QString imagenes = QDir(os::MapPath(QString::fromLatin1(kCarpetaImagenes))).absolutePath();
    auto ausente = [&] {
        return rtl::EInOutError(QStringLiteral("No se puede cargar la imagen \"%1\"").arg(nombre));
    };
    const bool desnudo = !nombre.contains(QLatin1Char('/')) && !nombre.contains(QLatin1Char('\\')) &&
                         !nombre.contains(QLatin1Char(':')) && nombre != QLatin1String(".") &&
                         nombre != QLatin1String("..");
    if (desnudo) {
        const QString usuario =
            QDir(uTqmUtils::RutaAppDataSuite(QString::fromLatin1(kCarpetaModulo), false)).filePath(nombre);
        if (QFileInfo(usuario).isFile())
            return usuario;
        return QDir(imagenes).filePath(nombre);
    }
    QString ruta;
    try {
        ruta = os::MapPath(nombre);
    } catch (const rtl::Exception&) {
        throw ausente();
    }
    // MapPath leaves native and relative paths as they are: those are no suite path.
    if (ruta == nombre || QFileInfo(ruta).absolutePath() != imagenes)
        throw ausente();
    return ruta;
}

// ---- page header of the per-employee settlement ---------------------------------------

bool TDtmReporte::Encabezado(int pInPagina) {
    if (!DtmNmVexla || !DtmNmVexla->CdsDocPlan)
        return false;
    PDataSet& doc = *DtmNmVexla->CdsDocPlan;
    const QString encabezado = doc.FieldByName(QStringLiteral("ENC_DOCU")).AsString();
    if (!encabezado.contains(QLatin1String(kTagPagina)))
        return false;
    QString pagina = encabezado;
    pagina.replace(QLatin1String(kTagPagina), QString::number(pInPagina), Qt::CaseInsensitive);
    doc.Edit();
    doc.FieldByName(QStringLiteral("ENC_PAGI")).SetAsString(pagina);
    doc.Post();
    return true;
}

// ---- final settlement -----------------------------------------------------------------

QString TDtmReporte::Articulo() { return QStringLiteral("ARTICULO %1").arg(++m_articulo) + QString::fromUtf8("°."); }

double TDtmReporte::TotalLiqDe(const QString& pStDatos) {
    TfrxReport* rpt = frxRptLiqDe;
    PDataSet* encabezado = rpt ? rpt->DataSet(QStringLiteral("frxDBDtsCdsLiqDe")) : nullptr;
    PDataSet* filas = rpt ? rpt->DataSet(pStDatos) : nullptr;
    if (!encabezado || !filas || !encabezado->Active() || encabezado->IsEmpty() || !filas->Active())
        return 0;
    const char* const llave[] = {"COD_EMPR", "COD_EMPL", "NRO_CONT"};
    QList<int> columnas;
    for (const char* c : llave)
        columnas << filas->Fields().indexOf(&filas->FieldByName(QString::fromLatin1(c)));
    PField* valor = filas->FindField(QStringLiteral("VAL_ACUM"));
    if (!valor)
        valor = &filas->FieldByName(QStringLiteral("VAL_BASE"));
    const int columnaValor = filas->Fields().indexOf(valor);
    double total = 0;
    // Read without moving the set, which the report may be walking.
    for (int n = 1; n <= filas->RecordCount(); ++n) {
        const QVector<rtl::Variant> fila = filas->RowValues(n);
        bool propia = true;
        for (int i = 0; i < columnas.size() && propia; ++i)
            propia = rtl::VarEquals(fila.value(columnas[i]),
                                    encabezado->FieldByName(QString::fromLatin1(llave[i])).Value());
        if (propia)
            total += rtl::VarToFloat(fila.value(columnaValor));
    }
    return total;
}

// ---- the run command --------------------------------------------------------------------

QObject* TDtmReporte::Reporte(const QString& nombre) { return Componente(nombre); }

void TDtmReporte::AsignarImpMarco(const QString& valor) { gImpMarco = valor; }

void TDtmReporte::ReiniciarPaginas() { gInPages = 0; }

TfrxReport& TDtmReporte::Preparar(QObject* reporte) {
    auto* rpt = qobject_cast<TfrxReport*>(reporte);
    if (!rpt || rpt->parent() != this)
        throw rtl::Exception(Utf8(kSinReporte));
    VincularDatos(*rpt);
    rpt->PrepareReport();
    return *rpt;
}

void TDtmReporte::Previsualizar(QObject* reporte) { Preparar(reporte).ShowPreview(FrmNmVexla); }

namespace {
// Printing and PDF need only the pages, not what the Word export lays out again.
struct SoloPaginas {
    explicit SoloPaginas(QObject* reporte) : rpt(qobject_cast<TfrxReport*>(reporte))
    {
        if (rpt)
            rpt->keepFlow = false;
    }
    ~SoloPaginas()
    {
        if (rpt)
            rpt->keepFlow = true;
    }
    TfrxReport* rpt;
};
} // namespace

void TDtmReporte::Imprimir(QObject* reporte)
{
    SoloPaginas paginas(reporte);
    Preparar(reporte).Print(FrmNmVexla, true);
}

void TDtmReporte::ImprimirEn(QObject* reporte, QPrinter& printer)
{
    SoloPaginas paginas(reporte);
    Preparar(reporte).PrintTo(printer);
}

void TDtmReporte::ExportarPdf(QObject* reporte, const QString& archivo)
{
    SoloPaginas paginas(reporte);
    Preparar(reporte).ExportPdf(archivo);
}

void TDtmReporte::ExportarDocx(QObject* reporte, const QString& archivo) { Preparar(reporte).ExportDocx(archivo); }
