#include "UGnLibre/Fechas.h"

#include "os/paths.h"
#include "rtl/exceptions.h"
#include "rtl/inifile.h"
#include "rtl/sysutils.h"

#include <cmath>

namespace UGnLibre {

namespace {

const QString kUnidadInvalida = QStringLiteral("Unidad de Tiempo inválida para la función SumaAFecha");
const QString kSinFormatoServidor = QStringLiteral("No se ha configurado un formato para fecha de servidor");
const QString kArchivoTextos = QStringLiteral("C:\\Zorvan\\Version\\Textos.ini");

struct Fecha {
    uint16_t ano, mes, dia;
};

Fecha Partes(TDateTime f)
{
    Fecha p{};
    rtl::DecodeDate(f, p.ano, p.mes, p.dia);
    return p;
}

char16_t Mayuscula(QChar c) { return c.toUpper().unicode(); }

// The last day of February, by EsBisiesto. It has no century rule, but the
// calendar of 1900, 2100 and the other century years not divisible by 400 has no
// 29 February; there alone the clamps and the commercial month end follow the
// calendar, so no rule asks for a day that does not exist.
uint16_t FinDeFebrero(int ano)
{
    const bool sinDia29 = ano % 100 == 0 && ano % 400 != 0;
    return EsBisiesto(static_cast<uint16_t>(ano)) && !sinDia29 ? 29 : 28;
}

void AFinComercial(Fecha& f) { ValidarLimFecCalCom(f.ano, f.mes, f.dia); }
void AInicioComercial(Fecha& f) { ValidarLimFecCalComInic(f.ano, f.mes, f.dia); }

int Tramo360(const Fecha& ini, const Fecha& fin)
{
    return (fin.ano - ini.ano) * 360 + (fin.mes - ini.mes) * 30 + (fin.dia - ini.dia);
}

// Both dates in February, the start on its last day and the end on the day before
// the last: the span then counts as reaching the month end, with no day added.
bool EsCasoFebrero(const Fecha& ini, const Fecha& fin)
{
    return ini.mes == 2 && fin.mes == 2 && ini.dia == FinDeFebrero(ini.ano) && fin.dia + 1 == FinDeFebrero(fin.ano);
}

// The commercial count; `consolidado` treats the start with the start rule only.
int16_t DiasComerciales(TDateTime pIni, TDateTime pFin, bool consolidado)
{
    Fecha ini = Partes(pIni);
    Fecha fin = Partes(pFin);
    if (EsCasoFebrero(ini, fin)) {
        fin.dia = static_cast<uint16_t>(fin.dia + 1);
        consolidado ? AInicioComercial(ini) : AFinComercial(ini);
        AFinComercial(fin);
        return static_cast<int16_t>(Tramo360(ini, fin));
    }
    if (consolidado)
        AInicioComercial(ini);
    else if (ini.mes != 2)
        AFinComercial(ini);
    AFinComercial(fin);
    return static_cast<int16_t>(Tramo360(ini, fin) + 1);
}

char16_t TipoCalendario(const QString& tipo) { return tipo.isEmpty() ? 0 : tipo[0].unicode(); }

const char* const kMeses[12] = {"ENERO", "FEBRERO", "MARZO", "ABRIL", "MAYO", "JUNIO",
                                "JULIO", "AGOSTO", "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
const char* const kMesesCortos[12] = {"ENE", "FEB", "MAR", "ABR", "MAY", "JUN",
                                      "JUL", "AGO", "SEP", "OCT", "NOV", "DIC"};

} // namespace

uint16_t Year(TDateTime pTDFecha) { return Partes(pTDFecha).ano; }
uint16_t Month(TDateTime pTDFecha) { return Partes(pTDFecha).mes; }
uint16_t Day(TDateTime pTDFecha) { return Partes(pTDFecha).dia; }

TDateTime PrimerDiaDelMes(TDateTime pDTFecha)
{
    const Fecha f = Partes(pDTFecha);
    return rtl::EncodeDate(f.ano, f.mes, 1);
}

TDateTime UltimoDiaDelMes(TDateTime pDTFecha)
{
    return PrimerDiaDelMes(SumaAFecha(1, QLatin1Char('M'), pDTFecha, false)) - 1;
}

TDateTime EneroPrimero(TDateTime pDTFecha) { return rtl::EncodeDate(Year(pDTFecha), 1, 1); }

TDateTime DiciembreUltimo(TDateTime pDTFecha) { return rtl::EncodeDate(Year(pDTFecha), 12, 31); }

bool EsBisiesto(uint16_t Year) { return Year % 4 == 0; }

TDateTime EncodeDateC(int16_t pSmAno, int16_t pSmMes, int16_t pSmDia)
{
    int16_t ano = pSmAno, mes = pSmMes, dia = pSmDia;
    while (mes > 12) {
        mes = static_cast<int16_t>(mes - 12);
        ano = static_cast<int16_t>(ano + 1);
    }
    while (mes < 1) {
        mes = static_cast<int16_t>(mes + 12);
        ano = static_cast<int16_t>(ano - 1);
    }
    if (mes == 2 && dia >= 29 && dia <= 31)
        dia = static_cast<int16_t>(FinDeFebrero(ano));
    else if ((mes == 4 || mes == 6 || mes == 9 || mes == 11) && dia == 31)
        dia = 30;
    return rtl::EncodeDate(ano, mes, dia);
}

TDateTime SumaAFecha(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia)
{
    const TDateTime fecha = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    switch (Mayuscula(pChUnidad)) {
    case 'A':
    case 'Y': {
        const Fecha f = Partes(fecha);
        return EncodeDateC(static_cast<int16_t>(f.ano + pSmCantidad), static_cast<int16_t>(f.mes),
                           static_cast<int16_t>(f.dia));
    }
    case 'M': {
        const Fecha f = Partes(fecha);
        return EncodeDateC(static_cast<int16_t>(f.ano), static_cast<int16_t>(f.mes + pSmCantidad),
                           static_cast<int16_t>(f.dia));
    }
    case 'D':
        return fecha + pSmCantidad;
    case 'S':
        return fecha + 7 * pSmCantidad;
    default:
        throw rtl::Exception(kUnidadInvalida);
    }
}

TDateTime SumaAFechaComerc(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDFecha, bool pBoAjusteUnDia,
                           QChar pChTipoCalen)
{
    if (Mayuscula(pChUnidad) != 'D' || pChTipoCalen != QLatin1Char('C') || pSmCantidad < 0)
        return SumaAFecha(pSmCantidad, pChUnidad, pTDFecha, pBoAjusteUnDia);
    // A commercial month has no 31st: each one the span covers pushes the end a day on.
    const TDateTime inicio = pBoAjusteUnDia ? pTDFecha + 1 : pTDFecha;
    int dias31 = 0;
    for (int k = 0; k <= pSmCantidad; ++k)
        if (Day(inicio + k) == 31)
            ++dias31;
    return inicio + pSmCantidad + dias31;
}

void ValidarLimFecCalCom(uint16_t& pWoYear, uint16_t& pWoMonth, uint16_t& pWoDay)
{
    if (pWoMonth == 2) {
        if (pWoDay == FinDeFebrero(pWoYear))
            pWoDay = 30;
    } else if (pWoDay == 31) {
        pWoDay = 30;
    }
}

void ValidarLimFecCalComInic(uint16_t& /*pWoYear*/, uint16_t& /*pWoMonth*/, uint16_t& pWoDay)
{
    if (pWoDay == 31)
        pWoDay = 30;
}

int16_t DiasEntre(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario)
{
    switch (TipoCalendario(pStTipoDeCalentario)) {
    case 'A': {
        // Whole days in milliseconds, so that a time of day just short of a day
        // boundary does not lose one to rounding.
        const long long ms = std::llabs(std::llround(pDTFechaFin * rtl::MSecsPerDay) -
                                        std::llround(pDTFechaIni * rtl::MSecsPerDay));
        return static_cast<int16_t>(ms / static_cast<long long>(rtl::MSecsPerDay) + 1);
    }
    case 'C':
        return DiasComerciales(pDTFechaIni, pDTFechaFin, false);
    default:
        return 0;
    }
}

int16_t DiasEntreConsol(TDateTime pDTFechaIni, TDateTime pDTFechaFin, const QString& pStTipoDeCalentario)
{
    switch (TipoCalendario(pStTipoDeCalentario)) {
    case 'A':
        return static_cast<int16_t>(static_cast<long long>(std::trunc(pDTFechaFin - pDTFechaIni + 1)));
    case 'C':
        return DiasComerciales(pDTFechaIni, pDTFechaFin, true);
    default:
        return 0;
    }
}

TDateTime SumaATiempo(int16_t pSmCantidad, QChar pChUnidad, TDateTime pTDTiempo)
{
    uint16_t hora, minuto, segundo, mseg;
    rtl::DecodeTime(pTDTiempo, hora, minuto, segundo, mseg);
    auto suma = [](uint16_t campo, int cantidad) { return static_cast<uint16_t>(campo + cantidad); };
    switch (Mayuscula(pChUnidad)) {
    case 'H': hora = suma(hora, pSmCantidad); break;
    case 'M': minuto = suma(minuto, pSmCantidad); break;
    case 'S': segundo = suma(segundo, pSmCantidad); break;
    case 'L': mseg = suma(mseg, pSmCantidad); break;
    default: break;
    }
    segundo = suma(segundo, mseg / 1000);
    mseg = static_cast<uint16_t>(mseg % 1000);
    minuto = suma(minuto, segundo / 60);
    segundo = static_cast<uint16_t>(segundo % 60);
    hora = suma(hora, minuto / 60);
    minuto = static_cast<uint16_t>(minuto % 60);
    return rtl::EncodeTime(hora, minuto, segundo, mseg);
}

QString TimeEllapsed(TDateTime pDtHorInic, TDateTime pDtHorFina)
{
    // Each instant to its millisecond first: the difference of two day counts
    // carries binary noise that truncation would turn into 59 seconds of a minute.
    const long long msDia = 86400000;
    long long resto = std::llround(pDtHorFina * rtl::MSecsPerDay) - std::llround(pDtHorInic * rtl::MSecsPerDay);
    const long long dias = resto / msDia;
    resto %= msDia;
    const long long horas = resto / 3600000;
    resto %= 3600000;
    const long long minutos = resto / 60000;
    resto %= 60000;
    const long long segundos = resto / 1000;
    return QStringLiteral("%1D:%2H:%3M:%4S.").arg(dias).arg(horas).arg(minutos).arg(segundos);
}

QString FormatearFecha(TDateTime pTDFecha, const QString& pStFormato)
{
    return rtl::FormatDateTime(rtl::LowerCase(pStFormato), pTDFecha);
}

QString FechaServidor(TDateTime pDTFecha)
{
    const rtl::TIniFile textos(os::MapPath(kArchivoTextos));
    const QString formato = textos.ReadString(QStringLiteral("FormatoFechaServidor"), QStringLiteral("Formato"), QString());
    if (formato.isEmpty())
        throw rtl::Exception(kSinFormatoServidor);
    return rtl::FormatDateTime(formato, pDTFecha);
}

QString NombreMes(int16_t pSmMes, QChar pChTipo)
{
    if (pSmMes < 1 || pSmMes > 12)
        return QString();
    return QString::fromLatin1(pChTipo == QLatin1Char('C') ? kMeses[pSmMes - 1] : kMesesCortos[pSmMes - 1]);
}

} // namespace UGnLibre
