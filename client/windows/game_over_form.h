// The outcome window shown when a game ends: a picture filling the window
// with the result written over its plain left part ("Cho won", "Han won" or
// "Draw", each in its own colour) and an OK button.
#pragma once

#include <QColor>
#include <QDialog>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace Tovel {

// Result codes of the outcome window.
constexpr int32_t RESULT_HAN_WON = 0;
constexpr int32_t RESULT_CHO_WON = 1;
constexpr int32_t RESULT_DRAW = 2;

// The result text in the interface language and its colour: 1 Cho won,
// 0 Han won, any other code a draw.
struct ResultLook {
  QString Text;
  QColor Colour;
};
ResultLook ResultLookOf(int32_t code);

// The face the result is written in: the first Korean serif face hasFamily
// knows, or an empty text for the default font.
QString ResultFontFamily(const std::function<bool(const QString& family)>& hasFamily);

class GameOverForm : public QDialog {
  Q_OBJECT
 public:
  // imagesFolder holds "gameover.png"; without it a plain picture is drawn.
  explicit GameOverForm(const QString& imagesFolder, QWidget* parent = nullptr);
  ~GameOverForm() override;

  // Stores the result code and shows its text.
  void SetResult(int32_t code);
  int32_t ResultCode() const { return resultCode_; }
  // Writes the result text again in the interface language.
  void ApplyTexts();

 public slots:
  // Escape closes the window as OK does: there is nothing to cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate(const QString& imagesFolder);
  void RetranslateUi();
  void ResizeResultImage();
  void ShowResultText();

  int32_t resultCode_ = RESULT_DRAW;
  QImage picture_;   // the unscaled picture

  // Controls, named as the window's design names them.
  QLabel* imgResult = nullptr;
  QLabel* laResult = nullptr;
  QPushButton* bbnOk = nullptr;
};

}  // namespace Tovel
