// Page "MCSV原本" (TabSheet9): the kept lines of the road-station definition file (Memo1)
// and of the award definition file (Memo5).
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class McsvSourcePage;
}
struct DefinitionSheetState;

class McsvSourcePage : public QWidget {
  Q_OBJECT
 public:
  explicit McsvSourcePage(QWidget *parent = nullptr);
  ~McsvSourcePage() override;

  // Both memos show the lines the definitions were read from.
  void ShowDefinitionLines(const DefinitionSheetState &definitions);

 private:
  std::unique_ptr<Ui::McsvSourcePage> ui_;
};
