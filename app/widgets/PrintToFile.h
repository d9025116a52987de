// A print into the PDF file that the print dialog names, written as the program writes
// every file the user chooses: whole or not at all, the old file kept on any failure and
// the failure said. Qt's printer opens the file it prints into itself, and a write that
// the disk refuses part-way (full, or past a size limit) goes unnoticed there: the printer
// ends as if all went well over a file cut short, and its PDF writer, which keeps the
// failure, writes nothing more for the rest of its life (every later print an empty
// file). So each print to a file gets a printer of its own, set up as the dialog's, which
// prints into a new file beside the chosen name (FileWriter); the new file takes the name
// only when it ends with the PDF's trailer.
//
//   if (PrintToFile::PrintsToFile(dialogPrinter)) {
//     PrintToFile file(dialogPrinter);
//     if (!file.Open()) return say(file.Message());
//     bool printed = print(file.Printer());
//     if (!file.Finish(printed)) say(file.Message());
//   }
#pragma once

#include <QString>
#include <memory>

class FileWriter;
class QPrinter;

class PrintToFile {
 public:
  // Whether the printer prints into a file: PDF output with a file name.
  static bool PrintsToFile(const QPrinter &printer);

  // `chosen`: the printer as the print dialog set it up; it is read, never printed on.
  explicit PrintToFile(const QPrinter &chosen);
  ~PrintToFile();
  PrintToFile(const PrintToFile &) = delete;
  PrintToFile &operator=(const PrintToFile &) = delete;

  // Makes the new file and the printer that prints into it. False when the name cannot
  // take a file (it names no file, a read-only file, a missing folder): Message says why,
  // and whether the name is no file (NotAFile).
  bool Open();
  bool NotAFile() const { return notAFile_; }
  // The printer of this print, after Open.
  QPrinter &Printer() { return *printer_; }
  // After the print (`printed`: the printer started and ended): the new file takes the
  // chosen name when it is whole; false otherwise, the name then holds what it held.
  bool Finish(bool printed);
  QString Message() const { return message_; }

 private:
  QString FailedText(const QString &reason) const;

  const QPrinter &chosen_;
  QString path_;
  QString temporary_;  // the new file the printer prints into
  bool existed_ = false;
  bool notAFile_ = false;
  std::unique_ptr<FileWriter> file_;
  std::unique_ptr<QPrinter> printer_;
  QString message_;
};
