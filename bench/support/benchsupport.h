#pragma once
// What the benchmark programs share: the headless set-up, the peak memory of
// the process, and LibreOffice's time for the same content as one RTF file.
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <sys/resource.h>

namespace znbench {

// Offscreen windows and the repo's fonts, unless the caller's environment says otherwise.
inline void UsarEntornoSinPantalla(const char* sourceDir)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
        qputenv("FONTCONFIG_FILE", QByteArray(sourceDir) + "/tests/fonts/fonts.conf");
}

inline long PeakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

constexpr double kSofficeAusente = -1;
constexpr double kSofficeFallo = -2;

// Best of `runs` conversions of rtf to PDF by soffice, in milliseconds, after one
// untimed start that makes its profile; kSofficeAusente when soffice is not on
// the PATH, kSofficeFallo when the RTF cannot be written or converted.
inline double SofficeMs(const QByteArray& rtf, const QString& workDir, int runs)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return kSofficeAusente;
    const QString rtfPath = workDir + QStringLiteral("/contenido.rtf");
    {
        QFile f(rtfPath);
        if (!f.open(QIODevice::WriteOnly) || f.write(rtf) != rtf.size())
            return kSofficeFallo;
    }
    const QString perfil = QUrl::fromLocalFile(workDir + QStringLiteral("/lo-profile")).toString();
    auto convertir = [&] {
        QProcess p;
        p.start(soffice, {"-env:UserInstallation=" + perfil, "--headless", "--convert-to", "pdf", "--outdir",
                          workDir + QStringLiteral("/lo"), rtfPath});
        return p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    if (!convertir())
        return kSofficeFallo;
    double mejor = 1e300;
    for (int i = 0; i < std::max(1, runs); ++i) {
        QElapsedTimer reloj;
        reloj.start();
        if (!convertir())
            return kSofficeFallo;
        mejor = std::min(mejor, reloj.nsecsElapsed() / 1e6);
    }
    return mejor;
}

} // namespace znbench
