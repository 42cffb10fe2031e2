#include "gui/qt/QtWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>

#include "gui/qt/QtFonts.h"
#include "i18n/Tr.h"

// The resources are compiled into a static library, whose registration nothing references;
// rcc's init function is a global symbol, so it is called from the global namespace.
static void InitCorvantaResources() {
  Q_INIT_RESOURCE(corvanta);
}

namespace corvanta::gui::qt {
namespace {

using window::ControlId;
using window::ControlKind;

constexpr const char* kBackground = ":/corvanta/background.png";
constexpr const char* kShip = ":/corvanta/ship.png";
constexpr const char* kSoldier = ":/corvanta/soldier.png";
constexpr std::array<const char*, 3> kIconSizes = {
    ":/corvanta/anchor-32.png", ":/corvanta/anchor-48.png", ":/corvanta/anchor-256.png"};

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::size_t Index(ControlId id) {
  return static_cast<std::size_t>(id);
}

Qt::Alignment HorizontalAlignment(window::Align align) {
  switch (align) {
    case window::Align::Right:
      return Qt::AlignRight;
    case window::Align::Centre:
      return Qt::AlignHCenter;
    case window::Align::Left:
      break;
  }
  return Qt::AlignLeft;
}

// A list box that keeps its one selected item until another one is chosen, as the Windows
// list box does: a Ctrl+click or Ctrl+Space on the selected item would otherwise leave the
// list without a selection.
class SingleSelectionList final : public QListWidget {
 public:
  using QListWidget::QListWidget;

 protected:
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event) const override {
    const auto flags = QListWidget::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
      return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }
    return flags;
  }
};

// A plain Enter (or the keypad's), with no modifier held.
bool IsEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  return enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QIcon WindowIcon() {
  QIcon icon;
  for (const char* file : kIconSizes) icon.addFile(QString::fromLatin1(file));
  return icon;
}

QMessageBox::Icon BoxIcon(window::MessageIcon icon) {
  switch (icon) {
    case window::MessageIcon::Information:
      return QMessageBox::Information;
    case window::MessageIcon::Critical:
      return QMessageBox::Critical;
    case window::MessageIcon::Exclamation:
      break;
  }
  return QMessageBox::Warning;
}

}  // namespace

QtWindow::QtWindow(QWidget* parent, const QString& wineFontsDir)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
  InitCorvantaResources();
  const auto& shape = window::Window();
  FontFamily_ = ResolveFontFamily(wineFontsDir);
  // The layout's boxes were drawn for its own face and its English texts; another face, or the
  // longer texts of another language, may need smaller sizes in them.
  FitTexts_ = FontFamily_.compare(FromView(shape.FontFace), Qt::CaseInsensitive) != 0 ||
              i18n::CurrentLanguage() != i18n::Language::English;
  Background_ = QPixmap(QString::fromLatin1(kBackground));

  setWindowTitle(FromView(i18n::Tr(shape.DesignCaption)));
  setWindowIcon(WindowIcon());
  setFont(LayoutFont(FontFamily_, window::FontStyle::Window));
  resize(shape.ClientWidth, shape.ClientHeight);

  BuildControls();
  SetTabOrder();
  ConnectHandlers();
}

QtWindow::~QtWindow() {
  Events_ = nullptr;  // the logic may be gone already; closing down reports nothing to it
  if (Hourglass_) QApplication::restoreOverrideCursor();
}

void QtWindow::BuildControls() {
  for (const auto& shape : window::Controls()) {
    QWidget* widget = nullptr;
    switch (shape.Kind) {
      case ControlKind::Label: {
        auto* label = new QLabel(this);
        // Names from disk and the registry are shown as they are: no markup, no access keys.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(HorizontalAlignment(shape.Alignment) | Qt::AlignTop);
        label->setText(FromView(i18n::Tr(shape.DesignText)));
        widget = label;
        break;
      }
      case ControlKind::ListBox: {
        auto* list = new SingleSelectionList(this);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setSortingEnabled(false);
        list->setUniformItemSizes(true);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        widget = list;
        break;
      }
      case ControlKind::EditField: {
        auto* edit = new QLineEdit(this);
        edit->setMaxLength(window::Window().EditMaxChars);
        edit->setAlignment(HorizontalAlignment(shape.Alignment) | Qt::AlignVCenter);
        edit->installEventFilter(this);
        widget = edit;
        break;
      }
      case ControlKind::PushButton: {
        auto* button = new QPushButton(FromView(i18n::Tr(shape.DesignText)), this);
        // A focused push button answers Enter itself; otherwise the default button does.
        button->setAutoDefault(true);
        button->setDefault(shape.Id == window::Window().DefaultButton);
        widget = button;
        break;
      }
      case ControlKind::PictureBox: {
        auto* box = new QLabel(this);
        box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        const char* file = shape.Image == window::Picture::Ship ? kShip : kSoldier;
        box->setPixmap(QPixmap(QString::fromLatin1(file)));
        widget = box;
        break;
      }
    }
    widget->setObjectName(FromView(shape.Name));
    widget->setGeometry(shape.Left, shape.Top, shape.Width, shape.Height);
    widget->setFont(LayoutFont(FontFamily_, shape.Font));
    if (const auto colour = shape.TextColour) {
      QPalette palette = widget->palette();
      palette.setColor(QPalette::WindowText, QColor(colour->R, colour->G, colour->B));
      widget->setPalette(palette);
    }
    Widgets_[Index(shape.Id)] = widget;
    if (!shape.DesignText.empty()) FitText(shape.Id, FromView(i18n::Tr(shape.DesignText)));
  }

  // Right clicks land on the list's viewport, the context-menu key on the list itself.
  auto* games = List(ControlId::lstGames);
  games->installEventFilter(this);
  games->viewport()->installEventFilter(this);

  auto* credit = Widgets_[Index(ControlId::lblCR)];
  credit->setCursor(Qt::PointingHandCursor);
  credit->installEventFilter(this);
}

void QtWindow::FitText(ControlId id, const QString& text) {
  const window::ControlSpec& shape = window::Control(id);
  if ((!FitTexts_ && !shape.Whole) ||
      (shape.Kind != ControlKind::Label && shape.Kind != ControlKind::PushButton)) {
    return;
  }
  Widget(id)->setFont(FittingFont(FontFamily_, shape, text));
}

void QtWindow::SetTabOrder() {
  QWidget* previous = nullptr;
  for (const ControlId id : window::TabOrder()) {
    const ControlKind kind = window::Control(id).Kind;
    const bool takesFocus = kind == ControlKind::ListBox || kind == ControlKind::EditField ||
                            kind == ControlKind::PushButton;
    Widget(id)->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    if (!takesFocus) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, Widget(id));
    previous = Widget(id);
  }
}

void QtWindow::ConnectHandlers() {
  for (const ControlId id : {ControlId::lstProfiles, ControlId::lstGames}) {
    connect(List(id), &QListWidget::itemSelectionChanged, this,
            [this, id] { OnUserSelection(id); });
  }
  connect(static_cast<QPushButton*>(Widget(ControlId::btnSave)), &QPushButton::clicked, this,
          [this] { Report(&window::IWindowEvents::btnSave_Click); });
  connect(static_cast<QPushButton*>(Widget(ControlId::btnDone)), &QPushButton::clicked, this,
          [this] { Report(&window::IWindowEvents::btnDone_Click); });
}

void QtWindow::closeEvent(QCloseEvent* event) {
  Report(&window::IWindowEvents::Form_Unload);
  QWidget::closeEvent(event);
}

void QtWindow::Report(void (window::IWindowEvents::*handler)()) {
  if (Events_ != nullptr) (Events_->*handler)();
}

void QtWindow::OnUserSelection(ControlId list) {
  // Selections the program makes are blocked at the list; this one came from the user.
  if (ListSelected(list) < 0) return;
  Report(list == ControlId::lstProfiles ? &window::IWindowEvents::lstProfiles_Click
                                        : &window::IWindowEvents::lstGames_Click);
}

bool QtWindow::Start(window::IWindowEvents& events) {
  Events_ = &events;
  if (events.Form_Load() == window::LoadOutcome::Quit) return false;
  ShowCentred();
  events.Form_Shown();
  return true;
}

int QtWindow::Run() {
  // Closed while its first savegame was read at start: the quit that closing asked for came
  // before any event loop ran, and a loop started now would run on without a window.
  if (!isVisible()) return 0;
  return QApplication::exec();
}

void QtWindow::ShowCentred() {
  if (const QScreen* screen = this->screen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  setWindowState(Qt::WindowNoState);
  show();
  Widget(window::Window().DefaultButton)->setFocus(Qt::ActiveWindowFocusReason);
}

QWidget* QtWindow::Widget(ControlId id) const {
  return Widgets_[Index(id)];
}

QListWidget* QtWindow::List(ControlId id) const {
  return qobject_cast<QListWidget*>(Widget(id));
}

std::string QtWindow::Text(ControlId id) {
  QWidget* widget = Widget(id);
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit->text().toStdString();
  if (auto* button = qobject_cast<QPushButton*>(widget)) return button->text().toStdString();
  return {};
}

void QtWindow::SetText(ControlId id, const std::string& text) {
  QWidget* widget = Widget(id);
  const QString value = QString::fromStdString(text);
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    FitText(id, value);
    label->setText(value);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(value);  // cut to the field's maximum length
  } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
    FitText(id, value);
    button->setText(value);
  }
}

void QtWindow::SetFocus(ControlId id) {
  Widget(id)->setFocus(Qt::OtherFocusReason);
}

void QtWindow::ListClear(ControlId list) {
  QListWidget* widget = List(list);
  const QSignalBlocker quiet(widget);
  widget->clear();
}

void QtWindow::ListFill(ControlId list, const std::vector<std::string>& items) {
  QListWidget* widget = List(list);
  QStringList texts;
  texts.reserve(static_cast<qsizetype>(items.size()));
  for (const std::string& item : items) texts.push_back(QString::fromStdString(item));
  const QSignalBlocker quiet(widget);
  // One insertion and one repaint for the whole list, however long.
  widget->setUpdatesEnabled(false);
  widget->clear();
  widget->addItems(texts);
  widget->setUpdatesEnabled(true);
}

int QtWindow::ListCount(ControlId list) {
  return List(list)->count();
}

std::string QtWindow::ListItem(ControlId list, int index) {
  const QListWidgetItem* item = List(list)->item(index);
  return item == nullptr ? std::string() : item->text().toStdString();
}

int QtWindow::ListSelected(ControlId list) {
  const QModelIndexList selected = List(list)->selectionModel()->selectedRows();
  return selected.isEmpty() ? -1 : selected.first().row();
}

void QtWindow::ListSetSelected(ControlId list, int index) {
  QListWidget* widget = List(list);
  // The logic runs the click handler itself; the list must not report this as a click.
  const QSignalBlocker quiet(widget);
  if (index >= 0 && index < widget->count()) {
    widget->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    widget->scrollToItem(widget->item(index));
  } else {
    widget->clearSelection();
  }
}

void QtWindow::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

int QtWindow::WindowStateFlag() {
  return (windowState() & Qt::WindowMinimized) ? 1 : 0;
}

void QtWindow::SetPointer(window::Pointer pointer) {
  // A property, as on Windows: setting the hourglass twice needs one reset.
  if (pointer == window::Pointer::Hourglass) {
    if (!Hourglass_) QApplication::setOverrideCursor(Qt::WaitCursor);
    Hourglass_ = true;
  } else {
    if (Hourglass_) QApplication::restoreOverrideCursor();
    Hourglass_ = false;
  }
}

void QtWindow::ProcessPendingEvents() {
  QCoreApplication::processEvents();
}

void QtWindow::CloseWindow() {
  close();
}

int QtWindow::ShowContextMenu(ControlId, const std::vector<window::MenuItem>& items) {
  QMenu menu(this);
  QList<QAction*> actions;
  for (const window::MenuItem& item : items) {
    // Shown literally: "&" would otherwise mark an access key.
    QAction* action =
        menu.addAction(FromView(item.Text).replace(QLatin1Char('&'), QLatin1String("&&")));
    action->setEnabled(item.Enabled);
    actions.push_back(action);
  }
  QAction* chosen = menu.exec(MenuAt_);
  return chosen == nullptr ? -1 : static_cast<int>(actions.indexOf(chosen));
}

void QtWindow::OnContextMenuRequest(bool byKeyboard, QPoint global) {
  QListWidget* list = List(ControlId::lstGames);
  if (byKeyboard) {
    const int row = ListSelected(ControlId::lstGames);
    const QRect item = row < 0 ? QRect() : list->visualItemRect(list->item(row));
    MenuAt_ = list->viewport()->mapToGlobal(row < 0 ? QPoint(0, 0) : item.bottomLeft());
  } else {
    const QListWidgetItem* item = list->itemAt(list->viewport()->mapFromGlobal(global));
    if (item == nullptr) return;  // beside every item: no savegame to offer anything for
    const int row = list->row(item);
    // As a left click would; the list reports the change as the user's selection.
    if (row != ListSelected(ControlId::lstGames)) {
      list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    }
    MenuAt_ = global;
  }
  Report(&window::IWindowEvents::lstGames_ContextMenu);
}

void QtWindow::MessageBox(const std::string& text, const std::string& title,
                          window::MessageIcon icon) {
  // Before the window is shown (start-up) the box stands on its own.
  QMessageBox box(BoxIcon(icon), QString::fromStdString(title), QString::fromStdString(text),
                  QMessageBox::Ok, isVisible() ? this : nullptr);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void QtWindow::Beep() {
  QApplication::beep();
}

void QtWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (Background_.isNull()) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    return;
  }
  const window::Rgb beyond = window::Window().BeyondBackground;
  painter.fillRect(rect(), QColor(beyond.R, beyond.G, beyond.B));
  painter.drawPixmap(0, 0, Background_);
}

void QtWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Report(&window::IWindowEvents::Form_Resize);
}

void QtWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) Report(&window::IWindowEvents::Form_Resize);
}

void QtWindow::keyPressEvent(QKeyEvent* event) {
  // Enter that no focused control took (a list) presses the default button.
  if (IsEnter(event)) {
    static_cast<QPushButton*>(Widget(window::Window().DefaultButton))->click();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event) {
  QListWidget* games = List(ControlId::lstGames);
  if (games != nullptr && (watched == games || watched == games->viewport())) {
    if (event->type() == QEvent::ContextMenu) {
      const auto* request = static_cast<QContextMenuEvent*>(event);
      OnContextMenuRequest(request->reason() == QContextMenuEvent::Keyboard, request->globalPos());
      return true;
    }
    // Shift+F10 is the context-menu key of keyboards that have none.
    if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<const QKeyEvent*>(event);
      if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
        OnContextMenuRequest(true, {});
        return true;
      }
    }
    return QWidget::eventFilter(watched, event);
  }
  if (qobject_cast<QLineEdit*>(watched) != nullptr) {
    // An edit field lets Enter through to the window; taken here, it presses the edit
    // fields' button instead of the default one.
    if (!IsEnter(event)) return QWidget::eventFilter(watched, event);
    static_cast<QPushButton*>(Widget(window::Window().EditFieldButton))->click();
    return true;
  }
  if (watched != Widget(ControlId::lblCR)) return QWidget::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton) CreditPressed_ = true;
    return true;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool click = mouse->button() == Qt::LeftButton && CreditPressed_ &&
                       Widget(ControlId::lblCR)->rect().contains(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton) CreditPressed_ = false;
    if (click) Report(&window::IWindowEvents::lblCR_Click);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvanta::gui::qt
