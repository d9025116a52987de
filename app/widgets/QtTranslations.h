// Qt's own texts (the buttons and labels of the font, print, file and folder dialogs) in
// Japanese, like the rest of the program.
#pragma once

class QCoreApplication;

// Loads Qt's Japanese translations from the folder of the installed Qt and installs them
// in the application; false when they are not installed (Qt's English texts stay).
bool InstallQtTranslations(QCoreApplication &app);
