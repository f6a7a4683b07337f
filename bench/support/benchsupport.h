#pragma once
// What the benchmark programs share: the headless set-up, the peak memory of
// the process, medians, whole processes timed from start to exit, and
// LibreOffice converting RTF files.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>
#include <sys/resource.h>

namespace znbench {

// The command line of the sized benchmarks: "--runs N" (3 by default) and the
// sizes, `predeterminados` when none is given. `opcion` is offered every other
// word with the word after it and answers whether it took that value.
struct Argumentos {
    int corridas = 3;
    QList<int> tamanos;
};

inline Argumentos LeerArgumentos(int argc, char** argv, QList<int> predeterminados,
                                 const std::function<bool(const QString&, const QString&)>& opcion = {})
{
    Argumentos a;
    for (int i = 1; i < argc; ++i) {
        const QString palabra = QString::fromLocal8Bit(argv[i]);
        if (palabra == QLatin1String("--runs") && i + 1 < argc)
            a.corridas = std::max(1, QString::fromLocal8Bit(argv[++i]).toInt());
        else if (opcion && i + 1 < argc && opcion(palabra, QString::fromLocal8Bit(argv[i + 1])))
            ++i;
        else
            a.tamanos << palabra.toInt();
    }
    if (a.tamanos.isEmpty())
        a.tamanos = std::move(predeterminados);
    return a;
}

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

// The process's peak resident set since the last ReiniciarPico (VmHWM), in KB;
// -1 when the system does not tell.
inline long PicoKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith("VmHWM:"))
            return linea.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Resets the peak to the present resident set; false when the system does not allow it.
inline bool ReiniciarPico()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// The median of the timings (the mean of the middle two for an even count).
inline double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

constexpr double kSofficeAusente = -1;
constexpr double kSofficeFallo = -2;

// A program run to its end: milliseconds from its start to its exit, start-up
// included; negative when it could not run or failed. Its standard output in out.
inline double ProcesoMs(const QString& program, const QStringList& args, QByteArray* out = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer reloj;
    reloj.start();
    p.start(program, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const double ms = reloj.nsecsElapsed() / 1e6;
    if (out)
        *out = p.readAllStandardOutput();
    return ms;
}

// LibreOffice converting RTF files to `formato` ("pdf", "docx"), one whole
// soffice process per call, with a profile of its own made by an untimed first start.
class Soffice {
public:
    explicit Soffice(const QString& workDir, QString formato = QStringLiteral("pdf"))
        : m_exe(QStandardPaths::findExecutable(QStringLiteral("soffice"))), m_dir(workDir),
          m_formato(std::move(formato))
    {
    }
    bool Disponible() const { return !m_exe.isEmpty(); }
    // Makes the profile; false when soffice cannot convert `rtf`.
    bool Preparar(const QString& rtf) { return ConvertirMs({rtf}) >= 0; }
    // Milliseconds of one call converting every file; negative on a failure.
    double ConvertirMs(const QStringList& rtfs) const
    {
        const QString perfil = QUrl::fromLocalFile(m_dir + QStringLiteral("/lo-profile")).toString();
        QStringList args{"-env:UserInstallation=" + perfil, "--headless", "--norestore", "--convert-to", m_formato,
                         "--outdir", m_dir + QStringLiteral("/lo")};
        return ProcesoMs(m_exe, args + rtfs);
    }

private:
    QString m_exe;
    QString m_dir;
    QString m_formato;
};

inline bool Escribir(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
}

// Median of `runs` conversions of rtf to `formato` by soffice as whole
// processes, in milliseconds, after one untimed start that makes its profile;
// kSofficeAusente when soffice is not on the PATH, kSofficeFallo when the RTF
// cannot be written or converted.
inline double SofficeMs(const QByteArray& rtf, const QString& workDir, int runs,
                        const QString& formato = QStringLiteral("pdf"))
{
    Soffice lo(workDir, formato);
    if (!lo.Disponible())
        return kSofficeAusente;
    const QString rtfPath = workDir + QStringLiteral("/contenido.rtf");
    if (!Escribir(rtfPath, rtf) || !lo.Preparar(rtfPath))
        return kSofficeFallo;
    std::vector<double> ms;
    for (int i = 0; i < std::max(1, runs); ++i) {
        const double m = lo.ConvertirMs({rtfPath});
        if (m < 0)
            return kSofficeFallo;
        ms.push_back(m);
    }
    return Mediana(ms);
}

// The child of a benchmark that times its own program as a whole process:
// its program path, and the first argument that tells a child it is one.
inline QString EstePrograma() { return QCoreApplication::applicationFilePath(); }
constexpr const char* kHijo = "--hijo";

// `runs` pairs of whole processes: this program's child with `args`, whose
// standard output holds at least `campos` numbers split at blanks, then soffice
// converting `rtf` when `lo` is given. On a failure `ok` is false and the
// reason is on standard output or standard error.
struct Pares {
    bool ok = true;
    std::vector<double> propio, libre;
    std::vector<QList<QByteArray>> salidas;
};
inline Pares CorrerPares(const QStringList& args, int campos, int runs, const Soffice* lo, const QString& rtf)
{
    Pares p;
    for (int i = 0; i < runs; ++i) {
        QByteArray salida;
        const double ms = ProcesoMs(EstePrograma(), args, &salida);
        const QList<QByteArray> partes = salida.trimmed().split(' ');
        if (ms < 0 || partes.size() < campos) {
            std::fprintf(stderr, "%s: the child run failed\n", qPrintable(QCoreApplication::applicationName()));
            p.ok = false;
            return p;
        }
        p.propio.push_back(ms);
        p.salidas.push_back(partes);
        if (lo) {
            const double l = lo->ConvertirMs({rtf});
            if (l < 0) {
                std::printf("soffice failed to convert the RTF file\n");
                p.ok = false;
                return p;
            }
            p.libre.push_back(l);
        }
    }
    return p;
}

} // namespace znbench
