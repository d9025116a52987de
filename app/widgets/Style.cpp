/*
 * Loads the style sheet from the resources over the Fusion style, and sets a Japanese default
 * locale.
 */
#include "Style.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QStyleFactory>
#include <cstdio>

bool ApplyIcebergClassico(QApplication &app) {
  Q_INIT_RESOURCE(kestova_style);
  QFile file(QStringLiteral(":/styles/IcebergClassico.qss"));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "Style \"Iceberg Classico\" cannot be loaded.\n");
    return false;
  }
  // When Fusion cannot be created, the platform style stays under the style sheet.
  if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
  app.setStyleSheet(QString::fromUtf8(file.readAll()));
  return true;
}

void SetUpAppearance(QApplication &app) {
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  // A failed style load is reported on stderr only; the program starts regardless.
  ApplyIcebergClassico(app);
}
