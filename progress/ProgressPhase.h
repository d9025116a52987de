// The phases of the long steps as the progress panel knows them: each phase shows its own
// texts (what is being done, the step line), and every step that reports names its phase.
#pragma once

enum ProgressPhase : int {
  kPhaseAwardFileAtStart = 0,          // the award file read at start-up or on request
  kPhaseTallyStart = 1,                // "集計開始..."
  kPhaseTallyRoadStations = 2,         // the same texts, once the road stations are reset
  kPhaseAwardTally = 3,                // "アワード 集計 ..."
  kPhaseRoadStationTally = 4,          // "道の駅 集計 ..."
  kPhaseNotOperated = 5,               // "未運用地の処理 ..."
  kPhaseDataTally = 6,                 // "データー集計 ..."
  kPhaseTallyFinished = 7,             // "集計を完了しました" (the J-Cluster run)
  kPhaseLogRead = 8,                   // "ログデーター読み取り ..."
  kPhaseLogReadMore = 9,               // the same texts
  kPhaseSheets = 10,                   // "集計表作成 ..."
  kPhaseAwardSheetFirst = 11,          // "集計表作成 ( アワード 1/2 ) ..."
  kPhaseRoadStationSheetFirst = 12,    // "集計表作成 ( 道の駅 1/2 ) ..."
  kPhasePlaceSheet = 13,               // "集計表作成 ( 運用地別 ) ..."
  kPhaseDone = 14,                     // "集計を完了しました"
  kPhaseCallGroups = 91,               // "データー集計 ...": equal calls grouped, rows numbered
  kPhaseCallSequence = 92,             // the same texts: each call's running number
  kPhaseCallCountTexts = 93,           // the same texts: the count columns written
  kPhaseLogbookImport = 101,           // the logbook read into its table
  kPhaseMasterImport = 102,            // the QTH master read into its table
  kPhaseStartupFinishing = 103,        // "未運用地の表示リスト作成 ..."
  kPhaseAwardSheetSecond = 111,        // "集計表作成 ( アワード 2/2 ) ..."
  kPhaseRoadStationSheetSecond = 121,  // "集計表作成 ( 道の駅 2/2 ) ..."
  kPhaseCacheDailyTally = 200,         // the start-up cache files, one phase each (200-210)
  kPhaseCacheQsoRows = 201,
  kPhaseCachePlaceTally = 202,
  kPhaseCacheRoadStations = 203,
  kPhaseCacheAwards = 204,
  kPhaseCacheRoadStationLines = 205,
  kPhaseCacheAwardLines = 206,
  kPhaseCacheAwardSheet = 207,
  kPhaseCacheAreaSheet = 208,
  kPhaseCacheLogTable = 209,
  kPhaseCacheMasterTable = 210,
  kPhaseRoadStationFile = 303,  // "道の駅ファイル　　読み取り ..."
  kPhaseAwardFile = 304,        // "アワードファイル　読み取り ..."
};

// The stage numbers of the reports (ProgressReport::stage) that are not numbered as their
// phase (a tally's stages are: kPhaseTallyStart, kPhaseAwardTally ... kPhaseDone; the
// start-up cache's are its file numbers): the steps of loading the definition files and
// of the start-up load's end. The panel's debug line shows them ("%02d ..."), so each
// step keeps its own number.
enum ProgressStage : int {
  kStageLogbookImport = 50,        // the logbook read into its table
  kStageMasterImport = 60,         // the QTH master read into its table
  kStageRoadStationFileLoad = 70,  // the road-station file loaded at start-up
  kStageRoadStationLines = 71,     // its lines parsed
  kStageAwardFileLoad = 72,        // the award file loaded at start-up
  kStageRoadStationIndex = 73,     // the road stations indexed by prefecture
  kStageAwardLinesTaken = 79,      // the award file's lines of the award symbol taken
  kStageAwardLines = 80,           // those lines parsed
  kStageAwardIndex = 81,           // the awards indexed by prefecture
  kStageAwardFileLoaded = 82,      // the award file's load at start-up done
  kStageStartupFinishing = 83,     // the prefecture list built as the start-up load ends
};

// One report to the progress panel (ShowProgress). A new stage starts where the end
// percentage of the stage before left off, and the bar moves from there toward the
// stage's end percentage, step by step; it never moves back.
struct ProgressReport {
  int stage = 0;       // the stage number
  int endPercent = 0;  // the bar's position at the stage's last step (two values are special)
  int step = 0;        // the steps done, counted from 1
  int steps = 0;       // the steps of the stage; 0 leaves the bar where it is
  int phase = 0;       // the ProgressPhase whose texts the panel shows
};

// In any field: the last value given for that field that was neither this value nor
// the one below.
constexpr int kProgressLastValue = -1;
// In any field: this value for this report only; the panel does not remember it.
constexpr int kProgressThisReportOnly = -999;

// As the end percentage: resets the bar and shows the panel (the rest of the main
// window disabled until it hides again).
constexpr int kProgressShowPanel = 0;
// As the end percentage, the value for this report only hides the panel and does
// nothing else.
constexpr int kProgressHidePanel = kProgressThisReportOnly;
