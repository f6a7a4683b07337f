#pragma once
// The companion application server in process: its providers and methods over
// one database connection, and a file store for PutFile/GetFile.
#include <QString>
#include <functional>
#include <memory>
#include "appserver/appserver.h"
#include "rtl/datetime.h"

namespace db {
class Connection;
}

namespace appsrv {

// The server's present moment; the default reads the system clock.
using Clock = std::function<rtl::TDateTime()>;

class FileStore;

class LocalServer : public IAppServer {
public:
    // fileStoreRoot is created when missing; every stored file lives below it.
    LocalServer(db::Connection& conn, const QString& fileStoreRoot, Clock clock = {});
    ~LocalServer() override;

    // "DtsPResVacac", "DtsPTgCuent" and "DtsPTgAreas" run their own statements with
    // the parameter values; every other provider whose name starts with "Dts" runs
    // commandText with its named parameters; any other name fails.
    PResultSet Fetch(const QString& providerName, const QString& commandText,
                     const QVector<PParamValue>& params) override;
    // The database connection's (db::Connection::Announce), the provider read as Fetch reads it.
    bool SendsAhead() const override;
    bool Announce(const QString& providerName, const QString& commandText,
                  const QVector<PParamValue>& params) override;
    int Announced() const override;
    // The database connection's read pass (db::ReadPass).
    std::unique_ptr<ReadPass> BeginReadPass() override;
    // statement[0] is the text; the elements after it are the values of its
    // parameters (":NAME" or '?') in order of appearance. One transaction:
    // 0 when done, 1 with the database's text when nothing was written.
    int EjecutarSQL(const rtl::VariantArray& statement, const rtl::VariantArray& extra, QString& error) override;
    rtl::Variant BuscarFechaServidor() override;
    // "PutFile": [1] file name, [2] folder (may be empty), [3] content (QByteArray).
    // "GetFile": [1] the file's name below the store; reply[1] is the content.
    // 0 when done; otherwise reply[0] is the error text. A name that is absolute,
    // holds "..", or leads outside the store by a link is refused.
    int Generic(rtl::VariantArray& request, rtl::Variant& reply) override;
    // request: country, department, municipality, locality codes (the first one
    // to four of them, null as 0); reply: one name per code, in the same order.
    // A code of 0 gives an empty name, a code not found "NO EXISTE".
    int DiviPol(const rtl::VariantArray& request, rtl::VariantArray& reply, QString& error) override;
    // reply[0]: the help paths (GN_PROGR.RUT_PROG) of the quoted program codes,
    // comma-separated in their order; empty for a program without one.
    void BuscarPathProgramaArreglo(rtl::VariantArray& programs, const QString& user, QString& userType,
                                   QString& userCode, rtl::Variant& reply) override;

private:
    db::Connection& m_conn;
    std::unique_ptr<FileStore> m_files;
    Clock m_clock;
};

std::unique_ptr<IAppServer> CreateLocalServer(db::Connection& conn, const QString& fileStoreRoot, Clock clock = {});

} // namespace appsrv
