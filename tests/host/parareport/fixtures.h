#pragma once
// The session's application server as the base window meets it: GN_EMPRE with
// three companies, through the recording stand-in.
#include <QApplication>
#include "appserver/recordingserver.h"

class CompaniesServer : public appsrv::RecordingServer {
public:
    CompaniesServer() {
        PResultSet rs;
        rs.columns = {{"COD_EMPR", PFieldType::SmallInt, 0}, {"NOM_EMPR", PFieldType::FixedChar, 80}};
        rs.rows = {{1, "INSTITUTO UNO   "}, {7, "ENTIDAD SIETE"}, {12, "DOCE"}};
        ScriptFetch("DtsPTemporal", rs, "GN_EMPRE");
    }
    // Every listing of the companies fails as a missing table does (the longer
    // fragment takes precedence over the answer above).
    void FailCompanies() { ScriptFetchError("DtsPTemporal", "Invalid object name 'GN_EMPRE'", "FROM GN_EMPRE"); }
};

// One application for the whole program, whichever test comes first.
inline void EnsureApp() {
    static int argc = 1;
    static char name[] = "zn_tests";
    static char* argv[] = {name, nullptr};
    if (!qApp)
        new QApplication(argc, argv);
}
