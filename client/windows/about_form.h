// The about window: the program's picture, name, description and build
// date, an overview and a credits page, and a link to the documentation that
// ships with the program.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace Tovel {

// The release date as the windows show it, "2026.10.26".
QString ReleaseDateText();
// The documentation beside the program (programFolder + "/README.md").
QString DocumentationFile(const QString& programFolder);

class AboutForm : public QDialog {
  Q_OBJECT
 public:
  // imagesFolder holds "about.png"; without it a plain picture is drawn.
  // The link opens documentationFile; without that file there is no link.
  explicit AboutForm(const QString& imagesFolder, const QString& documentationFile = QString(),
                     QWidget* parent = nullptr);
  ~AboutForm() override;

  // Sets the build-date line and both pages' texts in the interface language.
  void ApplyTexts();

  // Opens an address (a file's URL) with the system's viewer; tests replace it.
  std::function<void(const QString& address)> OpenWebPage;

 public slots:
  void stHomePageClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate(const QString& imagesFolder);
  void RetranslateUi();
  void ResizeAboutImage();

  QImage picture_;   // the unscaled picture
  QString documentationFile_;

  // Controls, named as the window's design names them.
  QLabel* Image1 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* laDescription = nullptr;
  QLabel* laReleaseDate = nullptr;
  QTabWidget* pcAbout = nullptr;
  QWidget* tsOverview = nullptr;
  QWidget* tsCredits = nullptr;
  QPlainTextEdit* mVersion = nullptr;
  QPlainTextEdit* mCredits = nullptr;
  QLabel* stHomePage = nullptr;
  QPushButton* bbnOK = nullptr;
};

}  // namespace Tovel
