// The GIB game picker: its rows, the selection and the refusal of a
// handicapped game.
#include "select_gib_form.h"

#include <gtest/gtest.h>

#include <QTableWidget>

#include <vector>

namespace Tovel {
namespace {

TEST(GibPicker, RowsSelectionAndTheHandicapRefusal) {
  std::vector<GIB> games(3);
  for (int i = 0; i < 3; ++i) {
    games[size_t(i)].ChoPlayer = QString("Cho %1").arg(i + 1);
    games[size_t(i)].ChoSetup = "마상마상";
    games[size_t(i)].HanSetup = "상마상마";
  }
  // An empty HanSetup is what makes the middle game the handicapped one; the two around it stay
  // playable.
  games[1].HanSetup.clear();
  SelectGibForm form;
  QStringList messages;
  // Collects the texts in place of a message box, so the refusal can be compared and nothing waits
  // for a click.
  form.ShowMessage = [&](const QString& text) { messages << text; };
  form.SetGames(games);
  auto* grid = form.findChild<QTableWidget*>("sgGames");
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(0, 0)->text(), "1");
  EXPECT_EQ(grid->item(2, 0)->text(), "3");
  EXPECT_EQ(grid->item(2, 1)->text(), "Cho 3");
  EXPECT_EQ(grid->horizontalHeaderItem(9)->text(), "Event");
  EXPECT_EQ(form.SelectedGame(), 0);

  // Refusing row 1 must leave the form usable: the message is recorded, the result is not
  // Accepted, and the same form goes on to row 2.
  grid->selectRow(1);
  form.bnOkClick();
  EXPECT_EQ(messages, QStringList{"Sorry. Handicapped game is not supported yet."});
  EXPECT_NE(form.result(), QDialog::Accepted);

  grid->selectRow(2);
  form.bnOkClick();
  // Row 2 has both setups, so OK accepts it, and SelectedGame gives the row's index in the list
  // passed to SetGames.
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(form.SelectedGame(), 2);
  EXPECT_EQ(form.windowTitle(), "Select a game");
  EXPECT_EQ(form.size(), QSize(756, 464));
}

}  // namespace
}  // namespace Tovel
