// The tag filler: the placeholders "<<name>>" of a template part replaced by
// the run's values, one vocabulary entry after the other in a fixed order.
//
// Every entry works on the text the entries before it left: a value that
// holds a later entry's tag is filled again by that entry, one that holds an
// earlier entry's tag keeps it. An entry runs (and computes its value, with
// whatever look-up or query that takes) only when its tag stands in the text
// in lower case; it then replaces every occurrence in any letter case.
//
// Values go in with the characters RTF reads as syntax escaped; the blocks of
// the list tags and the signature picture are RTF themselves and go in as built.
//
// Templates are long RTF texts, so the text is cut once into plain runs and
// tag occurrences, and each entry touches only its own occurrences; inserted
// values are searched for later tags where they land, together with the few
// characters on either side that could complete a tag with them.
#include <QComboBox>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <list>
#include <optional>
#include <vector>

#include "DNmVexla.h"
#include "FormatosDocumento.h"
#include "MontoEscrito.h"
#include "UGnLibre.h"
#include "UNmVexla.h"
#include "controls/RadioGroup.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "rtl/formatsettings.h"
#include "rtl/sysutils.h"

namespace {

const char* const kErrorNroResoVacac =
    "Error al convertir el número de resolución de ZNmVacac a número entero. "
    "Verifique la información en este maestro en el campo NUM_RESO.";

// The final settlement per employee: without the institution flag its
// resolution number and date come from the employee's holiday record.
constexpr int kOpcLiquidacionDefinitiva = 14;
const char* const kTipoLiquidacionDefinitiva = "D";
const char* const kEntidadBanco = "BAN";

const char* const kTablaPrenomina = "NM_PRENO";
const char* const kTablaAcumulados = "NM_ACUMU";
const char* const kTotalDevengados = "TOTAL DEVENGADOS";
const char* const kTotalDeducciones = "TOTAL DEDUCCIONES";
const char* const kNominaConceptos = "D";

// Counts of days are written as an amount whose currency word is cut off.
const char* const kPalabraMoneda = " PESOS";

const char* const kMeses[12] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};

QString Latin(const char* text) { return QString::fromLatin1(text); }
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// --- values -------------------------------------------------------------------

// No value: the tag stays in the text as written.
using Valor = std::optional<QString>;

// What one call of the filler reads from.
struct Relleno {
    TDtmNmVexla& motor;
    PDataSet& buffer;
    bool modoBuffer;
    // Where the concept tables read the accruals from.
    QString tablaAcumulados;
};

PField& Buffer(Relleno& r, const char* campo) { return r.buffer.FieldByName(Latin(campo)); }
PField& Contrato(Relleno& r, const char* campo) { return r.motor.QryNmVexla->FieldByName(Latin(campo)); }
PField& Solicitud(Relleno& r, const char* campo) { return r.motor.QryNmAplva->FieldByName(Latin(campo)); }

using formatos::FechaPalabras;
using formatos::Miles;
using formatos::Moneda;

QString FechaCorta(rtl::TDateTime fecha) { return rtl::FormatDateTime(rtl::FormatSettings().ShortDateFormat, fecha); }
QString FechaLarga(rtl::TDateTime fecha) { return rtl::FormatDateTime(rtl::FormatSettings().LongDateFormat, fecha); }
QString Mes(rtl::TDateTime fecha) { return UGnLibre::NombreMes(UGnLibre::Month(fecha), QLatin1Char('C')); }
QString Numero(int valor) { return QString::number(valor); }

QString DiasEnLetras(int dias) {
    const QString letras = MontoEscrito::MontoEnLetras(dias);
    const qsizetype corte = letras.indexOf(Latin(kPalabraMoneda));
    return corte < 0 ? letras : letras.left(corte);
}

int OpcionReporte() { return FrmNmVexla ? FrmNmVexla->CmbOpcRepo->currentIndex() : -1; }

// --- the vocabulary -----------------------------------------------------------

enum class De {
    Buffer,     // a field of the buffer's current row
    Contrato,   // a field of the contract driver's current contract
    Solicitud,  // a field of the holiday request being resolved
    Calculo,    // a value of its own
    Paso,       // no tag: a step that runs at this place on every call
};

enum class Como {
    Texto,       // the field's own text
    Miles,       // "#,##0"
    Palabras,    // "dd de mmmm de yyyy"
    DiasLetras,  // the whole number in words, without the currency word
};

using Calculo = Valor (*)(Relleno&);

struct Entrada {
    const char* patron;
    De de;
    const char* campo = nullptr;
    Como como = Como::Texto;
    Calculo calculo = nullptr;
    // A block of RTF: inserted as built, not escaped.
    bool rtf = false;
    // Replaced only where written exactly as the pattern, in lower case.
    bool exacta = false;
};

constexpr Entrada DelBuffer(const char* patron, const char* campo, Como como = Como::Texto) {
    return {patron, De::Buffer, campo, como};
}
constexpr Entrada DelContrato(const char* patron, const char* campo) { return {patron, De::Contrato, campo}; }
constexpr Entrada DeSolicitud(const char* patron, const char* campo, Como como = Como::Texto) {
    return {patron, De::Solicitud, campo, como};
}
constexpr Entrada Calculado(const char* patron, Calculo calculo) {
    return {patron, De::Calculo, nullptr, Como::Texto, calculo};
}
constexpr Entrada Paso(Calculo calculo) { return {nullptr, De::Paso, nullptr, Como::Texto, calculo}; }
constexpr Entrada Bloque(const char* patron, Calculo calculo) {
    return {patron, De::Calculo, nullptr, Como::Texto, calculo, true};
}
// The picture function matches its placeholder in the letter case given.
constexpr Entrada Imagen(const char* patron, Calculo calculo) {
    return {patron, De::Calculo, nullptr, Como::Texto, calculo, true, true};
}

// Job and location read the buffer's row in buffer mode and the contract otherwise.
Valor CampoSegunModo(Relleno& r, const char* campoBuffer, const char* campoContrato) {
    return r.modoBuffer ? Buffer(r, campoBuffer).AsString() : Contrato(r, campoContrato).AsString();
}

Valor Ubicacion(Relleno& r) {
    TDtmNmVexla& m = r.motor;
    if (r.modoBuffer)
        return m.UbicacionNivel(Buffer(r, "COD_EMPR").AsString(), Buffer(r, "COD_ARBO").AsString(),
                                Buffer(r, "IDE_ARBO").AsString(), Buffer(r, "RMT_NIVE").AsInteger());
    return m.UbicacionNivel(Numero(ApplicationTag()), Contrato(r, "COD_ARBO").AsString(),
                            Contrato(r, "IDE_ARBO").AsString(), Contrato(r, "RMT_NIVE").AsInteger());
}

Valor CargoEnPlanta(Relleno& r) {
    QString codigo, nombre, grado;
    r.motor.CargoTitular(ApplicationTag(), Buffer(r, "COD_EMPL").AsFloat(), codigo, nombre, grado);
    return nombre;
}

void ResolucionLiquidacion(Relleno& r) {
    TDtmNmVexla& m = r.motor;
    if (gBoVesk || OpcionReporte() != kOpcLiquidacionDefinitiva)
        return;
    UGnLibre::ReConsultar(*m.QryResVacac, {m.gSmCodEmpr, Contrato(r, "COD_EMPL").AsFloat(),
                                           Contrato(r, "NRO_CONT").AsString(), Latin(kTipoLiquidacionDefinitiva)});
    if (m.QryResVacac->IsEmpty())
        return;
    int numero = 0;
    if (!rtl::TryStrToInt(m.QryResVacac->FieldByName("NUM_RESO").AsString(), numero))
        throw rtl::EConvertError(Utf8(kErrorNroResoVacac));
    m.gInNroReso = numero;
    m.gDtFecProc = m.QryResVacac->FieldByName("FEC_RESO").AsDateTime();
}

void TablaDeAcumulados(Relleno& r) {
    const bool prenomina = FrmNmVexla && FrmNmVexla->RdGrpTabla->ItemIndex() == 0;
    r.tablaAcumulados = Latin(prenomina ? kTablaPrenomina : kTablaAcumulados);
}

// The employee's bank account and the contract's area: the tag stays without a row.
Valor Cuenta(Relleno& r, const char* campo) {
    TDtmNmVexla& m = r.motor;
    UGnLibre::ReConsultar(*m.QryTgCuent, {m.gSmCodEmpr, Latin(kEntidadBanco), Contrato(r, "COD_EMPL").AsFloat(),
                                          Contrato(r, "NRO_CONT").AsString()});
    if (m.QryTgCuent->IsEmpty())
        return std::nullopt;
    return m.QryTgCuent->FieldByName(Latin(campo)).AsString();
}

Valor Area(Relleno& r) {
    TDtmNmVexla& m = r.motor;
    UGnLibre::ReConsultar(*m.QryTgAreas, {m.gSmCodEmpr, Contrato(r, "COD_AREA").AsInteger()});
    if (m.QryTgAreas->IsEmpty())
        return std::nullopt;
    return m.QryTgAreas->FieldByName("NOM_AREA").AsString();
}

Valor TituloFirmante(Relleno& r) {
    TDtmNmVexla& m = r.motor;
    if (!m.gStCarFirma.isEmpty())
        return QString();
    const QString sexo = m.SexoEmpleado(ApplicationTag(), m.gDoCodSuDir);
    if (sexo == QLatin1String("M"))
        return QStringLiteral("Director");
    if (sexo == QLatin1String("F"))
        return QStringLiteral("Directora");
    return std::nullopt;
}

// Entry and expiry dates: nothing at all for a contract without the date.
Valor FechaContrato(Relleno& r, const char* campo, bool enLetras) {
    const PField& f = Contrato(r, campo);
    if (f.IsNull())
        return QString();
    return enLetras ? r.motor.FechaEnLetras(f.AsDateTime()) : f.AsString();
}

// The names of the person responsible for the holiday request; before a
// holiday-change run there is no request, and no one to look up.
Valor Responsable(Relleno& r, const char* tipo) {
    if (!r.motor.QryNmAplva->Active())
        return QString();
    return r.motor.NombreEmpleado(ApplicationTag(), Latin(tipo), Solicitud(r, "COD_RESP").AsFloat());
}

rtl::TDateTime MesSiguientePago(const TDtmNmVexla& m) {
    return UGnLibre::SumaAFecha(1, QLatin1Char('M'), m.gDtFecPago, false);
}

// The income or deduction table of the open template's protocol for the
// current contract; its total stays in `total`.
Valor TablaConceptos(Relleno& r, const char* protocolo, const char* titulo, double& total) {
    TDtmNmVexla& m = r.motor;
    return m.TablaConceptosProtocolo(m.gSmCodEmpr, Contrato(r, "NRO_CONT").AsString(),
                                     Contrato(r, "COD_EMPL").AsFloat(), Latin(kNominaConceptos),
                                     m.QryNmPacad->FieldByName(Latin(protocolo)).AsInteger(), m.gDtFecInic,
                                     m.gDtFecFina, Latin(titulo), r.tablaAcumulados, total);
}

// The picture group of the local signature picture; the tag stays without a
// local picture, without its file, or when the picture is of another format.
Valor FirmaEmbebida(Relleno& r) {
    const QString& ruta = r.motor.gStRutaLocalImgFirm;
    if (ruta.isEmpty())
        return std::nullopt;
    const QString tag = QStringLiteral("<<imgfirm>>");
    QString grupo = tag;
    ReplaceRTFStringWithJPGOrPNGImage(grupo, ruta, tag);
    if (grupo == tag)
        return std::nullopt;
    return grupo;
}

const Entrada kVocabulario[] = {
    DelBuffer("<<codempl>>", "COD_EMPL", Como::Miles),
    DelBuffer("<<nomempl>>", "NOM_EMPL"),
    DelBuffer("<<apeempl>>", "APE_EMPL"),
    Calculado("<<codcarg>>", [](Relleno& r) { return CampoSegunModo(r, "COD_CARG", "COD_CARG"); }),
    Calculado("<<nomcarg>>", [](Relleno& r) { return CampoSegunModo(r, "NOM_CARG", "DtfNmbCarg"); }),
    Calculado("<<gracarg>>", [](Relleno& r) { return CampoSegunModo(r, "GRA_CARG", "DtfGraCarg"); }),
    Calculado("<<nomcart>>", CargoEnPlanta),
    Calculado("<<secreso>>", [](Relleno&) -> Valor { return Numero(gInSecReso); }),
    Paso([](Relleno& r) -> Valor {
        ResolucionLiquidacion(r);
        return std::nullopt;
    }),
    Calculado("<<numreso>>", [](Relleno& r) -> Valor { return Numero(r.motor.gInNroReso); }),
    Calculado("<<fecreso>>", [](Relleno& r) -> Valor { return FechaCorta(r.motor.gDtFecProc); }),
    Calculado("<<diareso>>", [](Relleno& r) -> Valor { return Numero(UGnLibre::Day(r.motor.gDtFecProc)); }),
    Calculado("<<mesreso>>", [](Relleno& r) -> Valor { return Mes(r.motor.gDtFecProc); }),
    Calculado("<<anoreso>>", [](Relleno& r) -> Valor { return Numero(UGnLibre::Year(r.motor.gDtFecProc)); }),
    Calculado("<<fecpago>>", [](Relleno& r) -> Valor { return FechaCorta(r.motor.gDtFecPago); }),
    Calculado("<<periodo>>",
              [](Relleno& r) -> Valor {
                  return FechaLarga(r.motor.gDtFecInic) + QLatin1String(" al ") + FechaLarga(r.motor.gDtFecFina);
              }),
    Calculado("<<expreso>>", [](Relleno& r) -> Valor { return r.motor.gStExpReso; }),
    Calculado("<<nomdepe>>",
              [](Relleno& r) -> Valor { return r.motor.NombreNivel(Contrato(r, "RMT_NIVE").AsInteger()); }),
    DelBuffer("<<horlabo>>", "HOR_LABO"),
    DelBuffer("<<diacomp>>", "DIA_COMP"),
    Calculado("<<subdire>>", [](Relleno& r) -> Valor { return r.motor.gStSubDire; }),
    Calculado("<<coddire>>", [](Relleno& r) -> Valor { return rtl::FloatToStr(r.motor.gDoCodSuDir); }),
    Calculado("<<proyect>>", [](Relleno& r) -> Valor { return r.motor.gStProyect; }),
    Calculado("<<revisso>>", [](Relleno& r) -> Valor { return r.motor.gStRevisso; }),
    Calculado("<<visbuen>>", [](Relleno& r) -> Valor { return r.motor.gStVisbuen; }),
    Calculado("<<mespago>>", [](Relleno& r) -> Valor { return Mes(r.motor.gDtFecPago); }),
    Calculado("<<anopago>>", [](Relleno& r) -> Valor { return Numero(UGnLibre::Year(r.motor.gDtFecPago)); }),
    Calculado("<<messipa>>", [](Relleno& r) -> Valor { return Mes(MesSiguientePago(r.motor)); }),
    Calculado("<<anosipa>>", [](Relleno& r) -> Valor { return Numero(UGnLibre::Year(MesSiguientePago(r.motor))); }),
    Calculado("<<carfirm>>", [](Relleno& r) -> Valor { return r.motor.gStCarFirm; }),
    DelBuffer("<<feccau1>>", "FEC_CAU1"),
    DelBuffer("<<feccau2>>", "FEC_CAU2"),
    DeSolicitud("<<fecirva>>", "FEC_DISD"),
    DelBuffer("<<fecfrva>>", "FEC_DISH2"),
    DelBuffer("<<diaapla>>", "DIA_APLA2"),
    DelBuffer("<<diaaplt>>", "DIA_APLA2", Como::DiasLetras),
    DeSolicitud("<<diatoma>>", "DIA_TOMA"),
    DeSolicitud("<<diatomt>>", "DIA_TOMA", Como::DiasLetras),
    DeSolicitud("<<codresp>>", "COD_RESP"),
    Calculado("<<nomresp>>", [](Relleno& r) { return Responsable(r, "N"); }),
    Calculado("<<aperesp>>", [](Relleno& r) { return Responsable(r, "A"); }),
    Calculado("<<ubicomp>>", Ubicacion),
    Calculado("<<codniv1>>", [](Relleno& r) { return Responsable(r, "A"); }),
    DelBuffer("<<nroresd>>", "NRO_RESO"),
    DelBuffer("<<fecresd>>", "FEC_RESO"),
    DelBuffer("<<codconc>>", "COD_CONC"),
    Calculado("<<nomconc>>",
              [](Relleno& r) -> Valor {
                  return r.motor.NombreConcepto(ApplicationTag(), Buffer(r, "COD_CONC").AsInteger());
              }),
    DelBuffer("<<diaapld>>", "DIA_APLA"),
    DelBuffer("<<fecinid>>", "FEC_DISD"),
    DelBuffer("<<fecfind>>", "FEC_DISH"),
    DelBuffer("<<fecapld>>", "FEC_APLA"),
    DelBuffer("<<diasold>>", "DIA_SOLI"),
    DelBuffer("<<diatomd>>", "DIA_DISF"),
    DelBuffer("<<diatodt>>", "DIA_DISF", Como::DiasLetras),
    DelBuffer("<<tipdisd>>", "TIP_DISF"),
    DelBuffer("<<tipregd>>", "TIP_REGI"),
    DelBuffer("<<observd>>", "OBS_ERVA"),
    DelBuffer("<<prescrd>>", "PRE_SCRI"),
    DelBuffer("<<intpred>>", "INT_PRES"),
    DelBuffer("<<fecintd>>", "FEC_INTE"),
    DelBuffer("<<nroreid>>", "NRO_INTE"),
    DelBuffer("<<fecprod>>", "FEC_PROC"),
    DelBuffer("<<estprvd>>", "EST_PRVA"),
    DelBuffer("<<fecinco>>", "FEC_INIC"),
    DelBuffer("<<fecfico>>", "FEC_FINA"),
    DelBuffer("<<fecccin>>", "FEC_INIC", Como::Palabras),
    DelBuffer("<<fecccfi>>", "FEC_FINA", Como::Palabras),
    DelBuffer("<<codesca>>", "COD_ESCA"),
    DelBuffer("<<nomesca>>", "NOM_ESCA"),
    Calculado("<<fecinic>>", [](Relleno& r) -> Valor { return FechaPalabras(r.motor.gDtFecInic); }),
    Calculado("<<fecfina>>", [](Relleno& r) -> Valor { return FechaPalabras(r.motor.gDtFecFina); }),
    DelBuffer("<<codtipo>>", "COD_TIPO"),
    DelBuffer("<<nomtipo>>", "NOM_TIPO"),
    DelBuffer("<<nomniv2>>", "NOM_SECC"),
    DelBuffer("<<fcdejac>>", "FEC_DEJA"),
    DelBuffer("<<fcdejtx>>", "FEC_DEJA", Como::Palabras),
    DelBuffer("<<fcrevic>>", "FEC_REVI"),
    DelBuffer("<<fcrevtx>>", "FEC_REVI", Como::Palabras),
    DelBuffer("<<resdeja>>", "RES_DEJA"),
    DelBuffer("<<fcresoc>>", "FEC_RESO"),
    DelBuffer("<<fcrestx>>", "FEC_RESO", Como::Palabras),
    DelBuffer("<<fecaplv>>", "FEC_APLA"),
    DelBuffer("<<diapenv>>", "DIA_PENV"),
    DelBuffer("<<diapevt>>", "DIA_PENV", Como::DiasLetras),
    DelBuffer("<<secempl>>", "SEC_EMPL"),
    DelContrato("<<codcare>>", "COD_CARE"),
    DelContrato("<<nomcare>>", "DtfNmbCare"),
    Calculado("<<genfirm>>", TituloFirmante),
    DelBuffer("<<diainca>>", "NUM_DIAS"),
    DelBuffer("<<numinca>>", "NUM_DIAS"),
    DelBuffer("<<boxmail>>", "BOX_MAIL"),
    Bloque("<<hisinca>>",
           [](Relleno& r) -> Valor {
               return r.motor.HistoriaIncapacidades(ApplicationTag(), Buffer(r, "NRO_CONT").AsString(),
                                                    Buffer(r, "COD_EMPL").AsFloat());
           }),
    // The blank in front belongs to the pattern and goes with the tag.
    Calculado(" <<entinca>>",
              [](Relleno& r) -> Valor {
                  return r.motor.NombreEntidad(ApplicationTag(), Buffer(r, "COD_ENTI").AsInteger(),
                                               Buffer(r, "TIP_INCA").AsString());
              }),
    Bloque("<<lisempl>>",
           [](Relleno& r) -> Valor {
               return r.motor.TablaIncapacidades(ApplicationTag(), Buffer(r, "NRO_CONT").AsString(),
                                                 Buffer(r, "COD_EMPL").AsFloat());
           }),
    Bloque("<<lisemail>>", [](Relleno& r) -> Valor { return r.motor.TablaCorreos(); }),
    DelBuffer("<<numrole>>", "NUM_ROLE"),
    DelBuffer("<<nomrole>>", "NOM_ROLE"),
    DelBuffer("<<tippose>>", "TIP_POSE"),
    DelBuffer("<<ubicaci>>", "NOM_DEPE"),
    Bloque("<<listdir>>", [](Relleno& r) -> Valor { return r.motor.TablaDirecciones(); }),
    Calculado("<<bansent>>", [](Relleno& r) { return Cuenta(r, "NOM_ENTI"); }),
    Calculado("<<cuebanc>>", [](Relleno& r) { return Cuenta(r, "NRO_CUEN"); }),
    Calculado("<<tcueban>>", [](Relleno& r) { return Cuenta(r, "CLA_CUEN"); }),
    Calculado("<<zonries>>", Area),
    Calculado("<<numecdp>>",
              [](Relleno& r) -> Valor {
                  if (r.motor.gStNumCdp.isEmpty())
                      return std::nullopt;
                  return r.motor.gStNumCdp;
              }),
    Calculado("<<fechcdp>>",
              [](Relleno& r) -> Valor {
                  if (r.motor.gDtFecCdp <= 0)
                      return std::nullopt;
                  return FechaPalabras(r.motor.gDtFecCdp);
              }),
    Paso([](Relleno& r) -> Valor {
        TablaDeAcumulados(r);
        return std::nullopt;
    }),
    Bloque("<<proingr>>",
           [](Relleno& r) -> Valor {
               return TablaConceptos(r, "PRO_INGR", kTotalDevengados, r.motor.gDoTotalIngreso);
           }),
    Bloque("<<proegre>>",
           [](Relleno& r) -> Valor {
               return TablaConceptos(r, "PRO_EGRE", kTotalDeducciones, r.motor.gDoTotalEgresos);
           }),
    // From the totals the concept tables left, in this text or an earlier one.
    Calculado("<<netopag>>",
              [](Relleno& r) -> Valor {
                  const TDtmNmVexla& m = r.motor;
                  if (m.gDoTotalIngreso <= 0)
                      return std::nullopt;
                  return Moneda(m.gDoTotalIngreso - m.gDoTotalEgresos);
              }),
    Imagen("<<imgfirm>>", FirmaEmbebida),
    Calculado("<<suebasi>>", [](Relleno& r) -> Valor { return Moneda(Contrato(r, "SUE_BASI").AsFloat()); }),
    Calculado("<<fcingrc>>", [](Relleno& r) { return FechaContrato(r, "FEC_INGR", false); }),
    Calculado("<<fcingtx>>", [](Relleno& r) { return FechaContrato(r, "FEC_INGR", true); }),
    Calculado("<<fcvencc>>", [](Relleno& r) { return FechaContrato(r, "FEC_VENC", false); }),
    Calculado("<<fcventx>>", [](Relleno& r) { return FechaContrato(r, "FEC_VENC", true); }),
    Calculado("<<resnomb>>", [](Relleno& r) -> Valor { return rtl::Trim(Contrato(r, "RES_NOMB").AsString()); }),
    // The contract's job whatever the mode.
    DelContrato("<<codcarn>>", "COD_CARG"),
    DelContrato("<<nomcarn>>", "DtfNmbCarg"),
};

constexpr int kEntradas = static_cast<int>(std::size(kVocabulario));

QString FormatoCampo(const PField& f, Como como) {
    switch (como) {
    case Como::Miles:
        return Miles(f.AsFloat());
    case Como::Palabras:
        return FechaPalabras(f.AsDateTime());
    case Como::DiasLetras:
        return DiasEnLetras(f.AsInteger());
    case Como::Texto:
        break;
    }
    return f.AsString();
}

Valor ValorDe(const Entrada& e, Relleno& r) {
    switch (e.de) {
    case De::Buffer:
        return FormatoCampo(Buffer(r, e.campo), e.como);
    case De::Contrato:
        return FormatoCampo(Contrato(r, e.campo), e.como);
    case De::Solicitud:
        return FormatoCampo(Solicitud(r, e.campo), e.como);
    case De::Calculo:
    case De::Paso:
        return e.calculo(r);
    }
    return std::nullopt;
}

// --- the text as runs and tag occurrences ---------------------------------------

// The longest pattern, " <<entinca>>": a tag completed by an inserted value
// lies within this many characters of it.
constexpr qsizetype kPatronMasLargo = 12;
constexpr qsizetype kNombreMasLargo = 8;
constexpr int kTexto = -1;

struct Vocabulario {
    QHash<QString, int> porNombre; // name between the brackets, lower case
    std::vector<QString> patrones; // as written, per entry (empty for steps)
    std::vector<bool> conBlanco;

    Vocabulario() {
        for (int i = 0; i < kEntradas; ++i) {
            const char* p = kVocabulario[i].patron;
            patrones.push_back(p ? Latin(p) : QString());
            conBlanco.push_back(p && p[0] == ' ');
            if (!p)
                continue;
            QString nombre = patrones.back().trimmed();
            porNombre.insert(nombre.mid(2, nombre.size() - 4), i);
        }
    }
};

const Vocabulario& Nombres() {
    static const Vocabulario v;
    return v;
}

bool LetraODigito(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

class TextoConTags {
public:
    explicit TextoConTags(const QString& texto) : m_porEntrada(kEntradas), m_exactas(kEntradas, 0) {
        Trocear(texto, 0, m_piezas.end());
    }

    // The presence test is the only one that minds the letter case.
    bool Presente(int entrada) const { return m_exactas[entrada] > 0; }

    // Every occurrence of the entry, in any letter case (or only those written
    // as its pattern), by the value; the value is not searched for this entry
    // or the ones before it.
    void Reemplazar(int entrada, const QString& valor, bool soloExactas) {
        const std::vector<Pos> ocurrencias = std::move(m_porEntrada[entrada]);
        m_porEntrada[entrada].clear();
        m_exactas[entrada] = 0;
        for (Pos tag : ocurrencias) {
            if (soloExactas && tag->texto != Nombres().patrones[entrada])
                continue;
            QString junto;
            TomarIzquierda(tag, junto);
            junto += valor;
            TomarDerecha(tag, junto);
            const Pos despues = m_piezas.erase(tag);
            Trocear(junto, entrada + 1, despues);
        }
    }

    QString Texto() const {
        qsizetype total = 0;
        for (const Pieza& p : m_piezas)
            total += p.texto.size();
        QString s;
        s.reserve(total);
        for (const Pieza& p : m_piezas)
            s += p.texto;
        return s;
    }

private:
    struct Pieza {
        QString texto;
        int entrada; // kTexto for a plain run
    };
    using Pos = std::list<Pieza>::iterator;

    // The vocabulary entry whose tag starts with the "<<" at i, from `desde` on;
    // `fin` is where the tag ends. -1 when none does.
    static int Reconocer(const QString& s, qsizetype i, int desde, qsizetype& inicio, qsizetype& fin) {
        qsizetype j = i + 2;
        while (j < s.size() && j - (i + 2) < kNombreMasLargo && LetraODigito(s[j]))
            ++j;
        if (j == i + 2 || j + 1 >= s.size() || s[j] != QLatin1Char('>') || s[j + 1] != QLatin1Char('>'))
            return -1;
        const Vocabulario& v = Nombres();
        const int entrada = v.porNombre.value(s.mid(i + 2, j - (i + 2)).toLower(), -1);
        if (entrada < desde)
            return -1;
        inicio = i;
        if (v.conBlanco[entrada]) {
            if (i == 0 || s[i - 1] != QLatin1Char(' '))
                return -1;
            inicio = i - 1;
        }
        fin = j + 2;
        return entrada;
    }

    // Cuts s into runs and tags of the entries from `desde` on, in front of `antes`.
    void Trocear(const QString& s, int desde, Pos antes) {
        qsizetype hecho = 0;
        qsizetype i = 0;
        while ((i = s.indexOf(QLatin1String("<<"), i)) >= 0) {
            qsizetype inicio = 0, fin = 0;
            const int entrada = Reconocer(s, i, desde, inicio, fin);
            if (entrada < 0) {
                ++i;
                continue;
            }
            if (inicio > hecho)
                m_piezas.insert(antes, Pieza{s.mid(hecho, inicio - hecho), kTexto});
            QString tag = s.mid(inicio, fin - inicio);
            if (tag == Nombres().patrones[entrada])
                ++m_exactas[entrada];
            m_porEntrada[entrada].push_back(m_piezas.insert(antes, Pieza{std::move(tag), entrada}));
            hecho = i = fin;
        }
        if (hecho < s.size())
            m_piezas.insert(antes, Pieza{s.mid(hecho), kTexto});
    }

    // The plain characters next to a tag that could complete another one with
    // the value, taken out of their runs.
    void TomarIzquierda(Pos tag, QString& junto) {
        qsizetype falta = kPatronMasLargo - 1;
        while (falta > 0 && tag != m_piezas.begin()) {
            const Pos p = std::prev(tag);
            if (p->entrada != kTexto)
                break;
            const qsizetype n = std::min(falta, p->texto.size());
            junto.prepend(p->texto.right(n));
            p->texto.chop(n);
            falta -= n;
            if (p->texto.isEmpty())
                m_piezas.erase(p);
        }
    }

    void TomarDerecha(Pos tag, QString& junto) {
        qsizetype falta = kPatronMasLargo - 1;
        while (falta > 0 && std::next(tag) != m_piezas.end()) {
            const Pos p = std::next(tag);
            if (p->entrada != kTexto)
                break;
            const qsizetype n = std::min(falta, p->texto.size());
            junto += QStringView(p->texto).left(n);
            p->texto.remove(0, n);
            falta -= n;
            if (p->texto.isEmpty())
                m_piezas.erase(p);
        }
    }

    std::list<Pieza> m_piezas;
    std::vector<std::vector<Pos>> m_porEntrada;
    std::vector<int> m_exactas;
};

} // namespace

QString TDtmNmVexla::ReemplazaTags(const QString& pStTexto, PDataSet& pCds, bool pBoModo) {
    TextoConTags texto(pStTexto);
    Relleno relleno{*this, pCds, pBoModo, {}};
    for (int i = 0; i < kEntradas; ++i) {
        const Entrada& e = kVocabulario[i];
        if (e.de == De::Paso) {
            e.calculo(relleno);
            continue;
        }
        if (!texto.Presente(i))
            continue;
        if (const Valor valor = ValorDe(e, relleno))
            texto.Reemplazar(i, e.rtf ? *valor : formatos::EscaparRtf(*valor), e.exacta);
    }
    return texto.Texto();
}

QString TDtmNmVexla::FechaEnLetras(rtl::TDateTime pDtFecha) const {
    uint16_t ano = 0, mes = 0, dia = 0;
    rtl::DecodeDate(pDtFecha, ano, mes, dia);
    return QStringLiteral("%1 de %2 de %3").arg(dia).arg(Latin(kMeses[mes - 1])).arg(ano);
}
