// The sheet window tests: a program folder with the demo logbook, the real main window
// after "集計開始", the sheet window and the search dialog; dialogs answered as a user
// answers them.
#pragma once

#include <QApplication>
#include <QDate>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <functional>

#include "FileUtil.h"
#include "HamlogGen.h"
#include "HamlogImport.h"
#include "MessageDlg.h"
#include "OtherPage.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "QsoList.h"
#include "SearchDialog.h"
#include "SheetWindow.h"
#include "WindowTestUtil.h"

// The message boxes the program showed; each is answered with `answer`.
struct MessageBoxes {
  static QStringList &Texts() {
    static QStringList texts;
    return texts;
  }
  static int &Answer() {
    static int answer = mrOk;
    return answer;
  }
  static int Record(const QString &text, MsgDlgType, MsgDlgButtons) {
    Texts() << text;
    return Answer();
  }
};

// Runs `answer` on the next modal dialog that opens.
inline void AnswerNextModal(std::function<void(QDialog *)> answer) {
  auto *poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
      poll->stop();
      poll->deleteLater();
      answer(dialog);
    }
  });
  poll->start(10);
}

// The lines of a sheet as shown.
inline QStringList SheetLines(const QTextEdit *sheet) {
  QStringList lines;
  for (QTextBlock b = sheet->document()->firstBlock(); b.isValid(); b = b.next()) lines << b.text();
  return lines;
}

// Searches the shown sheet as the user does: CTRL+F on the sheet, the word typed over
// the offered one, ENTER.
inline void TypeSearch(const QString &word) {
  AnswerNextModal([word](QDialog *) {
    QComboBox *box = Find<QComboBox>(Search(), "ComboBox1");
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), word);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
  });
  QTest::keyClick(Sheet()->VisibleSheet(), Qt::Key_F, Qt::ControlModifier);
}

// The characters of a sheet that have a background of their own (a find mark, or the
// white a search puts over the whole text).
inline int CharactersWithBackground(const QTextEdit *sheet) {
  int count = 0;
  for (QTextBlock b = sheet->document()->firstBlock(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().background().style() != Qt::NoBrush) count += it.fragment().length();
  return count;
}

// The windows as the program makes them at start: the main window loads the settings
// (without the start-up copy prompt), then the sheet window and the search dialog.
inline void MakeWindows() {
  Windows().MakeMainWindow();
  Main()->StartupCopyTimer().stop();
  Windows().MakeSheetWindow();
  Windows().MakeSearchDialog();
}

// The demo logbook imported, the main window and the sheet window made, one tally run
// over every date.
inline bool SetUpTalliedWindows(const QTemporaryDir &dir, int qsoCount = 800) {
  ProgramFolder::Set(dir.path());
  const QString data = dir.path() + "/KESTOVA_DATA";
  QDir().mkpath(data);
  HamlogDemoOptions options;
  options.qsoCount = qsoCount;
  QString error;
  if (!WriteDemoFolder(data, options, &error)) return false;
  SetMessageDlgHook(MessageBoxes::Record);
  SetProgressFullPauseMs(0);
  MakeWindows();
  if (ImportHamlogTable(HamlogImportMode::Logbook, Data().logbook).status != HamlogImportStatus::Imported) return false;
  if (ImportHamlogTable(HamlogImportMode::Master, Data().master).status != HamlogImportStatus::Imported) return false;
  Main()->Pages().otherPage->BuildPrefectureList();
  Main()->show();
  if (!QTest::qWaitForWindowExposed(Main(), 60000)) return false;  // slow on a busy machine
  C<QDateTimeEdit>("DatePicker2")->setDate(QDate(2000, 1, 1));
  C<QDateTimeEdit>("DatePicker1")->setDate(QDate(2099, 12, 31));
  QTest::mouseClick(C<QPushButton>("Button1"), Qt::LeftButton);
  return Data().qsos.Count() > 0;
}

inline void TearDownWindows() {
  SetMessageDlgHook(nullptr);
  Windows().DestroyAll();
}
