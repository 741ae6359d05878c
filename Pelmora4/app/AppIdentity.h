#pragma once

class QTranslator;

// What the program tells Qt about itself before any window exists: its names (without a
// display name, so the window system shows the document's caption exactly as written)
// and the translation of Qt's own texts (standard buttons, file and print dialogs) into
// the language of the user interface.
namespace AppIdentity {

void SetNames();
// Installs Qt's Chinese translation when it is there (package qt6-translations-l10n);
// the translator is returned (owned by the application object), null when none loads.
QTranslator* InstallQtTranslation();

} // namespace AppIdentity
