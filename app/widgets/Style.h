// The window style "Iceberg Classico": the program's own calm, light style sheet, carried
// among the resources and applied to every window.
#pragma once

class QApplication;

// False (with a message on stderr, the style manager's own error display) when the style
// cannot be loaded; the program then runs with the platform's default look.
bool ApplyIcebergClassico(QApplication &app);

// The program's look and language for every window: Japanese (calendar, day names, the
// platform's dialogs) and the style above.
void SetUpAppearance(QApplication &app);
