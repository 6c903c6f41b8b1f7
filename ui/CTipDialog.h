#pragma once

// The Tip of the Day dialog: a white tip area with a picture and "Did you know...", the
// tip, the "Show Tips on StartUp" box, and Next Tip and Close. The state is read from and
// written to the settings file through TipOfTheDay.

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

#include <filesystem>

#include "ui/TipOfTheDay.h"

namespace qv {

class CTipDialog : public QDialog {
  Q_OBJECT

 public:
  CTipDialog(const std::filesystem::path& tipsFile, const std::filesystem::path& settingsFile,
             QWidget* parent = nullptr);
  ~CTipDialog() override;

  QLabel* tipLabel() const { return tip_; }
  QPushButton* nextButton() const { return next_; }
  QCheckBox* showAtStartup() const { return show_; }

 private:
  TipOfTheDay tips_;
  QLabel* tip_;
  QPushButton* next_;
  QCheckBox* show_;
};

}  // namespace qv
