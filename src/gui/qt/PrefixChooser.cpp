#include "gui/qt/PrefixChooser.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "window/frmCorvanta.h"
#include "wineprefix/PrefixChoice.h"

namespace corvanta::gui::qt {
namespace {

QString Q(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

std::optional<std::size_t> AskForPrefix(const std::vector<wineprefix::GamePrefix>& choices,
                                        QWidget* parent) {
  QDialog dialog(parent);
  dialog.setObjectName(QStringLiteral("PrefixChooser"));
  dialog.setWindowTitle(Q(window::kTitle));

  auto* question = new QLabel(
      QStringLiteral("ANNO 1503 is installed in more than one Wine prefix. Which one should "
                     "Corvanta use?\nYour choice is remembered for the next starts."),
      &dialog);

  auto* list = new QTreeWidget(&dialog);
  list->setObjectName(QStringLiteral("prefixes"));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setHeaderLabels({QStringLiteral("Launcher"), QStringLiteral("Wine prefix"),
                         QStringLiteral("Game folder"), QStringLiteral("Last change")});
  for (const auto& row : wineprefix::ChooserRows(choices)) {
    list->addTopLevelItem(new QTreeWidgetItem(
        {Q(row.Launcher), Q(row.Folder), Q(row.GameFolder), Q(row.LastChange)}));
  }
  if (!choices.empty()) {
    list->setCurrentItem(list->topLevelItem(static_cast<int>(wineprefix::PreselectedRow(choices))));
  }
  list->header()->resizeSections(QHeaderView::ResizeToContents);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Use this prefix"));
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
