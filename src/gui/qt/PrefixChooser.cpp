#include "gui/qt/PrefixChooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "i18n/Tr.h"
#include "window/frmCorvanta.h"
#include "wineprefix/PrefixChoice.h"

namespace corvanta::gui::qt {
namespace {

QString Q(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The columns, the long prefix folder last: what tells the rows apart stays in view at the
// window's opening size, and the folder is shortened in its middle.
enum Column { kLauncher, kGameFolder, kLastChange, kPrefix };

}  // namespace

std::optional<std::size_t> AskForPrefix(const std::vector<wineprefix::GamePrefix>& choices,
                                        QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("PrefixChooser"));
  dialog.setWindowTitle(Q(window::kTitle));

  auto* question =
      new QLabel(Q(i18n::Tr("ANNO 1503 is installed in more than one Wine prefix. Which one should "
                            "Corvanta use?\nYour choice is remembered for the next starts.")),
                 &dialog);

  auto* list = new QTreeWidget(&dialog);
  list->setObjectName(QStringLiteral("prefixes"));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setTextElideMode(Qt::ElideMiddle);
  list->setHeaderLabels({Q(i18n::Tr("Launcher")), Q(i18n::Tr("Game folder")),
                         Q(i18n::Tr("Last change")), Q(i18n::Tr("Wine prefix"))});
  for (const auto& row : wineprefix::ChooserRows(choices)) {
    auto* item =
        new QTreeWidgetItem({Q(row.Launcher), Q(row.GameFolder), Q(row.LastChange), Q(row.Folder)});
    QString whole = Q(i18n::TrFormat("Wine prefix: %s", {row.Folder}));
    if (!row.FoundIn.empty())
      whole += QLatin1Char('\n') + Q(i18n::TrFormat("found in %s", {row.FoundIn}));
    for (const int column : {kLauncher, kLastChange, kPrefix}) item->setToolTip(column, whole);
    item->setToolTip(kGameFolder, Q(row.GameFolder));
    list->addTopLevelItem(item);
  }
  if (!choices.empty()) {
    list->setCurrentItem(list->topLevelItem(static_cast<int>(wineprefix::PreselectedRow(choices))));
  }
  for (const int column : {kLauncher, kGameFolder, kLastChange}) {
    list->resizeColumnToContents(column);
  }
  list->header()->setStretchLastSection(true);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(Q(i18n::Tr("Use this prefix")));
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  QObject::connect(list, &QTreeWidget::itemActivated, &dialog, &QDialog::accept);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(question);
  layout->addWidget(list);
  layout->addWidget(buttons);
  dialog.resize(760, 120 + 24 * static_cast<int>(std::min<std::size_t>(choices.size(), 10)));

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const int row = list->indexOfTopLevelItem(list->currentItem());
  if (row < 0) return std::nullopt;
  return static_cast<std::size_t>(row);
}

}  // namespace corvanta::gui::qt
