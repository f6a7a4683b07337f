#pragma once
// The suite's fixed Windows paths ("C:\Zorvan\Version\Textos.ini" ...) live under
// one root directory here. Folder names are found without regard to letter case,
// as on the file system the suite was written for.
#include <QString>

namespace os {

// "<drive>:\Zorvan\X\Y" (any drive letter, any case, '\' or '/') becomes
// <root>/X/Y, each existing component spelled as on disk; components that do not
// exist yet keep the given spelling, and a trailing separator stays. "." and ".."
// are resolved first; a drive path that then lies outside \Zorvan fails with
// rtl::EInOutError, so no text from outside reaches beyond the root. Relative
// paths and native absolute paths come back unchanged.
QString MapPath(const QString& windowsPath);

// The root: the one set here (the host passes its setting), else the environment
// variable ZORVAN_ROOT, else $XDG_DATA_HOME/zorvan, else ~/.local/share/zorvan.
// An empty text clears the setting.
void SetRoot(const QString& path);
QString Root();

// Creates the folder with its missing parents; true when it exists afterwards.
bool EnsureDir(const QString& path);

// The user's private, non-roaming application data folder ($XDG_DATA_HOME, else
// ~/.local/share).
QString LocalAppDataDir();
// The per-user temporary folder (TMPDIR, else /tmp).
QString TempDir();

// Special folders by the suite's numbers: 5 documents, 16 desktop, 26 roaming
// application data, 28 local application data. An unknown number gives an empty
// text. With `create` the folder is made when missing.
QString SpecialFolder(int csidl, bool create);

} // namespace os
