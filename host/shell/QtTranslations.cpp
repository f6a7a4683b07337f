#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstallQtTranslations(QCoreApplication& app) {
    // Month and day names of the calendars; the module's own dates and numbers
    // keep the session's format settings, which read no Qt locale.
    const QLocale spanish(QLocale::Spanish, QLocale::Colombia);
    QLocale::setDefault(spanish);
    auto* qt = new QTranslator(&app);
    if (!qt->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    QCoreApplication::installTranslator(qt);
    return true;
}
