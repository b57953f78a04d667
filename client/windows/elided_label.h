// A one-line label that never grows its layout for a long text: a text wider
// than the label ends in an ellipsis, and the whole text is its tool tip.
#pragma once

#include <QLabel>

namespace Tovel {

class ElidedLabel : public QLabel {
  Q_OBJECT
 public:
  explicit ElidedLabel(QWidget* parent = nullptr);
  // The text as painted: text() itself or its elided form.
  QString ShownText() const;
  // The tool tip: the whole text while it is cut (as plain text: a tool tip
  // guesses its format), else empty.
  QString ToolTipText() const;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
};

}  // namespace Tovel
