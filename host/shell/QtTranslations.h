#pragma once
// Qt's own dialogs (files, printing, calendars, standard buttons) in the
// language of the suite: Colombian Spanish.
class QCoreApplication;

// Makes Spanish the default locale of Qt's widgets and installs Qt's Spanish
// translations (Debian's qt6-translations-l10n). Answers false when they are
// missing; the dialogs then stay in English and nothing else changes.
bool InstallQtTranslations(QCoreApplication& app);
