// What the main window and its settings pages say, read from the built window: every
// caption, label, group title, page tab and hint a user sees, spelled exactly as its
// users and the program's other texts know it (half-width kana, blanks and full-width
// signs included). A text that names a place (a hint that sends the user to
// "設定・その他・[5] ﾎｰﾑ", a menu item "設定画面へ 　検索ｻｲﾄ", a reminder of the group "at the
// lower left") finds the place under that name, and the help names the settings and the
// placeholders of the Remarks template as the labels do.
//
// Where a label stands beside a control, the control is the label's buddy and a screen
// reader names the control by the label (a combo box says its chosen item as its name
// and its label as the relation "labelled by", as Qt does on Linux).
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTextEdit>

#include "EngineTempDir.h"
#include "FileUtil.h"
#include "FilesPage.h"
#include "HelpPage.h"
#include "MessageDlg.h"
#include "ProgramFolder.h"
#include "Progress.h"
#include "SettingsPage.h"
#include "WindowTestUtil.h"

namespace {

// The message boxes shown, each answered OK.
QStringList &MessagesShown() {
  static QStringList texts;
  return texts;
}
int AnswerOk(const QString &text, MsgDlgType, MsgDlgButtons) {
  MessagesShown() << text;
  return mrOk;
}

// What a row of the table reads of its control.
enum class Says {
  Text,   // the caption of a button or box, the text of a label
  Title,  // the title of a group
  Hint,   // the tool tip
  Label,  // the label beside it (its buddy), which also names it to a screen reader
  Name,   // the name a screen reader says, where no label stands beside it
  Tab,    // the tab of its page
};

struct FormText {
  const char *control;
  Says says;
  const char *text;
};

// The texts of the window. A design text that the program replaces at once (the
// prefecture count, the version) is not among them.
const char *const kSearchHint = "検索サイトのURLを指定 （ 代入文 %%word%% ）";
const char *const kPeriodHint = "対象期間 （JST/UTCの区別なくﾛｸﾞのDateが抽出対象。抽出後の表示はJSTに統一 )";
const char *const kLayoutHint = "抽出したコールサインの配列様式を選択";
const char *const kWordHint = "任意ﾜｰﾄﾞで検索 (ｵﾝ時は検索ﾜｰﾄﾞが必須）。 「全て」がオンの時は,無効";
const char *const kWordEditHint = "任意検索を行うときは空白にしないでください";
const char *const kWordOptionHint = "「含む」はOR、「必ず含む」はAND、「含まない」はNANDの条件として扱う";
const char *const kRecordHint = "レコードNoを指定して検索。 （対象期間の年月日とAND条件）";
const char *const kModeEditHint = "任意のモードを指定します。 任意がオンのとき有効です";
const char *const kShownBandHint = "ﾊﾞﾝﾄﾞを指定 〈他は非表示の合計数）";
const char *const kFileHint = "定義ﾌｧｲﾙ名 (他ﾌｫﾙﾀﾞ不可。 変更時は必ず更新を行ってください)";
// The margin of a converted page: the conversion is pdftohtml's, not Word's.
const char *const kMarginHint = "pdftohtmlでPDF-HTML変換したファイルに適用 ( 単位はPx  )";

const FormText kFormTexts[] = {
    // The top bar and the bar above the pages.
    {"Panel1", Says::Hint, "モードを指定します。"},
    {"Button1", Says::Text, "集計開始"},
    {"Button1", Says::Hint, "検索集計を開始 ( SHIFTｷｰを押しながら操作すると本日のみ集計 )"},
    {"Label_Period", Says::Text, "対象期間"},
    {"Label_Tilde", Says::Text, "～"},
    {"DatePicker2", Says::Hint, kPeriodHint},
    {"DatePicker2", Says::Name, "対象期間(自)"},
    {"DatePicker1", Says::Hint, kPeriodHint},
    {"DatePicker1", Says::Name, "対象期間(至)"},
    {"Edit24", Says::Hint, "未運用地を集計に追加するとき、Ｊクラスタ検索を行うときの都道府県番号を指定 ( 01*～47* ) "},
    {"CheckBox50", Says::Text, "未運用地を集計に追加"},
    {"CheckBox48", Says::Text, "J-ｸﾗｽﾀ集計"},
    {"Button11", Says::Text, "▲"},
    {"Button11", Says::Hint, "戻る (再検索するときに利用)"},
    {"Button29", Says::Text, "集計表表示"},
    {"Button49", Says::Text, "ﾍﾙﾌﾟ"},
    {"Button49", Says::Hint, "外部ﾌﾞﾗｳｻﾞでﾍﾙﾌﾟを閲覧する"},
    {"Button26", Says::Text, "ﾌｧｲﾙ設定"},
    {"Button26", Says::Hint, "mcsvファイルの設定画面へ"},
    {"Button38", Says::Text, "設定を保存"},
    {"Button38", Says::Hint, "各設定を保存する"},
    {"Button8", Says::Text, "ｺﾋﾟｰ"},
    {"Button8", Says::Hint, "表の内容をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ（列表題を右ｸﾘｯｸで選択行の列ﾃﾞｰﾀをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ）"},
    {"Button10", Says::Text, "SPCﾌｧｲﾙ作成"},
    {"Button10", Says::Hint, "Dralo.SPCを作成します"},
    {"RadioButton12", Says::Text, "Code"},
    {"RadioButton12", Says::Hint, "SPCﾌｧｲﾙの2列目を選択します"},
    {"RadioButton13", Says::Text, "Remarks1"},
    {"RadioButton13", Says::Hint, "SPCﾌｧｲﾙの2列目を選択します(Remarks1は半角10文字まで有効)"},
    {"Button52", Says::Text, "WordでPDF-HTML変換"},
    // The pages.
    {"TabSheet3", Says::Tab, "運用地別集計"},
    {"TabSheet1", Says::Tab, "運用地別日計"},
    {"TabSheet2", Says::Tab, "交信ﾃﾞｰﾀｰ"},
    {"TabSheet4", Says::Tab, " 設定 "},
    {"TabSheet5", Says::Tab, "Jｸﾗｽﾀ"},
    {"TabSheet10", Says::Tab, "色分けﾌﾞﾗｳｽﾞ"},
    {"TabSheet6", Says::Tab, "抽出条件"},
    {"TabSheet7", Says::Tab, "その他"},
    {"TabSheet8", Says::Tab, "ﾌｧｲﾙ設定"},
    {"TabSheet9", Says::Tab, "MCSV原本"},
    {"TabSheet11", Says::Tab, "DBﾓﾆﾀｰ"},
    {"ListView3", Says::Hint,
     "列見出しｸﾘｯｸでｿｰﾄ(＋CTRLで降順。CTRL＋SHIFT＋ｺｰﾄﾞ列でRS順またはｺﾝﾃｽﾄ順)。 "
     "行ﾀﾞﾌﾞﾙｸﾘｯｸ又はEnterで日計へｼﾞｬﾝﾌﾟ(＋CTRLで交信ﾃﾞｰﾀへ。＋SHIFTでｴﾘｱ別集計)"},
    // The replace panel of "交信ﾃﾞｰﾀｰ".
    {"Button3", Says::Text, "置換文字列ｾｯﾄ"},
    {"Button3", Says::Hint,
     "選択行のRemarks1又は2を新旧欄へ転記（交信ﾃﾞｰﾀ件数が多いとき置換ﾁｪｯｸに時間を要する。（設定により任意列の置換ができ"
     "る）"},
    {"Button9", Says::Text, "ｸﾘｱ"},
    {"Button9", Says::Hint, "新旧文字列をｸﾘｱ"},
    {"Edit2", Says::Label, "旧"},
    {"Edit2", Says::Hint, "置換前の文字列（交信ﾃﾞｰﾀ件数が多いときは置換ﾁｪｯｸに時間を要する）"},
    {"Edit4", Says::Label, "→ 新"},
    {"Edit4", Says::Hint,
     "置換後の文字列。　　Remarks整形対象行であるとき手入力後にEnterキーで整形結果の修正ができます。 　"
     "Jｸﾗｽﾀ集計ﾃﾞｰﾀ (取得後にJｸﾗｽﾀ集計ﾁｪｯｸOFFのとき) は保存ができないので意味をもちません。"},
    {"Button2", Says::Text, "置換"},
    {"Button2", Says::Hint, "ﾁｪｯｸｵﾝ行の文字列置換を実行（最大文字数を超える末尾文字はｶｯﾄ）"},
    {"Button17", Says::Text, "全選択解除"},
    {"Button17", Says::Hint, "すべての置換対象のチェックを外す"},
    // " 設定 ": the call-sign pick-up strip and the corner of the tabs.
    {"Button47", Says::Text, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ ｺｰﾙｻｲﾝだけにする"},
    {"Button47", Says::Hint, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ内でｺｰﾙｻｲﾝだけを残す（ｿｰﾄあり、/QRP除く）"},
    {"StaticText91", Says::Text, "区切"},
    {"RadioButton24", Says::Text, "改行"},
    {"RadioButton24", Says::Hint, kLayoutHint},
    {"RadioButton25", Says::Text, "，区切・５列"},
    {"RadioButton25", Says::Hint, kLayoutHint},
    {"RadioButton26", Says::Text, "TAB区切・５列"},
    {"RadioButton26", Says::Hint, kLayoutHint},
    {"CheckBox85", Says::Text, "/0-9 含む"},
    {"CheckBox85", Says::Hint, kLayoutHint},
    {"CheckBox86", Says::Text, "重複削除"},
    {"CheckBox86", Says::Hint, kLayoutHint},
    {"StaticText43", Says::Text, "作者ﾌﾞﾛｸﾞ"},
    {"StaticText105", Says::Text, "ﾀﾞｳﾝﾛｰﾄﾞｻｲﾄ"},
    {"BitBtn1", Says::Hint, "外部のﾌﾞﾗｳｻﾞ起動（ 設定・その他・[5] ﾎｰﾑ ）"},
    // "抽出条件".
    {"GroupBox1", Says::Title, "[１]　対象項目"},
    {"RadioButton1", Says::Text, "Remarks１"},
    {"RadioButton1", Says::Hint, "運用地を記載しているRemark欄を指定"},
    {"RadioButton2", Says::Text, "Remarks２"},
    {"RadioButton2", Says::Hint, "運用地を記載しているRemark欄を指定"},
    {"GroupBox2", Says::Title, "[２]　検索ﾜｰﾄﾞ"},
    {"CheckBox36", Says::Text, "全て"},
    {"CheckBox36", Says::Hint, "全てを抽出 （検索ﾜｰﾄﾞ指定なし）"},
    {"CheckBox10", Says::Text, "JCC/JCG/AJA/#"},
    {"CheckBox10", Says::Hint, "JCC/JCG/AJAの文字列を含む交信を抽出し続くコードを運用地として集計"},
    {"CheckBox8", Says::Text, "RS/道の駅"},
    {"CheckBox8", Says::Hint, "RS/道の駅の文字列を含む交信を抽出"},
    {"CheckBox42", Says::Text, "ｺﾝﾃｽﾄ"},
    {"CheckBox42", Says::Hint, "大小文字CONTESTまたは全半角コンテストの文字列を含む交信を抽出"},
    {"CheckBox34", Says::Text, "任意１"},
    {"CheckBox34", Says::Hint, kWordHint},
    {"CheckBox9", Says::Text, "任意２"},
    {"CheckBox9", Says::Hint, kWordHint},
    {"CheckBox35", Says::Text, "任意３"},
    {"CheckBox35", Says::Hint, kWordHint},
    {"Edit1", Says::Hint, kWordEditHint},
    {"Edit5", Says::Hint, kWordEditHint},
    {"Edit10", Says::Hint, kWordEditHint},
    // A box beside a check box is named by the box's caption, as the window shows it.
    {"Edit1", Says::Name, "任意１"},
    {"Edit5", Says::Name, "任意２"},
    {"Edit10", Says::Name, "任意３"},
    {"RadioButton3", Says::Text, "含む"},
    {"RadioButton4", Says::Text, "必ず含む"},
    {"RadioButton9", Says::Text, "含まない"},
    {"RadioButton5", Says::Text, "含む"},
    {"RadioButton6", Says::Text, "必ず含む"},
    {"RadioButton10", Says::Text, "含まない"},
    {"RadioButton7", Says::Text, "含む"},
    {"RadioButton8", Says::Text, "必ず含む"},
    {"RadioButton11", Says::Text, "含まない"},
    {"RadioButton3", Says::Hint, kWordOptionHint},
    {"RadioButton4", Says::Hint, kWordOptionHint},
    {"RadioButton9", Says::Hint, kWordOptionHint},
    {"RadioButton5", Says::Hint, kWordOptionHint},
    {"RadioButton6", Says::Hint, kWordOptionHint},
    {"RadioButton10", Says::Hint, kWordOptionHint},
    {"RadioButton7", Says::Hint, kWordOptionHint},
    {"RadioButton8", Says::Hint, kWordOptionHint},
    {"RadioButton11", Says::Hint, kWordOptionHint},
    {"CheckBox38", Says::Text, "特定CALL"},
    {"Edit12", Says::Hint, "特定のコールサインを検索する。（/以降は無視）"},
    {"Edit12", Says::Name, "特定CALL"},
    {"CheckBox40", Says::Text, "ﾚｺｰﾄﾞNo"},
    {"CheckBox40", Says::Hint, kRecordHint},
    {"Edit13", Says::Hint, kRecordHint},
    {"Edit14", Says::Hint, kRecordHint},
    {"Edit13", Says::Name, "ﾚｺｰﾄﾞNo(自)"},
    {"Edit14", Says::Name, "ﾚｺｰﾄﾞNo(至)"},
    {"CheckBox44", Says::Text, "QTHが【免許情報なし】"},
    {"CheckBox44", Says::Hint, "QTHの文字列に【免許情報なし】を含む交信を抽出"},
    {"CheckBox45", Says::Text, "QSL未発行"},
    {"CheckBox45", Says::Hint, "QSLカード未発行の交信を抽出 (QSLの第２文字が空白またはスペースのとき未発行とみなす)"},
    {"Edit21", Says::Hint, "除外マーク（先頭文字）、定義しなければ第２文字のみで判断する"},
    {"Edit21", Says::Name, "QSL未発行"},
    {"GroupBox3", Says::Title, "[３]　ﾊﾞﾝﾄﾞ"},
    {"CheckBox28", Says::Text, "全て"},
    {"CheckBox28", Says::Hint, "全ﾊﾞﾝﾄﾞを指定"},
    {"Button4", Says::Text, "一括ｵﾝ"},
    {"Button4", Says::Hint, "「各ﾊﾞﾝﾄﾞ」をｵﾝ (「全て」はｵﾌ)"},
    {"Button5", Says::Text, "一括ｵﾌ"},
    {"Button5", Says::Hint, "「各ﾊﾞﾝﾄﾞ」をｵﾌ (「全て」はｵﾝ)"},
    {"GroupBox4", Says::Title, "[４]　ﾓｰﾄﾞ"},
    {"CheckBox7", Says::Text, "全て"},
    {"CheckBox7", Says::Hint, "全ﾓｰﾄﾞを指定"},
    {"Button6", Says::Text, "一括ｵﾝ"},
    {"Button6", Says::Hint, "「各ﾓｰﾄﾞ」をｵﾝ (「全て」はｵﾌ)"},
    {"Button7", Says::Text, "一括ｵﾌ"},
    {"Button7", Says::Hint, "「各ﾓｰﾄﾞ」をｵﾌ (「全て」はｵﾝ)"},
    {"CheckBox2", Says::Text, "任意"},
    {"CheckBox2", Says::Hint, "任意ﾓｰﾄﾞを指定 (右欄記述のﾓｰﾄﾞを追加する)"},
    {"Edit3", Says::Hint, kModeEditHint},
    {"Edit6", Says::Hint, kModeEditHint},
    {"Edit7", Says::Hint, kModeEditHint},
    {"Edit8", Says::Hint, kModeEditHint},
    {"Edit9", Says::Hint, kModeEditHint},
    {"Edit11", Says::Hint, kModeEditHint},
    {"Edit3", Says::Name, "任意ﾓｰﾄﾞ１"},
    {"Edit6", Says::Name, "任意ﾓｰﾄﾞ２"},
    {"Edit7", Says::Name, "任意ﾓｰﾄﾞ３"},
    {"Edit8", Says::Name, "任意ﾓｰﾄﾞ４"},
    {"Edit9", Says::Name, "任意ﾓｰﾄﾞ５"},
    {"Edit11", Says::Name, "任意ﾓｰﾄﾞ６"},
    {"CheckBox37", Says::Text, "道の駅を区別して表示を行う"},
    {"CheckBox41", Says::Text, "ｺﾝﾃｽﾄを区別して表示を行う"},
    {"CheckBox87", Says::Text, "起動時の対象期間(自)を指定する"},
    {"CheckBox88", Says::Text, "起動時の対象期間(至)を本日にする"},
    {"CheckBox97", Says::Text, "本日を指定"},
    {"DatePicker3", Says::Hint, "対象期間(自)の年月日を指定"},
    {"DatePicker3", Says::Name, "起動時の対象期間(自)"},
    {"GroupBox6", Says::Title, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ色分け用 ｴﾃﾞｨﾀ    TAB幅"},
    {"ComboBox3", Says::Hint, "TAB幅を設定（4～16文字、規定値は8文字）"},
    {"Button44", Says::Text, "HTML書き出し"},
    {"Button44", Says::Hint, "HTMLの保存と同時に色分けﾌﾞﾗｳｻﾞ画面に表示する"},
    {"Button45", Says::Text, "色分けﾌﾞﾗｳｻﾞへ戻る"},
    {"Button45", Says::Hint, "何もしないで戻る"},
    {"Edit41", Says::Label, "検索"},
    // "その他".
    {"GroupBox7", Says::Title, "[１] 未運用地の表示"},
    {"CheckBox1", Says::Text, "運用地別集計"},
    {"Button13", Says::Text, "全ｵﾝ"},
    {"Button14", Says::Text, "全ｵﾌ"},
    {"ListView4", Says::Hint, "都道府県を選択 (「ｺｰﾄﾞ」列ｸﾘｯｸで選択行の上部ｿｰﾄ）"},
    {"Edit_MyCALL", Says::Hint, "自身のｺｰﾙｻｲﾝを表記（Dralo転記時にも利用）"},
    {"GroupBox8", Says::Title, "[２] ｴﾘｱ別集計"},
    {"ComboBox1", Says::Label, "QSOﾗﾝｷﾝｸﾞ TOP"},
    {"CheckBox51", Says::Text, "折り返し表示 (次の集計から適用)"},
    {"CheckBox82", Says::Text, "ｶﾀｶﾅを半角に変換する"},
    {"CheckBox55", Says::Text, "運用地別集計を表示 ( 「JCC/JCG/# 」 に続くｺｰﾄﾞ別の集計 )"},
    {"CheckBox56", Says::Text, "集計表を同時出力する"},
    {"CheckBox58", Says::Hint, kShownBandHint},
    {"CheckBox73", Says::Text, "他"},
    {"CheckBox73", Says::Hint, kShownBandHint},
    {"CheckBox57", Says::Text, "ｾﾞﾛを空白表示"},
    {"CheckBox57", Says::Hint, "ｺﾝﾏ区切りを挿入"},
    {"GroupBox11", Says::Title, "画面ｷｬﾌﾟﾁｬ（png）の外枠ﾗｲﾝの太さ"},
    {"RadioButton30", Says::Text, "なし"},
    {"RadioButton31", Says::Text, "1"},
    {"RadioButton32", Says::Text, "2"},
    {"GroupBox10", Says::Title, "[４] Webﾌﾞﾗｳｽﾞ"},
    {"Edit15", Says::Label, "ﾏｲﾌﾞﾛｸﾞ"},
    {"Edit16", Says::Label, "検索ｻｲﾄ"},
    {"Edit16", Says::Hint, kSearchHint},
    {"Edit34", Says::Label, "免許情報"},
    {"Edit17", Says::Label, "ﾏｯﾌﾟ情報"},
    {"Edit17", Says::Hint, kSearchHint},
    {"CheckBox46", Says::Text, "代入文のｴﾝｺｰﾄﾞを行う"},
    {"CheckBox46", Says::Hint, "全角文字部分のエンコードを行う"},
    {"Edit19", Says::Label, "色分け"},
    {"CheckBox84", Says::Text, "HTML変換後のﾏｰｼﾞﾝ"},
    {"CheckBox84", Says::Hint, kMarginHint},
    {"Edit40", Says::Hint, kMarginHint},
    {"Edit40", Says::Name, "HTML変換後のﾏｰｼﾞﾝ"},
    {"GroupBox_Browser", Says::Title, "使用ﾌﾞﾗｳｻﾞ"},
    {"RadioButton27", Says::Text, "Chrome"},
    {"RadioButton28", Says::Text, "Edge"},
    {"RadioButton29", Says::Text, "既定"},
    {"Edit39", Says::Hint, "色分けﾌﾞﾗｳｽﾞ画面の初期URLを記述 （ 空白のとき about:blank  ）"},
    {"Button41", Says::Text, "現在URLを設定"},
    {"StaticText7", Says::Text,
     "本ｱﾌﾟﾘを配置するﾌｫﾙﾀﾞを変更するときは以下のﾌｧｲﾙとﾌｫﾙﾀﾞｰを移動してください。\n\n"
     "　　1) KESTOVA.exe\n　　2) 直下ﾌｫﾙﾀﾞ KESTOVA_DATA\n\n　　※本アプリの終了後に移動を行なってください。"},
    // "ﾌｧｲﾙ設定".
    {"Edit37", Says::Hint, kFileHint},
    {"Button32", Says::Text, "参照"},
    {"Button32", Says::Hint, "定義ﾌｧｲﾙを参照"},
    {"Button31", Says::Text, "更新"},
    {"Button31", Says::Hint, "「hamlog.mst/hdb」 ﾌｧｲﾙを再取り込みする（起動時に自動取込み）"},
    {"GroupBox14", Says::Title, "[２] ｱﾜｰﾄﾞ運用地"},
    {"Edit26", Says::Hint, kFileHint},
    {"Button16", Says::Text, "参照"},
    {"Button16", Says::Hint, "定義ﾌｧｲﾙを参照"},
    {"Button20", Says::Text, "更新"},
    {"Button20", Says::Hint, "定義ﾌｧｲﾙを再読み込み"},
    {"Edit_PK_0", Says::Hint, "PKやYU等のﾜｰﾄﾞ記号(変更時は必ず更新を行ってください)"},
    {"Edit_PK_0", Says::Name, "ｱﾜｰﾄﾞ記号"},
    {"Button23", Says::Text, "単一ｱﾜｰﾄﾞのMCSVﾌｧｲﾙを作成し更新する"},
    {"Button23", Says::Hint, "KESTOVA_ｱﾜｰﾄﾞ記号_定義ファイル名.mcsvを作成し置き換えます"},
    {"StaticText10", Says::Text, "KESTOVA_で始まるﾌｧｲﾙ名で作成する"},
    {"StaticText11", Says::Text, "( 作成済みﾌｧｲﾙを元に再作成はできない )"},
    {"Edit38", Says::Hint, "定義ﾌｧｲﾙ名 (変更不可）"},
    {"GroupBox16", Says::Title, "Remarks転記"},
    {"Edit42", Says::Name, "Remarks転記"},
    {"Label_ScriptP", Says::Text, "・%%P%% /0～/9 または ｽﾍﾟｰｽ"},
    {"Label_ScriptQ", Says::Text, "%%Q%% 市区町村名"},
    {"Label_ScriptJ", Says::Text, "・%%J%%  #JCCGｺｰﾄﾞ  (  %%G%% 郡を/A～/Z 表記にする ）"},
    {"Label_ScriptC", Says::Text, "・%%C%%  ｱﾜｰﾄﾞｺｰﾄﾞ、 %%N%%  ｱﾜｰﾄﾞ番号、 %%A%%  ｱﾜｰﾄﾞ名称 "},
    {"Label_ScriptS", Says::Text, "・%%S%%  ｱﾜｰﾄﾞ記述の始端、  %%E%%  ｱﾜｰﾄﾞ記述の終端"},
    {"CheckBox91", Says::Text, "#をJCC(G)で表記"},
    {"CheckBox90", Says::Text, "同時にｸﾘｯﾌﾟﾎﾞｰﾄﾞへ転記する ( "},
    {"CheckBox92", Says::Text, "CW交信用 ＋"},
    {"CheckBox94", Says::Text, "/0～/9  )"},
    {"CheckBox93", Says::Text, "HAMLOGへの転記を禁止する"},
    {"Edit43", Says::Label, "記録１"},
    {"Edit43", Says::Hint, "最終操作の結果を記録（Remarks)、編集はできません"},
    {"Edit44", Says::Label, "記録２"},
    {"Edit44", Says::Hint, "最終操作の結果を記録（CW交信用)、編集はできません"},
    {"CheckBox95", Says::Text, "Draloへ転記"},
    {"Edit45", Says::Name, "Draloへ転記"},
    // "MCSV原本".
    {"Memo1", Says::Label, "[１]　道の駅ﾘｽﾄ"},
    {"Memo1", Says::Hint, "道の駅ﾘｽﾄ (ﾘｰﾄﾞｵﾝﾘｰ)"},
    {"Memo5", Says::Label, "[２] ｱﾜｰﾄﾞ運用地"},
    {"Memo5", Says::Hint, "運用地ﾘｽﾄ (ﾘｰﾄﾞｵﾝﾘｰ、対象ｱﾜｰﾄﾞのみ)"},
    // "色分けﾌﾞﾗｳｽﾞ".
    {"Edit35", Says::Hint, "URLを設定する（Enterｷｰでｻｲﾄへｱｸｾｽする）"},
    {"Button33", Says::Text, "▲"},
    {"Button33", Says::Hint, "戻る"},
    {"Button35", Says::Text, "▼"},
    {"Button35", Says::Hint, "進む"},
    {"Button37", Says::Text, "検索"},
    {"Button37", Says::Hint, "検索ｻｲﾄURLにｱｸｾｽする"},
    {"Button36", Says::Text, "色分け"},
    {"Button36", Says::Hint, "色分けを実行する(HTMLまたはTEXT文を対象）"},
    {"Button39", Says::Text, "ﾎｰﾑ"},
    {"Button39", Says::Hint, "ﾎｰﾑURLにｱｸｾｽする"},
    {"Button40", Says::Text, "更新"},
    {"Button40", Says::Hint,
     "現在のURLに再ｱｸｾｽする。 色分け表示は失われます。必要に応じて 【色分け】 ボタンを操作してください。"},
    {"Button34", Says::Text, "閉じる"},
    {"Button34", Says::Hint, "画面を閉じる"},
    {"Button42", Says::Text, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞをﾌﾞﾗｳｽﾞ"},
    {"Button42", Says::Hint, "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰされているﾃｷｽﾄ文字をHTMLﾌｧｲﾙ化し表示を行なう"},
    {"Button43", Says::Text, "編集"},
    {"Button43", Says::Hint, "HTMLﾌｧｲﾙ化したﾌｧｲﾙを編集する"},
    {"Button46", Says::Text, "全選択ｺﾋﾟｰ"},
    {"Button46", Says::Hint, "全選択→ｺﾋﾟｰ でｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします"},
};

// The band boxes of "抽出条件" and of "その他", in band order, with their captions.
const char *const kBandCaptions[] = {"1.9", "3.5", "7",   "10",  "14",   "18",   "21",   "24",
                                     "28",  "50",  "144", "430", "1200", "2400", "5600", "他"};
const char *const kExtractBandBoxes[] = {
    "CheckBox12", "CheckBox13", "CheckBox14", "CheckBox15", "CheckBox16", "CheckBox17", "CheckBox18", "CheckBox25",
    "CheckBox19", "CheckBox20", "CheckBox21", "CheckBox22", "CheckBox23", "CheckBox27", "CheckBox24", "CheckBox26"};
const char *const kShownBandBoxes[] = {
    "CheckBox58", "CheckBox59", "CheckBox60", "CheckBox61", "CheckBox62", "CheckBox63", "CheckBox64", "CheckBox65",
    "CheckBox66", "CheckBox67", "CheckBox68", "CheckBox69", "CheckBox70", "CheckBox71", "CheckBox72", "CheckBox73"};
const std::pair<const char *, const char *> kModeBoxes[] = {
    {"CheckBox11", "CW"},  {"CheckBox3", "SSB"}, {"CheckBox4", "FM"},   {"CheckBox29", "AM"},
    {"CheckBox6", "RTTY"}, {"CheckBox5", "PSK"}, {"CheckBox30", "SSTV"}};

QString U(const char *utf8) { return QString::fromUtf8(utf8); }

// A label's text as it shows: a link label holds its caption in a link.
QString ShownText(const QString &text) {
  return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

QString TextOf(const QWidget *w) {
  if (auto *button = qobject_cast<const QAbstractButton *>(w)) return button->text();
  if (auto *label = qobject_cast<const QLabel *>(w)) return ShownText(label->text());
  return QStringLiteral("(no text: %1)").arg(QString::fromLatin1(w->metaObject()->className()));
}

// The labels of the window that stand for `control`.
QList<QLabel *> LabelsOf(const QWidget *control) {
  QList<QLabel *> labels;
  for (QLabel *label : Main()->findChildren<QLabel *>())
    if (label->buddy() == control) labels << label;
  return labels;
}

QString AccessibleName(QWidget *w) {
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
  return iface ? iface->text(QAccessible::Name) : QString();
}

// The labels a screen reader is told label the control.
QStringList AccessibleLabels(QWidget *w) {
  QStringList labels;
  QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
  if (!iface) return labels;
  for (const auto &[other, relation] : iface->relations(QAccessible::Label)) labels << other->text(QAccessible::Name);
  return labels;
}

QTabWidget *TabsOf(const QWidget *page) {
  for (QWidget *p = page->parentWidget(); p; p = p->parentWidget())
    if (auto *tabs = qobject_cast<QTabWidget *>(p)) return tabs;
  return nullptr;
}

// What the control says of the kind the row reads; the fault, or empty.
QString Fault(const FormText &row) {
  QWidget *w = Main()->findChild<QWidget *>(QString::fromLatin1(row.control));
  if (!w) return QStringLiteral("%1: no such control").arg(QString::fromLatin1(row.control));
  const QString want = U(row.text);
  auto differs = [&](const char *what, const QString &shown) {
    return shown == want ? QString()
                         : QStringLiteral("%1 %2: shows \"%3\", not \"%4\"")
                               .arg(QString::fromLatin1(row.control), QString::fromLatin1(what), shown, want);
  };
  switch (row.says) {
    case Says::Text:
      return differs("text", TextOf(w));
    case Says::Title: {
      auto *group = qobject_cast<QGroupBox *>(w);
      return differs("title", group ? group->title() : QStringLiteral("(not a group)"));
    }
    case Says::Hint:
      return differs("hint", w->toolTip());
    case Says::Name:
      return differs("accessible name", AccessibleName(w));
    case Says::Tab: {
      QTabWidget *tabs = TabsOf(w);
      return differs("tab", tabs ? tabs->tabText(tabs->indexOf(w)) : QStringLiteral("(no tab)"));
    }
    case Says::Label: {
      const QList<QLabel *> labels = LabelsOf(w);
      if (labels.size() != 1) return differs("label", QStringLiteral("(%1 labels)").arg(labels.size()));
      if (const QString f = differs("label", labels[0]->text()); !f.isEmpty()) return f;
      // A combo box says its chosen item as its name; its label is its relation.
      if (qobject_cast<QComboBox *>(w))
        return AccessibleLabels(w).contains(want) ? QString()
                                                  : differs("accessible label", AccessibleLabels(w).join('|'));
      return differs("accessible name", AccessibleName(w));
    }
  }
  return QString();
}

// The page tabs, groups and labels that hold a control, outermost first: where a user
// finds it.
QStringList PlaceOf(const QWidget *control) {
  QStringList place;
  for (const QLabel *label : LabelsOf(control)) place << label->text();
  for (const QWidget *w = control; w && w != Main(); w = w->parentWidget()) {
    if (auto *group = qobject_cast<const QGroupBox *>(w)) place.prepend(group->title());
    const QWidget *parent = w->parentWidget();
    if (parent && qobject_cast<const QStackedWidget *>(parent))
      if (QTabWidget *tabs = TabsOf(w)) place.prepend(tabs->tabText(tabs->indexOf(const_cast<QWidget *>(w))));
  }
  return place;
}

QString ActionText(const char *menu, const char *textStart) {
  for (QAction *action : C<QMenu>(menu)->actions())
    if (action->text().startsWith(U(textStart))) return action->text();
  return QString();
}

// The rows of the help page's tables: the text of each cell, tags removed.
QList<QStringList> HelpTableRows(const QString &html) {
  QList<QStringList> rows;
  static const QRegularExpression row(QStringLiteral("<tr>(.*?)</tr>"), QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression cell(QStringLiteral("<t[dh]>(.*?)</t[dh]>"),
                                       QRegularExpression::DotMatchesEverythingOption);
  for (auto r = row.globalMatch(html); r.hasNext();) {
    QStringList cells;
    for (auto c = cell.globalMatch(r.next().captured(1)); c.hasNext();)
      cells << QTextDocumentFragment::fromHtml(c.next().captured(1)).toPlainText();
    rows << cells;
  }
  return rows;
}

// The part of the help page under the heading with `id`, to the next heading of its
// level or above.
QString HelpSection(const QString &html, const char *id) {
  const qsizetype start = html.indexOf(QStringLiteral("id=\"%1\"").arg(QString::fromLatin1(id)));
  if (start < 0) return QString();
  static const QRegularExpression nextHeading(QStringLiteral("<h[1-3] "));
  const qsizetype end = html.indexOf(nextHeading, start);
  return html.mid(start, end < 0 ? -1 : end - start);
}

// The placeholders a label explains and what it says of each: "・%%C%%  ｱﾜｰﾄﾞｺｰﾄﾞ、 %%N%% ..."
// gives %%C%% "ｱﾜｰﾄﾞｺｰﾄﾞ" and %%N%% ...
QList<std::pair<QString, QString>> PlaceholdersOf(const QString &label) {
  QList<std::pair<QString, QString>> out;
  static const QRegularExpression explained(QStringLiteral("(%%[A-Z]%%)\\s+(.+?)\\s*(?=[、(（）]|%%|$)"));
  for (auto m = explained.globalMatch(label); m.hasNext();) {
    const QRegularExpressionMatch one = m.next();
    out << std::pair{one.captured(1), one.captured(2)};
  }
  return out;
}

}  // namespace

class FormTextsTest : public QObject {
  Q_OBJECT

 private:
  EngineTempDir folder_;

 private slots:
  void initTestCase() {
    QVERIFY(folder_.isValid());
    ProgramFolder::Set(folder_.path());
    SetProgressFullPauseMs(0);
    SetMessageDlgHook(&AnswerOk);
    QAccessible::setActive(true);
    Windows().MakeMainWindow();
    Main()->StartupCopyTimer().stop();
  }

  void everyTextIsSpelledAsItIsKnown() {
    QStringList faults;
    for (const FormText &row : kFormTexts)
      if (const QString f = Fault(row); !f.isEmpty()) faults << f;
    for (size_t i = 0; i < std::size(kBandCaptions); ++i) {
      for (const char *box : {kExtractBandBoxes[i], kShownBandBoxes[i]})
        if (const QString f = Fault({box, Says::Text, kBandCaptions[i]}); !f.isEmpty()) faults << f;
      if (const QString f = Fault({kExtractBandBoxes[i], Says::Hint, "ﾊﾞﾝﾄﾞを指定"}); !f.isEmpty()) faults << f;
      if (const QString f = Fault({kShownBandBoxes[i], Says::Hint, kShownBandHint}); !f.isEmpty()) faults << f;
    }
    for (const auto &[box, caption] : kModeBoxes) {
      if (const QString f = Fault({box, Says::Text, caption}); !f.isEmpty()) faults << f;
      if (const QString f = Fault({box, Says::Hint, "ﾓｰﾄﾞを指定"}); !f.isEmpty()) faults << f;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  // Each edit of "Remarks転記" has a name of its own; the template's tells what its
  // placeholders become, as the labels under it do.
  void theRemarksTemplateIsExplained() {
    QStringList names;
    for (const char *edit : {"Edit42", "Edit43", "Edit44", "Edit45"}) names << AccessibleName(C(edit));
    names.removeDuplicates();
    QCOMPARE(names.size(), 4);
    QStringList explained;
    for (const char *label : {"Label_ScriptP", "Label_ScriptQ", "Label_ScriptJ", "Label_ScriptC", "Label_ScriptS"})
      for (const auto &[placeholder, words] : PlaceholdersOf(C<QLabel>(label)->text())) explained << placeholder;
    // A screen reader says the labels with the template.
    QAccessibleInterface *templateEdit = QAccessible::queryAccessibleInterface(C("Edit42"));
    QVERIFY(templateEdit);
    for (const char *label : {"Label_ScriptP", "Label_ScriptQ", "Label_ScriptJ", "Label_ScriptC", "Label_ScriptS"})
      QVERIFY2(templateEdit->text(QAccessible::Description).contains(C<QLabel>(label)->text().trimmed()), label);
    // Every placeholder of the design's template is explained, and the labels explain
    // no other.
    static const QRegularExpression placeholder(QStringLiteral("%%[A-Z]%%"));
    QStringList used;
    for (auto m = placeholder.globalMatch(C<QLineEdit>("Edit42")->text()); m.hasNext();) used << m.next().captured();
    used.removeDuplicates();
    for (const QString &p : used) QVERIFY2(explained.contains(p), qPrintable(p));
    QCOMPARE(explained.size(), 9);  // P Q J G C N A S E
  }

  // On every page each box a user types into or reads (text boxes, date pickers, text views)
  // is heard by a name of its own: none shares its name with another box of the page. A
  // box without a label is named by the title of its group, which tells no two boxes of a
  // group apart (four boxes of "抽出条件" were all "[２]　検索ﾜｰﾄﾞ").
  void everyBoxOfAPageHasANameOfItsOwn() {
    QList<QWidget *> pages;
    for (QTabWidget *tabs : {C<QTabWidget>("PageControl1"), C<QTabWidget>("PageControl2")})
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->widget(i) != Main()->Pages().settingsPage) pages << tabs->widget(i);
    QStringList faults;
    int boxes = 0;
    for (QWidget *page : pages) {
      QMap<QString, QStringList> byName;
      for (QWidget *w : page->findChildren<QWidget *>()) {
        const bool box = qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
                         qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QTextEdit *>(w);
        // The edit inside a date picker or a combo box is heard as the picker or the box.
        const bool part =
            qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget());
        if (!box || part || !w->isVisibleTo(page)) continue;
        ++boxes;
        const QString name = AccessibleName(w);
        byName[name] << w->objectName();
      }
      for (auto it = byName.cbegin(); it != byName.cend(); ++it)
        if (it.value().size() > 1 || it.key().trimmed().isEmpty())
          faults << QStringLiteral("%1: \"%2\"").arg(it.value().join(QStringLiteral(", ")), it.key());
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY2(boxes > 30, qPrintable(QString::number(boxes)));
  }

  // A text that sends the user somewhere names the place as the window titles it: the
  // tab of the page, the group and the label that hold the control it means.
  void namedPlacesAreFound() {
    const struct {
      const char *from;     // where the text stands
      QString text;         // the text, read from the window
      const char *names;    // the place as the text names it
      const char *control;  // the control it means
      QStringList place;    // its place in the window
    } references[] = {
        {"BitBtn1's hint",
         C("BitBtn1")->toolTip(),
         "設定・その他・[5] ﾎｰﾑ",
         "Edit39",
         {U(" 設定 "), U("その他"), U("[5] ﾎｰﾑ"), U("初期URL")}},
        {"the start date's menu",
         C<QAction>("N551")->text(),
         "抽出条件[5]",
         "DatePicker3",
         {U(" 設定 "), U("抽出条件"), U("[5] 表示・起動時の対象期間")}},
        {"the colour browser's menu",
         ActionText("PopupMenu6", "( &F )"),
         "検索ｻｲﾄ",
         "Edit16",
         {U(" 設定 "), U("その他"), U("[４] Webﾌﾞﾗｳｽﾞ"), U("検索ｻｲﾄ")}},
        {"the colour browser's menu",
         ActionText("PopupMenu6", "( &C )"),
         "色分け",
         "Edit19",
         {U(" 設定 "), U("その他"), U("[４] Webﾌﾞﾗｳｽﾞ"), U("色分け")}},
        {"the colour browser's menu",
         ActionText("PopupMenu6", "( &H )"),
         "ﾎｰﾑ",
         "Edit39",
         {U(" 設定 "), U("その他"), U("[5] ﾎｰﾑ"), U("初期URL")}},
        {"Button40's hint", C("Button40")->toolTip(), "【色分け】", "Button36", {U("色分けﾌﾞﾗｳｽﾞ")}},
    };
    for (const auto &r : references) {
      const QString where = QString::fromLatin1(r.from) + ": \"" + r.text + "\"";
      QVERIFY2(r.text.contains(U(r.names)), qPrintable(where));
      QCOMPARE(PlaceOf(C(r.control)), r.place);
      // Each part of the place the text names is a part of the control's place, as the
      // window spells it (the tab " 設定 " without its blanks).
      QStringList named = U(r.names).split(QRegularExpression(QStringLiteral("[・]")));
      for (QString part : named) {
        part.remove(QStringLiteral("【")).remove(QStringLiteral("】"));
        if (part == U("抽出条件[5]")) {
          QVERIFY2(r.place.contains(U("抽出条件")) && r.place.last().startsWith(U("[5]")), qPrintable(where));
          continue;
        }
        bool found = part == TextOf(C(r.control)).trimmed();
        for (const QString &p : r.place) found = found || p.trimmed() == part || p.endsWith(part);
        QVERIFY2(found, qPrintable(where + " names \"" + part + "\""));
      }
    }
  }

  // "更新" of the Turbo HAMLOG folder while no award definitions are loaded asks for the
  // award file "at the lower left" of its page: the group it names stands there.
  void theAwardFileReminderFindsItsGroup() {
    Main()->show();
    Main()->resize(1280, 720);
    QWidget *files = Main()->Pages().filesPage;
    ShowControl(files);
    C<QTabWidget>("PageControl1")->setCurrentWidget(Main()->Pages().settingsPage);
    MessagesShown().clear();
    QTest::mouseClick(C<QPushButton>("Button31"), Qt::LeftButton);
    const QStringList reminders = MessagesShown().filter(U("左下"));
    QCOMPARE(reminders.size(), 1);
    static const QRegularExpression quoted(QStringLiteral("「([^」]+)」"));
    const QString named = quoted.match(reminders[0]).captured(1);
    QCOMPARE(named, U("[２] ｱﾜｰﾄﾞ運用地"));
    QTRY_VERIFY(files->isVisible());
    const QGroupBox *target = nullptr;
    QList<QRect> groups;  // the page's outer groups, in the page's coordinates
    for (const QGroupBox *group : files->findChildren<QGroupBox *>()) {
      if (!group->isVisible() || qobject_cast<QGroupBox *>(group->parentWidget())) continue;
      groups << QRect(group->mapTo(files, QPoint(0, 0)), group->size());
      if (group->title() == named) target = group;
    }
    QVERIFY2(target, qPrintable(named));
    const QRect at(target->mapTo(files, QPoint(0, 0)), target->size());
    for (const QRect &other : groups) {
      QVERIFY(at.left() <= other.left());
      if (other.left() == at.left()) QVERIFY(at.bottom() >= other.bottom());
    }
  }

  // The help names the settings as the labels do: each address of "[４] Webﾌﾞﾗｳｽﾞ" and
  // the start address of "[5] ﾎｰﾑ" under the label's words, and each placeholder of the
  // Remarks template with what the labels say of it.
  void theHelpNamesTheSettingsAsTheLabelsDo() {
    const QString html = QString::fromUtf8(HelpPageContent());
    QVERIFY(!html.isEmpty());
    const QList<QStringList> otherRows = HelpTableRows(HelpSection(html, "settings-other"));
    for (const char *edit : {"Edit15", "Edit16", "Edit34", "Edit17", "Edit19", "Edit39"}) {
      const QList<QLabel *> labels = LabelsOf(C(edit));
      QVERIFY2(labels.size() == 1, edit);
      const QString label = labels[0]->text();
      const bool named = std::any_of(otherRows.begin(), otherRows.end(), [&](const QStringList &row) {
        return !row.isEmpty() && row[0].startsWith(label);
      });
      QVERIFY2(named, qPrintable(label));
    }
    for (const char *group : {"GroupBox10", "GroupBox_Home", "GroupBox8"})
      QVERIFY2(HelpSection(html, "settings-other").contains(C<QGroupBox>(group)->title()), group);

    const QList<QStringList> remarksRows = HelpTableRows(HelpSection(html, "settings-remarks"));
    QVERIFY(!remarksRows.isEmpty());
    int explained = 0;
    for (const char *label : {"Label_ScriptP", "Label_ScriptQ", "Label_ScriptJ", "Label_ScriptC", "Label_ScriptS"})
      for (const auto &[placeholder, words] : PlaceholdersOf(C<QLabel>(label)->text())) {
        const bool named = std::any_of(remarksRows.begin(), remarksRows.end(), [&](const QStringList &row) {
          return row.size() == 2 && row[0].contains(placeholder) && row[1].contains(words);
        });
        QVERIFY2(named, qPrintable(placeholder + " " + words));
        ++explained;
      }
    QCOMPARE(explained, 9);
  }

  void cleanupTestCase() { Windows().DestroyAll(); }
};

QTEST_MAIN(FormTextsTest)
#include "test_form_texts.moc"
