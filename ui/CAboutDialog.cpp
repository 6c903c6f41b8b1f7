/*
 * Builds the About box as one grid: the logo spans the first three rows of column 0, the title,
 * the description and any address rows fill columns 1 and 2, and the OK button closes the dialog
 * through accept.
 */
#include "ui/CAboutDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "ui/Icons.h"

namespace qv {

namespace {

// Both the address and the shown text are HTML-escaped, so characters such as & or < in them
// cannot break the anchor markup.
QLabel* link(const QString& href, const QString& text) {
  auto* label = new QLabel(
      QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped()));
  label->setOpenExternalLinks(true);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

}  // namespace

CAboutDialog::CAboutDialog(const QString& title, const QString& website,
                           const QString& supportEmail, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(title);
  auto* layout = new QGridLayout(this);
  auto* logo = new QLabel();
  logo->setPixmap(DrawIcon(IconKind::Application, 64));
  layout->addWidget(logo, 0, 0, 3, 1, Qt::AlignTop);
  auto* name = new QLabel(title);
  QFont bold = name->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  name->setFont(bold);
  layout->addWidget(name, 0, 1, 1, 2);
  layout->addWidget(new QLabel("Turns PDF documents into browsable HTML sites."), 1, 1, 1, 2);
  // Address rows start at row 2 and each address given takes one row, so with both given the OK
  // button lands on row 5 (row + 1 after two increments).
  int row = 2;
  if (!website.isEmpty()) {
    layout->addWidget(new QLabel("Website:"), row, 1);
    layout->addWidget(link(website, website), row++, 2);
  }
  if (!supportEmail.isEmpty()) {
    layout->addWidget(new QLabel("Support:"), row, 1);
    layout->addWidget(link("mailto:" + supportEmail, supportEmail), row++, 2);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons, row + 1, 0, 1, 3);
}

}  // namespace qv
