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
#include <memory>

#include "HostProfile.h"
#include "ModuleLoader.h"
#include "StderrDialogs.h"
#include "appserver/localserver.h"
#include "db/connection.h"
#include "demodb/demodb.h"
#include "os/paths.h"
#include "parareport/Upararep.h"
#include "rtl/exceptions.h"
#include "ui/dialogs.h"

namespace {

const char* const kPasswordVariable = "ZORVAN_DB_PASSWORD";

void Fail(const QString& text) { std::fprintf(stderr, "zorvan-host: %s\n", text.toLocal8Bit().constData()); }

// The database password: from the environment, else asked for. SQLite has none.
// Answers false when the user cancels the prompt.
bool AskPassword(const HostProfile& p, QString& password) {
    if (p.driver == "sqlite")
        return true;
    if (qEnvironmentVariableIsSet(kPasswordVariable)) {
        password = qEnvironmentVariable(kPasswordVariable);
        return true;
    }
    bool ok = false;
    const QString where = p.host.isEmpty() ? p.database : p.host;
    password = QInputDialog::getText(nullptr, QGuiApplication::applicationDisplayName(),
                                     QStringLiteral("Contraseña de %1 en %2:").arg(p.user, where),
                                     QLineEdit::Password, QString(), &ok);
    return ok;
}

// The demo database and the demo root, made on first use.
void PrepareDemo(const HostProfile& p) {
    QDir().mkpath(QFileInfo(p.database).absolutePath());
    if (!QFileInfo::exists(p.database))
        zdemo::BuildSqliteDemo(p.database);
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
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Loads the resolutions module on a suite database.\n"
        "The database password comes from the environment variable ZORVAN_DB_PASSWORD or a prompt.");
    const QCommandLineOption profileOpt("profile", "Connection profile (default ~/.config/zorvan/host.ini).", "PATH");
    const QCommandLineOption demoOpt("demo", "Use the demo SQLite database, building it on first use.");
    const QCommandLineOption moduleOpt("module", "Module library (default libZNmVexla.so beside the program).",
                                       "PATH");
    const QCommandLineOption filterOpt("filter", "Parameter string handed to the module.", "TEXT");
    const QCommandLineOption shotOpt("screenshot", "Save a picture of the workspace after start-up and quit.",
                                     "FILE");
    const QCommandLineOption helpOpt({"h", "help"}, "Show this help.");
    parser.addOptions({profileOpt, demoOpt, moduleOpt, filterOpt, shotOpt, helpOpt});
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
    QApplication::setApplicationDisplayName("Zorvan");
    QApplication::setApplicationVersion(ZN_HOST_VERSION);

    StderrDialogs unattended;
    const bool screenshot = parser.isSet(shotOpt);
    if (screenshot)
        ui::SetDialogs(&unattended);

    QString password;
    if (!AskPassword(profile, password)) {
        Fail("no password given");
        return 1;
    }

    std::unique_ptr<db::Connection> connection;
    std::unique_ptr<appsrv::IAppServer> server;
    try {
        if (parser.isSet(demoOpt))
            PrepareDemo(profile);
        db::ConnectionProfile cp;
        cp.driver = profile.driver;
        cp.database = profile.database;
        cp.host = profile.host;
        cp.port = profile.port;
        cp.user = profile.user;
        cp.password = password;
        connection = std::make_unique<db::Connection>(cp);
        server = appsrv::CreateLocalServer(*connection, profile.root + "/AppServer");
    } catch (const rtl::Exception& e) {
        Fail("cannot open the database: " + e.message());
        return 1;
    }

    gStCodiUsua = profile.userCode;
    gStCodiEmpr = QString::number(profile.company);
    gStTipoUsuario = profile.userType;
    ApplicationTag() = profile.company;
    SetSessionAppServer(server.get());

    const QString modulePath = parser.isSet(moduleOpt) ? parser.value(moduleOpt)
                                                       : QCoreApplication::applicationDirPath() + "/libZNmVexla.so";
    ModuleLoader module;
    if (!module.Open(modulePath)) {
        Fail("cannot open the module: " + module.error());
        return 1;
    }
    const uint64_t windowId = module.Load(LoadArguments(profile, password, parser.value(filterOpt)));
    password.fill(QChar(0));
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
    SetSessionAppServer(nullptr);
    ui::SetDialogs(nullptr);
    return rc;
}
