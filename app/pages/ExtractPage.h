// Page "抽出条件" (TabSheet6, inside " 設定 "): the extraction conditions of a tally, the
// start-up date options, the clipboard colour editor, and the hidden copies of the two
// sheet texts (RichEdit1_TMP, RichEdit2_TMP) that the start-up cache keeps.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "BandTable.h"
#include "Extraction.h"
#include "SettingsTransfer.h"

namespace Ui {
class ExtractPage;
}
class ColourEditor;
class QAbstractButton;
class QDateTimeEdit;
class QLineEdit;
class QWidget;
struct Settings;

class ExtractPage : public QWidget, public SettingsPart {
  Q_OBJECT
 public:
  explicit ExtractPage(QWidget *parent = nullptr);
  ~ExtractPage() override;

  // The conditions as the controls hold them now, with the period and the start record
  // that the main window gives.
  ExtractionConditions ReadExtractionConditions(QDate periodStart, QDate periodEnd,
                                                const std::string &startRecNo) const;
  // Writes the range back as the query builder settled it.
  void SetRecordRange(const QString &start, const QString &end);
  // "ﾚｺｰﾄﾞNo" (CheckBox40) and its range (Edit13 ~ Edit14).
  bool RecordRangeOn() const;
  void SetRecordRangeOn(bool on);
  void SetRecordRangeStart(const QString &start);
  void SetRecordRangeEnd(const QString &end);

  // Place codes are read from "Remarks１" (RadioButton1), else from "Remarks２".
  bool PlaceCodesInRemarks1() const;
  // "道の駅を区別して表示を行う" (CheckBox37) and "ｺﾝﾃｽﾄを区別して表示を行う" (CheckBox41).
  bool RoadStationsApart() const;
  bool ContestsApart() const;
  // The texts of the six user modes (Edit3, Edit6 ... Edit11).
  std::array<QString, 6> UserModes() const;
  // The start-up start date "起動時の対象期間(自)" (DatePicker3).
  QDate StartUpStartDate() const;
  QDateTimeEdit *StartUpStartPicker() const;

  // The hidden copies of the award sheet (RichEdit1_TMP) and the area sheet
  // (RichEdit2_TMP) that the start-up cache keeps.
  QString AwardSheetCopy() const;
  QString AreaSheetCopy() const;
  void SetAwardSheetCopy(const QString &text);
  void SetAreaSheetCopy(const QString &text);

  // The edits of this page for the edit menus: the free words (Edit1, Edit5, Edit10),
  // the call sign (Edit12), the record range (Edit13, Edit14) and the hidden sheet
  // text RichEdit1.
  std::array<QLineEdit *, 3> FreeWordEdits() const;
  QLineEdit *CallSignEdit() const;
  std::array<QLineEdit *, 2> RecordRangeEdits() const;
  QWidget *SheetTextEditor() const;

  // The clipboard colour editor the form places in "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ色分け用 ｴﾃﾞｨﾀ".
  ColourEditor *ClipboardColourEditor() const;

  // The edits of the six user modes (Edit3, Edit6 ... Edit11), for the edit menus.
  std::array<QLineEdit *, 6> ModeEdits() const;

  // J-Cluster mode reads reports, not the logbook: the conditions on the logbook's
  // columns are hidden while it is on, and all shown again when it goes off.
  void SetJClusterMode(bool on);

  // The code kinds' boxes and words usable only while "全て" (CheckBox36) is off: as it
  // changes, and after the start-up load.
  void EnableKindConditions();
  // A band (mode) box can be chosen only while "all bands" ("all modes") is off.
  void enableBandBoxes();
  void enableModeBoxes();
  void bandsOnClicked();      // bands "一括ｵﾝ"
  void bandsOffClicked();     // bands "一括ｵﾌ"
  void modesOnClicked();      // modes "一括ｵﾝ"
  void modesOffClicked();     // modes "一括ｵﾌ"
  // The record-number range switched on or off: an empty end of it gets 1 or 9999999.
  void fillEmptyRecordRange();

 signals:
  // "ﾚｺｰﾄﾞNo" (CheckBox40) switched; the place codes' column (RadioButton1 / 2) changed.
  // Both also as the settings are applied.
  void recordRangeOnChanged(bool on);
  void placeCodeColumnChanged(bool remarks1);

 private:
  // The band boxes in the order of the band table, the mode boxes in list order.
  std::array<QAbstractButton *, BandCount> BandBoxes() const;
  std::array<QAbstractButton *, 7> ModeBoxes() const;
  // This page's part of the settings: the start-up dates, the column of the place
  // codes, the conditions, the bands and modes and the editor's tab width.
  void MoveSettings(Settings &s, const SettingsTransfer &t) override;
  std::unique_ptr<Ui::ExtractPage> ui_;
};
