// The program's report lists, named once for every part that says which list it means:
// the columns and models of the lists, the jumps between the three result lists, the
// code order of a tally list's sort and the row a colour browse collects from.
#pragma once

enum class ReportList {
  Daily,                   // ListView1, the daily tally by operating place
  Qso,                     // ListView2, the QSO list
  Place,                   // ListView3, the tally by operating place
  LogMonitor,              // ListView7, the imported logbook
  MasterMonitor,           // ListView8, the imported QTH master
  RoadStationDefinitions,  // ListView_MCSV_RS
  AwardDefinitions,        // ListView_MCSV
};
