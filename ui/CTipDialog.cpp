/*
 * Builds the tip dialog around one TipOfTheDay value that is read when the dialog is made. The
 * first tip shows at once, and each Next Tip click moves the stored offset on. Close copies the
 * check box into that value. The destructor writes it all back, so the settings file changes only
 * when the dialog is destroyed.
 */
#include "ui/CTipDialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>

#include "ui/Icons.h"

namespace qv {

CTipDialog::CTipDialog(const std::filesystem::path& tipsFile,
                       const std::filesystem::path& settingsFile, QWidget* parent)
    : QDialog(parent), tips_(tipsFile, settingsFile) {
  setWindowTitle("Tip of the Day");
  auto* area = new QFrame();
  area->setAutoFillBackground(true);
  QPalette white = area->palette();
  white.setColor(QPalette::Window, Qt::white);
  area->setPalette(white);
  area->setFrameShape(QFrame::StyledPanel);
  auto* picture = new QLabel();
  picture->setPixmap(DrawTipPicture(48));
  auto* heading = new QLabel("Did you know...");
  QFont big = heading->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  heading->setFont(big);
  tip_ = new QLabel();
  tip_->setWordWrap(true);
  tip_->setMinimumSize(320, 90);
  tip_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  auto* areaLayout = new QGridLayout(area);
  // The picture spans both rows of column 0, so the heading and the tip stack beside it in column
  // 1.
  areaLayout->addWidget(picture, 0, 0, 2, 1, Qt::AlignTop);
  areaLayout->addWidget(heading, 0, 1);
  areaLayout->addWidget(tip_, 1, 1);

  show_ = new QCheckBox("&Show Tips on StartUp");
  show_->setChecked(tips_.showAtStartup());
  next_ = new QPushButton("&Next Tip");
  // Without a tips file, nextTip only returns the no-file text, so there is nothing to step
  // through.
  next_->setEnabled(tips_.hasFile());
  auto* close = new QPushButton("&Close");
  close->setDefault(true);
  auto* bottom = new QHBoxLayout();
  bottom->addWidget(show_);
  bottom->addStretch(1);
  bottom->addWidget(next_);
  bottom->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(area, 1);
  layout->addLayout(bottom);

  tip_->setText(QString::fromStdString(tips_.nextTip()));
  connect(next_, &QPushButton::clicked, this,
          [this] { tip_->setText(QString::fromStdString(tips_.nextTip())); });
  // Only Close stores the box. Dismissing the dialog another way leaves the start-up flag as it
  // was, although the destructor still saves the advanced offset.
  connect(close, &QPushButton::clicked, this, [this] {
    tips_.setShowAtStartup(show_->isChecked());
    accept();
  });
}

CTipDialog::~CTipDialog() {
  tips_.save();
}

}  // namespace qv
