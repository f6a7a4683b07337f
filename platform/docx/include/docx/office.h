#pragma once
// The word processor of this machine (soffice), run on files that may come from
// outside: an argument list (never a shell), headless, no restore, a profile of
// its own made for the run and removed after it (so the user's settings, macros
// included, never apply and macros stay at their default: not run), and killed
// when it passes its time limit.
#include <QString>
#include <QStringList>

namespace docx {

// The program's path, empty when none is installed.
QString OfficeProgram();

struct OfficeResult {
    bool ok = false;
    QString output;   // the converted file, when ok
    QString error;    // what went wrong, for the log or a test
};

// Converts input into outDir as `filter` ("pdf", "docx", "txt:Text" ...).
OfficeResult OfficeConvert(const QString& input, const QString& outDir, const QString& filter,
                           int timeoutMs = 120000);

} // namespace docx
