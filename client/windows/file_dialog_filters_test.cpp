// The file dialogs' filters: the classic "text|patterns" pairs become filters
// whose patterns a dialog really applies.
#include "file_dialog_filters.h"

#include <QFileDialog>
#include <QFileSystemModel>

#include <gtest/gtest.h>

namespace Tovel {
namespace {

// The patterns a dialog applies for the first filter of filterText.
QStringList AppliedPatterns(const QString& filterText) {
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(filterText);
  const QFileSystemModel* model = dialog.findChild<QFileSystemModel*>();
  return model ? model->nameFilters() : QStringList{"no model"};
}

TEST(FileDialogFilters, PairsBecomeFiltersWithBlankSeparatedPatterns) {
  struct Case {
    const char* pairs;
    const char* filter;
  };
  const Case cases[] = {
      {"Janggi FEN files (*.fen)|*.fen", "Janggi FEN files (*.fen)"},
      {"FEN|*.fen|All files (*)|*", "FEN (*.fen);;All files (*)"},
      {"All Janggi files (*.pgn;*.gib)|*.pgn;*.gib|GIB (*.gib)|*.gib", "All Janggi files (*.pgn *.gib);;GIB (*.gib)"},
      {"Two (*.a; *.b)|*.a; *.b", "Two (*.a *.b)"},
      {"Only words|", "Only words"},
  };
  for (const Case& c : cases) EXPECT_EQ(FileDialogFilter(c.pairs), c.filter) << c.pairs;
}

TEST(FileDialogFilters, DialogsApplyEveryPatternOfTheFirstFilter) {
  EXPECT_EQ(AppliedPatterns(RecordLoadFilter()), QStringList({"*.pgn", "*.gib"}));
  EXPECT_EQ(AppliedPatterns(RecordSaveFilter()), QStringList({"*.pgn"}));
  EXPECT_EQ(AppliedPatterns(FenFileFilter()), QStringList({"*.fen"}));
}

}  // namespace
}  // namespace Tovel
