/*
 * Runs the installed word processor as a child process, once per conversion, and blocks the
 * calling thread until it ends or its time runs out. Failures come back as text in the result
 * instead of as exceptions, and the output path is worked out from the input's name, then checked
 * on disk.
 */
#include "docx/office.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace docx {

QString OfficeProgram()
{
    // The search goes through the PATH in this order, so soffice wins when both names exist.
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

OfficeResult OfficeConvert(const QString& input, const QString& outDir, const QString& filter, int timeoutMs)
{
    OfficeResult r;
    const QString program = OfficeProgram();
    if (program.isEmpty()) {
        r.error = QStringLiteral("no word processor installed");
        return r;
    }
    // Declared before the process so that it is destroyed after it: the profile folder outlives
    // the program using it.
    QTemporaryDir profile;
    if (!profile.isValid() || !QDir().mkpath(outDir)) {
        r.error = QStringLiteral("no room for the conversion");
        return r;
    }
    const QFileInfo in(input);
    QProcess p;
    // Both output streams end up in one buffer, which the failure branch below reads as the error
    // text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                      QStringLiteral("--nodefault"), QStringLiteral("--nolockcheck"), QStringLiteral("--convert-to"),
                      filter, QStringLiteral("--outdir"), outDir, in.absoluteFilePath()});
    if (!p.waitForStarted(10000)) {
        r.error = QStringLiteral("the word processor did not start");
        return r;
    }
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.error = QStringLiteral("the word processor took longer than %1 ms").arg(timeoutMs);
        return r;
    }
    // The part before the colon is the extension: "txt:Text" with input "a.b.rtf" gives "a.b.txt",
    // as completeBaseName drops only the last suffix.
    const QString extension = filter.section(QLatin1Char(':'), 0, 0);
    const QString out = QDir(outDir).filePath(in.completeBaseName() + QLatin1Char('.') + extension);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo::exists(out)) {
        r.error = QString::fromLocal8Bit(p.readAll()).trimmed();
        if (r.error.isEmpty())
            r.error = QStringLiteral("the word processor made no file");
        return r;
    }
    r.ok = true;
    r.output = out;
    return r;
}

} // namespace docx
