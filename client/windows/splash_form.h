// The splash window shown while the program creates its other windows. Its
// display time starts when it is first shown and lasts 3 seconds, so that it
// stays that long however fast the start-up is; the program waits for it
// (DisplayTimeOver, or WaitUntilDisplayTimeOver) and then deletes it.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

namespace Tovel {

constexpr int SPLASH_DISPLAY_TIME_MS = 3000;

class SplashForm : public QWidget {
  Q_OBJECT
 public:
  // imagesFolder holds "splash.png"; without it a plain picture is drawn.
  explicit SplashForm(const QString& imagesFolder, QWidget* parent = nullptr);
  ~SplashForm() override;

  // True once the display time has passed since the first showing.
  bool DisplayTimeOver() const { return done_; }
  // The display time in milliseconds, counted from the first showing;
  // tests shorten it. Takes effect when set before that showing.
  void SetDisplayTime(int ms) { displayTimeMs_ = ms; }
  // Shows the window when it is not shown yet, then runs the event loop
  // until the display time is over or the application quits.
  void WaitUntilDisplayTimeOver();

 signals:
  void DisplayTimeIsOver();

 private slots:
  void Timer1Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void FormCreate(const QString& imagesFolder);
  void FormShow();
  void RetranslateUi();

  bool done_ = false;
  bool shown_ = false;
  int displayTimeMs_ = SPLASH_DISPLAY_TIME_MS;

  // Controls, named as the window's design names them.
  QWidget* Panel1 = nullptr;
  QLabel* Image1 = nullptr;
  QLabel* laEnglishTitle = nullptr;
  QLabel* laEnglishSubtitle = nullptr;
  QLabel* laReleaseDate = nullptr;
  QTimer* Timer1 = nullptr;
};

}  // namespace Tovel
