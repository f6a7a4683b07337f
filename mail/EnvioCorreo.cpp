/*
 * Mails one stored file to an employee: it checks the file name, fetches the bytes through the
 * server's GetFile function, looks up the employee's mailbox and the company's template, then
 * hands a finished message to the mail object. A lookup that finds nothing ends the run with a
 * reason, so the mail goes out only after all have succeeded. No sender is set here, because the
 * senders in OutboundMail.cpp put in their own.
 */
#include "EnvioCorreo.h"
#include "OutboundMail.h"
#include "appserver/appserver.h"

// The extern declaration in the header gives this constant external linkage; without it a
// namespace-scope const would be local to this file.
const char* const kTipoCorreoLiquidacion = "LQ";

namespace {

PParamValue P(const char* name, const rtl::Variant& value)
{
    return PParamValue{QString::fromLatin1(name), PFieldType::Unknown, PParamType::Input, value};
}

// A name the client may give: one file of the store's top folder, nothing that
// climbs, roots or hides a separator or a control character.
bool NombreSimple(const QString& name)
{
    // Two dots in a row are refused anywhere, so carta..pdf fails while carta.v2.pdf passes.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1String("..")))
        return false;
    for (QChar c : name) {
        // The colon is barred because C:carta.pdf would name a drive on Windows.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('/') || c == QLatin1Char('\\')
            || c == QLatin1Char(':'))
            return false;
    }
    return true;
}

QString Texto(const rtl::Variant& v) { return rtl::VarToStr(v).trimmed(); }

} // namespace

int EnvioCorreo(appsrv::IAppServer& server, IOutboundMail& mail, const rtl::VariantArray& params, rtl::Variant& result,
                QString& error)
{
    result = rtl::Variant();
    // Sets the caller's text and yields the code to return; on success the error text is left as
    // it came.
    auto fail = [&](const QString& why) {
        error = why;
        return 1;
    };
    // Checked before any indexing; the code below reads items 0, 2 and 4.
    if (params.size() < 5)
        return fail(QStringLiteral("EnvioCorreo espera empresa, usuario, identificación, contrato y archivo."));
    const QString archivo = rtl::VarToStr(params[4]);
    if (!NombreSimple(archivo))
        return fail(QStringLiteral("Nombre de archivo no válido para el correo: ") + archivo.simplified());
    try {
        const rtl::Variant empresa = params[0];
        const rtl::Variant empleado = params[2];
        const QString identificacion = Texto(params[2]);

        rtl::VariantArray pedido{QStringLiteral("GetFile"), archivo};
        rtl::Variant respuesta;
        if (server.Generic(pedido, respuesta) != 0)
            return fail(QStringLiteral("No se encontró el archivo ") + archivo + QStringLiteral(" en el servidor."));
        const QByteArray contenido = respuesta.toList().value(1).toByteArray();

        const PResultSet emp = server.Fetch(
            QStringLiteral("DtsPTemporal"),
            QStringLiteral("SELECT BOX_MAIL, NOM_EMPL, APE_EMPL FROM BI_EMPLE WHERE COD_EMPR = :P_COD_EMPR AND COD_EMPL = :P_COD_EMPL"),
            {P("P_COD_EMPR", empresa), P("P_COD_EMPL", empleado)});
        // An unknown employee and a blank BOX_MAIL both end as an empty string here, and so share
        // one message.
        const QString buzon = emp.rows.isEmpty() ? QString() : Texto(emp.rows[0][0]);
        if (buzon.isEmpty())
            return fail(QStringLiteral("El empleado ") + identificacion
                        + QStringLiteral(" no tiene correo electrónico (BOX_MAIL) registrado."));

        const PResultSet plantilla = server.Fetch(
            QStringLiteral("DtsPTemporal"),
            QStringLiteral("SELECT ASU_NTOM, CUE_RPOM FROM GN_INFNO WHERE COD_EMPR = :P_COD_EMPR"
                           " AND UPPER(LTRIM(RTRIM(COD_PROG))) = UPPER(LTRIM(RTRIM(:P_COD_PROG)))"
                           " AND UPPER(LTRIM(RTRIM(TIP_MAIL))) = UPPER(LTRIM(RTRIM(:P_TIP_MAIL)))"),
            {P("P_COD_EMPR", empresa), P("P_COD_PROG", QStringLiteral("ZNmVexla")),
             P("P_TIP_MAIL", QString::fromLatin1(kTipoCorreoLiquidacion))});
        if (plantilla.rows.isEmpty())
            return fail(QStringLiteral("No existe la plantilla de correo ") + QString::fromLatin1(kTipoCorreoLiquidacion)
                        + QStringLiteral(" del programa ZNmVexla para la empresa ") + Texto(empresa) + QLatin1Char('.'));

        smtp::Message m;
        m.to = smtp::ParseAddressList(buzon);
        // The employee's name is set only on a lone address; if BOX_MAIL lists several, they stay
        // as parsed. Trimming drops the spare blank when first name or surname is empty.
        if (!emp.rows.isEmpty() && m.to.size() == 1)
            m.to[0].name = (Texto(emp.rows[0][1]) + QLatin1Char(' ') + Texto(emp.rows[0][2])).trimmed();
        m.subject = rtl::VarToStr(plantilla.rows[0][0]).trimmed();
        m.body = rtl::VarToStr(plantilla.rows[0][1]);
        smtp::Attachment a;
        a.fileName = archivo;
        // The suffix alone decides the type, in any letter case: CARTA.PDF goes as
        // application/pdf.
        a.contentType = archivo.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive) ? QStringLiteral("application/pdf")
                                                                                      : QStringLiteral("application/octet-stream");
        a.content = contenido;
        m.attachments.push_back(std::move(a));
        mail.Send(std::move(m));
        return 0;
    } catch (const rtl::Exception& e) {
        // Failures that derive from rtl::Exception become a return of 1 with their text; other
        // exception types pass on to the caller.
        return fail(e.message());
    }
}
