#pragma once
// The word processor that layout tests compare against: soffice converting a
// file to PDF with an argument list, a throw-away profile and home, and a time
// limit. Tests that need it fail under CI when it is missing, and skip elsewhere.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>

namespace zntest {

inline QString Soffice()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Converts `source` to PDF into outDir, with its profile under workDir. An
// empty text when it worked, otherwise what went wrong.
inline QString ConvertToPdf(const QString& source, const QString& outDir, const QString& workDir, int timeoutMs = 120000)
{
    QProcess lo;
    lo.setProgram(Soffice());
    lo.setArguments({"-env:UserInstallation=" + QUrl::fromLocalFile(workDir + "/perfil").toString(),
                     QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                     QStringLiteral("pdf"), QStringLiteral("--outdir"), outDir, source});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), workDir);
    lo.setProcessEnvironment(env);
    lo.start();
    if (!lo.waitForStarted(10000))
        return QStringLiteral("the word processor did not start");
    if (!lo.waitForFinished(timeoutMs)) {
        lo.kill();
        lo.waitForFinished();
        return QStringLiteral("the word processor did not finish in time");
    }
    return {};
}

} // namespace zntest

// Skips the test where soffice is missing, or fails it under CI.
#define ZN_REQUIRE_SOFFICE()                                                                                \
    do {                                                                                                    \
        if (zntest::Soffice().isEmpty()) {                                                                  \
            if (!qEnvironmentVariableIsEmpty("CI"))                                                         \
                FAIL() << "soffice is needed for the layout comparison and is not installed";               \
            GTEST_SKIP() << "no word processor (soffice) on this machine";                                  \
        }                                                                                                   \
    } while (false)
