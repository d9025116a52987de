/*
 * Draws the sheet's visible area from its document layout into an image, then encodes the image as
 * PNG in memory and hands the bytes to WriteChosenFile.
 */
#include "SheetImage.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include "FileUtil.h"

QImage RenderSheetImage(const QTextEdit *sheet, int frame) {
  if (!sheet) return {};
  if (frame < 0 || frame > 2) frame = 0;
  const QWidget *area = sheet->viewport();
  const int w = area->width(), h = area->height();
  if (w < 1 || h < 1) return {};

  QImage image(w + 2 * frame, h + 2 * frame, QImage::Format_RGB32);
  // The black fill stays only around the inner rectangle and forms the frame.
  image.fill(Qt::black);
  QPainter painter(&image);
  const QRect inner(frame, frame, w, h);
  painter.fillRect(inner, area->palette().color(QPalette::Base));
  painter.setClipRect(inner);
  const QPointF scrolled(sheet->horizontalScrollBar()->value(), sheet->verticalScrollBar()->value());
  // With frame 2 and vertical scroll 300, document y 300 lands at image y 2.
  painter.translate(QPointF(frame, frame) - scrolled);
  QAbstractTextDocumentLayout::PaintContext context;
  // The clip is in document coordinates, so only the visible lines are laid out and drawn.
  context.clip = QRectF(scrolled, QSizeF(w, h));
  context.palette = sheet->palette();
  sheet->document()->documentLayout()->draw(&painter, context);
  painter.end();
  return image;
}

QString DefaultPngFileName(const QDateTime &now) { return now.toString(QStringLiteral("yyyyMMddhhmmsszzz")) + ".png"; }

bool SavePngFile(const QImage &image, const QString &path, QString *notAFile) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  // The image is encoded first, so a failed encoding touches no file.
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) return false;
  buffer.close();
  return WriteChosenFile(path, bytes, notAFile);
}
