// zorvan-host: opens the suite database of a connection profile, starts the
// application server in process, loads the module with the session and shows
// its workspace until the user closes it.
//
// Exit codes: 0 done, 1 the database or the module failed, 2 wrong arguments or
// an unusable profile.
#include <QApplication>
#include <QCommandLineParser>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "EnvioCorreo.h"
#include "HostProfile.h"
#include "ModuleLoader.h"
#include "OutboundMail.h"
#include "QtTranslations.h"
#include "StderrDialogs.h"
#include "appserver/localserver.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "os/heap.h"
#include "os/paths.h"
#include "parareport/RemoteFunctions.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "ui/dialogs.h"

namespace {

const char* const kPasswordVariable = "ZORVAN_DB_PASSWORD";
// The host's own name, in its prompts. It is not the application's display name,
// which the window system would append to every window's caption.
const char* const kHostTitle = "Zorvan";

void Fail(const QString& text) { std::fprintf(stderr, "zorvan-host: %s\n", text.toLocal8Bit().constData()); }

// A password's text overwritten where it lies before it is let go. The caller
// keeps the string unshared (a copy made with Own), so the bytes overwritten are
// the ones it held and not a fresh copy.
void Wipe(QString& secret) {
    if (!secret.isEmpty())
        explicit_bzero(secret.data(), static_cast<size_t>(secret.size()) * sizeof(QChar));
    secret.clear();
}

// A copy with its own buffer, so that wiping one leaves the other whole.
QString Own(const QString& text) { return QString(text.constData(), text.size()); }

// The password variable is taken out of the environment before anything else
// runs, so no program the host or the module starts inherits it; its bytes are
// overwritten as well, since the process's first environment stays readable
// from outside (/proc/<pid>/environ) for as long as it runs.
bool TakePasswordVariable(QString& password) {
    char* value = std::getenv(kPasswordVariable);
    if (!value)
        return false;
    password = QString::fromLocal8Bit(value);
    // getenv answers the text after "NAME=" of the entry itself: the whole entry
    // goes, once the variable no longer points at it.
    char* entry = value - std::strlen(kPasswordVariable) - 1;
    const size_t length = std::strlen(entry);
    ::unsetenv(kPasswordVariable);
    explicit_bzero(entry, length);
    return true;
}

// Where no one can answer a prompt, asking would wait for ever.
bool CanAsk() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

// The database password: from the environment, else asked for. SQLite has none.
// Answers false, with the reason in why, when there is none to be had.
bool AskPassword(const HostProfile& p, bool fromEnvironment, QString& password, QString& why) {
    if (p.driver == "sqlite" || fromEnvironment)
        return true;
    if (!CanAsk()) {
        why = QStringLiteral("no display to ask for the database password on; set %1").arg(kPasswordVariable);
        return false;
    }
    bool ok = false;
    const QString where = p.host.isEmpty() ? p.database : p.host;
    password = Own(QInputDialog::getText(nullptr, QString::fromLatin1(kHostTitle),
                                         QStringLiteral("Contraseña de %1 en %2:").arg(p.user, where),
                                         QLineEdit::Password, QString(), &ok));
    if (!ok)
        why = QStringLiteral("no password given");
    return ok;
}

// The demo database and the demo root, made on first use.
void PrepareDemo(const HostProfile& p, bool institucion) {
    QDir().mkpath(QFileInfo(p.database).absolutePath());
    if (!QFileInfo::exists(p.database))
        zdemo::BuildSqliteDemo(p.database, true, institucion);
    zdemo::InstallDemoRoot(p.root);
}

QStringList LoadArguments(const HostProfile& p, const QString& password, const QString& filter) {
    const QString alias = p.alias.isEmpty() ? QFileInfo(p.database).completeBaseName() : p.alias;
    const QString protocol = p.protocol.isEmpty() ? QStringLiteral("local") : p.protocol;
    const QString versionDate =
        QCoreApplication::applicationVersion() + ';' + QDate::currentDate().toString(Qt::ISODate);
    return {QString(), protocol, alias, p.host, p.user, password, QString::number(p.company), filter, versionDate};
}

} // namespace

int main(int argc, char** argv) {
    os::KeepLargeBlocks();
    QString password;
    const bool passwordFromEnvironment = TakePasswordVariable(password);

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Loads the resolutions module on a suite database.\n"
        "The database password comes from the environment variable ZORVAN_DB_PASSWORD or a prompt.");
    const QCommandLineOption profileOpt("profile", "Connection profile (default ~/.config/zorvan/host.ini).", "PATH");
    const QCommandLineOption demoOpt("demo", "Use the demo SQLite database, building it on first use.");
    const QCommandLineOption noFlagOpt("sin-institucion",
                                       "With --demo: a second demo database whose institution flag is off "
                                       "(one final-settlement document per employee).");
    const QCommandLineOption moduleOpt("module", "Module library (default libZNmVexla.so beside the program).",
                                       "PATH");
    const QCommandLineOption filterOpt("filter", "Parameter string handed to the module.", "TEXT");
    const QCommandLineOption shotOpt("screenshot", "Save a picture of the workspace after start-up and quit.",
                                     "FILE");
    const QCommandLineOption helpOpt({"h", "help"}, "Show this help.");
    parser.addOptions({profileOpt, demoOpt, noFlagOpt, moduleOpt, filterOpt, shotOpt, helpOpt});
    if (!parser.parse(arguments)) {
        Fail(parser.errorText());
        return 2;
    }
    if (parser.isSet(helpOpt)) {
        const QString help = parser.helpText().replace("<executable_name>", "zorvan-host");
        std::printf("%s", help.toLocal8Bit().constData());
        return 0;
    }

    // The profile is checked before any window exists, so a wrong one is reported
    // even where no display is at hand.
    HostProfile profile;
    try {
        if (parser.isSet(demoOpt)) {
            profile = DemoProfile(os::Root());
            if (parser.isSet(noFlagOpt))
                profile.database = os::Root() + "/demo/zorvan-demo-sin-institucion.sqlite";
        } else {
            profile = ReadProfile(parser.isSet(profileOpt) ? parser.value(profileOpt) : DefaultProfilePath());
        }
    } catch (const ProfileError& e) {
        Fail(QString::fromStdString(e.what()));
        return 2;
    }
    if (!profile.root.isEmpty())
        os::SetRoot(profile.root);
    profile.root = os::Root();

    QApplication app(argc, argv);
    QApplication::setApplicationName("zorvan-host");
    QApplication::setApplicationVersion(ZN_HOST_VERSION);
    if (!InstallQtTranslations(app))
        Fail("Qt's Spanish translations are missing (package qt6-translations-l10n); its dialogs speak English");

    StderrDialogs unattended;
    const bool screenshot = parser.isSet(shotOpt);
    if (screenshot)
        ui::SetDialogs(&unattended);

    QString why;
    if (!AskPassword(profile, passwordFromEnvironment, password, why)) {
        Fail(why);
        return 1;
    }

    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<appsrv::IAppServer> server;
    std::unique_ptr<IOutboundMail> outbound;
    try {
        if (parser.isSet(demoOpt))
            PrepareDemo(profile, !parser.isSet(noFlagOpt));
        db::ConnectionProfile cp;
        cp.driver = profile.driver;
        cp.database = profile.database;
        cp.host = profile.host;
        cp.port = profile.port;
        cp.user = profile.user;
        cp.password = Own(password); // the connection keeps its own, to open the database again
        connection = std::make_unique<db::Connection>(cp);
        server = appsrv::CreateLocalServer(*connection, profile.root + "/AppServer");
        outbound = CreateOutboundMail();
    } catch (const rtl::Exception& e) {
        Fail("cannot open the database: " + e.message());
        return 1;
    }

    gStCodiUsua = profile.userCode;
    gStCodiEmpr = QString::number(profile.company);
    gStTipoUsuario = profile.userType;
    ApplicationTag() = profile.company;
    SetSessionAppServer(server.get());
    // The server mails the documents the module uploads (per-employee settlements).
    RegisterRemoteFunction("EnvioCorreo", [&](const rtl::VariantArray& params, rtl::Variant& result, QString& error) {
        return EnvioCorreo(*server, *outbound, params, result, error);
    });

    const QString modulePath = parser.isSet(moduleOpt) ? parser.value(moduleOpt)
                                                       : QCoreApplication::applicationDirPath() + "/libZNmVexla.so";
    ModuleLoader module;
    if (!module.Open(modulePath)) {
        Fail("cannot open the module: " + module.error());
        return 1;
    }
    // The module keeps its own copies of the session's password (it reads the
    // call's texts into strings of its own); the host's are overwritten once the
    // load has handed it over.
    QStringList loadArguments = LoadArguments(profile, Own(password), parser.value(filterOpt));
    const uint64_t windowId = module.Load(loadArguments);
    Wipe(loadArguments[5]);
    Wipe(password);
    QWidget* workspace = windowId ? QWidget::find(static_cast<WId>(windowId)) : nullptr;
    int rc = 1;
    if (!workspace) {
        Fail("the module did not start");
    } else {
        workspace->show();
        if (screenshot) {
            const QString file = parser.value(shotOpt);
            QTimer::singleShot(300, &app, [&] {
                const bool saved = workspace->grab().save(file);
                if (!saved)
                    Fail("cannot write " + file);
                app.exit(saved ? 0 : 1);
            });
        }
        rc = app.exec();
    }
    module.Close();
    UnregisterRemoteFunction("EnvioCorreo");
    SetSessionAppServer(nullptr);
    ui::SetDialogs(nullptr);
    return rc;
}
