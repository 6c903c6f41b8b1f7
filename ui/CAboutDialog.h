#pragma once

// The About box: the program's name and version, its logo, and the web site and support
// address the build was given (a line without an address is left out).

#include <QDialog>

namespace qv {

class CAboutDialog : public QDialog {
  Q_OBJECT

 public:
  CAboutDialog(const QString& title, const QString& website, const QString& supportEmail,
               QWidget* parent = nullptr);
};

}  // namespace qv
