#pragma once

class QCoreApplication;

// The host speaks Polish whatever the system's language: Qt's own texts (standard buttons, file
// dialogs, command-line help) come from Qt's Polish translations, and where the system's
// locale is C or POSIX, dates and numbers take the Polish regional format.
namespace localization {

// False when Qt's Polish translations are not installed (Debian's qt6-translations-l10n); the
// program then works with Qt's English texts.
bool UsePolish(QCoreApplication& app);
// Only the regional formats: Polish where the system's locale is C or POSIX.
void UsePolishFormats();

// Keeps Qt's harmless start-up notices (a platform that cannot raise a window, a missing
// XDG_RUNTIME_DIR) out of the terminal; every other message goes through as before.
void QuietStartupNotices();

}  // namespace localization
