// The real chooser among several Wine prefixes, shown off screen: what it lists, which row it
// preselects, and the row the player's pick gives back.
#include "gui/qt/PrefixChooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/qt/QtTestSupport.h"
#include "support/RowName.h"
#include "wineprefix/PrefixChoice.h"

namespace corvanta::test::qt {
namespace {

using wineprefix::GamePrefix;
using wineprefix::Launcher;

const std::vector<GamePrefix> kChoices = {
    {"/home/u/Games/anno", Launcher::Lutris, "C:\\Games\\ANNO 1503", 1700000000},
    {"/home/u/.local/share/Steam/steamapps/compatdata/2000/pfx", Launcher::Steam,
     "C:\\Program Files (x86)\\ANNO 1503", 1710000000},
    {"/home/u/.var/app/com.usebottles.bottles/data/bottles/bottles/Anno 1503 as the GOG copy "
     "installed by hand",
     Launcher::Bottles, "Z:\\home\\u\\GOG Games\\ANNO 1503 Koenigsedition", 0,
     "/home/u/GOG Games/ANNO 1503 Koenigsedition/goggame-1438074791.info"}};

// What the player does in the open chooser.
void PressButton(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}
void DoubleClickRow(QTreeWidget* list, int row) {
  QWidget* viewport = list->viewport();
  const QPointF at = list->visualItemRect(list->topLevelItem(row)).center();
  const QPointF global(viewport->mapToGlobal(at));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                            QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent event(type, at, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  }
}

struct PickRow {
  const char* Name;
  std::function<void(QWidget* dialog, QTreeWidget* list)> Pick;
  std::optional<std::size_t> Want;
  friend void PrintTo(const PickRow& row, std::ostream* os) { *os << row.Name; }
};

class PrefixChooserDialog : public ::testing::TestWithParam<PickRow> {};

TEST_P(PrefixChooserDialog, ListsThePrefixesAndGivesBackThePick) {
  QStringList headers;
  std::vector<QStringList> rows;
  int preselected = -1;
  QString title;
  bool handled = false;
  std::vector<int> cutColumns;  // cut off, or beyond the visible width, at the opening size
  QStringList prefixTips;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (handled || dialog == nullptr || dialog->objectName() != "PrefixChooser" ||
        !dialog->isVisible()) {
      return;
    }
    handled = true;
    title = dialog->windowTitle();
    auto* list = dialog->findChild<QTreeWidget*>("prefixes");
    ASSERT_NE(list, nullptr);
    for (int column = 0; column < list->columnCount(); ++column) {
      headers << list->headerItem()->text(column);
    }
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      QStringList cells;
      for (int column = 0; column < list->columnCount(); ++column) {
        cells << list->topLevelItem(row)->text(column);
      }
      rows.push_back(cells);
    }
    preselected = list->indexOfTopLevelItem(list->currentItem());
    const QHeaderView* header = list->header();
    for (int column = 0; column < 3; ++column) {
      int widest = 0;
      for (int row = 0; row < list->topLevelItemCount(); ++row) {
        widest = std::max(
            widest, list->fontMetrics().horizontalAdvance(list->topLevelItem(row)->text(column)));
      }
      if (header->sectionSize(column) < widest ||
          header->sectionViewportPosition(column) + header->sectionSize(column) >
              list->viewport()->width()) {
        cutColumns.push_back(column);
      }
    }
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      prefixTips << list->topLevelItem(row)->toolTip(3);
    }
    GetParam().Pick(dialog, list);
    // A pick that does not close the chooser fails the test instead of hanging it.
    QTimer::singleShot(2000, dialog, [dialog] { qobject_cast<QDialog*>(dialog)->reject(); });
  });
  poll.start(5);

  const std::optional<std::size_t> picked = gui::qt::AskForPrefix(kChoices);

  ASSERT_TRUE(handled) << "the chooser was never shown";
  EXPECT_EQ(picked, GetParam().Want);
  EXPECT_EQ(title, "Corvanta v1.00");
  EXPECT_EQ(headers, (QStringList{"Launcher", "Game folder", "Last change", "Wine prefix"}));
  std::vector<QStringList> want;
  for (const auto& row : wineprefix::ChooserRows(kChoices)) {
    want.push_back({QString::fromStdString(row.Launcher), QString::fromStdString(row.GameFolder),
                    QString::fromStdString(row.LastChange), QString::fromStdString(row.Folder)});
  }
  EXPECT_EQ(rows, want);
  EXPECT_EQ(cutColumns, std::vector<int>{});
  ASSERT_EQ(prefixTips.size(), 3);
  for (std::size_t i = 0; i < kChoices.size(); ++i) {
    EXPECT_TRUE(
        prefixTips[static_cast<int>(i)].contains(QString::fromStdString(kChoices[i].Folder)))
        << prefixTips[static_cast<int>(i)].toStdString();
  }
  EXPECT_TRUE(prefixTips[2].contains("goggame-1438074791.info")) << prefixTips[2].toStdString();
  EXPECT_EQ(preselected, 1);  // the Steam prefix changed last
}

INSTANTIATE_TEST_SUITE_P(
    Qt, PrefixChooserDialog,
    ::testing::Values(PickRow{"OkTakesThePreselectedRow",
                              [](QWidget* dialog, QTreeWidget*) {
                                PressButton(dialog, QDialogButtonBox::Ok);
                              },
                              1u},
                      PickRow{"OkTakesTheRowSelected",
                              [](QWidget* dialog, QTreeWidget* list) {
                                list->setCurrentItem(list->topLevelItem(2));
                                PressButton(dialog, QDialogButtonBox::Ok);
                              },
                              2u},
                      PickRow{"ADoubleClickPicksItsRow",
                              [](QWidget*, QTreeWidget* list) { DoubleClickRow(list, 0); }, 0u},
                      PickRow{"CancelPicksNothing",
                              [](QWidget* dialog, QTreeWidget* list) {
                                list->setCurrentItem(list->topLevelItem(0));
                                PressButton(dialog, QDialogButtonBox::Cancel);
                              },
                              std::nullopt}),
    test::RowName());

}  // namespace
}  // namespace corvanta::test::qt
