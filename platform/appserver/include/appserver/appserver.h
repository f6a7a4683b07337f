#pragma once
// The companion application server as the module calls it: providers by name
// and the late-bound methods of its server object.
#include <QString>
#include <memory>
#include "data/rowsource.h"
#include "rtl/variant.h"

namespace appsrv {

// Held by a client for the length of a pass of many reads; see BeginReadPass.
class ReadPass {
public:
    virtual ~ReadPass() = default;
};

class IAppServer : public PRowSource {
public:
    // A pass of many reads begins (a walk over the selected rows and their
    // look-ups): until the answer is freed the server may answer the pass's
    // fetches more cheaply, from the state of the database the pass began in
    // or a newer one. Writes are not affected. Nothing when the server has no
    // such way.
    virtual std::unique_ptr<ReadPass> BeginReadPass() { return nullptr; }

    // Provider call: "DtsP" + stem runs the data set's command text with its named
    // parameters; "DtsPTemporal" runs whatever it gets; the providers that keep their
    // statement on the server ignore commandText and take the parameter values only.
    // (Inherited: Fetch(providerName, commandText, params).)

    // statement: element 0 the SQL text, then the values of its parameters in order.
    // Answers 1 when the statement failed (error says why), any other value when done.
    virtual int EjecutarSQL(const rtl::VariantArray& statement, const rtl::VariantArray& extra, QString& error) = 0;
    // The server's present moment as a date-time value.
    virtual rtl::Variant BuscarFechaServidor() = 0;
    // request[0] names the action ("PutFile", "GetFile"); 0 = done.
    virtual int Generic(rtl::VariantArray& request, rtl::Variant& reply) = 0;
    // Geography names: 0 = done, reply holds one value per requested field.
    virtual int DiviPol(const rtl::VariantArray& request, rtl::VariantArray& reply, QString& error) = 0;
    // programs[0]: comma-separated program codes in double quotes; reply[0]: comma-separated paths.
    virtual void BuscarPathProgramaArreglo(rtl::VariantArray& programs, const QString& user, QString& userType,
                                           QString& userCode, rtl::Variant& reply) = 0;
};

} // namespace appsrv
