#pragma once
// The server's remote function "EnvioCorreo": mails a document that the client
// uploaded to the server's store to the employee, with the subject and body of
// the company's mail template of program "ZNmVexla" and type "LQ".
//   params: company, user code, identification, contract, bare file name
//   answer: 0 done; 1 with the reason in `error`.
#include <QString>
#include "rtl/variant.h"

namespace appsrv {
class IAppServer;
}
class IOutboundMail;

extern const char* const kTipoCorreoLiquidacion; // "LQ"

int EnvioCorreo(appsrv::IAppServer& server, IOutboundMail& mail, const rtl::VariantArray& params, rtl::Variant& result,
                QString& error);
