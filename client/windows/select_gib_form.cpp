/*
 * Builds the picker's window in code and fills its table with text copied from the games, so the
 * list passed in is not needed afterwards. The table is not sorted, so a row number is also the
 * index in that list. The OK button and a double click run the same slot, which judges a game by
 * the cells of its row. Column widths are fitted on each showing and again after a language
 * switch, since the titles' widths may change.
 */
#include "select_gib_form.h"

#include "message_boxes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Tovel {

namespace {

constexpr int WINDOW_WIDTH = 756;
constexpr int WINDOW_HEIGHT = 464;

enum Column { COL_NO, COL_CHO, COL_HAN, COL_CHO_SETUP, COL_HAN_SETUP, COL_TIME, COL_MOVES, COL_RESULT, COL_DATE,
              COL_EVENT, COLUMN_COUNT };
// These add up to 780, more than the window's 756, so FitColumns always has to narrow something.
constexpr int COLUMN_WIDTHS[COLUMN_COUNT] = {30, 120, 120, 60, 60, 45, 45, 85, 95, 120};

QString Tr(const char* context, const char* source) { return QCoreApplication::translate(context, source); }

}  // namespace

SelectGibForm::SelectGibForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("fmSelectGib"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(WINDOW_WIDTH, WINDOW_HEIGHT);
  ShowMessage = [this](const QString& text) {
    ShowPlainMessage(this, Tr("uselectgib", "Tovel Janggi"), text, QMessageBox::Information);
  };

  sgGames = new QTableWidget(0, COLUMN_COUNT, this);
  sgGames->setObjectName(QStringLiteral("sgGames"));
  sgGames->setSelectionBehavior(QAbstractItemView::SelectRows);
  sgGames->setSelectionMode(QAbstractItemView::SingleSelection);
  sgGames->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With the scroll bar always there, the viewport keeps its width whatever the number of games,
  // so widths fitted on showing stay right.
  sgGames->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  sgGames->setTextElideMode(Qt::ElideRight);
  sgGames->verticalHeader()->hide();
  sgGames->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  sgGames->horizontalHeader()->setStretchLastSection(true);
  for (int c = 0; c < COLUMN_COUNT; ++c) sgGames->setColumnWidth(c, COLUMN_WIDTHS[c]);
  connect(sgGames, &QTableWidget::cellDoubleClicked, this, [this](int, int) { bnOkClick(); });

  bnOk = new QPushButton(this);
  bnOk->setObjectName(QStringLiteral("bnOk"));
  bnOk->setDefault(true);
  connect(bnOk, &QPushButton::clicked, this, &SelectGibForm::bnOkClick);
  bnCancel = new QPushButton(this);
  bnCancel->setObjectName(QStringLiteral("bnCancel"));
  connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(bnOk);
  buttons->addWidget(bnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(sgGames);
  layout->addLayout(buttons);

  RetranslateUi();
}

SelectGibForm::~SelectGibForm() = default;

void SelectGibForm::RetranslateUi() {
  setWindowTitle(tr("Select a game"));
  sgGames->setHorizontalHeaderLabels({tr("No"), tr("Cho"), tr("Han"), tr("ChoSetup"), tr("HanSetup"), tr("Time"),
                                      tr("Moves"), tr("Result"), tr("Date"), tr("Event")});
  bnOk->setText(tr("OK"));
  bnCancel->setText(tr("Cancel"));
  FitColumns();
}

// Every column is at least as wide as its design and its title; the table
// fits the window by narrowing the players and the event, whose cells end in
// an ellipsis, never below their titles.
void SelectGibForm::FitColumns() {
  // Before the window is shown the viewport does not have its final width; showEvent calls this
  // again once it has. The constructor's call ends here.
  if (!isVisible()) return;
  QHeaderView* header = sgGames->horizontalHeader();
  int widths[COLUMN_COUNT];
  int titles[COLUMN_COUNT];
  int total = 0;
  for (int c = 0; c < COLUMN_COUNT; ++c) {
    titles[c] = header->sectionSizeHint(c);
    widths[c] = std::max(COLUMN_WIDTHS[c], titles[c]);
    total += widths[c];
  }
  const int available = sgGames->viewport()->width();
  const int elastic[] = {COL_CHO, COL_HAN, COL_EVENT};
  for (int pass = 0; pass < 3 && total > available; ++pass) {
    int slack = 0;
    for (int c : elastic) slack += widths[c] - titles[c];
    // Nothing is left to narrow, and slack is the divisor below. The table then stays wider than
    // its viewport.
    if (slack <= 0) break;
    const int excess = std::min(total - available, slack);
    for (int c : elastic) {
      // Each column gives up a share in proportion to its room, rounded up so that one pass
      // reaches the goal. With total 780, available 720 and rooms of 90, 90 and 80, slack is 260
      // and excess 60: the cuts are 21, 21 and 19, leaving 719. The stretched last column takes up
      // the spare pixel.
      const int cut = std::min(widths[c] - titles[c], (excess * (widths[c] - titles[c]) + slack - 1) / slack);
      widths[c] -= cut;
      total -= cut;
    }
  }
  for (int c = 0; c < COLUMN_COUNT; ++c) sgGames->setColumnWidth(c, widths[c]);
}

void SelectGibForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Applies the pending layout now, so that the viewport width read next is the final one.
  layout()->activate();
  FitColumns();
}

void SelectGibForm::ApplyTexts() {}

void SelectGibForm::SetGames(const std::vector<GIB>& games) {
  sgGames->clearContents();
  sgGames->setRowCount(static_cast<int>(games.size()));
  for (int row = 0; row < static_cast<int>(games.size()); ++row) {
    const GIB& g = games[size_t(row)];
    const QString cells[COLUMN_COUNT] = {QString::number(row + 1), g.ChoPlayer, g.HanPlayer, g.ChoSetup, g.HanSetup,
                                         g.TimeLimit, g.MoveCount, g.Result, g.Date, g.Event};
    for (int c = 0; c < COLUMN_COUNT; ++c) sgGames->setItem(row, c, new QTableWidgetItem(cells[c]));
  }
  // Also replaces a selection left from an earlier use. An empty list selects nothing, so
  // SelectedGame gives -1 and OK does nothing.
  if (!games.empty()) sgGames->selectRow(0);
}

int32_t SelectGibForm::SelectedGame() const {
  const QList<QTableWidgetSelectionRange> ranges = sgGames->selectedRanges();
  if (ranges.isEmpty()) return -1;
  // Selection is by single whole rows, so the first range is the one selected row.
  return ranges.first().topRow();
}

void SelectGibForm::bnOkClick() {
  const int row = SelectedGame();
  if (row < 0) return;
  const auto cell = [this, row](int column) {
    const QTableWidgetItem* item = sgGames->item(row, column);
    return item ? item->text() : QString();
  };
  if (!cell(COL_CHO_SETUP).isEmpty() && !cell(COL_HAN_SETUP).isEmpty()) {
    accept();
    return;
  }
  ShowMessage(Tr("uselectgib", "Sorry. Handicapped game is not supported yet."));
}

void SelectGibForm::changeEvent(QEvent* event) {
  // A language event may arrive before the constructor has made the controls; bnOk is still null
  // then, and the texts are set at the constructor's end.
  if (event->type() == QEvent::LanguageChange && bnOk) {
    RetranslateUi();
    ApplyTexts();
  }
  QDialog::changeEvent(event);
}

}  // namespace Tovel
