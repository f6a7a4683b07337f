/*
 * Reopens a dataset for a list of parameter values, and leaves it open as it is when it already
 * holds those same values. The public ReConsultar overloads all go through Reabrir, which asks
 * Iguales whether a reopen is needed, then closes, assigns through Asignar, checks that no input
 * parameter is null, and opens. Values are matched to parameters by position, not by name.
 */
#include "UGnLibre/ReConsultar.h"

#include "rtl/exceptions.h"
#include "rtl/variant.h"

namespace UGnLibre {

namespace {

const char* const kParametroSinValor = "No se ha asignado el parámetro %1 de la consulta %2";

// True only when each given value equals the parameter at the same position. An empty list or a
// null value counts as different, so Reabrir then reopens the dataset. Parameters beyond the end
// of the list are not compared.
bool Iguales(const PParams& params, const QVariantList& values)
{
    if (values.isEmpty())
        return false;
    for (int i = 0; i < values.size(); ++i) {
        if (rtl::VarIsEmptyOrNull(values[i]))
            return false;
        if (!rtl::VarEquals(params.Items(i).Value(), values[i]))
            return false;
    }
    return true;
}

// By the value's own kind, for parameters whose declared type does not decide.
void AsignarPorValor(PParam& param, const rtl::Variant& value)
{
    switch (value.typeId()) {
    case QMetaType::Short:
        param.SetAsSmallInt(rtl::VarToInt(value));
        return;
    case QMetaType::Int: case QMetaType::SChar: case QMetaType::Char: case QMetaType::UChar:
    case QMetaType::UShort: case QMetaType::UInt: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::LongLong: case QMetaType::ULongLong:
        param.SetAsInteger(rtl::VarToInt(value));
        return;
    case QMetaType::Float: case QMetaType::Double:
        param.SetAsFloat(value.toDouble());
        return;
    default:
        break;
    }
    if (rtl::VarIsDate(value))
        param.SetAsDateTime(rtl::VarToDateTime(value));
    else if (rtl::VarIsStr(value))
        param.SetAsString(rtl::VarToStr(value));
    else
        param.SetValue(value);
}

// The declared type wins over the value's own: the number 7 given to a String parameter is stored
// as text. Only types without a case here fall back to AsignarPorValor.
void Asignar(PParam& param, const rtl::Variant& value)
{
    switch (param.DataType()) {
    case PFieldType::String:
        param.SetAsString(rtl::VarToStr(value));
        break;
    case PFieldType::SmallInt:
        param.SetAsSmallInt(rtl::VarToInt(value));
        break;
    case PFieldType::Integer: case PFieldType::Word: case PFieldType::LongWord:
    case PFieldType::ShortInt: case PFieldType::Byte:
        param.SetAsInteger(rtl::VarToInt(value));
        break;
    case PFieldType::Float: case PFieldType::Currency: case PFieldType::Single:
        param.SetAsFloat(rtl::VarToFloat(value));
        break;
    case PFieldType::Date:
        param.SetAsDate(rtl::VarToDateTime(value));
        break;
    case PFieldType::DateTime:
        param.SetAsDateTime(rtl::VarToDateTime(value));
        break;
    default:
        AsignarPorValor(param, value);
        break;
    }
}

template <class DataSet>
void Reabrir(DataSet& dataSet, const QVariantList& values, bool force)
{
    PParams& params = dataSet.Params();
    if (force || !dataSet.Active() || !Iguales(params, values)) {
        // A missing parameter throws after this Close and before Open, so on that error the
        // dataset stays closed. A null in the list leaves its parameter as it was: with {5, null}
        // the first becomes 5 and the second keeps its earlier value or, if it is an input
        // parameter that has none, raises the error for parameter 2.
        dataSet.Close();
        for (int i = 0; i < values.size(); ++i)
            if (!rtl::VarIsEmptyOrNull(values[i]))
                Asignar(params.Items(i), values[i]);
        // Every parameter, not only those given now: one left over from no call at all
        // would otherwise reach the server as null.
        for (int i = 0; i < params.Count(); ++i) {
            const PParam& p = params.Items(i);
            if (p.ParamType() == PParamType::Input && p.IsNull())
                throw rtl::Exception(QString::fromUtf8(kParametroSinValor).arg(i + 1).arg(dataSet.objectName()));
        }
        dataSet.Open();
    }
    // Also runs when nothing was reopened, so a call with unchanged values still moves the cursor
    // back to the first row.
    if (dataSet.Active() && !dataSet.IsEmpty())
        dataSet.First();
}

} // namespace

void ReConsultar(PClientDataSet& dataSet, const QVariantList& values) { Reabrir(dataSet, values, false); }
void ReConsultar(PQuery& query, const QVariantList& values) { Reabrir(query, values, false); }
void ReConsultar(PClientDataSet& dataSet, const QVariantList& values, bool force) { Reabrir(dataSet, values, force); }
void ReConsultar(PQuery& query, const QVariantList& values, bool force) { Reabrir(query, values, force); }

bool ParametrosIguales(PClientDataSet& dataSet, const QVariantList& values) { return Iguales(dataSet.Params(), values); }
bool ParametrosIguales(PQuery& query, const QVariantList& values) { return Iguales(query.Params(), values); }

} // namespace UGnLibre
